// Dialog 110 under Wine: opened by ShowMessageLog, inspected and closed from a second thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "formats/crash_report_win32.h"
#include "formats/message_log.h"
#include "model/map_data.h"
#include "resource_ids.h"
#include "support/ui_windows.h"

namespace {

// The closer thread fills this in and the test reads it after the join, so no lock is needed. When
// the dialog never appears, found stays false and the rest keeps these defaults.
struct seen_dialog_t {
  bool found = false;
  std::wstring text;
  bool read_only = false;
  bool focus_on_text = false;
  RECT client{};
  RECT text_rect{};
  RECT close_rect{};
  std::wstring close_label;
};

// MapDialogRect scales by the font of this very dialog, so the expected pixels are worked out from
// the live window and not fixed in the test.
RECT DialogUnits(HWND dialog, int x, int y, int cx, int cy) {
  RECT r{x, y, x + cx, y + cy};
  MapDialogRect(dialog, &r);
  return r;
}

// GetWindowRect answers in screen coordinates. MapWindowPoints takes the RECT as two points, top
// left and bottom right, and moves both into the dialog's client area.
RECT ChildRect(HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&r), 2);
  return r;
}

bool operator==(const RECT &a, const RECT &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Opens the dialog here; the other thread notes what it shows and sends it `command`.
seen_dialog_t RunDialog(int command, RECT *expected_text, RECT *expected_close, RECT *expected_client) {
  seen_dialog_t seen;
  // Taken before the thread starts: inside the lambda the same call would return the id of the
  // closer thread.
  const DWORD ui = GetCurrentThreadId();
  std::thread closer([&] {
    HWND dialog = trova_test::WaitForThreadWindow(ui, L"#32770", L"Message Log");
    if (!dialog) return;
    seen.found = true;
    HWND edit = GetDlgItem(dialog, IDC_MESSAGE_LOG_TEXT);
    seen.text = trova_test::ControlText(dialog, IDC_MESSAGE_LOG_TEXT);
    LONG style = GetWindowLongW(edit, GWL_STYLE);
    seen.read_only = (style & ES_READONLY) && (style & ES_MULTILINE);
    // The window exists before WM_INITDIALOG has run and the focus is set: give it time.
    for (int waited = 0; waited < 5000 && !seen.focus_on_text; waited += 20) {
      // GetFocus would report only the calling thread's focus, so the other thread's state is
      // queried by its id. The call fails unless cbSize is filled in first.
      GUITHREADINFO info{};
      info.cbSize = sizeof info;
      seen.focus_on_text = GetGUIThreadInfo(ui, &info) && info.hwndFocus == edit;
      if (!seen.focus_on_text) Sleep(20);
    }
    GetClientRect(dialog, &seen.client);
    seen.text_rect = ChildRect(dialog, IDC_MESSAGE_LOG_TEXT);
    seen.close_rect = ChildRect(dialog, IDOK);
    seen.close_label = trova_test::ControlText(dialog, IDOK);
    *expected_text = DialogUnits(dialog, 3, 3, 136, 120);
    *expected_close = DialogUnits(dialog, 91, 127, 50, 14);
    *expected_client = DialogUnits(dialog, 0, 0, 143, 146);
    // Must come last, since the command closes the window that the lines above measure.
    // SendMessageW returns once the dialog's thread has handled it.
    SendMessageW(dialog, WM_COMMAND, command, 0);
  });
  ShowMessageLog();
  // The lambda writes to locals by reference, so they may not be read or go out of scope before
  // the thread has ended.
  closer.join();
  return seen;
}

TEST(MessageLogDialog, ShowsTheWholeLogReadOnlyAndClosesOnOk) {
  ClearMessageLog();
  LogMessage("Loading data from file '%s'...", "a.mp");
  LogWarningAt(6699, "Unknown key '%s'.", "X");
  RECT text{}, close{}, client{};
  seen_dialog_t seen = RunDialog(IDOK, &text, &close, &client);
  ASSERT_TRUE(seen.found);
  // Offset 6699 is 1A2B in hexadecimal: 4096 + 2560 + 32 + 11.
  EXPECT_EQ(seen.text, L"Loading data from file 'a.mp'...\r\nWARNING (offset 1A2Bh): Unknown key 'X'.");
  EXPECT_TRUE(seen.read_only);
  EXPECT_TRUE(seen.focus_on_text);
  EXPECT_EQ(seen.close_label, L"&Close");
  EXPECT_TRUE(seen.text_rect == text);
  EXPECT_TRUE(seen.close_rect == close);
  EXPECT_TRUE(seen.client == client);
  ClearMessageLog();
}

// A loader quotes the file's bytes; the dialog shows them in the letters of the map's page.
TEST(MessageLogDialog, QuotedMapTextIsShownInTheMapsLetters) {
  ClearMessageLog();
  LogWarningAtA(16, "Some text is out of section: '%s'.", "\xCC\xEE\xF1\xEA\xE2\xE0");
  // Set only after the warning was logged, so the bytes must be decoded when the dialog is shown.
  // It is reset before the first ASSERT, which could leave the test early.
  TheMap.header.code_page = 1251;
  RECT text{}, close{}, client{};
  seen_dialog_t seen = RunDialog(IDOK, &text, &close, &client);
  TheMap.header.code_page = 0;
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.text, L"WARNING (offset 10h): Some text is out of section: '\u041C\u043E\u0441\u043A\u0432\u0430'.");
  ClearMessageLog();
}

TEST(MessageLogDialog, EmptyLogAndTheCloseBox) {
  ClearMessageLog();
  RECT text{}, close{}, client{};
  // IDCANCEL is the command a dialog gets from its close box or Esc.
  seen_dialog_t seen = RunDialog(IDCANCEL, &text, &close, &client);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.text, L"");
}

TEST(CrashReportFilter, HandlesHardwareExceptionsOnly) {
  ClearMessageLog();
  EXCEPTION_RECORD record{};
  record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
  record.ExceptionAddress = reinterpret_cast<void *>(0x401A2B);
  record.NumberParameters = 2;
  // For an access violation the first parameter is 0 for a read and 1 for a write, and the second
  // is the address that was touched.
  record.ExceptionInformation[0] = 0;
  record.ExceptionInformation[1] = 0x20;
  EXCEPTION_POINTERS pointers{&record, nullptr};
  EXPECT_EQ(CrashReportFilter(&pointers), EXCEPTION_EXECUTE_HANDLER);
  std::u16string log = CopyMessageLog();
  EXPECT_NE(log.find(u"Instruction at [0x00401a2b] caused access violation.\r\n"
                     u"Attempt to read to [0x00000020] which is illegal address."),
            std::u16string::npos);
  // Emptied so that the last check sees only what the second call writes.
  ClearMessageLog();
  record.ExceptionCode = 0xE06D7363;  // a C++ exception passes on
  EXPECT_EQ(CrashReportFilter(&pointers), EXCEPTION_CONTINUE_SEARCH);
  EXPECT_TRUE(IsMessageLogEmpty());
}

}  // namespace
