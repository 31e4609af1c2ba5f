#pragma once
// Running a load under a guard against hardware faults (bad memory access, the in-page error of a
// file that vanished while mapped, illegal instruction, division by zero, stack overflow).
#include <cstdint>

struct hardware_fault_t {
  uint32_t code = 0;
  uint64_t address = 0;
  uint32_t parameter_count = 0;
  uint64_t parameters[2] = {};
};

// Calls body(arg) and returns its result. When a guarded fault happens on this thread inside it,
// the body is abandoned at once, without unwinding (its objects are left as they are, so the
// caller must not touch what the body was writing), *fault is filled and fault_result comes
// back. C++ exceptions pass through unchanged. Where faults cannot be caught (the native build),
// the body simply runs.
int32_t RunGuarded(int32_t (*body)(void *), void *arg, int32_t fault_result, hardware_fault_t *fault);

// Whether RunGuarded catches faults on this platform.
bool CanGuardFaults();
