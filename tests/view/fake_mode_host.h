#pragma once
// A mode host without windows: a clock the test sets, the hold recogniser's answer, and a record
// of the repaints, the lines drawn, the menus opened and the image previews.
#include <cstdint>
#include <vector>

#include "view/modes/mouse_modes.h"

namespace view_test {

class FakeModeHost : public mode_host_t {
 public:
  struct drawn_t {
    std::vector<std::vector<screen_point_t>> lines;
    uint32_t color;
    int32_t width;
    bool xor_mode;
  };
  struct menu_t {
    int32_t submenu;
    std::vector<menu_item_state_t> states;
  };

  uint32_t ticks = 0;
  int32_t gesture = 0;
  int repaints = 0;
  std::vector<mode_rect_t> repainted_rects;
  std::vector<drawn_t> drawn;
  std::vector<menu_t> menus;
  int previews = 0;
  screen_point_t double_click_size = {4, 4};
  uint32_t double_click_time = 500;

  uint32_t Ticks() override { return ticks; }
  void CapturePointer() override {}
  void ReleasePointer() override {}
  void *LoadModeCursor(int32_t) override { return nullptr; }
  void ApplyCursor(void *, bool) override {}
  int32_t RecognizeGesture(int32_t, int32_t) override { return gesture; }
  void RepaintNow() override { ++repaints; }
  void DrawPolyline(void *, const screen_point_t *, int32_t, uint32_t) override {}
  void *MakeSolidBrush(uint32_t) override { return nullptr; }
  void DeleteDrawObject(void *) override {}
  void DrawLines(void *, const screen_point_t *points, const int32_t *counts, int32_t lines, uint32_t color,
                 int32_t width, bool xor_mode) override {
    drawn_t d{{}, color, width, xor_mode};
    for (int32_t i = 0; i < lines; ++i) {
      d.lines.emplace_back(points, points + counts[i]);
      points += counts[i];
    }
    drawn.push_back(std::move(d));
  }
  void RepaintRect(const mode_rect_t &rect) override { repainted_rects.push_back(rect); }
  void TrackModeMenu(int32_t submenu, const std::vector<menu_item_state_t> &states) override {
    menus.push_back({submenu, states});
  }
  void DrawImagePreview(const std::vector<const image_t *> &, const rect_t &, int32_t, int32_t, int32_t,
                        int32_t) override {
    ++previews;
  }
  void FreeImagePreview() override {}
  screen_point_t DoubleClickSize() override { return double_click_size; }
  uint32_t DoubleClickTime() override { return double_click_time; }

  // The state of `command` in the last menu; false when it is not listed.
  bool Enabled(uint32_t command) const {
    if (menus.empty()) return false;
    for (const menu_item_state_t &s : menus.back().states)
      if (s.command == command) return s.enabled;
    return false;
  }
  // The lines drawn in the colour, over every call.
  std::vector<std::vector<screen_point_t>> LinesIn(uint32_t color) const {
    std::vector<std::vector<screen_point_t>> out;
    for (const drawn_t &d : drawn)
      if (d.color == color) out.insert(out.end(), d.lines.begin(), d.lines.end());
    return out;
  }
};

}  // namespace view_test
