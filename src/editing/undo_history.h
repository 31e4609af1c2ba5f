#pragma once
// The undo history: the two lists, one step of undo and redo, and the two wrappers that
// PerformAction puts around actions. Used on the user-interface thread, and on the loader
// thread only while it performs the "Add File" of a join; it has no lock of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "editing/editing_services.h"
#include "model/map_data.h"
#include "view/selection.h"

// Oldest first; the last entry is the next to be undone. No length limit.
extern std::vector<CEditAction *> UndoList;
// In the order undone; the last entry is the next to be redone.
extern std::vector<CEditAction *> RedoList;
// Open action groups; 0 outside groups.
extern int ActionGroupLevel;
// Free physical memory as PerformAction sees it when deciding on a whole-map backup.
extern size_t (*BackupMemoryProbe)();
// Free memory a whole-map backup of `map` needs: EstimateMapMemory counts the data, but the copy
// also holds list nodes, block headers and allocator rounding, and while it is made the tables
// that relink it. Measured here: 1.5 to 1.9 times the estimate, 100 to 270 bytes per object.
// UINT64_MAX when the estimate saturates. The caller holds MapLock for TheMap.
uint64_t BackupMemoryNeeded(const map_data_t &map);

void UndoLastAction();
void RedoLastAction();
// The action's name in the letters of TheMap's code page, for menus and message boxes.
pstring ShownActionName(const CEditAction &action);
bool CanUndo();
bool CanRedo();

// Adds restoring the Selection and MapModified to an action recorded outside a group.
class CSaveStateWrapperAction : public CEditAction {
 public:
  CSaveStateWrapperAction(CEditAction *wrapped, std::vector<selection_item_t> selection, uint8_t modified);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override;
  bool Do() override;
  void Undo() override;
  void Redo() override;

 private:
  std::unique_ptr<CEditAction> wrapped_;
  std::vector<selection_item_t> selection_;
  uint8_t modified_;
};

// Makes an action of undo mode 2 undoable: Do swaps a fresh copy of TheMap in and keeps the map
// as it was; Undo and Redo swap the two back and forth. The wrapped action's Undo runs after the
// swap back, its Redo never.
class CBackupAction : public CEditAction {
 public:
  explicit CBackupAction(CEditAction *wrapped);
  ~CBackupAction() override;
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  // Copies TheMap, unless a copy is already held. False when memory runs out: the partial copy
  // is freed again and the map is untouched.
  bool TakeCopy();
  // Takes the copy if it has none (failing when that fails), then swaps and runs the action.
  bool Do() override;
  void Undo() override;
  void Redo() override;
  // Hands the wrapped action back, for running it without a backup; only before Do.
  CEditAction *ReleaseWrapped() { return wrapped_.release(); }

 private:
  void SwapWithHeld();

  std::unique_ptr<CEditAction> wrapped_;
  map_data_t held_;
  bool copied_ = false;
};

// The Selection as it is now, taken under MapLock.
std::vector<selection_item_t> CopyOfSelection();

// After TheMap's records were exchanged with another map's: drops what still points into the
// other map (Selection items, the GPS road snap). Runs under MapLock.
void ForgetRecordsOfSwappedMap();
