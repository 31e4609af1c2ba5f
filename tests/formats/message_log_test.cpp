/*
 * Writes to the process-wide message log through its various writers and compares the copied text
 * line by line. The log, its warning total and its count per format are shared state, so the
 * fixture empties them around each of its tests. Lines splits the copy back into single lines,
 * which most checks then index. Later tests write from several threads at once and turn crash
 * records into reports. The last test leaves the log alone and checks that a polling thread sees
 * the interrupt flag change.
 */
#include "formats/message_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "formats/loader_flags.h"
#include "foundation/format_text.h"

namespace {

class MessageLogTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearMessageLog(); }
  void TearDown() override { ClearMessageLog(); }
};

// Line breaks stand between lines and not after the last one, so the rest after the final break is
// a line too: "a\r\n\r\nb" gives "a", "" and "b". Empty text gives no lines, so a log holding one
// empty line looks like an empty log here.
std::vector<std::u16string> Lines() {
  std::u16string text = CopyMessageLog();
  std::vector<std::u16string> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  for (size_t at; (at = text.find(u"\r\n", start)) != std::u16string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  lines.push_back(text.substr(start));
  return lines;
}

TEST_F(MessageLogTest, WarningPrefixes) {
  LogWarningAt(6699, "Bad record %d.", 3);
  // kNoOffset leaves the offset part out, while 0 in the next call is a real offset and is printed
  // as 0h.
  LogWarningAt(kNoOffset, "Bad record %d.", 4);
  LogWarningAt(0, "At the start.");
  // The argument itself contains %s. It has to come out unchanged, so the finished line must not
  // be used as a format again.
  LogWarning("Can't open file '%s'.", "100%s.mp");
  // The byte E9 is sign-extended to 16 bits and stored as FFE9, which keeps it apart from the real
  // letter U+00E9.
  LogWarningAtA(0x10, "Byte \xE9.");
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{
                         u"WARNING (offset 1A2Bh): Bad record 3.",
                         u"WARNING: Bad record 4.",
                         u"WARNING (offset 0h): At the start.",
                         u"WARNING: Can't open file '100%s.mp'.",
                         u"WARNING (offset 10h): Byte \uFFE9.",
                     }));
  EXPECT_EQ(GetWarningCount(), 5u);
}

TEST_F(MessageLogTest, LinesAreSeparatedNotTerminated) {
  EXPECT_TRUE(IsMessageLogEmpty());
  EXPECT_EQ(CopyMessageLog(), u"");
  LogMessage("first");
  EXPECT_EQ(CopyMessageLog(), u"first");
  LogMessage("%s", "");
  AppendLogLine(u"third");
  AppendLogLineA("f\xF6urth");
  EXPECT_EQ(CopyMessageLog(), u"first\r\n\r\nthird\r\nf\uFFF6urth");
  EXPECT_EQ(GetWarningCount(), 0u) << "messages are not counted";
}

TEST_F(MessageLogTest, OneFormatWritesAtMostTenLines) {
  for (int i = 0; i < 15; ++i) LogWarning("Repeated %d.", i);
  std::vector<std::u16string> lines = Lines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines.front(), u"WARNING: Repeated 0.");
  EXPECT_EQ(lines.back(), u"WARNING: Repeated 9.");
  // The five warnings held back by the limit per format are not counted either.
  EXPECT_EQ(GetWarningCount(), 10u);
  // The limit belongs to the format text, whatever the writer and offset.
  LogWarningAt(5, "Other %d.", 1);
  EXPECT_EQ(GetWarningCount(), 11u);

  ClearMessageLog();
  LogWarning("Repeated %d.", 99);
  EXPECT_EQ(Lines(), std::vector<std::u16string>{u"WARNING: Repeated 99."}) << "emptying restarts the counts";
}

TEST_F(MessageLogTest, WarningsFormattedEarlierCountUnderTheirFormat) {
  static const char kFormat[] = "Record %d is damaged.";
  // The twelve texts all differ, but the limit goes by the format passed beside them, so only
  // records 0 to 9 get through. The last of them has offset 20h + 9 = 29h.
  for (int i = 0; i < 12; ++i) {
    char text[64];
    snprintf(text, sizeof text, kFormat, i);
    LogFormattedWarningAtA(0x20 + i, kFormat, text);
  }
  LogFormattedWarningAtA(kNoOffset, "Another format.", "100% \xE9");
  std::vector<std::u16string> lines = Lines();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], u"WARNING (offset 20h): Record 0 is damaged.");
  EXPECT_EQ(lines[9], u"WARNING (offset 29h): Record 9 is damaged.");
  EXPECT_EQ(lines[10], u"WARNING: 100% \uFFE9") << "the text is not a format; its bytes are widened";
}

TEST_F(MessageLogTest, TheTwoHundredthWarningEndsTheWarnings) {
  // 250 formats at 250 addresses.
  static char formats[250][16];
  // Each entry becomes a format of its own, such as "W7 %d", so the limit of ten per format does
  // not interfere.
  for (int i = 0; i < 250; ++i) std::snprintf(formats[i], sizeof formats[i], "W%d %%d", i);
  for (int i = 0; i < 250; ++i) LogWarning(formats[i], i);
  LogMessage("%d warning(s).", static_cast<int>(GetWarningCount()));
  std::vector<std::u16string> lines = Lines();
  // 199 warnings, the error line that takes the place of the 200th, and the closing message make
  // 201. Warnings after that are dropped from the log but still counted, hence 250, and plain
  // messages are still written.
  ASSERT_EQ(lines.size(), 201u);
  EXPECT_EQ(lines[198], u"WARNING: W198 198");
  EXPECT_EQ(lines[199], u"ERROR: Too much warnings.");
  EXPECT_EQ(lines[200], u"250 warning(s).");
}

TEST_F(MessageLogTest, LongLinesAreCutAt255) {
  const std::string text(300, 'x');
  LogMessage("%s", text.c_str());
  LogWarningAt(6699, "%s", text.c_str());
  LogMessageA("%s", text.c_str());
  std::vector<std::u16string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::u16string(255, u'x'));
  const std::u16string prefix = u"WARNING (offset 1A2Bh): ";
  // The limit of 255 includes the prefix: its 24 characters leave room for 231 of the 300.
  EXPECT_EQ(lines[1], prefix + std::u16string(255 - prefix.size(), u'x'));
  EXPECT_EQ(lines[2], std::u16string(255, u'x'));
}

TEST_F(MessageLogTest, ThreadsLoseNoLineAndKeepEachThreadsOrder) {
  constexpr int kThreads = 8;
  constexpr int kLines = 400;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        if (i % 2) {
          LogMessage("thread %d line %d", t, i);
        } else {
          AppendLogLine(u"plain");
          // One shared format: only 10 of these may pass, whichever thread writes them.
          LogWarning("shared warning");
        }
        // Copying while the other threads write checks readers against writers; the result itself
        // is not needed.
        if (i % 50 == 0) (void)CopyMessageLog();
      }
    });
  for (std::thread &t : threads) t.join();
  std::vector<std::vector<int>> numbers(kThreads);
  size_t plain = 0;
  size_t warnings = 0;
  for (const std::u16string &line : Lines()) {
    int t = -1, i = -1;
    // Catches text after the number. A clean line fills two fields and sscanf returns 2, but two
    // lines run together would fill tail as well and return 3.
    char tail = 0;
    if (line == u"plain") {
      ++plain;
    } else if (line == u"WARNING: shared warning") {
      ++warnings;
    } else if (std::sscanf(ToUtf8(line.c_str()).c_str(), "thread %d line %d%c", &t, &i, &tail) == 2 && t >= 0 &&
               t < kThreads) {
      numbers[t].push_back(i);
    } else {
      ADD_FAILURE() << "merged or broken line: " << ToUtf8(line.c_str());
    }
  }
  std::vector<int> odd;
  for (int i = 1; i < kLines; i += 2) odd.push_back(i);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(numbers[t], odd) << "every line of thread " << t << ", in its order";
  // Each of the 8 threads takes the even branch 200 times, which makes 1600 plain lines.
  EXPECT_EQ(plain, size_t{kThreads * kLines / 2});
  EXPECT_EQ(warnings, 10u);
  EXPECT_EQ(GetWarningCount(), 10u);
}

TEST_F(MessageLogTest, CrashReportOfAnAccessViolation) {
  // The 2 is the number of valid parameters. The first, 1, stands for a write, and the second is
  // the address.
  crash_record_t record{kCrashAccessViolation, 0x401A2Bu, 2, {1, 0x10u}};
  ASSERT_TRUE(WriteCrashReport(record));
  std::vector<std::u16string> lines = Lines();
  ASSERT_EQ(lines.size(), 8u);
  const std::u16string rule(30, u'-');
  EXPECT_EQ(lines[0], u"WARNING: Internal error.");
  EXPECT_EQ(lines[1], u"Please report the error log to the developer");
  EXPECT_EQ(lines[2], rule);
  EXPECT_EQ(lines[3], u"Instruction at [0x00401a2b] caused access violation.");
  EXPECT_EQ(lines[4], u"Attempt to write to [0x00000010] which is illegal address.");
  EXPECT_EQ(lines[5], u"TROVA version: 1.1");
  // The rest of this line depends on the system the test runs on, so only its start is compared.
  EXPECT_EQ(lines[6].substr(0, 12), u"OS version: ");
  EXPECT_EQ(lines[7], rule);
  // The report has eight lines but counts as one warning.
  EXPECT_EQ(GetWarningCount(), 1u);
}

TEST_F(MessageLogTest, CrashReportTexts) {
  struct Case {
    uint32_t code;
    const char16_t *line;
  } cases[] = {
      {kCrashAccessViolation, u"Instruction at [0x00000020] caused access violation."},
      {kCrashIllegalInstruction, u"Instruction at [0x00000020] caused illegal instruction."},
      {kCrashFloatDivideByZero, u"Instruction at [0x00000020] caused divide by zero (floating-point)."},
      {kCrashIntDivideByZero, u"Instruction at [0x00000020] caused divide by zero (integer)."},
      {kCrashStackOverflow, u"Instruction at [0x00000020] caused stack overlow."},
  };
  for (const Case &c : cases) {
    ClearMessageLog();
    // Fewer than two parameters: no line about the accessed address.
    ASSERT_TRUE(WriteCrashReport(crash_record_t{c.code, 0x20, 1, {0, 0}}));
    std::vector<std::u16string> lines = Lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[3], c.line);
  }
  ClearMessageLog();
  EXPECT_FALSE(WriteCrashReport(crash_record_t{0xE06D7363u, 0x20, 0, {0, 0}})) << "a C++ exception";
  EXPECT_TRUE(IsMessageLogEmpty());
}

// A loader polls the flag that the user-interface thread raises; a plain byte may be read
// once and never again.
TEST(LoaderFlags, InterruptReachesAPollingThread) {
  LoadInterrupt = 0;
  std::atomic<bool> started{false};
  std::thread loader([&] {
    started = true;
    while (!LoadInterrupt) {
    }
  });
  // Waits until the other thread is running and about to poll, so that the flag changes under a
  // running loop. If the change went unseen, the test would hang in join and not report a failure.
  while (!started) {
  }
  LoadInterrupt = 1;
  loader.join();
  LoadInterrupt = 0;
}

}  // namespace
