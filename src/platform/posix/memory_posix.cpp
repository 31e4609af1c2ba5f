/*
 * Multiplies the available pages by the page size; when the system cannot tell either, the answer
 * is 0.
 */
#include "platform/memory.h"

#include <unistd.h>

size_t AvailablePhysicalMemory() {
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<size_t>(pages) * static_cast<size_t>(page_size);
}
