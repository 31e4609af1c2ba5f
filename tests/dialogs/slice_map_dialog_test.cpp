// Dialog 579 "Slice Map" under Wine: SliceMapWithDialog runs it modally on this thread over the
// town map of tests/data/external; a second thread types into its fields, notes when OK is grey,
// and ends it. OK stores both texts and slices the map; Cancel does neither.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/slice_map_dialog.h"
#include "editing/editing_maps.h"
#include "editing/undo_history.h"
#include "foundation/format_text.h"
#include "foundation/settings.h"
#include "model/type_set.h"
#include "platform/settings_backend.h"
#include "resource_ids.h"
#include "support/ui_windows.h"

namespace {

// Types the text into the field, one character message each, as a person would.
void Type(HWND dialog, int id, const wchar_t *text) {
  HWND edit = GetDlgItem(dialog, id);
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  for (const wchar_t *c = text; *c; ++c) SendMessageW(edit, WM_CHAR, *c, 1);
}

bool OkEnabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != 0; }

std::string Setting(const char16_t *name) {
  char16_t text[64];
  ReadSettingString(name, text, sizeof text, u"unset");
  return ToUtf8(text);
}

// Live elements of the lines and polygons, and whether each lies in one cell of the grid.
size_t LiveElements(bool *each_in_one_cell, double cell) {
  size_t n = 0;
  *each_in_one_cell = true;
  for (unsigned kind : {kKindPolyline, kKindPolygon})
    for (const map_object_t &o : TheMap.lists[kind].objects) {
      if (o.flags & kObjDeleted) continue;
      for (const object_element_t &e : o.elements) {
        if (e.deleted) continue;
        ++n;
        // A piece ends on a grid line, which both cells share, placed in floats (a few 1e-6 off
        // at 50 degrees).
        const double slack = 1e-5;
        *each_in_one_cell = *each_in_one_cell &&
                            std::floor((e.bbox.x0 + slack) / cell) == std::floor((e.bbox.x1 - slack) / cell) &&
                            std::floor((e.bbox.y0 + slack) / cell) == std::floor((e.bbox.y1 - slack) / cell);
      }
    }
  return n;
}

struct seen_t {
  bool found = false, ended = false;
  std::wstring width, height;
  bool ok_at_start = false;
  // Width texts that keep OK grey, and OK's state after each.
  std::vector<bool> ok_for_bad;
  bool ok_for_bad_height = true, ok_for_small_good = false;
};

class SliceMapDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    OpenSettingsKey();
    InitTypeSets();
  }
  void SetUp() override {
    for (const char16_t *name : {u"SliceMap_Width", u"SliceMap_Height"}) PlatformDeleteSetting(SettingsKey, name);
    ClearActionHistory();
    MapModified = 0;
    editing_test::LoadIntoTheMap("img/town.mp");
  }
  void TearDown() override {
    for (const char16_t *name : {u"SliceMap_Width", u"SliceMap_Height"}) PlatformDeleteSetting(SettingsKey, name);
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    ClearMapData(TheMap);
    MapModified = 0;
  }

  // Opens the dialog here; the other thread notes what it shows, types, then taps `end`.
  seen_t Run(int end, bool &result) {
    seen_t seen;
    const DWORD ui = GetCurrentThreadId();
    std::thread driver([&] {
      HWND dialog = trova_test::WaitForThreadWindow(ui, L"#32770", L"Slice Map");
      if (!dialog) return;
      seen.found = true;
      seen.width = trova_test::ControlText(dialog, IDC_SLICE_WIDTH);
      seen.height = trova_test::ControlText(dialog, IDC_SLICE_HEIGHT);
      seen.ok_at_start = OkEnabled(dialog);
      for (const wchar_t *bad : {L"0.0001", L"", L"abc", L"1.5e3"}) {
        Type(dialog, IDC_SLICE_WIDTH, bad);
        seen.ok_for_bad.push_back(OkEnabled(dialog));
      }
      Type(dialog, IDC_SLICE_WIDTH, L"0.00011");
      seen.ok_for_small_good = OkEnabled(dialog);
      Type(dialog, IDC_SLICE_HEIGHT, L"abc");
      seen.ok_for_bad_height = OkEnabled(dialog);
      Type(dialog, IDC_SLICE_WIDTH, L"0.005");
      Type(dialog, IDC_SLICE_HEIGHT, L"0.005");
      RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Sleep(200);
      trova_test::SaveScreen("slice_map_dialog.bmp");
      SendMessageW(GetDlgItem(dialog, end), BM_CLICK, 0, 0);
      for (int waited = 0; waited < 3000 && IsWindow(dialog); waited += 20) Sleep(20);
      seen.ended = !IsWindow(dialog);
      // A dialog that ignores its buttons is ended here, so that the test fails rather than hangs.
      if (!seen.ended) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    result = SliceMapWithDialog();
    driver.join();
    return seen;
  }
};

void ExpectFieldRules(const seen_t &seen) {
  ASSERT_TRUE(seen.found);
  EXPECT_TRUE(seen.ended);
  EXPECT_EQ(seen.width, L"0.040");
  EXPECT_EQ(seen.height, L"0.040");
  EXPECT_TRUE(seen.ok_at_start);
  EXPECT_EQ(seen.ok_for_bad, (std::vector<bool>{false, false, false, false})) << "0.0001, empty, abc, 1.5e3";
  EXPECT_TRUE(seen.ok_for_small_good) << "0.00011";
  EXPECT_FALSE(seen.ok_for_bad_height);
}

TEST_F(SliceMapDialogTest, OkStoresTheSizesAndSlicesTheMap) {
  bool in_one_cell = false;
  const size_t before = LiveElements(&in_one_cell, 0.005);
  ASSERT_FALSE(in_one_cell) << "the fixture must have elements to cut";
  bool result = false;
  const seen_t seen = Run(IDOK, result);
  ExpectFieldRules(seen);
  EXPECT_TRUE(result);
  EXPECT_EQ(Setting(u"SliceMap_Width"), "0.005");
  EXPECT_EQ(Setting(u"SliceMap_Height"), "0.005");
  EXPECT_GT(LiveElements(&in_one_cell, 0.005), before);
  EXPECT_TRUE(in_one_cell);
  EXPECT_EQ(MapModified, 1);
}

TEST_F(SliceMapDialogTest, CancelStoresNothingAndLeavesTheMap) {
  const std::string map = editing_test::SavedText();
  bool result = true;
  const seen_t seen = Run(IDCANCEL, result);
  ExpectFieldRules(seen);
  EXPECT_FALSE(result);
  EXPECT_EQ(Setting(u"SliceMap_Width"), "unset");
  EXPECT_EQ(Setting(u"SliceMap_Height"), "unset");
  EXPECT_EQ(editing_test::SavedText(), map);
  EXPECT_EQ(MapModified, 0);
}

}  // namespace
