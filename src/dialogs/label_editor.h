#pragma once
// What the modeless "Label" editor does, apart from its window: arming it with the label of the
// one selected object, and applying the edited text. The editor keeps the object it was armed
// for and an armed state of its own, so neither the selection nor the dialog-message flag (which
// message boxes and other dialogs also raise and lower) decides what OK renames.
#include "foundation/pstring.h"

struct map_object_t;

struct label_editor_t {
  // The object whose label the editor shows; looked up again in TheMap before it is renamed.
  map_object_t *object = nullptr;
  bool armed = false;
};
// The one editor of the program.
extern label_editor_t LabelEditor;

// The selection holds exactly one item, and it is a map object. Takes MapLock.
bool LabelEditorApplies();
// Arms the editor for the selection's one item when it is a map object whose label is placed
// (placing it first when it is not); `text` then holds the label as shown. False, and the editor
// unchanged, otherwise. Takes MapLock.
bool ArmLabelEditor(label_editor_t &editor, pstring &text);

enum class label_apply_t {
  // Not armed, the object gone, or the text unchanged: nothing done, the editor disarmed.
  kNothing,
  kRenamed,
  // Label coding 6 and a character it cannot hold: the error shown, the editor stays armed.
  kRefused,
};
// OK with the typed text: one rename of the armed object (when it is still a live object of
// TheMap and the text differs from its label), then the map is redrawn.
label_apply_t ApplyLabelEdit(label_editor_t &editor, const pstring &typed);
// Cancel: forgets the object.
void DisarmLabelEditor(label_editor_t &editor);
