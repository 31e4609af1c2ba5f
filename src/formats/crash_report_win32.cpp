/*
 * Copies a Windows exception into a platform-neutral record and lets the report writer's result
 * decide whether the handler runs.
 */
#include "formats/crash_report_win32.h"

#include "formats/message_log.h"

LONG WINAPI CrashReportFilter(EXCEPTION_POINTERS *info) {
  if (!info || !info->ExceptionRecord) return EXCEPTION_CONTINUE_SEARCH;
  const EXCEPTION_RECORD &r = *info->ExceptionRecord;
  crash_record_t record{};
  record.code = r.ExceptionCode;
  record.address = reinterpret_cast<uintptr_t>(r.ExceptionAddress);
  record.parameter_count = r.NumberParameters;
  // Parameters the exception does not supply stay zero from the initialisation above.
  for (DWORD i = 0; i < 2 && i < r.NumberParameters; ++i) record.parameters[i] = r.ExceptionInformation[i];
  return WriteCrashReport(record) ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_SEARCH;
}
