#pragma once
// The operating system's version record, for the crash report.
#include <cstdint>
#include <string>

struct os_version_t {
  uint32_t platform_id;
  uint32_t major;
  uint32_t minor;
  // The whole service-pack text (UTF-8); may be empty.
  std::string service_pack;
};

os_version_t GetOsVersion();
