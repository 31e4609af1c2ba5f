// The Options sheet and what its pages share.
#include "dialogs/options_sheet_win32.h"

#include <commctrl.h>

#include <iterator>

#include "dialogs/options_pages_win32.h"
#include "formats/loader_flags.h"
#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "platform/win32/guarded_proc.h"
#include "platform/wince/property_sheet.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"

namespace options_ui {

// The virtual destructor frees a page's derived state through the base pointer. Clearing the slot
// matters because messages can still arrive after this: PageState then gives null, NoteChanged
// sends nothing, and a second call deletes null, which does nothing.
void EndPageState(HWND page) {
  delete DialogState<page_state_t>(page);
  SetDialogState<page_state_t>(page, nullptr);
}

// A new state starts with filling true, so a page must set it to false once its controls are
// filled, or the sheet is never told of a change. A page without a state, before BeginPageState or
// after EndPageState, also reports nothing.
void NoteChanged(HWND page) {
  const page_state_t *state = DialogState<page_state_t>(page);
  if (state && !state->filling) SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

// A dialog procedure's return value only says that the message was handled; the sheet reads the
// real answer from DWLP_MSGRESULT. Return this call's result directly, since a message sent in
// between can overwrite the slot.
INT_PTR Answer(HWND page, LONG_PTR result) {
  SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
  return TRUE;
}

void SetSwatch(HWND page, int id, uint32_t color) {
  HWND swatch = GetDlgItem(page, id);
  // The mask keeps the three colour bytes, so 0xFF0000FF is stored as 0x0000FF. It also keeps
  // 0xFFFFFFFF from reaching the list view as CLR_NONE, which means no background; it becomes
  // white.
  SendMessageW(swatch, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(color & 0xFFFFFF));
  InvalidateRect(swatch, nullptr, TRUE);
  UpdateWindow(swatch);
}

uint32_t SwatchColor(HWND page, int id) {
  return static_cast<uint32_t>(SendDlgItemMessageW(page, id, LVM_GETBKCOLOR, 0, 0));
}

// False leaves the swatch as it was. The function doesn't call NoteChanged, so reporting the
// change is up to the caller.
bool ChooseSwatchColor(HWND page, int id) {
  uint32_t color = SwatchColor(page, id);
  if (!ChooseColorDialog(page, color)) return false;
  SetSwatch(page, id, color);
  return true;
}

// The position comes from the control, as a sorted list may put the row anywhere. A failed add
// returns the negative error code and sets no data.
int AddComboRow(HWND page, int id, const wchar_t *text, LPARAM data) {
  const LRESULT at = SendDlgItemMessageW(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (at >= 0) SendDlgItemMessageW(page, id, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
  return static_cast<int>(at);
}

int ComboRow(HWND page, int id) {
  const LRESULT row = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
  return row == CB_ERR ? -1 : static_cast<int>(row);
}

void SelectComboRow(HWND page, int id, int row) {
  SendDlgItemMessageW(page, id, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// A row that doesn't exist, -1 included, gives CB_ERR, which can't be told from a row whose data
// is -1.
LPARAM ComboRowData(HWND page, int id, int row) {
  return SendDlgItemMessageW(page, id, CB_GETITEMDATA, static_cast<WPARAM>(row), 0);
}

}  // namespace options_ui

namespace {

// The handheld's version request of a sheet callback, and the answer that gives its look.
constexpr UINT kSheetGetVersion = 3;
constexpr int kHandheldComctlVersion = 0x020C;

struct options_page_t {
  int dialog;
  DWORD flags;
  DLGPROC proc;
};

// The order here is the order of the tabs.
const options_page_t kOptionsPages[] = {
    {IDD_QUICKTICK_PAGE, PSP_HASHELP, GuardedDialogProc<QuickTickPageProc>},
    {IDD_NAVI_PAGE, PSP_HASHELP, GuardedDialogProc<NaviPageProc>},
    {IDD_KEYS_PAGE, 0, GuardedDialogProc<KeysPageProc>},
    {IDD_IO_PAGE, 0, GuardedDialogProc<IoPageProc>},
    {IDD_VIEW_PAGE, 0, GuardedDialogProc<ViewPageProc>},
    {IDD_UNITS_PAGE, 0, GuardedDialogProc<UnitsPageProc>},
    {IDD_EDIT_PAGE, 0, GuardedDialogProc<EditPageProc>},
    {IDD_HEADER_PAGE, 0, GuardedDialogProc<HeaderPageProc>},
    {IDD_LEVELS_PAGE, 0, GuardedDialogProc<LevelsPageProc>},
    {IDD_BOUNDS_PAGE, 0, GuardedDialogProc<BoundsPageInit>},
    {IDD_STATISTICS_PAGE, 0, GuardedDialogProc<StatisticsPageProc>},
    {IDD_ATTACHMENTS_PAGE, 0, GuardedDialogProc<AttachmentsPageProc>},
};

int CALLBACK GuardedSheetCallback(HWND sheet, UINT message, LPARAM lparam) {
  return GuardedCall(0, [&] { return OptionsSheetCallback(sheet, message, lparam); });
}

}  // namespace

int CALLBACK OptionsSheetCallback(HWND, UINT message, LPARAM) {
  return message == kSheetGetVersion ? kHandheldComctlVersion : 0;
}

INT_PTR OptionsSheet() {
  if (LoaderBusy) return 0;
  // Waits while another thread holds the map; the sheet itself runs without the lock.
  EnterLock(&MapLock);
  LeaveLock(&MapLock);
  // Templates come from the language module, which is loaded as data: the controls and the
  // pages belong to the program.
  HINSTANCE program = ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr);
  PROPSHEETPAGEW pages[std::size(kOptionsPages)] = {};
  UINT count = 0;
  for (const options_page_t &entry : kOptionsPages) {
    const DLGTEMPLATE *dialog = LanguageDialogTemplate(entry.dialog);
    // A page without a template is left out and the later ones move up, so nPages must be count
    // and not the size of the table.
    if (!dialog) continue;
    PROPSHEETPAGEW &page = pages[count++];
    page.dwSize = sizeof page;
    // With PSP_DLGINDIRECT the sheet takes pResource as a template in memory and doesn't look up a
    // resource in hInstance.
    page.dwFlags = entry.flags | PSP_DLGINDIRECT;
    page.hInstance = program;
    page.pResource = dialog;
    page.pfnDlgProc = entry.proc;
  }
  if (count == 0) return -1;
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  // PSH_PROPSHEETPAGE makes the sheet read ppsp as an array of pages rather than page handles;
  // without PSH_USECALLBACK it would ignore pfnCallback.
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK | PSH_MAXIMIZE;
  header.hwndParent = MainWindow;
  header.hInstance = program;
  header.pszCaption = L"Options";
  header.nPages = count;
  header.nStartPage = 0;
  header.ppsp = pages;
  header.pfnCallback = GuardedSheetCallback;
  return PropertySheetCe(&header);
}
