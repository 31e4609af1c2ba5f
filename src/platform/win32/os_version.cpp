/*
 * Asks GetVersionExA for platform, version and service pack; on failure the fields keep their zero
 * or empty start values.
 */
#include "platform/os_version.h"

#include <windows.h>

os_version_t GetOsVersion() {
  os_version_t v{0, 0, 0, {}};
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (GetVersionExA(&info)) {
    v.platform_id = info.dwPlatformId;
    v.major = info.dwMajorVersion;
    v.minor = info.dwMinorVersion;
    v.service_pack = info.szCSDVersion;
  }
  return v;
}
