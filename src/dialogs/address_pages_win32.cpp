// The "Address" (574), "Routing" (586) and "Exit Facilities" (520) pages.
#include <windows.h>
#include <commctrl.h>

#include "dialogs/address_pages.h"
#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/list_view_win32.h"
#include "dialogs/object_pages_win32.h"
#include "dialogs/pickers_win32.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"

namespace {

// ---- Address --------------------------------------------------------------------------------

struct address_state_t : page_state_t {
  // The choice pending on the page. The picker and the clear button change it here, and the object
  // sees it when the page is applied.
  city_t *city = nullptr;
  zip_t *zip = nullptr;
};

// The loaded city and zip go into the page state as well as into the fields, because the fields
// show text from which the item could not be found again. Setting the text of an edit control
// raises EN_CHANGE, so `filling` is cleared after the controls have their values.
BOOL OnInitAddressPage(HWND page, LPARAM lparam) {
  auto *state = CreatePageState<address_state_t>(page, lparam);
  address_page_t shown;
  LoadAddressPage(*state->object, shown);
  state->city = shown.city;
  state->zip = shown.zip;
  SetFieldText(page, IDC_ADDR_CITY, CityText(shown.city));
  SetFieldText(page, IDC_ADDR_ZIP, ZipText(shown.zip));
  SetFieldText(page, IDC_ADDR_NUMBER, shown.number);
  SetFieldText(page, IDC_ADDR_STREET, shown.street);
  SetFieldText(page, IDC_ADDR_PHONE, shown.phone);
  SetButtonIcon(page, IDC_ADDR_CITY_CLEAR, IDI_CLEAR);
  SetButtonIcon(page, IDC_ADDR_ZIP_CLEAR, IDI_CLEAR);
  // The field, its "..." button and its clear button share one flag, so a choice that cannot be
  // applied can be neither picked nor cleared.
  for (int id : {IDC_ADDR_CITY, IDC_ADDR_CITY_PICK, IDC_ADDR_CITY_CLEAR}) EnableItem(page, id, shown.city_enabled);
  for (int id : {IDC_ADDR_ZIP, IDC_ADDR_ZIP_PICK, IDC_ADDR_ZIP_CLEAR}) EnableItem(page, id, shown.zip_enabled);
  for (int id : {IDC_ADDR_NUMBER, IDC_ADDR_STREET, IDC_ADDR_PHONE}) EnableItem(page, id, shown.texts_enabled);
  EnableItem(page, IDC_ADDR_INDEX_CITY, shown.index_as_city_enabled);
  CheckDlgButton(page, IDC_ADDR_INDEX_CITY, shown.index_as_city ? BST_CHECKED : BST_UNCHECKED);
  state->filling = false;
  return TRUE;
}

// Typing in a text field is noted by control id, so that applying can ask for the edited text of
// that field. Picks and clears change the pending pointers instead and fall through to the refresh
// at the end; the check box has no text to refresh and returns early.
void OnAddressCommand(HWND page, address_state_t &state, int id, int code) {
  if ((id == IDC_ADDR_NUMBER || id == IDC_ADDR_STREET || id == IDC_ADDR_PHONE) && code == EN_CHANGE)
    return NoteEdited(page, state, id);
  if (code != BN_CLICKED) return;
  switch (id) {
    case IDC_ADDR_CITY_PICK:
      SelectCityDialog(page, &state.city);
      break;
    case IDC_ADDR_CITY_CLEAR:
      state.city = nullptr;
      break;
    case IDC_ADDR_ZIP_PICK:
      SelectZipDialog(page, &state.zip);
      break;
    case IDC_ADDR_ZIP_CLEAR:
      state.zip = nullptr;
      break;
    case IDC_ADDR_INDEX_CITY:
      return NoteChanged(page, state);
    default:
      return;
  }
  // Both texts are rebuilt from the pending pointers, whichever of the two was changed, so the
  // fields cannot differ from what would be applied.
  SetFieldText(page, IDC_ADDR_CITY, CityText(state.city));
  SetFieldText(page, IDC_ADDR_ZIP, ZipText(state.zip));
  NoteChanged(page, state);
}

// City, zip and the flag are handed over whether or not they were touched, which is why
// ApplyAddressPage has to compare them with the object. The three texts are optionals, so a field
// can be passed as having no new value.
bool OnApplyAddressPage(HWND page, address_state_t &state) {
  address_edits_t edits;
  edits.city = state.city;
  edits.zip = state.zip;
  edits.number = EditedText(page, state, IDC_ADDR_NUMBER);
  edits.street = EditedText(page, state, IDC_ADDR_STREET);
  edits.phone = EditedText(page, state, IDC_ADDR_PHONE);
  edits.index_as_city = IsDlgButtonChecked(page, IDC_ADDR_INDEX_CITY) == BST_CHECKED;
  ApplyAddressPage(state.object, edits);
  return true;
}

// ---- Routing --------------------------------------------------------------------------------

void FillCombo(HWND combo, const char16_t *const *names, int count, int selected) {
  // The index goes into the item data because a sorted combo box may place the string elsewhere;
  // CB_ADDSTRING returns the real position. With `selected` at -1 no index matches and the box
  // stays without a selection.
  for (int i = 0; i < count; ++i) {
    const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AsWide(names[i])));
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), i);
    if (i == selected) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
}

// Returns the class number stored by FillCombo, not the position in the list. CB_GETCURSEL gives a
// negative value when nothing is selected, and the -1 returned then makes RoutingWord keep the
// bits of that list.
int32_t ComboData(HWND page, int id) {
  const LRESULT at = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
  return at < 0 ? -1 : static_cast<int32_t>(SendDlgItemMessageW(page, id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

// The object is passed as a pointer that can be written through, since loading may add the extra
// record to it.
BOOL OnInitRoutingPage(HWND page, LPARAM lparam) {
  auto *state = CreatePageState<page_state_t>(page, lparam);
  routing_page_t shown;
  LoadRoutingPage(state->object, shown);
  FillCombo(GetDlgItem(page, IDC_ROUTING_SPEED), kSpeedClassNames, 8, shown.speed);
  FillCombo(GetDlgItem(page, IDC_ROUTING_CLASS), kRouteClassNames, 5, shown.route_class);
  // Check box i shows bit 6 + i, so the first shows bit 6 and the tenth bit 15; a value of 0x8040
  // ticks just these two. The control ids must run consecutively from IDC_ROUTING_FIRST_CHECK in
  // the order of kRoutingCheckNames.
  for (int i = 0; i < kRoutingChecks; ++i)
    CheckDlgButton(page, IDC_ROUTING_FIRST_CHECK + i, (shown.checks >> (6 + i)) & 1 ? BST_CHECKED : BST_UNCHECKED);
  state->filling = false;
  return TRUE;
}

// The control id is not needed, as applying reads the whole page again. CB_SETCURSEL and
// CheckDlgButton send neither of these codes, so filling the page does not come through here.
void OnRoutingCommand(HWND page, page_state_t &state, int, int code) {
  if (code == BN_CLICKED || code == CBN_SELCHANGE) NoteChanged(page, state);
}

bool OnApplyRoutingPage(HWND page, page_state_t &state) {
  uint16_t checks = 0;
  // The reverse of the loop in OnInitRoutingPage: the bits go back to the places they came from,
  // and bits 0 to 5 stay zero for the two lists.
  for (int i = 0; i < kRoutingChecks; ++i)
    if (IsDlgButtonChecked(page, IDC_ROUTING_FIRST_CHECK + i) == BST_CHECKED) checks |= static_cast<uint16_t>(1u << (6 + i));
  ApplyRoutingPage(state.object, ComboData(page, IDC_ROUTING_SPEED), ComboData(page, IDC_ROUTING_CLASS), checks);
  return true;
}

// ---- Exit facilities ------------------------------------------------------------------------

struct exit_state_t : page_state_t {
  // The pending highway, null for none; it reaches the object through OnApplyExitPage.
  highway_t *highway = nullptr;
};

// The description follows `exit` and the three highway controls follow `highway_enabled`, so the
// two parts can be locked separately.
BOOL OnInitExitPage(HWND page, LPARAM lparam) {
  auto *state = CreatePageState<exit_state_t>(page, lparam);
  exit_page_t shown;
  LoadExitPage(*state->object, shown);
  state->highway = shown.highway;
  SetFieldText(page, IDC_EXIT_DESCRIPTION, shown.description);
  EnableItem(page, IDC_EXIT_DESCRIPTION, shown.exit);
  SetFieldText(page, IDC_EXIT_HIGHWAY, HighwayText(shown.highway));
  SetButtonIcon(page, IDC_EXIT_HIGHWAY_CLEAR, IDI_CLEAR);
  for (int id : {IDC_EXIT_HIGHWAY, IDC_EXIT_HIGHWAY_PICK, IDC_EXIT_HIGHWAY_CLEAR})
    EnableItem(page, id, shown.highway_enabled);
  HWND list = GetDlgItem(page, IDC_EXIT_FACILITIES);
  // The first argument is the mask and the second the value, so other extended styles of the list
  // stay as they are.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  const char16_t *const titles[] = {u"Name", u"Type", u"Direction", u"Facilities"};
  for (int i = 0; i < 4; ++i) ListInsertColumn(list, i, titles[i], false);
  ListAutosizeColumns(list);
  EnableWindow(list, shown.exit);
  state->filling = false;
  return TRUE;
}

// A pick or a clear changes the pending highway and then refreshes its field; other buttons return
// before the page is marked as changed.
void OnExitCommand(HWND page, exit_state_t &state, int id, int code) {
  if (id == IDC_EXIT_DESCRIPTION && code == EN_CHANGE) return NoteEdited(page, state, id);
  if (code != BN_CLICKED) return;
  if (id == IDC_EXIT_HIGHWAY_PICK)
    SelectHighwayDialog(page, &state.highway);
  else if (id == IDC_EXIT_HIGHWAY_CLEAR)
    state.highway = nullptr;
  else
    return;
  SetFieldText(page, IDC_EXIT_HIGHWAY, HighwayText(state.highway));
  NoteChanged(page, state);
}

// The highway is passed even when untouched, while the description is an optional and can be left
// out.
bool OnApplyExitPage(HWND page, exit_state_t &state) {
  ApplyExitPage(state.object, EditedText(page, state, IDC_EXIT_DESCRIPTION), state.highway);
  return true;
}

// The state type of a table must be the one its init handler creates, because the command and
// apply handlers use the same state through that type.
constexpr page_handlers_t<address_state_t> kAddressPage{OnInitAddressPage, OnAddressCommand, OnApplyAddressPage, nullptr};
constexpr page_handlers_t<page_state_t> kRoutingPage{OnInitRoutingPage, OnRoutingCommand, OnApplyRoutingPage, nullptr};
constexpr page_handlers_t<exit_state_t> kExitPage{OnInitExitPage, OnExitCommand, OnApplyExitPage, nullptr};

}  // namespace

// The page procedures differ just in the handler table they pass on; the message handling they
// share is in PageMessage.
INT_PTR CALLBACK AddressPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PageMessage(kAddressPage, page, message, wparam, lparam);
}

INT_PTR CALLBACK RoutingPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PageMessage(kRoutingPage, page, message, wparam, lparam);
}

INT_PTR CALLBACK ExitPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PageMessage(kExitPage, page, message, wparam, lparam);
}
