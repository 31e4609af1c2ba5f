#pragma once
// Recomputes which elements of a polygon are holes and puts each outer element before the holes
// inside it; undone exactly, and not counted as a change of its own by an action group.
#include <vector>

#include "editing/editing_services.h"

struct map_object_t;

class CRefreshHolesAction : public CEditAction {
 public:
  explicit CRefreshHolesAction(map_object_t *object);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override;
  int GetGroupTag() const override { return -1; }

 private:
  struct saved_element_t {
    int32_t index;  // where the element now at this position was before
    uint8_t hole;   // the hole flag of the element that was at this position
  };

  map_object_t *object_;
  uint8_t was_modified_;
  std::vector<saved_element_t> saved_;
  uint8_t changed_ = 0;
};

bool RefreshHoles(map_object_t *object);
