/*
 * Checks the MPS and GDB exporters mostly by round trip: a map is loaded or built, written to
 * memory, loaded again and compared with the GPX values for the same data. Other tests make the
 * writing fail and look at the result, the message log and the file on disk. The log, the recorded
 * service calls and the ExportSaveAsDialog hook are shared between tests, so a test clears or sets
 * them just before the step it checks. The last test goes through the registered file types
 * instead of calling the writers directly.
 */
#include "formats/wtr/ms_exporters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "formats/file_types.h"
#include "formats/message_log.h"
#include "formats/wtr/gpx_expect.h"
#include "formats/wtr/ms_records.h"
#include "formats/wtr/ms_test_support.h"
#include "foundation/codepage.h"
#include "foundation/format_text.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"
#include "support/service_fakes.h"
#include "support/test_paths.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

using bytes_t = std::vector<unsigned char>;
using trova_test::Latin1;
using trova_test::NearDegrees;
using namespace trova_test::wtr;

// A name made up for one label counts as used for later ones. In the second row the second "Camp"
// becomes "Camp (2)", so the real label "Camp (2)" must become "Camp (2) (2)". In the third row
// the label "Camp (2)" comes first, so the second plain "Camp" skips to "Camp (3)".
TEST(MakeUniqueName, NamesNeverRepeatWithinOneCounter) {
  struct row_t {
    std::vector<const char16_t *> labels;
    std::vector<std::string> names;
  } rows[] = {
      {{u"Camp", u"Camp", u"Camp"}, {"Camp", "Camp (2)", "Camp (3)"}},
      {{u"Camp", u"Camp", u"Camp (2)"}, {"Camp", "Camp (2)", "Camp (2) (2)"}},
      {{u"Camp (2)", u"Camp", u"Camp"}, {"Camp (2)", "Camp", "Camp (3)"}},
      {{u"", u""}, {"", " (2)"}},
  };
  for (const row_t &r : rows) {
    // Each row needs a fresh counter, as names used in one row would otherwise change those of the
    // next.
    name_counter_t counter;
    std::vector<std::string> names;
    for (const char16_t *label : r.labels) names.push_back(Latin1(MakeUniqueName(pstring(label), counter)));
    EXPECT_EQ(names, r.names);
  }
}

bytes_t Written(bool (*write)(COutputFile &, map_data_t &), map_data_t &map) {
  CMemoryFile file;
  // This is EXPECT and not ASSERT because a fatal GoogleTest assertion can only stand in a
  // function that returns void.
  EXPECT_TRUE(write(file, map));
  return file.bytes;
}

bytes_t Concat(const unsigned char *a, size_t an, const unsigned char *b, size_t bn) {
  bytes_t out(a, a + an);
  out.insert(out.end(), b, b + bn);
  return out;
}

// The 9 waypoints, 9 tracks and the route of sample.gpx, as gpsbabel wrote them.
void LoadSample(map_data_t *map) {
  // A fatal failure here leaves only this helper; the calling test goes on with whatever the map
  // holds then.
  ASSERT_EQ(LoadShared("gdb/gb-v2.gdb", ms_format_t::kGdb, map), kLoadDone);
}

TEST(Exporters, FilesWithoutItemsAreTheHeaderAndTheEndRecord) {
  map_data_t empty;
  EXPECT_EQ(Written(WriteMpsFile, empty), Concat(kMpsHeader, 44, kMsEndRecord, 7));
  EXPECT_EQ(Written(WriteGdbFile, empty), Concat(kGdbHeader, 54, kMsEndRecord, 7));
  // A route alone writes no MPS record, and hidden items are not written at all.
  map_data_t map;
  LoadSample(&map);
  // Waypoints and tracks are hidden while the route stays visible, so the 51 bytes expected below
  // are the 44-byte header and the 7-byte end record.
  for (map_object_t &o : map.lists[0].objects) o.flags |= kObjDeleted;
  for (map_object_t &o : map.lists[1].objects)
    if (IsTrackObject(o)) o.flags |= kObjDeleted;
  EXPECT_EQ(Written(WriteMpsFile, map).size(), 51u);
}

TEST(Exporters, GdbExportReloadsWithTheSameData) {
  map_data_t map;
  LoadSample(&map);
  bytes_t file = Written(WriteGdbFile, map);
  map_data_t back;
  // Cleared after the export, so the log compared below holds only what the reload said: the
  // version line and no warning.
  ClearMessageLog();
  ASSERT_EQ(LoadBytes(file, ms_format_t::kGdb, &back), kLoadDone);
  EXPECT_EQ(ToUtf8(CopyMessageLog().c_str()), "Format version: 0x6D.");
  ExpectMapMatchesGpx(back, trova_test::ReadGpx(trova_test::SharedData("gdb/sample.gpx")));
  // What a reader needs beyond the GPX: symbols, comments and the track records survive.
  auto a = map.lists[0].objects.begin();
  // Both lists are walked in step, which relies on the export keeping the order of the waypoints.
  for (const map_object_t &o : back.lists[0].objects) {
    // Version 3 holds letters where version 2 held code page bytes.
    EXPECT_EQ(DecodeMapText(o.comment), DecodeMapText(a->comment));
    EXPECT_EQ(dynamic_cast<const waypoint_info_t *>(o.extra->wtr)->symbol,
              dynamic_cast<const waypoint_info_t *>(a->extra->wtr)->symbol);
    ++a;
  }
}

TEST(Exporters, MpsExportReloadsWaypointsAndTracks) {
  map_data_t map;
  LoadSample(&map);
  bytes_t file = Written(WriteMpsFile, map);
  map_data_t back;
  ASSERT_EQ(LoadBytes(file, ms_format_t::kMps, &back), kLoadDone);
  // MPS waypoints have no time and MPS files no routes.
  trova_test::gpx_t g = trova_test::ReadGpx(trova_test::SharedData("gdb/sample.gpx"));
  // The expected values are cut down to what the format can hold, so the reloaded map must lack
  // these parts too; a time that turned up in a waypoint would be a difference.
  for (trova_test::gpx_point_t &w : g.waypoints) w.has_time = false;
  g.routes.clear();
  ExpectMapMatchesGpx(back, g);
}

// The routes refer to their waypoints by pointer, and a label alone could not tell the two A's
// apart. The file must therefore carry the unique name "A (2)" in both the waypoint and the route,
// or the reloaded route would start at the wrong A.
TEST(Exporters, DuplicateLabelsAndTheRouteThatNamesThem) {
  // Two waypoints labelled A; the route goes through the second one, then B.
  map_data_t map;
  for (float lat : {1.0f, 2.0f}) {
    map_object_t *o = AddNewObject(map, 0);
    o->flags |= kObjWaypoint;
    o->label = u"A";
    AddObjectPointItem(o->points, object_point_t{8.0f, lat, 0, 0, 0});
  }
  map_object_t *b = AddNewObject(map, 0);
  b->flags |= kObjWaypoint;
  b->label = u"B";
  AddObjectPointItem(b->points, object_point_t{9.0f, 3.0f, 0, 0, 0});
  map_object_t *second = &*std::next(map.lists[0].objects.begin());
  // Two routes with one label show that route names are made unique as well: the second comes back
  // as "R (2)".
  for (const char16_t *label : {u"R", u"R"}) {
    map_object_t *r = AddNewObject(map, 1);
    r->kind = 1;
    r->flags |= kObjRoute;
    r->label = label;
    object_element_t e;
    e.points = {{8.0f, 2.0f}, {8.5f, 2.5f}, {9.0f, 3.0f}};
    AddObjectElement(r->elements, e);
    auto *info = new route_info_t;
    // One entry for each of the element's three points. The null in the middle stands for a point
    // of the line that has no waypoint, and only the two ends are expected back.
    info->waypoints.resize(3);
    info->waypoints[0] = second;
    info->waypoints[1] = nullptr;
    info->waypoints[2] = b;
    GetObjectExtra(&r->extra).wtr = info;
  }
  bytes_t file = Written(WriteGdbFile, map);
  map_data_t back;
  ASSERT_EQ(LoadBytes(file, ms_format_t::kGdb, &back), kLoadDone);
  std::vector<std::string> labels;
  for (const map_object_t &o : back.lists[0].objects) labels.push_back(Latin1(o.label));
  EXPECT_EQ(labels, (std::vector<std::string>{"A", "A (2)", "B"}));
  const map_object_t *reloaded_second = &*std::next(back.lists[0].objects.begin());
  ASSERT_EQ(back.lists[1].objects.size(), 2u);
  EXPECT_EQ(Latin1(back.lists[1].objects.back().label), "R (2)");
  for (const map_object_t &r : back.lists[1].objects) {
    const auto *info = dynamic_cast<const route_info_t *>(r.extra->wtr);
    ASSERT_EQ(info->waypoints.size(), 2u) << "the intermediate point is not written";
    // Compares addresses: the route has to point at the very object in the waypoint list, not at
    // an equal one.
    EXPECT_EQ(info->waypoints[0], reloaded_second);
    EXPECT_EQ(Latin1(info->waypoints[1]->label), "B");
    EXPECT_TRUE(NearDegrees(r.elements[0].points[0].y, 2.0) && NearDegrees(r.elements[0].points[1].y, 3.0));
  }
}

// The route still names a waypoint that is flagged as deleted. The export has to succeed, warn
// once and write the route without it, so that the reloaded route holds no null entry.
TEST(Exporters, RouteThroughAWaypointThatIsNotWrittenLeavesItOut) {
  map_data_t map;
  LoadSample(&map);
  map_object_t &gosel = *std::find_if(map.lists[0].objects.begin(), map.lists[0].objects.end(),
                                      [](const map_object_t &o) { return Latin1(o.label) == "Gosel"; });
  gosel.flags |= kObjDeleted;
  gosel.label = pstring(u"G\xFFF6sel");  // the warning quotes it in the map's letters
  ClearMessageLog();
  bytes_t file = Written(WriteGdbFile, map);
  EXPECT_EQ(ToUtf8(CopyMessageLog().c_str()),
            "WARNING: Route \"NARVA-Leipzig\": waypoint \"G\u00F6sel\" is not exported and is left out of the route.");
  map_data_t back;
  ASSERT_EQ(LoadBytes(file, ms_format_t::kGdb, &back), kLoadDone);
  // Of the sample's 9 waypoints one was hidden.
  EXPECT_EQ(back.lists[0].objects.size(), 8u);
  const map_object_t &route = *std::find_if(back.lists[1].objects.begin(), back.lists[1].objects.end(),
                                            [](const map_object_t &o) { return IsRouteObject(o); });
  const auto *info = dynamic_cast<const route_info_t *>(route.extra->wtr);
  ASSERT_EQ(info->waypoints.size(), 8u);
  for (const map_object_t *w : info->waypoints) {
    ASSERT_NE(w, nullptr) << "every route waypoint is in the file";
    EXPECT_NE(Latin1(w->label), "Gosel");
  }
}

// Each failure has to end in a false result and exactly one warning, whether it comes at once or
// well after the fixed header of 44 or 54 bytes.
TEST(Exporters, WriteErrorsAreFailures) {
  map_data_t map;
  LoadSample(&map);
  for (size_t fail_after : {size_t{0}, size_t{100}, size_t{20000}}) {
    for (auto write : {WriteMpsFile, WriteGdbFile}) {
      CMemoryFile file(fail_after);
      ClearMessageLog();
      EXPECT_FALSE(write(file, map)) << fail_after;
      EXPECT_EQ(ToUtf8(CopyMessageLog().c_str()), "WARNING: Write error: 0x1c.") << fail_after;
    }
  }
  // Files that cannot be made or written are shown to the user.
  trova_test::ResetServiceFakes();
  // Both exports run before the recorded calls are taken, so the expected list also fixes their
  // order.
  EXPECT_FALSE(ExportGdbFile(u"/nonexistent-folder/x.gdb", map));
  EXPECT_FALSE(ExportMpsFile(u"/nonexistent-folder/x.mps", map));
  EXPECT_EQ(trova_test::TakeServiceCalls(),
            (std::vector<std::string>{"ShowError: Can't create file:\n /nonexistent-folder/x.gdb",
                                      "ShowError: Can't create file:\n /nonexistent-folder/x.mps"}));
}

#ifndef _WIN32
// A card that fills up halfway: the file size limit makes the writes fail as a full card does.
class FileSizeLimit {
 public:
  // Lowers the limit for the whole process while the object lives, so any other file written in
  // that time is limited too.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
    // limit returns an error that the exporter can report.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered. An ordinary process may raise it again up to the hard limit,
    // but could not raise a lowered hard limit.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is restored before the signal handler, so the signal is still ignored for as long as
  // the low limit holds.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

TEST(Exporters, FailingExportOverAnExistingFileLeavesItByteForByte) {
  map_data_t map;
  LoadSample(&map);
  const std::string folder = trova_test::ScratchFolder("export-failing");
  // The old files are real files of another program, larger than the limit below.
  const bytes_t old = trova_test::ReadFileBytes(trova_test::SharedData("gdb/sample.gdb"));
  // With old content of more than twice the 4096 bytes allowed below, an export that wrote
  // straight into the file would leave a visible change.
  ASSERT_GT(old.size(), 8192u);
  for (auto exporter : {ExportGdbFile, ExportMpsFile}) {
    const std::string target = folder + "waypoints.gdb";
    trova_test::WriteFileBytes(target, std::string(old.begin(), old.end()));
    trova_test::ResetServiceFakes();
    ClearMessageLog();
    {
      // The inner block lifts the limit before the checks run, so they read files and report under
      // the normal limit.
      FileSizeLimit limit(4096);
      EXPECT_FALSE(exporter(std::u16string(target.begin(), target.end()).c_str(), map));
    }
    EXPECT_EQ(trova_test::ReadFileBytes(target), old);
    // The full folder listing is compared, so a leftover under any name would fail the test.
    EXPECT_EQ(trova_test::FolderFiles(folder), std::vector<std::string>{"waypoints.gdb"}) << "the temporary is gone";
    EXPECT_EQ(ToUtf8(CopyMessageLog().c_str()), "WARNING: Write error: 0x1b.");
    EXPECT_EQ(trova_test::TakeServiceCalls(), std::vector<std::string>{"ShowError: Can't write file:\n " + target});
  }
}
#endif

}  // namespace

namespace {

std::u16string TempPath(const char *name) {
  return (std::filesystem::temp_directory_path() / name).u16string();
}

// Takes the place of the dialog: it ignores the proposed path and writes its own choice into the
// caller's buffer, which must hold the name and the final zero. For "gdb" the choice is
// trova-export-test.gdb in the temporary folder.
bool AnswerWithTempFile(const char16_t *extension, const char16_t *, char16_t *path) {
  std::u16string chosen = TempPath("trova-export-test.") + extension;
  std::copy(chosen.begin(), chosen.end(), path);
  // std::copy does not add the terminating zero.
  path[chosen.size()] = 0;
  return true;
}

TEST(Exporters, RegisteredExportsAskForTheirFile) {
  // Export 0 is MPS, export 1 GDB; the loaders come before their exporters.
  ASSERT_NE(FindExportType(0), nullptr);
  ASSERT_NE(FindExportType(1), nullptr);
  EXPECT_EQ(std::u16string(FindExportType(0)->key), u"garmin-mps");
  EXPECT_EQ(std::u16string(FindExportType(1)->key), u"garmin-gdb");
  bytes_t gdb = trova_test::ReadFileBytes(trova_test::SharedData("gdb/gb-v1.gdb"));
  file_type_t *saver = nullptr;
  uint8_t wtr = 0;
  std::unique_ptr<CMapLoader> loader(FindLoaderForFile(gdb.data(), gdb.size(), u"x.gdb", &saver, &wtr));
  ASSERT_NE(loader, nullptr);
  // The loader lookup must hand back the same registered entry as the export list, so the pointers
  // are compared and not just the keys.
  EXPECT_EQ(saver, FindExportType(1));
  EXPECT_EQ(wtr, 1);

  map_data_t map;
  LoadSample(&map);
  std::unique_ptr<CMapSaver> exporter(FindExportType(1)->saver());
  // Without a dialog nothing is written, least of all over the proposed (the map's own) file.
  ExportSaveAsDialog = nullptr;
  EXPECT_FALSE(exporter->Save(nullptr, u"/nonexistent-folder/map.mp", &map));
  ExportSaveAsDialog = AnswerWithTempFile;
  EXPECT_TRUE(exporter->Save(nullptr, u"map.mp", &map));
  // The hook is global and would otherwise stay in force for the tests that follow.
  ExportSaveAsDialog = nullptr;
  std::filesystem::path written(TempPath("trova-export-test.gdb"));
  bytes_t bytes = trova_test::ReadFileBytes(written.string());
  // Saving through the dialog must give the same bytes as writing to memory, which also shows that
  // the path chosen in the dialog was used and not the proposed map.mp.
  EXPECT_EQ(bytes, Written(WriteGdbFile, map));
  std::filesystem::remove(written);
}

}  // namespace
