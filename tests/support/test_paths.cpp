/*
 * Turns short names into paths that tests can open, moves whole files to and from disk, and makes
 * empty folders for what a test writes. The path lookups and the byte reader throw when the file
 * cannot be opened, while the writer records a failure and returns, so its caller runs on. Both
 * folder makers delete the folder before creating it, so call them once, ahead of the first write,
 * and keep the returned path: a second call with the same name in one process empties the folder
 * again.
 */
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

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
  // fread returns 0 both at the end and on an error, so only ferror tells them apart, and it has
  // to be asked before the stream is closed.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw std::runtime_error("cannot read " + path);
  return bytes;
}

void WriteFileBytes(const std::string &path, const std::string &bytes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) {
    ADD_FAILURE() << "cannot create " << path;
    return;
  }
  // Empty `bytes` pass: 0 written equals 0 wanted, and the open has already left an empty file.
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) ADD_FAILURE() << "cannot write " << path;
  std::fclose(f);
}

std::string ScratchFolder(const std::string &name) {
  namespace fs = std::filesystem;
#ifdef _WIN32
  const unsigned long process = GetCurrentProcessId();
#else
  const unsigned long process = static_cast<unsigned long>(getpid());
#endif
  const fs::path folder = fs::temp_directory_path() / ("trova-" + name + "-" + std::to_string(process));
  std::error_code ignored;
  // The error code keeps a failed removal from throwing; create_directories below has none, so a
  // folder that cannot be made does throw.
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  // Appending an empty name adds the final separator, so callers can join a file name with plain
  // +.
  return (folder / "").string();
}

std::vector<std::string> FolderFiles(const std::string &folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With an error code a folder that cannot be opened gives the end iterator, and so an empty
  // list.
  for (const auto &entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string GeneratedFolder(const std::string &name) {
  std::error_code error;
#ifdef _WIN32
  // Wine answers for /proc/self/exe with a drive path that does not exist; ctest runs each test
  // in its binary's folder.
  std::filesystem::path base = std::filesystem::current_path();
#else
  std::filesystem::path base = std::filesystem::canonical("/proc/self/exe", error).parent_path();
  // On failure canonical returned an empty path, which would make the folder relative.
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
