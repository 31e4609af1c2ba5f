#include "dialogs/slice_map_dialog.h"

#include "editing/operations/slice_map.h"
#include "foundation/settings.h"
#include "foundation/text_scan.h"

namespace {

constexpr const char16_t *kWidthSetting = u"SliceMap_Width";
constexpr const char16_t *kHeightSetting = u"SliceMap_Height";
constexpr const char16_t *kDefaultCell = u"0.040";
// The smallest size OK refuses, as the fields read it: their tenths accumulate in float, so
// "0.0001" reads as a little more than 1e-4, and must still be refused.
double SmallestCell() {
  static const float smallest = [] {
    const char16_t text[] = u"0.0001";
    float value = 0.0001f;
    ParseFloatW(text, text + 6, nullptr, &value);
    return value;
  }();
  return smallest;
}

pstring ReadCellText(const char16_t *name) {
  char16_t text[kSliceTextLimit + 1];
  ReadSettingString(name, text, sizeof text, kDefaultCell);
  return pstring(text);
}

}  // namespace

slice_map_texts_t ReadSliceMapTexts() { return {ReadCellText(kWidthSetting), ReadCellText(kHeightSetting)}; }

void StoreSliceMapTexts(const slice_map_texts_t &texts) {
  WriteSettingString(kWidthSetting, texts.width.c_str());
  WriteSettingString(kHeightSetting, texts.height.c_str());
}

bool IsSliceCellSize(bool whole_text_real, double value) { return whole_text_real && value > SmallestCell(); }

bool SliceMapWithCells(const slice_cells_t &cells) {
  return SliceMap(0.0f, static_cast<float>(cells.width), 0.0f, static_cast<float>(cells.height));
}
