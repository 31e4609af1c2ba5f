/*
 * Reads the millisecond tick count, which wraps after about 49.7 days, and local time.
 */
#include "platform/clock.h"

#include <windows.h>

uint32_t TickCount() { return GetTickCount(); }

local_time_t LocalTimeNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}
