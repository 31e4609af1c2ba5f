#pragma once
// The action every whole-map pass runs as (label conversion, joining and splitting objects by
// level, dropping routing references, the geometry passes). A pass changes objects in place and
// keeps nothing to revert them with, so its action cannot be undone: PerformAction asks first
// when there is history to lose, clears the history after the pass (its entries would name
// elements the pass moved or deleted) and sets MapModified, so that closing asks to save.
//
//   bool SplitObjectsByLevel() {
//     return PerformMapPass(u"split objects by level", [](map_data_t &map) { ...; return true; });
//   }
#include <functional>

#include "editing/editing_services.h"
#include "foundation/pstring.h"

struct map_data_t;

// Runs on TheMap with MapLock held. Its result is the pass's own (false: it was interrupted);
// a pass that ran has changed the map whatever it returns.
using map_pass_fn = std::function<bool(map_data_t &map)>;

class CMapPassAction : public CEditAction {
 public:
  // `result`, when given, receives what the pass returned; it must outlive Do.
  CMapPassAction(pstring name, map_pass_fn pass, bool *result = nullptr);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoNever; }
  // Never fails: even an interrupted pass leaves a changed map, whose history must go.
  bool Do() override;
  void Undo() override {}
  void Redo() override {}

 private:
  pstring name_;
  map_pass_fn pass_;
  bool *result_;
};

// Performs the pass as a CMapPassAction and repaints the map after it. False when the user
// declined (nothing changed) or when the pass returned false.
bool PerformMapPass(pstring name, map_pass_fn pass);
