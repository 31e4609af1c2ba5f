#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdio>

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

}  // namespace trova_test
