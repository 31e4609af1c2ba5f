/*
 * Runs a function over the whole map as an action without undo, handing the function's own result
 * back through a pointer.
 */
#include "editing/actions/map_pass_action.h"

#include <utility>

#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "view/view_services.h"

CMapPassAction::CMapPassAction(pstring name, map_pass_fn pass, bool *result)
    : name_(std::move(name)), pass_(std::move(pass)), result_(result) {}

void CMapPassAction::GetName(pstring &text) const { text += name_; }

bool CMapPassAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const bool result = pass_(TheMap);
  if (result_) *result_ = result;
  return true;
}

bool PerformMapPass(pstring name, map_pass_fn pass) {
  // Do writes here through the pointer; it stays false when the action is not performed.
  bool result = false;
  const bool performed = PerformAction(new CMapPassAction(std::move(name), std::move(pass), &result));
  if (performed) RedrawMap();
  return performed && result;
}
