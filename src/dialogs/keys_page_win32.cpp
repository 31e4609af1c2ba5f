// The "Keys" page (675) of the Options sheet: five radio buttons for the first device buttons
// and the list of the 15 actions, whose position is the action's number.
#include "dialogs/keys_page.h"

#include <windows.h>
#include <commctrl.h>

#include "dialogs/list_view_win32.h"
#include "dialogs/options_pages_win32.h"
#include "platform/win32/wide_text.h"
#include "platform/wince/wince_shell.h"
#include "resource_ids.h"
#include "shell/hardware_keys.h"

using namespace options_ui;

namespace {

// The application buttons' virtual keys, VK_APP1 to VK_APP5.
constexpr WPARAM kFirstAppKey = 0xC1;

struct keys_state_t : page_state_t {
  // Set while the page itself moves the selection to a button's action.
  bool showing = false;
};

HWND ActionList(HWND page) { return GetDlgItem(page, IDC_KEYS_ACTIONS); }

uint32_t ButtonsOn(HWND page) {
  uint32_t on = 0;
  for (int i = 0; i < kRebindableButtons; ++i)
    if (IsChecked(page, IDC_KEYS_BUTTON1 + i)) on |= 1u << i;
  return on;
}

void ShowActionOf(HWND page, int button) {
  auto *state = PageState<keys_state_t>(page);
  state->showing = true;
  const int row = KeyActionRow(button);
  HWND list = ActionList(page);
  ListSelectItem(list, row);
  if (row >= 0) {
    // The arrow keys go on from the row shown.
    LVITEMW focus{};
    focus.stateMask = focus.state = LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&focus));
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
  }
  state->showing = false;
}

BOOL OnInitKeys(HWND page) {
  BeginPageState<keys_state_t>(page);
  HWND list = ActionList(page);
  ListInsertColumn(list, 0, u"Actions", false);
  for (uint32_t i = 0; i < kKeyActionCount; ++i)
    ListInsertItemF(list, static_cast<int>(i), 0, "%s", kKeyActionNames[i]);
  ListAutosizeColumns(list);
  PageState<page_state_t>(page)->filling = false;
  return FALSE;
}

INT_PTR OnKeysNotify(HWND page, LPARAM lparam) {
  const auto *header = reinterpret_cast<const NMHDR *>(lparam);
  switch (header->code) {
    case PSN_SETACTIVE:
      CheckRadioButton(page, IDC_KEYS_BUTTON1, IDC_KEYS_BUTTON1 + kRebindableButtons - 1, IDC_KEYS_BUTTON1);
      ShowActionOf(page, 0);
      return Answer(page, 0);
    case PSN_APPLY:
      SHFullScreen(page, SHFS_HIDESIPBUTTON);
      ApplyKeysPage();
      return Answer(page, PSNRET_NOERROR);
    case PSN_HELP:
      MessageBoxW(page, L"Click Ok to apply changes", L"Info", MB_OK);
      return TRUE;
    case LVN_ITEMCHANGED: {
      // The row that becomes selected, by tap or by arrow key, is the action; a row losing its
      // selection assigns nothing.
      const auto *change = reinterpret_cast<const NMLISTVIEW *>(lparam);
      if (header->idFrom != IDC_KEYS_ACTIONS || PageState<keys_state_t>(page)->showing) return FALSE;
      if (!(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED))
        return FALSE;
      AssignKeyAction(ButtonsOn(page), change->iItem);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK KeysPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return OnInitKeys(page);
  if (!PageState<page_state_t>(page)) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (HIWORD(wparam) != BN_CLICKED || id < IDC_KEYS_BUTTON1 || id >= IDC_KEYS_BUTTON1 + kRebindableButtons)
        return FALSE;
      ShowActionOf(page, id - IDC_KEYS_BUTTON1);
      return TRUE;
    }
    case WM_NOTIFY:
      return OnKeysNotify(page, lparam);
    case WM_HOTKEY:
      if (wparam < kFirstAppKey || wparam >= kFirstAppKey + kRebindableButtons) return FALSE;
      CheckRadioButton(page, IDC_KEYS_BUTTON1, IDC_KEYS_BUTTON1 + kRebindableButtons - 1,
                       IDC_KEYS_BUTTON1 + static_cast<int>(wparam - kFirstAppKey));
      return TRUE;
    case WM_CLOSE:
      SHFullScreen(page, SHFS_HIDESIPBUTTON);
      return FALSE;
    case WM_DESTROY:
      EndPageState(page);
      return FALSE;
    default:
      return FALSE;
  }
}
