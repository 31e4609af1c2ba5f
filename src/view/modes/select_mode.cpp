/*
 * Selects items by tap or frame, drags them to a new place and runs the menu commands that change
 * them. A press asks ClickSelect whether it hit something: a hit makes the rest of the gesture a
 * drag of the selection, a miss makes it a frame, and FrameFlag carries that choice to the moves,
 * the release and the drawing. A drag only shifts the picture until EndDrag turns the distance
 * into map units for MoveSelectedItems. Most commands that change several objects first collect a
 * list from the selection, ask the user once, and then apply the answer to the list as one action
 * group.
 */
#include "view/modes/select_mode.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <unordered_set>

#include "editing/action_groups.h"
#include "editing/actions/attachment_actions.h"
#include "editing/actions/create_delete.h"
#include "editing/actions/object_attributes.h"
#include "editing/actions/point_geometry.h"
#include "editing/actions/split_join.h"
#include "editing/actions/type_list_helpers.h"
#include "formats/loader_flags.h"
#include "foundation/cs_lock.h"
#include "foundation/geometry.h"
#include "foundation/numeric.h"
#include "model/map_data.h"
#include "model/map_text.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "shell/shell_services.h"
#include "view/drawing_resources.h"
#include "view/modes/mode_menus.h"
#include "view/modes/mouse_modes.h"
#include "view/scales.h"

CSelectMode SelectModeObject;

namespace {

// True while the current press draws a frame, false while it drags the selection.
bool FrameFlag = false;
// The frame's pen colour, taken at start-up.
uint32_t FrameColor = 0;

void RepaintNow() {
  if (ModeHost) ModeHost->RepaintNow();
}

bool IsPlain(const map_object_t &o) { return !IsObjectHidden(o) && !IsWtrObject(o); }

// A deleted element or point item, or one the object does not have; never the whole object.
bool IsDeletedPart(const map_object_t &o, int32_t part) {
  // A negative part stands for the whole object, which this test leaves to the callers.
  if (part < 0) return false;
  const auto k = static_cast<uint32_t>(part);
  if (o.kind == kKindPoint) return k >= o.points.size() || o.points[k].deleted;
  return k >= o.elements.size() || o.elements[k].deleted;
}

bool IsIndexedPoint(const map_object_t &o) {
  const type_set_t *set = TheMap.type_set;
  // Without a type set, or when it has no such test, no point counts as indexed, and the street
  // command finds nothing to change.
  return set && set->is_indexed_point && set->is_indexed_point(o);
}

// The shown whole map objects of the selection that are no waypoint, track or route, each once,
// in selection order. The caller holds MapLock.
std::vector<map_object_t *> PlainWholeObjects(bool indexed_points_only = false) {
  std::vector<map_object_t *> out;
  std::unordered_set<const map_object_t *> seen;
  for (const selection_item_t &item : Selection) {
    map_object_t *o = item.image ? nullptr : item.object;
    if (!o || item.element >= 0 || !IsPlain(*o) || (indexed_points_only && !IsIndexedPoint(*o))) continue;
    // An object can be selected more than once, and insert reports true only the first time, so a
    // change is not applied to it twice.
    if (seen.insert(o).second) out.push_back(o);
  }
  return out;
}

// The label the objects share: the first that is not empty, unless a later one differs.
pstring CommonLabel(const std::vector<map_object_t *> &objects) {
  // Objects without a label do not count against the rest: "A", "" and "A" give "A", while "A" and
  // "B" give an empty label. The comparison is on the stored text, before DecodeMapText.
  pstring common;
  for (const map_object_t *o : objects) {
    if (o->label.empty()) continue;
    if (common.empty()) {
      common = o->label;
    } else if (!(o->label == common)) {
      return pstring();
    }
  }
  return common;
}

// The value of an extra-record field the objects that hold one share; empty when two differ.
template <class T>
T CommonField(const std::vector<map_object_t *> &objects, T object_extra_t::*field, bool (*holds)(const T &)) {
  T common{};
  bool found = false;
  for (const map_object_t *o : objects) {
    // Objects with no extra record, or whose field `holds` rejects, are passed over. A null link
    // or an empty text therefore does not clash with a real value on another object.
    if (!o->extra || !holds(o->extra->*field)) continue;
    if (!found) {
      common = o->extra->*field;
      found = true;
    } else if (!(o->extra->*field == common)) {
      return T{};
    }
  }
  return common;
}

template <class T>
bool HoldsLink(T *const &link) {
  return link != nullptr;
}
bool HoldsText(const pstring &text) { return !text.empty(); }

// Runs `change` on each object inside one group named by string `name`, then redraws.
template <class Change>
void ChangeEach(const std::vector<map_object_t *> &objects, uint32_t name, Change change) {
  // The objects are changed between the begin and end calls so that they share one group, and the
  // redraw comes once, after the last of them.
  const int group = BeginActionGroup();
  for (map_object_t *o : objects) change(o);
  EndActionGroup(group, LoadResString(name));
  RedrawMap();
}

bool EditLabels() {
  // A single whole object goes to the label editor; several items, or a part, go through the text
  // dialog below.
  if (Selection.size() == 1 && Selection[0].object && !Selection[0].image && Selection[0].element < 0) {
    ShowLabelEditor();
    return true;
  }
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const std::vector<map_object_t *> objects = PlainWholeObjects();
  if (objects.empty()) return true;
  // The dialog works on decoded text. The answer is encoded once, and the same stored form is
  // given to each object.
  pstring text = DecodeMapText(CommonLabel(objects), TheMap);
  if (!EditTextDialog(text, u"Edit label")) return true;
  const pstring label = EncodeMapText(text, TheMap);
  ChangeEach(objects, kStrChangeLabelGroup, [&](map_object_t *o) { RenameObject(o, label); });
  return true;
}

bool ExtendToLevel() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const std::vector<map_object_t *> objects = PlainWholeObjects();
  if (objects.empty()) return true;
  uint32_t value = 0;
  // The prompt starts from the highest end level among the objects, so accepting it unchanged
  // lowers none of them but raises the others to that level.
  for (const map_object_t *o : objects) value = std::max<uint32_t>(value, o->end_level);
  if (!RunInputBox(value, LoadResString(kStrExtendLevelPrompt))) return true;
  // The end level names a level of the map; a larger number means the last one.
  const uint32_t last = TheMap.bits.empty() ? 0 : static_cast<uint32_t>(TheMap.bits.size() - 1);
  // With 4 levels in the map the last is 3, so an answer of 9 becomes 3 and an answer of 2 stays.
  const int32_t level = static_cast<int32_t>(std::min(value, last));
  ChangeEach(objects, kStrSetLevelsGroup, [&](map_object_t *o) { SetObjectEndLevel(o, level); });
  return true;
}

bool ChangeCity() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const std::vector<map_object_t *> objects = PlainWholeObjects();
  if (objects.empty()) return true;
  // The shared city is the dialog's starting value, null when the objects differ or have none. The
  // same variable then brings back the choice.
  city_t *city = CommonField<city_t *>(objects, &object_extra_t::city, HoldsLink<city_t>);
  if (!SelectCityDialog(city)) return true;
  ChangeEach(objects, kStrChangeCityGroup, [&](map_object_t *o) { SetObjectCity(o, city); });
  return true;
}

bool ChangeZip() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const std::vector<map_object_t *> objects = PlainWholeObjects();
  if (objects.empty()) return true;
  zip_t *zip = CommonField<zip_t *>(objects, &object_extra_t::zip, HoldsLink<zip_t>);
  if (!SelectZipDialog(zip)) return true;
  ChangeEach(objects, kStrChangeZipGroup, [&](map_object_t *o) { SetObjectZip(o, zip); });
  return true;
}

bool ChangeStreet() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const std::vector<map_object_t *> objects = PlainWholeObjects(true);
  if (objects.empty()) return true;
  pstring text = DecodeMapText(CommonField<pstring>(objects, &object_extra_t::street_desc, HoldsText), TheMap);
  if (!EditTextDialog(text, u"Edit street")) return true;
  const pstring street = EncodeMapText(text, TheMap);
  ChangeEach(objects, kStrChangeStreetGroup, [&](map_object_t *o) { SetObjectStreet(o, street); });
  return true;
}

// Waypoints, tracks and routes made map objects of `kind` on levels the user picks; false
// when the level choice is cancelled or empty.
bool ConvertWtr(unsigned kind) {
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    std::set<int> levels;
    if (TheMap.bits.empty()) {
      // A map without levels leaves nothing to choose, so level 0 is used and no dialog appears.
      // Otherwise the level of the current scale is offered as the first choice.
      levels = {0};
    } else {
      levels = {GetLevelForScale(TheView.scale)};
      if (!SelectLevelsDialog(levels) || levels.empty()) return false;
    }
    // The sources are gathered before the first conversion, so the loop that converts them does
    // not walk the selection itself.
    std::vector<map_object_t *> sources;
    std::unordered_set<const map_object_t *> seen;
    for (const selection_item_t &item : Selection)
      if (item.object && !item.image && !IsObjectHidden(*item.object) && IsWtrObject(*item.object) &&
          seen.insert(item.object).second)
        sources.push_back(item.object);
    ChangeEach(sources, kStrConvertGroup,
               [&](map_object_t *o) { ConvertWaypointOrTrack(levels, o, kind); });
  }
  // The type is chosen after the conversions are grouped and the lock's block has ended, and only
  // if the selection then allows it.
  if (CanChangeSelectionType()) ChangeSelectionTypeForKind(static_cast<int>(kind));
  return true;
}

void ZoomToSelection() {
  rect_t all = kEmptyRect;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    for (const selection_item_t &item : Selection) {
      if (item.image) {
        if (!item.image->detached) ExtendRectByRect(all, item.image->bounds);
        continue;
      }
      const map_object_t *o = item.object;
      if (!o || IsObjectHidden(*o)) continue;
      // For a whole object, -1 becomes a huge number here. It does no harm, because the negative
      // case is tested first and does not use it.
      const auto part = static_cast<uint32_t>(item.element);
      if (item.element < 0)
        ExtendRectByRect(all, o->bbox);
      else if (o->kind != kKindPoint && part < o->elements.size())
        ExtendRectByRect(all, o->elements[part].bbox);
      else if (o->kind == kKindPoint && part < o->points.size())
        ExtendRectByPoint(all, {o->points[part].x, o->points[part].y});
    }
  }
  // Hidden objects, detached images and missing parts add nothing, so the rectangle can still be
  // empty, and then the view stays as it is.
  if (RectIsEmpty(all)) return;
  // The scale is set about the middle of the view first, and the view is then moved to the middle
  // of the rectangle: edges at 10 and 14 give 12.
  ZoomAround(FitScaleToRect(all), TheView.client_width / 2, TheView.client_height / 2, false);
  CenterViewOn({(all.x0 + all.x1) * 0.5f, (all.y0 + all.y1) * 0.5f});
  RedrawMap();
}

// The one selected item when it is an image.
image_t *OneImage() { return Selection.size() == 1 ? Selection[0].image : nullptr; }

select_menu_inputs_t CountSelection() {
  select_menu_inputs_t in;
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  in.items = static_cast<int32_t>(Selection.size());
  for (const selection_item_t &item : Selection) {
    if (item.image) {
      // Adding a truth value counts one or nothing, so a detached image is left out of the count
      // though it stays in `items`.
      in.images += !item.image->detached;
      continue;
    }
    const map_object_t *o = item.object;
    if (!o || IsObjectHidden(*o)) continue;
    // Waypoints, tracks and routes are counted apart and do not reach `objects`. Two whole
    // polylines, a track and a detached image give 4 items, 2 objects, 2 whole, 2 polylines, 1
    // track and no image.
    if (IsWtrObject(*o)) {
      in.waypoints += IsWaypointObject(*o);
      in.tracks += IsTrackObject(*o);
      in.routes += IsRouteObject(*o);
      continue;
    }
    ++in.objects;
    in.whole += item.element < 0;
    in.polylines += IsPolylineObject(*o);
    in.polygons += IsPolygonObject(*o);
    in.indexed_points += item.element < 0 && IsIndexedPoint(*o);
  }
  // These flags look at the lone item itself, whatever the counts above made of it. An element of
  // -1 marks a whole object, and 0 or more marks a part.
  if (Selection.size() == 1) {
    const selection_item_t &one = Selection[0];
    in.one_corrected_image = one.image && (one.image->value1 != 0.0f || one.image->value2 != 0.0f);
    in.one_element = !one.image && one.object && one.element >= 0;
    in.one_whole_object = !one.image && one.object && one.element < 0;
  }
  in.can_change_type = CanChangeSelectionType();
  in.can_join = CanJoinSelection();
  in.map_has_cities = std::any_of(TheMap.cities.begin(), TheMap.cities.end(), [](const city_t &c) { return !c.deleted; });
  return in;
}

// The images the preview shows while the selection is dragged.
std::vector<const image_t *> DraggedImages() {
  std::vector<const image_t *> images;
  // With images switched off the list stays empty, and DragSelection then stops after its repaint.
  if (!ShowImagesAndWtr.load()) return images;
  for (const selection_item_t &item : Selection)
    if (item.image && !item.image->detached) images.push_back(item.image);
  return images;
}

void DragSelection(int32_t x, int32_t y) {
  const screen_point_t start = MouseState.capture_start;
  const int32_t level = GetLevelForScale(TheView.scale);
  std::vector<const image_t *> images;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    const view_state_t &v = TheView;
    const type_set_t *set = TheMap.type_set;
    if (IsMapLevel(level) && set && set->snap_point) {
      // The selection moves in whole steps of the level's grid.
      point_t d = {static_cast<float>(x - start.x) / v.pixels_per_degree_x,
                   static_cast<float>(start.y - y) / v.pixels_per_degree_y};
      // The distance is snapped as if it were a point. Pixel y grows downward and map y upward, so
      // the sign is turned on the way in and again on the way back.
      set->snap_point(TheMap, level, d);
      // Adding 0.5 before the floor rounds to the nearest pixel. At 1000 pixels a degree, a
      // distance snapped to 0.01 gives floor(10.5) = 10 pixels from the start.
      x = start.x + FloorToInt(v.pixels_per_degree_x * d.x + 0.5f);
      y = start.y - FloorToInt(v.pixels_per_degree_y * d.y + 0.5f);
    }
    // The offset must be set before the repaint, which is meant to show the selection at its
    // shifted place.
    SetSelectionDragOffset(x - start.x, y - start.y);
    images = DraggedImages();
  }
  RepaintNow();
  if (images.empty() || !ModeHost) return;
  point_t sw, ne;
  // The preview covers 200 pixels on each side of the press. South-west takes the larger pixel y,
  // because y grows downward.
  ScreenToMap(start.x - 200, start.y + 200, sw);
  ScreenToMap(start.x + 200, start.y - 200, ne);
  // For a press at (300, 250) and a snapped position of (320, 240), the last four arguments are
  // -100, -50, 120 and 40.
  ModeHost->DrawImagePreview(images, {sw.x, sw.y, ne.x, ne.y}, 200 - start.x, 200 - start.y, x - 200, y - 200);
}

// A release this near the press and this soon after it is a tap, not a drag.
bool IsQuickTap(int32_t dx, int32_t dy) {
  if (!ModeHost) return false;
  const screen_point_t size = ModeHost->DoubleClickSize();
  // Both the distance and the time must be small. With a double-click size of 4 by 4, up to 8
  // pixels each way pass, so a slight slip of the stylus does not move the selection.
  return std::abs(dx) <= 2 * size.x && std::abs(dy) <= 2 * size.y &&
         ModeHost->Ticks() - MouseState.capture_tick <= ModeHost->DoubleClickTime();
}

void EndDrag(int32_t x, int32_t y) {
  const screen_point_t start = MouseState.capture_start;
  const int32_t dx = x - start.x, dy = y - start.y;
  // The shift is cleared before any return, so each repaint below shows the items at their stored
  // place again.
  SetSelectionDragOffset(0, 0);
  if ((dx == 0 && dy == 0) || IsQuickTap(dx, dy)) {
    RepaintNow();
    return;
  }
  point_t d;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    d = {static_cast<float>(dx) / TheView.pixels_per_degree_x, static_cast<float>(-dy) / TheView.pixels_per_degree_y};
    const int32_t level = GetLevelForScale(TheView.scale);
    const type_set_t *set = TheMap.type_set;
    // This is the same snapping as in DragSelection, so the items land where the drag showed them.
    if (IsMapLevel(level) && set && set->snap_point) set->snap_point(TheMap, level, d);
  }
  // A drag too short to reach the next grid step snaps to nothing, and no move is made.
  if (d.x == 0.0f && d.y == 0.0f) {
    RepaintNow();
    return;
  }
  MoveSelectedItems(d);
}

}  // namespace

void MoveSelectedItems(const point_t &offset) {
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    if (Selection.empty()) return;
    // The loops run over a copy, so a change to Selection during the moves cannot upset them.
    const std::vector<selection_item_t> items = Selection;
    std::unordered_set<const map_object_t *> whole;
    for (const selection_item_t &item : items)
      if (item.object && !item.image && item.element < 0) whole.insert(item.object);
    // Each image, object and part once: a part of an object that moves whole would go twice.
    std::unordered_set<const void *> moved_images;
    std::set<std::pair<const map_object_t *, int32_t>> moved_parts;
    std::unordered_set<const map_object_t *> moved_objects;
    const int group = BeginActionGroup();
    for (const selection_item_t &item : items) {
      if (item.image) {
        // The insert is reached only for an attached image, and its result lets a repeated image
        // through just once.
        if (!item.image->detached && moved_images.insert(item.image).second) MoveImage(item.image, offset);
        continue;
      }
      map_object_t *o = item.object;
      // The part check comes before the move, so MoveObject is not asked for an element or point
      // item that is deleted or out of range.
      if (!o || !IsPlain(*o) || IsDeletedPart(*o, item.element)) continue;
      if (item.element < 0) {
        if (!moved_objects.insert(o).second) continue;
      } else if (whole.count(o) || !moved_parts.insert({o, item.element}).second) {
        continue;
      }
      MoveObject(o, item.element, offset.x, offset.y);
    }
    EndActionGroup(group, LoadResString(kStrMoveGroup));
  }
  RedrawMap();
}

bool CSelectMode::Init() {
  FrameColor = SchemeColors[2];
  return true;
}

void CSelectMode::Destroy() {
  if (ModeHost) ModeHost->FreeImagePreview();
}

void CSelectMode::Activate() {
  SetModeCursor(nullptr);
  FrameFlag = false;
}

void CSelectMode::OnButtonDown(int32_t x, int32_t y, uint32_t flags) {
  TurnBackTap(x, y);
  // The result decides the whole gesture: something hit is dragged, and a miss starts a frame. It
  // must be set before the moves arrive, as OnMove reads it.
  FrameFlag = !ClickSelect(x, y, (flags & kShiftFlag) != 0, (flags & kControlFlag) != 0, true);
  if (!MouseState.captured) BeginModeCapture(x, y);
}

void CSelectMode::OnMove(int32_t x, int32_t y, uint32_t) {
  if (!MouseState.captured) {
    SetModeCursor(nullptr);
    return;
  }
  // The frame's far corner comes from MouseState when OnDraw runs, so a repaint is enough and the
  // pixel need not be turned back.
  if (FrameFlag) {
    RepaintNow();
    return;
  }
  TurnBackTap(x, y);
  DragSelection(x, y);
}

void CSelectMode::OnButtonUp(int32_t x, int32_t y, uint32_t flags) {
  if (!MouseState.captured) return;
  EndModeCapture();
  TurnBackTap(x, y);
  if (!FrameFlag) return EndDrag(x, y);
  // Cleared before the repaint below, so that OnDraw leaves the frame out.
  FrameFlag = false;
  const screen_point_t start = MouseState.capture_start;
  if (x != start.x || y != start.y) {
    point_t a, b;
    ScreenToMap(start.x, start.y, a);
    ScreenToMap(x, y, b);
    // The frame may be drawn in any direction, and map y runs against pixel y, so the corners are
    // put in order here. A release on the start pixel never gets this far and selects nothing by
    // rectangle.
    const rect_t rect = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    SelectInRect(rect, (flags & kShiftFlag) != 0, (flags & kControlFlag) != 0);
  }
  RepaintNow();
  UpdateMenuState();
}

void CSelectMode::OnDoubleTap(int32_t x, int32_t y, uint32_t flags) {
  TurnBackTap(x, y);
  ClickSelect(x, y, (flags & kShiftFlag) != 0, (flags & kControlFlag) != 0, true);
  if (Selection.size() != 1) return;
  // The item is copied, so it stays usable even if the selection changes while the sheet is open.
  const selection_item_t item = Selection[0];
  if (item.image)
    ImagePropertiesSheet(item);
  else if (item.object)
    ObjectPropertiesSheet(item.object);
}

void CSelectMode::OnTapAndHold(int32_t x, int32_t y, uint32_t flags) {
  // The turned-back pixel goes into copies, because OnContextMenu is called with the pixel as it
  // came in.
  int32_t tx = x, ty = y;
  TurnBackTap(tx, ty);
  ClickSelect(tx, ty, (flags & kShiftFlag) != 0, (flags & kControlFlag) != 0, true);
  OnContextMenu(x, y);
}

void CSelectMode::OnContextMenu(int32_t, int32_t) {
  // No menu opens while the loader is busy or when nothing is selected.
  if (LoaderBusy.load() || Selection.empty()) return;
  std::vector<menu_item_state_t> states;
  const int32_t menu = SelectModeMenu(CountSelection(), states);
  if (menu != kNoMenu && ModeHost) ModeHost->TrackModeMenu(menu, states);
}

bool CSelectMode::OnCommand(uint32_t command) {
  switch (command) {
    case kCmdZoomToWindow:
    case kCmdObjectLabel:
    case kCmdEditType:
    case kCmdToPolyline:
    case kCmdToPolygon:
    case kCmdExtendToLevel:
    case kCmdObjectCity:
    case kCmdObjectStreet:
    case kCmdObjectZip:
    case kCmdJoinObjects:
    case kCmdExtractElement:
    case kCmdRevertCorrection:
    case kCmdVectorizeHere:
    case kCmdWtrToPoint:
    case kCmdWtrToPolyline:
    case kCmdWtrToPolygon:
      break;
    default:
      return false;
  }
  // The first switch has settled that the command belongs to this mode; with nothing selected it
  // is still reported as not handled.
  if (Selection.empty()) return false;
  switch (command) {
    case kCmdZoomToWindow:
      ZoomToSelection();
      return true;
    case kCmdObjectLabel:
      return EditLabels();
    case kCmdEditType:
      EditSelectionType();
      return true;
    case kCmdToPolyline:
      ChangeSelectionTypeForKind(kKindPolyline);
      return true;
    case kCmdToPolygon:
      ChangeSelectionTypeForKind(kKindPolygon);
      return true;
    case kCmdExtendToLevel:
      return ExtendToLevel();
    case kCmdObjectCity:
      return ChangeCity();
    case kCmdObjectStreet:
      return ChangeStreet();
    case kCmdObjectZip:
      return ChangeZip();
    case kCmdJoinObjects:
      JoinSelectedObjects();
      RedrawMap();
      return true;
    case kCmdExtractElement:
      if (Selection.size() == 1 && Selection[0].object && !Selection[0].image && Selection[0].element >= 0)
        ExtractElement(Selection[0].object, Selection[0].element);
      RedrawMap();
      return true;
    case kCmdRevertCorrection:
      if (image_t *image = OneImage()) {
        // The move is the negative of the two stored values: 0.5 and -0.25 give an offset of -0.5
        // and 0.25.
        MoveImage(image, {-image->value1, -image->value2});
        RedrawMap();
      }
      return true;
    case kCmdVectorizeHere:
      if (OneImage()) ShowError("Sorry, the feature is not implemented.");
      return true;
    case kCmdWtrToPoint:
      return ConvertWtr(kKindPoint);
    case kCmdWtrToPolyline:
      return ConvertWtr(kKindPolyline);
    // Of the commands the first switch admits, only kCmdWtrToPolygon is left for this case. The
    // three conversions return false when the level choice is cancelled.
    default:
      return ConvertWtr(kKindPolygon);
  }
}

void CSelectMode::OnDraw(void *dc, const mode_rect_t &) {
  if (!MouseState.captured || !FrameFlag || !ModeHost) return;
  // OnButtonDown stored the start unturned, so it is turned for drawing, while the current point
  // is a screen pixel already. The other two corners mix their coordinates, and the start is
  // repeated to close the frame.
  const screen_point_t s = TurnToScreen(MouseState.capture_start), c = MouseState.capture_current;
  const screen_point_t frame[5] = {s, {s.x, c.y}, c, {c.x, s.y}, s};
  const int32_t count = 5;
  ModeHost->DrawLines(dc, frame, &count, 1, FrameColor, 1, false);
}
