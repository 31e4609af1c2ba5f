// The real message boxes under Wine: a second thread reads each box and presses a button.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include "shell/shell_services.h"
#include "shell/shell_win32.h"
#include "support/ui_windows.h"

namespace {

// The static text of a message box.
constexpr int kBoxTextId = 0xFFFF;

// The flag starts at 0xFF, which is neither of its two values, so a box that was never read cannot
// pass for one with the flag raised or cleared.
struct seen_box_t {
  bool found = false;
  std::wstring text;
  uint8_t label_flag = 0xFF;
  RECT rect{};
};

// Runs `show` here while another thread waits for the "TROVA" box, notes it and presses `button`.
seen_box_t RunBox(const std::function<void()> &show, int button) {
  seen_box_t seen;
  // Taken before the thread starts: the box belongs to the calling thread, and inside the lambda
  // the call would give the presser's own id.
  const DWORD ui = GetCurrentThreadId();
  std::thread presser([&] {
    HWND box = trova_test::WaitForThreadWindow(ui, L"#32770", L"TROVA");
    if (!box) return;
    seen.found = true;
    seen.text = trova_test::ControlText(box, kBoxTextId);
    seen.label_flag = ModelessLabelActive;
    GetWindowRect(box, &seen.rect);
    // Everything is read before this, as the box closes once it handles the command. Posting it
    // means the presser does not wait for that.
    PostMessageW(box, WM_COMMAND, button, 0);
  });
  // Blocks until the box is closed, so the presser has to be running already.
  show();
  // After the join the presser no longer writes to the result, so it can be returned without a
  // lock.
  presser.join();
  return seen;
}

TEST(MessageBoxes, AskYesNoGivesTheAnswerAndShowsArgumentsAsText) {
  struct Case {
    int button;
    bool expected;
  } cases[] = {{IDYES, true}, {IDNO, false}};
  for (const Case &c : cases) {
    // Starts as the opposite of the expected answer, so a callback that never sets it fails.
    bool answer = !c.expected;
    // The argument holds a "%s" of its own, which must appear as typed and not be formatted again.
    // Its bytes C3 B6 are UTF-8 for U+00F6.
    seen_box_t seen = RunBox([&] { answer = AskYesNo("Remove '%s'?", "100%s \xC3\xB6.mp"); }, c.button);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, L"Remove '100%s \u00F6.mp'?");
    EXPECT_EQ(answer, c.expected) << "button " << c.button;
  }
}

TEST(MessageBoxes, LongTextsAreCut) {
  const std::string text(600, 'w');
  seen_box_t warning = RunBox([&] { ShowWarning("%s", text.c_str()); }, IDOK);
  ASSERT_TRUE(warning.found);
  // Of the 600 characters a warning keeps 519 and an error, below, 259. A run without blanks gets
  // line ends added, so the comparison has to allow for wrapping.
  EXPECT_TRUE(trova_test::ShownAsWrapped(warning.text, std::wstring(519, L'w')));
  seen_box_t error = RunBox([&] { ShowError("%s", text.c_str()); }, IDOK);
  ASSERT_TRUE(error.found);
  EXPECT_TRUE(trova_test::ShownAsWrapped(error.text, std::wstring(259, L'w')));
}

// A path of 200 characters, one word for the system's own line breaking, is broken into lines
// and the box fits the screen; the text keeps every character.
TEST(MessageBoxes, ABoxWithALongPathFitsTheScreen) {
  std::string path = "C:\\Karten";
  for (int i = 0; path.size() < 200; ++i) path += i % 2 ? "\\Vogtlandkreis" : "\\Neustadt_Sachsen";
  // The loop adds whole folder names and overshoots, from 195 to 212 characters, so the path is
  // cut to exactly 200.
  path.resize(200);
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  {
    // Unbroken, this text alone is wider than the screen.
    HDC dc = GetDC(nullptr);
    NONCLIENTMETRICSW metrics{};
    // SystemParametersInfoW needs the size filled in before the call; the message font it returns
    // is the one that message boxes use.
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HGDIOBJ old = SelectObject(dc, font);
    const std::wstring wide(path.begin(), path.end());
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    // The old font goes back first, since a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    ASSERT_GT(size.cx, screen);
  }
  seen_box_t seen = RunBox([&] { ShowError("Can't open file\n%s.", path.c_str()); }, IDOK);
  ASSERT_TRUE(seen.found);
  EXPECT_LE(seen.rect.right - seen.rect.left, screen);
  EXPECT_GE(seen.rect.left, 0);
  EXPECT_TRUE(trova_test::ShownAsWrapped(seen.text, L"Can't open file\n" + std::wstring(path.begin(), path.end()) + L"."))
      << seen.text;
  // The message has one line end of its own, after "file", so a second one must come from breaking
  // the path.
  EXPECT_GT(std::count(seen.text.begin(), seen.text.end(), L'\n'), 1) << "the path is broken too";
}

TEST(MessageBoxes, ShowErrorRaisesTheLabelFlagAndRestoresIt) {
  // Both starting values are tried, because a ShowError that simply cleared the flag afterwards
  // would pass with 0 alone.
  for (uint8_t before : {uint8_t{0}, uint8_t{1}}) {
    ModelessLabelActive = before;
    seen_box_t seen = RunBox([] { ShowError("Can't create file to write tracks:\n %s", "T.mps"); }, IDOK);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, L"Can't create file to write tracks:\n T.mps");
    EXPECT_EQ(seen.label_flag, 1) << "raised while the box is up";
    EXPECT_EQ(ModelessLabelActive, before) << "the earlier value comes back";
  }
  ModelessLabelActive = 0;
}

TEST(ResourceStrings, LoadedOnceAndKept) {
  struct Case {
    uint32_t id;
    const char16_t *text;
  } cases[] = {{kStrReady, u"Ready"},       {kStrReadyModified, u"Ready*"}, {kStrPoint, u"point"},
               {kStrPolyline, u"polyline"}, {kStrPolygon, u"polygon"},      {9999, u""}};
  // The unknown id 9999 gives an empty text, not null, so callers can use the result without a
  // check. Equal pointers on the second call show that the text is kept and not loaded anew.
  for (const Case &c : cases) {
    const char16_t *first = LoadResString(c.id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::u16string(first), c.text) << c.id;
    EXPECT_EQ(LoadResString(c.id), first) << "the same kept text";
  }
}

TEST(MapClipboardFormat, RegistersTheNamedFormat) {
  RegisterMapClipboardFormat();
  ASSERT_NE(MapClipboardFormat, 0u);
  wchar_t name[32] = {};
  // The system picks the number at run time, so the format is checked by reading its name back.
  GetClipboardFormatNameW(MapClipboardFormat, name, 32);
  EXPECT_EQ(std::wstring(name), L"TROVA8");
}

}  // namespace
