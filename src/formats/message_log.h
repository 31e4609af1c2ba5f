#pragma once
// The program's one log: lines of UTF-16 text separated by "\r\n", written by the loader
// thread, the user-interface thread and the GPS port threads (guarded by a lock).
//
// Writers take printf-style UTF-8 formats that are string literals: the per-format limit
// counts by the format's address. Text from files or the user is passed as an argument
// (UTF-16 through ToUtf8; raw 8-bit bytes keep the byte-to-unit rule). A line is at most 255
// units, its prefix included; longer output is cut.
#include <cstdint>
#include <string>

#include "foundation/format_text.h"

constexpr int64_t kNoOffset = -1;

// A line of its own, never counted or dropped.
void LogMessage(const char *format, ...) TROVA_PRINTF(1, 2);
// The same, every formatted byte widened by the byte-to-unit rule (no UTF-8 decoding).
void LogMessageA(const char *format, ...) TROVA_PRINTF(1, 2);
// "WARNING: " + text. At most 10 lines per format; the 200th counted warning writes
// "ERROR: Too much warnings." instead and later ones are dropped (still counted).
void LogWarning(const char *format, ...) TROVA_PRINTF(1, 2);
// "WARNING (offset %Xh): " + text, the byte offset in the file; kNoOffset gives "WARNING: ".
void LogWarningAt(int64_t offset, const char *format, ...) TROVA_PRINTF(2, 3);
void LogWarningA(const char *format, ...) TROVA_PRINTF(1, 2);
void LogWarningAtA(int64_t offset, const char *format, ...) TROVA_PRINTF(2, 3);

// A warning whose 8-bit text was formatted earlier from `format` (a decoder that collects its
// lines first): counted under that format, as if written here.
void LogFormattedWarningAtA(int64_t offset, const char *format, const char *text);

// Appends a finished line as it stands.
void AppendLogLine(const char16_t *text);
void AppendLogLineA(const char *text);

// Empties the text and restarts the counts.
void ClearMessageLog();
// Warnings that passed the per-format limit since the last emptying.
uint32_t GetWarningCount();
bool IsMessageLogEmpty();
// A copy of the whole text, for the dialog and tests.
std::u16string CopyMessageLog();

// Runs the "Message Log" dialog modally over the main window (user-interface or loader thread).
void ShowMessageLog();

// What a hardware exception left: its code, the instruction address and, for an access
// violation, the write flag and the address accessed.
struct crash_record_t {
  uint32_t code;
  uint64_t address;
  uint32_t parameter_count;
  uint64_t parameters[2];
};
constexpr uint32_t kCrashAccessViolation = 0xC0000005u;
// A mapped file's page could not be read (the storage card was removed).
constexpr uint32_t kCrashInPageError = 0xC0000006u;
constexpr uint32_t kCrashIllegalInstruction = 0xC000001Du;
constexpr uint32_t kCrashFloatDivideByZero = 0xC000008Eu;
constexpr uint32_t kCrashIntDivideByZero = 0xC0000094u;
constexpr uint32_t kCrashStackOverflow = 0xC00000FDu;

// Writes the crash report into the log; false (nothing written) for a code it does not handle.
bool WriteCrashReport(const crash_record_t &record);
