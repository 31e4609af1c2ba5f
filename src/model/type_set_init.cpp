// Start-up and shut-down of the type sets with their drawing objects.
#include "model/type_set.h"
#include "shell/shell_services.h"
#include "view/view_services.h"

void InitTypeSets() {
  static const uint32_t kKindStrings[3] = {kStrPoint, kStrPolyline, kStrPolygon};
  for (int k = 0; k < 3; ++k) {
    const char16_t *text = LoadResString(kKindStrings[k]);
    // A missing or empty string leaves the built-in English name in place.
    if (text && *text) TypeKindNames[k] = text;
  }
  CreateMapDrawingResources();
  for (type_set_t *set = TypeSetList; set; set = set->next) {
    // Has to run first: it may replace the records, which CreateTypeSetResources then marks and
    // numbers.
    if (set->init) set->init();
    CreateTypeSetResources(*set);
  }
}

void FreeTypeSets() {
  for (type_set_t *set = TypeSetList; set; set = set->next) {
    // Goes before `destroy`, while the set's records are still there. The shared drawing resources
    // are deleted only after the last set is done.
    FreeTypeSetResources(*set);
    if (set->destroy) set->destroy(*set);
  }
  DeleteMapDrawingResources();
}

void CreateTypeSetResources(type_set_t &set) {
  for (uint32_t i = 0; i < set.count; ++i) {
    type_desc_t &record = set.records[i];
    record.generic = i == 0;
    record.owner = &set;
    record.index = i;
    if (record.icon) {
      record.icon_dx = 6;
      record.icon_dy = 7;
    }
  }
  CreateTypeSetDrawing(set);
  // Comes after CreateTypeSetDrawing so that the generic record ends up with picture 0 whatever
  // that call stored.
  if (set.count) set.records[0].image_index = 0;
}

void FreeTypeSetResources(type_set_t &set) { FreeTypeSetDrawing(set); }
