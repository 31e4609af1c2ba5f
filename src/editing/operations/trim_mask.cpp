/*
 * Sorts each visible object by its bounding box against the mask and does geometry work only on
 * those that cross the border. The pass empties the map's bounds first and builds them up again
 * from what stays, so a branch that keeps an object has to bring its box back in. CTrimMaskAction
 * runs the pass on TheMap under MapLock, and TrimToMask hands that action to PerformAction and
 * restores the view's centre afterwards.
 */
#include "editing/operations/trim_mask.h"

#include <cstdint>

#include "editing/operations/element_cuts.h"
#include "foundation/cs_lock.h"
#include "foundation/pstring.h"
#include "model/map_data.h"
#include "shell/shell_services.h"
#include "view/view_services.h"
#include "view/view_state.h"

bool BoxMeetsMask(const rect_t &box, const rect_t &m) {
  // Strict comparisons make a shared border count: a box spanning x 0..2 meets a mask spanning x
  // 2..5, because 2 > 2 is false.
  return !(m.x1 < box.x0 || m.x0 > box.x1 || m.y1 < box.y0 || m.y0 > box.y1);
}

bool BoxInsideMask(const rect_t &box, const rect_t &m) {
  return m.x0 <= box.x0 && m.x1 >= box.x1 && m.y0 <= box.y0 && m.y1 >= box.y1;
}

bool BoxCrossesMask(const rect_t &box, const rect_t &m) { return BoxMeetsMask(box, m) && !BoxInsideMask(box, m); }

namespace {

// Cuts the parts of an object whose box crosses the mask.
void TrimCrossingObject(map_data_t &map, map_object_t &object, const rect_t &mask) {
  cut_object_t cut(object, false);
  const bool polygon = CutAsPolygon(object);
  // A clipped ring needs three points and a line two; shorter remains are not added.
  const size_t min_points = polygon ? 3 : 2;
  point_vector_list pieces;
  // Pieces are appended after the walk: only the elements there now are visited.
  for (size_t i = 0; i < object.elements.size(); ++i) {
    object_element_t &e = object.elements[i];
    if (e.deleted) continue;
    // An object's box can cross the mask while single elements lie wholly outside or inside it, so
    // each element is tested again.
    if (!BoxMeetsMask(e.bbox, mask)) {
      cut.DropElement(i);
      continue;
    }
    if (BoxInsideMask(e.bbox, mask)) continue;
    if (polygon)
      ClipPolygonToRect(mask, e.points, pieces);
    else
      ClipPolylineToRect(mask, e.points, pieces);
    for (point_vector &piece : pieces)
      if (piece.size() >= min_points) cut.AddPiece(PieceElement(e, &piece));
    // The original goes even when no piece was added, as when its box meets the mask but its line
    // passes by a corner.
    cut.DropElement(i);
  }
  for (object_point_t &p : object.points) {
    if (p.deleted || RectContainsXY(mask, p.x, p.y)) continue;
    p.deleted = 1;
    cut.NoteChange();
  }
  if (!cut.Finish(map)) ExtendRectByRect(map.bounds, object.bbox);
}

}  // namespace

void TrimMapOutside(map_data_t &map, const rect_t &mask) {
  // Widening the first operand keeps the sum and done * 100 below in 64 bits.
  const uint64_t total = uint64_t{map.lists[0].objects.size()} + map.lists[1].objects.size() +
                         map.lists[2].objects.size();
  if (total == 0) return;
  map.bounds = kEmptyRect;
  uint64_t done = 0;
  for (object_list_t &list : map.lists) {
    for (map_object_t &object : list.objects) {
      if (IsObjectHidden(object)) continue;
      if (IsWtrObject(object)) {
        RefreshObjectGeometry(object, map, false);
        continue;
      }
      if (!BoxMeetsMask(object.bbox, mask)) {
        object.flags |= kObjDeleted;
      } else if (BoxInsideMask(object.bbox, mask)) {
        ExtendRectByRect(map.bounds, object.bbox);
      } else {
        TrimCrossingObject(map, object, mask);
      }
      ++done;
      SetProgressPercent(static_cast<int32_t>(done * 100 / total));
    }
  }
  for (const image_t &image : map.attachments) ExtendRectByRect(map.bounds, image.bounds);
  // Cut polygons were measured where they stand; the list goes back to area order, which later
  // edits rely on when they move one polygon to its place.
  SortObjectsByArea(map.lists[kKindPolygon]);
  EndProgress();
}

void CTrimMaskAction::GetName(pstring &text) const { text += inside_ ? u"trim inside" : u"trim outside"; }

bool CTrimMaskAction::Do() {
  if (inside_) return false;
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  TrimMapOutside(TheMap, mask_);
  return true;
}

bool TrimToMask(const rect_t &mask, bool inside) {
  // Refused here as well as in Do, so that PerformAction neither copies the map nor reports a
  // failure.
  if (inside) return false;
  rect_t visible;
  GetVisibleMapRect(visible);
  // PerformAction takes ownership of the action whatever the outcome.
  const bool done = PerformAction(new CTrimMaskAction(mask, inside));
  UpdateViewTransform();
  CenterViewOn(point_t{(visible.x0 + visible.x1) * 0.5f, (visible.y0 + visible.y1) * 0.5f});
  RedrawMap();
  return done;
}
