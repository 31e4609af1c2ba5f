// The Options pages that show the map: Statistics (102), Levels (113) with the "Level Settings"
// dialog (114), Attachments (119). Their rows and counts are the models'; changes go through the
// level and detach actions at once.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "dialogs/attachments_page.h"
#include "dialogs/levels_page.h"
#include "dialogs/list_view_win32.h"
#include "dialogs/options_pages_win32.h"
#include "dialogs/statistics_page.h"
#include "editing/actions/attachment_actions.h"
#include "editing/actions/map_level_actions.h"
#include "foundation/cs_lock.h"
#include "foundation/format_text.h"
#include "model/map_data.h"
#include "model/type_set.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"
#include "view/view_services.h"

using namespace options_ui;

namespace {

// Column titles, all left-aligned.
void InsertColumns(HWND list, std::initializer_list<const char16_t *> titles) {
  // The first argument is a mask, so only this style is set and the list's other extended styles
  // stay. It lets a tap in any column select the row.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  int i = 0;
  for (const char16_t *title : titles) ListInsertColumn(list, i++, title, false);
}

// True only when a row goes from unselected to selected. The same notification also reports focus
// changes and the row that loses its selection, and those must not be taken for a new choice.
bool IsSelectedNow(LPARAM lparam) {
  const auto *change = reinterpret_cast<const NMLISTVIEW *>(lparam);
  return (change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED);
}

// The mark is kept apart from the selected state; -1 means the list has none.
int SelectionMark(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0)); }

// ---- Statistics -----------------------------------------------------------------------------

struct statistics_state_t : page_state_t {
  // The rows of the last filling; each list row's data is its index here.
  statistics_t shown;
};

HWND StatisticsList(HWND page) { return GetDlgItem(page, IDC_STAT_LIST); }

// Rows compare by the cells their data words give: under Wine the indices that LVM_SORTITEMSEX
// passes do not follow the rows being moved.
int CALLBACK CompareStatisticsItems(LPARAM a, LPARAM b, LPARAM page_state) {
  return GuardedCall(0, [&] {
    // This is the pointer OnStatisticsNotify hands to LVM_SORTITEMS. Sorting moves list items but
    // not these rows, so the indices in the data words stay right however often the list is
    // sorted.
    const auto &rows = reinterpret_cast<const statistics_state_t *>(page_state)->shown.rows;
    // The cast turns a negative data word into a huge index, so one test covers both ends; an item
    // out of range counts as equal.
    if (static_cast<size_t>(a) >= rows.size() || static_cast<size_t>(b) >= rows.size()) return 0;
    return CompareStatisticsRows(rows[static_cast<size_t>(a)], rows[static_cast<size_t>(b)], StatisticsSort);
  });
}

// The icon of a row's type from the map's set's image list of that kind; -1 when there is none.
// The caller holds MapLock.
int AddRowIcon(HIMAGELIST icons, const statistics_row_t &row) {
  const type_set_t *set = TheMap.type_set;
  // Tested before indexing: a kind of 3 or more has no image list to take an icon from.
  HIMAGELIST from = set && row.icon_kind < 3 ? static_cast<HIMAGELIST>(set->image_lists[row.icon_kind]) : nullptr;
  HICON icon = from && row.icon ? ImageList_GetIcon(from, row.icon->image_index, ILD_NORMAL) : nullptr;
  if (!icon) return -1;
  const int at = ImageList_AddIcon(icons, icon);
  // ImageList_GetIcon made a new icon and the image list took a copy of it, so this one has to be
  // freed or every filling would leak handles.
  DestroyIcon(icon);
  return at;
}

// Rebuilds the page for one level, or for the "All" row of the level box when `level` is -1. Items
// are inserted with their row index as data, the new image list then replaces the previous one,
// and the totals are written last.
void FillStatistics(HWND page, int32_t level) {
  auto *state = PageState<statistics_state_t>(page);
  if (!state) return;
  HWND list = StatisticsList(page);
  // The items go before `shown` is replaced, because their data words are indices into the old
  // rows.
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  state->shown = CountStatistics(level);
  const statistics_t &s = state->shown;
  // Starts with room for 64 icons and grows by 64. If creation fails, the rows are listed without
  // icons.
  HIMAGELIST icons = ImageList_Create(16, 16, ILC_COLORDDB, 64, 64);
  int generic_icon = -2;  // taken once for every type the set does not describe
  {
    // Held over the whole loop, since the rows' icon records are compared with and drawn from the
    // map's type set.
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    for (size_t i = 0; i < s.rows.size(); ++i) {
      const statistics_row_t &row = s.rows[i];
      char16_t cell[kListCellUnits];
      StatisticsCell(row, kStatCode, cell);
      // Column 0 creates the item; `i` as its data leads back to the row after sorting has moved
      // the item.
      const int at = ListInsertItemF(list, static_cast<int>(i), static_cast<LPARAM>(i), "%s", ToUtf8(cell).c_str());
      int icon;
      // A row pointing at the set's first record has the generic icon. -2 means not fetched yet
      // and -1 that there is none, so even a failed attempt is made only once.
      if (row.icon && TheMap.type_set && row.icon == TheMap.type_set->records) {
        if (generic_icon == -2) generic_icon = icons ? AddRowIcon(icons, row) : -1;
        icon = generic_icon;
      } else {
        icon = icons ? AddRowIcon(icons, row) : -1;
      }
      if (icon >= 0) ListSetItemImage(list, at, icon);
      for (int column = kStatKind; column < kStatColumns; ++column) {
        StatisticsCell(row, column, cell);
        ListSetItemTextF(list, at, column, "%s", ToUtf8(cell).c_str());
      }
    }
  }
  // The list does not own what it is given in place of another: the previous filling's goes.
  if (HIMAGELIST previous = reinterpret_cast<HIMAGELIST>(
          SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(icons))))
    ImageList_Destroy(previous);
  // Done after the texts are in, because the widths are measured from them.
  ListAutosizeColumns(list);
  SetDlgItemPrintf(page, IDC_STAT_POINTS, "%u", s.points);
  SetDlgItemPrintf(page, IDC_STAT_POLYGONS, "%u", s.polygons);
  SetDlgItemPrintf(page, IDC_STAT_POLYLINES, "%u", s.polylines);
  SetDlgItemPrintf(page, IDC_STAT_TOTAL, "%u", s.points + s.polygons + s.polylines);
  SetDlgItemPrintf(page, IDC_STAT_MAX_POINTS, "%u", s.max_points_per_element);
  SetDlgItemPrintf(page, IDC_STAT_MAX_ELEMENTS, "%u", s.max_elements_per_object);
  SetDlgItemPrintf(page, IDC_STAT_NODES, "%u", s.nodes);
}

BOOL OnInitStatistics(HWND page) {
  // Must come first: FillStatistics returns at once when the page has no state.
  BeginPageState<statistics_state_t>(page);
  size_t levels;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    // Only the count is read under the lock; the box is filled after it is released.
    levels = TheMap.bits.size();
  }
  AddComboRow(page, IDC_STAT_LEVEL, L"All", -1);
  // Level i sits in row i + 1 because of "All", so the selection is read from the row's data and
  // not from its position.
  for (size_t i = 0; i < levels; ++i) {
    wchar_t text[16];
    swprintf(text, 16, L"%zu", i);
    AddComboRow(page, IDC_STAT_LEVEL, text, static_cast<LPARAM>(i));
  }
  SelectComboRow(page, IDC_STAT_LEVEL, 0);
  InsertColumns(StatisticsList(page), {u"Code", u"Kind", u"Description", u"Count", u"Size"});
  FillStatistics(page, -1);
  // Cleared last, when the controls hold their first values.
  PageState<page_state_t>(page)->filling = false;
  return TRUE;
}

INT_PTR OnStatisticsNotify(HWND page, LPARAM lparam) {
  const auto *header = reinterpret_cast<const NMHDR *>(lparam);
  if (header->idFrom != IDC_STAT_LIST || header->code != LVN_COLUMNCLICK) return FALSE;
  // Comes before the sort, because the comparison reads StatisticsSort while the list is being
  // sorted.
  TapSortColumn(StatisticsSort, reinterpret_cast<const NMLISTVIEW *>(lparam)->iSubItem);
  // The callback receives the data words of two items and this state, through which it finds their
  // rows.
  SendMessageW(StatisticsList(page), LVM_SORTITEMS, reinterpret_cast<WPARAM>(PageState<statistics_state_t>(page)),
               reinterpret_cast<LPARAM>(CompareStatisticsItems));
  return TRUE;
}

// ---- Levels ---------------------------------------------------------------------------------

HWND LevelsList(HWND page) { return GetDlgItem(page, IDC_LEVELS_LIST); }

// Emptying the list loses the selection, so each caller says what to select afterwards: a row that
// exists is selected, a negative one asks for none, and one past the end is ignored.
void FillLevelList(HWND list, int row) {
  // These are copies made under MapLock, so the window messages below are sent without holding it.
  const std::vector<level_row_t> rows = ListLevels();
  EnableWindow(list, rows.empty() ? FALSE : TRUE);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (const level_row_t &level : rows) {
    const int at = ListInsertItemF(list, static_cast<int>(level.level), level.level, "%s",
                                   ToUtf8(level.cells[kLevelName].c_str()).c_str());
    for (int column = kLevelBits; column < kLevelColumns; ++column)
      ListSetItemTextF(list, at, column, "%s", ToUtf8(level.cells[column].c_str()).c_str());
  }
  ListAutosizeColumns(list);
  // Selecting sends LVN_ITEMCHANGED, which OnLevelsNotify answers by refreshing the buttons.
  if (row >= 0 && row < static_cast<int>(rows.size())) ListSelectItem(list, row);
  else if (row < 0) ListSelectItem(list, -1);
}

// Goes from the selection mark to the item's data, which is the level number. The -1 for no mark
// is passed on to LevelButtonsForSelection, which then allows no removal.
int32_t SelectedLevel(HWND page) {
  HWND list = LevelsList(page);
  const int mark = SelectionMark(list);
  return mark < 0 ? -1 : static_cast<int32_t>(ListGetItemData(list, mark));
}

void EnableLevelButtons(HWND page, const level_buttons_t &b) {
  EnableItem(page, IDC_LEVELS_INSERT, b.insert);
  EnableItem(page, IDC_LEVELS_REMOVE, b.remove);
  EnableItem(page, IDC_LEVELS_CHANGE, b.change);
}

BOOL OnInitLevels(HWND page) {
  BeginPageState<page_state_t>(page);
  HWND list = LevelsList(page);
  InsertColumns(list, {u"Level", u"Bits", u"Lat grid", u"GPS zoom", u"MapSource zoom"});
  FillLevelList(list, 0);
  // Only `insert` and `change` are used from this result. For -1 `remove` is false, and it must
  // not overwrite what selecting row 0 gave the button.
  const level_buttons_t b = LevelButtonsForSelection(-1);
  EnableItem(page, IDC_LEVELS_INSERT, b.insert);
  if (!b.change) {
    EnableItem(page, IDC_LEVELS_REMOVE, false);
    EnableItem(page, IDC_LEVELS_CHANGE, false);
  }
  PageState<page_state_t>(page)->filling = false;
  return TRUE;
}

// Acts on the marked level and then refills the whole list, because inserting or removing a level
// renumbers those after it.
BOOL OnLevelsCommand(HWND page, int id) {
  HWND list = LevelsList(page);
  const int mark = SelectionMark(list);
  // Without a mark, as in an empty list, there is no level to change or remove. Insert still works
  // and uses position 0.
  if (mark < 0) {
    if (id != IDC_LEVELS_INSERT) return TRUE;
    InsertLevel(0);
    FillLevelList(list, 0);
    return TRUE;
  }
  const uint32_t level = static_cast<uint32_t>(ListGetItemData(list, mark));
  if (id == IDC_LEVELS_INSERT) InsertLevel(level);
  else if (id == IDC_LEVELS_REMOVE) RemoveLevel(level);
  else if (id == IDC_LEVELS_CHANGE)
    LanguageDialogBoxParam(IDD_LEVEL_SETTINGS, page, GuardedDialogProc<LevelSettingsDlgProc>, level);
  // The settings dialog is modal, so its change has been made or cancelled by now. The same row is
  // selected again, so further commands can follow without another tap.
  FillLevelList(list, mark);
  return TRUE;
}

INT_PTR OnLevelsNotify(HWND page, LPARAM lparam) {
  const auto *header = reinterpret_cast<const NMHDR *>(lparam);
  if (header->idFrom != IDC_LEVELS_LIST) return FALSE;
  switch (header->code) {
    case LVN_ITEMCHANGED:
      if (!IsSelectedNow(lparam)) return FALSE;
      EnableLevelButtons(page, LevelButtonsForSelection(SelectedLevel(page)));
      return TRUE;
    case NM_DBLCLK:
    case NM_RETURN:
      // A double tap and Enter do the same as the Change button; with no row marked the call
      // returns without opening the dialog.
      OnLevelsCommand(page, IDC_LEVELS_CHANGE);
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- Level Settings -------------------------------------------------------------------------

void FillChoices(HWND dialog, int id, const std::vector<level_choice_t> &choices, uint32_t current) {
  for (const level_choice_t &choice : choices) {
    const int at = AddComboRow(dialog, id, AsWide(choice.text.c_str()), choice.value);
    // A current value that is not among the choices leaves the box empty. With the Garmin set, for
    // instance, the list starts at 24, so a level of 26 bits shows no selection.
    if (choice.value == current) SelectComboRow(dialog, id, at);
  }
}

BOOL OnInitLevelSettings(HWND dialog, uint32_t level) {
  // The level number is kept in the window's user data until OK reads it back.
  SetWindowLongPtrW(dialog, GWLP_USERDATA, static_cast<LONG_PTR>(level));
  uint32_t bits = 0, zoom = 0;
  // UINT32_MAX stands in when the level is unknown; it matches no choice, since bits end at 26 and
  // zooms at 8.
  const bool known = LevelSettingsOf(level, bits, zoom);
  // A level the map does not have shows no selection.
  FillChoices(dialog, IDC_LEVEL_BITS, LevelBitsChoices(), known ? bits : UINT32_MAX);
  FillChoices(dialog, IDC_LEVEL_ZOOM, LevelZoomChoices(), known ? zoom : UINT32_MAX);
  return TRUE;
}

void OnLevelSettingsOk(HWND dialog) {
  const int bits = ComboRow(dialog, IDC_LEVEL_BITS), zoom = ComboRow(dialog, IDC_LEVEL_ZOOM);
  // With either box empty there is no full pair of values to apply, so OK does nothing and the
  // dialog stays open.
  if (bits < 0 || zoom < 0) return;
  const auto level = static_cast<uint32_t>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
  // The values come from the row data, not the positions: row 0 of the bits box is the highest
  // value, 24 for the Garmin set.
  ChangeLevelSettings(level, static_cast<uint32_t>(ComboRowData(dialog, IDC_LEVEL_BITS, bits)),
                      static_cast<uint32_t>(ComboRowData(dialog, IDC_LEVEL_ZOOM, zoom)));
  // Ends after the change is made, because OnLevelsCommand refills its list as soon as the dialog
  // returns.
  EndDialog(dialog, 0);
}

// ---- Attachments ----------------------------------------------------------------------------

struct attachments_state_t : page_state_t {
  // The rows of the last filling; each list row's data is its file.
  std::vector<attachment_row_t> shown;
  // Looks the file up by comparing pointers, without reading through `file`; null when the last
  // filling has no such row.
  const attachment_row_t *RowOf(LPARAM file) const {
    for (const attachment_row_t &row : shown)
      if (reinterpret_cast<LPARAM>(row.file) == file) return &row;
    return nullptr;
  }
};

HWND AttachmentList(HWND page) { return GetDlgItem(page, IDC_ATTACH_LIST); }

int CALLBACK CompareAttachmentItems(LPARAM a, LPARAM b, LPARAM page_state) {
  return GuardedCall(0, [&] {
    const auto *state = reinterpret_cast<const attachments_state_t *>(page_state);
    // Here the data words are file pointers, not row indices as on the Statistics page, so each is
    // searched for. One without a row counts as equal.
    const attachment_row_t *x = state->RowOf(a), *y = state->RowOf(b);
    return x && y ? CompareAttachmentRows(*x, *y, AttachmentsSort) : 0;
  });
}

void FillAttachmentList(HWND page) {
  auto *state = PageState<attachments_state_t>(page);
  HWND list = AttachmentList(page);
  // Emptied before `shown` is replaced, so that no item is left whose file the new rows lack.
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  state->shown = ListAttachments();
  int index = 0;
  for (const attachment_row_t &row : state->shown) {
    char16_t cell[kListCellUnits];
    AttachmentCell(row, kAttachType, cell);
    // With the file as its data, an item still leads to the right attachment after sorting has
    // moved it.
    const int at = ListInsertItemF(list, index++, reinterpret_cast<LPARAM>(row.file), "%s", ToUtf8(cell).c_str());
    // The whole path, which a cell of the sort's size would cut.
    ListSetItemTextF(list, at, kAttachPath, "%s", ToUtf8(row.name.c_str()).c_str());
    // Starts at the tracks column, as type and path are already set.
    for (int column = kAttachTracks; column < kAttachColumns; ++column) {
      AttachmentCell(row, column, cell);
      ListSetItemTextF(list, at, column, "%s", ToUtf8(cell).c_str());
    }
  }
  ListAutosizeColumns(list);
}

BOOL OnInitAttachments(HWND page) {
  BeginPageState<attachments_state_t>(page);
  InsertColumns(AttachmentList(page), {u"Type", u"File path", u"Tracks", u"Waypts", u"Routes"});
  FillAttachmentList(page);
  // Nothing is selected in a newly filled list; OnAttachmentsNotify enables both buttons when a
  // row becomes selected.
  EnableItem(page, IDC_ATTACH_DETACH, false);
  EnableItem(page, IDC_ATTACH_LOCATE, false);
  PageState<page_state_t>(page)->filling = false;
  return TRUE;
}

BOOL OnAttachmentsCommand(HWND page, int id) {
  if (id != IDC_ATTACH_DETACH && id != IDC_ATTACH_LOCATE) return FALSE;
  HWND list = AttachmentList(page);
  const int mark = SelectionMark(list);
  if (mark < 0) return FALSE;
  auto *file = reinterpret_cast<file_ref_t *>(ListGetItemData(list, mark));
  // ListGetItemData gives 0 when the mark points at no item, so that case ends here too.
  if (!file) return FALSE;
  if (id == IDC_ATTACH_LOCATE) {
    LocateAttachment(file);
    return TRUE;
  }
  DetachFile(file);
  // The old rows still carry the detached file, so they are replaced at once, before another
  // command can pick it up. The map is then redrawn without it.
  FillAttachmentList(page);
  RedrawMap();
  return TRUE;
}

INT_PTR OnAttachmentsNotify(HWND page, LPARAM lparam) {
  const auto *header = reinterpret_cast<const NMHDR *>(lparam);
  if (header->idFrom != IDC_ATTACH_LIST) return FALSE;
  // The buttons are only switched on here; OnAttachmentsCommand checks the mark and the file for
  // itself.
  if (header->code == LVN_ITEMCHANGED && IsSelectedNow(lparam)) {
    EnableItem(page, IDC_ATTACH_DETACH, true);
    EnableItem(page, IDC_ATTACH_LOCATE, true);
    return TRUE;
  }
  if (header->code == LVN_COLUMNCLICK) {
    // The direction or column must change first, because the comparison reads AttachmentsSort
    // during the sort below.
    TapSortColumn(AttachmentsSort, reinterpret_cast<const NMLISTVIEW *>(lparam)->iSubItem);
    SendMessageW(AttachmentList(page), LVM_SORTITEMS, reinterpret_cast<WPARAM>(PageState<attachments_state_t>(page)),
                 reinterpret_cast<LPARAM>(CompareAttachmentItems));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK StatisticsPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return OnInitStatistics(page);
  // A dialog gets messages before WM_INITDIALOG, when the state does not exist yet; the handlers
  // below rely on it. The init message is therefore handled above this test.
  if (!PageState<page_state_t>(page)) return FALSE;
  switch (message) {
    case WM_COMMAND:
      // Only a changed choice in the level box counts; its focus and drop-down notifications are
      // left alone.
      if (LOWORD(wparam) != IDC_STAT_LEVEL || HIWORD(wparam) != CBN_SELCHANGE) return FALSE;
      if (const int row = ComboRow(page, IDC_STAT_LEVEL); row >= 0)
        FillStatistics(page, static_cast<int32_t>(ComboRowData(page, IDC_STAT_LEVEL, row)));
      return TRUE;
    case WM_NOTIFY:
      return OnStatisticsNotify(page, lparam);
    case WM_DESTROY:
      // The state lasts as long as the window, and the comparison callback uses it, so it is
      // released only here.
      EndPageState(page);
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK LevelsPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return OnInitLevels(page);
  // Also turns away notifications the list sends while the dialog is still being created.
  if (!PageState<page_state_t>(page)) return FALSE;
  switch (message) {
    case WM_COMMAND:
      return OnLevelsCommand(page, LOWORD(wparam));
    case WM_NOTIFY:
      return OnLevelsNotify(page, lparam);
    case WM_DESTROY:
      EndPageState(page);
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK LevelSettingsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      // For WM_INITDIALOG `lparam` is the level number that OnLevelsCommand passed to
      // LanguageDialogBoxParam.
      return OnInitLevelSettings(dialog, static_cast<uint32_t>(lparam));
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        OnLevelSettingsOk(dialog);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        // Gives the same result as OK, since the caller ignores it and refills its list either
        // way.
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK AttachmentsPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return OnInitAttachments(page);
  if (!PageState<page_state_t>(page)) return FALSE;
  switch (message) {
    case WM_COMMAND:
      // The high word holds the notification code, so a button's other notifications, such as
      // focus changes, start no command.
      return HIWORD(wparam) == BN_CLICKED ? OnAttachmentsCommand(page, LOWORD(wparam)) : FALSE;
    case WM_NOTIFY:
      return OnAttachmentsNotify(page, lparam);
    case WM_DESTROY:
      EndPageState(page);
      return FALSE;
    default:
      return FALSE;
  }
}
