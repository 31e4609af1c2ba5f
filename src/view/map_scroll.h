#pragma once
// Scroll records of the map window and panning without re-rendering: ScrollMapView shifts the
// rendered picture by a pending pan (TheView.pending_pan_x/y) and the end code applies it.
// User-interface thread.
#include <cstdint>

struct scroll_record_t {
  int32_t min;
  int32_t max;
  int32_t page;
  int32_t pos;
};
// Working copy of the horizontal and vertical records.
extern scroll_record_t HScroll;
extern scroll_record_t VScroll;
// The next paint shifts the old picture by the pending pan instead of copying it.
extern bool PanPending;

constexpr int32_t kScrollEnd = 8;
constexpr int32_t kScrollTrack = 5;
constexpr int32_t kScrollNone = 0xFFFF;

// Both records from the view's client size, extent and scroll position (RedrawMap's first step).
void SetScrollRecordsFromView();
// Scroll-bar codes per axis (kScrollNone leaves the axis alone). Panning repaints the map
// window shifted; the end code turns the pan with the map, scrolls the view and re-renders.
void ScrollMapView(int32_t hcode, int32_t hpos, int32_t vcode, int32_t vpos);
// (dx, dy) turned by the angle, rounded to whole pixels.
void TurnPan(int32_t dx, int32_t dy, float angle, int32_t &out_x, int32_t &out_y);
