/*
 * Collects log lines in one text guarded by LogMutex. Each printf-style writer passes its
 * arguments to WriteMessage or WriteWarning with one of two formatters: FormatLine for UTF-8,
 * FormatLineA for bytes widened one by one. Warnings must first get through PassLimits, which
 * counts per format address and in total; plain messages skip it. AppendLocked and PassLimits rely
 * on the caller holding LogMutex, which is not recursive, so code that holds it must not call a
 * public function of the log.
 */
#include "formats/message_log.h"

#include <cinttypes>
#include <cstdio>
#include <map>
#include <mutex>

#include "foundation/pstring.h"
#include "platform/os_version.h"

namespace {

// Room of one line: 255 units and the terminating zero.
constexpr size_t kLineUnits = 256;
// Lines one format may write; later uses are dropped uncounted.
constexpr uint32_t kPerFormatLimit = 10;
// The counted warning that writes the overflow line instead of itself.
constexpr uint32_t kWarningLimit = 200;

// The loader thread, the user-interface thread and the GPS port threads all write.
std::mutex LogMutex;
// Lines are joined by "\r\n", with no line end after the last one.
std::u16string LogText;
// Counts warnings that passed the per-format limit, including those past the total limit that are
// no longer written.
uint32_t WarningCounter = 0;
// Keyed by the format's address: one literal used at several places counts once.
std::map<const void *, uint32_t> WarningFormatCounts;

// The separator goes in front of a line, and only when there is text already. An empty line added
// to an empty log therefore leaves no trace.
void AppendLocked(const char16_t *line, size_t length) {
  if (!LogText.empty()) LogText += u"\r\n";
  LogText.append(line, length);
}

// The two limits, in order; true when the warning is to be written. Holds LogMutex.
bool PassLimits(const void *format) {
  // The first use inserts a count of 1 and passes. The tenth raises it to 10 and still passes; the
  // eleventh makes it 11 and is dropped before it reaches WarningCounter.
  auto [it, inserted] = WarningFormatCounts.try_emplace(format, 1u);
  if (!inserted && ++it->second > kPerFormatLimit) return false;
  ++WarningCounter;
  // Warnings 1 to 199 are written. The 200th puts the overflow line in its place, and from the
  // 201st on nothing is written; testing for equality keeps the overflow line to one appearance.
  if (WarningCounter == kWarningLimit) {
    static const char16_t kTooMany[] = u"ERROR: Too much warnings.";
    // The size of the array counts its terminating zero, which must not enter the text.
    AppendLocked(kTooMany, sizeof kTooMany / sizeof kTooMany[0] - 1);
  }
  return WarningCounter < kWarningLimit;
}

// "WARNING (offset 1A2Bh): " or "WARNING: " as bytes.
int FormatPrefix(char *out, size_t size, int64_t offset) {
  if (offset == kNoOffset) return std::snprintf(out, size, "WARNING: ");
  // Offset 6699 prints as 1A2Bh. The cast is there because the X conversion takes an unsigned
  // argument.
  return std::snprintf(out, size, "WARNING (offset %" PRIX64 "h): ", static_cast<uint64_t>(offset));
}

// prefix + UTF-8 formatted text, cut at 255 units.
size_t FormatLine(char16_t *line, int64_t offset, bool warning, const char *format, va_list args) {
  size_t used = 0;
  if (warning) {
    // The longest prefix has 36 characters (16 before the number, 16 hex digits, 4 after it), so
    // it fits and `n` is its true length.
    char prefix[64];
    int n = FormatPrefix(prefix, sizeof prefix, offset);
    used = Utf8ToUnits(prefix, static_cast<size_t>(n), line, kLineUnits);
  }
  // The room passed on shrinks by the prefix, so prefix and text share the 256 units, terminating
  // zero included.
  return used + FormatTextV(line + used, kLineUnits - used, format, args);
}

// The same in bytes, every byte widened.
size_t FormatLineA(char16_t *line, int64_t offset, bool warning, const char *format, va_list args) {
  char bytes[kLineUnits];
  int used = warning ? FormatPrefix(bytes, sizeof bytes, offset) : 0;
  int n = std::vsnprintf(bytes + used, sizeof bytes - used, format, args);
  // vsnprintf returns the length the whole text would have had, not what it wrote, hence the cut
  // below: a 9-byte prefix and 300 bytes of text give 309, which becomes 255. A negative result
  // means a formatting error and leaves the prefix alone.
  size_t length = static_cast<size_t>(used) + (n < 0 ? 0 : static_cast<size_t>(n));
  if (length > kLineUnits - 1) length = kLineUnits - 1;
  // The cast to unsigned char keeps bytes from 0x80 up from turning negative where char is signed.
  for (size_t i = 0; i < length; ++i) line[i] = WidenByte(static_cast<unsigned char>(bytes[i]));
  line[length] = 0;
  return length;
}

using line_formatter = size_t (*)(char16_t *, int64_t, bool, const char *, va_list);

void WriteMessage(line_formatter formatter, const char *format, va_list args) {
  char16_t line[kLineUnits];
  size_t length = formatter(line, kNoOffset, false, format, args);
  // The line is already formatted, so the lock covers just the append.
  std::lock_guard<std::mutex> lock(LogMutex);
  AppendLocked(line, length);
}

void WriteWarning(line_formatter formatter, int64_t offset, const char *format, va_list args) {
  // Formatted under the lock, so that the overflow line stays after every warning it ends.
  std::lock_guard<std::mutex> lock(LogMutex);
  if (!PassLimits(format)) return;
  char16_t line[kLineUnits];
  size_t length = formatter(line, offset, true, format, args);
  AppendLocked(line, length);
}

// The limits keyed by `key`, the line made from `format`.
void WriteKeyedWarningA(int64_t offset, const void *key, const char *format, ...) {
  std::lock_guard<std::mutex> lock(LogMutex);
  // Tested before va_start, so the early return owes no va_end.
  if (!PassLimits(key)) return;
  va_list args;
  va_start(args, format);
  char16_t line[kLineUnits];
  size_t length = FormatLineA(line, offset, true, format, args);
  va_end(args);
  AppendLocked(line, length);
}

}  // namespace

void LogMessage(const char *format, ...) {
  va_list args;
  va_start(args, format);
  WriteMessage(FormatLine, format, args);
  va_end(args);
}

void LogMessageA(const char *format, ...) {
  va_list args;
  va_start(args, format);
  WriteMessage(FormatLineA, format, args);
  va_end(args);
}

void LogWarning(const char *format, ...) {
  va_list args;
  va_start(args, format);
  WriteWarning(FormatLine, kNoOffset, format, args);
  va_end(args);
}

void LogWarningAt(int64_t offset, const char *format, ...) {
  va_list args;
  va_start(args, format);
  WriteWarning(FormatLine, offset, format, args);
  va_end(args);
}

void LogWarningA(const char *format, ...) {
  va_list args;
  va_start(args, format);
  WriteWarning(FormatLineA, kNoOffset, format, args);
  va_end(args);
}

void LogWarningAtA(int64_t offset, const char *format, ...) {
  va_list args;
  va_start(args, format);
  WriteWarning(FormatLineA, offset, format, args);
  va_end(args);
}

void LogFormattedWarningAtA(int64_t offset, const char *format, const char *text) {
  // The finished text goes through "%s", so a percent sign in it is not taken for a conversion;
  // `format` serves only as the key for the limits.
  WriteKeyedWarningA(offset, format, "%s", text);
}

void AppendLogLine(const char16_t *text) {
  std::lock_guard<std::mutex> lock(LogMutex);
  AppendLocked(text ? text : u"", TextLength(text));
}

void AppendLogLineA(const char *text) {
  // Built before the lock is taken. Unlike the formatted writers, this one does not cut the line
  // at 255 units.
  std::u16string line;
  for (const char *p = text ? text : ""; *p; ++p) line += WidenByte(static_cast<unsigned char>(*p));
  std::lock_guard<std::mutex> lock(LogMutex);
  AppendLocked(line.data(), line.size());
}

void ClearMessageLog() {
  std::lock_guard<std::mutex> lock(LogMutex);
  // Swapping with a temporary gives the buffer back; clear() alone could keep the memory of a long
  // log.
  std::u16string().swap(LogText);
  WarningCounter = 0;
  // Formats that had used up their ten lines may write again.
  WarningFormatCounts.clear();
}

uint32_t GetWarningCount() {
  std::lock_guard<std::mutex> lock(LogMutex);
  return WarningCounter;
}

bool IsMessageLogEmpty() {
  std::lock_guard<std::mutex> lock(LogMutex);
  return LogText.empty();
}

std::u16string CopyMessageLog() {
  std::lock_guard<std::mutex> lock(LogMutex);
  return LogText;
}

bool WriteCrashReport(const crash_record_t &record) {
  const char *what;
  switch (record.code) {
    case kCrashAccessViolation: what = "access violation"; break;
    case kCrashInPageError: what = "in-page error"; break;
    case kCrashIllegalInstruction: what = "illegal instruction"; break;
    case kCrashFloatDivideByZero: what = "divide by zero (floating-point)"; break;
    case kCrashIntDivideByZero: what = "divide by zero (integer)"; break;
    case kCrashStackOverflow: what = "stack overlow"; break;
    // An unhandled code leaves before the first line is written, so the log stays untouched.
    default: return false;
  }
  static const char kRule[] = "------------------------------";
  // A counted warning, unlike the lines after it: it raises GetWarningCount and can be dropped by
  // the limits, while the details below are still written.
  LogWarning("Internal error.");
  LogMessage("Please report the error log to the developer");
  LogMessage("%s", kRule);
  LogMessage("Instruction at [0x%08" PRIx64 "] caused %s.", record.address, what);
  // The parameters are read only when the record says that both are there.
  if (record.code == kCrashAccessViolation && record.parameter_count >= 2)
    LogMessage("Attempt to %s to [0x%08" PRIx64 "] which is illegal address.",
               record.parameters[0] ? "write" : "read", record.parameters[1]);
  LogMessageA("TROVA version: 1.1");
  os_version_t os = GetOsVersion();
  LogMessageA("OS version: %u %u.%u %s", os.platform_id, os.major, os.minor, os.service_pack.c_str());
  LogMessageA("%s", kRule);
  return true;
}
