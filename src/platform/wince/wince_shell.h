#pragma once
// The handheld shell's functions that desktop Win32 lacks, written for this program: the menu
// bar along the bottom of the screen, full-screen dialogs, the task bar and the input panel.
#include <windows.h>

// Menu-bar creation record.
struct SHMENUBARINFO {
  DWORD cbSize;
  HWND hwndParent;
  DWORD dwFlags;
  UINT nToolBarId;  // RCDATA resource: menu id, button count, then six words per button
  HINSTANCE hInstRes;
  int nBmpId;       // bitmap resource of the button images, 16 x 16 each
  int cBmpImages;
  HWND hwndMB;      // out: the menu bar
  COLORREF clrBk;
};
constexpr DWORD SHCMBF_EMPTYBAR = 0x0001;
constexpr DWORD SHCMBF_HIDDEN = 0x0002;
constexpr DWORD SHCMBF_HIDESIPBUTTON = 0x0004;
constexpr DWORD SHCMBF_COLORBK = 0x0008;
constexpr DWORD SHCMBF_HMENU = 0x0010;

// Height of the bottom strip that the menu bar (or the task bar at the top) takes.
constexpr int kMenuBarHeight = 26;

// Requests to the menu bar besides the toolbar's own: the submenu shown by the button whose
// command is lParam, and the whole menu.
constexpr UINT SHCMBM_GETSUBMENU = WM_USER + 401;
constexpr UINT SHCMBM_GETMENU = WM_USER + 402;

// Style of a menu-bar button whose drop-down is its submenu (the main-menu button).
constexpr BYTE kMenuBarNoSubmenu = 0xFF;

BOOL SHCreateMenuBar(SHMENUBARINFO *info);
// The menu bar that SHCreateMenuBar made for `window`; null when it has none.
HWND SHFindMenuBar(HWND window);

// Full-screen dialog set-up. SHIDIF_SIZEDLGFULLSCREEN: no frame, below the strip at the top of
// the screen that shows the dialog's title, down to the menu bar (or, with
// SHIDIF_FULLSCREENNOMENUBAR, to the screen's bottom). SHIDIF_DONEBUTTON: that strip carries "ok",
// which sends the dialog IDOK.
struct SHINITDLGINFO {
  DWORD dwMask;
  HWND hDlg;
  DWORD dwFlags;
};
constexpr DWORD SHIDIM_FLAGS = 0x0001;
constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;
constexpr DWORD SHIDIF_SIZEDLG = 0x0002;
constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;
constexpr DWORD SHIDIF_SIPDOWN = 0x0008;
constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010;
BOOL SHInitDialog(SHINITDLGINFO *info);

constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004;
constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
constexpr DWORD SHFS_SHOWSTARTICON = 0x0010;
constexpr DWORD SHFS_HIDESTARTICON = 0x0020;
BOOL SHFullScreen(HWND window, DWORD state);

// Activation record of SHHandleWMActivate and SHHandleWMSettingChange.
struct SHACTIVATEINFO {
  DWORD cbSize;
  HWND hwndLastFocus;
  UINT fSipUp : 1;
  UINT fSipOnDeactivation : 1;
  UINT fActive : 1;
  UINT fReserved : 29;
};
BOOL SHHandleWMActivate(HWND window, WPARAM wparam, LPARAM lparam, SHACTIVATEINFO *info, DWORD flags);
BOOL SHHandleWMSettingChange(HWND window, WPARAM wparam, LPARAM lparam, SHACTIVATEINFO *info);

enum SIPSTATE { SIP_UP = 0, SIP_DOWN, SIP_FORCEDOWN, SIP_UNCHANGED, SIP_INPUTDIALOG };
// There is no input panel here: the state asked last is kept (SIP_DOWN at start) for tests.
BOOL SHSipPreference(HWND window, SIPSTATE state);
SIPSTATE LastSipPreference();

// SetForegroundWindow as the handheld reads it: a handle with its lowest bit set brings the
// window back from minimised and to the front together with the windows it owns.
BOOL SetForegroundWindowCe(HWND window);
// ShowWindow with the handheld's command 13, the restore command.
constexpr int kShowWindowRestoreCe = 13;
BOOL ShowWindowCe(HWND window, int command);
// A top-level window made with WS_VISIBLE alone has no caption or frame on the handheld.
void MakeCeTopLevel(HWND window);
