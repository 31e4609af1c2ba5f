/*
 * Checks which label texts are accepted for six-bit coding, and how an object's label, type,
 * address and comment become a display name or a line of search text. The naming tests build
 * objects in a private map, while the global TheMap is switched to the Garmin type set for each
 * test and put back afterwards. The type sets must be initialised before any object is made, which
 * the suite set-up does once.
 */
#include "model/label_text.h"

#include <gtest/gtest.h>

#include "model/garmin_types.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model_builders.h"

namespace {

TEST(LabelText, ValidCharactersForSixBitCoding) {
  // Among these cases a tilde passes only when it starts a complete code: "~[0x", then two or four
  // hex digits of either case, then "]". One or three digits, a missing bracket or a lone tilde
  // fail, as do braces, the bar, control characters and bytes from 0x7f up.
  struct Case {
    const char *text;
    bool valid;
  } cases[] = {
      {"", true},
      {"Main St. 15", true},
      {"UPPER lower 0123456789", true},
      {"!\"#$%&'()*+,-./:;<=>?@[\\]^_`", true},
      {"a~[0x2a]b", true},
      {"~[0x1b2b]A7", true},
      {"~[0x2A]", true},
      {"~[0x2]", false},
      {"~[0x2g]", false},
      {"~[0x2a", false},
      {"~[0x1b2]", false},
      {"~", false},
      {"a~b", false},
      {"{", false},
      {"|", false},
      {"}", false},
      {"caf\xe9", false},
      {"\x7f", false},
      {"tab\there", false},
  };
  for (const Case &c : cases) EXPECT_EQ(IsValidLabelText(c.text), c.valid) << '"' << c.text << '"';
}

class ObjectNames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitTypeSets(); }
  void SetUp() override {
    saved_set_ = TheMap.type_set;
    // Waypoints, tracks and routes take the generic record of the shown map's set.
    TheMap.type_set = &GarminTypeSet;
    map_.type_set = &GarminTypeSet;
  }
  void TearDown() override { TheMap.type_set = saved_set_; }

  map_object_t *Object(unsigned kind, uint16_t code, const char16_t *label, uint8_t flags = 0) {
    map_object_t *o = model_test::AddObject(map_, kind, {}, code);
    o->label = label;
    o->flags = flags;
    return o;
  }
  static pstring Display(const map_object_t &o, const char16_t *prefix = u"") {
    pstring out = prefix;
    GetObjectDisplayName(o, out);
    return out;
  }
  static pstring Search(const map_object_t &o) {
    pstring out;
    GetObjectSearchText(o, out);
    return out;
  }

  map_data_t map_;
  type_set_t *saved_set_ = nullptr;
};

TEST_F(ObjectNames, DisplayNames) {
  // A complete code is dropped from the label, an incomplete one is kept as ordinary text.
  // "~[0x2a]" alone leaves nothing before the bracketed type, yet the label was not empty, so the
  // space and brackets stay; a really empty label gives the bare type name.
  struct Case {
    unsigned kind;
    uint16_t code;
    const char16_t *label;
    uint8_t flags;
    bool typed;
    const char16_t *name;
  } cases[] = {
      {kKindPolyline, 0x01, u"~[0x2a]95", 0, true, u"95 (Major highway)"},
      {kKindPolyline, 0x01, u"~[0x1b2b]A7", 0, true, u"A7 (Major highway)"},
      {kKindPolyline, 0x01, u"~[0x", 0, true, u"~[0x (Major highway)"},
      {kKindPolyline, 0x01, u"~[0x2a]", 0, true, u" (Major highway)"},
      {kKindPolyline, 0x01, u"~[0x2a", 0, true, u"~[0x2a (Major highway)"},
      {kKindPolyline, 0x01, u"", 0, true, u"Major highway"},
      {kKindPoint, 0x2a00, u"Cafe", 0, true, u"Cafe (Dining)"},
      {kKindPoint, 0, u"", kObjWaypoint, false, u"Waypoint"},
      {kKindPoint, 0, u"Home", kObjWaypoint, false, u"Home (Waypoint)"},
      {kKindPolyline, 0, u"", kObjTrack, false, u"Track"},
      {kKindPolyline, 0, u"To work", kObjRoute, false, u"To work (Route)"},
      {kKindPolygon, 0x7777, u"", 0, true, u"Unknown"},
      // No type record at all: nothing.
      {kKindPolygon, 0x50, u"Wood", 0, false, u""},
  };
  for (const Case &c : cases) {
    map_object_t *o = Object(c.kind, c.code, c.label, c.flags);
    // A missing record differs from an unlisted code: 0x7777 still has a record, named "Unknown",
    // while a null type gives no text even with a label.
    if (!c.typed) o->type = nullptr;
    EXPECT_EQ(Display(*o), pstring(c.name)) << c.code;
  }
  // The name is appended to what the text holds already.
  EXPECT_EQ(Display(*Object(kKindPoint, 0x2a00, u""), u"change type ["), pstring(u"change type [Dining"));
}

TEST_F(ObjectNames, SearchTextWithAddressAndComment) {
  country_t &usa = map_.countries.emplace_back();
  usa.name = u"USA";
  region_t &il = map_.regions.emplace_back();
  il.name = u"Illinois";
  il.abbreviation = u"IL";
  il.country = &usa;
  city_t &springfield = map_.cities.emplace_back();
  springfield.name = u"Springfield";
  springfield.region = &il;
  zip_t &zip = map_.zips.emplace_back();
  zip.name = u"62701";

  map_object_t *cafe = Object(kKindPoint, 0x2a00, u"Cafe");
  // The address of the pointer is passed because a new object has no extra record; the call
  // creates it.
  object_extra_t &x = GetObjectExtra(&cafe->extra);
  x.street_desc = u"Main";
  x.house_number = u"5";
  x.city = &springfield;
  cafe->comment = u"note";
  EXPECT_EQ(Search(*cafe), pstring(u"Cafe (Dining), Main 5, Springfield, IL, USA  note"));

  x.zip = &zip;
  x.phone = u"555-1234";
  // An abbreviation wins over the full name, and an empty one falls back to it: "USA" becomes "US"
  // while "IL" becomes "Illinois".
  usa.abbreviation = u"US";
  il.abbreviation = u"";
  EXPECT_EQ(Search(*cafe), pstring(u"Cafe (Dining), Main 5, Springfield, Illinois, US 62701 555-1234  note"));

  // A deleted zip code and a city whose chain is broken are left out.
  zip.deleted = 1;
  // Only the country is deleted, yet city and region vanish with it. Street, phone and comment do
  // not depend on that chain and stay.
  usa.deleted = 1;
  EXPECT_EQ(Search(*cafe), pstring(u"Cafe (Dining), Main 5 555-1234  note"));

  // Without a label the type stands alone; a label code is dropped.
  EXPECT_EQ(Search(*Object(kKindPoint, 0x2a00, u"")), pstring(u"Dining"));
  EXPECT_EQ(Search(*Object(kKindPolyline, 0x01, u"~[0x2a]95")), pstring(u"95 (Major highway)"));
  map_object_t *untyped = Object(kKindPolygon, 0x50, u"Wood");
  untyped->type = nullptr;
  untyped->comment = u"old";
  EXPECT_EQ(Search(*untyped), pstring(u""));
}

}  // namespace
