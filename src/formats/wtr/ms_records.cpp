#include "formats/wtr/ms_records.h"

#include <algorithm>
#include <cstring>

namespace {

// A GDB track point without any optional value: position (9) and three presence bytes.
constexpr size_t kGdbMinPointSize = 12;
// A GDB position without altitude.
constexpr size_t kGdbMinPositionSize = 9;
// Route waypoint link blocks: 23 bytes, or 31 when the first byte is 0xFF; the link point
// count is the last 4 bytes of either.
constexpr size_t kLinkBlockShort = 23;
constexpr size_t kLinkBlockLong = 31;

// What follows a waypoint name: a uint32 class, a country text and 22 bytes. The class and
// country are not kept, but a country that is not empty moves every later field, so it is
// read as the text it is.
void SkipWaypointClass(CMsCursor &c) {
  c.Skip(4);
  c.SkipText();
  c.Skip(22);
}

float Narrow(double v) { return static_cast<float>(v); }

void ReadOptional(CMsCursor &c, uint16_t bit, float *value, uint16_t *flags) {
  double v;
  if (c.OptionalDouble(&v)) {
    *value = Narrow(v);
    *flags |= bit;
  }
}

// MPS optional numbers take their 8 bytes whether present or not.
void ReadFixedOptional(CMsCursor &c, uint16_t bit, float *value, uint16_t *flags) {
  bool present = c.U8() != 0;
  double v = c.Double();
  if (present) {
    *value = Narrow(v);
    *flags |= bit;
  }
}

// A GDB position: latitude, longitude, and the altitude when its presence byte is set.
void ReadGdbPosition(CMsCursor &c, float *lat, float *lon, float *altitude, bool *has_altitude) {
  c.Coordinates(lat, lon);
  double v = 0;
  *has_altitude = c.OptionalDouble(&v);
  *altitude = Narrow(v);
}

void SkipGdbPosition(CMsCursor &c) {
  c.Skip(8);
  if (c.U8()) c.Skip(8);
}

// GDB links: one text up to version 108; from 109 a count and that many texts, of which the
// first is kept.
pstring ReadGdbLink(CMsCursor &c, uint16_t version) {
  if (version < kGdbVersion3) return c.Text();
  uint32_t n = c.U32();
  pstring link;
  for (uint32_t i = 0; i < n && c.Ok(); ++i) {
    if (i == 0)
      link = c.Text();
    else
      c.SkipText();
  }
  return link;
}

void PutLe32(unsigned char *out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

void PutLeDouble(unsigned char *out, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

bool IsUtf8(uint16_t version) { return version >= kGdbVersion3; }

// A time when the file's int32 holds it; otherwise none, counted in the notes.
bool FileSeconds(bool has_time, double date, int32_t *seconds, ms_export_notes_t *notes) {
  if (!has_time) return false;
  if (OleDateToFileSeconds(date, seconds)) return true;
  if (notes) ++notes->lost_times;
  return false;
}

void AddLostLetters(const CMsRecordBuilder &b, ms_export_notes_t *notes) {
  if (notes) notes->lost_letters += b.LostLetters();
}

// Version 3 links: a count and that many texts.
void WriteGdbLink(CMsRecordBuilder &b, const pstring &link) {
  b.U32(link.empty() ? 0 : 1);
  if (!link.empty()) b.Text(link);
}

// The 8 bytes of version 108 and the 2 of version 3 after each route waypoint.
void WriteRouteWaypointEnd(CMsRecordBuilder &b) {
  b.Fill(0xFF, 8);
  b.Fill(0, 2);
}

void WriteGdbPosition(CMsRecordBuilder &b, float lat, float lon) {
  b.Coordinates(lat, lon);
  b.U8(0);
}

// The waypoint fields both formats share, from the name to the depth. MPS writes an absent
// number's 8 bytes; GDB leaves them out.
void WriteWaypointUpToDepth(CMsRecordBuilder &b, const ms_waypoint_t &w, bool mps) {
  b.Text(w.name);
  b.Bytes(kMsWaypointFiller, sizeof kMsWaypointFiller);
  b.Coordinates(w.lat, w.lon);
  b.OptionalDouble(w.flags & kMsWptAltitude, w.altitude, mps);
  b.Text(w.comment);
  b.OptionalDouble(w.flags & kMsWptProximity, w.proximity, mps);
  b.U32(w.display);
  b.U32(0);
  b.U32(w.symbol);
  // MPS: 4 unused bytes; GDB: three empty texts and a zero byte.
  b.Fill(0, 4);
  b.OptionalDouble(w.flags & kMsWptDepth, w.depth, mps);
}

// MPS points always hold their time and have no temperature; GDB tracks end with a link.
std::vector<unsigned char> EncodeTrack(const ms_track_t &t, bool mps, ms_export_notes_t *notes) {
  CMsRecordBuilder b(mps ? ms_text_t::kEightBit : ms_text_t::kUtf8);
  b.Text(t.name);
  b.U8(t.display);
  b.U32(t.colour);
  b.U32(static_cast<uint32_t>(t.points.size()));
  for (const ms_track_point_t &p : t.points) {
    if (mps) {
      unsigned char point[kMpsPointSize];
      EncodeMpsTrackPoint(p, point, notes);
      b.Bytes(point, kMpsPointSize);
      continue;
    }
    int32_t seconds = 0;
    const bool has_time = FileSeconds(p.flags & kMsPtTime, p.time, &seconds, notes);
    b.Coordinates(p.lat, p.lon);
    b.OptionalDouble(p.flags & kMsPtAltitude, p.altitude, false);
    b.U8(has_time ? 1 : 0);
    if (has_time) b.I32(seconds);
    b.OptionalDouble(p.flags & kMsPtDepth, p.depth, false);
    b.OptionalDouble(p.flags & kMsPtTemperature, p.temperature, false);
  }
  if (!mps) WriteGdbLink(b, t.link);
  AddLostLetters(b, notes);
  return b.Finish('T');
}

}  // namespace

bool DecodeVersion(const ms_record_t &record, uint16_t *version) {
  CMsCursor c(record.body, record.body_size, false);
  *version = c.U16();
  return c.Ok();
}

// ---- MPS

bool DecodeMpsWaypoint(const ms_record_t &record, ms_waypoint_t *out) {
  CMsCursor c(record.body, record.body_size, false);
  ms_waypoint_t w;
  w.name = c.Text();
  SkipWaypointClass(c);
  c.Coordinates(&w.lat, &w.lon);
  ReadFixedOptional(c, kMsWptAltitude, &w.altitude, &w.flags);
  w.comment = c.Text();
  ReadFixedOptional(c, kMsWptProximity, &w.proximity, &w.flags);
  w.display = c.U32();
  c.Skip(4);  // colour
  w.symbol = c.U32();
  c.Skip(4);
  ReadFixedOptional(c, kMsWptDepth, &w.depth, &w.flags);
  if (!c.Ok()) return false;
  *out = std::move(w);
  return true;
}

bool DecodeMpsTrack(const ms_record_t &record, ms_track_t *out) {
  CMsCursor c(record.body, record.body_size, false);
  ms_track_t t;
  t.name = c.Text();
  t.display = c.U8();
  t.colour = c.U32();
  uint32_t count = c.U32();
  if (!c.Ok()) return false;
  size_t fit = c.Left() / kMpsPointSize;
  size_t n = record.open ? fit : std::min<size_t>(count, fit);
  t.points.resize(n);
  for (ms_track_point_t &p : t.points) {
    c.Coordinates(&p.lat, &p.lon);
    ReadFixedOptional(c, kMsPtAltitude, &p.altitude, &p.flags);
    bool has_time = c.U8() != 0;
    int32_t seconds = c.I32();
    if (has_time) {
      p.flags |= kMsPtTime;
      p.time = SecondsToOleDate(seconds);
    }
    ReadFixedOptional(c, kMsPtDepth, &p.depth, &p.flags);
  }
  *out = std::move(t);
  return true;
}

void EncodeMpsTrackPoint(const ms_track_point_t &p, unsigned char out[kMpsPointSize], ms_export_notes_t *notes) {
  std::memset(out, 0, kMpsPointSize);
  PutLe32(out, static_cast<uint32_t>(DegreesToSemicircles(p.lat)));
  PutLe32(out + 4, static_cast<uint32_t>(DegreesToSemicircles(p.lon)));
  if (p.flags & kMsPtAltitude) {
    out[8] = 1;
    PutLeDouble(out + 9, p.altitude);
  }
  int32_t seconds = 0;
  if (FileSeconds(p.flags & kMsPtTime, p.time, &seconds, notes)) {
    out[17] = 1;
    PutLe32(out + 18, static_cast<uint32_t>(seconds));
  }
  if (p.flags & kMsPtDepth) {
    out[22] = 1;
    PutLeDouble(out + 23, p.depth);
  }
}

std::vector<unsigned char> EncodeMpsWaypoint(const ms_waypoint_t &w, ms_export_notes_t *notes) {
  CMsRecordBuilder b;
  WriteWaypointUpToDepth(b, w, true);
  b.Fill(0, 7);
  AddLostLetters(b, notes);
  return b.Finish('W');
}

std::vector<unsigned char> EncodeMpsTrack(const ms_track_t &t, ms_export_notes_t *notes) {
  return EncodeTrack(t, true, notes);
}

// ---- GDB

bool DecodeGdbWaypoint(const ms_record_t &record, uint16_t version, ms_waypoint_t *out) {
  CMsCursor c(record.body, record.body_size, IsUtf8(version));
  ms_waypoint_t w;
  w.name = c.Text();
  SkipWaypointClass(c);
  c.Coordinates(&w.lat, &w.lon);
  ReadOptional(c, kMsWptAltitude, &w.altitude, &w.flags);
  w.comment = c.Text();
  ReadOptional(c, kMsWptProximity, &w.proximity, &w.flags);
  w.display = c.U32();
  c.Skip(4);  // colour
  w.symbol = c.U32();
  for (int i = 0; i < 3; ++i) c.SkipText();
  c.Skip(1);
  ReadOptional(c, kMsWptDepth, &w.depth, &w.flags);
  if (version >= kGdbVersion3) {
    c.SkipText();  // address
    c.Skip(5);
  } else {
    c.Skip(6);
  }
  w.extra_text = c.Text();
  w.link = ReadGdbLink(c, version);
  c.Skip(2);
  ReadOptional(c, kMsWptTemperature, &w.temperature, &w.flags);
  if (c.U8()) {
    w.time = SecondsToOleDate(c.I32());
    w.flags |= kMsWptTime;
  }
  if (!c.Ok()) return false;
  *out = std::move(w);
  return true;
}

bool DecodeGdbTrack(const ms_record_t &record, uint16_t version, ms_track_t *out) {
  CMsCursor c(record.body, record.body_size, IsUtf8(version));
  ms_track_t t;
  t.name = c.Text();
  t.display = c.U8();
  t.colour = c.U32();
  uint32_t count = c.U32();
  if (!c.Ok()) return false;
  t.points.reserve(std::min<size_t>(count, c.Left() / kGdbMinPointSize));
  for (uint32_t i = 0; i < count && c.Left() > 0; ++i) {
    // A point cut by the record's end is not taken.
    CMsCursor trial = c;
    ms_track_point_t p;
    bool has_altitude;
    ReadGdbPosition(trial, &p.lat, &p.lon, &p.altitude, &has_altitude);
    if (has_altitude) p.flags |= kMsPtAltitude;
    if (trial.U8()) {
      p.time = SecondsToOleDate(trial.I32());
      p.flags |= kMsPtTime;
    }
    ReadOptional(trial, kMsPtDepth, &p.depth, &p.flags);
    ReadOptional(trial, kMsPtTemperature, &p.temperature, &p.flags);
    if (!trial.Ok()) break;
    t.points.push_back(p);
    c = trial;
  }
  // The link follows the points; a track cut short has none.
  CMsCursor trial = c;
  pstring link = ReadGdbLink(trial, version);
  if (trial.Ok()) t.link = std::move(link);
  *out = std::move(t);
  return true;
}

bool DecodeGdbRoute(const ms_record_t &record, uint16_t version, ms_route_t *out) {
  CMsCursor c(record.body, record.body_size, IsUtf8(version));
  ms_route_t r;
  r.name = c.Text();
  r.flag = c.U8();
  if (c.U8() == 0) {
    SkipGdbPosition(c);
    SkipGdbPosition(c);
  }
  uint32_t count = c.U32();
  if (!c.Ok()) return false;
  // Each route waypoint holds at least a zero byte, 27 bytes, a link block and one byte.
  r.waypoints.reserve(std::min<size_t>(count, c.Left() / (1 + 27 + kLinkBlockShort + 1)));
  ms_position_t pending;
  for (uint32_t k = 0; k < count && c.Ok(); ++k) {
    ms_route_waypoint_t w;
    w.name = c.Text();
    SkipWaypointClass(c);
    bool long_block = c.U8() == 0xFF;
    c.Skip((long_block ? kLinkBlockLong : kLinkBlockShort) - 1 - 4);
    uint32_t n = c.U32();
    if (!c.Ok()) break;
    w.link.reserve(std::min<size_t>(n, c.Left() / kGdbMinPositionSize));
    for (uint32_t j = 0; j < n && c.Ok(); ++j) {
      ms_position_t p;
      float altitude;
      bool has_altitude;
      ReadGdbPosition(c, &p.lat, &p.lon, &altitude, &has_altitude);
      w.link.push_back(p);
    }
    w.position = w.link.empty() ? pending : w.link.front();
    if (!w.link.empty()) pending = w.link.back();
    // The presence byte says whether the link's bounds follow (not so for the last).
    if (c.U8() == 0) {
      SkipGdbPosition(c);
      SkipGdbPosition(c);
    }
    if (version >= kGdbLongRouteVersion) c.Skip(8);
    if (version >= kGdbVersion3) c.Skip(2);
    r.waypoints.push_back(std::move(w));
  }
  r.link = ReadGdbLink(c, version);
  if (!c.Ok()) return false;
  *out = std::move(r);
  return true;
}

std::vector<unsigned char> EncodeGdbWaypoint(const ms_waypoint_t &w, ms_export_notes_t *notes) {
  CMsRecordBuilder b(ms_text_t::kUtf8);
  WriteWaypointUpToDepth(b, w, false);
  b.U8(0);  // no address
  b.Fill(0, 5);
  b.Text(w.extra_text);
  WriteGdbLink(b, w.link);
  b.Fill(0, 2);
  b.OptionalDouble(w.flags & kMsWptTemperature, w.temperature, false);
  int32_t seconds = 0;
  const bool has_time = FileSeconds(w.flags & kMsWptTime, w.time, &seconds, notes);
  b.U8(has_time ? 1 : 0);
  if (has_time) b.I32(seconds);
  // Six empty texts of the version 3 address.
  b.Fill(0, 6);
  AddLostLetters(b, notes);
  return b.Finish('W');
}

std::vector<unsigned char> EncodeGdbTrack(const ms_track_t &t, ms_export_notes_t *notes) {
  return EncodeTrack(t, false, notes);
}

std::vector<unsigned char> EncodeGdbRoute(const ms_route_t &r, ms_export_notes_t *notes) {
  CMsRecordBuilder b(ms_text_t::kUtf8);
  b.Text(r.name);
  b.U8(r.flag ? 1 : 0);
  if (r.waypoints.empty()) {
    // No points, no box: the bounds are left out rather than written from an empty one.
    b.U8(1);
  } else {
    float north = r.waypoints[0].position.lat, south = north;
    float east = r.waypoints[0].position.lon, west = east;
    for (const ms_route_waypoint_t &w : r.waypoints) {
      north = std::max(north, w.position.lat);
      south = std::min(south, w.position.lat);
      east = std::max(east, w.position.lon);
      west = std::min(west, w.position.lon);
    }
    b.U8(0);
    WriteGdbPosition(b, north, east);
    WriteGdbPosition(b, south, west);
  }
  b.U32(static_cast<uint32_t>(r.waypoints.size()));
  for (size_t k = 0; k < r.waypoints.size(); ++k) {
    const ms_route_waypoint_t &w = r.waypoints[k];
    bool last = k + 1 == r.waypoints.size();
    b.Text(w.name);
    b.Bytes(kMsWaypointFiller, sizeof kMsWaypointFiller);
    b.U8(0);
    b.U32(3);
    b.U32(0xFFFFFFFF);
    b.Fill(0, 10);
    b.U32(last ? 0 : 2);
    if (last) {
      b.U8(1);
      WriteRouteWaypointEnd(b);
      continue;
    }
    const ms_position_t &p = w.position;
    const ms_position_t &q = r.waypoints[k + 1].position;
    WriteGdbPosition(b, p.lat, p.lon);
    WriteGdbPosition(b, q.lat, q.lon);
    b.U8(0);
    WriteGdbPosition(b, std::max(p.lat, q.lat), std::max(p.lon, q.lon));
    WriteGdbPosition(b, std::min(p.lat, q.lat), std::min(p.lon, q.lon));
    WriteRouteWaypointEnd(b);
  }
  WriteGdbLink(b, r.link);
  // What MapSource writes after a version 3 route's links.
  static const unsigned char kRouteEnd[6] = {0x0E, 0, 0, 0, 0, 0};
  b.Bytes(kRouteEnd, sizeof kRouteEnd);
  AddLostLetters(b, notes);
  return b.Finish('R');
}
