#pragma once
// "Add File": joins a map the loader thread loaded into TheMap. It cannot be undone, so
// performing it asks first when there is history to lose, and then clears the history.
#include "editing/editing_services.h"

struct map_data_t;

class CAddMapAction : public CEditAction {
 public:
  // The loaded map stays the loader thread's.
  explicit CAddMapAction(map_data_t *loaded) : loaded_(loaded) {}
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoNever; }
  bool Do() override;
  void Undo() override {}
  void Redo() override {}

 private:
  map_data_t *loaded_;
};

bool AddMapFile(map_data_t *loaded);
