#pragma once
// What the core needs of the edit actions and the undo history. The editing subsystem defines
// these; native tests of other subsystems link the recording fake of tests/support.
#include <atomic>
#include <cstdint>

struct map_data_t;

// Base of every edit action; the editing subsystem gives its full interface.
class CEditAction {
 public:
  virtual ~CEditAction() = default;
};

// Runs an action (ownership passes). Undo mode 1 asks first when the undo list is not empty
// and clears the history; false when declined or when Do fails.
bool PerformAction(CEditAction *action);
// "Add File": joins a loaded private map into TheMap. The map is not owned; the loader thread
// destroys it after PerformAction returns.
CEditAction *NewAddMapAction(map_data_t *loaded);
// Deletes every action of the undo and redo lists.
void ClearActionHistory();

// Set by every performed edit; cleared by CloseMap and by a successful save.
extern std::atomic<uint8_t> MapModified;
