#include "service_record.h"
#include "view/label_styles.h"
#include "view/view_services.h"

rect_t MaskRect = kEmptyRect;

void RedrawMap() { trova_test::RecordServiceCall("RedrawMap"); }
void RepaintMapWindow() { trova_test::RecordServiceCall("RepaintMapWindow"); }
void UpdateMiniMapPicture() { trova_test::RecordServiceCall("UpdateMiniMapPicture"); }
void RebuildLevelMenu() { trova_test::RecordServiceCall("RebuildLevelMenu"); }
void RepaintMapWindows() { trova_test::RecordServiceCall("RepaintMapWindows"); }
void CollapseMiniMap() { trova_test::RecordServiceCall("CollapseMiniMap"); }
void CreateMapDrawingResources() {
  InstallLabelStyleOperations();
  trova_test::RecordServiceCall("CreateMapDrawingResources");
}
void DeleteMapDrawingResources() { trova_test::RecordServiceCall("DeleteMapDrawingResources"); }
