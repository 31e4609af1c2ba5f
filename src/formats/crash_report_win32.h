#pragma once
// The exception filter of the guarded load: writes the crash report of a hardware exception.
#include <windows.h>

// EXCEPTION_EXECUTE_HANDLER for the codes the crash report knows (the report is written),
// else EXCEPTION_CONTINUE_SEARCH.
LONG WINAPI CrashReportFilter(EXCEPTION_POINTERS *info);
