/*
 * Arming takes the single selected object, makes sure its label is placed, and records its pointer
 * along with the label decoded for display. Applying encodes the typed text, compares it with the
 * live object under MapLock, then disarms and renames once the lock is free. The object may vanish
 * between the two steps, so the pointer is looked up in TheMap before anything is read through it.
 */
#include "dialogs/label_editor.h"

#include <vector>

#include "dialogs/change_type_page.h"
#include "editing/actions/object_attributes.h"
#include "foundation/cs_lock.h"
#include "model/label_text.h"
#include "model/map_data.h"
#include "model/map_text.h"
#include "model/type_set.h"
#include "shell/shell_services.h"
#include "view/selection.h"
#include "view/view_services.h"

label_editor_t LabelEditor;

bool LabelEditorApplies() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  return Selection.size() == 1 && Selection[0].object && !Selection[0].image;
}

bool ArmLabelEditor(label_editor_t &editor, pstring &text) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // This takes MapLock again while it is held here, so the lock must admit its owner a second
  // time.
  if (!LabelEditorApplies()) return false;
  map_object_t &object = *Selection[0].object;
  if (!(object.flags & kObjLabelPlaced))
    if (const type_desc_t *type = GetTypeDesc(object); type && type->place_label) type->place_label(object);
  // The type may have no place_label, or the call may leave the flag unset; the flag alone
  // decides.
  if (!(object.flags & kObjLabelPlaced)) return false;
  editor.object = &object;
  editor.armed = true;
  text = DecodeMapText(object.label, TheMap);
  return true;
}

label_apply_t ApplyLabelEdit(label_editor_t &editor, const pstring &typed) {
  if (!editor.armed) return label_apply_t::kNothing;
  map_object_t *object = editor.object;
  pstring stored;
  bool refused = false;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    if (!FindLiveObject(TheMap, object)) {
      DisarmLabelEditor(editor);
      return label_apply_t::kNothing;
    }
    // Compared and checked as the map's bytes, which is what the map will hold.
    stored = EncodeMapText(typed, TheMap);
    if (stored == object->label) {
      DisarmLabelEditor(editor);
      return label_apply_t::kNothing;
    }
    if (TheMap.header.label_coding == 6) {
      // One char for each stored unit, which holds a byte of the map, plus the terminator.
      std::vector<char> narrow(stored.length() + 1, '\0');
      WideToNarrow(stored.c_str(), narrow.data());
      refused = !IsValidLabelText(narrow.data());
    }
  }
  // The box waits for the user: not under the lock that GPS port threads take.
  if (refused) {
    ShowError("%s", kNotAscii7Error);
    return label_apply_t::kRefused;
  }
  // The object and the encoded text are already in locals, so disarming loses nothing the rename
  // needs.
  DisarmLabelEditor(editor);
  RenameObject(object, stored);
  RedrawMap();
  return label_apply_t::kRenamed;
}

void DisarmLabelEditor(label_editor_t &editor) {
  editor.armed = false;
  editor.object = nullptr;
}
