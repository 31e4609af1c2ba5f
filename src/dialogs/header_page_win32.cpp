// The "Header" page (109) of the Options sheet, and the header's source (117) and extras (125),
// which no sheet holds. What they show and what OK performs is header_page.h's.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <optional>

#include "dialogs/header_page.h"
#include "dialogs/list_view_win32.h"
#include "dialogs/object_pages_win32.h"
#include "dialogs/options_pages_win32.h"
#include "dialogs/source_pages.h"
#include "formats/map_loading.h"
#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "model/type_set.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"
#include "shell/shell_services.h"

using namespace options_ui;

namespace {

// Lives from WM_INITDIALOG to WM_DESTROY and keeps the page as it was loaded, the base
// OnApplyHeader hands to ApplyHeaderPage for telling edited texts from untouched ones.
struct header_state_t : options_ui::page_state_t {
  header_page_t shown;
};

// Each combo row carries its value as item data: a type set pointer, a unit, a code page or a
// coding. OnApplyHeader reads these values back, so it needs no table from row to value.
void FillHeaderPage(HWND page, const header_page_t &shown) {
  // A set without a name still gets a row, an empty one, so that the rows stay in step with
  // type_row.
  for (type_set_t *set : shown.type_sets)
    AddComboRow(page, IDC_HEADER_TYPE, AsWide(set->name ? set->name : u""), reinterpret_cast<LPARAM>(set));
  SelectComboRow(page, IDC_HEADER_TYPE, shown.type_row);
  SetItemText(page, IDC_HEADER_ID, shown.id);
  SetItemText(page, IDC_HEADER_NAME, shown.name);
  SetItemText(page, IDC_HEADER_COPYRIGHT, shown.copyright);
  EnableItem(page, IDC_HEADER_COPYRIGHT, shown.copyright_enabled);
  // EM_LIMITTEXT bounds what the user can enter, not a text set by the program. A longer stored
  // text is therefore shown whole and is cut only if it is edited.
  for (int id : {IDC_HEADER_ID, IDC_HEADER_NAME, IDC_HEADER_COPYRIGHT})
    SendDlgItemMessageW(page, id, EM_LIMITTEXT, kHeaderFieldUnits, 0);
  SetDlgItemTextW(page, IDC_HEADER_DATUM, L"WGS 84");
  // Row 0 is feet, row 1 metres: the row is the unit.
  AddComboRow(page, IDC_HEADER_ELEVATION, AsWide(LoadResString(IDS_UNIT_FEET)), 0);
  AddComboRow(page, IDC_HEADER_ELEVATION, AsWide(LoadResString(IDS_UNIT_METERS)), 1);
  SelectComboRow(page, IDC_HEADER_ELEVATION, shown.elevation_row);
  EnableItem(page, IDC_HEADER_ELEVATION, shown.elevation_enabled);
  for (size_t i = 0; i < shown.code_pages.size(); ++i)
    AddComboRow(page, IDC_HEADER_CODE_PAGE, AsWide(shown.code_page_names[i].c_str()), shown.code_pages[i]);
  SelectComboRow(page, IDC_HEADER_CODE_PAGE, shown.code_page_row);
  // The item data are the codings 6, 9 and 10, while the selection below is given as a row from 0
  // to 2.
  for (int row = 0; row < kCodingRows; ++row)
    AddComboRow(page, IDC_HEADER_CODING, Utf8ToWide(kCodingNames[row]).c_str(), kCodingOfRow[row]);
  SelectComboRow(page, IDC_HEADER_CODING, shown.coding_row);
  EnableItem(page, IDC_HEADER_FILE_PROPERTIES, shown.file_properties);
}

BOOL OnInitHeader(HWND page) {
  auto *state = BeginPageState<header_state_t>(page);
  LoadHeaderPage(state->shown);
  FillHeaderPage(page, state->shown);
  // Cleared only once the controls are filled, since setting a text can send EN_CHANGE, which
  // leads to NoteChanged just as typing does.
  state->filling = false;
  return TRUE;
}

void ShowFileProperties(HWND page) {
  if (!CurrentMapFile[0]) return;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // "Properties" is a verb of the shell's context menu rather than a registered command of the
  // file type, and this flag is what lets ShellExecuteEx find it.
  info.fMask = SEE_MASK_INVOKEIDLIST;
  info.hwnd = page;
  info.lpVerb = L"Properties";
  info.lpFile = AsWide(CurrentMapFile);
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);
}

BOOL OnHeaderCommand(HWND page, int id, int code) {
  switch (id) {
    case IDC_HEADER_CODE_PAGE:
      if (code != CBN_SELCHANGE) return TRUE;
      // A new code page also moves the coding list: page 0 picks the 7-bit row, 1252 the
      // single-byte row. Only a pick of a code page does this, so a coding chosen afterwards
      // stands.
      if (const int row = ComboRow(page, id); row >= 0)
        SelectComboRow(page, IDC_HEADER_CODING, CodingRowForCodePage(static_cast<uint32_t>(ComboRowData(page, id, row))));
      NoteChanged(page);
      return TRUE;
    case IDC_HEADER_TYPE:
    case IDC_HEADER_ELEVATION:
      // Other notifications, such as the list dropping down, count as handled but change nothing.
      if (code == CBN_SELCHANGE) NoteChanged(page);
      return TRUE;
    case IDC_HEADER_ID:
    case IDC_HEADER_NAME:
    case IDC_HEADER_COPYRIGHT:
      if (code == EN_CHANGE) NoteChanged(page);
      return TRUE;
    case IDC_HEADER_FILE_PROPERTIES:
      if (code == BN_CLICKED) ShowFileProperties(page);
      return TRUE;
    default:
      return FALSE;
  }
}

// Reads the value behind the selected row. No selection gives nullopt, which ApplyHeaderPage takes
// as "keep what the header has", not as zero.
template <typename T>
std::optional<T> Chosen(HWND page, int id) {
  const int row = ComboRow(page, id);
  if (row < 0) return std::nullopt;
  return static_cast<T>(ComboRowData(page, id, row));
}

INT_PTR OnApplyHeader(HWND page, const header_state_t &state) {
  header_entries_t entries;
  // Without a selected row the pointer stays null, and the map's type set is then left alone.
  if (const int row = ComboRow(page, IDC_HEADER_TYPE); row >= 0)
    entries.type_set = reinterpret_cast<type_set_t *>(ComboRowData(page, IDC_HEADER_TYPE, row));
  entries.id = GetItemText(page, IDC_HEADER_ID);
  entries.name = GetItemText(page, IDC_HEADER_NAME);
  entries.copyright = GetItemText(page, IDC_HEADER_COPYRIGHT);
  entries.elevation_unit = Chosen<int32_t>(page, IDC_HEADER_ELEVATION);
  // The code page is the item data's low 16 bits.
  if (auto code_page = Chosen<uint32_t>(page, IDC_HEADER_CODE_PAGE)) entries.code_page = *code_page & 0xFFFF;
  entries.coding = Chosen<int32_t>(page, IDC_HEADER_CODING);
  ApplyHeaderPage(state.shown, entries);
  return Answer(page, PSNRET_NOERROR);
}

// ---- Extras (125) ---------------------------------------------------------------------------

BOOL OnInitExtras(HWND page) {
  HWND keys = GetDlgItem(page, IDC_HEADER_EXTRA_KEYS);
  // The first value is the mask and the second the new state, so only the full-row style is
  // touched.
  SendMessageW(keys, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  ListInsertColumn(keys, 0, u"Key", false);
  ListInsertColumn(keys, 1, u"Value", false);
  int index = 0;
  for (const header_key_row_t &row : HeaderKeyRows()) {
    // The text goes through "%s" because a key may itself contain percent signs. The value is set
    // at the position the insertion returned.
    const int at = ListInsertItemF(keys, index++, 0, "%s", ToUtf8(row.key.c_str()).c_str());
    ListSetItemTextF(keys, at, 1, "%s", ToUtf8(row.value.c_str()).c_str());
  }
  // Done after the rows are in, because LVSCW_AUTOSIZE measures the texts already in the column.
  for (int column = 0; column < 2; ++column)
    SendMessageW(keys, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), LVSCW_AUTOSIZE);
  HWND sections = GetDlgItem(page, IDC_HEADER_EXTRA_SECTIONS);
  ListInsertColumn(sections, 0, u"Type", false);
  const std::vector<header_section_row_t> rows = HeaderSectionRows();
  index = 0;
  // The item data is the address of the section's text inside the map, not of the row in this
  // local vector, so it does not dangle when the function returns.
  for (const header_section_row_t &row : rows)
    ListInsertItemF(sections, index++, reinterpret_cast<LPARAM>(row.section), "%s", ToUtf8(row.title.c_str()).c_str());
  // For the last column this width also fills the rest of the list, and here the only column is
  // the last.
  SendMessageW(sections, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
  // Decided by the sections themselves, not by the rows shown: a map whose sections all lack a
  // title gives an enabled but empty list.
  bool any = false;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    any = !TheMap.preserved_sections.empty();
  }
  EnableWindow(sections, any ? TRUE : FALSE);
  return TRUE;
}

}  // namespace

INT_PTR CALLBACK HeaderPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return OnInitHeader(page);
  auto *state = PageState<header_state_t>(page);
  // Messages that arrive before WM_INITDIALOG has made the state, or after WM_DESTROY has ended
  // it, are left to the dialog manager.
  if (!state) return FALSE;
  switch (message) {
    case WM_COMMAND:
      return OnHeaderCommand(page, LOWORD(wparam), HIWORD(wparam));
    case WM_NOTIFY:
      // The entries are read and performed at PSN_APPLY alone, so leaving the sheet by Cancel
      // changes nothing in the map.
      return NotifyCode(lparam) == PSN_APPLY ? OnApplyHeader(page, *state) : FALSE;
    case WM_DESTROY:
      EndPageState(page);
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK HeaderSourcePageProc(HWND page, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  file_source_t source;
  LoadHeaderSource(source);
  ShowSource(page, source);
  // The focus is set by hand, so WM_INITDIALOG must answer FALSE; TRUE would let the dialog
  // manager move it to its default control.
  SetFocus(GetDlgItem(page, IDC_SOURCE_TEXT));
  return FALSE;
}

INT_PTR CALLBACK HeaderExtrasPageProc(HWND page, UINT message, WPARAM, LPARAM) {
  // "&Add", "&Delete" and "&Edit..." have no action, nor a double tap on a section.
  return message == WM_INITDIALOG ? OnInitExtras(page) : FALSE;
}
