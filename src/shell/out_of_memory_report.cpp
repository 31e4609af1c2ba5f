/*
 * Reports a failed allocation and, unless told to go on, ends the process; separately, it looks up
 * the default type set by its setting.
 */
#include <windows.h>

#include "foundation/out_of_memory.h"
#include "foundation/settings.h"
#include "model/type_set.h"
#include "shell/shell_services.h"

void ReportOutOfMemory(const COutOfMemory &error, bool keep_running) {
  // Bytes to megabytes: 1572864 bytes are shown as 1.500.
  const float scale = 1.0f / 1048576.0f;
  ShowError(
      "Not enough free memory:\n %0.3f MB are requested.\n %0.3f MB are free (but may be highly "
      "fragmented).\n\nThe application will close.",
      static_cast<double>(static_cast<float>(error.requested()) * scale),
      static_cast<double>(static_cast<float>(error.available()) * scale));
  if (!keep_running) ExitProcess(static_cast<UINT>(-1));
}

type_set_t *GetDefaultTypeSet() {
  char16_t name[32];
  // The size is given in bytes, 64 for the 32 units.
  ReadSettingString(u"DefaultTypeSet", name, sizeof name, u"Garmin");
  return FindTypeSet(name);
}
