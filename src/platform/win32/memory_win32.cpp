/*
 * Gives the free physical memory in bytes, 0 when the query fails.
 */
#include "platform/memory.h"

#include <windows.h>

size_t AvailablePhysicalMemory() {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return static_cast<size_t>(status.ullAvailPhys);
}
