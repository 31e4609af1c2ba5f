/*
 * Works out the file name, pixel size and ground resolution shown for an image, and brings an
 * image into view by selecting it and moving the map. No lock is taken here although Selection and
 * TheView are shared, so the caller must hold MapLock.
 */
#include "dialogs/image_properties.h"

#include "foundation/format_text.h"
#include "geodesy/units.h"
#include "model/attachments.h"
#include "view/scales.h"
#include "view/selection.h"
#include "view/view_services.h"
#include "view/view_state.h"

namespace {

// The flat measure of dialogs, not the view's.
constexpr double kPageMetresPerDegree = 111111.11;

}  // namespace

void LoadImagePage(const image_t &image, image_page_t &page) {
  page = image_page_t{};
  page.file_name = image.name;
  if (const CPBitmap *picture = image.full.get()) {
    page.width = picture->width > 0 ? static_cast<uint32_t>(picture->width) : 0;
    page.height = picture->height > 0 ? static_cast<uint32_t>(picture->height) : 0;
  }
  const rect_t &b = image.bounds;
  // Bounds 0.01 degree high over 1000 rows give 1111.11 / 1000, about 1.11 metres per pixel.
  // Bounds without a positive height count as 0.
  const double degrees = b.y1 > b.y0 ? static_cast<double>(b.y1) - static_cast<double>(b.y0) : 0.0;
  // A picture without rows has no resolution to show but 0.
  const double metres = page.height ? degrees * kPageMetresPerDegree / page.height : 0.0;
  char16_t value[kUnitTextSize], unit[kUnitTextSize];
  FormatDistance(value, unit, static_cast<float>(metres));
  char16_t text[2 * kUnitTextSize + 8];
  FormatText(text, sizeof text / sizeof text[0], "%s %s/pixel", ToUtf8(value).c_str(), ToUtf8(unit).c_str());
  page.resolution = pstring(text);
}

void ShowImageOnMap(image_t *image) {
  if (!image) return;
  ClearSelection();
  Selection.push_back(selection_item_t{nullptr, nullptr, -1, {0.0f, 0.0f}, image});
  const rect_t bounds = image->bounds;
  // The scale is set first and the centre last, so the middle of the bounds ends in the middle of
  // the view whatever the zoom moved.
  ZoomAround(FitScaleToRect(bounds), TheView.client_width / 2, TheView.client_height / 2, false);
  CenterViewOn(point_t{(bounds.x0 + bounds.x1) * 0.5f, (bounds.y0 + bounds.y1) * 0.5f});
  RedrawMap();
}
