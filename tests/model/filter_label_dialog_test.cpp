// Dialog 559 under Wine: opened by its launcher, inspected and ended from a second thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "dialogs/filter_label_dialog.h"
#include "model/map_data.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"
#include "support/ui_windows.h"

namespace {

struct seen_dialog_t {
  bool found = false;
  std::wstring text, find_label, case_label, regex_label, ok_label, cancel_label;
  bool client_matches = false;
  bool ended = false;
};

// Opens the dialog here; the other thread notes what it shows, types `typed` and sends `command`.
seen_dialog_t RunDialog(label_filter_t &filter, const wchar_t *typed, int command, bool &result) {
  seen_dialog_t seen;
  const DWORD ui = GetCurrentThreadId();
  std::thread closer([&] {
    HWND dialog = trova_test::WaitForThreadWindow(ui, L"#32770", L"Filter by Label");
    if (!dialog) return;
    seen.found = true;
    seen.text = trova_test::ControlText(dialog, IDC_FILTER_LABEL_TEXT);
    seen.case_label = trova_test::ControlText(dialog, IDC_FILTER_LABEL_CASE);
    seen.regex_label = trova_test::ControlText(dialog, IDC_FILTER_LABEL_REGEX);
    seen.ok_label = trova_test::ControlText(dialog, IDOK);
    seen.cancel_label = trova_test::ControlText(dialog, IDCANCEL);
    RECT client, expected{0, 0, 160, 62};
    GetClientRect(dialog, &client);
    MapDialogRect(dialog, &expected);
    seen.client_matches = client.right == expected.right && client.bottom == expected.bottom;
    SetDlgItemTextW(dialog, IDC_FILTER_LABEL_TEXT, typed);
    SendMessageW(dialog, WM_COMMAND, command, 0);
    // A dialog that ignores the button is ended by quitting its modal loop, so the test fails
    // rather than hangs.
    for (int waited = 0; waited < 3000 && IsWindow(dialog); waited += 20) Sleep(20);
    seen.ended = !IsWindow(dialog);
    if (!seen.ended) PostThreadMessageW(ui, WM_QUIT, 0, 0);
  });
  result = ShowFilterByLabelDialog(filter);
  closer.join();
  return seen;
}

TEST(FilterByLabelDialog, OkEndsWithTheTypedText) {
  label_filter_t filter;
  filter.text = u"Main";
  bool result = false;
  seen_dialog_t seen = RunDialog(filter, L"Main St", IDOK, result);
  ASSERT_TRUE(seen.found);
  EXPECT_TRUE(seen.ended);
  EXPECT_EQ(seen.text, L"Main");
  EXPECT_EQ(seen.case_label, L"&Case sensitive");
  EXPECT_EQ(seen.regex_label, L"&Regular expression");
  EXPECT_EQ(seen.ok_label, L"OK");
  EXPECT_EQ(seen.cancel_label, L"Cancel");
  EXPECT_TRUE(seen.client_matches);
  EXPECT_TRUE(result);
  EXPECT_EQ(filter.text, pstring(u"Main St"));
}

// The text is matched against labels: it is held in the map's page and typed in its letters.
TEST(FilterByLabelDialog, ShowsAndTakesTheTextInTheMapsLetters) {
  TheMap.header.code_page = 1252;
  label_filter_t filter;
  filter.text = u"M\xFFFCller";
  bool result = false;
  seen_dialog_t seen = RunDialog(filter, L"J\u00FCrgen", IDOK, result);
  TheMap.header.code_page = 0;
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.text, L"M\u00FCller");
  EXPECT_TRUE(result);
  EXPECT_EQ(filter.text, pstring(u"J\xFFFCrgen"));
}

TEST(FilterByLabelDialog, CancelLeavesTheText) {
  label_filter_t filter;
  filter.text = u"Main";
  bool result = true;
  seen_dialog_t seen = RunDialog(filter, L"Other", IDCANCEL, result);
  ASSERT_TRUE(seen.found);
  EXPECT_TRUE(seen.ended);
  EXPECT_FALSE(result);
  EXPECT_EQ(filter.text, pstring(u"Main"));
}

TEST(FilterByLabelDialog, ADialogThatCannotBeMadeIsNoOk) {
  // A destroyed owner: the dialog box fails and ends with 0, which is not OK.
  HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  HWND saved = MainWindow;
  MainWindow = gone;
  label_filter_t filter;
  filter.text = u"Main";
  EXPECT_FALSE(ShowFilterByLabelDialog(filter));
  EXPECT_EQ(filter.text, pstring(u"Main"));
  MainWindow = saved;
}

}  // namespace
