// No fault guard in the native build: a fault ends the process, as it does in the tests.
#include "platform/crash_guard.h"

int32_t RunGuarded(int32_t (*body)(void *), void *arg, int32_t, hardware_fault_t *) { return body(arg); }

bool CanGuardFaults() { return false; }
