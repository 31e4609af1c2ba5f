#include "platform/wince/wince_shell.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <vector>

#include "platform/win32/guarded_proc.h"

namespace {

constexpr wchar_t kMenuBarClass[] = L"trova_menubar";
constexpr WORD kNone = 0xFFFF;

struct menu_bar_t {
  HWND owner = nullptr;
  HWND toolbar = nullptr;
  HMENU menu = nullptr;
  // Command of each button that drops a submenu of `menu`, and that submenu's index.
  std::vector<std::pair<UINT, int>> submenus;
};

menu_bar_t *BarOf(HWND window) { return reinterpret_cast<menu_bar_t *>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

int SubmenuIndex(const menu_bar_t &bar, UINT command) {
  for (const auto &[cmd, index] : bar.submenus)
    if (cmd == command) return index;
  return -1;
}

// The bar's resource: WORD menu id, WORD button count, then per button six WORDs: image (or
// 0xFFFF), command, state, style, string id (or 0), submenu index (or 0xFFFF).
bool BuildButtons(menu_bar_t &bar, const SHMENUBARINFO &info, HWND window) {
  HRSRC found = FindResourceW(info.hInstRes, MAKEINTRESOURCEW(info.nToolBarId), MAKEINTRESOURCEW(10));
  if (!found) return false;
  DWORD bytes = SizeofResource(info.hInstRes, found);
  HGLOBAL loaded = LoadResource(info.hInstRes, found);
  auto *words = loaded ? static_cast<const WORD *>(LockResource(loaded)) : nullptr;
  if (!words || bytes < 4) return false;
  WORD menu_id = words[0];
  size_t count = words[1];
  if (bytes < 4 + count * 12) return false;
  if (menu_id) bar.menu = LoadMenuW(info.hInstRes, MAKEINTRESOURCEW(menu_id));

  DWORD style = WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN;
  RECT client;
  GetClientRect(window, &client);
  bar.toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", style, 0, 0, client.right, client.bottom, window,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!bar.toolbar) return false;
  SendMessageW(bar.toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(bar.toolbar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  SendMessageW(bar.toolbar, TB_SETBITMAPSIZE, 0, MAKELONG(16, 16));
  // Twelve buttons across a 240-pixel screen.
  SendMessageW(bar.toolbar, TB_SETPADDING, 0, MAKELONG(3, 4));
  if (info.nBmpId && info.cBmpImages > 0) {
    TBADDBITMAP images{info.hInstRes, static_cast<UINT_PTR>(info.nBmpId)};
    SendMessageW(bar.toolbar, TB_ADDBITMAP, info.cBmpImages, reinterpret_cast<LPARAM>(&images));
  }
  std::vector<TBBUTTON> buttons;
  for (size_t i = 0; i < count; ++i) {
    const WORD *b = words + 2 + i * 6;
    TBBUTTON button{};
    button.iBitmap = b[0] == kNone ? I_IMAGENONE : b[0];
    button.idCommand = b[1];
    button.fsState = static_cast<BYTE>(b[2]);
    button.fsStyle = static_cast<BYTE>(b[3]);
    if (b[4]) {
      wchar_t text[64];
      if (LoadStringW(info.hInstRes, b[4], text, 64) > 0)
        button.iString = SendMessageW(bar.toolbar, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(text));
      else
        button.iString = -1;
    } else {
      button.iString = -1;
    }
    if (b[5] != kNone) {
      bar.submenus.emplace_back(b[1], b[5]);
      button.fsStyle |= BTNS_WHOLEDROPDOWN;
    }
    buttons.push_back(button);
  }
  SendMessageW(bar.toolbar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
  return true;
}

// On the handheld the menu bar and the top-most windows a program owns stay above it, whatever
// is tapped. Wine's desktop can raise an owner over the windows it owns when the owner is
// activated, moved or tapped, so after each such change they are put back on top, the menu bars
// first. The owner's subclass posts the request, so that it runs after what the system does at
// the end of the change.
constexpr UINT_PTR kKeepAboveSubclass = 0x7E0A;
constexpr UINT kMsgKeepAbove = WM_APP + 0x3E0;
constexpr wchar_t kBarProp[] = L"trova_menubar";

void PutOwnedWindowsOnTop(HWND owner) {
  // A disabled owner has a modal dialog or box in front, with a menu bar of its own.
  if (!IsWindow(owner) || !IsWindowEnabled(owner)) return;
  struct found_t {
    HWND owner;
    std::vector<HWND> bars, others;
  } found{owner, {}, {}};
  EnumThreadWindows(
      GetWindowThreadProcessId(owner, nullptr),
      [](HWND window, LPARAM data) -> BOOL {
        return GuardedCall(TRUE, [&] {
          auto &f = *reinterpret_cast<found_t *>(data);
          if (GetWindow(window, GW_OWNER) != f.owner || !IsWindowVisible(window) ||
              !(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST))
            return TRUE;
          wchar_t name[32];
          const bool bar = GetClassNameW(window, name, 32) && lstrcmpW(name, kMenuBarClass) == 0;
          (bar ? f.bars : f.others).push_back(window);
          return TRUE;
        });
      },
      reinterpret_cast<LPARAM>(&found));
  // Top-most already in the system's eyes: taken out of the band and put back, so that the
  // picture follows.
  constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  for (const auto *list : {&found.bars, &found.others})
    for (HWND window : *list) {
      SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, kKeep);
      SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, kKeep);
    }
}

void RequestOwnedWindowsOnTop(HWND owner) {
  if (HWND bar = static_cast<HWND>(GetPropW(owner, kBarProp))) PostMessageW(bar, kMsgKeepAbove, 0, 0);
}

LRESULT OnDropDown(HWND window, menu_bar_t &bar, NMTOOLBARW *note) {
  int index = bar.menu ? SubmenuIndex(bar, note->iItem) : -1;
  if (index < 0) return SendMessageW(bar.owner, WM_NOTIFY, note->hdr.idFrom, reinterpret_cast<LPARAM>(note));
  RECT rect;
  SendMessageW(bar.toolbar, TB_GETRECT, note->iItem, reinterpret_cast<LPARAM>(&rect));
  MapWindowPoints(bar.toolbar, HWND_DESKTOP, reinterpret_cast<POINT *>(&rect), 2);
  TPMPARAMS exclude{sizeof(TPMPARAMS), rect};
  // Commands of the menu reach the owner as ordinary commands.
  TrackPopupMenuEx(GetSubMenu(bar.menu, index), TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_VERTICAL, rect.left, rect.top,
                   bar.owner, &exclude);
  (void)window;
  return TBDDRET_DEFAULT;
}

LRESULT CALLBACK MenuBarProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  menu_bar_t *bar = BarOf(window);
  switch (message) {
    case WM_NCCREATE: {
      auto *create = reinterpret_cast<CREATESTRUCTW *>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_COMMAND:
      if (bar) return SendMessageW(bar->owner, WM_COMMAND, wparam, reinterpret_cast<LPARAM>(window));
      return 0;
    case WM_NOTIFY:
      if (bar) {
        auto *header = reinterpret_cast<NMHDR *>(lparam);
        if (header->code == TBN_DROPDOWN) return OnDropDown(window, *bar, reinterpret_cast<NMTOOLBARW *>(lparam));
        return SendMessageW(bar->owner, WM_NOTIFY, wparam, lparam);
      }
      return 0;
    case WM_SIZE:
      if (bar && bar->toolbar) MoveWindow(bar->toolbar, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      return 0;
    case WM_NCDESTROY:
      if (bar) {
        if (bar->menu) DestroyMenu(bar->menu);
        delete bar;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      }
      break;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_PARENTNOTIFY:
      // A tap on one of the bar's buttons.
      if (bar && LOWORD(wparam) == WM_LBUTTONDOWN) RequestOwnedWindowsOnTop(bar->owner);
      break;
    case kMsgKeepAbove:
      if (bar) PutOwnedWindowsOnTop(bar->owner);
      return 0;
    default:
      if (!bar) break;
      if (message == SHCMBM_GETMENU) return reinterpret_cast<LRESULT>(bar->menu);
      if (message == SHCMBM_GETSUBMENU) {
        int index = bar->menu ? SubmenuIndex(*bar, static_cast<UINT>(lparam)) : -1;
        return index < 0 ? 0 : reinterpret_cast<LRESULT>(GetSubMenu(bar->menu, index));
      }
      // The toolbar's own requests (TB_CHECKBUTTON, TB_GETRECT, TB_SETBUTTONINFO, ...).
      if (message >= WM_USER && message < WM_USER + 400 && bar->toolbar)
        return SendMessageW(bar->toolbar, message, wparam, lparam);
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK KeepAboveSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                       DWORD_PTR) {
  const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
  GuardedCall(0, [&] {
    switch (message) {
      case WM_WINDOWPOSCHANGED:
      case WM_ACTIVATE:
      case WM_PARENTNOTIFY:
        RequestOwnedWindowsOnTop(window);
        break;
      case WM_NCDESTROY:
        RemovePropW(window, kBarProp);
        RemoveWindowSubclass(window, KeepAboveSubclassProc, id);
        break;
    }
    return 0;
  });
  return result;
}

bool RegisterMenuBarClass() {
  static bool done = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = GuardedWindowProc<MenuBarProc>;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kMenuBarClass;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    return RegisterClassW(&wc) != 0;
  }();
  return done;
}

// The strip along the top of the screen over a full-screen dialog: the dialog's title and, with
// the Done button, "ok", which ends the dialog as its OK button would.
constexpr wchar_t kTitleStripClass[] = L"trova_titlestrip";
constexpr int kDoneButtonId = 1;

LRESULT CALLBACK TitleStripProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_ACTIVECAPTION));
      wchar_t title[128] = {};
      GetWindowTextW(GetWindow(window, GW_OWNER), title, 128);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
      HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      RECT text = client;
      text.left += 6;
      DrawTextW(dc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
      SelectObject(dc, old);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == kDoneButtonId && HIWORD(wparam) == BN_CLICKED)
        PostMessageW(GetWindow(window, GW_OWNER), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void CreateTitleStrip(HWND dialog, bool done_button) {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = GuardedWindowProc<TitleStripProc>;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kTitleStripClass;
    return RegisterClassW(&wc) != 0;
  }();
  if (!registered) return;
  const int width = GetSystemMetrics(SM_CXSCREEN);
  // Owned by the dialog, so it goes when the dialog does.
  HWND strip = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kTitleStripClass, L"", WS_POPUP, 0, 0, width,
                               kMenuBarHeight, dialog, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!strip) return;
  if (done_button)
    CreateWindowExW(0, L"BUTTON", L"ok", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, width - 34, 3, 30, kMenuBarHeight - 6,
                    strip, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDoneButtonId)), GetModuleHandleW(nullptr),
                    nullptr);
  ShowWindow(strip, SW_SHOWNOACTIVATE);
}

SIPSTATE LastSipState = SIP_DOWN;

}  // namespace

BOOL SHCreateMenuBar(SHMENUBARINFO *info) {
  if (!info || !info->hwndParent || !RegisterMenuBarClass()) return FALSE;
  info->hwndMB = nullptr;
  auto *bar = new menu_bar_t;
  bar->owner = info->hwndParent;
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  // Owned by the parent, along the bottom of the screen, above the program; taps on it leave the
  // parent active.
  HWND window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOPMOST, kMenuBarClass, L"", WS_POPUP, 0,
                                height - kMenuBarHeight, width, kMenuBarHeight, info->hwndParent, nullptr,
                                GetModuleHandleW(nullptr), bar);
  if (!window) {
    delete bar;
    return FALSE;
  }
  if (!(info->dwFlags & SHCMBF_EMPTYBAR) && !BuildButtons(*bar, *info, window)) {
    DestroyWindow(window);
    return FALSE;
  }
  // Shown without taking the activation, as it never takes it later.
  if (!(info->dwFlags & SHCMBF_HIDDEN)) ShowWindow(window, SW_SHOWNOACTIVATE);
  info->hwndMB = window;
  SetPropW(info->hwndParent, kBarProp, window);
  SetWindowSubclass(info->hwndParent, KeepAboveSubclassProc, kKeepAboveSubclass, 0);
  return TRUE;
}

HWND SHFindMenuBar(HWND window) {
  if (!IsWindow(window)) return nullptr;
  struct search_t {
    HWND owner;
    HWND found;
  } search{window, nullptr};
  // A bar is a top-level window owned by its window.
  EnumThreadWindows(
      GetWindowThreadProcessId(window, nullptr),
      [](HWND candidate, LPARAM data) -> BOOL {
        return GuardedCall(TRUE, [&]() -> BOOL {
          auto &s = *reinterpret_cast<search_t *>(data);
          wchar_t name[32];
          if (GetWindow(candidate, GW_OWNER) != s.owner || !GetClassNameW(candidate, name, 32) ||
              lstrcmpW(name, kMenuBarClass) != 0)
            return TRUE;
          s.found = candidate;
          return FALSE;
        });
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL SHInitDialog(SHINITDLGINFO *info) {
  if (!info || !IsWindow(info->hDlg)) return FALSE;
  const DWORD flags = (info->dwMask & SHIDIM_FLAGS) ? info->dwFlags : 0;
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  if (flags & SHIDIF_SIZEDLGFULLSCREEN) {
    // A full-screen dialog has no frame; its title stands in the strip above it.
    MakeCeTopLevel(info->hDlg);
    const LONG_PTR ex_style = GetWindowLongPtrW(info->hDlg, GWL_EXSTYLE);
    SetWindowLongPtrW(info->hDlg, GWL_EXSTYLE, ex_style & ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
    // Without a menu bar of its own it reaches down to the screen's bottom.
    const int bottom = (flags & SHIDIF_FULLSCREENNOMENUBAR) ? height : height - kMenuBarHeight;
    MoveWindow(info->hDlg, 0, kMenuBarHeight, width, bottom - kMenuBarHeight, TRUE);
  } else if (flags & SHIDIF_SIZEDLG) {
    MoveWindow(info->hDlg, 0, kMenuBarHeight, width, height - 2 * kMenuBarHeight, TRUE);
  }
  if (flags & (SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN)) CreateTitleStrip(info->hDlg, (flags & SHIDIF_DONEBUTTON) != 0);
  return TRUE;
}

BOOL SHFullScreen(HWND window, DWORD state) {
  if (!IsWindow(window)) return FALSE;
  // The desktop's task bar stands in for the handheld's.
  if (HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr)) {
    if (state & SHFS_HIDETASKBAR) ShowWindow(tray, SW_HIDE);
    if (state & SHFS_SHOWTASKBAR) ShowWindow(tray, SW_SHOWNA);
  }
  return TRUE;
}

BOOL SHHandleWMActivate(HWND window, WPARAM wparam, LPARAM, SHACTIVATEINFO *info, DWORD) {
  if (!info || info->cbSize < 12) return FALSE;
  bool active = LOWORD(wparam) != WA_INACTIVE;
  if (!active) info->hwndLastFocus = GetFocus();
  else if (info->hwndLastFocus && IsChild(window, info->hwndLastFocus)) SetFocus(info->hwndLastFocus);
  info->fActive = active;
  return TRUE;
}

BOOL SHHandleWMSettingChange(HWND, WPARAM, LPARAM, SHACTIVATEINFO *info) { return info && info->cbSize >= 12; }

BOOL SHSipPreference(HWND window, SIPSTATE state) {
  if (!IsWindow(window)) return FALSE;
  LastSipState = state;
  return TRUE;
}

SIPSTATE LastSipPreference() { return LastSipState; }

BOOL SetForegroundWindowCe(HWND window) {
  auto bits = reinterpret_cast<uintptr_t>(window);
  if (bits & 1) {
    window = reinterpret_cast<HWND>(bits & ~uintptr_t{1});
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  }
  return SetForegroundWindow(window);
}

BOOL ShowWindowCe(HWND window, int command) {
  return ShowWindow(window, command == kShowWindowRestoreCe ? SW_RESTORE : command);
}

void MakeCeTopLevel(HWND window) {
  LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  SetWindowLongPtrW(window, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU));
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}
