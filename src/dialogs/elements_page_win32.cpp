// The "Elements" page (122) and the points text editor.
#include <windows.h>
#include <commctrl.h>

#include <set>
#include <vector>

#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/elements_page.h"
#include "dialogs/list_view_win32.h"
#include "dialogs/object_pages_win32.h"
#include "dialogs/input_dialogs_win32.h"
#include "dialogs/pickers_win32.h"
#include "dialogs/position_dialogs_win32.h"
#include "editing/actions/point_geometry.h"
#include "editing/actions/refresh_holes.h"
#include "foundation/format_text.h"
#include "model/map_data.h"
#include "platform/win32/guarded_proc.h"
#include "resource_ids.h"
#include "shell/shell_services.h"
#include "view/view_services.h"

namespace {

HWND List(HWND page) { return GetDlgItem(page, IDC_ELEMENTS_LIST); }

struct sort_context_t {
  const map_object_t *object;
};

// Rows are keyed by their data words (element indices): under Wine the indices a list gives a
// sort callback need not be the rows' own.
int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM context) {
  return GuardedCall(0, [&] {
    const auto *c = reinterpret_cast<const sort_context_t *>(context);
    return CompareElementRows(*c->object, ElementSortColumn, ElementSortAscending, static_cast<int32_t>(a),
                              static_cast<int32_t>(b));
  });
}

void SortRows(HWND page, const map_object_t &object) {
  if (ElementSortColumn < 0) return;
  sort_context_t context{&object};
  SendMessageW(List(page), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context), reinterpret_cast<LPARAM>(CompareRows));
}

void FillElementList(HWND page, const map_object_t &object) {
  HWND list = List(page);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (const element_row_t &row : ElementRows(object)) {
    const int at = ListInsertItemF(list, INT_MAX, row.index, "%s", ToUtf8(row.cells[0].c_str()).c_str());
    for (int column = 1; column < kElementColumns; ++column)
      if (!row.cells[column].empty())
        ListSetItemTextF(list, at, column, "%s", ToUtf8(row.cells[column].c_str()).c_str());
  }
  ListAutosizeColumns(list);
  SortRows(page, object);
}

// Element indices of the selected rows, in list order.
std::vector<int32_t> SelectedIndices(HWND list) {
  std::vector<int32_t> indices;
  for (int at = -1; (at = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(at), LVNI_SELECTED))) >= 0;)
    indices.push_back(static_cast<int32_t>(ListGetItemData(list, at)));
  return indices;
}

int32_t MarkIndex(HWND list) {
  const int mark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
  return mark < 0 ? -1 : static_cast<int32_t>(ListGetItemData(list, mark));
}

void UpdateElementButtons(HWND page, const map_object_t &object) {
  const auto selected = static_cast<int32_t>(SendMessageW(List(page), LVM_GETSELECTEDCOUNT, 0, 0));
  const element_buttons_t b = ElementButtons(object, selected);
  EnableItem(page, IDC_ELEMENTS_REMOVE, b.remove);
  EnableItem(page, IDC_ELEMENTS_COPY, b.copy);
  EnableItem(page, IDC_ELEMENTS_EDIT, b.edit);
  EnableItem(page, IDC_ELEMENTS_LOCATE, b.locate);
  EnableItem(page, IDC_ELEMENTS_REFRESH, b.refresh_holes);
}

BOOL OnInitElementsPage(HWND page, LPARAM lparam) {
  auto *state = CreatePageState<page_state_t>(
      page, lparam,
      {{IDC_ELEMENTS_LIST, kGrowWidth | kGrowHeight}, {IDC_ELEMENTS_REMOVE, kMoveDown}, {IDC_ELEMENTS_COPY, kMoveDown},
       {IDC_ELEMENTS_EDIT, kMoveDown}, {IDC_ELEMENTS_LOCATE, kMoveDown}, {IDC_ELEMENTS_REFRESH, kMoveDown},
       {IDC_ELEMENTS_END_LEVEL, kMoveDown}, {IDC_ELEMENTS_END_LEVEL_LABEL, kMoveDown}});
  const map_object_t &object = *state->object;
  HWND list = List(page);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  const std::vector<const char16_t *> titles = ElementColumnTitles(object);
  for (size_t i = 0; i < titles.size(); ++i)
    ListInsertColumn(list, static_cast<int>(i), titles[i], IsElementColumnRight(static_cast<int>(i)));
  FillElementList(page, object);
  const bool wtr = IsWtrObject(object);
  if (!wtr && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0) ListSelectItem(list, 0);
  if (wtr) EnableWindow(list, FALSE);
  UpdateElementButtons(page, object);
  SetDlgItemPrintf(page, IDC_ELEMENTS_END_LEVEL, "%d", object.end_level);
  EnableItem(page, IDC_ELEMENTS_END_LEVEL, !wtr);
  state->filling = false;
  return TRUE;
}

void AfterEdit(HWND page, const map_object_t &object) {
  FillElementList(page, object);
  UpdateElementButtons(page, object);
  RedrawMap();
}

void OnElementsCommand(HWND page, page_state_t &state, int id, int code) {
  map_object_t *object = state.object;
  HWND list = List(page);
  if (id == IDC_ELEMENTS_END_LEVEL && code == EN_CHANGE) return NoteChanged(page, state);
  if (code != BN_CLICKED) return;
  switch (id) {
    case IDC_ELEMENTS_REMOVE:
      RemoveElements(object, SelectedIndices(list));
      return AfterEdit(page, *object);
    case IDC_ELEMENTS_COPY: {
      const std::vector<int32_t> indices = SelectedIndices(list);
      std::set<uint32_t> levels;
      if (indices.empty() || !SelectLevelsDialog(page, levels) || levels.empty()) return;
      CopyElementsToLevels(object, indices, std::vector<uint32_t>(levels.begin(), levels.end()));
      return AfterEdit(page, *object);
    }
    case IDC_ELEMENTS_EDIT:
      if (EditPointsAsText(page, object, MarkIndex(list))) AfterEdit(page, *object);
      return;
    case IDC_ELEMENTS_LOCATE:
      LocateElement(*object, MarkIndex(list));
      return;
    case IDC_ELEMENTS_REFRESH:
      RefreshHoles(object);
      return AfterEdit(page, *object);
    default:
      return;
  }
}

void OnElementsNotify(HWND page, page_state_t &state, NMHDR *header) {
  if (header->idFrom != IDC_ELEMENTS_LIST) return;
  if (header->code == LVN_COLUMNCLICK) {
    const int column = reinterpret_cast<NMLISTVIEW *>(header)->iSubItem;
    if (column == ElementSortColumn)
      ElementSortAscending = !ElementSortAscending;
    else
      ElementSortColumn = column;
    SortRows(page, *state.object);
  } else if (header->code == LVN_ITEMCHANGED && !state.filling) {
    UpdateElementButtons(page, *state.object);
  }
}

bool OnApplyElementsPage(HWND page, page_state_t &state) {
  ApplyElementsEndLevel(state.object, GetItemText(page, IDC_ELEMENTS_END_LEVEL));
  return true;
}

constexpr page_handlers_t<page_state_t> kElementsPage{OnInitElementsPage, OnElementsCommand, OnApplyElementsPage,
                                                      OnElementsNotify};

}  // namespace

bool EditPointsAsText(HWND parent, map_object_t *object, int32_t index) {
  if (!object || index < 0) return false;
  if (!object->points.empty()) {
    if (static_cast<size_t>(index) >= object->points.size()) return false;
    const object_point_t &item = object->points[static_cast<size_t>(index)];
    point_t position{item.x, item.y};
    if (!GoToPositionDialog(parent, position)) return false;
    MoveObject(object, index, position.x - item.x, position.y - item.y);
    RedrawMap();
    return true;
  }
  if (static_cast<size_t>(index) >= object->elements.size()) return false;
  pstring text = PointsText(object->elements[static_cast<size_t>(index)].points);
  point_vector points;
  // The text stays as edited until it reads or the user cancels.
  for (;;) {
    if (!EditTextDialog(parent, text, u"Points", true)) return false;
    if (ParsePointsText(text, points)) break;
    ShowError("%s", "Incorrect data.");
  }
  SetElementPoints(object, index, points);
  RedrawMap();
  return true;
}

INT_PTR CALLBACK ElementsPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PageMessage(kElementsPage, page, message, wparam, lparam);
}
