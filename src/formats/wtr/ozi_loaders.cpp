#include "formats/wtr/ozi_loaders.h"

#include <string>

#include "formats/loader_flags.h"
#include "formats/message_log.h"
#include "foundation/numeric.h"
#include "foundation/text_scan.h"
#include "geodesy/datum_table.h"
#include "geodesy/transformation.h"
#include "model/map_data.h"
#include "model/map_join.h"
#include "model/map_object.h"
#include "model/object_extra.h"
#include "shell/shell_services.h"

namespace {

// Share of the progress range given to reading lines; the loop climbs to 50 and stops there.
constexpr int32_t kProgressOfFile = 50;
constexpr float kFeetToMetres = 0.3048f;
// Altitudes in feet at or below this value count as absent, so no altitude flag is set for them.
constexpr double kNoAltitudeFeet = -777.0;

map_object_t *NewOziObject(map_data_t &map, unsigned kind, uint8_t flag, file_ref_t *file, int32_t offset,
                           int32_t end_offset, int32_t line) {
  map_object_t *o = AddNewObject(map, kind);
  o->kind = static_cast<uint8_t>(kind);
  o->flags |= flag;
  o->source_file = file;
  o->source_offset = offset;
  o->source_end_offset = end_offset;
  o->source_line = line;
  return o;
}

// Takes the points by value, so callers can move a gathered vector in instead of copying it.
void AddElement(map_object_t &o, point_vector points, int32_t offset) {
  object_element_t e;
  e.points = std::move(points);
  e.source_offset = offset;
  AddObjectElement(o.elements, e);
}

// The point object of a waypoint or route point line, with its record; null on a bad position.
map_object_t *MakeWaypoint(map_data_t &map, file_ref_t *file, const COziFields &f, int32_t offset,
                           int32_t end_offset, int32_t line, size_t name_field) {
  // The two line layouts keep these fields at the same distance from the name. With name_field 2
  // the latitude is field 3 and the description 11; with 5 they are fields 6 and 14.
  const size_t lat = name_field + 1, lon = name_field + 2, date = name_field + 3, fg = name_field + 7,
               bg = name_field + 8, description = name_field + 9;
  // Both coordinates are parsed before the object is created, so a bad line adds nothing to the
  // map.
  float y, x;
  if (!f.Float(lat, &y) || !f.Float(lon, &x)) {
    LogWarningAt(offset, "Unexpected format of waypoint data.");
    return nullptr;
  }
  map_object_t *o = NewOziObject(map, kKindPoint, kObjWaypoint, file, offset, end_offset, line);
  f.Text(name_field, o->label);
  // The description is taken only when another field follows it.
  if (f.Has(description + 1)) f.Text(description, o->comment);
  object_point_t p;
  p.x = x;
  p.y = y;
  p.source_offset = offset;
  AddObjectPointItem(o->points, p);

  // Attached even when no optional value is found: ParseWaypointLine fetches this record again and
  // writes to it without a null check.
  auto *info = new waypoint_info_t;
  GetObjectExtra(&o->extra).wtr = info;
  double time;
  // A zero date stands for no date, so the time flag stays unset.
  if (f.Double(date, &time) && time != 0) {
    info->time = time;
    info->flags |= kWptTime;
  }
  // An empty colour field means no colour.
  if (f.UInt(fg, f.Next(fg), &info->foreground)) info->flags |= kWptForeground;
  if (f.UInt(bg, f.Next(bg), &info->background)) info->flags |= kWptBackground;
  return o;
}

}  // namespace

CMapLoader *CreateOziWptLoader() { return new COziWptLoader; }
CMapLoader *CreateOziRteLoader() { return new COziRteLoader; }
CMapLoader *CreateOziPltLoader() { return new COziPltLoader; }

namespace {
// Tests for the signature at the very start of the data, ignoring case. Data that opens with a
// UTF-16 little-endian or UTF-8 byte order mark is refused; n must be the signature's length
// without its terminator.
bool IsOziFile(const unsigned char *data, size_t size, const char *signature, size_t n) {
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) return false;
  if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) return false;
  const char *text = reinterpret_cast<const char *>(data);
  return StartsWithNoCaseA(text, text + size, signature, n);
}
}  // namespace

bool COziWptLoader::IsValid(const unsigned char *data, size_t size) {
  return IsOziFile(data, size, "OziExplorer Waypoint File", 25);
}
bool COziRteLoader::IsValid(const unsigned char *data, size_t size) {
  return IsOziFile(data, size, "OziExplorer Route File", 22);
}
bool COziPltLoader::IsValid(const unsigned char *data, size_t size) {
  return IsOziFile(data, size, "OziExplorer Track Point File", 28);
}

// ---- The line loop

int32_t COziLoaderBase::LoadLines(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) {
  // All per-file state of the base is reset here, so a loader object can be used again. Derived
  // loaders reset their own members before calling this.
  map_ = map;
  data_ = reinterpret_cast<const char *>(data);
  end_ = data_ + size;
  line_number_ = 1;
  transformation_ = nullptr;
  source_files_.clear();
  // The single file entry must exist before the first line is handled, because every object made
  // takes a pointer to it.
  source_files_.emplace_back();
  source_files_.back().name = path;
  source_files_.back().attached = 1;

  const char *line = data_;
  while (line < end_) {
    if (LoadInterrupt.load()) return kLoadInterrupted;
    const char *next = NextLineA(line, end_);
    // Blank lines are skipped but still counted, so an empty header line does not shift the
    // numbers HandleLine depends on.
    if (*line != '\r' && *line != '\n') {
      if (line_number_ == 2)
        ReadDatum(line, next);
      else
        HandleLine(line, next);
    }
    ++line_number_;
    // Rounded percentage of the bytes passed, scaled to 50: with 1000 of 2000 bytes read, 25.5 is
    // floored to 25. It is published only when it changes.
    int32_t p = FloorToInt(static_cast<float>(next - data_) * kProgressOfFile / static_cast<float>(size) + 0.5f);
    if (p >= 1 && p <= 99 && p != ProgressPercent.load()) SetProgressPercent(p);
    line = next;
  }
  // Must come before the datum conversion, since the last route or track is only added to the map
  // here.
  FinishFile();
  ProgressPercent.store(kProgressOfFile);

  if (transformation_ != nullptr) {
    LogMessage("Performing datum conversion to WGS84...");
    ForEachMapPoint(*map_, *transformation_);
  }
  // Swapping lists keeps their nodes in place, so the source_file pointers held by the objects
  // stay valid; copying the entry would leave them pointing into the loader's own list.
  source_files_.swap(map_->source_files);
  map_->header_is_default = 1;
  return kLoadDone;
}

void COziLoaderBase::ReadDatum(const char *first, const char *last) {
  const char *stop = first;
  while (stop < last && *stop != ',' && *stop != '\r' && *stop != '\n') ++stop;
  std::string name(first, stop);
  pstring wide;
  wide.assign(name.data(), name.size());
  CTransformationBase *transformation = nullptr;
  if (FindDatumByName(wide.c_str(), transformation)) {
    transformation_ = transformation;
  } else {
    transformation_ = nullptr;
    LogWarningA("Some unsupported datum is used: '%s'. No datum conversion performed.", name.c_str());
  }
}

// ---- Waypoints

int32_t COziWptLoader::Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) {
  return LoadLines(data, size, path, map);
}

void COziWptLoader::HandleLine(const char *first, const char *last) {
  if (line_number_ < 5) return;
  ParseWaypointLine(first, last);
  if (line_number_ == 5) map_->header_end_offset = Offset(first);
}

void COziWptLoader::ParseWaypointLine(const char *first, const char *last) {
  COziFields f(first, last);
  map_object_t *o =
      MakeWaypoint(*map_, &source_files_.front(), f, Offset(first), Offset(last), line_number_, 2);
  if (o == nullptr) return;
  auto *info = static_cast<waypoint_info_t *>(GetObjectExtra(&o->extra).wtr);
  double proximity;
  // A distance of zero means that no proximity is set.
  if (f.Double(14, &proximity) && proximity != 0) {
    info->proximity = static_cast<float>(proximity);
    info->flags |= kWptProximity;
  }
  double feet;
  // Converted from feet to metres: 1000 becomes 304.8, while -777 is skipped.
  if (f.Double(15, &feet) && feet > kNoAltitudeFeet) {
    info->altitude = static_cast<float>(feet * static_cast<double>(kFeetToMetres));
    info->flags |= kWptAltitude;
  }
}

// ---- Routes

int32_t COziRteLoader::Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) {
  // Leftovers of an earlier load, such as one that was interrupted, would otherwise end up in this
  // file's first route.
  route_points_.clear();
  route_waypoints_.clear();
  route_line_ = nullptr;
  route_name_ = pstring();
  route_description_ = pstring();
  route_colour_present_ = 0;
  return LoadLines(data, size, path, map);
}

void COziRteLoader::HandleLine(const char *first, const char *last) {
  if (line_number_ < 5) return;
  if (line_number_ == 5) map_->header_end_offset = Offset(first);
  if (*first == 'R')
    ParseRouteLine(first, last);
  else if (*first == 'W')
    ParseRoutePointLine(first, last);
}

// No 'R' line follows the last route, so it is closed at the end of the data.
void COziRteLoader::FinishFile() { NewRoute(end_); }

void COziRteLoader::ParseRouteLine(const char *first, const char *last) {
  // The previous route has to be built first, because the lines below overwrite its start, name,
  // description and colour.
  NewRoute(first);
  route_line_ = first;
  route_points_.clear();
  route_waypoints_.clear();
  COziFields f(first, last);
  f.Text(3, route_name_);
  if (f.Has(5))
    f.Text(4, route_description_);
  else
    route_description_ = pstring();
  route_colour_present_ = f.UInt(5, last, &route_colour_) ? 1 : 0;
}

void COziRteLoader::ParseRoutePointLine(const char *first, const char *last) {
  COziFields f(first, last);
  map_object_t *o =
      MakeWaypoint(*map_, &source_files_.front(), f, Offset(first), Offset(last), line_number_, 5);
  // A bad point is left out and the route continues with the next one.
  if (o == nullptr) return;
  // Points before any 'R' line make a route of their own that starts at its first point.
  if (route_line_ == nullptr) route_line_ = first;
  // The two vectors grow together, so the index of a polyline point is also the index of its
  // waypoint object.
  route_points_.push_back(point_t{o->points[0].x, o->points[0].y});
  route_waypoints_.push_back(o);
}

// Builds a route from the gathered points; `end` is where its text stops, the next 'R' line or the
// end of the data. A route without points produces no object.
void COziRteLoader::NewRoute(const char *end) {
  if (route_points_.empty()) return;
  map_object_t *o = NewOziObject(*map_, kKindPolyline, kObjRoute, &source_files_.front(), Offset(route_line_),
                                 Offset(end), -1);
  o->label = std::move(route_name_);
  o->comment = std::move(route_description_);
  route_name_ = pstring();
  route_description_ = pstring();
  AddElement(*o, std::move(route_points_), o->source_offset);
  // The vector was moved from; clearing it makes sure it is empty, which the test at the top and
  // the next route rely on.
  route_points_.clear();
  auto *info = new route_info_t;
  GetObjectExtra(&o->extra).wtr = info;
  info->waypoints.resize(route_waypoints_.size());
  // The route refers to the point objects already in the map, not to copies of them.
  for (size_t i = 0; i < route_waypoints_.size(); ++i) info->waypoints[i] = route_waypoints_[i];
  route_waypoints_.clear();
  if (route_colour_present_) {
    info->flags |= kRouteColor;
    info->color = route_colour_;
  }
}

// ---- Tracks

int32_t COziPltLoader::Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) {
  track_points_.clear();
  track_point_records_.clear();
  segment_line_ = 1;
  segment_offset_ = 0;
  track_width_ = 0;
  track_colour_ = 0xFFFFFFFF;
  track_colour_present_ = false;
  track_name_ = path;
  return LoadLines(data, size, path, map);
}

void COziPltLoader::HandleLine(const char *first, const char *last) {
  if (line_number_ == 5) {
    COziFields f(first, last);
    track_width_ = 0;
    track_colour_ = 0;
    if (f.Has(2)) ParseUIntA(f.Start(2), last, nullptr, &track_width_);
    // A track whose colour field is empty keeps the default colour.
    track_colour_present_ = f.UInt(3, last, &track_colour_);
    pstring name;
    f.Text(4, name);
    if (!name.empty()) track_name_ = std::move(name);
  } else if (line_number_ >= 7) {
    ParseTrackPointLine(first, last);
    if (line_number_ == 7) {
      map_->header_end_offset = Offset(first);
      segment_offset_ = Offset(first);
      segment_line_ = 7;
    }
  }
}

void COziPltLoader::FinishFile() { NewTrack(end_); }

void COziPltLoader::ParseTrackPointLine(const char *first, const char *last) {
  COziFields f(first, last);
  if (!f.Has(3)) {
    LogWarningAt(Offset(first), "Unexpected format of trackpoint.");
    return;
  }
  uint32_t code = 0;
  ParseUIntA(f.Start(3), last, nullptr, &code);
  // A non-zero code starts a new segment at this line. Codes 1, 0, 0, 1, 0 give two tracks, of
  // three and two points; the first 1 closes nothing, as no points are waiting. The break takes
  // effect even if the coordinates below turn out to be bad.
  if (code != 0) {
    NewTrack(first);
    segment_offset_ = Offset(first);
    segment_line_ = line_number_;
  }
  float y, x;
  if (!f.Float(1, &y) || !f.Float(2, &x)) {
    LogWarningAt(Offset(first), "Unexpected format of trackpoint data.");
    return;
  }
  // Reached only with good coordinates, so each point gets exactly one record and the two vectors
  // keep the same length.
  track_points_.push_back(point_t{x, y});
  track_point_t r{};
  float feet;
  if (f.Float(4, &feet) && feet > static_cast<float>(kNoAltitudeFeet)) {
    r.altitude = feet * kFeetToMetres;
    r.flags |= kTptAltitude;
  }
  double time;
  if (f.Double(5, &time) && time != 0) {
    r.time = time;
    r.flags |= kTptTime;
  }
  track_point_records_.push_back(r);
}

// Builds one track from the points gathered since the last break, and does nothing when there are
// none.
void COziPltLoader::NewTrack(const char *end) {
  if (track_points_.empty()) return;
  map_object_t *o = NewOziObject(*map_, kKindPolyline, kObjTrack, &source_files_.front(), segment_offset_,
                                 Offset(end), segment_line_);
  // Copied rather than moved, because later segments of the file use the same name.
  o->label = track_name_;
  AddElement(*o, std::move(track_points_), segment_offset_);
  track_points_.clear();
  auto *info = new track_info_t;
  GetObjectExtra(&o->extra).wtr = info;
  info->points.resize(track_point_records_.size());
  for (size_t i = 0; i < track_point_records_.size(); ++i) info->points[i] = track_point_records_[i];
  track_point_records_.clear();
  info->flags = kTrackWidth;
  info->width = static_cast<uint16_t>(track_width_);
  if (track_colour_present_) {
    info->flags |= kTrackColor;
    info->color = track_colour_;
  }
}
