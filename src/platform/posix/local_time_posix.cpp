/*
 * Converts UTC by way of a count of seconds and the C library's time-zone rules, and writes dates
 * and times in fixed patterns through FormatText. A set UtcToLocalTimeHook replaces the whole
 * conversion, its result included; the formatters do not consult it.
 */
#include "platform/local_time.h"

#include <cstdio>
#include <ctime>

#include "foundation/format_text.h"

bool (*UtcToLocalTimeHook)(const calendar_time_t &, calendar_time_t &) = nullptr;

bool UtcToLocalTime(const calendar_time_t &utc, calendar_time_t &local) {
  if (UtcToLocalTimeHook) return UtcToLocalTimeHook(utc, local);
  std::tm t{};
  t.tm_year = utc.year - 1900;
  t.tm_mon = utc.month - 1;
  t.tm_mday = utc.day;
  t.tm_hour = utc.hour;
  t.tm_min = utc.minute;
  t.tm_sec = utc.second;
  // timegm reads the fields as UTC, where mktime would take them as local time.
  const time_t seconds = timegm(&t);
  std::tm out{};
  // localtime_r applies the zone rule for that moment. On failure local keeps its old contents.
  if (!localtime_r(&seconds, &out)) return false;
  local = calendar_time_t{out.tm_year + 1900, out.tm_mon + 1, out.tm_mday, out.tm_hour, out.tm_min, out.tm_sec};
  return true;
}

// The native build has no user formats: ISO dates, the long one with the month's name.
void FormatUserDate(const calendar_time_t &time, bool long_format, char16_t *text, size_t units) {
  static const char *const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
  // The month indexes kMonths, so a value outside 1 to 12 gives an empty text in both formats.
  if (time.month < 1 || time.month > 12) {
    FormatText(text, units, "%s", "");
    return;
  }
  // The fifth of March 2024 becomes "5 March 2024" in the long format and "2024-03-05" in the
  // short one.
  if (long_format)
    FormatText(text, units, "%d %s %04d", time.day, kMonths[time.month - 1], time.year);
  else
    FormatText(text, units, "%04d-%02d-%02d", time.year, time.month, time.day);
}

void FormatUserTime(const calendar_time_t &time, char16_t *text, size_t units) {
  FormatText(text, units, "%02d:%02d:%02d", time.hour, time.minute, time.second);
}
