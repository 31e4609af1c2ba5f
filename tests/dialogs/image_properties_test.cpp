// The "Image Properties" page apart from its window: what it shows and "&Show on map".
#include "dialogs/image_properties.h"

#include <memory>

#include "map_data_fixture.h"
#include "model/attachments.h"
#include "support/fake_bitmap.h"
#include "view/selection.h"

namespace {

using namespace map_data_test;

using ImagePropertiesTest = MapDataTest;

// Checks the figures LoadImagePage derives from an attached image, and the selection and view that
// ShowImageOnMap leaves behind. Image appends an attachment to TheMap and returns a reference into
// that container, so the reference must not be used after the attachments are cleared. It creates
// a bitmap unless both sizes are 0, which lets the tests tell a missing picture from one with
// unusable sizes.
image_t &Image(rect_t bounds, int32_t width, int32_t height, const char16_t *name = u"C:\\maps\\scan.bmp") {
  image_t &image = TheMap.attachments.emplace_back();
  image.name = name;
  image.bounds = bounds;
  if (width || height) image.full = std::make_shared<trova_test::CFakeBitmap>(width, height);
  return image;
}

TEST_F(ImagePropertiesTest, SizeAndResolution) {
  struct row_t {
    rect_t bounds;
    int32_t width, height;
    uint32_t shown_width, shown_height;
    const char *resolution;
    const char *what;
  };
  // The first row: 0.01 degrees over 100 rows is 0.0001 degrees a row, and at about 111 km to a
  // degree that is 11 m. A height or row count that is not positive gives 0.0.
  const row_t rows[] = {
      {{12.0f, 50.0f, 12.02f, 50.01f}, 200, 100, 200, 100, "11 m/pixel", "0.01 degrees over 100 rows"},
      {{12.0f, 50.0f, 12.02f, 50.01f}, 200, 0, 200, 0, "0.0 m/pixel", "no rows: 0, not a division by zero"},
      {{12.0f, 50.0f, 12.02f, 50.0f}, 200, 100, 200, 100, "0.0 m/pixel", "bounds without height"},
      {{12.0f, 50.01f, 12.02f, 50.0f}, 200, 100, 200, 100, "0.0 m/pixel", "north below south"},
      {{12.0f, 50.0f, 12.02f, 50.01f}, 0, 0, 0, 0, "0.0 m/pixel", "no picture"},
      {{12.0f, 50.0f, 12.02f, 50.01f}, -5, -5, 0, 0, "0.0 m/pixel", "a picture of a wild size"},
  };
  for (const row_t &row : rows) {
    TheMap.attachments.clear();
    image_page_t page;
    LoadImagePage(Image(row.bounds, row.width, row.height), page);
    EXPECT_EQ(Utf8(page.file_name), "C:\\maps\\scan.bmp") << row.what;
    // The sizes are shown unsigned, so -5 has to become 0 and not wrap to 4294967291.
    EXPECT_EQ(page.width, row.shown_width) << row.what;
    EXPECT_EQ(page.height, row.shown_height) << row.what;
    EXPECT_EQ(Utf8(page.resolution), row.resolution) << row.what;
  }
}

TEST_F(ImagePropertiesTest, ShowOnMapSelectsOnlyTheImageAndCentresTheView) {
  map_object_t *o = AddPoint(TheMap, 10.0f, 40.0f);
  // Bounds much larger than the image, with their middle at latitude 46, so the view has to move
  // and change its scale to show the image near 50.005.
  TheMap.bounds = rect_t{10.0f, 40.0f, 14.0f, 52.0f};
  UpdateViewTransform();
  // A point is selected beforehand to show that it is dropped and not kept beside the image.
  Selection = {WholeObject(o)};
  image_t &image = Image({12.0f, 50.0f, 12.02f, 50.01f}, 200, 100);
  const float scale_before = TheView.scale;
  trova_test::TakeServiceCalls();
  ShowImageOnMap(&image);
  ASSERT_EQ(Selection.size(), 1u);
  EXPECT_EQ(Selection[0].image, &image);
  EXPECT_EQ(Selection[0].object, nullptr);
  EXPECT_NE(TheView.scale, scale_before);
  point_t centre{};
  ScreenToMap(TheView.client_width / 2, TheView.client_height / 2, centre);
  EXPECT_NEAR(centre.x, 12.01f, 0.001f);
  EXPECT_NEAR(centre.y, 50.005f, 0.001f);
  EXPECT_EQ(CallsStartingWith("RedrawMap").size(), 1u);
}

}  // namespace
