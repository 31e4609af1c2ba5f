// Stand-ins until the map data dialogs and the object sheet land: they answer Cancel.
#include <set>

#include "shell/shell_services.h"

bool SelectCityDialog(city_t *&) { return false; }
bool SelectZipDialog(zip_t *&) { return false; }
bool SelectLevelsDialog(std::set<int> &) { return false; }
bool EditPointsAsText(map_object_t *, int32_t) { return false; }
void ObjectPropertiesSheet(map_object_t *) {}
void ImagePropertiesSheet(const selection_item_t &) {}
void ShowLabelEditor() {}
