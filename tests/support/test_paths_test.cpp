// The readers of test data: a file the checkout lacks ends the test at once, naming the file.
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(TestData, AMissingFileStopsTheTestWithItsPath) {
  const struct {
    const char *what;
    std::string (*reader)();
    const char *named;
  } cases[] = {
      {"shared", [] { return trova_test::SharedData("img/no-such-map.img"); }, "img/no-such-map.img"},
      {"fixture", [] { return trova_test::TestData("polish/no-such-fixture.mp"); }, "polish/no-such-fixture.mp"},
      {"bytes", [] { return std::to_string(trova_test::ReadFileBytes("/no/such/file.bin").size()); }, "/no/such/file.bin"},
  };
  for (const auto &c : cases) {
    try {
      c.reader();
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const std::runtime_error &e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(trova_test::ReadFileBytes(trova_test::SharedData("img/town.img")).size(), 6144u);
}

}  // namespace
