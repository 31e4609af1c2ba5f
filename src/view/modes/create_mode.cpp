/*
 * Turns pointer releases into new objects: each release stores its position in Points until Enter
 * or a menu command passes them to CreateObject, while the point kind makes its object at the
 * release itself. Moves and releases both go through TakePosition, which leaves the result in
 * CursorPoint and CursorPixel for storing and painting. The state is at file scope, so
 * SetCreateKind and CreatedPoints reach it without the mode object.
 */
#include "view/modes/create_mode.h"

#include <algorithm>

#include "editing/actions/create_delete.h"
#include "editing/actions/type_list_helpers.h"
#include "formats/loader_flags.h"
#include "foundation/cs_lock.h"
#include "foundation/geometry.h"
#include "foundation/settings.h"
#include "model/map_data.h"
#include "shell/shell_services.h"
#include "view/drawing_resources.h"
#include "view/modes/mode_menus.h"
#include "view/modes/mouse_modes.h"
#include "view/scales.h"

CCreateMode CreateModeObject;

namespace {

int32_t Kind = 0;
std::vector<point_t> Points;
// The last stylus position after sticking and snapping: its map point and unturned pixel.
point_t CursorPoint = {0.0f, 0.0f};
screen_point_t CursorPixel = {0, 0};
// The cursor point stuck to an object.
bool Stuck = false;
// A press reached the mode: its release takes the point.
bool Pressed = false;
// Marker colours, taken from the scheme at start-up.
uint32_t StuckColor = 0;
uint32_t FreeColor = 0;

void RepaintNow() {
  if (ModeHost) ModeHost->RepaintNow();
}

void DropPoints() {
  Points.clear();
  Stuck = false;
}

// The level new objects are made on.
uint8_t CreateLevel() {
  // Without the clamp the cast would wrap: 256 would become level 0 and -1 level 255.
  return static_cast<uint8_t>(std::clamp<int32_t>(GetLevelForScale(TheView.scale), 0, 255));
}

void TakePosition(int32_t x, int32_t y) {
  TurnBackTap(x, y);
  const int32_t level = GetLevelForScale(TheView.scale);
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // SnapPoint is given a level only if the map has it; otherwise the plain map position is taken
  // and Stuck is cleared, as an earlier position may have set it.
  if (IsMapLevel(level)) {
    Stuck = SnapPoint(level, x, y, CursorPoint, nullptr);
  } else {
    ScreenToMap(x, y, CursorPoint);
    Stuck = false;
  }
  CursorPixel = {x, y};
}

void ClearSelectionQuietly() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  Selection.clear();
}

void MakePoint() {
  ClearSelectionQuietly();
  std::vector<point_t> one = {CursorPoint};
  CreateObject(one, kKindPoint, CreateLevel());
  if (CreateWtrKind == 0 && CanChangeSelectionType()) ChangeSelectionTypeForKind(kKindPoint);
}

void EndObject() {
  // Too few points leave Points as it is, so tapping can go on: a polygon with two points waits
  // for its third.
  if (!CanEndCreate(Kind, Points.size())) return;
  ClearSelectionQuietly();
  std::vector<point_t> points;
  // Points is emptied before CreateObject runs, so a paint during the creation or the type change
  // does not show the unfinished line.
  points.swap(Points);
  CreateObject(points, static_cast<unsigned>(Kind), CreateLevel());
  if (CreateWtrKind == 0) ChangeSelectionTypeForKind(Kind);
}

void DrawMarks(void *dc, screen_point_t p, uint32_t color) {
  // The ends lie at most 6 pixels from the centre, the margin OnMove repaints around the marker; a
  // larger cross needs a larger margin there.
  const screen_point_t lines[4] = {{p.x - 5, p.y - 5}, {p.x + 6, p.y + 6}, {p.x - 5, p.y + 5}, {p.x + 6, p.y - 6}};
  const int32_t counts[2] = {2, 2};
  ModeHost->DrawLines(dc, lines, counts, 2, color, 1, true);
}

}  // namespace

int32_t GetCreateKind() { return Kind; }

void SetCreateKind(int32_t kind) {
  if (kind < kKindPoint || kind > kKindPolygon) return;
  Kind = kind;
  SetModeCursor(nullptr);
  Points.clear();
  RepaintNow();
  Stuck = false;
}

const std::vector<point_t> &CreatedPoints() { return Points; }

bool CCreateMode::Init() {
  StuckColor = SchemeColors[12];
  FreeColor = SchemeColors[2];
  return true;
}

void CCreateMode::Reset() { DropPoints(); }

void CCreateMode::Activate() {
  SetModeCursor(nullptr);
  DropPoints();
}

void CCreateMode::OnButtonDown(int32_t, int32_t, uint32_t) { Pressed = true; }

void CCreateMode::OnMove(int32_t x, int32_t y, uint32_t) {
  SetModeCursor(nullptr);
  const screen_point_t before = TurnToScreen(CursorPixel);
  TakePosition(x, y);
  // The last leg of the line follows the stylus, so the marker's rectangle would not cover the
  // change.
  if (!Points.empty()) return RepaintNow();
  const screen_point_t now = TurnToScreen(CursorPixel);
  // From (100, 50) to (110, 40) the rectangle below is (94, 34) to (116, 56).
  if (now.x == before.x && now.y == before.y) return;
  // Only the marker moves: the rectangle it leaves and the one it enters.
  if (ModeHost)
    ModeHost->RepaintRect({std::min(before.x, now.x) - 6, std::min(before.y, now.y) - 6, std::max(before.x, now.x) + 6,
                           std::max(before.y, now.y) + 6});
}

void CCreateMode::OnButtonUp(int32_t x, int32_t y, uint32_t) {
  // A press recognised as a hold goes to OnTapAndHold instead of OnButtonDown, so its release ends
  // here and adds no point.
  if (!Pressed) return;
  Pressed = false;
  SetModeCursor(nullptr);
  TakePosition(x, y);
  if (Kind == kKindPoint) return MakePoint();
  // A second tap on the last point adds nothing; returning to an earlier point is allowed.
  if (Points.empty() || !PointsEqual(Points.back(), CursorPoint)) Points.push_back(CursorPoint);
  RepaintNow();
}

void CCreateMode::OnTapAndHold(int32_t x, int32_t y, uint32_t) { OnContextMenu(x, y); }

void CCreateMode::OnEscape() { OnContextMenu(CursorPixel.x, CursorPixel.y); }

void CCreateMode::OnContextMenu(int32_t, int32_t) {
  if (LoaderBusy.load() || Kind == kKindPoint || !ModeHost) return;
  ModeHost->TrackModeMenu(kMenuCreate, CreateMenuStates(Kind, Points.size()));
}

// Backspace and Enter bypass the menu and its greyed items, so the code behind the commands checks
// the number of points itself.
void CCreateMode::OnBackspace() { OnCommand(kCmdRemoveLastPoint); }

void CCreateMode::OnEnter() { OnCommand(kCmdEndCreate); }

bool CCreateMode::OnCommand(uint32_t command) {
  switch (command) {
    case kCmdRemoveLastPoint:
      if (!Points.empty()) Points.pop_back();
      RepaintNow();
      return true;
    case kCmdCancelCreate:
      Points.clear();
      RepaintNow();
      return true;
    case kCmdEndCreate:
      EndObject();
      return true;
    case kCmdContinueCreate:
      return true;
    default:
      return false;
  }
}

void CCreateMode::OnDraw(void *dc, const mode_rect_t &) {
  if (!ModeHost) return;
  const screen_point_t cursor = TurnToScreen(CursorPixel);
  DrawMarks(dc, cursor, Stuck ? StuckColor : FreeColor);
  if (Points.empty()) return;
  std::vector<screen_point_t> line;
  line.reserve(Points.size() + 3);
  {
    // TurnToScreen takes MapLock again inside this block, so the lock must let the same thread
    // enter twice.
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    for (const point_t &p : Points) line.push_back(TurnToScreen({MapXToScreen(p.x), MapYToScreen(p.y)}));
  }
  line.push_back(cursor);
  int32_t counts[2] = {static_cast<int32_t>(line.size()), 2};
  int32_t lines = 1;
  // The closing side is a second line from the cursor to the first point: three tapped points give
  // six entries with counts 4 and 2.
  if (Kind == kKindPolygon) {
    line.push_back(cursor);
    line.push_back(line.front());
    lines = 2;
  }
  // Read at every paint, so that the options take effect at once.
  const auto width = static_cast<int32_t>(ReadSettingDword(u"Width_New", 1));
  const uint32_t color = ReadSettingDword(u"Color_New", SchemeColors[2]);
  ModeHost->DrawLines(dc, line.data(), counts, lines, color, width, false);
}
