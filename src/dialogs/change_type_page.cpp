/*
 * Supplies the type dialog's data and stores its label, without touching a window.
 * InstallDefaultTypeSetForTypeChange has to run first, since it may replace the set that
 * LoadChangeTypePage reads. The loaded page keeps a pointer to the selected object, which
 * ApplyTypedLabel uses later, so that object must outlive the page.
 */
#include "dialogs/change_type_page.h"

#include <vector>

#include "editing/actions/map_level_actions.h"
#include "editing/actions/object_attributes.h"
#include "foundation/cs_lock.h"
#include "model/label_text.h"
#include "model/map_data.h"
#include "model/map_text.h"
#include "model/type_set.h"
#include "shell/shell_services.h"
#include "view/selection.h"

void InstallDefaultTypeSetForTypeChange() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (TheMap.type_set != &NullTypeSet) return;
  // Without a default set, or when the default is the Null set itself, the map stays as it is.
  type_set_t *set = GetDefaultTypeSet();
  if (set && set != &NullTypeSet) ChangeTypeSet(set, false);
}

int FindTypeRow(const std::vector<type_row_t> &rows, uint16_t code) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].code == code) return static_cast<int>(i);
  return -1;
}

void LoadChangeTypePage(change_type_page_t &page, int kind, uint16_t start_code) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  page.kind = kind;
  page.rows.clear();
  const type_set_t *set = TheMap.type_set;
  if (set && kind >= 0 && kind < 3) {
    page.image_list = set->image_lists[kind];
    // Record 0 is the generic one.
    for (uint32_t i = 1; i < set->count; ++i) {
      const type_desc_t &record = set->records[i];
      if (record.kind != kind) continue;
      page.rows.push_back(type_row_t{record.code, record.image_index, record.name});
    }
  }
  page.start_row = FindTypeRow(page.rows, start_code);
  page.labelled = nullptr;
  page.shown_label = pstring();
  if (Selection.size() != 1 || !Selection[0].object || Selection[0].image) return;
  map_object_t &object = *Selection[0].object;
  // A label may not have been placed yet. The type's place_label gets a chance to do it, and the
  // flag is tested again because the type may have no such function or leave the label unplaced.
  if (!(object.flags & kObjLabelPlaced))
    if (const type_desc_t *type = GetTypeDesc(object); type && type->place_label) type->place_label(object);
  if (!(object.flags & kObjLabelPlaced)) return;
  page.labelled = &object;
  page.shown_label = DecodeMapText(object.label, TheMap);
}

typed_label_t ApplyTypedLabel(const change_type_page_t &page, const pstring &typed) {
  // Compared in decoded form, as shown, so an untouched field is neither encoded again nor given
  // an undo entry.
  if (!page.labelled || typed == page.shown_label) return typed_label_t::kUnchanged;
  pstring stored;
  bool six_bit;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    // Stored as the map's bytes, so the check sees what the map will hold.
    stored = EncodeMapText(typed, TheMap);
    six_bit = TheMap.header.label_coding == 6;
  }
  if (six_bit) {
    std::vector<char> narrow(stored.length() + 1, '\0');
    WideToNarrow(stored.c_str(), narrow.data());
    if (!IsValidLabelText(narrow.data())) return typed_label_t::kNotAscii7;
  }
  RenameObject(page.labelled, stored);
  return typed_label_t::kRenamed;
}
