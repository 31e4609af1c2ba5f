#include "support/test_paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace trova_test {

namespace {

// A test that reads a file the checkout lacks stops at once, naming the file: the exception
// ends the test as a failure, where empty data would run on into asserts or a crash.
std::string Existing(std::string path) {
  if (FILE *f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return path;
  }
  throw std::runtime_error("test data missing: " + path);
}

}  // namespace

std::string SharedData(const std::string &relative) { return Existing(std::string(TROVA_SHARED_DATA) + "/" + relative); }

std::string TestData(const std::string &relative) { return Existing(std::string(TROVA_TEST_DATA) + "/" + relative); }

std::vector<unsigned char> ReadFileBytes(const std::string &path) {
  std::vector<unsigned char> bytes;
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open " + path);
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw std::runtime_error("cannot read " + path);
  return bytes;
}

std::string GeneratedFolder(const std::string &name) {
  std::error_code error;
  std::filesystem::path base = std::filesystem::canonical("/proc/self/exe", error).parent_path();
  if (error) base = std::filesystem::current_path();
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
