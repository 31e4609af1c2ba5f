/*
 * Applies one type to the selected objects as a single action group and finds the type to offer
 * first. Both functions skip images, hidden objects and W/T/R objects through the same test.
 */
#include "editing/operations/selection_type.h"

#include "editing/action_groups.h"
#include "editing/actions/change_type.h"
#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "shell/shell_services.h"
#include "view/selection.h"
#include "view/view_services.h"

uint16_t LastTypeByKind[3] = {0, 0, 0};

namespace {

bool IsRetypable(const selection_item_t &item) {
  return item.object && !item.image && !IsObjectHidden(*item.object) && !IsWtrObject(*item.object);
}

}  // namespace

void ChangeSelectionType(uint16_t code, int kind) {
  const int group = BeginActionGroup();
  const size_t count = Selection.size();
  // Bounded by the starting count and the current size, so items added meanwhile are not visited
  // and a shrunken selection is not read past its end.
  for (size_t i = 0; i < count && i < Selection.size(); ++i) {
    const selection_item_t item = Selection[i];
    if (!IsRetypable(item)) continue;
    map_object_t *object = item.object;
    if (GetObjectTypeCode(*object) == code && object->kind == kind) continue;
    ChangeObjectType(object, code, kind);
  }
  EndActionGroup(group, LoadResString(kStrChangeTypeGroup));
  RedrawMap();
}

void TypeOfFirstRetypableObject(int &kind, uint16_t &code) {
  kind = 0;
  code = 0;
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  for (const selection_item_t &item : Selection) {
    if (!IsRetypable(item)) continue;
    kind = item.object->kind;
    code = GetObjectTypeCode(*item.object);
    return;
  }
}
