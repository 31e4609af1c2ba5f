#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace trova_test {

std::string SharedData(const std::string &relative) { return std::string(TROVA_SHARED_DATA) + "/" + relative; }

std::string TestData(const std::string &relative) { return std::string(TROVA_TEST_DATA) + "/" + relative; }

std::vector<unsigned char> ReadFileBytes(const std::string &path) {
  std::vector<unsigned char> bytes;
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) {
    ADD_FAILURE() << "cannot open " << path;
    return bytes;
  }
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes;
}

std::string GeneratedFolder(const std::string &name) {
  std::error_code error;
#ifdef _WIN32
  // Wine answers for /proc/self/exe with a drive path that does not exist; ctest runs each test
  // in its binary's folder.
  std::filesystem::path base = std::filesystem::current_path();
#else
  std::filesystem::path base = std::filesystem::canonical("/proc/self/exe", error).parent_path();
  if (error) base = std::filesystem::current_path();
#endif
  const std::filesystem::path folder = base / "generated" / name;
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder);
  return folder.string();
}

bool ToolInstalled(const std::string &tool) {
#ifdef _WIN32
  (void)tool;
  return false;
#else
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
#endif
}

}  // namespace trova_test
