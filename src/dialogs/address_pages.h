#pragma once
// What the "Address" (574), "Routing" (586) and "Exit Facilities" (520) pages of the object
// property sheet show and do, apart from their windows. They run on TheMap under the sheet's
// MapLock; the postal items they hold are items of TheMap's lists, which are never freed while
// the map lives.
#include <cstdint>
#include <optional>

#include "foundation/pstring.h"

struct map_object_t;
struct city_t;
struct zip_t;
struct highway_t;

// "-" for none, a deleted item or one whose region or country is gone; else "name (region,
// country)" by abbreviations where they exist.
pstring CityText(const city_t *city);
// "-" for none or a deleted one, else the name.
pstring ZipText(const zip_t *zip);
// "-" for none or one whose address chain is broken, else the name.
pstring HighwayText(const highway_t *highway);

struct address_page_t {
  // The city and zip code chosen on the page; null for none.
  city_t *city = nullptr;
  zip_t *zip = nullptr;
  pstring number, street, phone;
  // Field, "..." and clear button of the city; of the zip code.
  bool city_enabled = false;
  bool zip_enabled = false;
  // Street number, street and phone: only what is applied can be typed (indexed points).
  bool texts_enabled = false;
  bool index_as_city_enabled = false;
  bool index_as_city = false;
};
void LoadAddressPage(const map_object_t &object, address_page_t &page);

struct address_edits_t {
  city_t *city = nullptr;
  zip_t *zip = nullptr;
  std::optional<pstring> number, street, phone;
  bool index_as_city = false;
};
// City, then for indexed points number, street, zip and phone, then the city flag: each as its
// own entry when it differs.
void ApplyAddressPage(map_object_t *object, const address_edits_t &edits);

// The routing page's lists: speed class 0 to 7, route class 0 to 4 (5 to 7 have no entry), and
// the check boxes of bits 6 to 15 in bit order.
extern const char16_t *const kSpeedClassNames[8];
extern const char16_t *const kRouteClassNames[5];
constexpr int kRoutingChecks = 10;
extern const char16_t *const kRoutingCheckNames[kRoutingChecks];

struct routing_page_t {
  int32_t speed = 0;
  // -1: no entry selected.
  int32_t route_class = -1;
  // Bits 6 to 15 of the word.
  uint16_t checks = 0;
};
// Opening the page gives the object an extra record when it has none.
void LoadRoutingPage(map_object_t *object, routing_page_t &page);
// The word: bits of a list without a selection (-1) stay as they are in `current`.
uint16_t RoutingWord(uint16_t current, int32_t speed, int32_t route_class, uint16_t checks);
// One entry when the word differs from the object's.
void ApplyRoutingPage(map_object_t *object, int32_t speed, int32_t route_class, uint16_t checks);

struct exit_page_t {
  // The type set counts the object as a highway exit: only then is anything editable.
  bool exit = false;
  pstring description;
  highway_t *highway = nullptr;
  bool highway_enabled = false;
};
void LoadExitPage(const map_object_t &object, exit_page_t &page);
void ApplyExitPage(map_object_t *object, const std::optional<pstring> &description, highway_t *highway);
