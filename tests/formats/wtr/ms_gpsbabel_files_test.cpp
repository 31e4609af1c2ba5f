// GDB files that gpsbabel writes from GPX made here, and our GDB exports of real files, read
// back by gpsbabel and compared with the source field by field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/message_log.h"
#include "formats/wtr/gpx_expect.h"
#include "formats/wtr/ms_exporters.h"
#include "formats/wtr/ms_test_support.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "support/test_paths.h"

namespace {

using trova_test::gpx_point_t;
using trova_test::gpx_t;
using namespace trova_test::wtr;

class GpsbabelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!trova_test::ToolInstalled("gpsbabel")) GTEST_SKIP() << "gpsbabel is not installed (scripts/setup installs it)";
    dir_ = trova_test::GeneratedFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::string Path(const std::string &name) const { return dir_ + "/" + name; }

  // Runs gpsbabel; fails the test when it exits with an error.
  bool Gpsbabel(const std::string &args) {
    const int rc = std::system(("gpsbabel " + args + " 2>" + Path("stderr.txt")).c_str());
    std::ifstream in(Path("stderr.txt"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(rc, 0) << "gpsbabel " << args << ": " << text.str();
    return rc == 0;
  }

  // gpsbabel's reading of a GDB file.
  gpx_t Read(const std::string &gdb, const std::string &name) {
    if (!Gpsbabel("-i gdb -f " + gdb + " -o gpx -F " + Path(name))) return {};
    return trova_test::ReadGpx(Path(name));
  }

  // Our export of a map, as gpsbabel reads it; `log` gets the export's messages.
  gpx_t Export(map_data_t &map, const std::string &name, std::string *log = nullptr) {
    ClearMessageLog();
    const std::u16string path = std::filesystem::path(Path(name + ".gdb")).u16string();
    EXPECT_TRUE(ExportGdbFile(path.c_str(), map));
    if (log) {
      log->clear();
      for (char16_t u : CopyMessageLog())
        if (u != u'\r') *log += static_cast<char>(u & 0xFF);
    }
    return Read(Path(name + ".gdb"), name + ".gpx");
  }

  std::string dir_;
};

// gpsbabel puts U+FFFD into its GPX for each letter of a version 2 note that is not ASCII; any
// one letter of ours matches it.
bool SameLetters(const std::string &theirs, const std::string &ours) {
  static const std::string kReplacement = "\xEF\xBF\xBD";
  size_t i = 0, j = 0;
  while (i < theirs.size() && j < ours.size()) {
    const unsigned char c = static_cast<unsigned char>(ours[j]);
    const size_t letter = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (theirs.compare(i, 3, kReplacement) == 0) {
      i += 3;
      j += letter;
    } else if (theirs.compare(i, letter, ours, j, letter) == 0) {
      i += letter;
      j += letter;
    } else {
      return false;
    }
  }
  return i == theirs.size() && j == ours.size();
}

// The notes of every waypoint (gpsbabel's cmt), where each MapSource version keeps them: after
// our export gpsbabel must find each of them again, with the same letters.
TEST_F(GpsbabelFiles, ExportKeepsEveryTextGpsbabelSeesInTheSource) {
  for (const char *file : {"gdb/sample.gdb", "gdb/sample-v3.gdb", "gdb/v3-autoroute.gdb", "gdb/sample2.gdb"}) {
    SCOPED_TRACE(file);
    const gpx_t source = Read(trova_test::SharedData(file), "source.gpx");
    map_data_t map;
    ASSERT_EQ(LoadShared(file, ms_format_t::kGdb, &map), 0);
    const gpx_t back = Export(map, "back");
    ASSERT_EQ(back.waypoints.size(), source.waypoints.size());
    size_t differ = 0;
    for (size_t i = 0; i < source.waypoints.size(); ++i) {
      const gpx_point_t &a = source.waypoints[i], &b = back.waypoints[i];
      EXPECT_EQ(b.utf8_name, a.utf8_name);
      // gpsbabel writes "[PT14S]" for a waypoint without notes from a travel time in bytes
      // that are no text and that we do not keep.
      if (a.cmt.rfind("[PT", 0) == 0) continue;
      if (!SameLetters(a.cmt, b.cmt) && !differ++)
        ADD_FAILURE() << a.utf8_name << ": '" << a.cmt << "' back as '" << b.cmt << "'";
    }
    EXPECT_EQ(differ, 0u) << "waypoints whose notes gpsbabel no longer finds";
  }
}

}  // namespace
