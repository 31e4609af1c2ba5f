// Stand-ins until the GPS screens and the dialogs land: the dialogs answer Cancel.
#include "shell/pending_view_win32.h"

#include <set>

#include "gps/gps_services.h"
#include "shell/shell_services.h"
#include "view/view_services.h"

void ClearGpsRoadLock() {}
void CollapseNaviBar() {}

int RunInputBox(HWND, uint32_t &, const char16_t *) { return 0; }
int EditTextDialog(HWND, pstring &, const char16_t *, bool) { return 0; }
int GoToPositionDialog(HWND, point_t &) { return 0; }
int RectanglePropertiesDialog(HWND) { return 0; }

bool SelectCityDialog(city_t *&) { return false; }
bool SelectZipDialog(zip_t *&) { return false; }
bool SelectLevelsDialog(std::set<int> &) { return false; }
bool EditPointsAsText(map_object_t *, int32_t) { return false; }
void ObjectPropertiesSheet(map_object_t *) {}
void ImagePropertiesSheet(const selection_item_t &) {}
void ShowLabelEditor() {}
