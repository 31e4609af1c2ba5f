/*
 * Expands constant rows of Garmin point, marine, polyline and polygon types into one table of type
 * records, sorted by a key that joins kind and code. Ranges of codes are cut where they enclose
 * another record, so each key has one owner. The table is then published through GarminTypeSet
 * together with functions that classify objects and snap coordinates. The classifiers combine the
 * object's kind with a test of its code, because kinds reuse the same code numbers. The snapping
 * functions take their cell from the map's bits for a level. The registration has to run before
 * the set is used, and the table must not change afterwards.
 */
#include "model/garmin_types.h"

#include <algorithm>
#include <cmath>

#include "foundation/numeric.h"
#include "model/map_data.h"
#include "model/map_object.h"
#include "shell/shell_services.h"
#include "view/drawing_resources.h"
#include "view/view_services.h"

namespace {

// Red goes in the lowest byte, the order of a Windows COLORREF: Rgb(0, 200, 100) gives 0x64c800.
// Nothing is masked, so a component above 255 would spill into the next colour.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

}  // namespace

// The three label fonts start out null and are filled in elsewhere. Styles and type records hold
// the addresses of these variables, not their values, so a font created or replaced later shows up
// without rebuilding the table; the variables themselves have to stay where they are.
draw_handle LabelFontArial = nullptr;
draw_handle MapFontBold18 = nullptr;
draw_handle MapFontBold14 = nullptr;

// The position in this array is the style number that the rows below give in their last column, so
// an entry inserted in the middle would restyle every later one. The last two members start as
// null in all sixteen entries. ApplyStyle copies the members into each record, so a change made
// here after the table is built does not reach the records already in it.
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

// Sorted by key, with nested ranges already split. It is empty until the first registration, and
// being empty is also what tells RegisterGarminTypeSet to build it. The type set holds a raw
// pointer to its elements, so growing, sorting or clearing it later would leave that pointer and
// the objects' pointers dangling.
std::vector<type_desc_t> GarminTypeTable;

namespace {

// A style of -1 stands for the kind's default style.
struct point_row {
  // type becomes the high byte of the code and sub the low byte, so 0x2f with 0x01 is 0x2f01. last
  // is an absolute sub-type, not a length; since 0 means a single code, a range cannot be written
  // that ends at sub-type 0.
  uint8_t type, sub, last;
  const char16_t *name;
  draw_handle *icon;
  int8_t style;
};
// Has no type byte of its own: BuildGarminTypeTable supplies it and makes six records out of each
// row.
struct marine_row {
  uint8_t sub;
  const char16_t *name;
  draw_handle *icon;
  int8_t style;
};
// code is the whole type code, without a sub-type byte, and always stands for one code, not a
// range. second_pen is null for lines that have a single pen.
struct polyline_row {
  uint8_t code;
  const char16_t *name;
  draw_handle *pen, *second_pen;
  int8_t style;
};
// Like a polyline row, this covers one code. An area without an outline still names a pen, the
// shared null pen, so the pointer itself is set in every row below.
struct polygon_row {
  uint8_t code;
  const char16_t *name;
  draw_handle *brush, *pen;
  int8_t style;
};

// Point rows: type, sub-type, last sub-type of a range (0 for one code), name, icon, label style.
constexpr point_row kPointRows[] = {
    {0x01, 0x00, 0x00, u"Large city (over 10M)", &PointIcons[kIconLargeCity], 1},
    {0x02, 0x00, 0x00, u"Large city (5-10M)", &PointIcons[kIconLargeCity], 1},
    {0x03, 0x00, 0x00, u"Large city (2-5M)", &PointIcons[kIconLargeCity], 1},
    {0x04, 0x00, 0x00, u"Large city (1-2M)", &PointIcons[kIconLargeCity], 8},
    {0x05, 0x00, 0x00, u"Medium city (0.5-1M)", &PointIcons[kIconMediumCity], 8},
    {0x06, 0x00, 0x00, u"Medium city (200-500K)", &PointIcons[kIconMediumCity], 8},
    {0x07, 0x00, 0x00, u"Medium city (100-200K)", &PointIcons[kIconMediumCity], -1},
    {0x08, 0x00, 0x00, u"Small city (50-100K)", &PointIcons[kIconSmallCity], -1},
    {0x09, 0x00, 0x00, u"Small city (20-50K)", &PointIcons[kIconSmallCity], -1},
    {0x0a, 0x00, 0x00, u"Small city/town (10-20K)", &PointIcons[kIconSmallCity], -1},
    {0x0b, 0x00, 0x00, u"Small city/town (5-10K)", &PointIcons[kIconSmallCity], -1},
    {0x0c, 0x00, 0x00, u"Settlement (2-5K)", &PointIcons[kIconSettlement], -1},
    {0x0d, 0x00, 0x00, u"Settlement (1-2K)", &PointIcons[kIconSettlement], -1},
    {0x0e, 0x00, 0x00, u"Settlement (500-1K)", &PointIcons[kIconSettlement], -1},
    {0x0f, 0x00, 0x00, u"Settlement (200-500)", &PointIcons[kIconSettlement], -1},
    {0x10, 0x00, 0x00, u"Settlement (100-200)", &PointIcons[kIconSettlement], -1},
    {0x11, 0x00, 0x00, u"Settlement (less 100)", &PointIcons[kIconSettlement], -1},
    {0x12, 0x00, 0x3f, u"Marina with facilities", &PointIcons[kIconMarina], -1},
    {0x13, 0x00, 0x3f, u"Marine unknown", &UnknownPointIcon, -1},
    {0x14, 0x00, 0x3f, u"Major country name", &PointIcons[kIconNameLabel], 10},
    {0x15, 0x00, 0x3f, u"Minor country name", &PointIcons[kIconNameLabel], 10},
    {0x1c, 0x00, 0x00, u"Obstruction", &PointIcons[kIconObstruction], -1},
    {0x1c, 0x01, 0x00, u"Wreck", &PointIcons[kIconWreck], -1},
    {0x1c, 0x02, 0x00, u"Submerged wreck, dangerous", &PointIcons[kIconWreck], -1},
    {0x1c, 0x03, 0x00, u"Submerged wreck, non-dangerous", &PointIcons[kIconWreck], -1},
    {0x1c, 0x04, 0x00, u"Wreck, cleared by wire-drag", &PointIcons[kIconWreck], -1},
    {0x1c, 0x05, 0x00, u"Obstr., visible at high water", &PointIcons[kIconObstruction], -1},
    {0x1c, 0x06, 0x00, u"Obstruction, awash", &PointIcons[kIconObstruction], -1},
    {0x1c, 0x07, 0x00, u"Obstruction, submerged", &PointIcons[kIconObstruction], -1},
    {0x1c, 0x08, 0x00, u"Obstr., cleared by wire-drag", &PointIcons[kIconObstruction], -1},
    {0x1c, 0x09, 0x00, u"Rock, awash", &PointIcons[kIconRock], -1},
    {0x1c, 0x0a, 0x00, u"Rock, submerged at low water", &PointIcons[kIconRock], -1},
    {0x1c, 0x0b, 0x00, u"Sounding", &PointIcons[kIconSounding], -1},
    {0x1d, 0x00, 0x3f, u"Tide prediction", &PointIcons[kIconTide], -1},
    {0x1e, 0x00, 0x3f, u"State/province/region name", &PointIcons[kIconNameLabel], 3},
    {0x1f, 0x00, 0x3f, u"County/parish name", &PointIcons[kIconNameLabel], 3},
    {0x20, 0x00, 0x3f, u"HW Exit", &PointIcons[kIconExit], -1},
    {0x21, 0x00, 0x3f, u"HW Exit with facilities", &PointIcons[kIconExit], -1},
    {0x21, 0x0f, 0x00, u"HW Exit (service)", &PointIcons[kIconExit], -1},
    {0x22, 0x00, 0x3f, u"HW Exit (restroom)", &PointIcons[kIconExit], -1},
    {0x23, 0x00, 0x3f, u"HW Exit (convenience store)", &PointIcons[kIconExit], -1},
    {0x24, 0x00, 0x3f, u"HW Exit (weight station)", &PointIcons[kIconExit], -1},
    {0x25, 0x00, 0x3f, u"HW Exit (toll booth)", &PointIcons[kIconExit], -1},
    {0x26, 0x00, 0x3f, u"HW Exit (information)", &PointIcons[kIconExit], -1},
    {0x27, 0x00, 0x3f, u"HW Exit", &PointIcons[kIconExit], -1},
    {0x28, 0x00, 0x3f, u"Label", &PointIcons[kIconNameLabel], 3},
    {0x29, 0x00, 0x3f, u"Uncategorized business", &PointIcons[kIconBusiness], -1},
    {0x2a, 0x00, 0x00, u"Dining", &PointIcons[kIconDining], -1},
    {0x2a, 0x01, 0x00, u"Dining (American)", &PointIcons[kIconDining], -1},
    {0x2a, 0x02, 0x00, u"Dining (Asian)", &PointIcons[kIconDining], -1},
    {0x2a, 0x03, 0x00, u"Dining (barbecue)", &PointIcons[kIconDining], -1},
    {0x2a, 0x04, 0x00, u"Dining (Chinese)", &PointIcons[kIconDining], -1},
    {0x2a, 0x05, 0x00, u"Dining (Deli/Bakery)", &PointIcons[kIconDining], -1},
    {0x2a, 0x06, 0x00, u"Dining (international)", &PointIcons[kIconDining], -1},
    {0x2a, 0x07, 0x00, u"Fast food", &PointIcons[kIconDining], -1},
    {0x2a, 0x08, 0x00, u"Dining (Italian)", &PointIcons[kIconDining], -1},
    {0x2a, 0x09, 0x00, u"Dining (Mexican)", &PointIcons[kIconDining], -1},
    {0x2a, 0x0a, 0x00, u"Dining (pizza)", &PointIcons[kIconDining], -1},
    {0x2a, 0x0b, 0x00, u"Dining (sea food)", &PointIcons[kIconDining], -1},
    {0x2a, 0x0c, 0x00, u"Dining (steak/grill)", &PointIcons[kIconDining], -1},
    {0x2a, 0x0d, 0x00, u"Dining (bagel/donut)", &PointIcons[kIconDining], -1},
    {0x2a, 0x0e, 0x00, u"Dining (cafe/diner)", &PointIcons[kIconDining], -1},
    {0x2a, 0x0f, 0x00, u"Dining (French)", &PointIcons[kIconDining], -1},
    {0x2a, 0x10, 0x00, u"Dining (German)", &PointIcons[kIconDining], -1},
    {0x2a, 0x11, 0x00, u"Dining (British Isles)", &PointIcons[kIconDining], -1},
    {0x2a, 0x12, 0x00, u"Special food products", &PointIcons[kIconDining], -1},
    {0x2b, 0x00, 0x00, u"Lodging", &PointIcons[kIconLodging], -1},
    {0x2b, 0x01, 0x00, u"Hotel/Motel", &PointIcons[kIconLodging], -1},
    {0x2b, 0x02, 0x00, u"Bed&Breakfast inn", &PointIcons[kIconLodging], -1},
    {0x2b, 0x03, 0x00, u"Camping/RV-Park", &PointIcons[kIconLodging], -1},
    {0x2b, 0x04, 0x00, u"Resort", &PointIcons[kIconLodging], -1},
    {0x2c, 0x00, 0x00, u"Attraction", &PointIcons[kIconAttraction], -1},
    {0x2c, 0x01, 0x00, u"Amusement/Theme park", &PointIcons[kIconAttraction], -1},
    {0x2c, 0x02, 0x00, u"Museum/History", &PointIcons[kIconAttraction], -1},
    {0x2c, 0x03, 0x00, u"Library", &PointIcons[kIconAttraction], -1},
    {0x2c, 0x04, 0x00, u"Landmark", &PointIcons[kIconAttraction], -1},
    {0x2c, 0x05, 0x00, u"School", &PointIcons[kIconAttraction], -1},
    {0x2c, 0x06, 0x00, u"Park/Garden", &PointIcons[kIconAttraction], -1},
    {0x2c, 0x07, 0x00, u"Zoo/Aquarium", &PointIcons[kIconAttraction], -1},
    {0x2c, 0x08, 0x00, u"Arena/Track", &PointIcons[kIconAttraction], -1},
    {0x2c, 0x09, 0x00, u"Hall/Auditorium", &PointIcons[kIconAttraction], -1},
    {0x2c, 0x0a, 0x00, u"Winery", &PointIcons[kIconAttraction], -1},
    {0x2c, 0x0b, 0x00, u"Place of worship", &PointIcons[kIconAttraction], -1},
    {0x2d, 0x00, 0x00, u"Entertainment", &PointIcons[kIconEntertainment], -1},
    {0x2d, 0x01, 0x00, u"Live theatre", &PointIcons[kIconEntertainment], -1},
    {0x2d, 0x02, 0x00, u"Bar/Nightclub", &PointIcons[kIconEntertainment], -1},
    {0x2d, 0x03, 0x00, u"Cinema", &PointIcons[kIconEntertainment], -1},
    {0x2d, 0x04, 0x00, u"Casino", &PointIcons[kIconEntertainment], -1},
    {0x2d, 0x05, 0x00, u"Golf course", &PointIcons[kIconEntertainment], -1},
    {0x2d, 0x06, 0x00, u"Skiing center/resort", &PointIcons[kIconEntertainment], -1},
    {0x2d, 0x07, 0x00, u"Bowling center", &PointIcons[kIconEntertainment], -1},
    {0x2d, 0x08, 0x00, u"Ice skating", &PointIcons[kIconEntertainment], -1},
    {0x2d, 0x09, 0x00, u"Swimming pool", &PointIcons[kIconEntertainment], -1},
    {0x2d, 0x0a, 0x00, u"Sports/Fitness Center", &PointIcons[kIconEntertainment], -1},
    {0x2d, 0x0b, 0x00, u"Public sports airport", &PointIcons[kIconEntertainment], -1},
    {0x2e, 0x00, 0x00, u"Shopping", &PointIcons[kIconShopping], -1},
    {0x2e, 0x01, 0x00, u"Department store", &PointIcons[kIconShopping], -1},
    {0x2e, 0x02, 0x00, u"Grocery store", &PointIcons[kIconShopping], -1},
    {0x2e, 0x03, 0x00, u"General merchandiser", &PointIcons[kIconShopping], -1},
    {0x2e, 0x04, 0x00, u"Shopping center", &PointIcons[kIconShopping], -1},
    {0x2e, 0x05, 0x00, u"Pharmacy", &PointIcons[kIconShopping], -1},
    {0x2e, 0x06, 0x00, u"Convenience store", &PointIcons[kIconShopping], -1},
    {0x2e, 0x07, 0x00, u"Apparel", &PointIcons[kIconShopping], -1},
    {0x2e, 0x08, 0x00, u"House and garden", &PointIcons[kIconShopping], -1},
    {0x2e, 0x09, 0x00, u"Home furnishing", &PointIcons[kIconShopping], -1},
    {0x2e, 0x0a, 0x00, u"Speciality retail", &PointIcons[kIconShopping], -1},
    {0x2e, 0x0b, 0x00, u"Computer/Software", &PointIcons[kIconShopping], -1},
    {0x2f, 0x00, 0x00, u"Generic services", &PointIcons[kIconServices], -1},
    {0x2f, 0x01, 0x00, u"Auto fuel", &PointIcons[kIconFuel], -1},
    {0x2f, 0x02, 0x00, u"Auto rental", &PointIcons[kIconServices], -1},
    {0x2f, 0x03, 0x00, u"Auto repair", &PointIcons[kIconServices], -1},
    {0x2f, 0x04, 0x00, u"Air transportation", &PointIcons[kIconAirport], -1},
    {0x2f, 0x05, 0x00, u"Post office", &PointIcons[kIconPostOffice], -1},
    {0x2f, 0x06, 0x00, u"Bank/ATM", &PointIcons[kIconBank], -1},
    {0x2f, 0x07, 0x00, u"Dealer/Auto parts", &PointIcons[kIconServices], -1},
    {0x2f, 0x08, 0x00, u"Ground transportation", &PointIcons[kIconServices], -1},
    {0x2f, 0x09, 0x00, u"Marina/Boat repair", &PointIcons[kIconMarina], -1},
    {0x2f, 0x0a, 0x00, u"Wrecker service", &PointIcons[kIconServices], -1},
    {0x2f, 0x0b, 0x00, u"Parking", &PointIcons[kIconParking], -1},
    {0x2f, 0x0c, 0x00, u"Rest area/Tourist info", &PointIcons[kIconInformation], -1},
    {0x2f, 0x0d, 0x00, u"Automobile club", &PointIcons[kIconServices], -1},
    {0x2f, 0x0e, 0x00, u"Car wash", &PointIcons[kIconServices], -1},
    {0x2f, 0x0f, 0x00, u"Garmin dealer", &PointIcons[kIconServices], -1},
    {0x2f, 0x10, 0x00, u"Personal services", &PointIcons[kIconServices], -1},
    {0x2f, 0x11, 0x00, u"Business service", &PointIcons[kIconServices], -1},
    {0x2f, 0x12, 0x00, u"Communication service", &PointIcons[kIconServices], -1},
    {0x2f, 0x13, 0x00, u"Repair service", &PointIcons[kIconServices], -1},
    {0x2f, 0x14, 0x00, u"Social service", &PointIcons[kIconServices], -1},
    {0x2f, 0x15, 0x00, u"Public utilities", &PointIcons[kIconServices], -1},
    {0x2f, 0x16, 0x00, u"Truck stop", &PointIcons[kIconServices], -1},
    {0x2f, 0x17, 0x00, u"Transit service", &PointIcons[kIconServices], -1},
    {0x30, 0x00, 0x00, u"Emergency/Governmental", &PointIcons[kIconEmergency], -1},
    {0x30, 0x01, 0x00, u"Police station", &PointIcons[kIconEmergency], -1},
    {0x30, 0x02, 0x00, u"Hospital", &PointIcons[kIconHospital], -1},
    {0x30, 0x03, 0x00, u"City hall", &PointIcons[kIconEmergency], -1},
    {0x30, 0x04, 0x00, u"Court house", &PointIcons[kIconEmergency], -1},
    {0x30, 0x05, 0x00, u"Community center", &PointIcons[kIconEmergency], -1},
    {0x30, 0x06, 0x00, u"Border crossing", &PointIcons[kIconEmergency], -1},
    {0x30, 0x07, 0x00, u"Government office", &PointIcons[kIconEmergency], -1},
    {0x30, 0x08, 0x00, u"Fire department", &PointIcons[kIconEmergency], -1},
    {0x40, 0x00, 0x3f, u"Golf", &PointIcons[kIconGolf], -1},
    {0x41, 0x00, 0x3f, u"Fishing spot", &PointIcons[kIconFishing], -1},
    {0x42, 0x00, 0x3f, u"Wreck", &PointIcons[kIconWreck], -1},
    {0x43, 0x00, 0x3f, u"Marina", &PointIcons[kIconMarina], -1},
    {0x44, 0x00, 0x3f, u"Gas station", &PointIcons[kIconFuel], -1},
    {0x45, 0x00, 0x3f, u"Restaurant", &PointIcons[kIconDining], -1},
    {0x46, 0x00, 0x3f, u"Bar", &PointIcons[kIconEntertainment], -1},
    {0x47, 0x00, 0x3f, u"Boat ramp", &PointIcons[kIconBoatRamp], -1},
    {0x48, 0x00, 0x3f, u"Camping", &PointIcons[kIconCamping], -1},
    {0x49, 0x00, 0x3f, u"Park", &PointIcons[kIconPark], -1},
    {0x4a, 0x00, 0x3f, u"Picnic area", &PointIcons[kIconPicnic], -1},
    {0x4b, 0x00, 0x3f, u"First aid station", &PointIcons[kIconFirstAid], -1},
    {0x4c, 0x00, 0x3f, u"Information", &PointIcons[kIconInformation], -1},
    {0x4d, 0x00, 0x3f, u"Parking", &PointIcons[kIconParking], -1},
    {0x4e, 0x00, 0x3f, u"Restroom", &PointIcons[kIconRestroom], -1},
    {0x4f, 0x00, 0x3f, u"Shower", &PointIcons[kIconShower], -1},
    {0x50, 0x00, 0x3f, u"Drinking water", &PointIcons[kIconDrinkingWater], -1},
    {0x51, 0x00, 0x3f, u"Telephone", &PointIcons[kIconTelephone], -1},
    {0x52, 0x00, 0x3f, u"Scenic area", &PointIcons[kIconScenic], -1},
    {0x53, 0x00, 0x3f, u"Skiing", &PointIcons[kIconSkiing], -1},
    {0x54, 0x00, 0x3f, u"Swimming area", &PointIcons[kIconSwimming], -1},
    {0x55, 0x00, 0x3f, u"Dam", &PointIcons[kIconDam], -1},
    {0x56, 0x00, 0x3f, u"Controlled area", &PointIcons[kIconDanger], -1},
    {0x57, 0x00, 0x3f, u"Danger area", &PointIcons[kIconDanger], -1},
    {0x58, 0x00, 0x3f, u"Restricted area", &PointIcons[kIconDanger], -1},
    {0x59, 0x00, 0x00, u"Generic airport", &PointIcons[kIconAirport], -1},
    {0x59, 0x01, 0x00, u"Large airport", &PointIcons[kIconAirport], -1},
    {0x59, 0x02, 0x00, u"Medium airport", &PointIcons[kIconAirport], -1},
    {0x59, 0x03, 0x00, u"Small airport", &PointIcons[kIconAirport], -1},
    {0x59, 0x04, 0x00, u"Heliport", &PointIcons[kIconAirport], -1},
    {0x59, 0x05, 0x3f, u"Airport", &PointIcons[kIconAirport], -1},
    {0x5a, 0x00, 0x3f, u"Mile marker", &PointIcons[kIconMileMarker], -1},
    {0x5b, 0x00, 0x3f, u"Bell", &PointIcons[kIconBell], -1},
    {0x5c, 0x00, 0x3f, u"Diving area", &PointIcons[kIconDiving], -1},
    {0x5d, 0x00, 0x3f, u"Daymark, green square", &PointIcons[kIconDaymarkGreen], -1},
    {0x5e, 0x00, 0x3f, u"Daymark, red triangle", &PointIcons[kIconDaymarkRed], -1},
    {0x60, 0x00, 0x3f, u"Horn", &PointIcons[kIconHorn], -1},
    {0x61, 0x00, 0x3f, u"House", &PointIcons[kIconHouse], -1},
    {0x62, 0x00, 0x3f, u"Depth spot", &PointIcons[kIconDepthSpot], 12},
    {0x63, 0x00, 0x3f, u"Elevation spot", &PointIcons[kIconElevationSpot], 14},
    {0x64, 0x00, 0x00, u"Man-made place", &PointIcons[kIconManMade], 5},
    {0x64, 0x01, 0x00, u"Bridge", &PointIcons[kIconManMade], 5},
    {0x64, 0x02, 0x00, u"Building", &PointIcons[kIconManMade], 5},
    {0x64, 0x03, 0x00, u"Cemetery", &PointIcons[kIconManMade], 5},
    {0x64, 0x04, 0x00, u"Church/mosque/etc", &PointIcons[kIconManMade], 5},
    {0x64, 0x05, 0x00, u"Civil bulding", &PointIcons[kIconManMade], 5},
    {0x64, 0x06, 0x00, u"Crossing", &PointIcons[kIconManMade], 5},
    {0x64, 0x07, 0x00, u"Dam", &PointIcons[kIconManMade], 5},
    {0x64, 0x08, 0x00, u"Hospital", &PointIcons[kIconManMade], 5},
    {0x64, 0x09, 0x00, u"Levee", &PointIcons[kIconManMade], 5},
    {0x64, 0x0a, 0x00, u"Locale", &PointIcons[kIconManMade], 5},
    {0x64, 0x0b, 0x00, u"Military", &PointIcons[kIconManMade], 5},
    {0x64, 0x0c, 0x00, u"Mine", &PointIcons[kIconManMade], 5},
    {0x64, 0x0d, 0x00, u"Oil field", &PointIcons[kIconManMade], 5},
    {0x64, 0x0e, 0x00, u"Park", &PointIcons[kIconManMade], 5},
    {0x64, 0x0f, 0x00, u"Post office", &PointIcons[kIconManMade], 5},
    {0x64, 0x10, 0x00, u"School", &PointIcons[kIconManMade], 5},
    {0x64, 0x11, 0x00, u"Tower", &PointIcons[kIconManMade], 5},
    {0x64, 0x12, 0x00, u"Trailhead", &PointIcons[kIconManMade], 5},
    {0x64, 0x13, 0x00, u"Tunnel", &PointIcons[kIconManMade], 5},
    {0x64, 0x14, 0x00, u"Well", &PointIcons[kIconManMade], 5},
    {0x64, 0x15, 0x00, u"Historical (ghost) town", &PointIcons[kIconManMade], 5},
    {0x64, 0x16, 0x00, u"Subdivision of housing", &PointIcons[kIconManMade], 5},
    {0x65, 0x00, 0x00, u"Water feature", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x01, 0x00, u"Arroyo", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x02, 0x00, u"Sand bar", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x03, 0x00, u"Bay", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x04, 0x00, u"Bend", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x05, 0x00, u"Canal", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x06, 0x00, u"Channel", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x07, 0x00, u"Cove", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x08, 0x00, u"Falls", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x09, 0x00, u"Geyser", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x0a, 0x00, u"Glacier", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x0b, 0x00, u"Harbor", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x0c, 0x00, u"Island", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x0d, 0x00, u"Lake", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x0e, 0x00, u"Rapids", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x0f, 0x00, u"Reservoir", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x10, 0x00, u"Sea", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x11, 0x00, u"Spring", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x12, 0x00, u"Stream", &PointIcons[kIconWaterFeature], 5},
    {0x65, 0x13, 0x00, u"Swamp", &PointIcons[kIconWaterFeature], 5},
    {0x66, 0x00, 0x00, u"Land feature", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x01, 0x00, u"Arch", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x02, 0x00, u"Area", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x03, 0x00, u"Basin", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x04, 0x00, u"Beach", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x05, 0x00, u"Bench", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x06, 0x00, u"Cape", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x07, 0x00, u"Cliff", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x08, 0x00, u"Crater", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x09, 0x00, u"Flat", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x0a, 0x00, u"Forest", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x0b, 0x00, u"Gap", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x0c, 0x00, u"Gut", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x0d, 0x00, u"Isthmus", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x0e, 0x00, u"Lava", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x0f, 0x00, u"Pillar", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x10, 0x00, u"Plain", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x11, 0x00, u"Range", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x12, 0x00, u"Reserve", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x13, 0x00, u"Ridge", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x14, 0x00, u"Rock", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x15, 0x00, u"Slope", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x16, 0x00, u"Summit", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x17, 0x00, u"Valley", &PointIcons[kIconLandFeature], 5},
    {0x66, 0x18, 0x00, u"Wooded area", &PointIcons[kIconLandFeature], 5},
};

// Aids to navigation: sub-type, name, icon; each row serves the types 0x16 to 0x1b.
constexpr marine_row kMarineRows[] = {
    {0x00, u"Navaid", &PointIcons[kIconNavaid], -1},
    {0x01, u"Fog horn", &PointIcons[kIconHorn], -1},
    {0x02, u"Radio beacon", &PointIcons[kIconRadioBeacon], -1},
    {0x03, u"Racon", &PointIcons[kIconRadioBeacon], -1},
    {0x04, u"Daybeacon, red triangle", &PointIcons[kIconDaymarkRed], -1},
    {0x05, u"Daybeacon, green square", &PointIcons[kIconDaymarkGreen], -1},
    {0x06, u"Daybeacon, white diamond", &PointIcons[kIconDaymarkWhite], -1},
    {0x07, u"Unlit navaid, white", &PointIcons[kIconUnlitNavaid], -1},
    {0x08, u"Unlit navaid, red", &PointIcons[kIconUnlitNavaid], -1},
    {0x09, u"Unlit navaid, green", &PointIcons[kIconUnlitNavaid], -1},
    {0x0a, u"Unlit navaid, black", &PointIcons[kIconUnlitNavaid], -1},
    {0x0b, u"Unlit navaid, yellow/amber", &PointIcons[kIconUnlitNavaid], -1},
    {0x0c, u"Unlit navaid, orange", &PointIcons[kIconUnlitNavaid], -1},
    {0x0d, u"Unlit navaid, multi colored", &PointIcons[kIconUnlitNavaid], -1},
    {0x0e, u"Navaid, unknown", &PointIcons[kIconNavaid], -1},
    {0x0f, u"Navaid, white", &PointIcons[kIconNavaid], -1},
    {0x10, u"Navaid, red", &PointIcons[kIconNavaid], -1},
    {0x11, u"Navaid, green", &PointIcons[kIconNavaid], -1},
    {0x12, u"Navaid, yellow/amber", &PointIcons[kIconNavaid], -1},
    {0x13, u"Navaid, orange", &PointIcons[kIconNavaid], -1},
    {0x14, u"Navaid, violet", &PointIcons[kIconNavaid], -1},
    {0x15, u"Navaid, blue", &PointIcons[kIconNavaid], -1},
    {0x16, u"Navaid, multi colored", &PointIcons[kIconNavaid], -1},
};

// Objects of the map drawing set, by number.
constexpr draw_handle *Obj(int number) { return MapDrawingObject(number); }

constexpr polyline_row kPolylineRows[] = {
    {0x00, u"Road", Obj(69), nullptr, 13},
    {0x01, u"Major highway", Obj(54), Obj(60), 13},
    {0x02, u"Principal highway", Obj(56), nullptr, 13},
    {0x03, u"Other highway road", Obj(57), nullptr, 13},
    {0x04, u"Arterial road", Obj(58), nullptr, 13},
    {0x05, u"Collector road", Obj(59), nullptr, 13},
    {0x06, u"Residential street", Obj(76), nullptr, 13},
    {0x07, u"Alleyway/private driveway", Obj(76), nullptr, 13},
    {0x08, u"Highway ramp, low-speed", Obj(55), nullptr, 13},
    {0x09, u"Highway ramp, high-speed", Obj(55), nullptr, 13},
    {0x0a, u"Unpaved road", Obj(68), nullptr, 13},
    {0x0b, u"Major highway connector", Obj(57), nullptr, 13},
    {0x0c, u"Roundabout", Obj(69), nullptr, 13},
    {0x14, u"Railroad", Obj(66), Obj(67), -1},
    {0x15, u"Shoreline of water body", Obj(10), nullptr, -1},
    {0x16, u"Walkway/trail", Obj(70), nullptr, 13},
    {0x18, u"Stream", Obj(6), nullptr, 7},
    {0x19, u"Time-zone", Obj(73), nullptr, -1},
    {0x1a, u"Water or rail ferry", Obj(3), nullptr, -1},
    {0x1b, u"Water or rail ferry", Obj(3), nullptr, -1},
    {0x1c, u"State/province boundary", Obj(78), Obj(62), 2},
    {0x1d, u"County/parish boundary", Obj(72), Obj(63), 2},
    {0x1e, u"International boundary", Obj(65), Obj(64), 2},
    {0x1f, u"River", Obj(7), nullptr, 7},
    {0x20, u"Minor land contour (1/10)", Obj(80), nullptr, 15},
    {0x21, u"Interm. land contour (1/2)", Obj(81), nullptr, 15},
    {0x22, u"Major land contour (1/1)", Obj(82), nullptr, 15},
    {0x23, u"Minor depth contour (1/10)", Obj(83), nullptr, 11},
    {0x24, u"Interm. depth contour (1/2)", Obj(84), nullptr, 11},
    {0x25, u"Major depth contour (1/1)", Obj(85), nullptr, 11},
    {0x26, u"Intermittent stream/ditch", Obj(9), nullptr, 7},
    // The runway centre line draws like a major highway.
    {0x27, u"Airport runway centerline", Obj(54), Obj(60), 13},
    {0x28, u"Oil or water pipeline", Obj(74), nullptr, -1},
    {0x29, u"Power line", Obj(61), nullptr, -1},
    {0x2a, u"Marine boundary (no line)", Obj(75), nullptr, -1},
    {0x2b, u"Marine hazard (no line)", Obj(79), nullptr, -1},
};

// Water areas share one fill and the shoreline's pen; most areas have no outline.
constexpr draw_handle *kNoOutline = &NullPen;
// The same object number as in the polyline row 0x15, so the edge of a water area and a separately
// drawn shoreline look alike. Changing one number without the other would make them differ.
constexpr draw_handle *kWaterPen = Obj(10);
// Used by every row from 0x28 to 0x49, so one change here restyles them all. Intermittent water,
// 0x4c, stands apart with a brush and a pen of its own.
constexpr draw_handle *kWater = Obj(28);

// These codes overlap those of the polylines: 0x0c is an industrial complex here and a roundabout
// there. Only the kind in the record's key keeps the two apart. Style 6 goes to seas, lakes,
// intermittent water and wetland, and style 4 to the four river sizes.
constexpr polygon_row kPolygonRows[] = {
    {0x01, u"Large urban area (>200K)", Obj(21), kNoOutline, -1},
    {0x02, u"Small urban area (<200K)", Obj(21), kNoOutline, -1},
    {0x03, u"Rural housing area", Obj(42), kNoOutline, -1},
    {0x04, u"Military base", Obj(26), kNoOutline, -1},
    {0x05, u"Parking lot", Obj(19), kNoOutline, -1},
    {0x06, u"Parking garage", Obj(19), kNoOutline, -1},
    {0x07, u"Airport", Obj(14), kNoOutline, -1},
    {0x08, u"Shopping center", Obj(16), kNoOutline, -1},
    {0x09, u"Marina", Obj(5), kNoOutline, -1},
    {0x0a, u"University/College", Obj(33), kNoOutline, -1},
    {0x0b, u"Hospital", Obj(34), kNoOutline, -1},
    {0x0c, u"Industrial complex", Obj(17), kNoOutline, -1},
    {0x0d, u"Reservation", Obj(35), kNoOutline, -1},
    {0x0e, u"Airport runway", Obj(15), Obj(71), -1},
    {0x13, u"Building/Man-made area", Obj(13), kNoOutline, -1},
    {0x14, u"National park", Obj(45), kNoOutline, -1},
    {0x15, u"National park", Obj(45), kNoOutline, -1},
    {0x16, u"National park", Obj(45), kNoOutline, -1},
    {0x17, u"City park", Obj(32), kNoOutline, -1},
    {0x18, u"Golf course", Obj(30), kNoOutline, -1},
    {0x19, u"Sports complex", Obj(44), kNoOutline, -1},
    {0x1a, u"Cemetery", Obj(31), Obj(71), -1},
    {0x1e, u"State park", Obj(24), kNoOutline, -1},
    {0x1f, u"State park", Obj(24), kNoOutline, -1},
    {0x20, u"State park", Obj(24), kNoOutline, -1},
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
    {0x4c, u"Intermittent water", Obj(43), Obj(9), 6},
    {0x4d, u"Glacier", Obj(39), kNoOutline, -1},
    {0x4e, u"Orchard/plantation", Obj(36), kNoOutline, -1},
    {0x4f, u"Scrub", Obj(37), kNoOutline, -1},
    {0x50, u"Forest", Obj(49), kNoOutline, -1},
    {0x51, u"Wetland/swamp", Obj(46), kNoOutline, 6},
    {0x52, u"Tundra", Obj(38), kNoOutline, -1},
    {0x53, u"Sand/tidal/mud flat", Obj(40), kNoOutline, -1},
};

// Copies a label style into the record. A negative style selects the default that the caller
// passes for its kind; there is no upper check, so a row must not name a style of kLabelStyleCount
// or more.
void ApplyStyle(type_desc_t &record, int style, int default_style) {
  const label_style_t &s = LabelStyles[style < 0 ? default_style : style];
  // This is the address of a font variable, so the record follows the font when it changes,
  // whereas the colour on the next line is a copied value.
  record.label_font = s.font;
  record.label_color = s.color;
  record.place_label = s.place;
  record.draw_label = s.draw;
}

// Builds one point record for both the plain and the marine rows. key_end is given as a bare code
// without the kind, unlike for lines and areas, where it comes from key(). That is right only as
// long as kKindPoint adds nothing to the upper half of the key.
type_desc_t PointRecord(unsigned code, unsigned key_end, const char16_t *name, draw_handle *icon, int style) {
  // The empty braces zero the whole record first, so the pens and the brush, which a point row
  // does not supply, are null and not indeterminate.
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

// Refills the table in three stages: append a record per row, sort by key, then split the ranges
// that enclose another record. The order matters, because the splitting step compares each record
// only with its right-hand neighbour and so needs sorted input. Calling it again moves or
// overwrites the records, which invalidates pointers taken earlier.
void BuildGarminTypeTable() {
  std::vector<type_desc_t> &table = GarminTypeTable;
  table.clear();
  // The first 1 is for the generic record, and the marine rows count six times, once for each type
  // they serve. The last 1 is for the tail produced by splitting: among the rows only 0x2100 to
  // 0x213f encloses another record, 0x210f. The reservation just avoids reallocations; a further
  // nested range would still be handled.
  table.reserve(1 + std::size(kPointRows) + 6 * std::size(kMarineRows) + std::size(kPolylineRows) +
                std::size(kPolygonRows) + 1);
  table.push_back(GenericTypeDesc);
  for (const point_row &row : kPointRows) {
    // The sub-type takes the low byte, so type 0x59 with sub-type 0x05 gives 0x5905, and records
    // of one type end up next to each other after sorting.
    const unsigned code = row.type * 256u + row.sub;
    // The end is inclusive. For the row 0x59, 0x05, 0x3f it is 0x5905 + (0x3f - 0x05) = 0x593f; a
    // row whose last is 0 ends at its own code.
    const unsigned end = row.last ? code + (row.last - row.sub) : code;
    table.push_back(PointRecord(code, end, row.name, row.icon, row.style));
  }
  // One row becomes six records that differ only in the high byte: sub-type 0x04 yields 0x1604,
  // 0x1704 and so on up to 0x1b04. They are appended scattered by type, which the sort below puts
  // right.
  for (const marine_row &row : kMarineRows)
    for (unsigned type = 0x16; type <= 0x1b; ++type) {
      const unsigned code = type * 256u + row.sub;
      table.push_back(PointRecord(code, code, row.name, row.icon, row.style));
    }
  for (const polyline_row &row : kPolylineRows) {
    type_desc_t r{};
    r.code = row.code;
    r.kind = kKindPolyline;
    // Has to come after code and kind are set, because key() is made from them. Start and end are
    // then equal, which marks a record for a single code.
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
    // A polygon fills in the brush and one pen; second_pen and icon stay null from the
    // initialisation above.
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
    // After sorting, a range that encloses another record is directly followed by it. Nothing is
    // done when the neighbour ends at the same key or later, since no part of this range would be
    // left behind it. In the rows the test fails for 0x2100 to 0x213f followed by 0x210f.
    if (table[i].key_end <= table[i + 1].key_end) continue;
    // A full copy, so the second half keeps the name, icon and label style of the range it is cut
    // from. It must be taken before the first half is shortened below, or the original end would
    // be lost.
    type_desc_t tail = table[i];
    tail.key_end = table[i].key_end;
    // The tail starts just behind the enclosed record: 0x210f + 1 = 0x2110. The next two lines
    // take this key apart again into the code in the low 16 bits and the kind above them.
    const uint32_t tail_key = table[i + 1].key_end + 1;
    tail.code = static_cast<uint16_t>(tail_key & 0xffffu);
    tail.kind = static_cast<uint16_t>(tail_key >> 16);
    // The front half now stops just before the enclosed record. The result is 0x2100 to 0x210e,
    // then 0x210f alone, then 0x2110 to 0x213f.
    table[i].key_end = table[i + 1].key() - 1;
    // Inserting behind the enclosed record keeps the table sorted. The loop reaches the tail two
    // steps later and compares it with its own neighbour, so a range with several records inside
    // is cut once for each of them in turn.
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(i + 2), tail);
  }
}

// Fills in GarminTypeSet. A repeated call writes the same values again but leaves the table alone,
// so record pointers held by objects stay valid.
void RegisterGarminTypeSet() {
  // Objects keep pointers into the table: it is built once for the life of the process.
  if (GarminTypeTable.empty()) BuildGarminTypeTable();
  type_set_t &set = GarminTypeSet;
  // This pointer and the count below are a snapshot of the vector. They must be taken after the
  // build, whose insertions can change both.
  set.records = GarminTypeTable.data();
  set.count = static_cast<uint32_t>(GarminTypeTable.size());
  set.name = u"Garmin";
  set.display_name = u"Garmin";
  set.grid_cell_size = GetGridCellSize;
  set.snap_point = SnapPointToGrid;
  set.snap_points = SnapPointsToGrid;
  set.snap_rect = SnapRectToGrid;
  // From here on the set offers tests on whole objects, not on bare codes, so a user of the set
  // need not know how Garmin codes are laid out or which kind a code belongs to.
  set.is_city_point = IsCityPointType;
  set.is_road_polyline = IsRoadPolylineType;
  set.is_exit_point = IsExitPointType;
  set.is_background_polygon = IsBackgroundPolygonType;
  set.is_indexed_point = IsIndexedPointType;
  set.capabilities = kTypeSetCopyrightEditable | kTypeSetElevationUnit;
}

// ---- Type classes ------------------------------------------------------------------------

bool IsRoadCode(unsigned code) { return (code >= 1 && code <= 12) || code == 22; }
// Compares the whole code with the polygon row named Background. The number alone does not prove a
// background, since the kind is checked by the caller.
bool IsBackgroundCode(unsigned code) { return code == 0x4b; }
// Masking off the sub-type makes every sub-type of an exit type count: 0x210f becomes 0x2100 and
// passes, and 0x273f becomes 0x2700, the inclusive upper bound.
bool IsExitCode(unsigned code) {
  const unsigned type = code & 0xff00u;
  return type >= 0x2000 && type <= 0x2700;
}
// Accepts the business and service types 0x29 to 0x30 with all their sub-types, plus 0x12, the
// marina with facilities. Auto fuel, 0x2f01, passes as 0x2f00, while the separate gas station type
// 0x44 does not.
bool IsIndexedPointCode(unsigned code) {
  const unsigned type = code & 0xff00u;
  return (type >= 0x2900 && type <= 0x3000) || type == 0x1200;
}
// Covers the types 0x01 to 0x11, from the largest city to the smallest settlement, whatever the
// sub-type. A code below 0x100 masks to 0 and fails, so a code written without its sub-type byte
// is not taken for a city.
bool IsCityCode(unsigned code) {
  const unsigned type = code & 0xff00u;
  return type >= 0x0100 && type <= 0x1100;
}

namespace {

// The object's type record and the kind that counts for it; false when it has no record.
bool EffectiveKind(const map_object_t &object, unsigned &kind) {
  // The lookup may find nothing. In that case the function returns false and leaves kind
  // untouched, so the caller must not read it.
  const type_desc_t *type = GetTypeDesc(object);
  if (type == nullptr) return false;
  // The generic record stands in for objects of different kinds, so its own kind says nothing
  // about the object; the object's kind is used instead. For a specific record the record's kind
  // counts, even where the object's differs.
  kind = type->generic ? object.kind : type->kind;
  return true;
}

// Shared by the four tests that rely on the type record. The kind has to be compared as well as
// the code, because code 12 is a roundabout among polylines and an industrial complex among
// polygons.
bool IsKindWithCode(const map_object_t &object, unsigned kind, bool (*test)(unsigned)) {
  unsigned k;
  // The order of the conditions matters: k has no value until EffectiveKind returns true, and &&
  // stops before reading it otherwise. An object without a type record therefore belongs to none
  // of these classes.
  return EffectiveKind(object, k) && k == kind && test(GetObjectTypeCode(object));
}

}  // namespace

bool IsCityPointType(const map_object_t &o) { return IsKindWithCode(o, kKindPoint, IsCityCode); }
bool IsExitPointType(const map_object_t &o) { return IsKindWithCode(o, kKindPoint, IsExitCode); }
bool IsIndexedPointType(const map_object_t &o) { return IsKindWithCode(o, kKindPoint, IsIndexedPointCode); }
bool IsRoadPolylineType(const map_object_t &o) { return IsKindWithCode(o, kKindPolyline, IsRoadCode); }
// Unlike the four tests above, this one reads the object's own kind and code and never looks up a
// type record, so it also answers for an object that has none.
bool IsBackgroundPolygonType(const map_object_t &o) { return o.kind == kKindPolygon && IsBackgroundCode(o.type_code); }

// ---- Level grid --------------------------------------------------------------------------

namespace {

// The level's bits, or -1 for a level outside the table.
int LevelBits(const map_data_t &map, int level) {
  // The negative check comes first because a negative level cast to size_t would turn into a huge
  // number. An empty bits table rejects every level.
  if (level < 0 || static_cast<size_t>(level) >= map.bits.size()) return -1;
  return static_cast<int>(map.bits[static_cast<size_t>(level)]);
}

// One level's grid: the cell size in coordinate units and its reciprocal, which saves a division
// per coordinate. Both must be set together; SnapGrid does so only when it returns true.
struct grid_t {
  float cell;
  float inverse;
  // Adding a half before taking the floor gives the nearest grid line on both sides of zero. With
  // a cell of 45, 100 is 2.22 cells, which becomes 2.72, then 2, so 90; -100 becomes -1.72, then
  // -2, so -90. Truncation would give -45 there. A value halfway between two lines goes to the
  // upper one.
  float Round(float v) const { return static_cast<float>(FloorToInt(v * inverse + 0.5f)) * cell; }
};

// False when nothing is to be snapped.
bool SnapGrid(const map_data_t &map, int level, grid_t &grid) {
  // The user's option is read once per call, so a whole list of points is either snapped or left
  // alone, even if the option changes meanwhile.
  if (!OptionSnapToGrid.load()) return false;
  const int bits = LevelBits(map, level);
  // Covers both a level outside the table, reported as -1, and levels of 25 bits or more, whose
  // coordinates stay as they are. The finest grid that snaps is therefore that of 24 bits.
  if (bits < 0 || bits >= 25) return false;
  // The full circle of 360 degrees is divided into 2^bits cells, so every further bit halves the
  // cell. With 24 bits a cell is 360 / 16777216, about 0.0000215 degrees.
  grid.cell = 360.0f / std::ldexp(1.0f, bits);
  grid.inverse = 1.0f / grid.cell;
  return true;
}

}  // namespace

// Divides in the same way as SnapGrid but starts from 40000000 instead of 360, so the result is in
// another unit and must not be used to round coordinates. With 24 bits it is about 2.38. It
// ignores the snapping option and the 25-bit limit, and returns 0 for an unknown level, which a
// caller has to rule out before dividing by it.
float GetGridCellSize(const map_data_t &map, int level) {
  const int bits = LevelBits(map, level);
  if (bits < 0) return 0.0f;
  return 40000000.0f / std::ldexp(1.0f, bits);
}

// Moves the point to the nearest grid node, treating x and y separately. Without a usable grid the
// point is left unchanged, and the caller is not told which of the two happened.
void SnapPointToGrid(const map_data_t &map, int level, point_t &point) {
  grid_t grid;
  if (!SnapGrid(map, level, grid)) return;
  point.x = grid.Round(point.x);
  point.y = grid.Round(point.y);
}

// Rounds each edge by itself. The order of opposite edges is kept, but a rectangle narrower than a
// cell can end up with both edges on one grid line and so with zero width or height.
void SnapRectToGrid(const map_data_t &map, int level, rect_t &rect) {
  grid_t grid;
  if (!SnapGrid(map, level, grid)) return;
  rect.x0 = grid.Round(rect.x0);
  rect.y0 = grid.Round(rect.y0);
  rect.x1 = grid.Round(rect.x1);
  rect.y1 = grid.Round(rect.y1);
}

// Snaps the points in place and merges neighbours that land on the same node, so the list can get
// shorter and indexes into it held by the caller may no longer fit. When snapping is off, the
// early return leaves the list whole, including repeated points that were already in it.
void SnapPointsToGrid(const map_data_t &map, int level, std::vector<point_t> &points) {
  grid_t grid;
  if (!SnapGrid(map, level, grid)) return;
  // Counts the points kept so far and is also the next place to write. It never exceeds i, so no
  // point is overwritten before it has been read.
  size_t kept = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const point_t p{grid.Round(points[i].x), grid.Round(points[i].y)};
    // Exact comparison of floats works here because both sides come out of the same rounding: the
    // same cell number times the same cell size gives the same value. With a cell of 45, the x
    // values 100, 95 and 140 on one line become 90, 90 and 135, and the second is dropped. Only
    // the last kept point is compared, so a closed outline keeps its final point equal to the
    // first.
    if (kept > 0 && p.x == points[kept - 1].x && p.y == points[kept - 1].y) continue;
    points[kept++] = p;
  }
  // Cuts off the leftovers behind the kept points. The first point is always kept, so a list that
  // had points never becomes empty, but a short line or a small area can shrink to a single point.
  points.resize(kept);
}
