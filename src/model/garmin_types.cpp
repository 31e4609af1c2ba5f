#include "model/garmin_types.h"

#include <algorithm>
#include <cmath>

#include "foundation/numeric.h"
#include "model/map_data.h"
#include "model/map_object.h"
#include "shell/shell_services.h"
#include "view/view_services.h"

namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

}  // namespace

draw_handle GarminIcons[kGarminIconCount] = {};
draw_handle GarminPens[kGarminPenCount] = {};
draw_handle GarminBrushes[kGarminBrushCount] = {};
draw_handle LabelFontArial = nullptr;
draw_handle MapFontBold18 = nullptr;
draw_handle MapFontBold14 = nullptr;

label_style_t LabelStyles[kLabelStyleCount] = {
    {&LabelFontArial, Rgb(0, 0, 0), nullptr, nullptr},        // 0 polygons
    {&MapFontBold18, Rgb(0, 0, 0), nullptr, nullptr},         // 1 large cities
    {&LabelFontArial, Rgb(0, 200, 100), nullptr, nullptr},    // 2 boundaries
    {&MapFontBold14, Rgb(96, 96, 96), nullptr, nullptr},      // 3 region, county, label
    {&LabelFontArial, Rgb(0, 0, 128), nullptr, nullptr},      // 4 river areas
    {&LabelFontArial, Rgb(137, 80, 24), nullptr, nullptr},    // 5 man-made, water and land features
    {&LabelFontArial, Rgb(0, 0, 128), nullptr, nullptr},      // 6 sea, lakes, wetland
    {&LabelFontArial, Rgb(0, 0, 255), nullptr, nullptr},      // 7 streams, rivers
    {&MapFontBold14, Rgb(0, 0, 0), nullptr, nullptr},         // 8 large and medium cities
    {&LabelFontArial, Rgb(0, 0, 0), nullptr, nullptr},        // 9 points and polylines
    {&MapFontBold18, Rgb(96, 96, 96), nullptr, nullptr},      // 10 country names
    {&LabelFontArial, Rgb(0, 255, 255), nullptr, nullptr},    // 11 depth contours
    {&LabelFontArial, Rgb(137, 80, 24), nullptr, nullptr},    // 12 depth spot
    {&LabelFontArial, Rgb(0, 0, 0), nullptr, nullptr},        // 13 roads
    {&LabelFontArial, Rgb(137, 80, 24), nullptr, nullptr},    // 14 elevation spot
    {&LabelFontArial, Rgb(137, 80, 24), nullptr, nullptr},    // 15 land contours
};

std::vector<type_desc_t> GarminTypeTable;

namespace {

// A style of -1 stands for the kind's default style.
struct point_row {
  uint8_t type, sub, last;
  const char16_t *name;
  draw_handle *icon;
  int8_t style;
};
struct marine_row {
  uint8_t sub;
  const char16_t *name;
  draw_handle *icon;
  int8_t style;
};
struct polyline_row {
  uint8_t code;
  const char16_t *name;
  draw_handle *pen, *second_pen;
  int8_t style;
};
struct polygon_row {
  uint8_t code;
  const char16_t *name;
  draw_handle *brush, *pen;
  int8_t style;
};

// Point rows: type, sub-type, last sub-type of a range (0 for one code), name, icon, label style.
constexpr point_row kPointRows[] = {
    {0x01, 0x00, 0x00, u"Large city (over 10M)", &GarminIcons[kIconLargeCity], 1},
    {0x02, 0x00, 0x00, u"Large city (5-10M)", &GarminIcons[kIconLargeCity], 1},
    {0x03, 0x00, 0x00, u"Large city (2-5M)", &GarminIcons[kIconLargeCity], 1},
    {0x04, 0x00, 0x00, u"Large city (1-2M)", &GarminIcons[kIconLargeCity], 8},
    {0x05, 0x00, 0x00, u"Medium city (0.5-1M)", &GarminIcons[kIconMediumCity], 8},
    {0x06, 0x00, 0x00, u"Medium city (200-500K)", &GarminIcons[kIconMediumCity], 8},
    {0x07, 0x00, 0x00, u"Medium city (100-200K)", &GarminIcons[kIconMediumCity], -1},
    {0x08, 0x00, 0x00, u"Small city (50-100K)", &GarminIcons[kIconSmallCity], -1},
    {0x09, 0x00, 0x00, u"Small city (20-50K)", &GarminIcons[kIconSmallCity], -1},
    {0x0a, 0x00, 0x00, u"Small city/town (10-20K)", &GarminIcons[kIconSmallCity], -1},
    {0x0b, 0x00, 0x00, u"Small city/town (5-10K)", &GarminIcons[kIconSmallCity], -1},
    {0x0c, 0x00, 0x00, u"Settlement (2-5K)", &GarminIcons[kIconSettlement], -1},
    {0x0d, 0x00, 0x00, u"Settlement (1-2K)", &GarminIcons[kIconSettlement], -1},
    {0x0e, 0x00, 0x00, u"Settlement (500-1K)", &GarminIcons[kIconSettlement], -1},
    {0x0f, 0x00, 0x00, u"Settlement (200-500)", &GarminIcons[kIconSettlement], -1},
    {0x10, 0x00, 0x00, u"Settlement (100-200)", &GarminIcons[kIconSettlement], -1},
    {0x11, 0x00, 0x00, u"Settlement (less 100)", &GarminIcons[kIconSettlement], -1},
    {0x12, 0x00, 0x3f, u"Marina with facilities", &GarminIcons[kIconMarina], -1},
    {0x13, 0x00, 0x3f, u"Marine unknown", &UnknownPointIcon, -1},
    {0x14, 0x00, 0x3f, u"Major country name", &GarminIcons[kIconNameLabel], 10},
    {0x15, 0x00, 0x3f, u"Minor country name", &GarminIcons[kIconNameLabel], 10},
    {0x1c, 0x00, 0x00, u"Obstruction", &GarminIcons[kIconObstruction], -1},
    {0x1c, 0x01, 0x00, u"Wreck", &GarminIcons[kIconWreck], -1},
    {0x1c, 0x02, 0x00, u"Submerged wreck, dangerous", &GarminIcons[kIconWreck], -1},
    {0x1c, 0x03, 0x00, u"Submerged wreck, non-dangerous", &GarminIcons[kIconWreck], -1},
    {0x1c, 0x04, 0x00, u"Wreck, cleared by wire-drag", &GarminIcons[kIconWreck], -1},
    {0x1c, 0x05, 0x00, u"Obstr., visible at high water", &GarminIcons[kIconObstruction], -1},
    {0x1c, 0x06, 0x00, u"Obstruction, awash", &GarminIcons[kIconObstruction], -1},
    {0x1c, 0x07, 0x00, u"Obstruction, submerged", &GarminIcons[kIconObstruction], -1},
    {0x1c, 0x08, 0x00, u"Obstr., cleared by wire-drag", &GarminIcons[kIconObstruction], -1},
    {0x1c, 0x09, 0x00, u"Rock, awash", &GarminIcons[kIconRock], -1},
    {0x1c, 0x0a, 0x00, u"Rock, submerged at low water", &GarminIcons[kIconRock], -1},
    {0x1c, 0x0b, 0x00, u"Sounding", &GarminIcons[kIconSounding], -1},
    {0x1d, 0x00, 0x3f, u"Tide prediction", &GarminIcons[kIconTide], -1},
    {0x1e, 0x00, 0x3f, u"State/province/region name", &GarminIcons[kIconNameLabel], 3},
    {0x1f, 0x00, 0x3f, u"County/parish name", &GarminIcons[kIconNameLabel], 3},
    {0x20, 0x00, 0x3f, u"HW Exit", &GarminIcons[kIconExit], -1},
    {0x21, 0x00, 0x3f, u"HW Exit with facilities", &GarminIcons[kIconExit], -1},
    {0x21, 0x0f, 0x00, u"HW Exit (service)", &GarminIcons[kIconExit], -1},
    {0x22, 0x00, 0x3f, u"HW Exit (restroom)", &GarminIcons[kIconExit], -1},
    {0x23, 0x00, 0x3f, u"HW Exit (convenience store)", &GarminIcons[kIconExit], -1},
    {0x24, 0x00, 0x3f, u"HW Exit (weight station)", &GarminIcons[kIconExit], -1},
    {0x25, 0x00, 0x3f, u"HW Exit (toll booth)", &GarminIcons[kIconExit], -1},
    {0x26, 0x00, 0x3f, u"HW Exit (information)", &GarminIcons[kIconExit], -1},
    {0x27, 0x00, 0x3f, u"HW Exit", &GarminIcons[kIconExit], -1},
    {0x28, 0x00, 0x3f, u"Label", &GarminIcons[kIconNameLabel], 3},
    {0x29, 0x00, 0x3f, u"Uncategorized business", &GarminIcons[kIconBusiness], -1},
    {0x2a, 0x00, 0x00, u"Dining", &GarminIcons[kIconDining], -1},
    {0x2a, 0x01, 0x00, u"Dining (American)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x02, 0x00, u"Dining (Asian)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x03, 0x00, u"Dining (barbecue)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x04, 0x00, u"Dining (Chinese)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x05, 0x00, u"Dining (Deli/Bakery)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x06, 0x00, u"Dining (international)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x07, 0x00, u"Fast food", &GarminIcons[kIconDining], -1},
    {0x2a, 0x08, 0x00, u"Dining (Italian)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x09, 0x00, u"Dining (Mexican)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x0a, 0x00, u"Dining (pizza)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x0b, 0x00, u"Dining (sea food)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x0c, 0x00, u"Dining (steak/grill)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x0d, 0x00, u"Dining (bagel/donut)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x0e, 0x00, u"Dining (cafe/diner)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x0f, 0x00, u"Dining (French)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x10, 0x00, u"Dining (German)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x11, 0x00, u"Dining (British Isles)", &GarminIcons[kIconDining], -1},
    {0x2a, 0x12, 0x00, u"Special food products", &GarminIcons[kIconDining], -1},
    {0x2b, 0x00, 0x00, u"Lodging", &GarminIcons[kIconLodging], -1},
    {0x2b, 0x01, 0x00, u"Hotel/Motel", &GarminIcons[kIconLodging], -1},
    {0x2b, 0x02, 0x00, u"Bed&Breakfast inn", &GarminIcons[kIconLodging], -1},
    {0x2b, 0x03, 0x00, u"Camping/RV-Park", &GarminIcons[kIconLodging], -1},
    {0x2b, 0x04, 0x00, u"Resort", &GarminIcons[kIconLodging], -1},
    {0x2c, 0x00, 0x00, u"Attraction", &GarminIcons[kIconAttraction], -1},
    {0x2c, 0x01, 0x00, u"Amusement/Theme park", &GarminIcons[kIconAttraction], -1},
    {0x2c, 0x02, 0x00, u"Museum/History", &GarminIcons[kIconAttraction], -1},
    {0x2c, 0x03, 0x00, u"Library", &GarminIcons[kIconAttraction], -1},
    {0x2c, 0x04, 0x00, u"Landmark", &GarminIcons[kIconAttraction], -1},
    {0x2c, 0x05, 0x00, u"School", &GarminIcons[kIconAttraction], -1},
    {0x2c, 0x06, 0x00, u"Park/Garden", &GarminIcons[kIconAttraction], -1},
    {0x2c, 0x07, 0x00, u"Zoo/Aquarium", &GarminIcons[kIconAttraction], -1},
    {0x2c, 0x08, 0x00, u"Arena/Track", &GarminIcons[kIconAttraction], -1},
    {0x2c, 0x09, 0x00, u"Hall/Auditorium", &GarminIcons[kIconAttraction], -1},
    {0x2c, 0x0a, 0x00, u"Winery", &GarminIcons[kIconAttraction], -1},
    {0x2c, 0x0b, 0x00, u"Place of worship", &GarminIcons[kIconAttraction], -1},
    {0x2d, 0x00, 0x00, u"Entertainment", &GarminIcons[kIconEntertainment], -1},
    {0x2d, 0x01, 0x00, u"Live theatre", &GarminIcons[kIconEntertainment], -1},
    {0x2d, 0x02, 0x00, u"Bar/Nightclub", &GarminIcons[kIconEntertainment], -1},
    {0x2d, 0x03, 0x00, u"Cinema", &GarminIcons[kIconEntertainment], -1},
    {0x2d, 0x04, 0x00, u"Casino", &GarminIcons[kIconEntertainment], -1},
    {0x2d, 0x05, 0x00, u"Golf course", &GarminIcons[kIconEntertainment], -1},
    {0x2d, 0x06, 0x00, u"Skiing center/resort", &GarminIcons[kIconEntertainment], -1},
    {0x2d, 0x07, 0x00, u"Bowling center", &GarminIcons[kIconEntertainment], -1},
    {0x2d, 0x08, 0x00, u"Ice skating", &GarminIcons[kIconEntertainment], -1},
    {0x2d, 0x09, 0x00, u"Swimming pool", &GarminIcons[kIconEntertainment], -1},
    {0x2d, 0x0a, 0x00, u"Sports/Fitness Center", &GarminIcons[kIconEntertainment], -1},
    {0x2d, 0x0b, 0x00, u"Public sports airport", &GarminIcons[kIconEntertainment], -1},
    {0x2e, 0x00, 0x00, u"Shopping", &GarminIcons[kIconShopping], -1},
    {0x2e, 0x01, 0x00, u"Department store", &GarminIcons[kIconShopping], -1},
    {0x2e, 0x02, 0x00, u"Grocery store", &GarminIcons[kIconShopping], -1},
    {0x2e, 0x03, 0x00, u"General merchandiser", &GarminIcons[kIconShopping], -1},
    {0x2e, 0x04, 0x00, u"Shopping center", &GarminIcons[kIconShopping], -1},
    {0x2e, 0x05, 0x00, u"Pharmacy", &GarminIcons[kIconShopping], -1},
    {0x2e, 0x06, 0x00, u"Convenience store", &GarminIcons[kIconShopping], -1},
    {0x2e, 0x07, 0x00, u"Apparel", &GarminIcons[kIconShopping], -1},
    {0x2e, 0x08, 0x00, u"House and garden", &GarminIcons[kIconShopping], -1},
    {0x2e, 0x09, 0x00, u"Home furnishing", &GarminIcons[kIconShopping], -1},
    {0x2e, 0x0a, 0x00, u"Speciality retail", &GarminIcons[kIconShopping], -1},
    {0x2e, 0x0b, 0x00, u"Computer/Software", &GarminIcons[kIconShopping], -1},
    {0x2f, 0x00, 0x00, u"Generic services", &GarminIcons[kIconServices], -1},
    {0x2f, 0x01, 0x00, u"Auto fuel", &GarminIcons[kIconFuel], -1},
    {0x2f, 0x02, 0x00, u"Auto rental", &GarminIcons[kIconServices], -1},
    {0x2f, 0x03, 0x00, u"Auto repair", &GarminIcons[kIconServices], -1},
    {0x2f, 0x04, 0x00, u"Air transportation", &GarminIcons[kIconAirport], -1},
    {0x2f, 0x05, 0x00, u"Post office", &GarminIcons[kIconPostOffice], -1},
    {0x2f, 0x06, 0x00, u"Bank/ATM", &GarminIcons[kIconBank], -1},
    {0x2f, 0x07, 0x00, u"Dealer/Auto parts", &GarminIcons[kIconServices], -1},
    {0x2f, 0x08, 0x00, u"Ground transportation", &GarminIcons[kIconServices], -1},
    {0x2f, 0x09, 0x00, u"Marina/Boat repair", &GarminIcons[kIconMarina], -1},
    {0x2f, 0x0a, 0x00, u"Wrecker service", &GarminIcons[kIconServices], -1},
    {0x2f, 0x0b, 0x00, u"Parking", &GarminIcons[kIconParking], -1},
    {0x2f, 0x0c, 0x00, u"Rest area/Tourist info", &GarminIcons[kIconInformation], -1},
    {0x2f, 0x0d, 0x00, u"Automobile club", &GarminIcons[kIconServices], -1},
    {0x2f, 0x0e, 0x00, u"Car wash", &GarminIcons[kIconServices], -1},
    {0x2f, 0x0f, 0x00, u"Garmin dealer", &GarminIcons[kIconServices], -1},
    {0x2f, 0x10, 0x00, u"Personal services", &GarminIcons[kIconServices], -1},
    {0x2f, 0x11, 0x00, u"Business service", &GarminIcons[kIconServices], -1},
    {0x2f, 0x12, 0x00, u"Communication service", &GarminIcons[kIconServices], -1},
    {0x2f, 0x13, 0x00, u"Repair service", &GarminIcons[kIconServices], -1},
    {0x2f, 0x14, 0x00, u"Social service", &GarminIcons[kIconServices], -1},
    {0x2f, 0x15, 0x00, u"Public utilities", &GarminIcons[kIconServices], -1},
    {0x2f, 0x16, 0x00, u"Truck stop", &GarminIcons[kIconServices], -1},
    {0x2f, 0x17, 0x00, u"Transit service", &GarminIcons[kIconServices], -1},
    {0x30, 0x00, 0x00, u"Emergency/Governmental", &GarminIcons[kIconEmergency], -1},
    {0x30, 0x01, 0x00, u"Police station", &GarminIcons[kIconEmergency], -1},
    {0x30, 0x02, 0x00, u"Hospital", &GarminIcons[kIconHospital], -1},
    {0x30, 0x03, 0x00, u"City hall", &GarminIcons[kIconEmergency], -1},
    {0x30, 0x04, 0x00, u"Court house", &GarminIcons[kIconEmergency], -1},
    {0x30, 0x05, 0x00, u"Community center", &GarminIcons[kIconEmergency], -1},
    {0x30, 0x06, 0x00, u"Border crossing", &GarminIcons[kIconEmergency], -1},
    {0x30, 0x07, 0x00, u"Government office", &GarminIcons[kIconEmergency], -1},
    {0x30, 0x08, 0x00, u"Fire department", &GarminIcons[kIconEmergency], -1},
    {0x40, 0x00, 0x3f, u"Golf", &GarminIcons[kIconGolf], -1},
    {0x41, 0x00, 0x3f, u"Fishing spot", &GarminIcons[kIconFishing], -1},
    {0x42, 0x00, 0x3f, u"Wreck", &GarminIcons[kIconWreck], -1},
    {0x43, 0x00, 0x3f, u"Marina", &GarminIcons[kIconMarina], -1},
    {0x44, 0x00, 0x3f, u"Gas station", &GarminIcons[kIconFuel], -1},
    {0x45, 0x00, 0x3f, u"Restaurant", &GarminIcons[kIconDining], -1},
    {0x46, 0x00, 0x3f, u"Bar", &GarminIcons[kIconEntertainment], -1},
    {0x47, 0x00, 0x3f, u"Boat ramp", &GarminIcons[kIconBoatRamp], -1},
    {0x48, 0x00, 0x3f, u"Camping", &GarminIcons[kIconCamping], -1},
    {0x49, 0x00, 0x3f, u"Park", &GarminIcons[kIconPark], -1},
    {0x4a, 0x00, 0x3f, u"Picnic area", &GarminIcons[kIconPicnic], -1},
    {0x4b, 0x00, 0x3f, u"First aid station", &GarminIcons[kIconFirstAid], -1},
    {0x4c, 0x00, 0x3f, u"Information", &GarminIcons[kIconInformation], -1},
    {0x4d, 0x00, 0x3f, u"Parking", &GarminIcons[kIconParking], -1},
    {0x4e, 0x00, 0x3f, u"Restroom", &GarminIcons[kIconRestroom], -1},
    {0x4f, 0x00, 0x3f, u"Shower", &GarminIcons[kIconShower], -1},
    {0x50, 0x00, 0x3f, u"Drinking water", &GarminIcons[kIconDrinkingWater], -1},
    {0x51, 0x00, 0x3f, u"Telephone", &GarminIcons[kIconTelephone], -1},
    {0x52, 0x00, 0x3f, u"Scenic area", &GarminIcons[kIconScenic], -1},
    {0x53, 0x00, 0x3f, u"Skiing", &GarminIcons[kIconSkiing], -1},
    {0x54, 0x00, 0x3f, u"Swimming area", &GarminIcons[kIconSwimming], -1},
    {0x55, 0x00, 0x3f, u"Dam", &GarminIcons[kIconDam], -1},
    {0x56, 0x00, 0x3f, u"Controlled area", &GarminIcons[kIconDanger], -1},
    {0x57, 0x00, 0x3f, u"Danger area", &GarminIcons[kIconDanger], -1},
    {0x58, 0x00, 0x3f, u"Restricted area", &GarminIcons[kIconDanger], -1},
    {0x59, 0x00, 0x00, u"Generic airport", &GarminIcons[kIconAirport], -1},
    {0x59, 0x01, 0x00, u"Large airport", &GarminIcons[kIconAirport], -1},
    {0x59, 0x02, 0x00, u"Medium airport", &GarminIcons[kIconAirport], -1},
    {0x59, 0x03, 0x00, u"Small airport", &GarminIcons[kIconAirport], -1},
    {0x59, 0x04, 0x00, u"Heliport", &GarminIcons[kIconAirport], -1},
    {0x59, 0x05, 0x3f, u"Airport", &GarminIcons[kIconAirport], -1},
    {0x5a, 0x00, 0x3f, u"Mile marker", &GarminIcons[kIconMileMarker], -1},
    {0x5b, 0x00, 0x3f, u"Bell", &GarminIcons[kIconBell], -1},
    {0x5c, 0x00, 0x3f, u"Diving area", &GarminIcons[kIconDiving], -1},
    {0x5d, 0x00, 0x3f, u"Daymark, green square", &GarminIcons[kIconDaymarkGreen], -1},
    {0x5e, 0x00, 0x3f, u"Daymark, red triangle", &GarminIcons[kIconDaymarkRed], -1},
    {0x60, 0x00, 0x3f, u"Horn", &GarminIcons[kIconHorn], -1},
    {0x61, 0x00, 0x3f, u"House", &GarminIcons[kIconHouse], -1},
    {0x62, 0x00, 0x3f, u"Depth spot", &GarminIcons[kIconDepthSpot], 12},
    {0x63, 0x00, 0x3f, u"Elevation spot", &GarminIcons[kIconElevationSpot], 14},
    {0x64, 0x00, 0x00, u"Man-made place", &GarminIcons[kIconManMade], 5},
    {0x64, 0x01, 0x00, u"Bridge", &GarminIcons[kIconManMade], 5},
    {0x64, 0x02, 0x00, u"Building", &GarminIcons[kIconManMade], 5},
    {0x64, 0x03, 0x00, u"Cemetery", &GarminIcons[kIconManMade], 5},
    {0x64, 0x04, 0x00, u"Church/mosque/etc", &GarminIcons[kIconManMade], 5},
    {0x64, 0x05, 0x00, u"Civil bulding", &GarminIcons[kIconManMade], 5},
    {0x64, 0x06, 0x00, u"Crossing", &GarminIcons[kIconManMade], 5},
    {0x64, 0x07, 0x00, u"Dam", &GarminIcons[kIconManMade], 5},
    {0x64, 0x08, 0x00, u"Hospital", &GarminIcons[kIconManMade], 5},
    {0x64, 0x09, 0x00, u"Levee", &GarminIcons[kIconManMade], 5},
    {0x64, 0x0a, 0x00, u"Locale", &GarminIcons[kIconManMade], 5},
    {0x64, 0x0b, 0x00, u"Military", &GarminIcons[kIconManMade], 5},
    {0x64, 0x0c, 0x00, u"Mine", &GarminIcons[kIconManMade], 5},
    {0x64, 0x0d, 0x00, u"Oil field", &GarminIcons[kIconManMade], 5},
    {0x64, 0x0e, 0x00, u"Park", &GarminIcons[kIconManMade], 5},
    {0x64, 0x0f, 0x00, u"Post office", &GarminIcons[kIconManMade], 5},
    {0x64, 0x10, 0x00, u"School", &GarminIcons[kIconManMade], 5},
    {0x64, 0x11, 0x00, u"Tower", &GarminIcons[kIconManMade], 5},
    {0x64, 0x12, 0x00, u"Trailhead", &GarminIcons[kIconManMade], 5},
    {0x64, 0x13, 0x00, u"Tunnel", &GarminIcons[kIconManMade], 5},
    {0x64, 0x14, 0x00, u"Well", &GarminIcons[kIconManMade], 5},
    {0x64, 0x15, 0x00, u"Historical (ghost) town", &GarminIcons[kIconManMade], 5},
    {0x64, 0x16, 0x00, u"Subdivision of housing", &GarminIcons[kIconManMade], 5},
    {0x65, 0x00, 0x00, u"Water feature", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x01, 0x00, u"Arroyo", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x02, 0x00, u"Sand bar", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x03, 0x00, u"Bay", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x04, 0x00, u"Bend", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x05, 0x00, u"Canal", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x06, 0x00, u"Channel", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x07, 0x00, u"Cove", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x08, 0x00, u"Falls", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x09, 0x00, u"Geyser", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x0a, 0x00, u"Glacier", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x0b, 0x00, u"Harbor", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x0c, 0x00, u"Island", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x0d, 0x00, u"Lake", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x0e, 0x00, u"Rapids", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x0f, 0x00, u"Reservoir", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x10, 0x00, u"Sea", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x11, 0x00, u"Spring", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x12, 0x00, u"Stream", &GarminIcons[kIconWaterFeature], 5},
    {0x65, 0x13, 0x00, u"Swamp", &GarminIcons[kIconWaterFeature], 5},
    {0x66, 0x00, 0x00, u"Land feature", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x01, 0x00, u"Arch", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x02, 0x00, u"Area", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x03, 0x00, u"Basin", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x04, 0x00, u"Beach", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x05, 0x00, u"Bench", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x06, 0x00, u"Cape", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x07, 0x00, u"Cliff", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x08, 0x00, u"Crater", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x09, 0x00, u"Flat", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x0a, 0x00, u"Forest", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x0b, 0x00, u"Gap", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x0c, 0x00, u"Gut", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x0d, 0x00, u"Isthmus", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x0e, 0x00, u"Lava", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x0f, 0x00, u"Pillar", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x10, 0x00, u"Plain", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x11, 0x00, u"Range", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x12, 0x00, u"Reserve", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x13, 0x00, u"Ridge", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x14, 0x00, u"Rock", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x15, 0x00, u"Slope", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x16, 0x00, u"Summit", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x17, 0x00, u"Valley", &GarminIcons[kIconLandFeature], 5},
    {0x66, 0x18, 0x00, u"Wooded area", &GarminIcons[kIconLandFeature], 5},
};

// Aids to navigation: sub-type, name, icon; each row serves the types 0x16 to 0x1b.
constexpr marine_row kMarineRows[] = {
    {0x00, u"Navaid", &GarminIcons[kIconNavaid], -1},
    {0x01, u"Fog horn", &GarminIcons[kIconHorn], -1},
    {0x02, u"Radio beacon", &GarminIcons[kIconRadioBeacon], -1},
    {0x03, u"Racon", &GarminIcons[kIconRadioBeacon], -1},
    {0x04, u"Daybeacon, red triangle", &GarminIcons[kIconDaymarkRed], -1},
    {0x05, u"Daybeacon, green square", &GarminIcons[kIconDaymarkGreen], -1},
    {0x06, u"Daybeacon, white diamond", &GarminIcons[kIconDaymarkWhite], -1},
    {0x07, u"Unlit navaid, white", &GarminIcons[kIconUnlitNavaid], -1},
    {0x08, u"Unlit navaid, red", &GarminIcons[kIconUnlitNavaid], -1},
    {0x09, u"Unlit navaid, green", &GarminIcons[kIconUnlitNavaid], -1},
    {0x0a, u"Unlit navaid, black", &GarminIcons[kIconUnlitNavaid], -1},
    {0x0b, u"Unlit navaid, yellow/amber", &GarminIcons[kIconUnlitNavaid], -1},
    {0x0c, u"Unlit navaid, orange", &GarminIcons[kIconUnlitNavaid], -1},
    {0x0d, u"Unlit navaid, multi colored", &GarminIcons[kIconUnlitNavaid], -1},
    {0x0e, u"Navaid, unknown", &GarminIcons[kIconNavaid], -1},
    {0x0f, u"Navaid, white", &GarminIcons[kIconNavaid], -1},
    {0x10, u"Navaid, red", &GarminIcons[kIconNavaid], -1},
    {0x11, u"Navaid, green", &GarminIcons[kIconNavaid], -1},
    {0x12, u"Navaid, yellow/amber", &GarminIcons[kIconNavaid], -1},
    {0x13, u"Navaid, orange", &GarminIcons[kIconNavaid], -1},
    {0x14, u"Navaid, violet", &GarminIcons[kIconNavaid], -1},
    {0x15, u"Navaid, blue", &GarminIcons[kIconNavaid], -1},
    {0x16, u"Navaid, multi colored", &GarminIcons[kIconNavaid], -1},
};

constexpr draw_handle *Pen(garmin_pen p) { return &GarminPens[p]; }
constexpr draw_handle *Brush(garmin_brush b) { return &GarminBrushes[b]; }

constexpr polyline_row kPolylineRows[] = {
    {0x00, u"Road", Pen(kPenRoad), nullptr, 13},
    {0x01, u"Major highway", Pen(kPenMajorHighway), Pen(kPenMajorHighwayCentre), 13},
    {0x02, u"Principal highway", Pen(kPenPrincipalHighway), nullptr, 13},
    {0x03, u"Other highway road", Pen(kPenOtherHighway), nullptr, 13},
    {0x04, u"Arterial road", Pen(kPenArterialRoad), nullptr, 13},
    {0x05, u"Collector road", Pen(kPenCollectorRoad), nullptr, 13},
    {0x06, u"Residential street", Pen(kPenResidentialStreet), nullptr, 13},
    {0x07, u"Alleyway/private driveway", Pen(kPenAlleyway), nullptr, 13},
    {0x08, u"Highway ramp, low-speed", Pen(kPenRampLowSpeed), nullptr, 13},
    {0x09, u"Highway ramp, high-speed", Pen(kPenRampHighSpeed), nullptr, 13},
    {0x0a, u"Unpaved road", Pen(kPenUnpavedRoad), nullptr, 13},
    {0x0b, u"Major highway connector", Pen(kPenHighwayConnector), nullptr, 13},
    {0x0c, u"Roundabout", Pen(kPenRoundabout), nullptr, 13},
    {0x14, u"Railroad", Pen(kPenRailroad), Pen(kPenRailroadTies), -1},
    {0x15, u"Shoreline of water body", Pen(kPenShoreline), nullptr, -1},
    {0x16, u"Walkway/trail", Pen(kPenTrail), nullptr, 13},
    {0x18, u"Stream", Pen(kPenStream), nullptr, 7},
    {0x19, u"Time-zone", Pen(kPenTimeZone), nullptr, -1},
    {0x1a, u"Water or rail ferry", Pen(kPenFerry), nullptr, -1},
    {0x1b, u"Water or rail ferry", Pen(kPenFerry), nullptr, -1},
    {0x1c, u"State/province boundary", Pen(kPenStateBoundary), Pen(kPenStateBoundaryDash), 2},
    {0x1d, u"County/parish boundary", Pen(kPenCountyBoundary), Pen(kPenCountyBoundaryDash), 2},
    {0x1e, u"International boundary", Pen(kPenInternationalBoundary), Pen(kPenInternationalBoundaryDash), 2},
    {0x1f, u"River", Pen(kPenRiver), nullptr, 7},
    {0x20, u"Minor land contour (1/10)", Pen(kPenLandContourMinor), nullptr, 15},
    {0x21, u"Interm. land contour (1/2)", Pen(kPenLandContourIntermediate), nullptr, 15},
    {0x22, u"Major land contour (1/1)", Pen(kPenLandContourMajor), nullptr, 15},
    {0x23, u"Minor depth contour (1/10)", Pen(kPenDepthContourMinor), nullptr, 11},
    {0x24, u"Interm. depth contour (1/2)", Pen(kPenDepthContourIntermediate), nullptr, 11},
    {0x25, u"Major depth contour (1/1)", Pen(kPenDepthContourMajor), nullptr, 11},
    {0x26, u"Intermittent stream/ditch", Pen(kPenIntermittentStream), nullptr, 7},
    // The runway centre line draws like a major highway.
    {0x27, u"Airport runway centerline", Pen(kPenMajorHighway), Pen(kPenMajorHighwayCentre), 13},
    {0x28, u"Oil or water pipeline", Pen(kPenPipeline), nullptr, -1},
    {0x29, u"Power line", Pen(kPenPowerLine), nullptr, -1},
    {0x2a, u"Marine boundary (no line)", Pen(kPenMarineBoundary), nullptr, -1},
    {0x2b, u"Marine hazard (no line)", Pen(kPenMarineHazard), nullptr, -1},
};

// Water areas share one fill and the shoreline's pen; most areas have no outline.
constexpr draw_handle *kNoOutline = Pen(kPenNull);
constexpr draw_handle *kWaterPen = Pen(kPenShoreline);
constexpr draw_handle *kWater = Brush(kBrushWater);

constexpr polygon_row kPolygonRows[] = {
    {0x01, u"Large urban area (>200K)", Brush(kBrushLargeUrban), kNoOutline, -1},
    {0x02, u"Small urban area (<200K)", Brush(kBrushSmallUrban), kNoOutline, -1},
    {0x03, u"Rural housing area", Brush(kBrushRuralHousing), kNoOutline, -1},
    {0x04, u"Military base", Brush(kBrushMilitary), kNoOutline, -1},
    {0x05, u"Parking lot", Brush(kBrushParking), kNoOutline, -1},
    {0x06, u"Parking garage", Brush(kBrushParking), kNoOutline, -1},
    {0x07, u"Airport", Brush(kBrushAirport), kNoOutline, -1},
    {0x08, u"Shopping center", Brush(kBrushShopping), kNoOutline, -1},
    {0x09, u"Marina", Brush(kBrushMarina), kNoOutline, -1},
    {0x0a, u"University/College", Brush(kBrushUniversity), kNoOutline, -1},
    {0x0b, u"Hospital", Brush(kBrushHospital), kNoOutline, -1},
    {0x0c, u"Industrial complex", Brush(kBrushIndustrial), kNoOutline, -1},
    {0x0d, u"Reservation", Brush(kBrushReservation), kNoOutline, -1},
    {0x0e, u"Airport runway", Brush(kBrushRunway), Pen(kPenAreaOutline), -1},
    {0x13, u"Building/Man-made area", Brush(kBrushBuilding), kNoOutline, -1},
    {0x14, u"National park", Brush(kBrushNationalPark), kNoOutline, -1},
    {0x15, u"National park", Brush(kBrushNationalPark), kNoOutline, -1},
    {0x16, u"National park", Brush(kBrushNationalPark), kNoOutline, -1},
    {0x17, u"City park", Brush(kBrushCityPark), kNoOutline, -1},
    {0x18, u"Golf course", Brush(kBrushGolfCourse), kNoOutline, -1},
    {0x19, u"Sports complex", Brush(kBrushSportsComplex), kNoOutline, -1},
    {0x1a, u"Cemetery", Brush(kBrushCemetery), Pen(kPenAreaOutline), -1},
    {0x1e, u"State park", Brush(kBrushStatePark), kNoOutline, -1},
    {0x1f, u"State park", Brush(kBrushStatePark), kNoOutline, -1},
    {0x20, u"State park", Brush(kBrushStatePark), kNoOutline, -1},
    {0x28, u"Sea/Ocean", kWater, kWaterPen, 6},
    {0x29, u"Blue-Unknown", kWater, kWaterPen, 6},
    {0x32, u"Sea", kWater, kWaterPen, 6},
    {0x3b, u"Blue-Unknown", kWater, kWaterPen, 6},
    {0x3c, u"Large lake (250-600 km2)", kWater, kWaterPen, 6},
    {0x3d, u"Large lake (77-250 km2)", kWater, kWaterPen, 6},
    {0x3e, u"Medium lake (25-77 km2)", kWater, kWaterPen, 6},
    {0x3f, u"Medium lake (11-25 km2)", kWater, kWaterPen, 6},
    {0x40, u"Small lake (0.25-11 km2)", kWater, kWaterPen, 6},
    {0x41, u"Small lake (<0.25 km2)", kWater, kWaterPen, 6},
    {0x42, u"Major lake (>3.3 tkm2)", kWater, kWaterPen, 6},
    {0x43, u"Major lake (1.1-3.3 tkm2)", kWater, kWaterPen, 6},
    {0x44, u"Large lake (0.6-1.1 tkm2)", kWater, kWaterPen, 6},
    {0x45, u"Blue-Unknown", kWater, kWaterPen, 6},
    {0x46, u"Major river (>1 km)", kWater, kWaterPen, 4},
    {0x47, u"Large river (200 m-1 km)", kWater, kWaterPen, 4},
    {0x48, u"Medium river (40-200 m)", kWater, kWaterPen, 4},
    {0x49, u"Small river (<40 m)", kWater, kWaterPen, 4},
    // Neither filled nor outlined.
    {0x4a, u"Definition area", &HollowBrush, kNoOutline, -1},
    {0x4b, u"Background", &HollowBrush, kNoOutline, -1},
    {0x4c, u"Intermittent water", Brush(kBrushIntermittentWater), Pen(kPenIntermittentStream), 6},
    {0x4d, u"Glacier", Brush(kBrushGlacier), kNoOutline, -1},
    {0x4e, u"Orchard/plantation", Brush(kBrushOrchard), kNoOutline, -1},
    {0x4f, u"Scrub", Brush(kBrushScrub), kNoOutline, -1},
    {0x50, u"Forest", Brush(kBrushForest), kNoOutline, -1},
    {0x51, u"Wetland/swamp", Brush(kBrushWetland), kNoOutline, 6},
    {0x52, u"Tundra", Brush(kBrushTundra), kNoOutline, -1},
    {0x53, u"Sand/tidal/mud flat", Brush(kBrushFlat), kNoOutline, -1},
};

void ApplyStyle(type_desc_t &record, int style, int default_style) {
  const label_style_t &s = LabelStyles[style < 0 ? default_style : style];
  record.label_font = s.font;
  record.label_color = s.color;
  record.place_label = s.place;
  record.draw_label = s.draw;
}

type_desc_t PointRecord(unsigned code, unsigned key_end, const char16_t *name, draw_handle *icon, int style) {
  type_desc_t r{};
  r.code = static_cast<uint16_t>(code);
  r.kind = kKindPoint;
  r.key_end = key_end;
  r.name = name;
  r.icon = icon;
  ApplyStyle(r, style, kDefaultPointStyle);
  return r;
}

}  // namespace

void BuildGarminTypeTable() {
  std::vector<type_desc_t> &table = GarminTypeTable;
  table.clear();
  table.reserve(1 + std::size(kPointRows) + 6 * std::size(kMarineRows) + std::size(kPolylineRows) +
                std::size(kPolygonRows) + 1);
  table.push_back(GenericTypeDesc);
  for (const point_row &row : kPointRows) {
    const unsigned code = row.type * 256u + row.sub;
    const unsigned end = row.last ? code + (row.last - row.sub) : code;
    table.push_back(PointRecord(code, end, row.name, row.icon, row.style));
  }
  for (const marine_row &row : kMarineRows)
    for (unsigned type = 0x16; type <= 0x1b; ++type) {
      const unsigned code = type * 256u + row.sub;
      table.push_back(PointRecord(code, code, row.name, row.icon, row.style));
    }
  for (const polyline_row &row : kPolylineRows) {
    type_desc_t r{};
    r.code = row.code;
    r.kind = kKindPolyline;
    r.key_end = r.key();
    r.name = row.name;
    r.pen = row.pen;
    r.second_pen = row.second_pen;
    ApplyStyle(r, row.style, kDefaultPolylineStyle);
    table.push_back(r);
  }
  for (const polygon_row &row : kPolygonRows) {
    type_desc_t r{};
    r.code = row.code;
    r.kind = kKindPolygon;
    r.key_end = r.key();
    r.name = row.name;
    r.brush = row.brush;
    r.pen = row.pen;
    ApplyStyle(r, row.style, kDefaultPolygonStyle);
    table.push_back(r);
  }
  // Unique keys, and the generic record's key 0 is the smallest.
  std::sort(table.begin(), table.end(), [](const type_desc_t &a, const type_desc_t &b) { return a.key() < b.key(); });
  // A range that holds another record is split around it, so lookups by the greatest key below
  // find the inner record and both halves of the outer one.
  for (size_t i = 0; i + 1 < table.size(); ++i) {
    if (table[i].key_end <= table[i + 1].key_end) continue;
    type_desc_t tail = table[i];
    tail.key_end = table[i].key_end;
    const uint32_t tail_key = table[i + 1].key_end + 1;
    tail.code = static_cast<uint16_t>(tail_key & 0xffffu);
    tail.kind = static_cast<uint16_t>(tail_key >> 16);
    table[i].key_end = table[i + 1].key() - 1;
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(i + 2), tail);
  }
}

void RegisterGarminTypeSet() {
  // Objects keep pointers into the table: it is built once for the life of the process.
  if (GarminTypeTable.empty()) BuildGarminTypeTable();
  type_set_t &set = GarminTypeSet;
  set.records = GarminTypeTable.data();
  set.count = static_cast<uint32_t>(GarminTypeTable.size());
  set.name = u"Garmin";
  set.display_name = u"Garmin";
  set.grid_cell_size = GetGridCellSize;
  set.snap_point = SnapPointToGrid;
  set.snap_points = SnapPointsToGrid;
  set.snap_rect = SnapRectToGrid;
  set.is_city_point = IsCityPointType;
  set.is_road_polyline = IsRoadPolylineType;
  set.is_exit_point = IsExitPointType;
  set.is_background_polygon = IsBackgroundPolygonType;
  set.is_indexed_point = IsIndexedPointType;
  set.capabilities = kTypeSetCopyrightEditable | kTypeSetElevationUnit;
}

// ---- Type classes ------------------------------------------------------------------------

bool IsRoadCode(unsigned code) { return (code >= 1 && code <= 12) || code == 22; }
bool IsBackgroundCode(unsigned code) { return code == 0x4b; }
bool IsExitCode(unsigned code) {
  const unsigned type = code & 0xff00u;
  return type >= 0x2000 && type <= 0x2700;
}
bool IsIndexedPointCode(unsigned code) {
  const unsigned type = code & 0xff00u;
  return (type >= 0x2900 && type <= 0x3000) || type == 0x1200;
}
bool IsCityCode(unsigned code) {
  const unsigned type = code & 0xff00u;
  return type >= 0x0100 && type <= 0x1100;
}

namespace {

// The object's type record and the kind that counts for it; false when it has no record.
bool EffectiveKind(const map_object_t &object, unsigned &kind) {
  const type_desc_t *type = GetTypeDesc(object);
  if (type == nullptr) return false;
  kind = type->generic ? object.kind : type->kind;
  return true;
}

bool IsKindWithCode(const map_object_t &object, unsigned kind, bool (*test)(unsigned)) {
  unsigned k;
  return EffectiveKind(object, k) && k == kind && test(GetObjectTypeCode(object));
}

}  // namespace

bool IsCityPointType(const map_object_t &o) { return IsKindWithCode(o, kKindPoint, IsCityCode); }
bool IsExitPointType(const map_object_t &o) { return IsKindWithCode(o, kKindPoint, IsExitCode); }
bool IsIndexedPointType(const map_object_t &o) { return IsKindWithCode(o, kKindPoint, IsIndexedPointCode); }
bool IsRoadPolylineType(const map_object_t &o) { return IsKindWithCode(o, kKindPolyline, IsRoadCode); }
bool IsBackgroundPolygonType(const map_object_t &o) { return o.kind == kKindPolygon && IsBackgroundCode(o.type_code); }

// ---- Level grid --------------------------------------------------------------------------

namespace {

// The level's bits, or -1 for a level outside the table.
int LevelBits(const map_data_t &map, int level) {
  if (level < 0 || static_cast<size_t>(level) >= map.bits.size()) return -1;
  return static_cast<int>(map.bits[static_cast<size_t>(level)]);
}

struct grid_t {
  float cell;
  float inverse;
  float Round(float v) const { return static_cast<float>(FloorToInt(v * inverse + 0.5f)) * cell; }
};

// False when nothing is to be snapped.
bool SnapGrid(const map_data_t &map, int level, grid_t &grid) {
  if (!OptionSnapToGrid.load()) return false;
  const int bits = LevelBits(map, level);
  if (bits < 0 || bits >= 25) return false;
  grid.cell = 360.0f / std::ldexp(1.0f, bits);
  grid.inverse = 1.0f / grid.cell;
  return true;
}

}  // namespace

float GetGridCellSize(const map_data_t &map, int level) {
  const int bits = LevelBits(map, level);
  if (bits < 0) return 0.0f;
  return 40000000.0f / std::ldexp(1.0f, bits);
}

void SnapPointToGrid(const map_data_t &map, int level, point_t &point) {
  grid_t grid;
  if (!SnapGrid(map, level, grid)) return;
  point.x = grid.Round(point.x);
  point.y = grid.Round(point.y);
}

void SnapRectToGrid(const map_data_t &map, int level, rect_t &rect) {
  grid_t grid;
  if (!SnapGrid(map, level, grid)) return;
  rect.x0 = grid.Round(rect.x0);
  rect.y0 = grid.Round(rect.y0);
  rect.x1 = grid.Round(rect.x1);
  rect.y1 = grid.Round(rect.y1);
}

void SnapPointsToGrid(const map_data_t &map, int level, std::vector<point_t> &points) {
  grid_t grid;
  if (!SnapGrid(map, level, grid)) return;
  size_t kept = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const point_t p{grid.Round(points[i].x), grid.Round(points[i].y)};
    if (kept > 0 && p.x == points[kept - 1].x && p.y == points[kept - 1].y) continue;
    points[kept++] = p;
  }
  points.resize(kept);
}
