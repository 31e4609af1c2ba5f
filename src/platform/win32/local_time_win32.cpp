/*
 * Converts UTC to local time and prints dates and times in the user's regional format. Both paths
 * first go through ToSystemTime, which rejects what Windows cannot represent; conversion then
 * returns false, while the formatters leave empty text.
 */
#include "platform/local_time.h"

#include <windows.h>

bool (*UtcToLocalTimeHook)(const calendar_time_t &, calendar_time_t &) = nullptr;

namespace {

bool ToSystemTime(const calendar_time_t &t, SYSTEMTIME &out) {
  // FILETIME counts from 1601 and SYSTEMTIME ends with 30827; the test also comes before the cast
  // to WORD could wrap a year.
  if (t.year < 1601 || t.year > 30827) return false;
  out = SYSTEMTIME{};
  out.wYear = static_cast<WORD>(t.year);
  out.wMonth = static_cast<WORD>(t.month);
  out.wDay = static_cast<WORD>(t.day);
  out.wHour = static_cast<WORD>(t.hour);
  out.wMinute = static_cast<WORD>(t.minute);
  out.wSecond = static_cast<WORD>(t.second);
  // The weekday the date formats print.
  FILETIME file;
  // SystemTimeToFileTime ignores the weekday and fails on impossible dates such as 30 February;
  // converting back fills the weekday in.
  if (!SystemTimeToFileTime(&out, &file)) return false;
  return FileTimeToSystemTime(&file, &out) != 0;
}

// A buffer of zero units has no room even for the terminator.
void Empty(char16_t *text, size_t units) {
  if (units) text[0] = 0;
}

}  // namespace

bool UtcToLocalTime(const calendar_time_t &utc, calendar_time_t &local) {
  if (UtcToLocalTimeHook) return UtcToLocalTimeHook(utc, local);
  SYSTEMTIME in, out;
  // The zone's rule for that date, daylight time included as it was then.
  if (!ToSystemTime(utc, in) || !SystemTimeToTzSpecificLocalTime(nullptr, &in, &out)) return false;
  local = calendar_time_t{out.wYear, out.wMonth, out.wDay, out.wHour, out.wMinute, out.wSecond};
  return true;
}

void FormatUserDate(const calendar_time_t &time, bool long_format, char16_t *text, size_t units) {
  SYSTEMTIME st;
  if (!ToSystemTime(time, st) ||
      GetDateFormatW(LOCALE_USER_DEFAULT, long_format ? DATE_LONGDATE : DATE_SHORTDATE, &st, nullptr,
                     reinterpret_cast<wchar_t *>(text), static_cast<int>(units)) <= 0)
    Empty(text, units);
}

void FormatUserTime(const calendar_time_t &time, char16_t *text, size_t units) {
  SYSTEMTIME st;
  if (!ToSystemTime(time, st) ||
      GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, reinterpret_cast<wchar_t *>(text), static_cast<int>(units)) <= 0)
    Empty(text, units);
}
