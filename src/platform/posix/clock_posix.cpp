/*
 * Intervals use the monotonic clock, which setting the system time does not move, while calendar
 * time follows the wall clock.
 */
#include "platform/clock.h"

#include <time.h>

uint32_t TickCount() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The sum is made in 64 bits and then cut to 32, which gives the wrap; 3 s and 250000000 ns give
  // 3250.
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

local_time_t LocalTimeNow() {
  const time_t now = time(nullptr);
  tm parts{};
  localtime_r(&now, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}
