#include "shell/shell_services.h"

// Read at start-up; snapping and sticking are on until the settings say otherwise.
std::atomic<uint8_t> OptionSnapToGrid{1};
std::atomic<uint8_t> OptionStick{1};
