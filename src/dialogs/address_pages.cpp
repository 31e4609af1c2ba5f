/*
 * Carries address, routing and exit attributes between a map object and the pages that edit them.
 * The Load functions fill a page structure with the object's values and with flags for what can be
 * edited, which depend on the object's type and on the lists in TheMap. The Apply functions
 * compare the edited values with the object's current ones and call the editing actions just for
 * those that differ. Text is decoded for display with TheMap, so the map must be the one the
 * object belongs to.
 */
#include "dialogs/address_pages.h"

#include "dialogs/object_sheet.h"
#include "editing/actions/object_attributes.h"
#include "model/map_data.h"
#include "model/map_text.h"
#include "model/object_extra.h"
#include "model/type_set.h"

namespace {

pstring Dash() { return pstring(u"-"); }

const pstring &AbbreviationOrName(const pstring &abbreviation, const pstring &name) {
  return abbreviation.empty() ? name : abbreviation;
}

// A type set may leave a test null; that counts as "no", as does a map without a type set in the
// two functions below.
bool TypeTest(object_test_fn test, const map_object_t &object) { return test && test(object); }

bool IsIndexedPoint(const map_object_t &object) {
  return TheMap.type_set && TypeTest(TheMap.type_set->is_indexed_point, object);
}

bool IsExitPoint(const map_object_t &object) {
  return TheMap.type_set && TypeTest(TheMap.type_set->is_exit_point, object);
}

}  // namespace

const char16_t *const kSpeedClassNames[8] = {
    u"(0) 3 MPH / 5 KPH",   u"(1) 15 MPH / 20 KPH", u"(2) 25 MPH / 40 KPH",  u"(3) 35 MPH / 60 KPH",
    u"(4) 50 MPH / 80 KPH", u"(5) 60 MPH / 90 KPH", u"(6) 70 MPH / 110 KPH", u"(7) No speed limit",
};
// The position is the class value. The route word can also hold 5 to 7, which have no name here;
// LoadRoutingPage reports those as -1.
const char16_t *const kRouteClassNames[5] = {
    u"(0) Residental street/Alley/Unpaved road/Trail", u"(1) Roundabout/Collector", u"(2) Arterial street/Other HW",
    u"(3) Principal HW", u"(4) Major HW/Ramp",
};
const char16_t *const kRoutingCheckNames[kRoutingChecks] = {
    u"&One way",     u"Route is &toll", u"No &emergency",  u"No &delivery", u"No &car/motorcycle",
    u"No &bus",      u"No &taxi",       u"No &pedestrain", u"No &bicycle",  u"No &truck",
};

// The chain is tested before the region and country are followed. A city "Lipno" in a region
// abbreviated "KP", in a country "Poland" without an abbreviation, gives "Lipno (KP, Poland)".
pstring CityText(const city_t *city) {
  if (!city || IsAddressChainBroken(*city)) return Dash();
  const region_t &region = *city->region;
  pstring text = city->name;
  text += u" (";
  text += AbbreviationOrName(region.abbreviation, region.name);
  text += u", ";
  text += AbbreviationOrName(region.country->abbreviation, region.country->name);
  text += u")";
  return DecodeMapText(text, TheMap);
}

pstring ZipText(const zip_t *zip) {
  // A zip marked as deleted can still be pointed to by an object, so it shows the same dash as
  // none.
  if (!zip || zip->deleted) return Dash();
  return DecodeMapText(zip->name, TheMap);
}

pstring HighwayText(const highway_t *highway) {
  if (!highway || IsAddressChainBroken(*highway)) return Dash();
  return DecodeMapText(highway->name, TheMap);
}

void LoadAddressPage(const map_object_t &object, address_page_t &page) {
  // Cleared first, so that an object without extra data shows empty texts and not those of the
  // object loaded before.
  page = address_page_t{};
  const bool indexed = IsIndexedPoint(object);
  const object_extra_t *extra = object.extra;
  page.city = extra ? extra->city : nullptr;
  page.zip = extra ? extra->zip : nullptr;
  // Any object can have a city, while the zip and the texts are open only for indexed points. A
  // list is enabled only when the map has entries to choose from.
  page.city_enabled = !TheMap.cities.empty();
  page.zip_enabled = indexed && !TheMap.zips.empty();
  if (extra) {
    page.number = DecodeMapText(extra->house_number, TheMap);
    // An exit's street text is its description, edited on the exit page.
    if (!IsExitPoint(object)) page.street = DecodeMapText(extra->street_desc, TheMap);
    page.phone = DecodeMapText(extra->phone, TheMap);
  }
  page.texts_enabled = indexed;
  page.index_as_city_enabled = IsPointObject(object);
  page.index_as_city = (object.flags & kObjCity) != 0;
}

void ApplyAddressPage(map_object_t *object, const address_edits_t &edits) {
  // The extra data may be missing here, which counts as having no city; choosing none for such an
  // object is then no change.
  if (edits.city != (object->extra ? object->extra->city : nullptr)) SetObjectCity(object, edits.city);
  if (IsIndexedPoint(*object)) {
    object_extra_t &extra = GetObjectExtra(&object->extra);
    pstring text;
    if (TypedTextDiffers(edits.number, extra.house_number, text)) SetObjectHouseNumber(object, text);
    if (TypedTextDiffers(edits.street, extra.street_desc, text)) SetObjectStreet(object, text);
    if (edits.zip != extra.zip) SetObjectZip(object, edits.zip);
    if (TypedTextDiffers(edits.phone, extra.phone, text)) SetObjectPhone(object, text);
  }
  if (edits.index_as_city != ((object->flags & kObjCity) != 0)) SetIndexedCity(object, edits.index_as_city);
}

// Splits the route word into its speed, class and check bits. The check bits stay in their places
// in the word, so RoutingWord can put them back without shifting.
void LoadRoutingPage(map_object_t *object, routing_page_t &page) {
  const uint16_t word = GetObjectExtra(&object->extra).route_params;
  page.speed = word & kRouteSpeedMask;
  const int32_t route_class = (word & kRouteClassMask) >> kRouteClassShift;
  page.route_class = route_class <= 4 ? route_class : -1;
  page.checks = word & 0xFFC0;
}

// A speed or class outside 0 to 7 leaves its bits as they are. So a stored class of 6, loaded as
// -1 and handed back as -1, is still 6 after another field was edited.
uint16_t RoutingWord(uint16_t current, int32_t speed, int32_t route_class, uint16_t checks) {
  uint16_t word = current;
  if (speed >= 0 && speed <= 7) word = static_cast<uint16_t>((word & ~kRouteSpeedMask) | speed);
  if (route_class >= 0 && route_class <= 7)
    word = static_cast<uint16_t>((word & ~kRouteClassMask) | (route_class << kRouteClassShift));
  // The check bits are replaced as a whole, while the low six bits come from the word built above.
  // With speed and class both -1, a current word of 0x00C5 and checks of 0x0140 give 0x0005 |
  // 0x0140 = 0x0145.
  return static_cast<uint16_t>((word & 0x003F) | (checks & 0xFFC0));
}

void ApplyRoutingPage(map_object_t *object, int32_t speed, int32_t route_class, uint16_t checks) {
  const uint16_t current = GetObjectExtra(&object->extra).route_params;
  const uint16_t word = RoutingWord(current, speed, route_class, checks);
  // An unchanged word causes no edit of the object.
  if (word != current) SetObjectRouteParam(object, word);
}

void LoadExitPage(const map_object_t &object, exit_page_t &page) {
  page = exit_page_t{};
  page.exit = IsExitPoint(object);
  // Exits keep their description in the same field that holds the street of other objects, so it
  // is read only for an exit.
  if (page.exit && object.extra) page.description = DecodeMapText(object.extra->street_desc, TheMap);
  page.highway = object.extra ? object.extra->highway : nullptr;
  page.highway_enabled = page.exit && !TheMap.highways.empty();
}

void ApplyExitPage(map_object_t *object, const std::optional<pstring> &description, highway_t *highway) {
  // Without this return, the description would overwrite the street of an object that is no exit.
  if (!IsExitPoint(*object)) return;
  object_extra_t &extra = GetObjectExtra(&object->extra);
  pstring text;
  if (TypedTextDiffers(description, extra.street_desc, text)) SetObjectDescription(object, text);
  if (highway != extra.highway) SetObjectHighway(object, highway);
}
