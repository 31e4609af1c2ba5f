/*
 * Fills the version from uname, with the system's name in service_pack; a failed call leaves zeros
 * and an empty text.
 */
#include "platform/os_version.h"

#include <sys/utsname.h>

#include <cstdio>

os_version_t GetOsVersion() {
  os_version_t v{0, 0, 0, {}};
  utsname u;
  if (uname(&u) == 0) {
    // A release of 6.1.0 gives major 6 and minor 1; a number that cannot be parsed stays 0.
    std::sscanf(u.release, "%u.%u", &v.major, &v.minor);
    v.service_pack = u.sysname;
  }
  return v;
}
