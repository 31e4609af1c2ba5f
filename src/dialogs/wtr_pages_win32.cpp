// The track page (594), its points page (587) and the route page (591).
#include <windows.h>
#include <commctrl.h>

#include "dialogs/altitude_profile.h"
#include "dialogs/altitude_profile_win32.h"
#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/list_view_win32.h"
#include "dialogs/object_pages_win32.h"
#include "dialogs/object_sheet_win32.h"
#include "dialogs/wtr_pages.h"
#include "foundation/format_text.h"
#include "model/map_data.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"

namespace {

void SetUpList(HWND list, const char16_t *const *titles, int count, bool (*right)(int)) {
  // The first flag is a mask, so the list's other extended styles stay as they are.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (int i = 0; i < count; ++i) ListInsertColumn(list, i, titles[i], right(i));
}

void SetLink(HWND page, const pstring &link) {
  SetFieldText(page, IDC_WTR_LINK, link);
  SetButtonIcon(page, IDC_WTR_LINK_BUTTON, IDI_LINK);
  // An empty link leaves the button in place but disabled.
  EnableItem(page, IDC_WTR_LINK_BUTTON, !link.empty());
}

// The track's and the route's own commands.
void OnTrackOrRouteCommand(HWND page, page_state_t &state, int id, int code) {
  // The commands shared by the GPS pages come first; a true result means the command is done with.
  if (OnWtrPageCommand(page, state, id, code)) return;
  if (id == IDC_WTR_PROFILE && code == BN_CLICKED) ShowAltitudeProfile(page, state.object);
}

BOOL OnInitTrackPage(HWND page, LPARAM lparam) {
  auto *state = CreatePageState<page_state_t>(page, lparam);
  InitFullScreenDialog(page, IDM_DIALOG_MENU_BAR);
  track_page_t shown;
  LoadTrackPage(*state->object, shown);
  SetFieldText(page, IDC_OBJ_LABEL, shown.label);
  SetFieldText(page, IDC_OBJ_COMMENT, shown.comment);
  SetLink(page, shown.link);
  SetFieldText(page, IDC_TRK_POINTS, shown.points);
  SetFieldText(page, IDC_TRK_ELAPSED, shown.elapsed);
  SetFieldText(page, IDC_TRK_LENGTH, shown.length);
  SetFieldText(page, IDC_TRK_SPEED, shown.speed);
  SetFieldText(page, IDC_TRK_AREA, shown.area);
  EnableItem(page, IDC_WTR_PROFILE, HasAltitudeProfile(*state->object));
  // Cleared as the last step, once every control has its contents; the other two pages keep the
  // same order.
  state->filling = false;
  return TRUE;
}

// A range over the enum: depth, temperature, altitude, leg, leg time, speed and course go right. A
// column inserted between depth and course is right-aligned without a change here.
bool TrackColumnRight(int column) { return column >= kTrackPointDepth && column <= kTrackPointCourse; }
bool RouteColumnRight(int column) {
  return column == kRoutePointNumber || column == kRoutePointDistance || column == kRoutePointLeg ||
         column == kRoutePointCourse || column == kRoutePointAltitude;
}

BOOL OnInitTrackPointsPage(HWND page, LPARAM lparam) {
  auto *state = CreatePageState<page_state_t>(page, lparam, {{IDC_TRK_POINT_LIST, kGrowWidth | kGrowHeight}});
  HWND list = GetDlgItem(page, IDC_TRK_POINT_LIST);
  // The full set of columns has to exist before FillTableList runs, since it addresses cells by
  // table column and only then drops the unused ones.
  SetUpList(list, kTrackPointTitles, kTrackPointColumns, TrackColumnRight);
  text_table_t table;
  BuildTrackPointRows(*state->object, table);
  FillTableList(list, table);
  state->filling = false;
  return TRUE;
}

BOOL OnInitRoutePage(HWND page, LPARAM lparam) {
  auto *state = CreatePageState<page_state_t>(
      page, lparam,
      {{IDC_ROUTE_LIST, kGrowWidth | kGrowHeight}, {IDC_WTR_PROFILE, kMoveDown}, {IDC_WTR_SHOW_ON_MAP, kMoveDown}});
  InitFullScreenDialog(page, IDM_DIALOG_MENU_BAR);
  route_page_t shown;
  LoadRoutePage(*state->object, shown);
  SetFieldText(page, IDC_OBJ_LABEL, shown.label);
  SetFieldText(page, IDC_OBJ_COMMENT, shown.comment);
  SetFieldText(page, IDC_WTR_TIME, shown.time);
  SetLink(page, shown.link);
  HWND list = GetDlgItem(page, IDC_ROUTE_LIST);
  SetUpList(list, kRoutePointTitles, kRoutePointColumns, RouteColumnRight);
  text_table_t table;
  BuildRoutePointRows(*state->object, table);
  FillTableList(list, table);
  EnableItem(page, IDC_WTR_PROFILE, HasAltitudeProfile(*state->object));
  state->filling = false;
  return TRUE;
}

// A double tap or Enter on one route point opens its waypoint's own sheet over this one.
void OnRouteNotify(HWND page, page_state_t &state, NMHDR *header) {
  if (header->idFrom != IDC_ROUTE_LIST || (header->code != NM_DBLCLK && header->code != NM_RETURN)) return;
  HWND list = header->hwndFrom;
  // A double tap on empty space can arrive with nothing selected, and with several rows selected
  // it would be unclear which waypoint to open.
  if (SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) != 1) return;
  const int mark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
  if (mark < 0) return;
  // The item data holds the table row set by FillTableList, which is the index of the route point.
  // A point without a waypoint opens nothing.
  map_object_t *waypoint = RoutePointWaypoint(*state.object, static_cast<int32_t>(ListGetItemData(list, mark)));
  if (waypoint) ObjectPropertiesSheet(page, waypoint);
}

// The members are, in order, the handlers for initialisation, commands, applying and
// notifications; null marks what a page does not handle. The points page only displays, so it has
// nothing but the first.
constexpr page_handlers_t<page_state_t> kTrackPage{OnInitTrackPage, OnTrackOrRouteCommand, ApplyWtrPage, nullptr};
constexpr page_handlers_t<page_state_t> kTrackPointsPage{OnInitTrackPointsPage, nullptr, nullptr, nullptr};
constexpr page_handlers_t<page_state_t> kRoutePage{OnInitRoutePage, OnTrackOrRouteCommand, ApplyWtrPage, OnRouteNotify};

}  // namespace

// Replaces the list's items with the table's rows, then removes the columns that no row filled.
// Afterwards the list's column numbers may no longer match the table's, so filling the same list
// again needs all its columns inserted anew.
void FillTableList(HWND list, const text_table_t &table) {
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < table.rows.size(); ++i) {
    const auto &row = table.rows[i];
    // The row index goes in as item data, from which OnRouteNotify finds the route point. Cell
    // text is passed as an argument to "%s", so a percent sign in a label is not read as a format.
    const int at = ListInsertItemF(list, static_cast<int>(i), static_cast<LPARAM>(i), "%s", ToUtf8(row[0].c_str()).c_str());
    // Cells are set at the index the list returned, and empty ones are skipped because a new item
    // starts out blank.
    for (size_t column = 1; column < row.size(); ++column)
      if (!row[column].empty()) ListSetItemTextF(list, at, static_cast<int>(column), "%s", ToUtf8(row[column].c_str()).c_str());
  }
  // Runs from right to left because deleting a column shifts those after it: with 2 and 4 unused,
  // removing 2 first would turn 4 into 3. The loop ends at column 1, so column 0, which carries
  // the items themselves, stays.
  for (size_t column = table.used.size(); column-- > 1;)
    if (!table.used[column]) SendMessageW(list, LVM_DELETECOLUMN, column, 0);
  // Comes last, when the texts and the remaining columns are final.
  ListAutosizeColumns(list);
}

INT_PTR CALLBACK TrackPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PageMessage(kTrackPage, page, message, wparam, lparam);
}

INT_PTR CALLBACK TrackPointsPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PageMessage(kTrackPointsPage, page, message, wparam, lparam);
}

INT_PTR CALLBACK RoutePageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PageMessage(kRoutePage, page, message, wparam, lparam);
}
