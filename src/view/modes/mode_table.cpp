#include "view/modes/nav_modes.h"

// The table lives alone so that tests can link a recording table in its place.
namespace {

// Modes of later work: they exist with the framework's behaviour and handle nothing yet.
class CPlainMode : public CMouseMode {
 public:
  bool Init() override { return true; }
};
CPlainMode SelectModeObject, PointsModeObject, CreateModeObject, MaskModeObject;

}  // namespace

CMouseMode *MouseModes[kMouseModeCount] = {&DragModeObject,   &ZoomModeObject,   &SelectModeObject,
                                           &PointsModeObject, &CreateModeObject, &MaskModeObject};
