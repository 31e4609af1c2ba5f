/*
 * Records the view's redraw, menu and mini-map requests as lines of text instead of drawing
 * anything. The mouse modes are replaced by objects that record their Reset with their index.
 * Creating the drawing resources also does real work, since it installs the label style
 * operations.
 */
#include <string>

#include "service_record.h"
#include "view/label_styles.h"
#include "view/view_services.h"

namespace {

// Stands in for the real mode table (src/view/modes/mode_table.cpp), which is then not linked;
// tests of the modes put the real objects into MouseModes themselves.
class CRecordingMouseMode : public CMouseMode {
 public:
  // Not explicit, because the array below builds its elements from plain numbers in braces.
  CRecordingMouseMode(int index) : index_(index) {}
  bool Init() override { return true; }
  void Reset() override { trova_test::RecordServiceCall("MouseModes[" + std::to_string(index_) + "].Reset"); }

 private:
  int index_;
};

// Each number must equal its position, as it is what the recorded line shows: the fourth gives
// "MouseModes[3].Reset".
CRecordingMouseMode Modes[kMouseModeCount] = {{0}, {1}, {2}, {3}, {4}, {5}};

}  // namespace

CMouseMode *MouseModes[kMouseModeCount] = {&Modes[0], &Modes[1], &Modes[2], &Modes[3], &Modes[4], &Modes[5]};

void RedrawMap() { trova_test::RecordServiceCall("RedrawMap"); }
void RepaintMapWindow() { trova_test::RecordServiceCall("RepaintMapWindow"); }
void UpdateMiniMapPicture() { trova_test::RecordServiceCall("UpdateMiniMapPicture"); }
void RebuildLevelMenu() { trova_test::RecordServiceCall("RebuildLevelMenu"); }
void RepaintMapWindows() { trova_test::RecordServiceCall("RepaintMapWindows"); }
void CollapseMiniMap() { trova_test::RecordServiceCall("CollapseMiniMap"); }
void CreateMapDrawingResources() {
  // Really installed, not just recorded, so label styles have their operations once this returns.
  InstallLabelStyleOperations();
  trova_test::RecordServiceCall("CreateMapDrawingResources");
}
void DeleteMapDrawingResources() { trova_test::RecordServiceCall("DeleteMapDrawingResources"); }
