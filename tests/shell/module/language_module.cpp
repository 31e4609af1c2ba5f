// A language module with code in it: loading it as a program library would run this.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) SetEnvironmentVariableW(L"TROVA_MODULE_CODE_RAN", L"1");
  return TRUE;
}
