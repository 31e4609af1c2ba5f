#pragma once
// The map data dialogs' tests: TheMap with the Garmin type set and code page 1252, a clean
// history and view, metric units, and text helpers (typed text is UTF-8 here, map text the
// bytes of code page 1252 widened as the loaders widen them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/editing_fixture.h"
#include "foundation/format_text.h"
#include "geodesy/units.h"
#include "model/garmin_types.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "platform/local_time.h"
#include "support/service_fakes.h"
#include "view/label_styles.h"
#include "view/view_state.h"

namespace map_data_test {

using namespace editing_test;

inline pstring Typed(const char *utf8) {
  char16_t units[512];
  Utf8ToUnits(utf8, std::char_traits<char>::length(utf8), units, 512);
  return pstring(units);
}
inline std::string Utf8(const pstring &text) { return ToUtf8(text.c_str()); }
inline pstring MapBytes(const char *bytes) { return pstring(bytes, std::char_traits<char>::length(bytes)); }
// The low bytes of map text, as a saver writes them.
inline std::vector<int> Bytes(const pstring &text) {
  std::vector<int> out;
  for (size_t i = 0; i < text.length(); ++i) out.push_back(text.c_str()[i] & 0xFF);
  return out;
}

inline std::vector<std::string> Entries() { return Names(UndoList); }

// The calls recorded by the fakes that start with `prefix`.
inline std::vector<std::string> CallsStartingWith(const std::string &prefix) {
  std::vector<std::string> out;
  for (const std::string &call : trova_test::TakeServiceCalls())
    if (call.rfind(prefix, 0) == 0) out.push_back(call);
  return out;
}

class MapDataTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // Labels are placed as at start-up: the records take the placement operations when built.
    InstallLabelStyleOperations();
    BuildGarminTypeTable();
    RegisterGarminTypeSet();
    TheMap.type_set = &GarminTypeSet;
    TheMap.bits = {24, 22, 20};
    TheMap.zoom = {0, 1, 2};
    TheMap.header.code_page = 1252;
    TheView = view_state_t{};
    TheView.client_width = 240;
    TheView.client_height = 268;
    UnitSettings.distance_unit = 0;
    UnitSettings.elevation_unit = 1;
    UnitSettings.area_unit = 0;
  }
  void TearDown() override {
    UtcToLocalTimeHook = nullptr;
    TheView = view_state_t{};
    EditingTest::TearDown();
  }
};

}  // namespace map_data_test
