#pragma once
// Times shown to a person: a stored UTC time as the local time of the user's time zone, by the
// rule in force on that date (the daylight time of that summer, not of today), and the user's
// formats of a date and a time of day. posix/ and win32/ implement it.
#include <cstddef>
#include <cstdint>

// Proleptic Gregorian; month and day from 1.
struct calendar_time_t {
  int32_t year = 0;
  int32_t month = 1;
  int32_t day = 1;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

// False when the system cannot convert the date.
bool UtcToLocalTime(const calendar_time_t &utc, calendar_time_t &local);
// The user's long or short date format, and time format, into `units` units (terminator
// included); an empty text when the system cannot format the date.
void FormatUserDate(const calendar_time_t &time, bool long_format, char16_t *text, size_t units);
void FormatUserTime(const calendar_time_t &time, char16_t *text, size_t units);

// Tests only: stands in for the system's time-zone rule while set; null in the program.
extern bool (*UtcToLocalTimeHook)(const calendar_time_t &utc, calendar_time_t &local);
