#pragma once
// Time for the core: a millisecond tick for intervals and the local calendar time for names.
#include <cstdint>

// Milliseconds since some fixed moment; wraps after 49.7 days, so intervals are unsigned
// differences.
uint32_t TickCount();

struct local_time_t {
  int32_t year;
  int32_t month;  // 1..12
  int32_t day;    // 1..31
  int32_t hour;
  int32_t minute;
  int32_t second;
};
local_time_t LocalTimeNow();
