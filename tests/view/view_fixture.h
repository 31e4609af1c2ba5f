#pragma once
// A fresh view and map for each test of the view: the start-up view state in a 240 x 268
// window, an empty map, metric units, no call recorded.
#include <gtest/gtest.h>

#include "formats/loader_flags.h"
#include "geodesy/units.h"
#include "model/map_data.h"
#include "model/type_set.h"
#include "support/service_fakes.h"
#include "view/view_services.h"

namespace view_test {

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMapData(TheMap);
    TheMap.rotation_angle = 0.0f;  // clearing keeps it
    TheView = view_state_t{};
    TheView.client_width = 240;
    TheView.client_height = 268;
    Selection.clear();
    SelectionDragOffset = {0, 0};
    UnitSettings.distance_unit = 0;
    LoaderBusy = 0;
    ShowImagesAndWtr = 1;
    trova_test::ResetServiceFakes();
  }
  void TearDown() override {
    Selection.clear();
    SelectionDragOffset = {0, 0};
    ClearMapData(TheMap);
    TheMap.rotation_angle = 0.0f;
    TheView = view_state_t{};
    LoaderBusy = 0;
    ShowImagesAndWtr = 1;
    UnitSettings.distance_unit = 0;
  }

  // Map bounds and the cosine that goes with them, as the loaders leave them.
  static void SetBounds(const rect_t &b, float cos_mid_lat = 1.0f) {
    TheMap.bounds = b;
    TheMap.cos_mid_lat = cos_mid_lat;
  }
};

}  // namespace view_test
