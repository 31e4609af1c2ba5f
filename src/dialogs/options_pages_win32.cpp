// The setting pages of the Options sheet: QuickTick (632), Navi (677), I/O (582), View (506),
// Units (112), Edit (118) and Bounds (116). What they show and store is options_pages.h's.
#include "dialogs/options_pages_win32.h"

#include <algorithm>
#include <optional>

#include "dialogs/options_pages.h"
#include "foundation/format_text.h"
#include "gps/gps_win32.h"
#include "platform/win32/wide_text.h"
#include "platform/wince/wince_shell.h"
#include "resource_ids.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"

using namespace options_ui;

namespace {

// The sheet's OK reaches each page as PSN_APPLY.
bool IsApply(UINT message, LPARAM lparam) { return message == WM_NOTIFY && NotifyCode(lparam) == PSN_APPLY; }

// Pages without a state of their own beyond the filling flag.
BOOL EndFilling(HWND page, BOOL answer) {
  // The state may be missing, and the answer is passed through either way, so an init handler can
  // end with this call.
  if (page_state_t *state = PageState<page_state_t>(page)) state->filling = false;
  return answer;
}

// ---- QuickTick ------------------------------------------------------------------------------

constexpr int kQuickTickBoxes[] = {IDC_QT_MINIMAP,   IDC_QT_RULER,     IDC_QT_GRID,        IDC_QT_LABELS,
                                   IDC_QT_AUTO_LOAD, IDC_QT_BACKLIGHT, IDC_QT_FULL_SCREEN, IDC_QT_ZOOM_IN_GPS};

// The state is begun before the controls are filled and the filling flag is cleared after the last
// of them. SettingPage drops commands while there is no state, so changing this order changes
// which notifications are seen.
BOOL OnInitQuickTick(HWND page) {
  BeginPageState<page_state_t>(page);
  InitFullScreenDialog(page, IDM_DIALOG_MENU_BAR);
  const quick_tick_page_t shown = LoadQuickTickPage();
  Check(page, IDC_QT_MINIMAP, shown.mini_map);
  Check(page, IDC_QT_RULER, shown.ruler);
  Check(page, IDC_QT_GRID, shown.grid);
  Check(page, IDC_QT_LABELS, shown.labels);
  Check(page, IDC_QT_AUTO_LOAD, shown.auto_load);
  Check(page, IDC_QT_BACKLIGHT, shown.backlight);
  Check(page, IDC_QT_FULL_SCREEN, shown.full_screen);
  Check(page, IDC_QT_ZOOM_IN_GPS, shown.zoom_in_gps);
  return EndFilling(page, TRUE);
}

// Reads all eight boxes into a fresh structure. A box left out here would store the structure's
// default instead of what the page shows.
INT_PTR OnApplyQuickTick(HWND page) {
  quick_tick_page_t boxes;
  boxes.mini_map = IsChecked(page, IDC_QT_MINIMAP);
  boxes.ruler = IsChecked(page, IDC_QT_RULER);
  boxes.grid = IsChecked(page, IDC_QT_GRID);
  boxes.labels = IsChecked(page, IDC_QT_LABELS);
  boxes.auto_load = IsChecked(page, IDC_QT_AUTO_LOAD);
  boxes.backlight = IsChecked(page, IDC_QT_BACKLIGHT);
  boxes.full_screen = IsChecked(page, IDC_QT_FULL_SCREEN);
  boxes.zoom_in_gps = IsChecked(page, IDC_QT_ZOOM_IN_GPS);
  // The keeper goes along as it is, null included; ApplyQuickTickPage tests it.
  ApplyQuickTickPage(boxes, PowerKeeper);
  // PSNRET_NOERROR tells the sheet that the page accepts the OK, so the sheet may go on to close.
  return Answer(page, PSNRET_NOERROR);
}

// ---- Navi -----------------------------------------------------------------------------------

BOOL OnInitNavi(HWND page) {
  BeginPageState<page_state_t>(page);
  InitFullScreenDialog(page, IDM_DIALOG_MENU_BAR);
  const navi_page_t shown = LoadNaviPage();
  Check(page, IDC_NAVI_LOCK_ON_ROAD, shown.lock_on_road);
  Check(page, IDC_NAVI_COMPASS, shown.show_compass);
  Check(page, IDC_NAVI_ROTATE, shown.rotate_map);
  Check(page, IDC_NAVI_KEEP_CURSOR, shown.keep_cursor_visible);
  Check(page, IDC_NAVI_KEEP_TRACK, shown.keep_track_visible);
  // The rows run from "1 s." to "5 s." and carry their seconds as item data. Row 0 is one second,
  // which is the offset LoadNaviPage and ApplyNaviPage allow for.
  for (int i = 1; i <= kGpsUpdateChoices; ++i) {
    wchar_t text[8];
    swprintf(text, 8, L"%d s.", i);
    AddComboRow(page, IDC_NAVI_UPDATE, text, i);
  }
  // The row is -1 when the stored period is not in the list.
  SelectComboRow(page, IDC_NAVI_UPDATE, shown.update_row);
  return EndFilling(page, TRUE);
}

INT_PTR OnApplyNavi(HWND page) {
  navi_page_t boxes;
  boxes.lock_on_road = IsChecked(page, IDC_NAVI_LOCK_ON_ROAD);
  boxes.show_compass = IsChecked(page, IDC_NAVI_COMPASS);
  boxes.rotate_map = IsChecked(page, IDC_NAVI_ROTATE);
  boxes.keep_cursor_visible = IsChecked(page, IDC_NAVI_KEEP_CURSOR);
  boxes.keep_track_visible = IsChecked(page, IDC_NAVI_KEEP_TRACK);
  // A negative row is passed on unchanged, and ApplyNaviPage then keeps the stored period.
  boxes.update_row = ComboRow(page, IDC_NAVI_UPDATE);
  ApplyNaviPage(boxes);
  return Answer(page, PSNRET_NOERROR);
}

// ---- I/O ------------------------------------------------------------------------------------

constexpr const wchar_t *kPortNames[kGpsPortChoices] = {L"Auto", L"COM1", L"COM2", L"COM3", L"COM4",
                                                        L"COM5", L"COM6", L"COM7", L"COM8"};
// The place in the list is the number stored, so "NMEA0183" is stored as 2. New names belong at
// the end, together with a larger count, or settings already stored would mean something else.
constexpr const wchar_t *kProtocolNames[kGpsProtocolChoices] = {L"Auto", L"GARMIN", L"NMEA0183"};
// The setting holds the row, not the rate: "9600" is stored as 2.
constexpr const wchar_t *kBaudNames[kBaudChoices] = {L"2400", L"4800", L"9600", L"14400", L"19200"};

// The opened list reaches down to 20 pixels above the page's bottom.
void DropListToPageBottom(HWND page, int id) {
  HWND list = GetDlgItem(page, id);
  RECT page_rect, list_rect;
  GetWindowRect(page, &page_rect);
  GetWindowRect(list, &list_rect);
  // The height is never less than that of the closed box. With the page's bottom at 300 and the
  // box from 40 to 60 it is 220; with the box from 270 to 290 the first term is -10, and the box's
  // own 20 is used.
  const int height = std::max<int>(page_rect.bottom - list_rect.bottom - 20, list_rect.bottom - list_rect.top);
  // The height given to a drop-down combo box takes in its opened list, which is why a resize sets
  // how far the list drops. The zero position is ignored because of SWP_NOMOVE.
  SetWindowPos(list, nullptr, 0, 0, list_rect.right - list_rect.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Fills a list whose row numbers are also its stored values. The number of names comes from the
// array's type, so it cannot differ from the table.
template <size_t N>
void FillList(HWND page, int id, const wchar_t *const (&names)[N], int selected) {
  DropListToPageBottom(page, id);
  for (size_t i = 0; i < N; ++i) AddComboRow(page, id, names[i], static_cast<LPARAM>(i));
  SelectComboRow(page, id, selected);
}

BOOL OnInitIo(HWND page) {
  BeginPageState<page_state_t>(page);
  const io_page_t shown = LoadIoPage();
  FillList(page, IDC_IO_PORT, kPortNames, shown.port_row);
  FillList(page, IDC_IO_PROTOCOL, kProtocolNames, shown.protocol_row);
  FillList(page, IDC_IO_BAUD, kBaudNames, shown.baud_row);
  // Typing stops at the length that StoreTracksFolder keeps, so a typed folder is not cut when it
  // is stored.
  SendDlgItemMessageW(page, IDC_IO_TRACKS_FOLDER, EM_LIMITTEXT, kTracksFolderUnits, 0);
  SetItemText(page, IDC_IO_TRACKS_FOLDER, shown.tracks_folder);
  // OnFolderLeft takes this flag as the sign of an edit by the user, so it has to be clear once
  // the page has put its own text in.
  SendDlgItemMessageW(page, IDC_IO_TRACKS_FOLDER, EM_SETMODIFY, FALSE, 0);
  Check(page, IDC_IO_RECORD_TRACK, shown.record_track);
  return EndFilling(page, TRUE);
}

// The folder as typed, stored when it was edited: a visit of the box alone changes nothing.
void OnFolderLeft(HWND page) {
  // The input panel's button goes away whenever the box loses the focus, edited or not, to match
  // its showing when the focus comes.
  SHFullScreen(page, SHFS_HIDESIPBUTTON);
  HWND box = GetDlgItem(page, IDC_IO_TRACKS_FOLDER);
  if (!SendMessageW(box, EM_GETMODIFY, 0, 0)) return;
  // Cleared before the text is stored, so leaving the box again without a new edit stores nothing.
  SendMessageW(box, EM_SETMODIFY, FALSE, 0);
  StoreTracksFolder(GetControlText(box));
}

void OnBrowseFolder(HWND page) {
  wchar_t path[kTracksFolderUnits + 1] = {};
  // The browser starts from the folder in the box. The count includes the terminator, so up to 260
  // units are taken.
  GetDlgItemTextW(page, IDC_IO_TRACKS_FOLDER, path, kTracksFolderUnits + 1);
  // The main loop offers messages to the dialog handling while the browser is up; what the flag
  // was before (the label editor may be open) comes back afterwards.
  const uint8_t was = ModelessLabelActive.exchange(1);
  // The destructor puts the flag back on whichever way the function is left, an exception
  // included.
  struct restore_t {
    uint8_t was;
    ~restore_t() { ModelessLabelActive = was; }
  } restore{was};
  // The sheet, not the page, is the owner of the browser. Without a choice the box keeps its text.
  if (BrowseForFile(GetParent(page), ProgramInstance, path, 1)) SetDlgItemTextW(page, IDC_IO_TRACKS_FOLDER, path);
  // The text is stored just below, so the flag is cleared to keep OnFolderLeft from storing it a
  // second time.
  SendDlgItemMessageW(page, IDC_IO_TRACKS_FOLDER, EM_SETMODIFY, FALSE, 0);
  // Reads the box again and not the path, so it stores the right text with or without a choice:
  // after a cancelled browse that is what the box already held.
  StoreTracksFolder(GetItemText(page, IDC_IO_TRACKS_FOLDER));
  NoteChanged(page);
}

// Handles the controls that act at once, before OK. TRUE means the command was dealt with here;
// the three lists are not, and are read in OnApplyIo.
BOOL OnIoCommand(HWND page, int id, int code) {
  if (id == IDC_IO_TRACKS_FOLDER && code == EN_SETFOCUS) {
    SHFullScreen(page, SHFS_SHOWSIPBUTTON);
    return TRUE;
  }
  if (id == IDC_IO_TRACKS_FOLDER && code == EN_KILLFOCUS) {
    OnFolderLeft(page);
    return TRUE;
  }
  // The notification code is not looked at. The box's present state is what gets written, so a
  // repeated notification stores the same value again.
  if (id == IDC_IO_RECORD_TRACK) {
    StoreRecordTrack(IsChecked(page, IDC_IO_RECORD_TRACK));
    return TRUE;
  }
  if (id == IDC_IO_BROWSE && code == BN_CLICKED) {
    OnBrowseFolder(page);
    return TRUE;
  }
  return FALSE;
}

// Only the three lists are gathered. The folder and the recording box keep the structure's
// defaults here, which does no harm because ApplyIoPage does not read them; they were stored when
// they changed.
INT_PTR OnApplyIo(HWND page) {
  io_page_t lists;
  lists.port_row = ComboRow(page, IDC_IO_PORT);
  lists.protocol_row = ComboRow(page, IDC_IO_PROTOCOL);
  lists.baud_row = ComboRow(page, IDC_IO_BAUD);
  ApplyIoPage(lists);
  return Answer(page, PSNRET_NOERROR);
}

// ---- View -----------------------------------------------------------------------------------

BOOL OnInitView(HWND page) {
  BeginPageState<page_state_t>(page);
  const view_page_t shown = LoadViewPage();
  SetSwatch(page, IDC_VIEW_BG_SWATCH, shown.background);
  // One of the two buttons is checked; both are clear when the page is made, so the other needs no
  // call.
  CheckDlgButton(page, shown.hatched ? IDC_VIEW_HATCHED : IDC_VIEW_HOLLOW, BST_CHECKED);
  SetSwatch(page, IDC_VIEW_TRACK_SWATCH, shown.track_color);
  SetItemText(page, IDC_VIEW_TRACK_WIDTH, shown.track_width);
  SetSwatch(page, IDC_VIEW_ROUTE_SWATCH, shown.route_color);
  SetItemText(page, IDC_VIEW_ROUTE_WIDTH, shown.route_width);
  return EndFilling(page, TRUE);
}

// Answers TRUE for the page's own controls even when the notification is one it ignores, and FALSE
// only for foreign ids.
BOOL OnViewCommand(HWND page, int id, int code) {
  switch (id) {
    case IDC_VIEW_TRACK_WIDTH:
    case IDC_VIEW_ROUTE_WIDTH:
      if (code == EN_CHANGE) NoteChanged(page);
      return TRUE;
    case IDC_VIEW_BG_CHOOSE:
    case IDC_VIEW_TRACK_CHOOSE:
    case IDC_VIEW_ROUTE_CHOOSE: {
      // Each button's swatch stands just before it.
      const int swatch = id == IDC_VIEW_BG_CHOOSE ? IDC_VIEW_BG_SWATCH
                         : id == IDC_VIEW_TRACK_CHOOSE ? IDC_VIEW_TRACK_SWATCH
                                                       : IDC_VIEW_ROUTE_SWATCH;
      // The click is tested first, so another notification of the button does not open the colour
      // dialog. The page counts as changed only when a colour was taken.
      if (code == BN_CLICKED && ChooseSwatchColor(page, swatch)) NoteChanged(page);
      return TRUE;
    }
    case IDC_VIEW_HATCHED:
    case IDC_VIEW_HOLLOW:
      // The button's id stands for the choice: the hatched button asks about true, the hollow one
      // about false. Going back to the stored fill reports nothing.
      if (code == BN_CLICKED && FillChoiceChanges(id == IDC_VIEW_HATCHED)) NoteChanged(page);
      return TRUE;
    default:
      return FALSE;
  }
}

// The swatches themselves hold the chosen colours until OK. The widths are passed on as typed, and
// ApplyViewPage turns them into numbers.
INT_PTR OnApplyView(HWND page) {
  view_page_t controls;
  controls.background = SwatchColor(page, IDC_VIEW_BG_SWATCH);
  // Reading one button of the pair is enough: hollow is the case where it is clear.
  controls.hatched = IsChecked(page, IDC_VIEW_HATCHED);
  controls.track_color = SwatchColor(page, IDC_VIEW_TRACK_SWATCH);
  controls.track_width = GetItemText(page, IDC_VIEW_TRACK_WIDTH);
  controls.route_color = SwatchColor(page, IDC_VIEW_ROUTE_SWATCH);
  controls.route_width = GetItemText(page, IDC_VIEW_ROUTE_WIDTH);
  ApplyViewPage(controls);
  return Answer(page, PSNRET_NOERROR);
}

// ---- Units ----------------------------------------------------------------------------------

constexpr int kUnitListIds[kUnitLists] = {IDC_UNITS_ELEVATION, IDC_UNITS_DISTANCE, IDC_UNITS_AREA, IDC_UNITS_AZIMUTH,
                                          IDC_UNITS_POSITION};

BOOL OnInitUnits(HWND page) {
  BeginPageState<page_state_t>(page);
  // One index serves the control ids, the tables and the values in memory, so kUnitListIds must
  // keep the order of the kUnit constants.
  for (int i = 0; i < kUnitLists; ++i)
    FillUnitCombo(page, kUnitListIds[i], kUnitTables[i].entries, kUnitTables[i].count, CurrentUnitValue(i));
  return EndFilling(page, TRUE);
}

INT_PTR OnApplyUnits(HWND page) {
  std::optional<int32_t> chosen[kUnitLists];
  for (int i = 0; i < kUnitLists; ++i) {
    const int row = ComboRow(page, kUnitListIds[i]);
    // The value comes from the item data, because rows and values can differ: the fourth area row
    // carries 2. A list without a selection leaves its entry empty, and ApplyUnitsPage then keeps
    // that unit.
    if (row >= 0) chosen[i] = static_cast<int32_t>(ComboRowData(page, kUnitListIds[i], row));
  }
  ApplyUnitsPage(chosen);
  return Answer(page, PSNRET_NOERROR);
}

// ---- Edit -----------------------------------------------------------------------------------

BOOL OnInitEdit(HWND page) {
  BeginPageState<page_state_t>(page);
  const edit_page_t shown = LoadEditPage();
  Check(page, IDC_EDIT_SNAP, shown.snap);
  Check(page, IDC_EDIT_STICK, shown.stick);
  SetSwatch(page, IDC_EDIT_NEW_SWATCH, shown.color);
  SetItemText(page, IDC_EDIT_NEW_WIDTH, shown.width);
  return EndFilling(page, TRUE);
}

// Reports a change for a click on a box, an edit of the width or a colour taken. Closing the
// colour dialog without a choice still counts as handled; what matches no branch gives FALSE.
BOOL OnEditCommand(HWND page, int id, int code) {
  if ((id == IDC_EDIT_SNAP || id == IDC_EDIT_STICK) && code == BN_CLICKED) NoteChanged(page);
  else if (id == IDC_EDIT_NEW_WIDTH && code == EN_CHANGE) NoteChanged(page);
  else if (id == IDC_EDIT_NEW_CHOOSE && code == BN_CLICKED) {
    if (ChooseSwatchColor(page, IDC_EDIT_NEW_SWATCH)) NoteChanged(page);
  } else {
    return FALSE;
  }
  return TRUE;
}

INT_PTR OnApplyEdit(HWND page) {
  edit_page_t controls;
  controls.snap = IsChecked(page, IDC_EDIT_SNAP);
  controls.stick = IsChecked(page, IDC_EDIT_STICK);
  controls.color = SwatchColor(page, IDC_EDIT_NEW_SWATCH);
  // Passed on as typed; ApplyEditPage limits it and replaces an empty or zero width by 1.
  controls.width = GetItemText(page, IDC_EDIT_NEW_WIDTH);
  ApplyEditPage(controls);
  return Answer(page, PSNRET_NOERROR);
}

// The common frame of the setting pages: init, commands, OK, and the state's end.
template <BOOL (*Init)(HWND), BOOL (*Command)(HWND, int, int), INT_PTR (*Apply)(HWND)>
INT_PTR SettingPage(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      return Init(page);
    case WM_COMMAND:
      // A dialog can receive messages before its init and while it is being torn down. Without a
      // state such a command is dropped, so the handlers need not test for one.
      return PageState<page_state_t>(page) ? Command(page, LOWORD(wparam), HIWORD(wparam)) : FALSE;
    case WM_NOTIFY:
      // Of the notifications only the sheet's OK is taken, and it too needs a state. The others
      // get FALSE, which leaves the sheet to its default handling.
      return IsApply(message, lparam) && PageState<page_state_t>(page) ? Apply(page) : FALSE;
    case WM_DESTROY:
      // Ends the state that the init handler began. Messages that come afterwards fail the state
      // test above.
      EndPageState(page);
      return FALSE;
    default:
      return FALSE;
  }
}

// Any command of the page's boxes reports a change.
BOOL AnyBoxChanges(HWND page, int id, int) {
  // A box missing from the table would still be stored by OnApplyQuickTick, but clicking it would
  // not mark the page changed.
  for (int box : kQuickTickBoxes)
    if (box == id) {
      NoteChanged(page);
      return TRUE;
    }
  return FALSE;
}

BOOL NaviCommand(HWND page, int id, int) {
  if (id == IDC_NAVI_KEEP_CURSOR || id == IDC_NAVI_COMPASS || id == IDC_NAVI_LOCK_ON_ROAD) {
    NoteChanged(page);
    return TRUE;
  }
  return FALSE;
}

// Only a new selection is a change. Other notifications of the lists, such as opening or closing
// one, are answered as handled without marking the page.
BOOL UnitsCommand(HWND page, int id, int code) {
  for (int list : kUnitListIds)
    if (list == id) {
      if (code == CBN_SELCHANGE) NoteChanged(page);
      return TRUE;
    }
  return FALSE;
}

}  // namespace

// Fills a list from a unit table and selects the row of the current value. A value that is not in
// the table selects nothing, and OnApplyUnits then finds no choice for it.
void FillUnitCombo(HWND page, int id, const unit_entry_t *table, size_t count, int32_t current) {
  for (size_t i = 0; i < count; ++i) {
    wchar_t text[64] = {};
    // Copies at most 63 characters and the terminator, so a long translated name is cut and cannot
    // overrun the buffer.
    lstrcpynW(text, AsWide(LoadResString(table[i].string_id)), 64);
    // Inserting at a given position keeps the table's order even in a sorting list, which adding
    // would not. Row and table index therefore stay equal for the two calls below.
    SendDlgItemMessageW(page, id, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(text));
    SendDlgItemMessageW(page, id, CB_SETITEMDATA, i, table[i].value);
    if (table[i].value == current) SelectComboRow(page, id, static_cast<int>(i));
  }
}

// Binds the page's three handlers to the common frame at compile time; the other setting pages do
// the same, and only Bounds, with nothing to apply, does without it.
INT_PTR CALLBACK QuickTickPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return SettingPage<OnInitQuickTick, AnyBoxChanges, OnApplyQuickTick>(page, message, wparam, lparam);
}

INT_PTR CALLBACK NaviPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return SettingPage<OnInitNavi, NaviCommand, OnApplyNavi>(page, message, wparam, lparam);
}

INT_PTR CALLBACK IoPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return SettingPage<OnInitIo, OnIoCommand, OnApplyIo>(page, message, wparam, lparam);
}

INT_PTR CALLBACK ViewPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return SettingPage<OnInitView, OnViewCommand, OnApplyView>(page, message, wparam, lparam);
}

INT_PTR CALLBACK UnitsPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return SettingPage<OnInitUnits, UnitsCommand, OnApplyUnits>(page, message, wparam, lparam);
}

INT_PTR CALLBACK EditPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return SettingPage<OnInitEdit, OnEditCommand, OnApplyEdit>(page, message, wparam, lparam);
}

// The page only shows values, so it has no state, no commands and no answer to OK. The texts are
// read once, when the page is made, and do not follow later changes of the map or of the position
// format.
INT_PTR CALLBACK BoundsPageInit(HWND page, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  const bounds_page_t shown = LoadBoundsPage();
  SetItemText(page, IDC_BOUNDS_WEST, shown.west);
  SetItemText(page, IDC_BOUNDS_EAST, shown.east);
  SetItemText(page, IDC_BOUNDS_SOUTH, shown.south);
  SetItemText(page, IDC_BOUNDS_NORTH, shown.north);
  // FALSE from the init message keeps the dialog manager from giving the focus to a default
  // control.
  return FALSE;
}
