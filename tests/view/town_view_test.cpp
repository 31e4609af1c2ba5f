// The view over a map written by another program: mkgmap's town.img, three levels of 24, 22
// and 20 bits (level 0: 7 points, 7 polylines, 6 polygons; level 1: 1, 3, 4; level 2 empty).
#include <array>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_map.h"
#include "model/attachments.h"
#include "model/garmin_types.h"
#include "model/post_load.h"
#include "support/test_paths.h"
#include "view_fixture.h"

namespace {

class TownView : public view_test::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    RegisterGarminTypeSet();
    const auto bytes = trova_test::ReadFileBytes(trova_test::SharedData("img/town.img"));
    img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
    ASSERT_EQ(image.submaps.size(), 1u);
    source_.name = u"town.img";
    BuildImgSubmapMap(image.submaps[0], image.description, static_cast<int32_t>(image.data_offset), &source_, TheMap);
    ASSERT_EQ(FinishLoadedMap(TheMap), 0);
    ASSERT_EQ(TheMap.bits, (std::vector<uint32_t>{24, 22, 20}));
  }
  // Objects a rectangle over the whole map picks, per kind.
  static std::array<int, 3> PickedByKind() {
    SelectInRect(TheMap.bounds, false, false);
    std::array<int, 3> counts = {0, 0, 0};
    for (const selection_item_t &item : Selection) ++counts[item.object->kind];
    return counts;
  }
  file_ref_t source_;
};

TEST_F(TownView, FullMapFitsEveryObjectIntoTheWindow) {
  ZoomFullMap();
  for (const object_list_t &list : TheMap.lists)
    for (const map_object_t &o : list.objects) {
      EXPECT_GE(MapXToScreen(o.bbox.x0), 9);
      EXPECT_LE(MapXToScreen(o.bbox.x1), 231);
      EXPECT_GE(MapYToScreen(o.bbox.y0), 0);
      EXPECT_LE(MapYToScreen(o.bbox.y1), 267);
      EXPECT_GE(MapYToScreen(o.bbox.y1), 9);
      EXPECT_LE(MapYToScreen(o.bbox.y0), 258);
    }
}

TEST_F(TownView, TheShownLevelDecidesWhatARectanglePicks) {
  const struct {
    float scale;
    int32_t shown;
    std::array<int, 3> picked;
  } cases[] = {
      {2.0f, -1, {7, 7, 6}},    // level 0 automatic
      {5.0f, -1, {1, 3, 4}},    // level 1
      {500.0f, -1, {1, 3, 4}},  // the last level is never automatic
      {2.0f, 1, {1, 3, 4}},
      {2.0f, 2, {0, 0, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " " << c.shown);
    TheView.scale = c.scale;
    TheView.shown_level = c.shown;
    EXPECT_EQ(PickedByKind(), c.picked);
  }
}

}  // namespace
