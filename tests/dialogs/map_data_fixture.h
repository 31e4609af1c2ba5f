#pragma once
// The map data dialogs' tests: the page models' fixture with three levels, labels placed as at
// start-up, a clean view of the handheld's size and metric units.
#include "sheet_fixture.h"
#include "view/label_styles.h"
#include "view/view_state.h"

namespace map_data_test {

using namespace sheet_test;

// The low bytes of map text, as a saver writes them.
inline std::vector<int> Bytes(const pstring &text) {
  std::vector<int> out;
  for (size_t i = 0; i < text.length(); ++i) out.push_back(text.c_str()[i] & 0xFF);
  return out;
}

class MapDataTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // The records take the placement operations when built.
    InstallLabelStyleOperations();
    BuildGarminTypeTable();
    TheMap.bits = {24, 22, 20};
    TheMap.zoom = {0, 1, 2};
    TheView = view_state_t{};
    TheView.client_width = 240;
    TheView.client_height = 268;
    UnitSettings.distance_unit = 0;
    UnitSettings.elevation_unit = 1;
    UnitSettings.area_unit = 0;
  }
  void TearDown() override {
    TheView = view_state_t{};
    SheetTest::TearDown();
  }
};

}  // namespace map_data_test
