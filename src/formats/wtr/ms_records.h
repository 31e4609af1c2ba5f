#pragma once
// The waypoint, track and route records of MPS and GDB files as plain values, with their
// decoders (from a walker's record) and encoders (to a whole record). The loaders turn
// these into map objects; the exporters build them from map objects.
#include <cstdint>
#include <vector>

#include "formats/wtr/ms_format.h"
#include "foundation/pstring.h"

// Validity bits, the same as the map's W/T/R records use.
constexpr uint16_t kMsWptTime = 0x04;
constexpr uint16_t kMsWptAltitude = 0x08;
constexpr uint16_t kMsWptProximity = 0x10;
constexpr uint16_t kMsWptDepth = 0x20;
constexpr uint16_t kMsWptTemperature = 0x40;

constexpr uint16_t kMsPtTime = 0x01;
constexpr uint16_t kMsPtAltitude = 0x04;
constexpr uint16_t kMsPtDepth = 0x10;
constexpr uint16_t kMsPtTemperature = 0x20;

// Display value of the files: 0 symbol only, 1 symbol and name, 2 symbol and description.
constexpr uint32_t kMsDisplayName = 1;
// Symbol written for a waypoint that has none.
constexpr uint32_t kMsDefaultSymbol = 18;

struct ms_waypoint_t {
  pstring name;
  pstring comment;
  // GDB only: the text before the link, kept and written back.
  pstring extra_text;
  pstring link;
  float lat = 0;
  float lon = 0;
  uint16_t flags = 0;
  float altitude = 0;
  float proximity = 0;
  float depth = 0;
  float temperature = 0;
  // OLE date, UTC.
  double time = 0;
  uint32_t display = kMsDisplayName;
  uint32_t symbol = kMsDefaultSymbol;
};

struct ms_track_point_t {
  float lat = 0;
  float lon = 0;
  uint16_t flags = 0;
  float altitude = 0;
  float depth = 0;
  float temperature = 0;
  double time = 0;
};

struct ms_track_t {
  pstring name;
  pstring link;
  // 0: hidden in the source.
  uint8_t display = 1;
  // 1..16 into the track colour table; anything else: no colour.
  uint32_t colour = 0;
  std::vector<ms_track_point_t> points;
};

struct ms_position_t {
  float lat = 0;
  float lon = 0;
};

// A route point: the waypoint it names and the path from it towards the next one.
struct ms_route_waypoint_t {
  pstring name;
  // Where the route passes the waypoint: the first link point or, without one, the last
  // point of the previous link. The encoder writes the links from these.
  ms_position_t position;
  std::vector<ms_position_t> link;
};

struct ms_route_t {
  pstring name;
  uint8_t flag = 0;
  std::vector<ms_route_waypoint_t> waypoints;
  pstring link;
};

// Decoders. False when a field the record needs lies beyond its end (the record is then
// dropped by the caller); a track whose point list is cut keeps the complete points and
// succeeds. `version` is the file's format version (0 when it has no 'D' record).
bool DecodeMpsWaypoint(const ms_record_t &record, ms_waypoint_t *out);
bool DecodeMpsTrack(const ms_record_t &record, ms_track_t *out);
bool DecodeGdbWaypoint(const ms_record_t &record, uint16_t version, ms_waypoint_t *out);
bool DecodeGdbTrack(const ms_record_t &record, uint16_t version, ms_track_t *out);
bool DecodeGdbRoute(const ms_record_t &record, uint16_t version, ms_route_t *out);
// The version in a 'D' record; false when the body is shorter than 2 bytes.
bool DecodeVersion(const ms_record_t &record, uint16_t *version);

// What an export could not write as it stands: letters written as '?', and times outside the
// files' int32 seconds, left out.
struct ms_export_notes_t {
  uint32_t lost_letters = 0;
  uint32_t lost_times = 0;
};

// An MPS track point: latitude, longitude, altitude flag and double, time flag and seconds,
// depth flag and double. Absent values, and a time the file cannot hold, are written as zeros.
constexpr size_t kMpsPointSize = 31;
void EncodeMpsTrackPoint(const ms_track_point_t &p, unsigned char out[kMpsPointSize],
                         ms_export_notes_t *notes = nullptr);

// Encoders: whole records (length, letter, body) as the exporters write them (MPS version
// 104 with 8-bit texts, GDB version 109 with UTF-8 texts). `notes`, when given, counts what
// could not be written.
std::vector<unsigned char> EncodeMpsWaypoint(const ms_waypoint_t &w, ms_export_notes_t *notes = nullptr);
std::vector<unsigned char> EncodeMpsTrack(const ms_track_t &t, ms_export_notes_t *notes = nullptr);
std::vector<unsigned char> EncodeGdbWaypoint(const ms_waypoint_t &w, ms_export_notes_t *notes = nullptr);
std::vector<unsigned char> EncodeGdbTrack(const ms_track_t &t, ms_export_notes_t *notes = nullptr);
// Each route waypoint but the last is written with a link of two points, its own position
// and the next one's; the positions are the first link point of each route waypoint.
std::vector<unsigned char> EncodeGdbRoute(const ms_route_t &r, ms_export_notes_t *notes = nullptr);
