// The object property sheet (its pages in the table's order) and its first pages: the object
// page (103) and the waypoint page (588).
#include "dialogs/object_sheet_win32.h"

#include <commctrl.h>

#include <memory>
#include <vector>

#include "dialogs/change_type_dialog_win32.h"
#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/object_pages_win32.h"
#include "dialogs/object_sheet.h"
#include "formats/loader_flags.h"
#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "platform/wince/property_sheet.h"
#include "resource_ids.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"
#include "view/scales.h"
#include "view/selection.h"

namespace {

// One row of the lookup in ProcOfPage: a page's dialog template id and the procedure that runs it.
struct page_entry_t {
  int id;
  DLGPROC proc;
};

// Finds a page's procedure by a plain search over the table, whose order does not matter here: the
// sheet's order comes from ObjectSheetPages. An id without a row gives null, and
// ObjectPropertiesSheet then leaves that page out, so a new page needs a row here as well as a
// template. The procedures are wrapped in GuardedDialogProc before their addresses are taken.
DLGPROC ProcOfPage(int id) {
  static const page_entry_t kPages[] = {
      {kPageObject, GuardedDialogProc<ObjectPageProc>},
      {kPageWaypoint, GuardedDialogProc<WaypointPageProc>},
      {kPageTrack, GuardedDialogProc<TrackPageProc>},
      {kPageTrackPoints, GuardedDialogProc<TrackPointsPageProc>},
      {kPageRoute, GuardedDialogProc<RoutePageProc>},
      {kPageElements, GuardedDialogProc<ElementsPageProc>},
      {kPageAddress, GuardedDialogProc<AddressPageProc>},
      {kPageExit, GuardedDialogProc<ExitPageProc>},
      {kPageRouting, GuardedDialogProc<RoutingPageProc>},
      {kPageSource, GuardedDialogProc<SourcePageInit>},
      {kPageExtras, GuardedDialogProc<ExtraKeysDlgProc>},
  };
  for (const page_entry_t &entry : kPages)
    if (entry.id == id) return entry.proc;
  return nullptr;
}

// ---- Object page (103) ----------------------------------------------------------------------

struct object_state_t : page_state_t {
  // The code the page shows; the type button changes it, OK applies it.
  uint16_t type_code = 0;
};

// Fills the page from what LoadObjectPage makes of the object. The state is created first, because
// the steps after it and the later commands work through it.
BOOL OnInitObjectPage(HWND page, LPARAM lparam) {
  auto *state = CreatePageState<object_state_t>(page, lparam);
  InitFullScreenDialog(page, IDM_DIALOG_MENU_BAR);
  map_object_t &object = *state->object;
  // The page works on its own copy of the code, so the type button can change what is shown while
  // the object keeps its old code until OnApplyObjectPage.
  state->type_code = object.type_code;
  object_page_t shown;
  LoadObjectPage(object, state->type_code, shown);
  SetFieldText(page, IDC_OBJ_TYPE, shown.type_text);
  SetFieldText(page, IDC_OBJ_LABEL, shown.label);
  SetFieldText(page, IDC_OBJ_COMMENT, shown.comment);
  SetButtonIcon(page, IDC_OBJ_LABEL_BUTTON, IDI_LABEL_CODE);
  // For these objects the type, label and comment cannot be changed here. The two text fields are
  // made read-only, not disabled, so their text can still be selected and copied.
  if (shown.wtr) {
    EnableItem(page, IDC_OBJ_TYPE_BUTTON, false);
    SendDlgItemMessageW(page, IDC_OBJ_LABEL, EM_SETREADONLY, TRUE, 0);
    EnableItem(page, IDC_OBJ_LABEL_BUTTON, false);
    SendDlgItemMessageW(page, IDC_OBJ_COMMENT, EM_SETREADONLY, TRUE, 0);
  }
  CheckDlgButton(page, IDC_OBJ_DIRECTION, shown.direction ? BST_CHECKED : BST_UNCHECKED);
  EnableItem(page, IDC_OBJ_DIRECTION, shown.direction_enabled);
  SetDlgItemPrintf(page, IDC_OBJ_ELEMENTS, "%d", shown.elements);
  SetDlgItemPrintf(page, IDC_OBJ_POINTS, "%d", shown.points);
  // Cleared last: setting the text of an edit field can send EN_CHANGE, which arrives in
  // OnObjectCommand just as typing does. Anything that fills a control belongs above this line.
  state->filling = false;
  return TRUE;
}

// Lets the user pick another type for an object of the same kind. The dialog works on a local copy
// of the code, so a false answer leaves both the state and the shown text as they were.
void OnTypeButton(HWND page, object_state_t &state) {
  uint16_t code = state.type_code;
  if (!ChangeObjectTypeDialog(page, state.object->kind, code)) return;
  state.type_code = code;
  // The text is made from the new code passed beside the object, since the object itself still
  // carries the old one.
  SetFieldText(page, IDC_OBJ_TYPE, ObjectTypeText(*state.object, code));
  NoteChanged(page, state);
}

// The codes' menu under the label button, right-aligned to it.
void OnLabelButton(HWND page) {
  HINSTANCE module = ResourceModule();
  // Label coding 6 has a menu of its own; the other codings share one. InsertLabelCode passes the
  // same coding on, so the command and the menu it came from are read alike.
  HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(TheMap.header.label_coding == 6 ? IDM_LABEL_CODES_6 : IDM_LABEL_CODES));
  if (!menu) return;
  RECT button;
  GetWindowRect(GetDlgItem(page, IDC_OBJ_LABEL_BUTTON), &button);
  // The button's rectangle is in screen coordinates, as the menu call expects. It is the area to
  // keep free: with TPM_VERTICAL, a menu that does not fit below the button is moved up or down in
  // preference to sideways.
  TPMPARAMS exclude{sizeof(TPMPARAMS), button};
  // The popup is the first submenu, because a loaded menu resource is a bar at its top level. No
  // return flag is given, so the choice comes back to the page as WM_COMMAND and reaches
  // InsertLabelCode through OnObjectCommand.
  TrackPopupMenuEx(GetSubMenu(menu, 0), TPM_RIGHTALIGN | TPM_TOPALIGN | TPM_VERTICAL, button.right, button.bottom, page,
                   &exclude);
  // A loaded menu that is attached to no window must be destroyed by its user; this takes the
  // submenu with it.
  DestroyMenu(menu);
}

// Puts the code at the caret of the label field, or in place of the selected text. A command
// without a code in the current coding does nothing.
void InsertLabelCode(HWND page, UINT command) {
  const char16_t *code = LabelCodeOfCommand(command, TheMap.header.label_coding);
  if (!code) return;
  // An edit the field can undo; its EN_CHANGE marks the label edited.
  SendDlgItemMessageW(page, IDC_OBJ_LABEL, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(AsWide(code)));
}

// Sorts the page's commands. Label and comment edits are noted by field, since OnApplyObjectPage
// asks for each of them separately; the direction box and the type only mark the page changed.
// Label codes are recognised by their command range alone, without a look at the notification
// code, so no control of this page may have an id inside that range.
void OnObjectCommand(HWND page, object_state_t &state, int id, int code) {
  if ((id == IDC_OBJ_LABEL || id == IDC_OBJ_COMMENT) && code == EN_CHANGE) NoteEdited(page, state, id);
  else if (id == IDC_OBJ_DIRECTION && code == BN_CLICKED) NoteChanged(page, state);
  else if (id == IDC_OBJ_TYPE_BUTTON && code == BN_CLICKED) OnTypeButton(page, state);
  else if (id == IDC_OBJ_LABEL_BUTTON && code == BN_CLICKED) OnLabelButton(page);
  else if (id >= static_cast<int>(kCmdLabelCodeFirst) && id <= static_cast<int>(kCmdLabelCodeLast)) InsertLabelCode(page, id);
}

// Gathers the page into one set of edits. The two texts pass through EditedText together with the
// state, while the type code and the direction are handed over as they stand, changed or not. Only
// kApplied counts as success; another outcome is reported as false.
bool OnApplyObjectPage(HWND page, object_state_t &state) {
  object_page_edits_t edits;
  edits.label = EditedText(page, state, IDC_OBJ_LABEL);
  edits.comment = EditedText(page, state, IDC_OBJ_COMMENT);
  edits.type_code = state.type_code;
  edits.direction = IsDlgButtonChecked(page, IDC_OBJ_DIRECTION) == BST_CHECKED;
  return ApplyObjectPage(state.object, edits) == page_apply_t::kApplied;
}

constexpr page_handlers_t<object_state_t> kObjectPage{OnInitObjectPage, OnObjectCommand, OnApplyObjectPage, nullptr};

}  // namespace

INT_PTR CALLBACK ObjectPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PageMessage(kObjectPage, page, message, wparam, lparam);
}

// ---- Waypoint page (588) --------------------------------------------------------------------

namespace {

void SetValueAndUnit(HWND page, int value_id, int unit_id, const pstring &value, const pstring &unit) {
  SetFieldText(page, value_id, value);
  SetFieldText(page, unit_id, unit);
}

// Fills the page with texts that LoadWaypointPage has already formatted, units included. Of all
// these fields ApplyWtrPage writes back only the label and the comment, so the page needs no state
// beyond the common one.
BOOL OnInitWaypointPage(HWND page, LPARAM lparam) {
  auto *state = CreatePageState<page_state_t>(page, lparam);
  InitFullScreenDialog(page, IDM_DIALOG_MENU_BAR);
  waypoint_page_t shown;
  LoadWaypointPage(*state->object, shown);
  SetFieldText(page, IDC_OBJ_TYPE, shown.type_text);
  EnableItem(page, IDC_OBJ_TYPE_BUTTON, false);
  SetFieldText(page, IDC_OBJ_LABEL, shown.label);
  SetFieldText(page, IDC_OBJ_COMMENT, shown.comment);
  SetFieldText(page, IDC_WPT_LATITUDE, shown.latitude);
  SetFieldText(page, IDC_WPT_LONGITUDE, shown.longitude);
  SetFieldText(page, IDC_WTR_TIME, shown.time);
  SetValueAndUnit(page, IDC_WPT_ALTITUDE, IDC_WPT_ALTITUDE_UNIT, shown.altitude, shown.altitude_unit);
  SetValueAndUnit(page, IDC_WPT_DEPTH, IDC_WPT_DEPTH_UNIT, shown.depth, shown.depth_unit);
  SetValueAndUnit(page, IDC_WPT_TEMPERATURE, IDC_WPT_TEMPERATURE_UNIT, shown.temperature, shown.temperature_unit);
  SetValueAndUnit(page, IDC_WPT_PROXIMITY, IDC_WPT_PROXIMITY_UNIT, shown.proximity, shown.proximity_unit);
  HWND show = GetDlgItem(page, IDC_WPT_SHOW);
  // Without a record the list stays empty. With one, the row whose number equals the stored choice
  // is selected: 2 selects "Symbol Only", and a value outside 0 to 3 selects nothing.
  if (shown.has_record) {
    static const wchar_t *const kShow[4] = {L"Symbol and Name", L"Symbol and Description", L"Symbol Only", L"Hide"};
    for (int i = 0; i < 4; ++i) {
      // The position comes from the list's answer and not from the loop, because a sorting list
      // may put the text elsewhere. The item data keeps the choice's own number.
      const LRESULT at = SendMessageW(show, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kShow[i]));
      SendMessageW(show, CB_SETITEMDATA, static_cast<WPARAM>(at), i);
      if (i == shown.show) SendMessageW(show, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
  }
  // The list is for display and stays disabled, with or without a record.
  EnableWindow(show, FALSE);
  SetFieldText(page, IDC_WTR_LINK, shown.link);
  SetButtonIcon(page, IDC_WTR_LINK_BUTTON, IDI_LINK);
  EnableItem(page, IDC_WTR_LINK_BUTTON, !shown.link.empty());
  state->filling = false;
  return TRUE;
}

}  // namespace

// Commands the waypoint, track and route pages share.
bool OnWtrPageCommand(HWND page, page_state_t &state, int id, int code) {
  if ((id == IDC_OBJ_LABEL || id == IDC_OBJ_COMMENT || id == IDC_WTR_LINK) && code == EN_CHANGE) {
    if (id == IDC_WTR_LINK) NoteChanged(page, state);
    else NoteEdited(page, state, id);
    return true;
  }
  // What follows are buttons. False tells the caller that the command was not one of the shared
  // ones, so a page with more controls can go on to its own.
  if (code != BN_CLICKED) return false;
  if (id == IDC_WTR_LINK_BUTTON) {
    // The link is read; nothing opens it.
    GetItemText(page, IDC_WTR_LINK);
    return true;
  }
  if (id == IDC_WTR_SHOW_ON_MAP) {
    LocateObject(*state.object);
    return true;
  }
  return false;
}

// The apply step of a page whose only editable data are the label and the comment. It reports
// success in every case, so it does not hold the sheet open.
bool ApplyWtrPage(HWND page, page_state_t &state) {
  ApplyLabelAndComment(state.object, EditedText(page, state, IDC_OBJ_LABEL), EditedText(page, state, IDC_OBJ_COMMENT));
  return true;
}

namespace {

// Drops the answer of the shared handler: this page has no commands of its own to try afterwards.
void OnWaypointCommand(HWND page, page_state_t &state, int id, int code) { OnWtrPageCommand(page, state, id, code); }

constexpr page_handlers_t<page_state_t> kWaypointPage{OnInitWaypointPage, OnWaypointCommand, ApplyWtrPage, nullptr};

}  // namespace

INT_PTR CALLBACK WaypointPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PageMessage(kWaypointPage, page, message, wparam, lparam);
}

// ---- The sheet ------------------------------------------------------------------------------

void ObjectPropertiesSheet(HWND parent, map_object_t *object) {
  // Tested before the lock is taken, so a missing object costs nothing.
  if (!object) return;
  // Held for the whole modal run: every page reads and applies under it.
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  HINSTANCE program = ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr);
  // The header below points into this vector, so it must outlive the modal call and must not grow
  // once its data pointer has been taken.
  std::vector<PROPSHEETPAGEW> pages;
  for (int id : ObjectSheetPages(*object)) {
    const DLGTEMPLATE *dialog = LanguageDialogTemplate(id);
    DLGPROC proc = ProcOfPage(id);
    // A page without a template or a procedure is left out alone; the others still make a sheet.
    if (!dialog || !proc) continue;
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    // With this flag pResource is a dialog template already in memory, not a resource id.
    page.dwFlags = PSP_DLGINDIRECT;
    page.hInstance = program;
    page.pResource = dialog;
    page.pfnDlgProc = proc;
    // Each page gets the same object, so a page applied later sees what an earlier one has
    // changed.
    page.lParam = reinterpret_cast<LPARAM>(object);
    pages.push_back(page);
  }
  // A sheet needs at least one page, so an object with none opens nothing.
  if (pages.empty()) return;
  const uint32_t caption = ObjectSheetCaption(*object);
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  // PSH_PROPSHEETPAGE says that the pages are given as an array of structures in ppsp, not as
  // handles.
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_MAXIMIZE | PSH_NOCONTEXTHELP;
  header.hwndParent = parent ? parent : MainWindow;
  header.hInstance = program;
  // A caption id of 0 means no title text, and an empty string is passed.
  header.pszCaption = caption ? AsWide(LoadResString(caption)) : L"";
  header.nPages = static_cast<UINT>(pages.size());
  header.nStartPage = 0;
  header.ppsp = pages.data();
  PropertySheetCe(&header);
}

void ShowObjectProperties(HWND window, const selection_item_t &item) {
  if (item.image || !item.object) return;
  ObjectPropertiesSheet(window, item.object);
}

void ShowSelectedObjectProperties(HWND window) {
  // Looked at before the lock is requested, so during loading the command returns at once and does
  // not wait for the loader.
  if (LoaderBusy) return;
  selection_item_t item{};
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    // The sheet is for exactly one item; an empty or a multiple selection shows nothing.
    if (Selection.size() != 1) return;
    item = Selection[0];
  }
  ShowObjectProperties(window, item);
}
