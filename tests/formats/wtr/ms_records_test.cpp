/*
 * Checks the decoders and encoders of MPS and GDB records, on shared sample files and on records
 * built in memory. File tests send the bytes through DecodeAll, which walks the records, hands the
 * version from the 'D' record to the GDB decoders and gathers the results in decoded_t; these are
 * then compared with a GPX twin or with constants. Tests of single records go around the walker
 * and fill an ms_record_t by hand, whose body starts 5 bytes into the encoded record, after the
 * 4-byte length and the type letter. The fault tests alter lengths, counts or the end of a record
 * and check how much still decodes.
 */
#include "formats/wtr/ms_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/wtr/gpx_expect.h"
#include "support/test_paths.h"

namespace {

using bytes_t = std::vector<unsigned char>;
using trova_test::gpx_point_t;
using trova_test::Latin1;
using trova_test::NearDegrees;

// Result of one walk. version stays 0 until a 'D' record decodes, and failed counts the records
// whose decoder returned false; those are absent from the lists.
struct decoded_t {
  uint16_t version = 0;
  std::vector<ms_waypoint_t> waypoints;
  std::vector<ms_track_t> tracks;
  std::vector<ms_route_t> routes;
  int failed = 0;
};

// Keeps going after a record that does not decode, so one bad record shows up as failed == 1 and
// not as a short list without a reason. Types without a branch, among them 'R' in an MPS file, are
// passed over and not counted.
decoded_t DecodeAll(const bytes_t &file, ms_format_t format) {
  decoded_t d;
  CMsRecordWalker walker(file.data(), file.size(), format);
  ms_record_t r;
  bool gdb = format == ms_format_t::kGdb;
  while (walker.Next(&r)) {
    bool ok = true;
    // The GDB decoders below take d.version, so the 'D' record has to come before the records that
    // depend on it; until then they would be given 0.
    if (r.type == 'D') {
      ok = DecodeVersion(r, &d.version);
    } else if (r.type == 'W') {
      ms_waypoint_t w;
      ok = gdb ? DecodeGdbWaypoint(r, d.version, &w) : DecodeMpsWaypoint(r, &w);
      if (ok) d.waypoints.push_back(w);
    } else if (r.type == 'T') {
      ms_track_t t;
      ok = gdb ? DecodeGdbTrack(r, d.version, &t) : DecodeMpsTrack(r, &t);
      if (ok) d.tracks.push_back(t);
    } else if (r.type == 'R' && gdb) {
      ms_route_t rt;
      ok = DecodeGdbRoute(r, d.version, &rt);
      if (ok) d.routes.push_back(rt);
    }
    if (!ok) ++d.failed;
  }
  return d;
}

// The file bytes are a temporary that is gone once this returns, so nothing in decoded_t may point
// into them.
decoded_t DecodeShared(const char *name, ms_format_t format) {
  return DecodeAll(trova_test::ReadFileBytes(trova_test::SharedData(name)), format);
}

int64_t Seconds(double ole) { return OleDateToSeconds(ole); }

void ExpectWaypoint(const ms_waypoint_t &w, const gpx_point_t &g, const std::string &where) {
  EXPECT_EQ(Latin1(w.name), g.name) << where;
  EXPECT_TRUE(NearDegrees(w.lat, g.lat)) << where << ": " << w.lat << " " << g.lat;
  EXPECT_TRUE(NearDegrees(w.lon, g.lon)) << where << ": " << w.lon << " " << g.lon;
  // Compared in both directions: an altitude the GPX lacks must be absent from the record too, not
  // merely ignored. The time below is treated alike.
  EXPECT_EQ((w.flags & kMsWptAltitude) != 0, g.has_ele) << where;
  if (g.has_ele) {
    EXPECT_NEAR(w.altitude, g.ele, 1e-3) << where;
  }
  EXPECT_EQ((w.flags & kMsWptTime) != 0, g.has_time) << where;
  if (g.has_time) {
    EXPECT_EQ(Seconds(w.time), g.time) << where;
  }
}

void ExpectTrack(const ms_track_t &t, const trova_test::gpx_path_t &g, const std::string &where) {
  EXPECT_EQ(Latin1(t.name), g.name) << where;
  // Stops this helper before the loop indexes both lists with the same i. The calling test goes on
  // with its next track.
  ASSERT_EQ(t.points.size(), g.points.size()) << where;
  for (size_t i = 0; i < t.points.size(); ++i) {
    const ms_track_point_t &p = t.points[i];
    const gpx_point_t &q = g.points[i];
    std::string at = where + " point " + std::to_string(i);
    EXPECT_TRUE(NearDegrees(p.lat, q.lat) && NearDegrees(p.lon, q.lon)) << at;
    EXPECT_EQ((p.flags & kMsPtAltitude) != 0, q.has_ele) << at;
    if (q.has_ele) {
      EXPECT_NEAR(p.altitude, q.ele, 1e-3) << at;
    }
    EXPECT_EQ((p.flags & kMsPtTime) != 0, q.has_time) << at;
    if (q.has_time) {
      EXPECT_EQ(Seconds(p.time), q.time) << at;
    }
  }
}

// Null when no waypoint has the name; with duplicates the last one wins, since the loop does not
// stop at a match. The pointer leads into d.waypoints and lasts only as long as that vector is
// left alone.
const ms_waypoint_t *FindWaypoint(const decoded_t &d, const std::string &name) {
  const ms_waypoint_t *found = nullptr;
  for (const ms_waypoint_t &w : d.waypoints)
    if (Latin1(w.name) == name) found = &w;
  return found;
}

// The route waypoints named by the other program's route points appear in its order
// (a route written with via points lists only some of them), at its positions.
void ExpectRoute(const ms_route_t &r, const trova_test::gpx_path_t &g, bool all_points, const std::string &where) {
  EXPECT_EQ(Latin1(r.name), g.name) << where;
  if (all_points) {
    EXPECT_EQ(r.waypoints.size(), g.points.size()) << where;
  }
  // k moves forward only, which is what checks the order. With route waypoints A, x, B and GPX
  // points A, B it stops at 0, steps to 1, skips x and stops at 2. When both lists have the same
  // length, a single skip makes k run out before the last point.
  size_t k = 0;
  for (const gpx_point_t &q : g.points) {
    while (k < r.waypoints.size() && Latin1(r.waypoints[k].name) != q.name) ++k;
    // Has to end the helper here, because the next check reads waypoints[k].
    ASSERT_LT(k, r.waypoints.size()) << where << ": no route waypoint " << q.name;
    EXPECT_TRUE(NearDegrees(r.waypoints[k].position.lat, q.lat) && NearDegrees(r.waypoints[k].position.lon, q.lon))
        << where << " " << q.name;
    ++k;
  }
}

// ---- GDB files of other programs against their GPX twins

struct gdb_case_t {
  const char *gdb;
  const char *gpx;
  // Expected from the 'D' record: 107, 108 or 109 for the files named v1, v2 and v3.
  uint16_t version;
  // The GPX lists every waypoint record in file order (else: a selection, found by name).
  bool all_waypoints;
  // False where the route holds more waypoints than the GPX lists; then just names, order and
  // positions are checked, not the number of points.
  bool all_route_points;
};

// Several files share one GPX, so the layouts of the three versions are held against the same
// expected values.
const gdb_case_t kGdbCases[] = {
    {"gdb/gb-v1.gdb", "gdb/sample.gpx", 107, true, true},
    {"gdb/gb-v2.gdb", "gdb/sample.gpx", 108, true, true},
    {"gdb/gb-v3.gdb", "gdb/sample.gpx", 109, true, true},
    {"gdb/sample.gdb", "gdb/sample.gpx", 108, false, false},
    {"gdb/sample-v3.gdb", "gdb/sample.gpx", 109, false, false},
    {"gdb/sample2.gdb", "gdb/sample2.gpx", 108, true, true},
    {"gdb/v3-autoroute.gdb", "gdb/v3-autoroute.gpx", 109, false, true},
    {"gdb/v3-ilinks.gdb", "gdb/v3-ilinks.gpx", 109, false, true},
};

TEST(GdbRecords, SharedFilesMatchTheirGpx) {
  for (const gdb_case_t &c : kGdbCases) {
    SCOPED_TRACE(c.gdb);
    decoded_t d = DecodeShared(c.gdb, ms_format_t::kGdb);
    trova_test::gpx_t g = trova_test::ReadGpx(trova_test::SharedData(c.gpx));
    EXPECT_EQ(d.version, c.version);
    EXPECT_EQ(d.failed, 0);
    if (c.all_waypoints) {
      ASSERT_EQ(d.waypoints.size(), g.waypoints.size());
      for (size_t i = 0; i < g.waypoints.size(); ++i)
        ExpectWaypoint(d.waypoints[i], g.waypoints[i], "waypoint " + std::to_string(i));
    } else {
      // Without this an empty GPX list would let the search by name pass with nothing compared.
      ASSERT_FALSE(g.waypoints.empty());
      for (const gpx_point_t &q : g.waypoints) {
        const ms_waypoint_t *w = FindWaypoint(d, q.name);
        ASSERT_NE(w, nullptr) << q.name;
        ExpectWaypoint(*w, q, q.name);
      }
    }
    // Tracks and routes are matched by index in either mode, so their file order matters even
    // where waypoints are looked up by name.
    ASSERT_EQ(d.tracks.size(), g.tracks.size());
    for (size_t i = 0; i < g.tracks.size(); ++i) ExpectTrack(d.tracks[i], g.tracks[i], "track " + std::to_string(i));
    ASSERT_EQ(d.routes.size(), g.routes.size());
    for (size_t i = 0; i < g.routes.size(); ++i)
      ExpectRoute(d.routes[i], g.routes[i], c.all_route_points, "route " + std::to_string(i));
  }
}

TEST(GdbRecords, MapPointsKeepTheirPositionsAndEveryRecordDecodes) {
  // sample.gdb holds 199 waypoint records of which 190 are map points (class 10 and 12) used
  // as route points; the route visits all of them.
  decoded_t d = DecodeShared("gdb/sample.gdb", ms_format_t::kGdb);
  EXPECT_EQ(d.failed, 0);
  EXPECT_EQ(d.waypoints.size(), 199u);
  ASSERT_EQ(d.routes.size(), 1u);
  ASSERT_EQ(d.routes[0].waypoints.size(), 199u);
  size_t total = 0;
  // Summed over the tracks, so a point lost in one of them shows without a count for each track.
  for (const ms_track_t &t : d.tracks) total += t.points.size();
  EXPECT_EQ(total, 747u);
  // The same data as GDB version 3, with UTF-8 texts.
  decoded_t v3 = DecodeShared("gdb/sample-v3.gdb", ms_format_t::kGdb);
  EXPECT_EQ(v3.failed, 0);
  ASSERT_EQ(v3.waypoints.size(), d.waypoints.size());
  for (size_t i = 0; i < d.waypoints.size(); ++i) {
    const ms_waypoint_t &a = d.waypoints[i];
    const ms_waypoint_t &b = v3.waypoints[i];
    EXPECT_EQ(Latin1(a.name), Latin1(b.name)) << i;
    // Exact comparison on purpose: both files hold the same positions, so the two version paths
    // must arrive at identical values, not just close ones.
    EXPECT_EQ(a.lat, b.lat) << i;
    EXPECT_EQ(a.lon, b.lon) << i;
    EXPECT_EQ(a.flags, b.flags) << i;
    EXPECT_EQ(a.time, b.time) << i;
    EXPECT_EQ(a.symbol, b.symbol) << i;
    EXPECT_EQ(Latin1(a.extra_text), Latin1(b.extra_text)) << i;
  }
  ASSERT_EQ(v3.routes.size(), 1u);
  ASSERT_EQ(v3.routes[0].waypoints.size(), 199u);
  for (size_t k = 0; k < 199; ++k) {
    EXPECT_EQ(Latin1(v3.routes[0].waypoints[k].name), Latin1(d.routes[0].waypoints[k].name)) << k;
    // Compares how many link points each route waypoint has, not where they lie.
    EXPECT_EQ(v3.routes[0].waypoints[k].link.size(), d.routes[0].waypoints[k].link.size()) << k;
  }
}

// ---- MPS files

TEST(MpsRecords, GeocachesAtTheCoordinatesOfTheirOziTwin) {
  // Three of the nine caches are checked by position, the names of all nine in file order.
  decoded_t d = DecodeShared("mps/geocaches.mps", ms_format_t::kMps);
  EXPECT_EQ(d.version, 103);
  EXPECT_EQ(d.failed, 0);
  // Same caches as ozi/ozi.wpt, whose coordinates have six decimals.
  struct row_t {
    const char *name;
    double lat, lon;
  } rows[] = {
      {"GC1A37", 36.090683, -86.679550}, {"GC1C2B", 35.996267, -86.620117}, {"GC25A9", 36.038483, -86.648617},
  };
  ASSERT_EQ(d.waypoints.size(), 9u);
  const char *names[] = {"GC1A37", "GC1C2B", "GC25A9", "GC2723", "GC2B71", "GC309F", "GC317A", "GC317D", "GCEBB"};
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(Latin1(d.waypoints[i].name), names[i]);
  for (const row_t &r : rows) {
    const ms_waypoint_t *w = FindWaypoint(d, r.name);
    ASSERT_NE(w, nullptr);
    // Six decimals are off by at most 5e-7 degrees, so 1e-5, about a metre of latitude, leaves
    // room for the stored precision while still catching a wrong conversion.
    EXPECT_NEAR(w->lat, r.lat, 1e-5) << r.name;
    EXPECT_NEAR(w->lon, r.lon, 1e-5) << r.name;
  }
  EXPECT_EQ(Latin1(d.waypoints[0].comment), "The Troll by a182pilot & Family");
  EXPECT_EQ(d.waypoints[0].symbol, 18u);
}

TEST(MpsRecords, RouteFileWaypointsAndTrackFilePoints) {
  decoded_t route = DecodeShared("mps/route.mps", ms_format_t::kMps);
  EXPECT_EQ(route.failed, 0);
  EXPECT_EQ(route.waypoints.size(), 14u);

  decoded_t track = DecodeShared("mps/track.mps", ms_format_t::kMps);
  EXPECT_EQ(track.version, 100);
  ASSERT_EQ(track.tracks.size(), 1u);
  const ms_track_t &t = track.tracks[0];
  EXPECT_EQ(Latin1(t.name), "Track");
  ASSERT_EQ(t.points.size(), 64u);
  // Starts at 1 because each point is compared with the one before it and with point 0.
  for (size_t i = 1; i < t.points.size(); ++i) {
    ASSERT_TRUE(t.points[i].flags & kMsPtTime);
    EXPECT_GE(t.points[i].time, t.points[i - 1].time) << i;
    // A point read from a wrong offset would most likely land far away; one degree around the
    // first point is a coarse net for that.
    EXPECT_LT(std::fabs(t.points[i].lat - t.points[0].lat), 1.0f) << i;
  }
  // A file without waypoints and tracks must also walk to its end without a failed record.
  decoded_t empty = DecodeShared("mps/empty.mps", ms_format_t::kMps);
  EXPECT_TRUE(empty.waypoints.empty() && empty.tracks.empty() && empty.failed == 0);
}

// ---- Faults of other writers and of interrupted recordings

bytes_t MpsTrackFile(uint32_t length, uint32_t count, size_t points, size_t extra_bytes, bool end_record) {
  // Builds an MPS file with one track whose stated length and count need not agree with the points
  // really present. The header comes first, then the record, then extra_bytes of filler, and the
  // end record on request.
  bytes_t f(kMpsHeader, kMpsHeader + 44);
  CMsRecordBuilder b;
  // The length goes in by hand, low byte first, as part of the builder's body. Finish would put
  // the true length in front, and these tests need a false one.
  for (int i = 0; i < 4; ++i) b.U8(static_cast<uint8_t>(length >> (8 * i)));
  b.U8('T');
  b.Text(pstring(u"ACTIVE LOG"));
  b.U8(1);
  b.U32(0);
  b.U32(count);
  for (size_t i = 0; i < points; ++i) {
    b.Coordinates(47.0f + static_cast<float>(i) * 1e-4f, 8.0f);
    // With true as third argument an absent number still takes its 8 bytes, so a point is always 8
    // + 9 + 1 + 4 + 9 = 31 bytes.
    b.OptionalDouble(false, 0, true);
    b.U8(1);
    // Each point gets its own second, so the time of the last decoded point tells which one it is.
    b.U32(static_cast<uint32_t>(1000000 + i));
    b.OptionalDouble(false, 0, true);
  }
  b.Fill(0x11, extra_bytes);
  bytes_t body = b.Finish('X');
  // Drops the 5 bytes Finish puts in front, its length and the 'X', so that the length and 'T'
  // written above take their place.
  f.insert(f.end(), body.begin() + 5, body.end());
  if (end_record) f.insert(f.end(), kMsEndRecord, kMsEndRecord + 7);
  return f;
}

// Neither the length nor the count can be trusted alone. With a wrong count the record's length
// limits the points, and with a length beyond the file the file's end does: 3 points and 17 odd
// bytes give 3, since a fourth would need 31.
TEST(MpsRecords, TrackPointCountsAreBoundedByTheRecord) {
  struct row_t {
    uint32_t length;
    uint32_t count;
    size_t points_in_file;
    size_t extra;
    bool end_record;
    // The two open segments state 31000 = 31 * 1000 as length. Points are expected up to the end
    // of the file there, be it 1500 or 20, so neither the length nor the count is a limit.
    size_t expected;
    const char *what;
  } rows[] = {
      {11 + 10 + 31 * 3, 3, 3, 0, true, 3, "closed segment"},
      {11 + 10 + 31 * 3, 5, 3, 0, true, 3, "count says 5, record holds 3"},
      {11 + 10 + 31 * 3, 0xFFFFFFFF, 3, 0, true, 3, "wild count: nothing allocated for it"},
      {0xFFFFFFF0, 4, 3, 17, false, 3, "length beyond the file: complete points only"},
      {31000, 1000, 1500, 17, false, 1500, "open segment: every complete point to the end"},
      {31000, 1000, 20, 5, false, 20, "open segment cut early"},
  };
  for (const row_t &r : rows) {
    bytes_t f = MpsTrackFile(r.length, r.count, r.points_in_file, r.extra, r.end_record);
    decoded_t d = DecodeAll(f, ms_format_t::kMps);
    ASSERT_EQ(d.tracks.size(), 1u) << r.what;
    const ms_track_t &t = d.tracks[0];
    ASSERT_EQ(t.points.size(), r.expected) << r.what;
    // Shows that the last point is a real one and not filler: for 3 points its time must be second
    // 1000002.
    EXPECT_EQ(t.points.back().time, SecondsToOleDate(static_cast<uint32_t>(1000000 + r.expected - 1))) << r.what;
  }
}

// Wild GDB counts: what is reserved for them is bounded by the bytes of the record, so a count
// of 2^32 - 1 over a few bytes never asks for gigabytes.
TEST(GdbRecords, WildCountsAllocateOnlyWhatTheRecordHolds) {
  // The records are encoded properly first and only then is one count overwritten, so the count is
  // the single fault in each.
  ms_track_t t;
  t.name = u"T";
  t.points.resize(2);
  ms_route_t r;
  r.name = u"R";
  r.waypoints.resize(2);
  r.waypoints[0].name = u"A";
  r.waypoints[0].link = {{1, 2}, {3, 4}};
  r.waypoints[1].name = u"B";
  struct row_t {
    const char *what;
    bytes_t record;
    // Sum of the field sizes before the count. For the track that is 2 for "T" and its zero, then
    // 1 and 4, so 7. The route's waypoint count is at 22, and the link count of its first waypoint
    // at 22 + 4 + 48 = 74.
    size_t count_at;  // in the body
    uint32_t count_was;
    // A track with too high a count keeps its whole points: 28 bytes follow the count, which is
    // two points of 12 and 4 left over. A route is refused instead and must leave no waypoints
    // behind.
    bool decodes;
    size_t items;
  } rows[] = {
      {"track points", EncodeGdbTrack(t), 2 + 1 + 4, 2, true, 2},
      {"route waypoints", EncodeGdbRoute(r), 2 + 1 + 1 + 9 + 9, 2, false, 0},
      {"route link points", EncodeGdbRoute(r), 22 + 4 + 2 + 27 + 1 + 4 + 4 + 10, 2, false, 0},
  };
  for (row_t &row : rows) {
    unsigned char *count = row.record.data() + 5 + row.count_at;
    uint32_t was;
    // Copied with memcpy because the count may lie at an odd address. The check after it proves
    // that count_at still hits the count if the encoder's layout changes.
    std::memcpy(&was, count, 4);
    ASSERT_EQ(was, row.count_was) << row.what;
    std::memset(count, 0xFF, 4);
    ms_record_t rec{0, row.record[4] == 'T' ? 'T' : 'R', row.record.data() + 5, row.record.size() - 5,
                    row.record.size(), false, false};
    if (rec.type == 'T') {
      ms_track_t out;
      ASSERT_EQ(DecodeGdbTrack(rec, kGdbVersion3, &out), row.decodes) << row.what;
      EXPECT_EQ(out.points.size(), row.items) << row.what;
    } else {
      ms_route_t out;
      ASSERT_EQ(DecodeGdbRoute(rec, kGdbVersion3, &out), row.decodes) << row.what;
      EXPECT_EQ(out.waypoints.size(), row.items) << row.what;
    }
  }
}

// A GDB waypoint as another writer stores it: a class and a country before the position.
bytes_t GdbWaypointWithCountry(const char *country) {
  // Written field by field because the country has no fixed length: everything after its closing
  // zero moves with it.
  CMsRecordBuilder b;
  b.Text(pstring(u"SHOP"));
  b.U32(10);
  for (const char *p = country; *p; ++p) b.U8(static_cast<uint8_t>(*p));
  b.U8(0);
  // Nonzero filler, so a decoder that starts too early or too late reads a visibly wrong position.
  b.Fill(0x5A, 22);
  b.Coordinates(51.25f, -0.5f);
  // With false as third argument an absent number is its flag byte alone; here the flag is set and
  // 8 bytes follow.
  b.OptionalDouble(true, 12.5, false);
  b.Text(pstring(u"note"));
  b.OptionalDouble(false, 0, false);
  b.U32(1);
  b.U32(0);
  b.U32(7);
  b.Fill(0, 4);
  b.OptionalDouble(false, 0, false);
  b.Fill(0, 6);
  b.Text(pstring());
  b.Text(pstring(u"http://x"));
  b.Fill(0, 2);
  b.OptionalDouble(false, 0, false);
  b.U8(1);
  b.U32(43200);
  return b.Finish('W');
}

// The countries move the position by 0, 2 and 14 bytes, so a decoder that assumed a fixed width
// would fail on at least two of them.
TEST(GdbRecords, CountryTextBeforeThePositionIsReadAsText) {
  for (const char *country : {"", "DE", "United Kingdom"}) {
    bytes_t r = GdbWaypointWithCountry(country);
    ms_record_t rec{0, 'W', r.data() + 5, r.size() - 5, r.size(), false, false};
    ms_waypoint_t w;
    ASSERT_TRUE(DecodeGdbWaypoint(rec, 107, &w)) << country;
    EXPECT_TRUE(NearDegrees(w.lat, 51.25) && NearDegrees(w.lon, -0.5)) << country;
    EXPECT_EQ(w.altitude, 12.5f) << country;
    EXPECT_EQ(Latin1(w.comment), "note") << country;
    EXPECT_EQ(w.symbol, 7u) << country;
    EXPECT_EQ(Latin1(w.link), "http://x") << country;
    // 43200 seconds are half a day, and day 25569 of an OLE date is 1 January 1970, hence 25569.5.
    EXPECT_EQ(w.time, 25569.5) << country;
  }
}

TEST(GdbRecords, RecordsCutShortAreRefusedOrKeepWhatIsComplete) {
  ms_waypoint_t w;
  w.name = u"A";
  // Time and altitude are present so that the cuts also fall inside optional fields.
  w.flags = kMsWptTime | kMsWptAltitude;
  w.time = 25570;
  bytes_t wr = EncodeGdbWaypoint(w);
  ms_track_t t;
  t.name = u"T";
  t.link = u"L";
  t.points.resize(3);
  bytes_t tr = EncodeGdbTrack(t);
  // The six empty texts that end a version 3 waypoint are not read.
  for (size_t cut = 0; cut < wr.size() - 5 - 6; ++cut) {
    // Only the size is cut; the full bytes still follow in wr. A decoder that ignored the size
    // would find good data and return true, which this would catch.
    ms_record_t rec{0, 'W', wr.data() + 5, cut, cut + 5, true, false};
    ms_waypoint_t out;
    EXPECT_FALSE(DecodeGdbWaypoint(rec, kGdbVersion3, &out)) << cut;
  }
  // Points are 12 bytes here; a cut inside a point drops that point and the link.
  const size_t header = 2 + 1 + 4 + 4;
  for (size_t points = 0; points <= 3; ++points) {
    // Gives 16, 28 and 40 bytes for 0, 1 and 2 points, each ending 5 bytes into the next point.
    // For 3 points it is 48, one byte past the last point, so the link is what gets cut.
    size_t cut = header + 12 * points + (points < 3 ? 5 : 1);
    ms_record_t rec{0, 'T', tr.data() + 5, cut, cut + 5, true, false};
    ms_track_t out;
    ASSERT_TRUE(DecodeGdbTrack(rec, kGdbVersion3, &out));
    EXPECT_EQ(out.points.size(), points);
    EXPECT_TRUE(out.link.empty());
  }
  // The same record uncut, to show that the link was lost through the cut and not through the
  // encoder.
  ms_record_t whole{0, 'T', tr.data() + 5, tr.size() - 5, tr.size(), false, false};
  ms_track_t out;
  ASSERT_TRUE(DecodeGdbTrack(whole, kGdbVersion3, &out));
  EXPECT_EQ(Latin1(out.link), "L");
}

// ---- Encoders: lengths and layouts as written, read back by the decoders

TEST(MsEncoders, RecordLengthsAsWritten) {
  ms_waypoint_t w;
  w.name = u"Camp";
  w.comment = u"tent";
  bytes_t plain_gdb = EncodeGdbWaypoint(w);
  // Version 3 adds 9 bytes: the link count takes 4 bytes for the one zero, and 6 empty texts end it.
  EXPECT_EQ(plain_gdb.size() - 5, 68u + 4 + 4 + 9);
  w.flags = kMsWptAltitude | kMsWptProximity | kMsWptDepth | kMsWptTemperature | kMsWptTime;
  w.extra_text = u"xy";
  w.link = u"l";
  w.time = 38572.5;
  // The last 10 are the 9 from above plus the closing zero of the link text. The 4 * 8 are
  // altitude, proximity, depth and temperature, and the 4 before the 10 is the time.
  EXPECT_EQ(EncodeGdbWaypoint(w).size() - 5, 68u + 4 + 4 + 2 + 1 + 4 * 8 + 4 + 10);
  // MPS keeps 8 bytes for every optional number.
  EXPECT_EQ(EncodeMpsWaypoint(w).size() - 5, 4u + 4 + 87);
  w.flags = 0;
  // The same 95 bytes with the flags cleared, since absent numbers keep their room in MPS.
  EXPECT_EQ(EncodeMpsWaypoint(w).size() - 5, 4u + 4 + 87);
  // Display 1 and symbol 18 by default, colour 0.
  EXPECT_EQ(plain_gdb[5 + 5 + 27 + 8 + 1 + 5 + 1], 1);
  EXPECT_EQ(plain_gdb[5 + 5 + 27 + 8 + 1 + 5 + 1 + 8], 18);

  ms_track_t t;
  t.name = u"T";
  t.points.resize(2);
  EXPECT_EQ(EncodeMpsTrack(t).size() - 5, 1u + 10 + 31 * 2);
  EXPECT_EQ(EncodeGdbTrack(t).size() - 5, 2u + 1 + 4 + 4 + 12 * 2 + 4);
}

// Numbers here are exact in binary and the time is a whole second, so they are compared for
// equality; positions pass through a conversion and get a tolerance.
TEST(MsEncoders, DecodersReadBackWhatTheEncodersWrite) {
  ms_waypoint_t w;
  w.name = u"W\xFFF6";
  w.comment = u"c";
  w.extra_text = u"extra";
  w.link = u"http://l";
  w.lat = -33.5f;
  w.lon = 151.25f;
  w.flags = kMsWptAltitude | kMsWptDepth | kMsWptTemperature | kMsWptTime;
  w.altitude = 10.5f;
  w.depth = 2.25f;
  w.temperature = -4.5f;
  w.time = 38572.5;
  w.display = 2;
  w.symbol = 150;
  for (ms_format_t f : {ms_format_t::kMps, ms_format_t::kGdb}) {
    bool gdb = f == ms_format_t::kGdb;
    bytes_t r = gdb ? EncodeGdbWaypoint(w) : EncodeMpsWaypoint(w);
    ms_record_t rec{0, 'W', r.data() + 5, r.size() - 5, r.size(), false, false};
    ms_waypoint_t back;
    // No 'D' record is involved, so the version has to be passed to match the layout the GDB
    // encoder writes.
    ASSERT_TRUE(gdb ? DecodeGdbWaypoint(rec, kGdbVersion3, &back) : DecodeMpsWaypoint(rec, &back));
    // GDB texts are UTF-8: the map byte 0xF6 comes back as the letter it stands for.
    EXPECT_EQ(back.name, gdb ? pstring(u"W\u00F6") : w.name);
    EXPECT_TRUE(NearDegrees(back.lat, w.lat) && NearDegrees(back.lon, w.lon));
    EXPECT_EQ(back.altitude, w.altitude);
    EXPECT_EQ(back.depth, w.depth);
    EXPECT_EQ(back.display, 2u);
    EXPECT_EQ(back.symbol, 150u);
    // MPS has no time, temperature, extra text or link.
    EXPECT_EQ(back.flags, gdb ? w.flags : (kMsWptAltitude | kMsWptDepth));
    if (gdb) {
      EXPECT_EQ(back.time, w.time);
      EXPECT_EQ(back.temperature, w.temperature);
      EXPECT_EQ(back.extra_text, w.extra_text);
      EXPECT_EQ(back.link, w.link);
    }
  }

  ms_route_t route;
  route.name = u"R";
  route.flag = 1;
  route.link = u"rl";
  for (int i = 0; i < 3; ++i) {
    ms_route_waypoint_t rw;
    rw.name = pstring(std::u16string(1, static_cast<char16_t>(u'A' + i)).c_str());
    rw.position = {10.0f + i, 20.0f - i};
    route.waypoints.push_back(rw);
  }
  bytes_t r = EncodeGdbRoute(route);
  ms_record_t rec{0, 'R', r.data() + 5, r.size() - 5, r.size(), false, false};
  ms_route_t back;
  ASSERT_TRUE(DecodeGdbRoute(rec, kGdbVersion3, &back));
  EXPECT_EQ(back.flag, 1);
  EXPECT_EQ(back.link, route.link);
  ASSERT_EQ(back.waypoints.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back.waypoints[i].name, route.waypoints[i].name);
    EXPECT_TRUE(NearDegrees(back.waypoints[i].position.lat, 10.0f + i));
    EXPECT_TRUE(NearDegrees(back.waypoints[i].position.lon, 20.0f - i));
    // The waypoints went in without link points, yet the encoder gives two to each one that has a
    // successor. With three waypoints that makes 2, 2 and 0.
    EXPECT_EQ(back.waypoints[i].link.size(), i < 2 ? 2u : 0u);
  }
  // No waypoints: no bounds are written from an empty box.
  ms_route_t empty;
  empty.name = u"E";
  bytes_t e = EncodeGdbRoute(empty);
  // 18 bytes: the name with its zero, two single bytes, the waypoint count, the link count and the
  // closing 6.
  EXPECT_EQ(e.size() - 5, 2u + 1 + 1 + 4 + 4 + 6);  // version 3: a link count and 6 closing bytes
  // Body offset 3, the flag for missing bounds. In a route with waypoints two groups of 9 bytes
  // come before the waypoint count; here the count follows at once.
  EXPECT_EQ(e[5 + 2 + 1], 1);
}

}  // namespace
