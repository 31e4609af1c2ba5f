#pragma once
// An object's type: another code of the same kind, or a line made a polygon and back (a new
// object of the other kind stands in for the old one, which is marked deleted).
#include <cstdint>

#include "editing/editing_services.h"
#include "foundation/pstring.h"

struct map_object_t;
struct type_desc_t;

class CChangeTypeAction : public CEditAction {
 public:
  CChangeTypeAction(map_object_t *object, uint16_t code);
  void GetName(pstring &text) const override { text += name_; }
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  map_object_t *object_;
  uint16_t new_code_;
  // The record and code as they were, given back exactly by Undo.
  uint16_t old_code_;
  type_desc_t *old_type_;
  pstring name_;
  uint8_t was_modified_;
};

class CConvertPoly : public CEditAction {
 public:
  // `kind` 1 makes a polyline, 2 a polygon.
  CConvertPoly(map_object_t *object, uint16_t code, int kind);
  void GetName(pstring &text) const override { text += name_; }
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override;

 private:
  void Show(bool converted);

  map_object_t *old_;
  // Belongs to the map once made.
  map_object_t *new_ = nullptr;
  uint16_t code_;
  int kind_;
  pstring name_;
};

// The same kind: a new code; kind 1 or 2 for a line or polygon: a conversion. Anything else
// (a point made a line, kind 0 for a line) does nothing and returns false.
bool ChangeObjectType(map_object_t *object, uint16_t code, int kind);
bool SetObjectType(map_object_t *object, uint16_t code);
