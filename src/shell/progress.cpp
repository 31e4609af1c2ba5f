/*
 * Holds one shared percentage that SetProgressPercent updates and EndProgress returns to idle.
 */
#include "formats/message_log.h"
#include "shell/shell_services.h"

std::atomic<int32_t> ProgressPercent{0};

// 0 and 100 are dropped, so the idle value cannot be set here.
void SetProgressPercent(int32_t percent) {
  if (percent >= 1 && percent <= 99 && ProgressPercent.load() != percent) ProgressPercent = percent;
}

const char16_t *EndProgress() {
  ProgressPercent = 0;
  return LoadResString(GetWarningCount() ? kStrReadyModified : kStrReady);
}
