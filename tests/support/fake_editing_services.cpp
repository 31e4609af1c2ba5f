#include <atomic>

#include "editing/editing_services.h"
#include "service_fakes.h"
#include "service_record.h"

std::atomic<uint8_t> MapModified{0};

namespace {

std::atomic<bool> PerformResult{true};

class CFakeAddMapAction : public CEditAction {
 public:
  explicit CFakeAddMapAction(map_data_t *map) : map(map) {}
  map_data_t *map;
};

}  // namespace

void trova_test::SetPerformActionResult(bool done) { PerformResult = done; }

map_data_t *trova_test::AddMapActionMap(const CEditAction *action) {
  auto *add = dynamic_cast<const CFakeAddMapAction *>(action);
  return add ? add->map : nullptr;
}

CEditAction *NewAddMapAction(map_data_t *loaded) {
  trova_test::RecordServiceCall("NewAddMapAction");
  return new CFakeAddMapAction(loaded);
}

bool PerformAction(CEditAction *action) {
  bool done = PerformResult;
  trova_test::RecordServiceCall(std::string("PerformAction") + (trova_test::AddMapActionMap(action) ? " Add File" : "") +
                                (done ? "" : " declined"));
  delete action;
  if (done) MapModified = 1;
  return done;
}

void ClearActionHistory() { trova_test::RecordServiceCall("ClearActionHistory"); }
