#include "formats/garmin/img_map.h"

#include <utility>
#include <vector>

#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/type_set.h"

namespace {

template <class T>
T *At(const std::vector<T *> &items, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < items.size() ? items[index] : nullptr;
}

}  // namespace

void BuildImgSubmapMap(img_submap_t &submap, const pstring &description, int32_t header_end_offset,
                       file_ref_t *source, map_data_t &map) {
  map.header_is_default = 0;
  map.header_end_offset = header_end_offset;
  map.type_set = &GarminTypeSet;
  map_header_t &header = map.header;
  header.elevation_unit = 0;
  header.transparent = submap.transparent ? 1 : 0;
  header.name = description;
  header.id = submap.name;
  header.tre_size = static_cast<int32_t>(submap.tre_size);
  header.code_page = submap.code_page;
  header.label_coding = submap.lbl_coding;
  header.copyright = submap.copyright;
  map.bits.assign(submap.level_bits.begin(), submap.level_bits.end());
  map.zoom.assign(submap.level_zoom.begin(), submap.level_zoom.end());

  std::vector<country_t *> countries;
  for (const img_country_t &c : submap.countries) {
    country_t &item = map.countries.emplace_back();
    item.name = c.name;
    item.abbreviation = c.abbreviation;
    countries.push_back(&item);
  }
  std::vector<region_t *> regions;
  for (const img_region_t &r : submap.regions) {
    region_t &item = map.regions.emplace_back();
    item.name = r.name;
    item.abbreviation = r.abbreviation;
    item.country = At(countries, r.country);
    item.deleted = r.deleted ? 1 : 0;
    regions.push_back(&item);
  }
  std::vector<city_t *> cities;
  for (const img_city_t &c : submap.cities) {
    city_t &item = map.cities.emplace_back();
    item.name = c.name;
    item.region = At(regions, c.region);
    item.deleted = c.deleted ? 1 : 0;
    cities.push_back(&item);
  }
  std::vector<zip_t *> zips;
  for (const img_zip_t &z : submap.zips) {
    zip_t &item = map.zips.emplace_back();
    item.name = z.name;
    zips.push_back(&item);
  }
  std::vector<highway_t *> highways;
  for (const img_highway_t &h : submap.highways) {
    highway_t &item = map.highways.emplace_back();
    item.name = h.name;
    item.region = At(regions, h.region);
    item.deleted = h.deleted ? 1 : 0;
    highways.push_back(&item);
  }

  for (img_object_t &o : submap.objects) {
    map_object_t *object = AddNewObject(map, o.kind);
    object->type = FindTypeDesc(map.type_set, o.type, o.kind);
    object->type_code = o.type;
    object->kind = o.kind;
    if (!o.label.empty()) object->label = o.label;
    if (o.direction) object->flags |= kObjDirIndicator;
    object->source_offset = static_cast<int32_t>(o.offset);
    object->source_end_offset = static_cast<int32_t>(o.offset + o.size);
    object->source_line = -1;
    object->source_file = source;
    const uint8_t level = static_cast<uint8_t>(o.level);
    if (o.kind == kImgPoint) {
      object->points.resize(1);
      object_point_t &p = object->points[0];
      p.x = o.points.empty() ? 0.0f : o.points[0].x;
      p.y = o.points.empty() ? 0.0f : o.points[0].y;
      p.level = level;
      p.source_offset = static_cast<int32_t>(o.offset);
    } else {
      object->elements.resize(1);
      object_element_t &e = object->elements[0];
      e.points = std::move(o.points);
      e.level = level;
      e.hole = 0;
      e.source_offset = static_cast<int32_t>(o.offset);
    }
    if (o.is_city) {
      object->flags |= kObjCity;
      GetObjectExtra(&object->extra).city = At(cities, o.city);
    }
    if (o.poi) {
      object_extra_t &extra = GetObjectExtra(&object->extra);
      const img_poi_t &poi = *o.poi;
      if (!poi.street_desc.empty()) extra.street_desc = poi.street_desc;
      if (!poi.house_number.empty()) extra.house_number = poi.house_number;
      if (!poi.phone.empty()) extra.phone = poi.phone;
      if (poi.city >= 0) extra.city = At(cities, poi.city);
      if (poi.zip >= 0) extra.zip = At(zips, poi.zip);
      if (poi.highway >= 0) extra.highway = At(highways, poi.highway);
      if (!poi.other_keys.empty()) extra.other_keys += poi.other_keys;
    }
  }
}
