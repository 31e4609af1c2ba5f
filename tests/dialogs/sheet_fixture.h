#pragma once
// The page models' tests: TheMap with the Garmin type set and five levels, a clean history, and
// text helpers (typed text is UTF-8 here, map text the bytes of code page 1252).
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

namespace sheet_test {

using namespace editing_test;

// Text as a person types it.
inline pstring Typed(const char *utf8) {
  char16_t units[512];
  Utf8ToUnits(utf8, std::char_traits<char>::length(utf8), units, 512);
  return pstring(units);
}
inline std::string Utf8(const pstring &text) { return ToUtf8(text.c_str()); }
// 8-bit map text, byte for byte.
inline pstring MapBytes(const char *bytes) { return pstring(bytes, std::char_traits<char>::length(bytes)); }

inline std::vector<std::string> Entries() { return Names(UndoList); }

// An object of `kind` with `code` and its type record from the map's set, measured.
inline map_object_t *Add(unsigned kind, uint16_t code, std::vector<object_element_t> elements = {}) {
  map_object_t *o = AddObject(TheMap, kind, std::move(elements), code);
  RefreshObjectGeometry(*o, TheMap, false);
  return o;
}
inline map_object_t *AddPointOf(uint16_t code, float x = 0, float y = 0) {
  map_object_t *o = AddPoint(TheMap, x, y);
  AssignObjectType(*o, TheMap.type_set, code, kKindPoint);
  RefreshObjectGeometry(*o, TheMap, false);
  return o;
}

class SheetTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    RegisterGarminTypeSet();
    TheMap.type_set = &GarminTypeSet;
    TheMap.bits = {24, 22, 20, 18, 16};
    TheMap.zoom = {0, 1, 2, 3, 4};
    TheMap.header.code_page = 1252;
  }
  void TearDown() override {
    UtcToLocalTimeHook = nullptr;
    EditingTest::TearDown();
  }
};

// The calls recorded by the fakes that start with `prefix`.
inline std::vector<std::string> CallsStartingWith(const std::string &prefix) {
  std::vector<std::string> out;
  for (const std::string &call : trova_test::TakeServiceCalls())
    if (call.rfind(prefix, 0) == 0) out.push_back(call);
  return out;
}

}  // namespace sheet_test
