// The "Find" sheet through the menu bar's find button (command 165) over town.mp.
#include <algorithm>
#include <cmath>

#include "foundation/cs_lock.h"
#include "foundation/settings.h"
#include "model/map_data.h"
#include "resource_ids.h"
#include "shell/menu_state.h"
#include "ui_fixture.h"
#include "view/selection.h"
#include "view/view_state.h"

namespace {

using namespace dialogs_ui;

// Runs the sheet from inside the callback given to RunCommand, which clicks, types and taps and
// copies what it sees into local variables. The expectations are checked once the command has
// returned, so a sheet that never appears ends as a failed check. Search fills and reads a result
// list, Setting reads back the stored recent texts, and CentreOn compares the view with the tapped
// object under MapLock. SettledOn repeats that comparison until the tap has taken effect.
std::wstring Setting(const char16_t *name) {
  char16_t text[260];
  ReadSettingString(name, text, sizeof text, u"");
  return reinterpret_cast<const wchar_t *>(text);
}

// The label part of each listed text.
std::vector<std::wstring> Listed(HWND page) {
  std::vector<std::wstring> labels;
  // A text without " (" makes find return npos, and substr then keeps the whole text.
  for (const std::wstring &text : ListTexts(GetDlgItem(page, IDC_FIND_LIST))) labels.push_back(text.substr(0, text.find(L" (")));
  return labels;
}

// The check box is set for each search, so the choice of an earlier call cannot carry over. The
// list is read right after the click without a wait, so the search has to be finished when Click
// returns.
std::vector<std::wstring> Search(HWND page, const wchar_t *text, bool any_part) {
  SendDlgItemMessageW(page, IDC_FIND_ANY_PART, BM_SETCHECK, any_part ? BST_CHECKED : BST_UNCHECKED, 0);
  SetDlgItemTextW(page, IDC_FIND_TEXT, text);
  Click(page, IDC_FIND_LOCATE);
  return Listed(page);
}

// Where the view's centre lies, and the object's middle.
struct centre_t {
  float view_x, view_y, object_x, object_y;
  bool selected;
};

centre_t CentreOn(const wchar_t *label_start) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // Starts at zero with selected false: when no label matches, the caller sees an object that is
  // not selected and keeps waiting.
  centre_t c{};
  point_t view;
  ScreenToMap(TheView.client_width / 2, TheView.client_height / 2, view);
  c.view_x = view.x;
  c.view_y = view.y;
  for (const object_list_t &list : TheMap.lists)
    for (const map_object_t &o : list.objects) {
      std::wstring label;
      for (const char16_t *u = o.label.c_str(); *u; ++u) label += static_cast<wchar_t>(*u);
      // With position 0, rfind accepts a match at the very start only. The label's units were
      // widened one by one without decoding, so a prefix has to stop before a letter whose stored
      // form may differ.
      if (label.rfind(label_start, 0) != 0) continue;
      c.object_x = (o.bbox.x0 + o.bbox.x1) * 0.5f;
      c.object_y = (o.bbox.y0 + o.bbox.y1) * 0.5f;
      // Compares addresses, so another object with the same label does not count, nor does a
      // selection of two.
      c.selected = Selection.size() == 1 && Selection[0].object == &o;
    }
  return c;
}

// A few pixels: the view keeps its scroll position within the map's extent and in whole pixels.
float Tolerance() { return 8.0f / TheView.pixels_per_degree_y; }

// The view once it has settled on the object (the tap is handled on the dialog's thread).
centre_t SettledOn(const wchar_t *label_start) {
  // Filled by reference on each poll, so the last reading is returned even if the view never
  // settles, and the checks can then print its numbers.
  centre_t c{};
  WaitUntil([&] {
    c = CentreOn(label_start);
    return c.selected && std::fabs(c.view_x - c.object_x) <= Tolerance() &&
           std::fabs(c.view_y - c.object_y) <= Tolerance();
  });
  return c;
}

using list_t = std::vector<std::wstring>;

class FindSheet : public MainWindowTest {};

// The two pages keep separate recent lists, RecentS and RecentO. Both get an old entry first, so
// the test can see a new text take slot 0 and the older street move to slot 1.
TEST_F(FindSheet, StreetsAndPlacesAreFoundAsShownAndATapGoesThere) {
  // One text each: an empty value ends a list.
  WriteSettingString(u"RecentS0", u"old street");
  WriteSettingString(u"RecentS1", u"");
  WriteSettingString(u"RecentO0", u"old place");
  WriteSettingString(u"RecentO1", u"");
  struct seen_t {
    bool found = false;
    list_t recent, haupt, strasse, w, cafe, categories;
    centre_t street{}, place{};
    std::wstring recent_street, recent_place;
    bool ended = false;
  } seen;
  RunCommand(kCmdFind, [&](DWORD ui) {
    HWND sheet = WaitForDialog(ui, L"Find");
    if (!sheet) return;
    seen.found = true;
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    seen.recent = ComboTexts(GetDlgItem(page, IDC_FIND_TEXT));
    // Without "any part" the text has to begin the name, in either case: "haupt" finds
    // Hauptstraße. The next search finds "straße" inside two names.
    seen.haupt = Search(page, L"haupt", false);
    seen.strasse = Search(page, L"straße", true);
    seen.w = Search(page, L"w", false);
    HWND list = GetDlgItem(page, IDC_FIND_LIST);
    // Row 0 belongs to the latest search, "w", whose single hit is Waldpfad.
    TapListItem(list, 0);
    WaitUntil([] { return Setting(u"RecentS0") == L"Waldpfad"; });
    seen.recent_street = Setting(u"RecentS0");
    seen.street = SettledOn(L"Waldpfad");

    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    // The second page is a window of its own with the same control ids, so the handle has to be
    // fetched again or the lookups below would still reach the first page.
    page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    seen.categories = ComboTexts(GetDlgItem(page, IDC_FIND_CATEGORY));
    seen.cafe = Search(page, L"café", false);
    TapListItem(GetDlgItem(page, IDC_FIND_LIST), 0);
    WaitUntil([] { return Setting(u"RecentO0") == L"Café Müller"; });
    seen.recent_place = Setting(u"RecentO0");
    seen.place = SettledOn(L"Caf");
    PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
    seen.ended = Ended(sheet, ui);
  });
  // Has to stop the test here: without the sheet the lists below are empty.
  ASSERT_TRUE(seen.found);
  EXPECT_TRUE(seen.ended);
  EXPECT_EQ(seen.recent, list_t{L"old street"});
  EXPECT_EQ(seen.haupt, list_t{L"Hauptstraße"});
  EXPECT_EQ(seen.strasse, (list_t{L"Hauptstraße", L"Marktstraße"}));
  EXPECT_EQ(seen.w, list_t{L"Waldpfad"});  // the river Weiße Elster is no road
  EXPECT_EQ(seen.recent_street, L"Waldpfad");
  EXPECT_TRUE(seen.street.selected);
  const float tolerance = Tolerance();
  EXPECT_NEAR(seen.street.view_x, seen.street.object_x, tolerance);
  EXPECT_NEAR(seen.street.view_y, seen.street.object_y, tolerance);
  // Seven points of seven types, each once.
  ASSERT_EQ(seen.categories.size(), 8u);
  EXPECT_EQ(seen.categories[0], L"Any Category");
  for (size_t i = 1; i < seen.categories.size(); ++i) EXPECT_NE(seen.categories[i].find(L"  [1]"), std::wstring::npos);
  EXPECT_EQ(seen.cafe, list_t{L"Café Müller"});
  EXPECT_EQ(seen.recent_place, L"Café Müller");
  EXPECT_TRUE(seen.place.selected);
  EXPECT_NEAR(seen.place.view_x, seen.place.object_x, tolerance);
  EXPECT_NEAR(seen.place.view_y, seen.place.object_y, tolerance);
  // The older text moved down.
  EXPECT_EQ(Setting(u"RecentS1"), L"old street");
  // The tap left an object in the global Selection, which would otherwise reach the next test.
  ClearSelection();
}

TEST_F(FindSheet, NoMatchSaysSo) {
  bool sorry = false;
  RunCommand(kCmdFind, [&](DWORD ui) {
    HWND sheet = WaitForDialog(ui, L"Find");
    if (!sheet) return;
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    SetDlgItemTextW(page, IDC_FIND_TEXT, L"nowhere");
    // Posted, because a click sent with SendMessageW would not return while the message box is
    // open, and the lines below that find and close the box would never run.
    PostMessageW(GetDlgItem(page, IDC_FIND_LOCATE), BM_CLICK, 0, 0);
    if (HWND box = WaitForDialog(ui, L"Sorry")) {
      sorry = trova_test::ControlText(box, 0xFFFF) == L"No matches found";
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      Ended(box, ui);
    }
    // Closes the sheet whether or not the box appeared, so the command can end and the failure
    // shows in sorry.
    PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
    Ended(sheet, ui);
  });
  EXPECT_TRUE(sorry);
}

}  // namespace
