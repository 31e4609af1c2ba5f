#pragma once
// Edit actions and what the rest of the core calls of the undo history. Every change to the map
// is a CEditAction handed to PerformAction; editing/undo_history.h has the history itself.
#include <atomic>
#include <cstdint>

class pstring;
struct map_data_t;

// Undo modes of GetUndoMode.
enum : int {
  kUndoSelf = 0,      // the action undoes and redoes itself
  kUndoNever = 1,     // cannot be undone: performing it clears the history
  kUndoByBackup = 2,  // undone through a whole copy of the map taken before Do
};

// Base of every edit action. The constructor only records what the change needs; Do, Undo and
// Redo take MapLock themselves. Actions never change MapModified.
class CEditAction {
 public:
  CEditAction() = default;
  CEditAction(const CEditAction &) = delete;
  CEditAction &operator=(const CEditAction &) = delete;
  virtual ~CEditAction() = default;
  // Appends the name shown in the Undo and Redo menus; does not clear `text`.
  virtual void GetName(pstring &text) const = 0;
  virtual int GetUndoMode() const = 0;
  // False when the change failed.
  virtual bool Do() = 0;
  // Reverts the last Do or Redo.
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  // Read only when a group closes: a bookmark's level, minus a combined group's level, -1 for
  // entries a group does not count.
  virtual int GetGroupTag() const { return 0; }
};

// Runs an action; ownership passes whatever the outcome. Undo mode 1 asks first when the undo
// list is not empty and clears the history; false when declined or when Do fails.
bool PerformAction(CEditAction *action);
// "Add File": joins a loaded private map into TheMap. The map is not owned; the loader thread
// destroys it after PerformAction returns.
CEditAction *NewAddMapAction(map_data_t *loaded);
// Deletes every action of the undo and redo lists.
void ClearActionHistory();

// Set by every performed edit; cleared by CloseMap and by a successful save.
extern std::atomic<uint8_t> MapModified;
