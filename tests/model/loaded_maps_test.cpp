// The post-load pass and the join over images that mkgmap compiled from our two test maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "formats/garmin/img_loader.h"
#include "foundation/geometry.h"
#include "model/garmin_types.h"
#include "model/label_text.h"
#include "model/map_data.h"
#include "model/map_join.h"
#include "model/map_text.h"
#include "model/post_load.h"
#include "model/type_set.h"
#include "support/test_paths.h"

namespace {

// Returns the loader's result, which the tests expect to be 0. The file bytes and the loader are
// gone on return, so the map must not refer to them.
int32_t LoadImage(map_data_t &map, const char *name) {
  const std::vector<unsigned char> bytes = trova_test::ReadFileBytes(trova_test::SharedData(name));
  std::unique_ptr<CMapLoader> loader(CreateGarminImgLoader());
  return LoadIntoMap(map, bytes.data(), bytes.size(), u"test.img", *loader);
}

// Every derived value the pass sets, checked against the geometry itself.
void ExpectMeasured(const map_data_t &map) {
  uint32_t largest = 0;
  rect_t bounds = kEmptyRect;
  for (const object_list_t &list : map.lists)
    for (const map_object_t &o : list.objects) {
      rect_t box = kEmptyRect;
      for (const object_element_t &e : o.elements) {
        const point_span points(e.points.data(), e.points.size());
        rect_t element_box = kEmptyRect;
        for (const point_t &p : e.points) ExtendRectByPoint(element_box, p);
        EXPECT_EQ(e.bbox.x0, element_box.x0);
        EXPECT_EQ(e.bbox.y1, element_box.y1);
        ExtendRectByRect(box, element_box);
        // This is the point count of the longest single element, not the total of an object with
        // several.
        largest = std::max(largest, static_cast<uint32_t>(e.points.size()));
        if (o.kind == kKindPolyline) {
          // One field serves two kinds: the length over all points for a polyline, the area for a
          // polygon.
          EXPECT_EQ(e.length_or_area, PolylinePrefixLength(points, e.points.size()));
        } else if (o.kind == kKindPolygon) {
          EXPECT_EQ(e.length_or_area, PolygonArea(points));
        }
      }
      // A point object keeps its position in points rather than in elements, so its box shrinks to
      // that one position.
      if (!o.points.empty()) ExtendRectByPoint(box, point_t{o.points[0].x, o.points[0].y});
      EXPECT_EQ(o.bbox.x1, box.x1);
      EXPECT_EQ(o.bbox.y0, box.y0);
      ExtendRectByRect(bounds, box);
    }
  EXPECT_EQ(map.largest_element, largest);
  EXPECT_EQ(map.bounds.x0, bounds.x0);
  EXPECT_EQ(map.bounds.y1, bounds.y1);
  const std::list<map_object_t> &polygons = map.lists[kKindPolygon].objects;
  // Larger polygons come first and equal keys are allowed. Testing it against end() before calling
  // std::next keeps an empty list valid.
  for (auto it = polygons.begin(); it != polygons.end() && std::next(it) != polygons.end(); ++it)
    EXPECT_GE(it->area_key, std::next(it)->area_key);
}

// Compares the stored label, with codes and encoded letters still in it. The first match is
// returned and still belongs to the map; null means none.
const map_object_t *FindLabelled(const map_data_t &map, unsigned kind, const char16_t *label) {
  for (const map_object_t &o : map.lists[kind].objects)
    if (o.label == pstring(label)) return &o;
  return nullptr;
}

class LoadedMaps : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitTypeSets(); }
  void SetUp() override {
    saved_ = TheMap.type_set;
    TheMap.type_set = &GarminTypeSet;
  }
  void TearDown() override { TheMap.type_set = saved_; }
  type_set_t *saved_ = nullptr;
};

TEST_F(LoadedMaps, TownImageIsMeasuredAndNamed) {
  map_data_t town;
  ASSERT_EQ(LoadImage(town, "img/town.img"), 0);
  // With no polylines the length checks in ExpectMeasured would pass without testing anything.
  ASSERT_FALSE(town.lists[kKindPolyline].objects.empty());
  ExpectMeasured(town);
  // The map lies around 50.50 N, 12.11 E.
  EXPECT_GT(town.bounds.y0, 50.47f);
  EXPECT_LT(town.bounds.y1, 50.53f);
  EXPECT_GT(town.bounds.x0, 12.07f);
  EXPECT_LT(town.bounds.x1, 12.15f);
  // The bounds above keep the middle latitude within 0.03 degrees of 50.50, which moves the cosine
  // (about 0.636) by roughly 0.0004, inside the tolerance.
  EXPECT_NEAR(town.cos_mid_lat, std::cos(50.50 * 3.14159265358979 / 180), 1e-3);

  // The image stores the shield as code 0x01; the name leaves any code out.
  const map_object_t *highway = FindLabelled(town, kKindPolyline, u"~[0x01]72");
  ASSERT_NE(highway, nullptr);
  pstring name;
  GetObjectDisplayName(*highway, name);
  EXPECT_EQ(name, pstring(u"72 (Major highway)"));
  EXPECT_TRUE(IsRoadPolylineType(*highway));
}

TEST_F(LoadedMaps, PampaJoinsIntoTown) {
  map_data_t town, pampa;
  ASSERT_EQ(LoadImage(town, "img/town.img"), 0);
  ASSERT_EQ(LoadImage(pampa, "img/pampa.img"), 0);
  size_t counts[3];
  // Expected values are taken before the join, since it changes town.
  for (int k = 0; k < 3; ++k) counts[k] = town.lists[k].objects.size() + pampa.lists[k].objects.size();
  const rect_t pampa_bounds = pampa.bounds;
  const std::vector<uint32_t> pampa_bits = pampa.bits;

  JoinMapData(town, pampa);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(town.lists[k].objects.size(), counts[k]);
  // The level tables agree where both have levels; the joined map's extra level comes along.
  EXPECT_EQ(town.bits.size(), std::max(pampa_bits.size(), size_t(3)));
  // The joined box is a union: pampa supplies the west and south edges, while town keeps the north
  // edge above 50.
  EXPECT_EQ(town.bounds.x0, pampa_bounds.x0);
  EXPECT_EQ(town.bounds.y0, pampa_bounds.y0);
  EXPECT_GT(town.bounds.y1, 50.0f);
  // The factor is pi / 360, which halves the sum and converts to radians at once: 101 gives
  // 0.8814, the angle of 50.5 degrees. Exact equality needs the same steps as the join: float sum
  // and product, double cosine, then float.
  EXPECT_EQ(town.cos_mid_lat, static_cast<float>(std::cos(double((town.bounds.y0 + town.bounds.y1) * 0.008726646f))));
  const std::list<map_object_t> &polygons = town.lists[kKindPolygon].objects;
  for (auto it = polygons.begin(); it != polygons.end() && std::next(it) != polygons.end(); ++it)
    EXPECT_GE(it->area_key, std::next(it)->area_key);
  size_t chained = 0;
  // The chain must run on from one map's objects into the other's; a broken link would make this
  // count too small.
  for (const map_object_t *o = town.first_in_file; o; o = o->next_in_file) ++chained;
  EXPECT_EQ(chained, counts[0] + counts[1] + counts[2]);
}

// mkgmap compiled the same map in code page 1252 and with UTF-8 labels: a person reads the same
// letters from both, and a letter typed into either is stored the way that map spells it.
TEST_F(LoadedMaps, EightBitAndUtf8ImagesShowTheSameLetters) {
  map_data_t western, unicode;
  ASSERT_EQ(LoadImage(western, "img/town.img"), 0);
  ASSERT_EQ(LoadImage(unicode, "img/town-utf8.img"), 0);
  EXPECT_EQ(MapTextCodePage(western.header), 1252u);
  EXPECT_EQ(MapTextCodePage(unicode.header), kUtf8CodePage);
  for (int kind = 0; kind < 3; ++kind) {
    const auto &a = western.lists[kind].objects;
    const auto &b = unicode.lists[kind].objects;
    // Equal sizes are required before the loop, because only i is tested against its end.
    ASSERT_EQ(a.size(), b.size());
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      EXPECT_EQ(DecodeMapText(i->label, western), DecodeMapText(j->label, unicode));
  }
  // A byte of 0x80 or more is stored as 0xFF00 plus the byte, so the sharp s is FFDF in code page
  // 1252 and the pair FFC3 FF9F in UTF-8. The literal is split because the following "e" would
  // otherwise be read as another hex digit.
  const map_object_t *river = FindLabelled(western, kKindPolyline, u"Wei\xFFDF" "e Elster");
  ASSERT_NE(river, nullptr);
  EXPECT_EQ(DecodeMapText(river->label, western), pstring(u"Wei\u00DF" "e Elster"));
  EXPECT_EQ(EncodeMapText(pstring(u"Wei\u00DF" "e Elster"), unicode), pstring(u"Wei\xFFC3\xFF9F" "e Elster"));
  EXPECT_EQ(EncodeMapText(pstring(u"Wei\u00DF" "e Elster"), western), river->label);
}

}  // namespace
