/*
 * Turns the records of MPS and GDB files into map objects: waypoints, tracks and, for GDB, routes.
 * Each Load walks the records, picks a reader by the record's letter, has the body decoded into a
 * plain structure and builds the object from that. The objects point to the loader's one file
 * entry, which FinishLoad hands to the map at the end. Order matters in GDB files: the version
 * from 'D' steers the decoding of later records, and a route finds only waypoints that were read
 * before it.
 */
#include "formats/wtr/ms_loaders.h"

#include "formats/loader_flags.h"
#include "formats/message_log.h"
#include "foundation/format_text.h"
#include "model/map_data.h"
#include "model/map_object.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "model/wtr_records.h"
#include "shell/shell_services.h"

// The plain records use the validity bits of the map's records.
static_assert(kMsWptTime == kWptTime && kMsWptAltitude == kWptAltitude && kMsWptProximity == kWptProximity &&
              kMsWptDepth == kWptDepth && kMsWptTemperature == kWptTemperature);
// NewWaypointInfo and MakeTrack copy these bits without converting them, so a bit that differs
// between the two sides must stop the build.
static_assert(kMsPtTime == kTptTime && kMsPtAltitude == kTptAltitude && kMsPtDepth == kTptDepth &&
              kMsPtTemperature == kTptTemperature);

namespace {

const char kCutShort[] = "The '%c' record is cut short and is skipped.";
// Reading an MPS file moves the progress from 0 to this percentage, not to 100.
constexpr int32_t kProgressOfFile = 50;

// File display value (0 symbol only, 1 with name, 2 with description) to the display mode of
// the waypoint record (0 with name, 1 with description, 2 symbol only).
uint16_t DisplayMode(uint32_t file_value) {
  // A file value other than 0 and 2 counts as 1, symbol with name.
  return file_value == 0 ? 2 : file_value == 2 ? 1 : 0;
}

map_object_t *NewWtrObject(map_data_t &map, unsigned kind, uint8_t flag, file_ref_t *file,
                           const ms_record_t &record, const pstring &label) {
  map_object_t *o = AddNewObject(map, kind);
  o->kind = static_cast<uint8_t>(kind);
  o->flags |= flag;
  o->source_file = file;
  o->source_offset = static_cast<int32_t>(record.offset);
  o->source_end_offset = static_cast<int32_t>(record.end);
  // Binary records have no lines; their place in the file is given by the two offsets above.
  o->source_line = -1;
  if (!label.empty()) o->label = label;
  return o;
}

// Longitude comes first here and becomes x, the reverse of the latitude-first order in the files.
void AddPointItem(map_object_t &o, float lon, float lat, const ms_record_t &record) {
  object_point_t p;
  p.x = lon;
  p.y = lat;
  p.source_offset = static_cast<int32_t>(record.offset);
  AddObjectPointItem(o.points, p);
}

void AddElement(map_object_t &o, point_vector points, int32_t offset) {
  object_element_t e;
  // `points` came in by value, so a caller that moves its vector in has no points copied up to
  // here.
  e.points = std::move(points);
  e.source_offset = offset;
  AddObjectElement(o.elements, e);
}

waypoint_info_t *NewWaypointInfo(const ms_waypoint_t &w) {
  auto *info = new waypoint_info_t;
  // The mask drops every bit but the validity bits, so that nothing stray mixes with the display
  // mode, a number from 0 to 2 held in the same field. The values below are copied even when their
  // bit is clear; readers must check the bit first.
  info->flags = static_cast<uint16_t>((w.flags & (kWptTime | kWptAltitude | kWptProximity | kWptDepth |
                                                  kWptTemperature)) |
                                      DisplayMode(w.display) | kWptSymbol);
  info->time = w.time;
  info->altitude = w.altitude;
  info->proximity = w.proximity;
  info->depth = w.depth;
  info->temperature = w.temperature;
  // Keeps the low 16 bits, the same part of the code that the symbol lookups use.
  info->symbol = static_cast<uint16_t>(w.symbol);
  info->link = w.link;
  info->extra_text = w.extra_text;
  return info;
}

// The track object of a decoded track record: one element and its point records.
void MakeTrack(map_data_t &map, file_ref_t *file, const ms_record_t &record, const ms_track_t &t) {
  map_object_t *o = NewWtrObject(map, kKindPolyline, kObjTrack, file, record, t.name);
  point_vector points(t.points.size());
  auto *info = new track_info_t;
  GetObjectExtra(&o->extra).wtr = info;
  info->link = t.link;
  // info->points runs parallel to the element's points: entry i holds the time, altitude, depth
  // and temperature of point i, so both must keep the same length and order.
  info->points.resize(t.points.size());
  for (size_t i = 0; i < t.points.size(); ++i) {
    const ms_track_point_t &p = t.points[i];
    points[i] = point_t{p.lon, p.lat};
    track_point_t &q = info->points[i];
    q.flags = p.flags & (kTptTime | kTptAltitude | kTptDepth | kTptTemperature);
    q.time = p.time;
    q.altitude = p.altitude;
    q.depth = p.depth;
    q.temperature = p.temperature;
  }
  if (t.display == 0) info->flags |= kTrackHidden;
  // For an index outside 1..16 the lookup leaves info->color alone and the flag stays clear, so
  // the track counts as having no colour of its own.
  if (LookupTrackColour(t.colour, &info->color)) info->flags |= kTrackColor;
  AddElement(*o, std::move(points), static_cast<int32_t>(record.offset));
}

// A symbol with a Garmin type turns a map into a Garmin one, unless the map shown uses
// another type set; false when the type cannot be used.
bool UseGarminType(map_data_t &map, uint16_t type) {
  if (type == 0) return false;
  const type_set_t *shown = TheMap.type_set;
  // The test looks at TheMap, the map shown, while the change below goes to `map`, the one being
  // loaded. A symbol without a type returned earlier and so never changes the type set.
  if (shown != &NullTypeSet && shown != &GarminTypeSet) return false;
  map.type_set = &GarminTypeSet;
  return true;
}

void NoteHeaderEnd(map_data_t &map, const ms_record_t &record) {
  // 0 stands for "not set yet". It cannot be a real offset, as records start after the 6-byte
  // signature, so the first data record wins and later ones change nothing.
  if (map.header_end_offset == 0) map.header_end_offset = static_cast<int32_t>(record.offset);
}

void StartLoad(std::list<file_ref_t> &files, const char16_t *path, map_data_t &map) {
  files.clear();
  // Exactly one entry is made, before any record is read, because the readers take the address of
  // source_files_.front() for every object.
  files.emplace_back();
  files.back().name = path;
  files.back().attached = 1;
  map.header_end_offset = 0;
}

void FinishLoad(std::list<file_ref_t> &files, map_data_t &map) {
  // Swapping lists moves no elements, so the source_file pointers in the objects stay valid.
  // Copying the list would leave them pointing at the loader's entries.
  files.swap(map.source_files);
  map.header_is_default = 1;
}

}  // namespace

CMapLoader *CreateMpsLoader() { return new CMpsLoader; }
CMapLoader *CreateGdbLoader() { return new CGdbLoader; }

// ---- MPS

bool CMpsLoader::IsValid(const unsigned char *data, size_t size) { return IsMsFile(data, size, ms_format_t::kMps); }

int32_t CMpsLoader::Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) {
  map_ = map;
  StartLoad(source_files_, path, *map);
  CMsRecordWalker walker(data, size, ms_format_t::kMps);
  ms_record_t record;
  for (;;) {
    // Checked before each record. This return skips FinishLoad, so the map's source_files stay
    // unchanged, while objects made so far are already in the map.
    if (LoadInterrupt.load()) return kLoadInterrupted;
    if (!walker.Next(&record)) break;
    switch (record.type) {
      case 'D': {
        uint16_t version;
        // This break leaves only the switch: a 'D' record that cannot be decoded is passed over
        // and the walk goes on.
        if (!DecodeVersion(record, &version)) break;
        LogMessage("Format version: 0x%02X.", version);
        if (version < kMpsOldestVersion) {
          LogWarning(
              "The file is created by an obsolete version of MapSource. MapSource 4.09 or later is required.");
          return kLoadFailed;
        }
        if (version > kMpsNewestTestedVersion)
          LogWarning(
              "The file is created by a version of MapSource later than 5.4. Such format was not tested, and "
              "result of file loading may be unpredictable.");
        break;
      }
      // In MPS files these two kinds only mark where the header ends; no objects are made from
      // them.
      case 'L':
      case 'R':
        NoteHeaderEnd(*map, record);
        break;
      case 'T':
        NoteHeaderEnd(*map, record);
        ReadMpsTrack(record);
        break;
      case 'W':
        NoteHeaderEnd(*map, record);
        ReadMpsWaypoint(record);
        break;
      default:
        break;
    }
    // Computed in floating point, so large offsets cannot overflow the product. At byte 300 of
    // 1000 this gives 15.
    SetProgressPercent(static_cast<int32_t>(static_cast<double>(walker.Position()) * kProgressOfFile / size));
  }
  ProgressPercent.store(kProgressOfFile);
  FinishLoad(source_files_, *map);
  return kLoadDone;
}

void CMpsLoader::ReadMpsWaypoint(const ms_record_t &record) {
  ms_waypoint_t w;
  // Decoding is finished before any object is added, so a record that fails leaves nothing
  // half-built in the map.
  if (!DecodeMpsWaypoint(record, &w)) {
    LogWarningAt(static_cast<int64_t>(record.offset), kCutShort, record.type);
    return;
  }
  // The Garmin type only decides the map's type set; MPS waypoints stay untyped.
  UseGarminType(*map_, LookupMpsSymbol(w.symbol));
  map_object_t *o = NewWtrObject(*map_, kKindPoint, kObjWaypoint, &source_files_.front(), record, w.name);
  if (!w.comment.empty()) o->comment = w.comment;
  AddPointItem(*o, w.lon, w.lat, record);
  GetObjectExtra(&o->extra).wtr = NewWaypointInfo(w);
}

void CMpsLoader::ReadMpsTrack(const ms_record_t &record) {
  ms_track_t t;
  if (!DecodeMpsTrack(record, &t)) {
    LogWarningAt(static_cast<int64_t>(record.offset), kCutShort, record.type);
    return;
  }
  MakeTrack(*map_, &source_files_.front(), record, t);
}

// ---- GDB

bool CGdbLoader::IsValid(const unsigned char *data, size_t size) { return IsMsFile(data, size, ms_format_t::kGdb); }

int32_t CGdbLoader::Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) {
  map_ = map;
  // The names point to objects of the map loaded before, so they must not survive into this load.
  waypoint_names_.clear();
  // Stays 0 until a 'D' record is read; the waypoint, track and route decoders all receive this
  // value.
  version_ = 0;
  StartLoad(source_files_, path, *map);
  CMsRecordWalker walker(data, size, ms_format_t::kGdb);
  ms_record_t record;
  for (;;) {
    if (LoadInterrupt.load()) return kLoadInterrupted;
    if (!walker.Next(&record)) break;
    switch (record.type) {
      case 'D':
        if (!DecodeVersion(record, &version_)) break;
        LogMessageA("Format version: 0x%02X.", version_);
        // Version 3 is what the exporter writes; only later ones are untried.
        if (version_ > kGdbVersion3)
          LogWarningA(
              "The file is created by a version of MapSource later than 6.5. Such format was not tested, and "
              "result of file loading may be unpredictable.");
        break;
      case 'L':
        NoteHeaderEnd(*map, record);
        break;
      case 'W':
        NoteHeaderEnd(*map, record);
        ReadGdbWaypoint(record);
        break;
      case 'T':
        NoteHeaderEnd(*map, record);
        ReadGdbTrack(record);
        break;
      case 'R':
        NoteHeaderEnd(*map, record);
        ReadGdbRoute(record);
        break;
      default:
        break;
    }
  }
  FinishLoad(source_files_, *map);
  return kLoadDone;
}

void CGdbLoader::ReadGdbWaypoint(const ms_record_t &record) {
  ms_waypoint_t w;
  if (!DecodeGdbWaypoint(record, version_, &w)) {
    LogWarningAt(static_cast<int64_t>(record.offset), kCutShort, record.type);
    return;
  }
  uint16_t type = LookupGdbSymbol(w.symbol);
  // An unusable type costs the waypoint only its type; it is still added, and NewWaypointInfo
  // keeps the symbol code.
  if (!UseGarminType(*map_, type)) type = 0;
  map_object_t *o = NewWtrObject(*map_, kKindPoint, kObjWaypoint, &source_files_.front(), record, w.name);
  if (!w.comment.empty()) o->comment = w.comment;
  AddPointItem(*o, w.lon, w.lat, record);
  // Has to follow UseGarminType, which may just have switched map_->type_set to the Garmin set.
  AssignObjectType(*o, map_->type_set, type, kKindPoint);
  GetObjectExtra(&o->extra).wtr = NewWaypointInfo(w);
  // A later waypoint of the same name takes over the entry, so a route refers to the last one read
  // before it.
  waypoint_names_[o->label] = o;
}

void CGdbLoader::ReadGdbTrack(const ms_record_t &record) {
  ms_track_t t;
  if (!DecodeGdbTrack(record, version_, &t)) {
    LogWarningAt(static_cast<int64_t>(record.offset), kCutShort, record.type);
    return;
  }
  MakeTrack(*map_, &source_files_.front(), record, t);
}

void CGdbLoader::ReadGdbRoute(const ms_record_t &record) {
  ms_route_t r;
  if (!DecodeGdbRoute(record, version_, &r)) {
    LogWarningAt(static_cast<int64_t>(record.offset), kCutShort, record.type);
    return;
  }
  auto named = [this](const pstring &name) -> map_object_t * {
    auto it = waypoint_names_.find(name);
    return it == waypoint_names_.end() ? nullptr : it->second;
  };
  // One point for every route waypoint: the first point of its link, which runs to the next
  // waypoint; the points between are intermediate points without a waypoint. A waypoint
  // without a link (the last one) stands where the previous link ended, or, in a route of
  // one waypoint, where the waypoint of its name is.
  point_vector points;
  // Parallel to `points`: each point added gets one entry here, null for an intermediate point or
  // an unknown waypoint name. Every branch below must keep the two in step.
  std::vector<map_object_t *> refs;
  // Once set, this stays set, so several waypoints in a row without a link all stand at the end of
  // the last link.
  bool has_pending = false;
  point_t pending{};
  for (size_t k = 0; k < r.waypoints.size(); ++k) {
    const ms_route_waypoint_t &w = r.waypoints[k];
    map_object_t *waypoint = named(w.name);
    if (!w.link.empty()) {
      points.push_back(point_t{w.link[0].lon, w.link[0].lat});
    } else if (has_pending) {
      points.push_back(pending);
    } else if (waypoint && !waypoint->points.empty()) {
      points.push_back(point_t{waypoint->points[0].x, waypoint->points[0].y});
    } else {
      LogWarningAt(static_cast<int64_t>(record.offset), "Route point '%s' has no position. It will be lost.",
                   ToUtf8(w.name.c_str()).c_str());
      // Skips both vectors, so the lost waypoint does not shift the pairing of those after it.
      continue;
    }
    refs.push_back(waypoint);
    // The first point was added above as the waypoint, and the last is left for the next waypoint:
    // a link of 4 points adds points 1 and 2. Writing j + 1 < size, not j < size - 1, keeps an
    // empty link from wrapping around.
    for (size_t j = 1; j + 1 < w.link.size(); ++j) {
      points.push_back(point_t{w.link[j].lon, w.link[j].lat});
      refs.push_back(nullptr);
    }
    if (!w.link.empty()) {
      pending = point_t{w.link.back().lon, w.link.back().lat};
      has_pending = true;
      // A last waypoint with a link of its own ends where its link ends.
      if (k + 1 == r.waypoints.size() && w.link.size() > 1) {
        points.push_back(pending);
        refs.push_back(nullptr);
      }
    }
  }
  // The object is made even when every waypoint was lost; it then has an element without points.
  map_object_t *o = NewWtrObject(*map_, kKindPolyline, kObjRoute, &source_files_.front(), record, r.name);
  auto *info = new route_info_t;
  GetObjectExtra(&o->extra).wtr = info;
  info->link = r.link;
  if (r.flag) info->flags |= kRouteGdbFlag;
  // One entry for each point of the element, so waypoints[i] belongs to point i. A waypoint A with
  // the link a0, a1, a2, followed by B without a link, gives the points a0, a1, a2 and the entries
  // A, null, B.
  info->waypoints.resize(refs.size());
  for (size_t i = 0; i < refs.size(); ++i) info->waypoints[i] = refs[i];
  AddElement(*o, std::move(points), o->source_offset);
}
