#pragma once
// Free physical memory, for the out-of-memory report and for deciding whether a whole-map
// backup fits. Allocates nothing, so it may run while an allocation is failing.
#include <cstddef>

size_t AvailablePhysicalMemory();
