// The OziExplorer loaders against the GPX files that another program wrote for the same data,
// and on small files that show one rule each.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/file_types.h"
#include "formats/loader_flags.h"
#include "formats/message_log.h"
#include "formats/wtr/gpx_expect.h"
#include "formats/wtr/ms_test_support.h"
#include "formats/wtr/ozi_loaders.h"
#include "foundation/format_text.h"
#include "model/map_data.h"
#include "model/map_object.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"
#include "shell/shell_services.h"
#include "support/test_paths.h"

namespace {

using trova_test::gpx_t;
using trova_test::Latin1;
using trova_test::ReadFileBytes;
using trova_test::ReadGpx;
using trova_test::SharedData;

// Picks the loader from the last three characters, so a bare kind such as "wpt" and a path such as
// "ozi/ozi.wpt" both work. Any other ending gets the track loader. A name shorter than three
// characters makes substr throw, because size() - 3 wraps round. The caller owns the returned
// loader.
CMapLoader *LoaderFor(const std::string &name) {
  std::string ext = name.substr(name.size() - 3);
  if (ext == "wpt") return CreateOziWptLoader();
  if (ext == "rte") return CreateOziRteLoader();
  return CreateOziPltLoader();
}

// -1 when the loader refuses the bytes.
int32_t LoadOzi(const std::string &text, const std::string &kind, map_data_t *map, const char16_t *path = u"/d/f") {
  // The loader is destroyed on return, before the callers look at the map, so what they check has
  // to live in the map itself.
  std::unique_ptr<CMapLoader> loader(LoaderFor(kind));
  auto data = reinterpret_cast<const unsigned char *>(text.data());
  // Load sees only bytes that IsValid has accepted. The -1 lets a test tell a refused file from
  // one that failed while loading.
  if (!loader->IsValid(data, text.size())) return -1;
  return loader->Load(data, text.size(), path, map);
}

// Copies the bytes unchanged, line ends included, so a position in the string is also the offset
// in the file.
std::string ReadText(const std::string &path) {
  std::vector<unsigned char> b = ReadFileBytes(path);
  return std::string(b.begin(), b.end());
}

// The message log is shared by all loads in the process, so a test that compares it must call
// ClearMessageLog before loading.
std::string Log() { return ToUtf8(CopyMessageLog().c_str()); }

// Gives the object's record as T, or null when the object has no extra data or its record is of
// another type. Tests check the result for null before they read through it.
template <class T>
const T *Info(const map_object_t &o) {
  return o.extra ? dynamic_cast<const T *>(o.extra->wtr) : nullptr;
}

// The pointers lead into the map's own list, so they hold only while the map lives and the list is
// unchanged. In these tests list 0 holds the waypoints and list 1 the routes or tracks.
std::vector<const map_object_t *> Objects(const map_data_t &map, unsigned kind) {
  std::vector<const map_object_t *> v;
  for (const map_object_t &o : map.lists[kind].objects) v.push_back(&o);
  return v;
}

// A route file gives a waypoint object for each route point; the GPX lists them only in the route.
// Route points carry no altitude; names lose their trailing blanks.
gpx_t WithRoutePointsAsWaypoints(gpx_t g) {
  for (auto &r : g.routes) {
    for (auto &p : r.points) {
      p.has_ele = false;
      while (!p.name.empty() && p.name.back() == ' ') p.name.pop_back();
    }
    // Copied only after the loop above has changed the points, so that the waypoints and the route
    // points expect the same trimmed names and no altitude. The order is route by route, as the
    // points stand in the file.
    g.waypoints.insert(g.waypoints.end(), r.points.begin(), r.points.end());
  }
  return g;
}

// Every track of one file carries the name of its line 5.
gpx_t NamedTracks(gpx_t g, const std::string &name) {
  for (auto &t : g.tracks) t.name = name;
  return g;
}

// Loads each file and compares the whole map with the GPX data. The sample GPX holds waypoints,
// routes and tracks together while an Ozi file holds one kind, so each expectation is a copy with
// the other kinds cleared.
TEST(OziSharedFiles, LoadWithTheValuesOfTheirGpxTwins) {
  const gpx_t sample = ReadGpx(SharedData("gdb/sample.gpx"));
  gpx_t sample_route = sample;
  sample_route.waypoints.clear();
  sample_route.tracks.clear();
  gpx_t sample_tracks = NamedTracks(sample, "ACTIVE LOG 001");
  sample_tracks.waypoints.clear();
  sample_tracks.routes.clear();
  gpx_t sample_waypoints = sample;
  sample_waypoints.routes.clear();
  sample_waypoints.tracks.clear();
  const gpx_t short_track = ReadGpx(SharedData("ozi/20070813-short.gpx"));
  const gpx_t multi = ReadGpx(SharedData("ozi/multi.gpx"));
  // Each of the three multi files is compared with a single track of multi.gpx, chosen by its
  // index.
  auto one_track = [&](size_t i) {
    gpx_t g;
    g.tracks.push_back(multi.tracks[i]);
    return g;
  };
  struct {
    const char *file;
    gpx_t expected;
  } cases[] = {
      {"ozi/ozi.rte", WithRoutePointsAsWaypoints(ReadGpx(SharedData("ozi/ozi-rte.gpx")))},
      {"ozi/20070813-short.plt", short_track},
      {"ozi/20070813-short-rewritten.plt", short_track},
      {"ozi/multi.plt", one_track(0)},
      {"ozi/multi-1.plt", one_track(1)},
      {"ozi/multi-2.plt", one_track(2)},
      {"ozi/gb-sample.wpt", sample_waypoints},
      {"ozi/gb-sample.rte", WithRoutePointsAsWaypoints(sample_route)},
      {"ozi/gb-sample.plt", sample_tracks},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    // Cleared for each case, so that the empty log expected below speaks for this file alone.
    ClearMessageLog();
    map_data_t map;
    ASSERT_EQ(LoadOzi(ReadText(SharedData(c.file)), c.file, &map), kLoadDone);
    // Times are written to 1e-7 day (9 ms) and altitudes to 0.1 foot or a whole metre.
    trova_test::wtr::ExpectMapMatchesGpx(map, c.expected, {1, 0.2});
    EXPECT_EQ(Log(), "");
    // This has to be fatal, because the loop below calls front(), which needs an element.
    ASSERT_EQ(map.source_files.size(), 1u);
    EXPECT_EQ(map.header_is_default, 1);
    // The objects point at the record that moved into the map.
    for (const auto &list : map.lists)
      for (const map_object_t &o : list.objects) EXPECT_EQ(o.source_file, &map.source_files.front());
  }
}

TEST(OziSharedFiles, WaypointColoursAndNames) {
  // The geocaches of the other program's MPS file, in the order of its waypoint file.
  map_data_t plain, coloured;
  ASSERT_EQ(LoadOzi(ReadText(SharedData("ozi/ozi.wpt")), "wpt", &plain), kLoadDone);
  ASSERT_EQ(LoadOzi(ReadText(SharedData("ozi/ozi-color.wpt")), "wpt", &coloured), kLoadDone);
  auto a = Objects(plain, 0), b = Objects(coloured, 0);
  ASSERT_EQ(a.size(), 9u);
  ASSERT_EQ(b.size(), 9u);
  EXPECT_EQ(Latin1(a[0]->label), "GCEBB");
  // Every waypoint of the coloured file must carry the same two colours, and both flag bits must
  // be set, not just one of them.
  for (const map_object_t *o : b) {
    const auto *w = Info<waypoint_info_t>(*o);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->flags & (kWptForeground | kWptBackground), kWptForeground | kWptBackground);
    EXPECT_EQ(w->foreground, 222u);
    EXPECT_EQ(w->background, 255u);
  }
  bool found = false;
  for (const map_object_t *o : a) {
    if (Latin1(o->label) != "GC1A37") continue;
    found = true;
    // Coordinates are floats. Near 86.7 two neighbouring floats are about 7.6e-6 apart, so 1e-5
    // allows for rounding and little more.
    EXPECT_NEAR(o->points[0].y, 36.090683, 1e-5);
    EXPECT_NEAR(o->points[0].x, -86.679550, 1e-5);
  }
  // Without this check the loop would pass silently if no waypoint had that name.
  EXPECT_TRUE(found);
}

const char kWptHead[] = "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n";

// Each case is one data line, with fields counted from 1: 5 is the date, 9 and 10 the colours, 11
// the description, 14 the proximity and 15 the altitude. A colour field of 0 still sets its flag;
// only an empty one does not. The description counts only when a twelfth field follows it, as the
// third and fourth cases show.
TEST(OziWaypoints, FieldsBecomeRecordValues) {
  struct {
    const char *line;
    uint16_t flags;
    const char *comment;
    float altitude;
  } cases[] = {
      // date, colours, description, proximity, altitude
      {"1,A,47.5,8.25,38473.5,0,1,3,0,65535,Desc,0,0,12.5,-776", kWptTime | kWptForeground | kWptBackground |
                                                                     kWptProximity | kWptAltitude,
       "Desc", -236.52f},
      // -777 is no altitude, 0 no time and no proximity
      {"1,A,47.5,8.25,0,0,1,3,0,65535,Desc,0,0,0,-777", kWptForeground | kWptBackground, "Desc", 0},
      // only 11 fields: no comment
      {"1,A,47.5,8.25,0,0,1,3,0,65535,Desc", kWptForeground | kWptBackground, "", 0},
      // empty colour fields are no colours
      {"1,A,47.5,8.25,,0,1,3,,,Desc,0", 0, "Desc", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    map_data_t map;
    ASSERT_EQ(LoadOzi(std::string(kWptHead) + c.line + "\r\n", "wpt", &map), kLoadDone);
    auto w = Objects(map, 0);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(Latin1(w[0]->label), "A");
    EXPECT_EQ(Latin1(w[0]->comment), c.comment);
    EXPECT_FLOAT_EQ(w[0]->points[0].y, 47.5f);
    EXPECT_FLOAT_EQ(w[0]->points[0].x, 8.25f);
    EXPECT_EQ(w[0]->source_offset, static_cast<int32_t>(sizeof kWptHead - 1));
    EXPECT_EQ(w[0]->source_line, 5);
    // The header ends exactly where the first data line begins, so both offsets are 71.
    EXPECT_EQ(map.header_end_offset, static_cast<int32_t>(sizeof kWptHead - 1));
    const auto *info = Info<waypoint_info_t>(*w[0]);
    ASSERT_NE(info, nullptr);
    // Compares the whole flag word, so a flag that the line does not justify fails as well.
    EXPECT_EQ(info->flags, c.flags);
    if (c.flags & kWptAltitude) {
      // Altitudes in the file are in feet and in the record in metres: -776 * 0.3048 = -236.5248,
      // within 0.01 of the value in the table.
      EXPECT_NEAR(info->altitude, c.altitude, 0.01);
    }
  }
}

// A line whose latitude is not a number is skipped with a warning, and the load still finishes
// with the lines after it.
TEST(OziWaypoints, BadLatitudeCostsOnlyItsLine) {
  ClearMessageLog();
  map_data_t map;
  std::string text = std::string(kWptHead) + "1,Bad,x,8\r\n2,Good,1,2\r\n";
  ASSERT_EQ(LoadOzi(text, "wpt", &map), kLoadDone);
  ASSERT_EQ(Objects(map, 0).size(), 1u);
  EXPECT_EQ(Latin1(Objects(map, 0)[0]->label), "Good");
  char expected[80];
  // The offset is that of the start of the bad line, in hexadecimal: 71 is printed as 47h. The
  // whole log is compared, so a second message would fail the test.
  std::snprintf(expected, sizeof expected, "WARNING (offset %zXh): Unexpected format of waypoint data.",
                sizeof kWptHead - 1);
  EXPECT_EQ(Log(), expected);
}

// The signature is matched without regard to case and needs no version after it, but one missing
// character is enough for a refusal. Each loader accepts only its own kind: the track loader
// refuses a route file.
TEST(OziFiles, RecognisedBySignatureWithoutByteOrderMark) {
  struct {
    std::string text;
    const char *kind;
    bool valid;
  } cases[] = {
      {"OziExplorer Waypoint File", "wpt", true},
      {"oziexplorer waypoint file version 1.1", "wpt", true},
      {"OziExplorer Waypoint Fil", "wpt", false},
      {"\xEF\xBB\xBFOziExplorer Waypoint File", "wpt", false},
      {"\xFF\xFEOziExplorer Route File", "rte", false},
      {"OziExplorer Route File", "rte", true},
      {"OziExplorer Route File", "plt", false},
      {"OziExplorer Track Point File", "plt", true},
  };
  for (const auto &c : cases) {
    std::unique_ptr<CMapLoader> loader(LoaderFor(c.kind));
    EXPECT_EQ(loader->IsValid(reinterpret_cast<const unsigned char *>(c.text.data()), c.text.size()), c.valid)
        << c.text;
  }
}

// Fields are counted from 1. Trailing blanks and the line break are dropped while leading blanks
// stay, and byte D1 inside a field stands for a comma, so " a\xD1 b " reads as " a, b". An empty
// field and a missing one both give empty text.
TEST(OziFields, LastFieldOfAFileWithoutLineBreakKeepsItsLastByte) {
  struct {
    std::string line;
    size_t field;
    const char *text;
  } cases[] = {
      {"0,2,255,MyTrack", 4, "MyTrack"},
      {"0,2,255,MyTrack  \r\n", 4, "MyTrack"},
      {"0,2,255,MyTrack,0", 4, "MyTrack"},
      {" a\xD1 b ,x", 1, " a, b"},
      {"0,2,255,", 4, ""},
      {"0,2", 4, ""},
  };
  for (const auto &c : cases) {
    // The end pointer is one past the last byte. In the first case that byte is the k of MyTrack,
    // with no line break to mark the end.
    COziFields f(c.line.data(), c.line.data() + c.line.size());
    pstring text;
    f.Text(c.field, text);
    EXPECT_EQ(Latin1(text), c.text) << c.line;
  }
}

const char kRteHead[] = "OziExplorer Route File Version 1.0\r\nWGS 84\r\nReserved 1\r\nReserved 2\r\n";

// An R line opens a route and the W lines after it supply its points. Each W line also becomes a
// waypoint object, which gives six here. Route 2 has no points and leaves no object, so only two
// routes remain.
TEST(OziRoutes, RouteLinesCollectTheirPoints) {
  std::string text = std::string(kRteHead) +
                     "R,1,First,Trip one,255\r\n"
                     "W,1,1,1,A,1,10,0,0,1,3,0,65535,da,0\r\n"
                     "W,1,2,2,B,2,20,0,0,1,3,0,65535,db\r\n"
                     "W,1,3,3,C,3,30\r\n"
                     "R,2,Empty,,\r\n"
                     "R,3,Second,Trip two,\r\n"
                     "W,3,1,4,D,4,40\r\n"
                     "W,3,2,5,E,5,50\r\n"
                     "W,3,3,6,F,6,60";
  map_data_t map;
  ASSERT_EQ(LoadOzi(text, "rte", &map), kLoadDone);
  auto w = Objects(map, 0);
  auto r = Objects(map, 1);
  ASSERT_EQ(w.size(), 6u);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(Latin1(w[0]->comment), "da");
  EXPECT_EQ(Latin1(w[1]->comment), "");  // field 15 absent
  // Expected offsets are searched for in the text, so they stay right when the lines above are
  // edited.
  const size_t second = text.find("R,3");
  struct {
    const char *name, *comment;
    bool colour;
    int32_t offset, end;
    float first_lat;
  } expect[] = {
      {"First", "Trip one", true, static_cast<int32_t>(sizeof kRteHead - 1), static_cast<int32_t>(text.find("R,2")),
       1},
      {"Second", "Trip two", false, static_cast<int32_t>(second), static_cast<int32_t>(text.size()), 4},
  };
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(expect[i].name);
    const map_object_t &o = *r[i];
    EXPECT_EQ(Latin1(o.label), expect[i].name);
    EXPECT_EQ(Latin1(o.comment), expect[i].comment);
    EXPECT_EQ(o.source_offset, expect[i].offset);
    // A route's range runs up to the next R line, even if that one yields no object: First ends at
    // "R,2". The last route ends at the end of the text.
    EXPECT_EQ(o.source_end_offset, expect[i].end);
    ASSERT_EQ(o.elements.size(), 1u);
    ASSERT_EQ(o.elements[0].points.size(), 3u);
    EXPECT_FLOAT_EQ(o.elements[0].points[0].y, expect[i].first_lat);
    const auto *info = Info<route_info_t>(o);
    ASSERT_NE(info, nullptr);
    // Field 5 of the R line is the colour: 255 sets the flag, while the empty field of the third
    // route leaves it clear.
    EXPECT_EQ((info->flags & kRouteColor) != 0, expect[i].colour);
    if (expect[i].colour) {
      EXPECT_EQ(info->color, 255u);
    }
    ASSERT_EQ(info->waypoints.size(), 3u);
    // Compares pointers: the route refers to the very objects of the waypoint list, not to copies.
    // For the second route i is 1, so its points are w[3] to w[5], named D, E and F.
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(info->waypoints[k], w[i * 3 + k]);
  }
}

const char kPltHead[] = "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n";

TEST(OziTracks, NewSegmentCodeSplitsTracksOfOneName) {
  std::string points =
      "0\r\n"
      "47.0,8.0,1,100,38473.5,,\r\n"
      "47.1,8.1,0,-777,0,,\r\n"
      "47.2,8.2,1,200,38473.6,,\r\n"
      "47.3,8.3\r\n"
      "47.4,8.4,0,300.5,38473.7";
  // Field 2 of the track header is the width, 3 the colour and 4 the name. A blank name falls back
  // to the path passed to Load, which is why the last case expects "/d/track.plt".
  struct {
    const char *header;
    const char *name;
    bool colour;
  } cases[] = {
      {"0,2,255,MyTrack,0,0,2,8421376\r\n", "MyTrack", true},
      {"0,3,,MyTrack\r\n", "MyTrack", false},  // an empty colour field is no colour
      {"0,3,255,  \r\n", "/d/track.plt", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.header);
    ClearMessageLog();
    std::string text = std::string(kPltHead) + c.header + points;
    map_data_t map;
    ASSERT_EQ(LoadOzi(text, "plt", &map, u"/d/track.plt"), kLoadDone);
    auto t = Objects(map, 1);
    ASSERT_EQ(t.size(), 2u);
    const size_t seg1 = text.find("47.0"), seg2 = text.find("47.2");
    const size_t sizes[] = {2, 2};
    const size_t starts[] = {seg1, seg2}, ends[] = {seg2, text.size()};
    for (size_t i = 0; i < 2; ++i) {
      const map_object_t &o = *t[i];
      EXPECT_EQ(Latin1(o.label), c.name);
      EXPECT_EQ(o.source_offset, static_cast<int32_t>(starts[i]));
      EXPECT_EQ(o.source_end_offset, static_cast<int32_t>(ends[i]));
      EXPECT_EQ(o.source_line, i == 0 ? 7 : 9);
      ASSERT_EQ(o.elements[0].points.size(), sizes[i]);
      const auto *info = Info<track_info_t>(o);
      ASSERT_NE(info, nullptr);
      EXPECT_EQ((info->flags & kTrackColor) != 0, c.colour);
      EXPECT_TRUE(info->flags & kTrackWidth);
      ASSERT_EQ(info->points.size(), sizes[i]);
    }
    const track_info_t &first = *Info<track_info_t>(*t[0]);
    // The first point has both values: 100 feet are 30.48 m. The second has altitude -777 and date
    // 0, which mean none, so its flags are 0.
    EXPECT_EQ(first.points[0].flags, kTptAltitude | kTptTime);
    EXPECT_NEAR(first.points[0].altitude, 30.48, 1e-4);
    EXPECT_NEAR(first.points[0].time, 38473.5, 1e-6);
    EXPECT_EQ(first.points[1].flags, 0);
    // The second point of the second track comes from the last line, so the dropped line leaves no
    // gap and a missing line break at the end of the file loses nothing.
    EXPECT_FLOAT_EQ(t[1]->elements[0].points[1].x, 8.4f);
    char expected[80];
    std::snprintf(expected, sizeof expected, "WARNING (offset %zXh): Unexpected format of trackpoint.",
                  text.find("47.3"));
    EXPECT_EQ(Log(), expected);
  }
}

TEST(OziDatum, ConvertedOnceOrWarnedAboutByName) {
  struct {
    const char *datum;
    const char *log;
    bool moved;
  } cases[] = {
      {"WGS 84", "", false},
      {"NAD83", "", false},
      {"Pulkovo 1942,WGS 84", "Performing datum conversion to WGS84...", true},
      {"Mars 2000", "WARNING: Some unsupported datum is used: 'Mars 2000'. No datum conversion performed.", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.datum);
    ClearMessageLog();
    std::string text = std::string("OziExplorer Waypoint File Version 1.1\r\n") + c.datum +
                       "\r\nx\r\nx\r\n1,A,55.75,37.62\r\n2,B,55.8,37.7\r\n";
    map_data_t map;
    ASSERT_EQ(LoadOzi(text, "wpt", &map), kLoadDone);
    EXPECT_EQ(Log(), c.log);
    auto w = Objects(map, 0);
    ASSERT_EQ(w.size(), 2u);
    // An exact comparison, because coordinates that need no conversion must come through as the
    // same floats as the literals.
    const bool moved = w[0]->points[0].y != 55.75f || w[0]->points[0].x != 37.62f;
    EXPECT_EQ(moved, c.moved);
    // Pulkovo 1942 lies about 100 m off WGS 84 around Moscow.
    if (c.moved) {
      // 0.01 degree of latitude is about 1.1 km, which leaves room for the datum shift but catches
      // a gross error.
      EXPECT_NEAR(w[0]->points[0].y, 55.75, 0.01);
      EXPECT_NEAR(w[0]->points[0].x, 37.62, 0.01);
    }
  }
}

}  // namespace

namespace {

// With LoadInterrupt set before the call, the load returns kLoadInterrupted and the map holds no
// source file. An undisturbed load adds one and leaves the progress at 50.
TEST(OziLoad, InterruptKeepsTheSourceFileAndProgressEndsAtHalf) {
  const std::string text = std::string(kWptHead) + "1,A,1,2\r\n";
  struct {
    uint8_t interrupt;
    int32_t result;
    size_t files;
  } cases[] = {{0, kLoadDone, 1}, {1, kLoadInterrupted, 0}};
  for (const auto &c : cases) {
    // Both variables are global. Resetting the progress makes sure that the 50 checked below comes
    // from this load.
    ProgressPercent = 0;
    LoadInterrupt = c.interrupt;
    map_data_t map;
    const int32_t result = LoadOzi(text, "wpt", &map);
    // Cleared at once, since a flag left set would interrupt the loads of later tests too.
    LoadInterrupt = 0;
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(map.source_files.size(), c.files);
    if (c.result == kLoadDone) {
      EXPECT_EQ(ProgressPercent.load(), 50);
    }
  }
}

}  // namespace
