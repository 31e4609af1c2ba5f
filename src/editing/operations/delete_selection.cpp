/*
 * Deletes by working through a copy of the selection, so the live one can change meanwhile. Each
 * item leads to a file being detached, a whole object deleted or one part deleted, all inside one
 * action group. Two tables keyed by object delay the hole refresh of a polygon until its selected
 * parts are done.
 */
#include "editing/operations/delete_selection.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "editing/action_groups.h"
#include "editing/actions/attachment_actions.h"
#include "editing/actions/create_delete.h"
#include "editing/actions/refresh_holes.h"
#include "editing/undo_history.h"
#include "foundation/cs_lock.h"
#include "model/attachments.h"
#include "model/map_data.h"
#include "shell/shell_services.h"
#include "view/selection.h"
#include "view/view_services.h"

namespace {

// Polylines and polygons count their parts in `elements`, other kinds in `points`; an index
// outside the array gives null, and the item is then skipped.
uint8_t *PartDeletedByte(map_object_t &object, int32_t index) {
  if (index < 0) return nullptr;
  const auto i = static_cast<size_t>(index);
  if (object.kind == kKindPolyline || object.kind == kKindPolygon)
    return i < object.elements.size() ? &object.elements[i].deleted : nullptr;
  return i < object.points.size() ? &object.points[i].deleted : nullptr;
}

}  // namespace

void DeleteSelection() {
  // The items are resolved before anything changes: refreshing a polygon's holes reorders its
  // elements, so it waits until the last of its selected elements is gone.
  const std::vector<selection_item_t> items = CopyOfSelection();
  if (items.empty()) return;
  // Later items overwrite earlier ones: parts of one polygon at items 2 and 5 leave 5, so its
  // holes are refreshed after item 5.
  std::unordered_map<const map_object_t *, size_t> last_part;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].object && !items[i].image && items[i].element >= 0) last_part[items[i].object] = i;
  std::unordered_set<const map_object_t *> parts_deleted;

  const int group = BeginActionGroup();
  for (size_t i = 0; i < items.size(); ++i) {
    const selection_item_t &item = items[i];
    if (!item.object || item.image) {
      if (item.image && !item.image->detached) DetachFile(item.image);
      continue;
    }
    map_object_t &object = *item.object;
    if (!IsObjectHidden(object)) {
      // A W/T/R object without a source file falls through to ordinary deletion.
      if (IsWtrObject(object) && object.source_file) {
        DetachFile(object.source_file);
      } else if (item.element < 0) {
        DeleteObject(item.list, &object);
      } else if (const uint8_t *deleted = PartDeletedByte(object, item.element); deleted && !*deleted) {
        // Noted only on success, so a polygon that lost no part is not refreshed.
        if (PerformAction(new CDeleteElementAction(&object, item.element))) parts_deleted.insert(&object);
      }
    }
    if (item.element >= 0 && last_part[&object] == i && parts_deleted.count(&object) && IsPolygonObject(object) &&
        !IsObjectHidden(object))
      RefreshHoles(&object);
  }
  EndActionGroup(group, LoadResString(kStrDeleteGroup));
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    Selection.clear();
  }
  RedrawMap();
  UpdateMenuState();
}
