/*
 * Lets the user pick, drag and change single points of one selected object, working in unturned
 * pixels and turning them to the screen only for drawing. A hit test stores the element and index
 * it found in shared state, and the drag, the menus, the commands and the drawing all read that
 * state later. Since the object can change in between, they look it up again through EditedObject
 * and HitPart before using it. Map data is read under MapLock. A press on a vertex starts a
 * capture, moves update Target, and the release hands the final place to MovePoint.
 */
#include "view/modes/points_mode.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "editing/actions/point_geometry.h"
#include "editing/actions/refresh_holes.h"
#include "editing/actions/split_join.h"
#include "editing/operations/generalize.h"
#include "formats/loader_flags.h"
#include "foundation/cs_lock.h"
#include "foundation/geometry.h"
#include "model/map_data.h"
#include "model/type_set.h"
#include "shell/shell_services.h"
#include "view/drawing_resources.h"
#include "view/modes/mode_menus.h"
#include "view/modes/mouse_modes.h"
#include "view/scales.h"

CPointsMode PointsModeObject;

namespace {

enum class hit_t : uint8_t { kNone, kVertex, kEdge };

// The last vertex or edge hit: the element, and the point index (vertex) or segment (edge).
hit_t HitKind = hit_t::kNone;
// VertexHit and EdgeHit write the kind, element and index together, but a miss leaves the former
// hit as it was. Moves without a press run the same tests, so these values describe the last hit
// of any sort, not the last press.
int32_t HitElement = -1;
int32_t HitIndex = -1;
// The point on the edge of the last edge hit, snapped to the level grid.
point_t EdgePoint = {0.0f, 0.0f};
// Where a dragged vertex would go, and whether it stuck to another object there.
point_t Target = {0.0f, 0.0f};
// AimAt sets this during a drag, and it picks the marker's colour in OnDraw. An edge hover clears
// it, as the same marker code serves both.
bool Stuck = false;
// A drag saw a move: a tap on a vertex moves nothing.
bool Moved = false;
// An edge marker is shown for a move without a press.
bool EdgeHover = false;
// The unturned pixel of the last context-menu request.
screen_point_t ContextPoint = {0, 0};

// Pen colours, taken from the scheme at start-up.
uint32_t VertexColor = 0;
uint32_t FirstPointColor = 0;
uint32_t FreeColor = 0;
uint32_t StuckColor = 0;
uint32_t RubberColor = 0;

void RepaintNow() {
  if (ModeHost) ModeHost->RepaintNow();
}

// The object the mode edits: the one selected item, a shown map object that is no waypoint,
// track or route. The caller holds MapLock.
map_object_t *EditedObject() {
  if (Selection.size() != 1) return nullptr;
  const selection_item_t &item = Selection[0];
  map_object_t *o = item.image ? nullptr : item.object;
  if (!o || IsObjectHidden(*o) || IsWtrObject(*o)) return nullptr;
  return o;
}

bool ElementShown(const map_object_t &o, const object_element_t &e) {
  return !e.deleted && IsElementLevelShown(e.level, o.end_level);
}

screen_point_t Pixel(const point_t &p) { return {MapXToScreen(p.x), MapYToScreen(p.y)}; }

// The hit element when it is still a part of the object with points.
const object_element_t *HitPart(const map_object_t &o) {
  // The sign is tested before the cast, because -1 as an unsigned number would otherwise have to
  // be caught by the size test alone.
  if (HitElement < 0 || static_cast<uint32_t>(HitElement) >= o.elements.size()) return nullptr;
  const object_element_t &e = o.elements[static_cast<uint32_t>(HitElement)];
  return e.deleted || e.points.empty() ? nullptr : &e;
}

bool IndexInPart(const object_element_t &e, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < e.points.size();
}

// The first vertex within 3 pixels both ways of the unturned pixel. The caller holds MapLock.
bool VertexHit(const map_object_t &o, int32_t x, int32_t y) {
  // The first match in element and point order wins, not the nearest one. With vertices at x = 100
  // and x = 104 on one row, a tap at 102 is within 3 pixels of both and takes the one with the
  // lower index.
  for (uint32_t i = 0; i < o.elements.size(); ++i) {
    const object_element_t &e = o.elements[i];
    if (!ElementShown(o, e)) continue;
    for (size_t k = 0; k < e.points.size(); ++k) {
      const screen_point_t p = Pixel(e.points[k]);
      if (std::abs(p.x - x) <= 3 && std::abs(p.y - y) <= 3) {
        HitKind = hit_t::kVertex;
        HitElement = static_cast<int32_t>(i);
        HitIndex = static_cast<int32_t>(k);
        return true;
      }
    }
  }
  return false;
}

// The first edge within 6 pixels of the unturned pixel. The caller holds MapLock.
bool EdgeHit(const map_object_t &o, int32_t x, int32_t y) {
  point_t p;
  ScreenToMap(x, y, p);
  // The hit test works in map units, so the 6 pixels become degrees: at 1200 pixels a degree the
  // tolerance is 6 / 1200 = 0.005.
  const float tolerance = 6.0f / TheView.pixels_per_degree_y;
  const bool closed = IsPolygonObject(o);
  for (uint32_t i = 0; i < o.elements.size(); ++i) {
    const object_element_t &e = o.elements[i];
    if (!ElementShown(o, e)) continue;
    point_t on = p;
    int segment = -1;
    if (!HitTestPolyline(e.points, p, tolerance, TheMap.cos_mid_lat, closed, &on, &segment)) continue;
    HitKind = hit_t::kEdge;
    HitElement = static_cast<int32_t>(i);
    HitIndex = segment;
    const int32_t level = GetLevelForScale(TheView.scale);
    const type_set_t *set = TheMap.type_set;
    // Without a map level, a type set or its snap function, the point stays where the hit test put
    // it on the edge.
    if (IsMapLevel(level) && set && set->snap_point) set->snap_point(TheMap, level, on);
    EdgePoint = on;
    return true;
  }
  return false;
}

// The drag target for the unturned pixel: stuck and snapped on the element's level when that
// is a level of the map, else the pixel's point.
void AimAt(const map_object_t &o, int32_t x, int32_t y) {
  const object_element_t *e = HitPart(o);
  const int32_t level = e ? e->level : -1;
  if (IsMapLevel(level)) {
    Stuck = SnapPoint(level, x, y, Target, &o);
  } else {
    ScreenToMap(x, y, Target);
    Stuck = false;
  }
}

bool IsDragging() { return MouseState.captured && HitKind == hit_t::kVertex; }

mode_rect_t AroundPixels(screen_point_t a, screen_point_t b) {
  // AddMark reaches 5 pixels left and up and 6 right and down, so 6 on each side takes in both
  // marks. Marks at x = 40 and x = 70 give a range of 34 to 76.
  return {std::min(a.x, b.x) - 6, std::min(a.y, b.y) - 6, std::max(a.x, b.x) + 6, std::max(a.y, b.y) + 6};
}

// The two strokes of an X mark at p, appended as two lines of two points.
void AddMark(std::vector<screen_point_t> &points, screen_point_t p) {
  points.push_back({p.x - 5, p.y - 5});
  points.push_back({p.x + 6, p.y + 6});
  points.push_back({p.x - 5, p.y + 5});
  points.push_back({p.x + 6, p.y - 6});
}

void DrawPairs(void *dc, const std::vector<screen_point_t> &points, uint32_t color) {
  if (points.empty()) return;
  // Each line takes two points, so the list must hold an even number: the four points of one X
  // give the counts 2 and 2.
  const std::vector<int32_t> counts(points.size() / 2, 2);
  ModeHost->DrawLines(dc, points.data(), counts.data(), static_cast<int32_t>(counts.size()), color, 1, true);
}

struct mark_t {
  int32_t x, y;
  bool first;
};

bool LevelKnown() { return IsMapLevel(GetLevelForScale(TheView.scale)); }

}  // namespace

bool CPointsMode::Init() {
  VertexColor = SchemeColors[10];
  FirstPointColor = SchemeColors[2];
  FreeColor = SchemeColors[2];
  RubberColor = SchemeColors[2];
  StuckColor = SchemeColors[12];
  return true;
}

void CPointsMode::Destroy() {}

void CPointsMode::Activate() {
  SetModeCursor(nullptr);
  EdgeHover = false;
}

void CPointsMode::OnButtonDown(int32_t x, int32_t y, uint32_t) {
  // The pixel is turned back in place, so the hit test, the capture start and the selection below
  // all use the unturned one.
  TurnBackTap(x, y);
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    const map_object_t *o = EditedObject();
    if (o && VertexHit(*o, x, y)) {
      Moved = false;
      // The target starts on the vertex itself, so a repaint before the first move shows the
      // marker there. HitPart cannot be null here, as VertexHit has just found a point in that
      // part under the same lock.
      Target = HitPart(*o)->points[static_cast<size_t>(HitIndex)];
      Stuck = false;
      if (!MouseState.captured) BeginModeCapture(x, y);
      return;
    }
  }
  ClickSelect(x, y, false, false, false);
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    // The tap may have landed on a waypoint, track or route. EditedObject would refuse it, so it
    // does not stay selected in this mode.
    if (Selection.size() == 1 && Selection[0].object && !Selection[0].image && IsWtrObject(*Selection[0].object))
      Selection.clear();
  }
  RepaintNow();
  UpdateMenuState();
}

void CPointsMode::OnMove(int32_t x, int32_t y, uint32_t) {
  TurnBackTap(x, y);
  if (MouseState.captured) {
    {
      EnterLock(&MapLock);
      cs_lock guard(&MapLock);
      Moved = true;
      if (const map_object_t *o = EditedObject()) AimAt(*o, x, y);
    }
    RepaintNow();
    return;
  }
  mode_rect_t repaint;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    const bool shown = EdgeHover;
    // The old marker place is taken before the hit test, because EdgeHit overwrites EdgePoint and
    // the old mark could then not be erased.
    const screen_point_t before = TurnToScreen(Pixel(EdgePoint));
    const map_object_t *o = EditedObject();
    // Vertices go first: near a vertex the edge marker disappears, as a press there would drag the
    // vertex.
    if (o && !VertexHit(*o, x, y) && EdgeHit(*o, x, y)) {
      EdgeHover = true;
      Stuck = false;
      const screen_point_t now = TurnToScreen(Pixel(EdgePoint));
      // A marker that moved needs both its old and new place repainted; one that has just appeared
      // needs only the new.
      repaint = AroundPixels(shown ? before : now, now);
    } else if (EdgeHover) {
      EdgeHover = false;
      repaint = AroundPixels(before, before);
    } else {
      return;
    }
  }
  if (ModeHost) ModeHost->RepaintRect(repaint);
}

void CPointsMode::OnButtonUp(int32_t x, int32_t y, uint32_t) {
  if (!MouseState.captured) return;
  EndModeCapture();
  TurnBackTap(x, y);
  map_object_t *o;
  int32_t element, index;
  point_t target;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    o = EditedObject();
    const object_element_t *e = o && HitKind == hit_t::kVertex ? HitPart(*o) : nullptr;
    // A plain tap, or a part or point that vanished during the drag, ends here with a repaint that
    // takes the drag marker away.
    if (!Moved || !e || !IndexInPart(*e, HitIndex)) {
      RepaintNow();
      return;
    }
    // The release may lie elsewhere than the last move, so the target is worked out once more from
    // its pixel.
    AimAt(*o, x, y);
    element = HitElement;
    index = HitIndex;
    target = Target;
    // A vertex dropped on its own place is left alone, so that no empty edit is made.
    if (PointsEqual(target, e->points[static_cast<size_t>(index)])) {
      RepaintNow();
      return;
    }
  }
  MovePoint(o, element, index, target);
}

void CPointsMode::OnDoubleTap(int32_t x, int32_t y, uint32_t) {
  TurnBackTap(x, y);
  uint32_t command;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    const map_object_t *o = EditedObject();
    if (!o) return;
    // The test that succeeds also stores the hit, which OnCommand then acts on. The vertex test
    // must come first, since a pixel near a vertex is usually near an edge too.
    if (VertexHit(*o, x, y))
      command = kCmdPointProperties;
    else if (EdgeHit(*o, x, y))
      command = kCmdPointsText;
    else
      return;
  }
  OnCommand(command);
}

void CPointsMode::OnTapAndHold(int32_t x, int32_t y, uint32_t) { OnContextMenu(x, y); }

void CPointsMode::OnContextMenu(int32_t x, int32_t y) {
  if (LoaderBusy.load()) return;
  TurnBackTap(x, y);
  int32_t menu;
  std::vector<menu_item_state_t> states;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    const map_object_t *o = EditedObject();
    if (!o) return;
    // Kept for the delete command, which repeats the vertex test at this pixel when the user has
    // chosen from the menu.
    ContextPoint = {x, y};
    const bool polygon = IsPolygonObject(*o);
    const bool level_known = LevelKnown();
    if (VertexHit(*o, x, y)) {
      menu = kMenuPoint;
      states = PointMenuStates(polygon, static_cast<uint32_t>(HitPart(*o)->points.size()), HitIndex, level_known);
    } else if (EdgeHit(*o, x, y)) {
      menu = kMenuLine;
      states = LineMenuStates(polygon, level_known);
    } else {
      return;
    }
  }
  if (ModeHost) ModeHost->TrackModeMenu(menu, states);
}

bool CPointsMode::OnCommand(uint32_t command) {
  // Commands of other modes are turned away here, before the lock is taken. A false result means
  // that nothing was done with the command.
  switch (command) {
    case kCmdAddPointHere:
    case kCmdDeletePoint:
    case kCmdSplitPolyline:
    case kCmdPointProperties:
    case kCmdReversePoints:
    case kCmdGeneralizePoints:
    case kCmdRefreshInners:
    case kCmdPointsText:
      break;
    default:
      return false;
  }
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  map_object_t *o = EditedObject();
  if (!o) return false;
  const object_element_t *e = HitPart(*o);
  const bool polygon = IsPolygonObject(*o);
  const int32_t level = GetLevelForScale(TheView.scale);
  switch (command) {
    case kCmdAddPointHere:
      // The segment of the last edge hit: the new point goes after its first end.
      if (HitKind != hit_t::kEdge || !e || !IndexInPart(*e, HitIndex)) return false;
      AddPoint(o, HitElement, HitIndex, EdgePoint);
      return true;
    case kCmdDeletePoint:
      // The hit is found afresh at the menu's pixel. It may name another element than before, so
      // the part is fetched again below before its points are counted.
      if (!VertexHit(*o, ContextPoint.x, ContextPoint.y)) return false;
      e = HitPart(*o);
      if (!CanDeletePoint(polygon, static_cast<uint32_t>(e->points.size()))) return false;
      DeletePoint(o, HitElement, HitIndex);
      return true;
    case kCmdSplitPolyline:
      // Only an inner point can split a line, as both halves need a stretch of their own. With 5
      // points, the indices 1 to 3 pass: index 0 fails the first test, and index 4 fails because 4
      // + 1 is not below 5.
      if (HitKind != hit_t::kVertex || !e || polygon || HitIndex <= 0 ||
          static_cast<size_t>(HitIndex) + 1 >= e->points.size())
        return false;
      SplitPolyline(o, HitElement, HitIndex);
      RepaintNow();
      return true;
    case kCmdPointProperties: {
      if (HitKind != hit_t::kVertex || !e || !IndexInPart(*e, HitIndex)) return false;
      point_t position = e->points[static_cast<size_t>(HitIndex)];
      // A cancelled dialog moves nothing, yet the command still counts as handled.
      if (GoToPositionDialog(position)) {
        const type_set_t *set = TheMap.type_set;
        if (IsMapLevel(level) && set && set->snap_point) set->snap_point(TheMap, level, position);
        MovePoint(o, HitElement, HitIndex, position);
      }
      return true;
    }
    case kCmdReversePoints:
      if (!e) return false;
      ReversePoints(o, HitElement);
      RedrawMap();
      return true;
    case kCmdGeneralizePoints:
      if (!IsMapLevel(level)) return false;
      GeneralizeObject(o, level);
      RedrawMap();
      return true;
    case kCmdRefreshInners:
      RefreshHoles(o);
      RedrawMap();
      return true;
    default:
      // The first switch let through one more command, kCmdPointsText, so that is the one handled
      // here.
      if (!IsMapLevel(level) || !e) return false;
      EditPointsAsText(o, HitElement);
      return true;
  }
}

void CPointsMode::OnDraw(void *dc, const mode_rect_t &paint) {
  if (!ModeHost) return;
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const map_object_t *o = EditedObject();
  if (!o) return;
  // One mark a pixel: two X marks drawn in XOR at one place would cancel out.
  std::vector<mark_t> marks;
  for (const object_element_t &e : o->elements) {
    if (!ElementShown(*o, e)) continue;
    for (size_t k = 0; k < e.points.size(); ++k) {
      const screen_point_t p = Pixel(e.points[k]);
      if (p.x < paint.left || p.x >= paint.right || p.y < paint.top || p.y >= paint.bottom) continue;
      marks.push_back({p.x, p.y, k == 0});
    }
  }
  std::sort(marks.begin(), marks.end(), [](const mark_t &a, const mark_t &b) {
    // On a shared pixel the mark of a first point sorts ahead of the others. The loop below keeps
    // the first of each run, so at (10, 20) a first point and a plain one leave a single mark in
    // the first point's colour.
    return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.first > b.first;
  });
  std::vector<screen_point_t> vertex_lines, first_lines;
  for (size_t i = 0; i < marks.size(); ++i) {
    if (i > 0 && marks[i].x == marks[i - 1].x && marks[i].y == marks[i - 1].y) continue;
    AddMark(marks[i].first ? first_lines : vertex_lines, TurnToScreen({marks[i].x, marks[i].y}));
  }
  DrawPairs(dc, vertex_lines, VertexColor);
  DrawPairs(dc, first_lines, FirstPointColor);

  const bool dragging = IsDragging();
  if (!dragging && !EdgeHover) return;
  std::vector<screen_point_t> marker;
  // One marker serves both cases: the drag target while a vertex is held, otherwise the hovered
  // point on the edge.
  AddMark(marker, TurnToScreen(Pixel(dragging ? Target : EdgePoint)));
  DrawPairs(dc, marker, Stuck ? StuckColor : FreeColor);

  const object_element_t *e = dragging ? HitPart(*o) : nullptr;
  if (!e || e->points.size() < 2 || !IndexInPart(*e, HitIndex)) return;
  const size_t n = e->points.size(), k = static_cast<size_t>(HitIndex);
  const bool ring = IsPolygonObject(*o);
  std::vector<screen_point_t> rubber;
  auto line_to = [&](size_t neighbour) {
    // The stylus position is already a screen pixel, so only the neighbour has to be turned.
    rubber.push_back(MouseState.capture_current);
    rubber.push_back(TurnToScreen(Pixel(e->points[neighbour])));
  };
  // An open line has no neighbour beyond its ends, while a polygon wraps round. With 4 points and
  // index 0, a line gets a stroke to point 1 only, and a polygon gets strokes to points 3 and 1.
  if (k > 0 || ring) line_to(k > 0 ? k - 1 : n - 1);
  if (k + 1 < n || ring) line_to(k + 1 < n ? k + 1 : 0);
  DrawPairs(dc, rubber, RubberColor);
}
