/*
 * Loads GDB and MPS files and checks the resulting map objects, the message log and the offsets
 * noted for the source. Shared sample files give known counts and texts, while small files built
 * in memory from encoded records single out one rule each, such as how routes find their waypoints
 * or what a cut record does. GdbFile and MpsFile put such records between a fixed header and the
 * end record, and LoadBytes turns the bytes into a map_data_t with waypoints in lists[0] and
 * routes and tracks in lists[1]. The message log, LoadInterrupt and ProgressPercent outlive a
 * single load, so the tests that use them set them first.
 */
#include "formats/wtr/ms_loaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/loader_flags.h"
#include "formats/message_log.h"
#include "formats/wtr/gpx_expect.h"
#include "formats/wtr/ms_test_support.h"
#include "foundation/format_text.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "model/wtr_records.h"
#include "shell/shell_services.h"
#include "support/test_paths.h"

namespace {

using bytes_t = std::vector<unsigned char>;
using trova_test::Latin1;
using trova_test::NearDegrees;
using namespace trova_test::wtr;

TEST(GdbLoader, SharedFilesAsMapObjects) {
  // gpsbabel's files of the GDB versions 1, 2 and 3, each with the data of sample.gpx.
  trova_test::gpx_t g = trova_test::ReadGpx(trova_test::SharedData("gdb/sample.gpx"));
  struct row_t {
    const char *file;
    const char *log;
  } rows[] = {
      {"gdb/gb-v1.gdb", "Format version: 0x6B."},
      {"gdb/gb-v2.gdb", "Format version: 0x6C."},
      {"gdb/gb-v3.gdb", "Format version: 0x6D."},
  };
  for (const row_t &r : rows) {
    SCOPED_TRACE(r.file);
    map_data_t map;
    ClearMessageLog();
    ASSERT_EQ(LoadShared(r.file, ms_format_t::kGdb, &map), kLoadDone);
    // The whole log is compared, so a warning beside the version line fails the test too.
    EXPECT_EQ(ToUtf8(CopyMessageLog().c_str()), r.log);
    ExpectMapMatchesGpx(map, g);
    ASSERT_EQ(map.source_files.size(), 1u);
    EXPECT_EQ(map.source_files.front().attached, 1);
    EXPECT_EQ(map.header_is_default, 1);
    EXPECT_EQ(map.header_end_offset, 0x42);  // the first waypoint record
    // Compared by address: each object points at the entry in the map's own source_files, which
    // must therefore stay where it is while objects refer to it.
    for (const map_object_t &o : map.lists[0].objects) EXPECT_EQ(o.source_file, &map.source_files.front());
  }
}

TEST(GdbLoader, MapSourceFileWithMapPointsAndViaRoute) {
  map_data_t map;
  ASSERT_EQ(LoadShared("gdb/sample.gdb", ms_format_t::kGdb, &map), kLoadDone);
  EXPECT_EQ(map.lists[0].objects.size(), 199u);
  ASSERT_EQ(map.lists[1].objects.size(), 10u);
  // The route visits all 199 waypoint records, which MapSource wrote before the route; "428"
  // and "559" stand where the waypoint before them stands, and their links have one point.
  const map_object_t &route = map.lists[1].objects.front();
  ASSERT_TRUE(IsRouteObject(route));
  const auto *info = dynamic_cast<const route_info_t *>(route.extra->wtr);
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(route.elements.size(), 1u);
  // The two lists run in parallel: waypoints[i] belongs to points[i] of the only element, and is
  // null where the route passes a point that has no waypoint. That is why the bound entries are
  // counted below instead of taking the size.
  ASSERT_EQ(info->waypoints.size(), route.elements[0].points.size());
  ASSERT_GE(info->waypoints.size(), 199u);
  size_t bound = 0;
  for (map_object_t *w : info->waypoints) bound += w != nullptr;
  EXPECT_EQ(bound, 199u);
  EXPECT_EQ(Latin1(info->waypoints[0]->label), "NARVA");
  // The map points have Garmin symbols: the map became a Garmin map.
  EXPECT_EQ(map.type_set, &GarminTypeSet);
}

// A GDB file of our own records: header, the records, end record.
bytes_t GdbFile(uint16_t version, std::initializer_list<bytes_t> records) {
  // The 'D' record takes bytes 6 to 12 of the 54 header bytes, and its last two hold the version,
  // low byte first: 0x6D becomes 6D 00.
  bytes_t f(kGdbHeader, kGdbHeader + 54);
  f[11] = static_cast<unsigned char>(version);
  f[12] = static_cast<unsigned char>(version >> 8);
  for (const bytes_t &r : records) f.insert(f.end(), r.begin(), r.end());
  f.insert(f.end(), kMsEndRecord, kMsEndRecord + 7);
  return f;
}

// The fields not set here keep the defaults of ms_waypoint_t. SymbolsGiveGarminTypes counts on
// them when it expects display 1 and no time.
bytes_t Waypoint(const char16_t *name, uint32_t symbol, float lat, float lon) {
  ms_waypoint_t w;
  w.name = name;
  w.symbol = symbol;
  w.lat = lat;
  w.lon = lon;
  return EncodeGdbWaypoint(w);
}

bytes_t Route(const char16_t *name, std::initializer_list<const char16_t *> names) {
  ms_route_t r;
  r.name = name;
  // Route points get positions of their own, at latitudes 10, 11, 12 and so on and longitude 20,
  // whatever waypoints bear the same names. A test can thus tell a route's stored position from
  // that of the waypoint it binds to.
  float lat = 10;
  for (const char16_t *n : names) {
    ms_route_waypoint_t w;
    w.name = n;
    w.position = {lat, 20};
    lat += 1;
    r.waypoints.push_back(w);
  }
  return EncodeGdbRoute(r);
}

// Gives access by index to one list of the map. The pointers lead into the map itself, so they can
// be compared with the waypoints a route is bound to, and they hold only as long as the map does.
std::vector<const map_object_t *> Objects(const map_data_t &map, unsigned kind) {
  std::vector<const map_object_t *> out;
  for (const map_object_t &o : map.lists[kind].objects) out.push_back(&o);
  return out;
}

TEST(GdbLoader, RoutesBindToTheWaypointsReadBeforeThem) {
  // Two waypoints share the label A, and B comes after the route that names it. Binding looks only
  // at what has been read so far, so R gets the second A, null, and the second A again.
  bytes_t f = GdbFile(kGdbVersion3, {Waypoint(u"A", 2, 1, 2), Waypoint(u"A", 2, 3, 4), Route(u"R", {u"A", u"B", u"A"}),
                            Waypoint(u"B", 2, 5, 6), Route(u"E", {})});
  map_data_t map;
  ASSERT_EQ(LoadBytes(f, ms_format_t::kGdb, &map), kLoadDone);
  auto points = Objects(map, 0);
  auto lines = Objects(map, 1);
  ASSERT_EQ(points.size(), 3u);
  ASSERT_EQ(lines.size(), 2u);
  const auto *r = dynamic_cast<const route_info_t *>(lines[0]->extra->wtr);
  ASSERT_EQ(r->waypoints.size(), 3u);
  EXPECT_EQ(r->waypoints[0], points[1]) << "the later waypoint of the label";
  EXPECT_EQ(r->waypoints[1], nullptr) << "B is stored after the route";
  EXPECT_EQ(r->waypoints[2], points[1]);
  ASSERT_EQ(lines[0]->elements[0].points.size(), 3u);
  // The third point keeps the route's own latitude, 10 + 2 = 12, although it is bound to the A at
  // latitude 3.
  EXPECT_TRUE(NearDegrees(lines[0]->elements[0].points[2].y, 12));
  // A route without waypoints: one element without points.
  ASSERT_EQ(lines[1]->elements.size(), 1u);
  EXPECT_TRUE(lines[1]->elements[0].points.empty());
}

// Each case loads into a fresh map, because type_set belongs to the map and a Garmin symbol
// changes it. Symbol 2 leaves the type at 0 and the type set at NullTypeSet, while symbol 1 gives
// type 0x2C05 and the Garmin set.
TEST(GdbLoader, SymbolsGiveGarminTypes) {
  {
    map_data_t map;
    ASSERT_EQ(LoadBytes(GdbFile(kGdbVersion3, {Waypoint(u"X", 2, 0, 0)}), ms_format_t::kGdb, &map), kLoadDone);
    const map_object_t &o = map.lists[0].objects.front();
    EXPECT_EQ(o.type_code, 0);
    EXPECT_EQ(map.type_set, &NullTypeSet);
  }
  {
    map_data_t map;
    ASSERT_EQ(LoadBytes(GdbFile(kGdbVersion3, {Waypoint(u"X", 1, 0, 0)}), ms_format_t::kGdb, &map), kLoadDone);
    const map_object_t &o = map.lists[0].objects.front();
    EXPECT_EQ(o.type_code, 0x2C05);
    EXPECT_EQ(map.type_set, &GarminTypeSet);
    EXPECT_EQ(o.type, FindTypeDesc(&GarminTypeSet, 0x2C05, 0));
    const auto *w = dynamic_cast<const waypoint_info_t *>(o.extra->wtr);
    EXPECT_EQ(w->flags, kWptSymbol | 0);  // display 1 (with name) is mode 0; no time
    EXPECT_EQ(w->symbol, 1);
  }
}

TEST(GdbLoader, DamagedRecordsAreWarnedAndSkipped) {
  bytes_t w = Waypoint(u"A", 2, 1, 2);
  bytes_t f = GdbFile(kGdbVersion3, {w, w});
  // Cut the file inside the second waypoint: the first stays, the second is warned about.
  size_t second = 54 + w.size();
  f.resize(second + 20);
  map_data_t map;
  ClearMessageLog();
  // A cut record does not fail the load: the result is still kLoadDone and the objects read before
  // it stay.
  ASSERT_EQ(LoadBytes(f, ms_format_t::kGdb, &map), kLoadDone);
  EXPECT_EQ(map.lists[0].objects.size(), 1u);
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "Format version: 0x6D.\r\nWARNING (offset %zXh): The 'W' record is cut short and is skipped.", second);
  EXPECT_EQ(ToUtf8(CopyMessageLog().c_str()), expected);
}

TEST(GdbLoader, WithoutVersionRecordAndWithRecordsThatMakeNoObjects) {
  // No 'D' record: no version line, records read in the first layout. An 'L' record first
  // marks the end of the header.
  bytes_t f = GdbFile(kGdbVersion3, {});
  // Removes the seven bytes of the 'D' record, which shortens the header from 54 to 47 bytes.
  f.erase(f.begin() + 6, f.begin() + 13);
  CMsRecordBuilder l;
  l.Text(pstring(u"map link"));
  bytes_t link = l.Finish('L');
  bytes_t w = Waypoint(u"A", 2, 1, 2);
  // Both inserts go in front of the seven-byte end record, so the file order is link, waypoint,
  // end.
  f.insert(f.end() - 7, link.begin(), link.end());
  f.insert(f.end() - 7, w.begin(), w.end());
  map_data_t map;
  ClearMessageLog();
  ASSERT_EQ(LoadBytes(f, ms_format_t::kGdb, &map), kLoadDone);
  EXPECT_TRUE(IsMessageLogEmpty());
  EXPECT_EQ(map.lists[0].objects.size(), 1u);
  // The header ends at 47, where the 'L' record starts, and not at the waypoint behind it: a
  // record that makes no object still ends the header.
  EXPECT_EQ(map.header_end_offset, 54 - 7);
}

TEST(GdbLoader, InterruptStopsAtTheNextRecord) {
  map_data_t map;
  // The flag is global and is set before the load starts, so the loader must not clear it on
  // entry. The result is checked with EXPECT, not ASSERT, so that the reset below is reached even
  // on failure; otherwise later loads in this process would stop too.
  LoadInterrupt = 1;
  EXPECT_EQ(LoadShared("gdb/gb-v2.gdb", ms_format_t::kGdb, &map), kLoadInterrupted);
  LoadInterrupt = 0;
  EXPECT_TRUE(map.lists[0].objects.empty());
}

TEST(MpsLoader, VersionsAndTheSharedFiles) {
  struct row_t {
    const char *file;
    int32_t result;
    size_t waypoints;
    size_t tracks;
    const char *log;
  } rows[] = {
      {"mps/geocaches.mps", kLoadDone, 9, 0, "Format version: 0x67."},
      {"mps/route.mps", kLoadDone, 14, 0, "Format version: 0x67."},
      // MapSource 3 files are refused as the format asks, though their records would read.
      {"mps/track.mps", kLoadFailed, 0, 0,
       "Format version: 0x64.\r\nWARNING: The file is created by an obsolete version of MapSource. MapSource 4.09 "
       "or later is required."},
  };
  for (const row_t &r : rows) {
    SCOPED_TRACE(r.file);
    map_data_t map;
    ClearMessageLog();
    // Reset for each row, since a finished load leaves 50 behind and the next row would pass
    // without any progress of its own.
    ProgressPercent = 0;
    EXPECT_EQ(LoadShared(r.file, ms_format_t::kMps, &map), r.result);
    EXPECT_EQ(ToUtf8(CopyMessageLog().c_str()), r.log);
    EXPECT_EQ(map.lists[0].objects.size(), r.waypoints);
    EXPECT_EQ(map.lists[1].objects.size(), r.tracks);
    if (r.result == kLoadDone) {
      EXPECT_EQ(ProgressPercent.load(), 50);
      EXPECT_EQ(map.source_files.size(), 1u);
    } else {
      // A refused file leaves no entry in source_files, unlike a loaded one.
      EXPECT_TRUE(map.source_files.empty());
    }
  }
  map_data_t map;
  ASSERT_EQ(LoadShared("mps/geocaches.mps", ms_format_t::kMps, &map), kLoadDone);
  const map_object_t &o = map.lists[0].objects.front();
  EXPECT_EQ(Latin1(o.label), "GC1A37");
  EXPECT_EQ(Latin1(o.comment), "The Troll by a182pilot & Family");
  EXPECT_NEAR(o.points[0].y, 36.090683, 1e-5);
  EXPECT_NEAR(o.points[0].x, -86.679550, 1e-5);
  EXPECT_EQ(o.type_code, 0);
  // A binary record has no line number, so source_line is -1 and the two byte offsets tell where
  // the record stood.
  EXPECT_EQ(o.source_line, -1);
  EXPECT_EQ(o.source_offset, 0x2D);
  EXPECT_EQ(o.source_end_offset, 0xAE);
}

// Works like GdbFile with a header of 44 bytes; the version sits at the same offsets, so 106 is
// stored as 6A 00.
bytes_t MpsFile(uint16_t version, std::initializer_list<bytes_t> records) {
  bytes_t f(kMpsHeader, kMpsHeader + 44);
  f[11] = static_cast<unsigned char>(version);
  f[12] = static_cast<unsigned char>(version >> 8);
  for (const bytes_t &r : records) f.insert(f.end(), r.begin(), r.end());
  f.insert(f.end(), kMsEndRecord, kMsEndRecord + 7);
  return f;
}

TEST(MpsLoader, TracksWaypointsAndTheNewerVersionWarning) {
  ms_track_t hidden;
  hidden.name = u"H";
  hidden.display = 0;
  hidden.colour = 0;
  // The first point keeps no flags, to show that a point without time and altitude stays so next
  // to one that has both.
  hidden.points.resize(2);
  hidden.points[1].flags = kMsPtTime | kMsPtAltitude;
  // Days since the OLE epoch: 25569 is 1970-01-01, so this is noon of that day. Both 25569.5 and
  // 7.5 are exact in binary, which lets the checks below compare with EXPECT_EQ.
  hidden.points[1].time = 25569.5;
  hidden.points[1].altitude = 7.5f;
  // The copy differs from the first track in display and colour alone, so the different flags
  // expected below come from these two: display 0 gives kTrackHidden, and colour 16 gives
  // kTrackColor with white, while colour 0 sets no colour flag.
  ms_track_t white = hidden;
  white.display = 1;
  white.colour = 16;
  ms_waypoint_t w;
  w.name = u"W";
  w.display = 0;
  w.symbol = 1;
  map_data_t map;
  ClearMessageLog();
  // Version 106 brings the warning, yet the records are still read and the load counts as done.
  ASSERT_EQ(LoadBytes(MpsFile(106, {EncodeMpsTrack(hidden), EncodeMpsTrack(white), EncodeMpsWaypoint(w)}),
                      ms_format_t::kMps, &map),
            kLoadDone);
  EXPECT_EQ(ToUtf8(CopyMessageLog().c_str()),
            "Format version: 0x6A.\r\nWARNING: The file is created by a version of MapSource later than 5.4. Such "
            "format was not tested, and result of file loading may be unpredictable.");
  auto tracks = Objects(map, 1);
  ASSERT_EQ(tracks.size(), 2u);
  const auto *h = dynamic_cast<const track_info_t *>(tracks[0]->extra->wtr);
  EXPECT_EQ(h->flags, kTrackHidden);
  ASSERT_EQ(h->points.size(), 2u);
  EXPECT_EQ(h->points[0].flags, 0);
  // The point flags of the file are translated into those of the model, and equality shows that no
  // other bit is set.
  EXPECT_EQ(h->points[1].flags, kTptTime | kTptAltitude);
  EXPECT_EQ(h->points[1].time, 25569.5);
  EXPECT_EQ(h->points[1].altitude, 7.5f);
  const auto *c = dynamic_cast<const track_info_t *>(tracks[1]->extra->wtr);
  EXPECT_EQ(c->flags, kTrackColor);
  EXPECT_EQ(c->color, 0xFFFFFFu);
  // MPS waypoints stay untyped; their symbol only makes the map a Garmin map.
  const map_object_t &p = map.lists[0].objects.front();
  EXPECT_EQ(p.type_code, 0);
  EXPECT_EQ(map.type_set, &GarminTypeSet);
  const auto *wi = dynamic_cast<const waypoint_info_t *>(p.extra->wtr);
  EXPECT_EQ(wi->flags, kWptSymbol | 2);  // display 0 (symbol only) is mode 2
  EXPECT_EQ(map.header_end_offset, 44);
}

}  // namespace
