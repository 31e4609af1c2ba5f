#pragma once
// The handheld's property sheets on desktop comctl32.
//
// A handheld sheet asks to be maximised with PSH_MAXIMIZE. On the desktop that bit is the old
// wizard flag, and comctl32 opens such a sheet as a wizard (Back, Next, Finish), so every sheet of
// the program goes through PropertySheetCe, which clears the bit and gives the sheet the
// handheld's look itself:
// - no Apply button (PSH_NOAPPLYNOW) and no wizard buttons;
// - at PSCB_INITIALIZED (after the caller's own callback, which still gets every call) the sheet
//   is maximised over the main window: SHInitDialog makes it frameless between the strip at the
//   top of the screen (its caption and "ok", which confirms the sheet) and the bottom bar; its OK
//   and Cancel buttons are hidden (Escape still cancels), and the tabs fill it;
// - each page is fitted to the tabs' display area whenever it is shown, so pages need not size
//   themselves.
// A sheet without PSH_MAXIMIZE is handed to comctl32 unchanged.
//
// Pages that call InitFullScreenDialog share one bottom bar, the sheet's: PropertySheetOfPage
// tells a page from a dialog, SHFindMenuBar finds the bar a window already has.
//
//   PROPSHEETHEADERW header{};
//   header.dwSize = sizeof header;
//   header.dwFlags = PSH_PROPSHEETPAGE | PSH_MAXIMIZE;
//   ...
//   PropertySheetCe(&header);   // OK: > 0 (pages applied), Cancel: 0, failure: -1
#include <windows.h>
#include <commctrl.h>

constexpr DWORD PSH_MAXIMIZE = 0x00002000;

// PropertySheetW with the handheld's PSH_MAXIMIZE; the header is not changed.
INT_PTR PropertySheetCe(const PROPSHEETHEADERW *header);

// The property sheet whose page `window` is; null for any other window.
HWND PropertySheetOfPage(HWND window);
