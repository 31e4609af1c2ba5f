// Go to Position (command 34026), Rectangle Properties, Filter by Type, the Input Box and the
// Edit dialogs, each driven from a second thread.
#include "dialogs/filter_type_dialog_win32.h"
#include "dialogs/input_dialogs_win32.h"
#include "dialogs/position_dialogs_win32.h"
#include "foundation/cs_lock.h"
#include "foundation/settings.h"
#include "geodesy/units.h"
#include "platform/wince/wince_shell.h"
#include "resource_ids.h"
#include "shell/menu_state.h"
#include "shell/shell_win32.h"
#include "ui_fixture.h"
#include "view/view_services.h"
#include "view/view_state.h"

namespace {

using namespace dialogs_ui;
using trova_test::ControlText;

// The tests share one main window and its globals, so a moved view or a new MaskRect is still
// there for the next test. Each test therefore sets or reads its own starting values first.
class SmallDialogs : public MainWindowTest {};

TEST_F(SmallDialogs, GoToMovesTheViewOnlyToAPositionThatReads) {
  // The driver thread only records here, and the checks run on this thread once the dialog has
  // closed. Each flag starts as the opposite of what is expected, so a step that was never reached
  // fails its check.
  struct seen_t {
    bool found = false, ok_at_start = true, ok_bad = true, ok_good = false, ended = false;
    std::wstring latitude;
    SIPSTATE focused = SIP_DOWN, left = SIP_UP;
  } seen;
  // Taken before the command runs, because OK moves the view and the old centre would be lost.
  point_t before;
  ScreenToMap(TheView.client_width / 2, TheView.client_height / 2, before);
  RunCommand(kCmdGoTo, [&](DWORD ui) {
    HWND dialog = WaitForDialog(ui, L"Go to Position");
    if (!dialog) return;
    seen.found = true;
    seen.latitude = ControlText(dialog, IDC_GOTO_LATITUDE);
    seen.ok_at_start = Enabled(dialog, IDOK);
    // The input panel comes up with a field's focus and goes down after it.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_GOTO_LONGITUDE)), TRUE);
    seen.focused = LastSipPreference();
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDCANCEL)), TRUE);
    seen.left = LastSipPreference();
    // 95 degrees is past the pole, so the text has the right form but gives no latitude, and OK
    // has to stay grey.
    Type(dialog, IDC_GOTO_LATITUDE, L"N95°00'");
    seen.ok_bad = Enabled(dialog, IDOK);
    Type(dialog, IDC_GOTO_LATITUDE, L"N50°30.500'");
    Type(dialog, IDC_GOTO_LONGITUDE, L"E12°06.600'");
    seen.ok_good = Enabled(dialog, IDOK);
    Click(dialog, IDOK);
    seen.ended = Ended(dialog, ui);
  });
  ASSERT_TRUE(seen.found);
  // The dialog starts at the view's centre, in the user's position format.
  char16_t expected[32];
  FormatLatitude(expected, before.y);
  EXPECT_EQ(seen.latitude, reinterpret_cast<const wchar_t *>(expected));
  EXPECT_FALSE(seen.ok_at_start);
  EXPECT_EQ(seen.focused, SIP_UP);
  EXPECT_EQ(seen.left, SIP_DOWN);
  EXPECT_FALSE(seen.ok_bad);
  EXPECT_TRUE(seen.ok_good);
  EXPECT_TRUE(seen.ended);
  point_t centre;
  ScreenToMap(TheView.client_width / 2, TheView.client_height / 2, centre);
  // 50°30.500' is 50 + 30.5 / 60 = 50.508333 and 12°06.600' is 12 + 6.6 / 60 = 12.11. The centre
  // is read back through whole pixels, so each value may be off by up to one pixel's worth of
  // degrees.
  EXPECT_NEAR(centre.y, 50.508333f, 1.0f / TheView.pixels_per_degree_y);
  EXPECT_NEAR(centre.x, 12.11f, 1.0f / TheView.pixels_per_degree_x);
}

TEST_F(SmallDialogs, TheRectangleNeedsWestBelowEast) {
  MaskRect = rect_t{12.1f, 50.5f, 12.2f, 50.6f};
  bool equal_ok = true, good_ok = false, ended = false;
  int result = -1;
  Run([&] { result = RectanglePropertiesDialog(MainWindow); },
      [&](DWORD ui) {
        HWND dialog = WaitForDialog(ui, L"Rectangle Properties");
        if (!dialog) return;
        // East equal to west makes a rectangle without width, which is refused just as a reversed
        // one would be.
        Type(dialog, IDC_RECT_EAST, ControlText(dialog, IDC_RECT_WEST).c_str());
        equal_ok = Enabled(dialog, IDOK);
        Type(dialog, IDC_RECT_EAST, L"E12°30'");
        // A plain signed number is read as well as degrees and minutes: -10 becomes a south edge
        // of -10.0, and 12°30' above becomes an east edge of 12.5.
        Type(dialog, IDC_RECT_SOUTH, L"-10");
        good_ok = Enabled(dialog, IDOK);
        Click(dialog, IDOK);
        ended = Ended(dialog, ui);
      });
  EXPECT_FALSE(equal_ok);
  EXPECT_TRUE(good_ok);
  EXPECT_TRUE(ended);
  EXPECT_EQ(result, 1);
  // The west and north edges were not typed, but they still pass through the text of their fields,
  // so they come back only to within 1e-4.
  EXPECT_NEAR(MaskRect.x0, 12.1f, 1e-4);
  EXPECT_FLOAT_EQ(MaskRect.x1, 12.5f);
  EXPECT_FLOAT_EQ(MaskRect.y0, -10.0f);
  EXPECT_NEAR(MaskRect.y1, 50.6f, 1e-4);
}

TEST_F(SmallDialogs, FilterByTypeShowsCodeZeroAfterAKindChangeAndCancelKeepsTheSettings) {
  // 9 is neither a kind nor a code that this test chooses, so any write by the dialog shows. The
  // Cancel round has to come first, while both nines are still stored; the OK round then replaces
  // them.
  WriteSettingDword(u"FilterKind", 9);
  WriteSettingDword(u"FilterType", 9);
  for (int button : {IDCANCEL, IDOK}) {
    type_filter_t filter;
    filter.kind = 1;
    filter.code = 0x16;
    std::wstring first, after_kind, after_choose;
    int result = -1;
    Run([&] { result = FilterByTypeDialog(filter, MainWindow); },
        [&](DWORD ui) {
          HWND dialog = WaitForDialog(ui, L"Filter by Type");
          if (!dialog) return;
          first = ControlText(dialog, IDC_FILTER_TYPE_TEXT);
          HWND kinds = GetDlgItem(dialog, IDC_FILTER_KIND);
          SendMessageW(kinds, CB_SETCURSEL, 2, 0);
          // CB_SETCURSEL changes the selection without telling the parent, so the notification a
          // user's choice would cause is sent by hand. Without it the dialog would go on editing
          // the old kind.
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILTER_KIND, CBN_SELCHANGE), reinterpret_cast<LPARAM>(kinds));
          after_kind = ControlText(dialog, IDC_FILTER_TYPE_TEXT);
          // "..." chooses the code in the type dialog, for the kind being edited.
          PostMessageW(GetDlgItem(dialog, IDC_FILTER_TYPE_CHOOSE), BM_CLICK, 0, 0);
          if (HWND types = WaitForDialog(ui, L"Change Object Type")) {
            Type(types, IDC_CHANGE_TYPE_CODE, L"0x4a");
            Click(types, IDOK);
            Ended(types, ui);
          }
          after_choose = ControlText(dialog, IDC_FILTER_TYPE_TEXT);
          Click(dialog, button);
          Ended(dialog, ui);
        });
    // Code 0x16 belongs to the polyline kind, so changing to polygon resets it to 0x0 until 0x4a
    // is chosen. Only the part in brackets is compared, not the text before it.
    EXPECT_NE(first.find(L" (0x16, polyline)"), std::wstring::npos) << first;
    EXPECT_NE(after_kind.find(L" (0x0, polygon)"), std::wstring::npos) << after_kind;
    EXPECT_NE(after_choose.find(L" (0x4a, polygon)"), std::wstring::npos) << after_choose;
    if (button == IDCANCEL) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(filter.kind, 1);
      EXPECT_EQ(filter.code, 0x16);
      // The fallback differs from the expected value, here 0 against 9 and in the other branch 9
      // against 2 and 0x4a. A missing setting therefore fails the check instead of passing it.
      EXPECT_EQ(ReadSettingDword(u"FilterKind", 0), 9u);
      EXPECT_EQ(ReadSettingDword(u"FilterType", 0), 9u);
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(filter.kind, 2);
      EXPECT_EQ(filter.code, 0x4a);
      EXPECT_EQ(ReadSettingDword(u"FilterKind", 9), 2u);
      EXPECT_EQ(ReadSettingDword(u"FilterType", 9), 0x4au);
    }
  }
}

TEST_F(SmallDialogs, TheInputBoxTakesUnsignedNumbersOnly) {
  uint32_t value = 7;
  struct seen_t {
    std::wstring prompt, shown;
    bool at_start = true, minus = true, too_big = true, padded = false;
  } seen;
  int result = -1;
  Run([&] { result = RunInputBox(MainWindow, value, u"How many?"); },
      [&](DWORD ui) {
        HWND dialog = WaitForDialog(ui, L"Input Box");
        if (!dialog) return;
        seen.prompt = ControlText(dialog, IDC_INPUT_PROMPT);
        seen.shown = ControlText(dialog, IDC_INPUT_VALUE);
        seen.at_start = Enabled(dialog, IDOK);
        Type(dialog, IDC_INPUT_VALUE, L"-5");
        seen.minus = Enabled(dialog, IDOK);
        // 4294967296 is 2 to the power of 32, one more than a uint32_t holds. It has to be
        // refused, not wrapped round to 0.
        Type(dialog, IDC_INPUT_VALUE, L"4294967296");
        seen.too_big = Enabled(dialog, IDOK);
        // Leading zeros are allowed and do not make the number octal: "0012" gives 12, not 10.
        Type(dialog, IDC_INPUT_VALUE, L"0012");
        seen.padded = Enabled(dialog, IDOK);
        Click(dialog, IDOK);
        Ended(dialog, ui);
      });
  EXPECT_EQ(seen.prompt, L"How many?");
  EXPECT_EQ(seen.shown, L"7");
  // The box opens with the current value, 7, and OK stays grey until something is typed.
  EXPECT_FALSE(seen.at_start);
  EXPECT_FALSE(seen.minus);
  EXPECT_FALSE(seen.too_big);
  EXPECT_TRUE(seen.padded);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(value, 12u);
}

TEST_F(SmallDialogs, TheEditDialogNeedsAChangeBeforeOk) {
  for (bool multi_line : {false, true}) {
    pstring text(multi_line ? u"first\r\nsecond" : u"Main");
    const std::wstring original = reinterpret_cast<const wchar_t *>(text.c_str());
    bool at_start = true, after_change = false, changed_back = false;
    std::wstring shown;
    int result = -1;
    Run([&] { result = EditTextDialog(MainWindow, text, u"Label", multi_line); },
        [&](DWORD ui) {
          HWND dialog = WaitForDialog(ui, L"Label");
          if (!dialog) return;
          shown = ControlText(dialog, IDC_EDIT_TEXT);
          at_start = Enabled(dialog, IDOK);
          // Enter with OK grey confirms nothing.
          SendMessageW(dialog, WM_COMMAND, IDOK, 0);
          Type(dialog, IDC_EDIT_TEXT, L"Main Street");
          after_change = Enabled(dialog, IDOK);
          // Typing the original text again leaves OK enabled: what counts is that an edit took
          // place, not whether the text differs from the start.
          Type(dialog, IDC_EDIT_TEXT, original.c_str());
          changed_back = Enabled(dialog, IDOK);
          Type(dialog, IDC_EDIT_TEXT, L"Hauptstraße");
          Click(dialog, IDOK);
          Ended(dialog, ui);
        });
    SCOPED_TRACE(multi_line ? "several lines" : "one line");
    EXPECT_EQ(shown, original);
    EXPECT_FALSE(at_start);
    EXPECT_TRUE(after_change);
    EXPECT_TRUE(changed_back);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text, pstring(u"Hauptstraße"));
  }
}

TEST_F(SmallDialogs, ADialogThatCannotBeMadeIsNoConfirmation) {
  // A destroyed owner: the dialog box fails and ends with 0.
  HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  uint32_t value = 5;
  EXPECT_EQ(RunInputBox(gone, value, u"?"), 0);
  // The caller's value is untouched when the box fails, just as when a user cancels, so callers
  // need to test only the result.
  EXPECT_EQ(value, 5u);
  point_t point{1, 2};
  EXPECT_EQ(GoToPositionDialog(gone, point), 0);
  pstring text(u"kept");
  EXPECT_EQ(EditTextDialog(gone, text, u"Edit", false), 0);
}

}  // namespace
