#pragma once
// Edits of map-wide settings: the header, the type set (with or without recoding the objects)
// and the level tables. Inserting and removing a level and the recoding type-set change touch
// every object, so they are undone through a whole-map backup (undo mode 2) and their own Undo
// and Redo do nothing.
#include <cstdint>

#include "editing/editing_services.h"
#include "model/map_header.h"

struct map_data_t;
struct type_set_t;

// Recodes an object of `kind` from one type set to another; the low 16 bits are the new code.
using type_set_converter_fn = uint16_t (*)(unsigned kind, unsigned code);
// The converter registered (TypeConversionList) for the ordered pair; null when none is. The
// program registers none.
type_set_converter_fn FindTypeSetConverter(const type_set_t *from, const type_set_t *to);

class CChangeMapHeaderAction : public CEditAction {
 public:
  // Copies the map's header as it is now; takes MapLock.
  explicit CChangeMapHeaderAction(const map_header_t &header);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  map_header_t old_, new_;
  // A header the user edited is written when saving, also that of a map that had none.
  uint8_t old_default_ = 1;
};

class CChangeTypeSetAction : public CEditAction {
 public:
  explicit CChangeTypeSetAction(type_set_t *set) : new_(set) {}
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  type_set_t *new_;
  type_set_t *old_ = nullptr;
};

// An action undone through the whole-map backup PerformAction wraps it in: the swap alone
// reverts and re-applies it.
class CWholeMapAction : public CEditAction {
 public:
  int GetUndoMode() const override { return kUndoByBackup; }
  void Undo() override {}
  void Redo() override {}
};

// Installs the set and recodes every live map object through the pair's converter; fails,
// changing nothing, when no converter is registered.
class CChangeTypeSetDeepAction : public CWholeMapAction {
 public:
  explicit CChangeTypeSetDeepAction(type_set_t *set) : new_(set) {}
  void GetName(pstring &text) const override;
  bool Do() override;

 private:
  type_set_t *new_;
};

// Bits and zoom of one level. A level outside the tables fails.
class CChangeLevelAction : public CEditAction {
 public:
  CChangeLevelAction(uint32_t level, uint32_t bits, uint32_t zoom);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  uint32_t level_;
  uint32_t new_bits_, old_bits_ = 0;
  uint32_t new_zoom_, old_zoom_ = 0;
  uint8_t old_default_ = 1;
};

// A new level before `level`: the items and end levels from it up move up one. A map without
// levels gets two (bits 21 and 20, zooms 0 and 1) whatever the index; otherwise an index outside
// the tables fails.
class CInsertLevelAction : public CWholeMapAction {
 public:
  explicit CInsertLevelAction(uint32_t level) : level_(level) {}
  void GetName(pstring &text) const override;
  bool Do() override;

 private:
  uint32_t level_;
};

// Removes `level`: its items are deleted, those above move down one, end levels follow and stay
// within the levels left, and an object left without items is deleted. An index outside the
// tables fails.
class CRemoveLevelAction : public CWholeMapAction {
 public:
  explicit CRemoveLevelAction(uint32_t level) : level_(level) {}
  void GetName(pstring &text) const override;
  bool Do() override;

 private:
  uint32_t level_;
};

// Creators: each performs one action and returns the result of PerformAction.
bool ChangeMapHeader(const map_header_t &header);
// Recodes the objects when `recode` is set (undo mode 2).
bool ChangeTypeSet(type_set_t *set, bool recode);
// The three below repaint whatever the result; insertion and removal also rebuild the level menu.
bool ChangeLevelSettings(uint32_t level, uint32_t bits, uint32_t zoom);
bool InsertLevel(uint32_t level);
bool RemoveLevel(uint32_t level);
