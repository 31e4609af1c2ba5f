// The fault guard without __try: a vectored handler notes a fault of a guarded thread and lets
// the thread resume in a landing routine, on a spare stack inside the guard's own frame, which
// jumps back to the guard. The exception is dispatched to its end in the normal way, and the
// report is written after the jump, outside any handler.
#include "platform/crash_guard.h"

#include <windows.h>

#include <atomic>

namespace {

struct guard_t {
  void *jump[5];
  hardware_fault_t fault;
  guard_t *outer;
  // The landing routine runs here: the faulting stack may be exhausted.
  alignas(16) unsigned char landing_stack[16384];
};

thread_local guard_t *current_guard = nullptr;

bool IsGuardedCode(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_STACK_OVERFLOW:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void LandAfterFault() { __builtin_longjmp(current_guard->jump, 1); }

LONG CALLBACK GuardHandler(EXCEPTION_POINTERS *info) {
  guard_t *guard = current_guard;
  if (!guard || !info || !info->ExceptionRecord || !info->ContextRecord) return EXCEPTION_CONTINUE_SEARCH;
  const EXCEPTION_RECORD &r = *info->ExceptionRecord;
  if (!IsGuardedCode(r.ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
  hardware_fault_t &f = guard->fault;
  f.code = r.ExceptionCode;
  f.address = reinterpret_cast<uintptr_t>(r.ExceptionAddress);
  f.parameter_count = r.NumberParameters;
  for (DWORD i = 0; i < 2 && i < r.NumberParameters; ++i) f.parameters[i] = r.ExceptionInformation[i];
  // As if LandAfterFault had been called: 16-byte aligned stack less the return address.
  uintptr_t sp = reinterpret_cast<uintptr_t>(guard->landing_stack + sizeof guard->landing_stack);
  sp = (sp & ~uintptr_t(15)) - 64 - sizeof(void *);
  CONTEXT &c = *info->ContextRecord;
#if defined(_M_X64) || defined(__x86_64__)
  c.Rsp = sp;
  c.Rip = reinterpret_cast<uintptr_t>(&LandAfterFault);
#else
  c.Esp = static_cast<DWORD>(sp);
  c.Eip = static_cast<DWORD>(reinterpret_cast<uintptr_t>(&LandAfterFault));
#endif
  return EXCEPTION_CONTINUE_EXECUTION;
}

void InstallHandlerOnce() {
  static std::atomic<bool> installed{false};
  if (!installed.exchange(true)) AddVectoredExceptionHandler(1, GuardHandler);
}

// Restores the outer guard and frees this one, also when a C++ exception leaves the body.
struct guard_scope_t {
  guard_t *guard;
  explicit guard_scope_t(guard_t *g) : guard(g) {
    g->outer = current_guard;
    current_guard = g;
  }
  ~guard_scope_t() {
    current_guard = guard->outer;
    delete guard;
  }
};

}  // namespace

bool CanGuardFaults() { return true; }

__attribute__((noinline)) int32_t RunGuarded(int32_t (*body)(void *), void *arg, int32_t fault_result,
                                             hardware_fault_t *fault) {
  InstallHandlerOnce();
  guard_t *volatile guard = new guard_t{};
  hardware_fault_t *volatile fault_out = fault;
  volatile int32_t on_fault = fault_result;
  guard_scope_t scope(guard);
  if (__builtin_setjmp(guard->jump) != 0) {
    // Back from LandAfterFault: the body's frames are gone, this one is whole again.
    if (fault_out) *fault_out = guard->fault;
    return on_fault;
  }
  return body(arg);
}
