#include "gps/gps_cursor.h"

#include <cmath>

#include "foundation/cs_lock.h"
#include "foundation/geometry.h"
#include "geodesy/distance.h"
#include "gps/navi_bar.h"
#include "model/map_data.h"
#include "model/map_object.h"
#include "model/map_text.h"
#include "view/scales.h"
#include "view/view_state.h"

uint8_t RoadLockFlag = 1;

namespace {

// The search reaches this many pixels from the position, and this many metres.
constexpr float kSearchPixels = 12.0f;
constexpr float kSearchMetres = 25.0f;
// The snapped road is kept while the position stays this close to it.
constexpr float kKeepMetres = 20.0f;
// A foot further off the line than this is no snap at all.
constexpr float kSnapMetres = 100.0f;
// Below this speed (km/h) the cursor is a dot.
constexpr float kArrowSpeed = 1.0f;
constexpr double kDegreesToRadians = 0.017453292;

struct cursor_state_t {
  bool has_last = false;
  gps_fix_t last{};
  uint32_t time = 0;
  // Metres travelled by dead reckoning since the last new position, east and north: summed
  // before rounding, so that steps of less than half a pixel add up.
  double east = 0.0;
  double north = 0.0;
};

// Under MapLock.
cursor_state_t Cursor;
road_snap_t Snap;

int32_t Round(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

// The search box about the point; false when the view has no transform yet.
bool SearchBox(const point_t &p, float &tx, float &ty, rect_t &box) {
  const float ppd = TheView.pixels_per_degree_y;
  const float cosine = TheMap.cos_mid_lat;
  if (!(ppd > 0.0f) || !(cosine > 0.0f)) return false;
  ty = kSearchPixels / ppd;
  tx = ty / cosine;
  if (!std::isfinite(tx) || !std::isfinite(ty)) return false;
  box = {p.x - tx, p.y - ty, p.x + tx, p.y + ty};
  return true;
}

// An element that makes its object a road near the search box.
bool NearShownElement(const map_object_t &o, const object_element_t &e, const rect_t &box) {
  return !e.deleted && e.points.size() > 0 && RectsIntersect(e.bbox, box) && IsElementLevelShown(e.level, o.end_level);
}

}  // namespace

bool SnapToRoadElement(const map_object_t &object, const point_t &p, point_t &foot) {
  float tx, ty;
  rect_t box;
  if (!SearchBox(p, tx, ty, box)) return false;
  float best = kSnapMetres;
  bool found = false;
  for (const object_element_t &e : object.elements) {
    if (!NearShownElement(object, e, box)) continue;
    const point_t *pts = e.points.data();
    const size_t n = e.points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
      const point_t a = pts[i], b = pts[i + 1];
      if (p.x < std::fmin(a.x, b.x) - tx || p.x > std::fmax(a.x, b.x) + tx || p.y < std::fmin(a.y, b.y) - ty ||
          p.y > std::fmax(a.y, b.y) + ty)
        continue;
      const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
      const double length2 = dx * dx + dy * dy;
      if (length2 == 0.0) continue;
      // The projection onto the line, in plain degrees and not clamped to the segment.
      const double t = ((static_cast<double>(p.x) - a.x) * dx + (static_cast<double>(p.y) - a.y) * dy) / length2;
      const point_t f = {static_cast<float>(a.x + t * dx), static_cast<float>(a.y + t * dy)};
      const float d = GetDistance(p, f);
      if (d < best) {
        best = d;
        foot = f;
        found = true;
      }
    }
  }
  return found;
}

road_snap_t FindNearestRoad(const point_t &p) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  road_snap_t result;
  float tx, ty;
  rect_t box;
  if (!SearchBox(p, tx, ty, box)) return result;
  float best = kSearchMetres;
  ForEachObjectInRect(TheMap, kKindPolyline, box, [&](map_object_t &o) {
    if (IsWtrObject(o) || IsObjectHidden(o)) return true;
    bool candidate = false;
    for (const object_element_t &e : o.elements)
      if (NearShownElement(o, e, box)) {
        candidate = true;
        break;
      }
    point_t foot;
    if (!candidate || !SnapToRoadElement(o, p, foot)) return true;
    const float d = GetDistance(p, foot);
    if (d < best) {
      best = d;
      result.road = &o;
      result.position = foot;
    }
    return true;
  });
  return result;
}

void ClearRoadSnap() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  Snap = road_snap_t{};
}

bool SnappedRoadName(pstring &name) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (!Snap.road || IsObjectHidden(*Snap.road)) return false;
  name = DecodeMapText(RoadNameWithoutCode(Snap.road->label), TheMap);
  return true;
}

bool UpdateGpsCursor(const gps_fix_t &fix, uint32_t now, gps_cursor_t &cursor) {
  if (!(fix.flags & kFixPosition)) return false;
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const point_t position = {fix.longitude, fix.latitude};
  const bool has_course = (fix.flags & kFixCourse) != 0;
  if (Cursor.has_last && fix.longitude == Cursor.last.longitude && fix.latitude == Cursor.last.latitude) {
    const double speed = (fix.flags & kFixSpeed) ? fix.speed : 0.0;
    const double course = has_course ? fix.course * kDegreesToRadians : 0.0;
    // km/h times milliseconds over 3600 is metres.
    const double metres = static_cast<double>(now - Cursor.time) * speed / 3600.0;
    Cursor.east += metres * std::sin(course);
    Cursor.north += metres * std::cos(course);
  } else {
    Cursor.has_last = true;
    Cursor.last = fix;
    Cursor.east = Cursor.north = 0.0;
    if (RoadLockFlag) {
      point_t foot;
      // The road is kept while it stays near and shown.
      const bool kept = Snap.road && !IsObjectHidden(*Snap.road) && SnapToRoadElement(*Snap.road, position, foot) &&
                        GetDistance(position, foot) < kKeepMetres;
      if (kept)
        Snap.position = foot;
      else
        Snap = FindNearestRoad(position);
    } else {
      Snap = road_snap_t{};
    }
  }
  Cursor.time = now;
  const point_t base = RoadLockFlag && Snap.road ? Snap.position : position;
  const float scale = TheView.scale > 0.0f ? TheView.scale : 1.0f;
  int32_t x = MapXToScreen(base.x) + Round(Cursor.east / scale);
  int32_t y = MapYToScreen(base.y) - Round(Cursor.north / scale);
  double direction = has_course ? fix.course * kDegreesToRadians : 0.0;
  if (TheView.rotate) {
    const rotation_t turn = {TheMap.rotation_angle, static_cast<float>(TheView.client_width) / 2.0f,
                             static_cast<float>(TheView.client_height) / 2.0f};
    RotateXY(turn, x, y);
    direction += TheMap.rotation_angle;
  }
  cursor.at = {x, y};
  cursor.arrow = (fix.flags & kFixSpeed) && fix.speed >= kArrowSpeed;
  const int32_t o = Round(3.0 * std::cos(direction)), t = Round(3.0 * std::sin(direction));
  cursor.arrow_corners[0] = {x, y};
  cursor.arrow_corners[1] = {x - t - o, y + o - t};
  cursor.arrow_corners[2] = {x + Round(10.0 * std::sin(direction)), y - Round(10.0 * std::cos(direction))};
  cursor.arrow_corners[3] = {x + o - t, y + o + t};
  cursor.dot_radius = static_cast<int32_t>(0.01 * TheView.client_height);
  cursor.ring_radius = static_cast<int32_t>(0.07 * TheView.client_height);
  return true;
}

void ResetGpsCursor(uint32_t now) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  Cursor = cursor_state_t{};
  Cursor.time = now;
  Snap = road_snap_t{};
}
