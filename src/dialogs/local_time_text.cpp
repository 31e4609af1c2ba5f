/*
 * Splits OLE dates into calendar fields, shows them in local time, and writes spans as hours,
 * minutes and seconds. Values are first rounded to an integer count of the smallest unit shown and
 * then split by integer division, so a carry reaches the higher fields. LocalDateTimeText chains
 * the UTC split, the conversion to local time and the user's formats.
 */
#include "dialogs/local_time_text.h"

#include <cmath>

#include "foundation/format_text.h"

namespace {

// 24 * 3600 * 100.
constexpr int64_t kHundredthsPerDay = 8640000;

// Days since 1970-01-01 to the civil date (proleptic Gregorian, eras of 400 years).
void CivilFromDays(int64_t z, int32_t &year, int32_t &month, int32_t &day) {
  // Moves day 0 to 1 March of year 0, so that a leap day comes last in its year.
  z += 719468;
  // Division truncates toward zero, so negative days are shifted first: day -1 belongs to era -1,
  // not 0.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing: day 1460 gives (1460 - 1) / 365 = 3, still the fourth
  // year, where 1460 / 365 would give 4.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0. Day 31 gives month 157 / 153 = 1 and day 31 - 31 + 1 = 1, which
  // is 1 April.
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int32_t>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// OLE day 0 is 1899-12-30, 25569 days before 1970-01-01.
constexpr int64_t kOleEpochFromUnix = -25569;

}  // namespace

bool OleDateToCalendar(double ole, calendar_time_t &utc, int32_t *hundredths) {
  // Year 100 to 9999, the range of OLE dates.
  if (!(ole > -657435.0 && ole < 2958466.0)) return false;
  double whole = std::trunc(ole);
  // -1.25 is day -1 at 06:00, so the fraction loses its sign.
  const double fraction = std::fabs(ole - whole);
  int64_t day = static_cast<int64_t>(whole);
  const int64_t unit = hundredths ? 1 : 100;
  // For whole seconds, 0.999999 of a day is 86399.91, rounds to 86400 and becomes 8640000, which
  // the next test carries.
  int64_t time = std::llround(fraction * static_cast<double>(kHundredthsPerDay / unit)) * unit;
  if (time >= kHundredthsPerDay) {
    // Rounded up into the next calendar day.
    time -= kHundredthsPerDay;
    ++day;
  }
  CivilFromDays(day + kOleEpochFromUnix, utc.year, utc.month, utc.day);
  const int64_t seconds = time / 100;
  utc.hour = static_cast<int32_t>(seconds / 3600);
  utc.minute = static_cast<int32_t>(seconds / 60 % 60);
  utc.second = static_cast<int32_t>(seconds % 60);
  if (hundredths) *hundredths = static_cast<int32_t>(time % 100);
  return true;
}

pstring LocalDateTimeText(double utc_ole, bool long_date, bool hundredths) {
  calendar_time_t utc, local;
  int32_t cs = 0;
  char16_t date[64] = {}, time[64] = {};
  if (OleDateToCalendar(utc_ole, utc, hundredths ? &cs : nullptr) && UtcToLocalTime(utc, local)) {
    FormatUserDate(local, long_date, date, 64);
    FormatUserTime(local, time, 64);
  }
  char16_t text[160];
  if (hundredths)
    FormatText(text, 160, "%s %s.%02d", ToUtf8(date).c_str(), ToUtf8(time).c_str(), cs);
  else
    FormatText(text, 160, "%s %s", ToUtf8(date).c_str(), ToUtf8(time).c_str());
  return pstring(text);
}

pstring DurationText(double seconds, bool hundredths) {
  const char *sign = seconds < 0 ? "-" : "";
  const double span = std::fabs(seconds);
  char16_t text[64];
  // Written as a negation so that NaN fails too; the limit keeps the hundredths far inside 64
  // bits.
  if (!(span < 1e12)) return pstring();
  if (hundredths) {
    const int64_t cs = std::llround(span * 100.0);
    // An hour is 360000 hundredths and a minute 6000, so a remainder of 5999 shows as 59.99.
    FormatText(text, 64, "%s%lld:%02d:%02.2f", sign, static_cast<long long>(cs / 360000),
               static_cast<int>(cs / 6000 % 60), static_cast<double>(cs % 6000) / 100.0);
  } else {
    const int64_t s = static_cast<int64_t>(std::floor(span + 0.5));
    FormatText(text, 64, "%s%lld:%02d:%02d", sign, static_cast<long long>(s / 3600), static_cast<int>(s / 60 % 60),
               static_cast<int>(s % 60));
  }
  return pstring(text);
}
