#include "formats/loader_flags.h"

std::atomic<uint8_t> LoaderBusy{0};
std::atomic<uint8_t> LoadInterrupt{0};
