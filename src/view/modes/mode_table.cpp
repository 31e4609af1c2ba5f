#include "view/modes/create_mode.h"
#include "view/modes/mask_mode.h"
#include "view/modes/nav_modes.h"
#include "view/modes/points_mode.h"
#include "view/modes/select_mode.h"

// The table lives alone so that tests can link a recording table in its place.
CMouseMode *MouseModes[kMouseModeCount] = {&DragModeObject,   &ZoomModeObject,   &SelectModeObject,
                                           &PointsModeObject, &CreateModeObject, &MaskModeObject};
