#pragma once
// The drawing objects TROVA.exe makes at start-up, for tests that draw as the program does: the
// shared GDI objects, the map drawing set with the point icons, the Garmin type set's pens,
// brushes and icons.
#include "model/garmin_types.h"
#include "model/type_set.h"
#include "view/view_services.h"
#include "view/view_win32.h"

namespace view_test {

inline void CreateProgramDrawing() {
  CreateGdiObjects();
  CreateMapDrawingResources();
  BuildGarminTypeTable();
  RegisterGarminTypeSet();
  CreateTypeSetResources(GarminTypeSet);
}

}  // namespace view_test
