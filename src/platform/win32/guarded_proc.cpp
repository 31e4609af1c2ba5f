#include "platform/win32/guarded_proc.h"

#include "shell/shell_services.h"

void (*GuardedProcTestHook)(HWND, UINT) = nullptr;

namespace {

// A report's box runs a message loop of its own; a procedure that fails again inside it
// (a paint that throws at every repaint) must not stack box on box.
thread_local int ReportDepth = 0;

}  // namespace

void ReportGuardedFailure(const COutOfMemory *out_of_memory, const char *what) noexcept {
  if (ReportDepth > 0) return;
  ++ReportDepth;
  try {
    if (out_of_memory) ReportOutOfMemory(*out_of_memory, true);
    else ShowError("The action failed:\n %s.", what && *what ? what : "unknown error");
  } catch (...) {
    // Nothing is left to report with.
  }
  --ReportDepth;
}
