// The "About" box (100) and the hyperlink statics of every dialog that runs the hook.
#include "dialogs/about_box_win32.h"

#include "dialogs/about_text.h"
#include "dialogs/dialog_helpers_win32.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "platform/wince/wince_shell.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"
#include "view/drawing_resources.h"

// OpenLink calls through this pointer without testing it, so a replacement must not be null. A
// replacement receives a structure whose lpFile points into OpenLink's local buffer, so it has to
// copy the text if it wants to keep it.
BOOL (*OpenLinkThroughShell)(SHELLEXECUTEINFOW *info) = ShellExecuteExW;

namespace {

// Made once for the process; the link cursor stays none, so the cursor hides over links.
HFONT LinkFont = nullptr;
HCURSOR LinkCursor = nullptr;
// Scheme colour of links.
constexpr int kLinkColor = 8;

// Takes the default GUI font's description and changes only the underline, so links match that
// font's face and size. It runs for each dialog that uses the hook, but the early return keeps the
// font of the first call; if making it failed, LinkFont is still null and the next dialog tries
// again.
void CreateLinkFont() {
  if (LinkFont) return;
  LOGFONTW font{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  font.lfUnderline = TRUE;
  LinkFont = CreateFontIndirectW(&font);
  LinkCursor = nullptr;
}

// Desktop statics report taps only with SS_NOTIFY; the handheld's always do.
BOOL CALLBACK LetLinkNotify(HWND child, LPARAM) {
  return GuardedCall(TRUE, [&] {
    // SS_NOTIFY is added to the style bits already there. Without it a desktop static sends no
    // STN_CLICKED, and the WM_COMMAND case of HyperlinkDlgHook would never open the link.
    if (IsHyperlinkStatic(child)) SetWindowLongPtrW(child, GWL_STYLE, GetWindowLongPtrW(child, GWL_STYLE) | SS_NOTIFY);
    return TRUE;
  });
}

// The control's visible text is itself the target handed to the shell, so a link's caption must be
// the complete address. The buffer holds 255 units and the terminator; a longer text would be cut.
void OpenLink(HWND link) {
  wchar_t text[256] = {};
  GetWindowTextW(link, text, 256);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.lpFile = text;
  info.nShow = SW_SHOWNORMAL;
  OpenLinkThroughShell(&info);
}

// Kept for the box's life: the title's font.
HFONT TitleFont = nullptr;

// The notice reaches down to the menu bar of the full-screen box.
void StretchNotice(HWND dialog) {
  HWND notice = GetDlgItem(dialog, IDC_ABOUT_NOTICE);
  RECT client, r;
  GetClientRect(dialog, &client);
  GetWindowRect(notice, &r);
  // GetWindowRect gives screen coordinates while MoveWindow wants those of the dialog's client
  // area, so both corners are converted.
  MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT *>(&r), 2);
  const int bottom = client.bottom - kMenuBarHeight - 4;
  // The left margin is repeated on the right: with a client width of 240 and a left edge of 8, the
  // width becomes 240 - 16 = 224. When 20 pixels or less would remain, the notice keeps its size
  // from the template.
  if (bottom > r.top + 20) MoveWindow(notice, r.left, r.top, client.right - 2 * r.left, bottom - r.top, TRUE);
}

void SipButton(HWND dialog, bool shown) { SHFullScreen(dialog, shown ? SHFS_SHOWSIPBUTTON : SHFS_HIDESIPBUTTON); }

// The link hook sees each message first, and a nonzero answer ends the handling here. It returns 0
// for WM_INITDIALOG, so the set-up of both the links and the box itself takes place.
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (INT_PTR handled = HyperlinkDlgHook(dialog, message, wparam, lparam)) return handled;
  switch (message) {
    case WM_INITDIALOG: {
      SHINITDLGINFO info{SHIDIM_FLAGS, dialog,
                         SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR};
      SHInitDialog(&info);
      InitFullScreenDialog(dialog, IDM_DIALOG_MENU_BAR);
      // WM_DESTROY deletes the font and clears the pointer, so each new opening of the box makes
      // it again.
      if (!TitleFont)
        TitleFont = CreateFontW(18, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_ROMAN, nullptr);
      SendDlgItemMessageW(dialog, IDC_ABOUT_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(TitleFont), FALSE);
      SetDlgItemTextW(dialog, IDC_ABOUT_TITLE, AsWide(kAboutTitle));
      SetDlgItemTextW(dialog, IDC_ABOUT_NOTICE, AsWide(kAboutNotice));
      // Comes after the dialog has been sized to full screen, because the notice's height is
      // worked out from the client area as it is now.
      StretchNotice(dialog);
      SetForegroundWindow(dialog);
      // No field takes the focus: the notice is read, not selected.
      return FALSE;
    }
    case WM_COMMAND:
      switch (HIWORD(wparam)) {
        // The button for the on-screen keyboard is shown only while an edit field has the focus.
        case EN_SETFOCUS:
          SipButton(dialog, true);
          return TRUE;
        case EN_KILLFOCUS:
          SipButton(dialog, false);
          return TRUE;
      }
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        SipButton(dialog, false);
        EndDialog(dialog, LOWORD(wparam) == IDOK ? 1 : 0);
        return TRUE;
      }
      return FALSE;
    // Returning FALSE leaves the closing to the default dialog procedure, which turns WM_CLOSE
    // into an IDCANCEL command; EndDialog is then reached through the WM_COMMAND case.
    case WM_CLOSE:
      SipButton(dialog, false);
      return FALSE;
    case WM_DESTROY:
      if (TitleFont) DeleteObject(TitleFont);
      TitleFont = nullptr;
      return FALSE;
  }
  return FALSE;
}

}  // namespace

bool IsHyperlinkStatic(HWND window) {
  if (!window || !IsWindow(window)) return false;
  // Only the beginning of each is needed.
  wchar_t class_name[19] = {}, text[19] = {};
  // 18 units are enough: the longest scheme, "mailto:", has 7, and a class name cut at 18 is still
  // longer than "STATIC", so it can't pass for it.
  GetClassNameW(window, class_name, 19);
  GetWindowTextW(window, text, 19);
  return IsHyperlinkText(AsU16(class_name), AsU16(text));
}

INT_PTR HyperlinkDlgHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      CreateLinkFont();
      EnumChildWindows(dialog, LetLinkNotify, 0);
      return 0;
    case WM_SETCURSOR:
      if (!IsHyperlinkStatic(reinterpret_cast<HWND>(wparam))) return 0;
      SetCursor(LinkCursor);
      // A dialog procedure's TRUE only says that the message was handled; its result is taken from
      // DWLP_MSGRESULT. TRUE there stops further cursor processing, which could set another
      // cursor.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_COMMAND:
      // STN_CLICKED is 0, the same code as a button click or a menu command, so the code alone
      // proves nothing. The test of the control decides; for a menu command lparam is null and the
      // test fails.
      if (HIWORD(wparam) != STN_CLICKED || !IsHyperlinkStatic(reinterpret_cast<HWND>(lparam))) return 0;
      OpenLink(reinterpret_cast<HWND>(lparam));
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      if (!IsHyperlinkStatic(reinterpret_cast<HWND>(lparam))) return 0;
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetTextColor(dc, SchemeColors[kLinkColor]);
      if (LinkFont) SelectObject(dc, LinkFont);
      SetBkMode(dc, TRANSPARENT);
      // For this message the brush is returned directly, not through DWLP_MSGRESULT. It is a
      // system brush, so nobody has to delete it.
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
  }
  return 0;
}

void ShowAboutBox(HWND owner) {
  LanguageDialogBoxParam(IDD_ABOUT, owner, GuardedDialogProc<AboutDlgProc>, 0);
}
