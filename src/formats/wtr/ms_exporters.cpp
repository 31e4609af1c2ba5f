/*
 * Writes the map's waypoints, tracks and routes as MPS or GDB files. A saver object asks for the
 * path through ExportSaveAsDialog, Export opens a replacement file, and WriteMpsFile or
 * WriteGdbFile turns each visible object into a plain record, encodes it and puts it in a buffered
 * file. Name counters live for one file and keep names unique within their kind. The encoders
 * gather losses in the notes, which Finish reports before it closes the record sequence. The
 * replacement is committed only when all of this succeeded.
 */
#include "formats/wtr/ms_exporters.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/buffered_file.h"
#include "formats/file_replacement.h"
#include "formats/message_log.h"
#include "formats/wtr/ms_format.h"
#include "formats/wtr/ms_records.h"
#include "foundation/format_text.h"
#include "model/map_data.h"
#include "model/map_object.h"
#include "model/map_text.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "model/wtr_records.h"
#include "platform/file_io.h"
#include "shell/shell_services.h"

namespace {

// Null when the object has no extra data, no record, or a record of another type, so each caller
// has to test the result.
template <typename T>
const T *RecordOf(const map_object_t &o) {
  return o.extra ? dynamic_cast<const T *>(o.extra->wtr) : nullptr;
}

// Display mode of the waypoint record (0 with name, 1 with description, 2 symbol only,
// 3 hidden) to the file's display value (0 symbol only, 1 with name, 2 with description).
uint32_t FileDisplay(uint16_t mode) {
  // The mask picks the display bits out of the full flags word. Hidden (3) has no file value of
  // its own and becomes 1, with name.
  static const uint32_t kFileValue[4] = {1, 2, 0, 1};
  return kFileValue[mode & kWptDisplayMask];
}

// An object without a waypoint record still gives a waypoint with name, comment and position; the
// other fields keep their defaults.
ms_waypoint_t WaypointOf(const map_object_t &o, const object_point_t &p, name_counter_t &counter) {
  ms_waypoint_t w;
  w.name = MakeUniqueName(o.label, counter);
  w.comment = o.comment;
  w.lat = p.y;
  w.lon = p.x;
  if (const auto *rec = RecordOf<waypoint_info_t>(o)) {
    // Only the bits that tell which values are present pass through. Display mode and symbol have
    // fields of their own below.
    w.flags = rec->flags & (kWptTime | kWptAltitude | kWptProximity | kWptDepth | kWptTemperature);
    w.time = rec->time;
    w.altitude = rec->altitude;
    w.proximity = rec->proximity;
    w.depth = rec->depth;
    w.temperature = rec->temperature;
    w.display = FileDisplay(rec->flags);
    w.symbol = rec->flags & kWptSymbol ? rec->symbol : kMsDefaultSymbol;
    w.extra_text = rec->extra_text;
    w.link = rec->link;
  }
  return w;
}

// Only the object's first element carries the track record's values.
ms_track_t TrackOf(const map_object_t &o, const object_element_t &e, bool first, name_counter_t &counter) {
  ms_track_t t;
  t.name = MakeUniqueName(o.label, counter);
  // For later elements the record stays null: they get positions only, no link, and are shown even
  // when the track is hidden. Their names still differ, as the label is counted again for each
  // element.
  const track_info_t *rec = first ? RecordOf<track_info_t>(o) : nullptr;
  t.display = rec && (rec->flags & kTrackHidden) ? 0 : 1;
  t.points.resize(e.points.size());
  for (size_t i = 0; i < e.points.size(); ++i) {
    ms_track_point_t &p = t.points[i];
    p.lat = e.points[i].y;
    p.lon = e.points[i].x;
    // The record may hold fewer points than the element; the points beyond it keep their position
    // alone.
    if (rec && i < rec->points.size()) {
      const track_point_t &q = rec->points[i];
      p.flags = q.flags & (kTptTime | kTptAltitude | kTptDepth | kTptTemperature);
      p.time = q.time;
      p.altitude = q.altitude;
      p.depth = q.depth;
      p.temperature = q.temperature;
    }
  }
  if (rec) t.link = rec->link;
  return t;
}

using written_names_t = std::map<const map_object_t *, pstring>;

// Points of the element whose reference is null (intermediate points) are not written. A
// reference to a waypoint that is not in the file is left out, so the file never names a
// waypoint it lacks.
ms_route_t RouteOf(const map_data_t &map, const map_object_t &o, const object_element_t &e,
                   const written_names_t &written, name_counter_t &counter) {
  // A route object without a record still gives a route, with a name and no waypoints.
  ms_route_t r;
  r.name = MakeUniqueName(o.label, counter);
  const route_info_t *rec = RecordOf<route_info_t>(o);
  if (!rec) return r;
  r.flag = rec->flags & kRouteGdbFlag ? 1 : 0;
  r.link = rec->link;
  // Waypoints and points are paired by index, so the shorter list sets the limit: 5 waypoints and
  // 3 points give at most 3 entries.
  size_t n = std::min(rec->waypoints.size(), e.points.size());
  for (size_t i = 0; i < n; ++i) {
    const map_object_t *w = rec->waypoints[i];
    if (!w) continue;
    auto it = written.find(w);
    if (it == written.end()) {
      LogWarning("Route \"%s\": waypoint \"%s\" is not exported and is left out of the route.",
                 ToUtf8(DecodeMapText(o.label, map).c_str()).c_str(),
                 ToUtf8(DecodeMapText(w->label, map).c_str()).c_str());
      continue;
    }
    ms_route_waypoint_t rw;
    // The name as written, not the label: a second "Camp" is in the file as "Camp (2)", and the
    // route must refer to it by that name.
    rw.name = it->second;
    rw.position = {e.points[i].y, e.points[i].x};
    r.waypoints.push_back(std::move(rw));
  }
  return r;
}

void Put(CBufferedFile &out, const std::vector<unsigned char> &record) {
  out.WriteRaw(record.data(), static_cast<uint32_t>(record.size()));
}

// Ends the file and tells whether everything was written. Call it once, after the last record.
bool Finish(CBufferedFile &out, const ms_export_notes_t &notes) {
  // Once per file: the items themselves are written.
  if (notes.lost_letters)
    LogWarning("%u letters cannot be written in this format; they are written as '?'.", notes.lost_letters);
  if (notes.lost_times)
    LogWarning("%u times lie outside the years 1901 to 2038 that the format holds; they are left out.",
               notes.lost_times);
  out.WriteRaw(kMsEndRecord, sizeof kMsEndRecord);
  // Buffered bytes may fail only when they are flushed, so the error is read afterwards.
  out.Flush();
  return !out.Error();
}

// As a save does: an existing file is replaced only by a complete one.
bool Export(const char16_t *path, map_data_t &map, bool (*write)(COutputFile &, map_data_t &)) {
  CFileReplacement replacement(path);
  if (!replacement.file()) {
    ShowError("Can't create file:\n %s", ToUtf8(path).c_str());
    return false;
  }
  // Commit runs only after a successful write. If either fails, the replacement is discarded and
  // the user is told.
  const bool ok = write(*replacement.file(), map) && replacement.Commit();
  if (!ok) {
    replacement.Discard();
    ShowError("Can't write file:\n %s", ToUtf8(path).c_str());
  }
  return ok;
}

}  // namespace

// The counter maps each name in use to the last number tried for it. Three labels "A" give "A", "A
// (2)" and "A (3)".
pstring MakeUniqueName(const pstring &label, name_counter_t &counter) {
  auto it = counter.find(label);
  if (it == counter.end()) {
    counter.emplace(label, 1);
    return label;
  }
  for (;;) {
    // Sixteen bytes are enough: space, brackets, ten digits and the terminator take 14.
    char suffix[16];
    int n = std::snprintf(suffix, sizeof suffix, " (%u)", ++it->second);
    pstring candidate = label;
    candidate.append(suffix, static_cast<size_t>(n));
    // The new name is entered too, so a later label "A (2)" becomes "A (2) (2)". If the name is
    // already taken, the loop tries the next number.
    if (counter.emplace(candidate, 1).second) return candidate;
  }
}

// Goes through the lists of all kinds, so points of any W/T/R object become waypoints. Waypoints
// and tracks are counted apart and may share a name.
bool WriteMpsFile(COutputFile &file, map_data_t &map) {
  CBufferedFile out(file);
  out.WriteRaw(kMpsHeader, sizeof kMpsHeader);
  name_counter_t waypoints, tracks;
  ms_export_notes_t notes;
  for (object_list_t &list : map.lists) {
    for (const map_object_t &o : list.objects) {
      if (IsObjectHidden(o) || !IsWtrObject(o)) continue;
      for (const object_point_t &p : o.points)
        if (!p.deleted) Put(out, EncodeMpsWaypoint(WaypointOf(o, p, waypoints), &notes));
      // Without this a route's elements would be written as tracks.
      if (IsRouteObject(o)) continue;
      for (size_t i = 0; i < o.elements.size(); ++i) {
        const object_element_t &e = o.elements[i];
        // The record belongs to index 0, not to the first element written: if element 0 is
        // deleted, the others go out without it.
        if (!e.deleted && !e.points.empty()) Put(out, EncodeMpsTrack(TrackOf(o, e, i == 0, tracks), &notes));
      }
    }
  }
  return Finish(out, notes);
}

// Waypoints must be written before the polylines, because RouteOf looks up their final names in
// the map filled here.
bool WriteGdbFile(COutputFile &file, map_data_t &map) {
  CBufferedFile out(file);
  out.WriteRaw(kGdbHeader, sizeof kGdbHeader);
  name_counter_t waypoints, tracks, routes;
  written_names_t written;
  ms_export_notes_t notes;
  for (const map_object_t &o : map.lists[kKindPoint].objects) {
    if (IsObjectHidden(o) || !IsWaypointObject(o)) continue;
    for (const object_point_t &p : o.points) {
      if (p.deleted) continue;
      ms_waypoint_t w = WaypointOf(o, p, waypoints);
      // emplace keeps the first entry, so routes refer to an object with several points by the
      // name of its first written point.
      written.emplace(&o, w.name);
      Put(out, EncodeGdbWaypoint(w, &notes));
    }
  }
  for (const map_object_t &o : map.lists[kKindPolyline].objects) {
    if (IsObjectHidden(o) || !IsWtrObject(o)) continue;
    if (IsTrackObject(o)) {
      for (size_t i = 0; i < o.elements.size(); ++i)
        if (!o.elements[i].deleted) Put(out, EncodeGdbTrack(TrackOf(o, o.elements[i], i == 0, tracks), &notes));
    } else if (!o.elements.empty() && !o.elements[0].deleted) {
      // A W/T/R polyline that is not a track is taken as a route, and only its first element is
      // written.
      Put(out, EncodeGdbRoute(RouteOf(map, o, o.elements[0], written, routes), &notes));
    }
  }
  return Finish(out, notes);
}

bool ExportMpsFile(const char16_t *path, map_data_t &map) { return Export(path, map, WriteMpsFile); }
bool ExportGdbFile(const char16_t *path, map_data_t &map) { return Export(path, map, WriteGdbFile); }

// Has to be set before an export is started; while it is null, both savers return false without a
// message.
export_dialog_t ExportSaveAsDialog = nullptr;

namespace {

// Longer proposals are cut, as the dialog's buffer is.
constexpr size_t kPathUnits = 260;

bool AskAndExport(const char16_t *path, const char16_t *extension, const char16_t *filter, map_data_t &map,
                  bool (*write)(const char16_t *, map_data_t &)) {
  if (!ExportSaveAsDialog) return false;
  char16_t buffer[kPathUnits + 1] = {};
  // A null path gives an empty proposal. The zero-filled extra unit ends a proposal that was cut.
  for (size_t i = 0; path && path[i] && i < kPathUnits; ++i) buffer[i] = path[i];
  if (!ExportSaveAsDialog(extension, filter, buffer)) return false;
  return write(buffer, map);
}

}  // namespace

// The file passed in is not used: the user chooses the path here and Export creates its own file.
// False can therefore also mean that the dialog was cancelled.
bool CMpsExport::Save(COutputFile *, const char16_t *path, map_data_t *map) {
  return AskAndExport(path, u"mps", u"MapSource file (*.mps)", *map, ExportMpsFile);
}

bool CGdbExport::Save(COutputFile *, const char16_t *path, map_data_t *map) {
  return AskAndExport(path, u"gdb", u"Garmin GPS database (*.gdb)", *map, ExportGdbFile);
}

CMapSaver *CreateMpsExport() { return new CMpsExport; }
CMapSaver *CreateGdbExport() { return new CGdbExport; }
