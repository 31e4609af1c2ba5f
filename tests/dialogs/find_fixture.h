#pragma once
// Maps for the find searches: the town map written for mkgmap, or small ones built here with the
// "Garmin" type set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/find_search.h"
#include "formats/polish/txt_loader.h"
#include "model/attachments.h"
#include "model/garmin_types.h"
#include "model/map_data.h"
#include "model/post_load.h"
#include "model/type_set.h"
#include "support/test_paths.h"

namespace dialogs_test {

inline void UseGarminTypes() {
  static const bool ready = [] {
    RegisterGarminTypeSet();
    CreateTypeSetResources(GarminTypeSet);
    return true;
  }();
  (void)ready;
}

// tests/data/external/img/town.mp (code page 1252) into `map`.
inline void LoadTownMap(map_data_t &map) {
  UseGarminTypes();
  const std::vector<unsigned char> bytes = trova_test::ReadFileBytes(trova_test::SharedData("img/town.mp"));
  CTxtLoader loader;
  ASSERT_EQ(LoadIntoMap(map, bytes.data(), bytes.size(), u"town.mp", loader), 0);
  ASSERT_EQ(map.header.code_page, 1252);
}

// A live object of `kind` and type `code`, with one element (or point item) at level 0 through
// the given points.
inline map_object_t &AddObject(map_data_t &map, unsigned kind, uint16_t code, const char16_t *label,
                               std::vector<point_t> points) {
  UseGarminTypes();
  map.type_set = &GarminTypeSet;
  map_object_t &o = *AddNewObject(map, kind);
  o.kind = static_cast<uint8_t>(kind);
  AssignObjectType(o, &GarminTypeSet, code, kind);
  o.label = label;
  if (kind == kKindPoint) {
    for (const point_t &p : points) AddObjectPointItem(o.points, object_point_t{p.x, p.y, 0, 0, 0});
  } else {
    object_element_t element;
    for (const point_t &p : points) element.points.push_back(p);
    AddObjectElement(o.elements, element);
  }
  RefreshObjectGeometry(o, map, false);
  return o;
}

// The label part of each result's text (before " ("), in order.
inline std::vector<std::u16string> Labels(const std::vector<find_result_t> &results) {
  std::vector<std::u16string> out;
  for (const find_result_t &r : results) {
    std::u16string text = r.text.c_str();
    out.push_back(text.substr(0, text.find(u" (")));
  }
  return out;
}

}  // namespace dialogs_test
