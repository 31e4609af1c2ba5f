/*
 * Turns scroll codes into a pending pan that only shifts the finished picture, and lets the end
 * code make it a real scroll. ScrollMapView moves the record of each axis, adds the difference to
 * the view's pan and repaints; the end code hands the pan to SetScrollPosition and calls
 * RedrawMap, which rebuilds the records from the view.
 */
#include "view/map_scroll.h"

#include <algorithm>
#include <cmath>

#include "model/map_data.h"
#include "view/view_services.h"

scroll_record_t HScroll = {0, 1, 2, 0};
scroll_record_t VScroll = {0, 1, 2, 0};
bool PanPending = false;

void SetScrollRecordsFromView() {
  const view_state_t &v = TheView;
  const int32_t sw = v.client_width, sh = v.client_height;
  const int32_t ew = v.extent_width, eh = v.extent_height;
  // A map smaller than the window swaps the two sizes, so the page never exceeds the range.
  if (ew < sw)
    HScroll = {-10, sw + 9, ew, v.scroll_x + sw - ew - 1};
  else
    HScroll = {-10, ew + 9, sw, v.scroll_x};
  if (eh < sh)
    VScroll = {-10, sh + 9, eh, -v.scroll_y};
  else
    VScroll = {-10, eh + 9, sh, eh - v.scroll_y - sh};
}

void TurnPan(int32_t dx, int32_t dy, float angle, int32_t &out_x, int32_t &out_y) {
  const double a = angle, c = std::cos(a), s = std::sin(a);
  // Rounded: truncating turns (10, 0) by a right angle into (0, 9).
  out_x = static_cast<int32_t>(std::floor(dx * c - dy * s + 0.5));
  out_y = static_cast<int32_t>(std::floor(dx * s + dy * c + 0.5));
}

void ScrollMapView(int32_t hcode, int32_t hpos, int32_t vcode, int32_t vpos) {
  view_state_t &v = TheView;
  if (hcode == kScrollEnd || vcode == kScrollEnd) {
    if (PanPending || v.pending_pan_x || v.pending_pan_y) {
      int32_t dx = v.pending_pan_x, dy = v.pending_pan_y;
      // The pan is in screen directions, the scroll position in those of the unturned map. TurnPan
      // takes dx and dy by value, so they can be its outputs too.
      if (v.rotate) TurnPan(dx, dy, TheMap.rotation_angle, dx, dy);
      SetScrollPosition(v.scroll_x + dx, v.scroll_y + dy);
      v.pending_pan_x = 0;
      v.pending_pan_y = 0;
      PanPending = false;
    }
    // Also without a pan: a tap in the drag mode re-renders in place.
    RedrawMap();
    return;
  }
  const int32_t old_x = v.pending_pan_x, old_y = v.pending_pan_y;
  if (hcode != kScrollNone) {
    scroll_record_t &r = HScroll;
    const int32_t p = r.pos, page = r.page, top = r.max - r.page + 1;
    int32_t n;
    switch (hcode) {
      case 0: n = p - page / 5; break;
      case 1: n = p + page / 5; break;
      case 2: n = p - page / 2; break;
      case 3: n = p + page / 2; break;
      case 4: return;
      case 5: n = hpos; break;
      case 6: n = r.min; break;
      case 7: n = top; break;
      default: n = 0; break;
    }
    n = std::max(std::min(n, top), r.min);
    if (n != p) {
      v.pending_pan_x += n - p;
      r.pos = n;
    }
  }
  if (vcode != kScrollNone) {
    scroll_record_t &r = VScroll;
    // scroll_y grows upwards and pos downwards, hence the mirrored q. With extent 500, client 200
    // and scroll_y 100: pos 200, top 310, q 110, so q is scroll_y + 10 and its floor of 0 means
    // scroll_y -10.
    const int32_t page = r.page, top = r.max - r.page + 1, q = top - r.pos;
    int32_t n;
    switch (vcode) {
      case 0: n = q + page / 5; break;
      case 1: n = q - page / 5; break;
      case 2: n = q + page / 2; break;
      case 3: n = q - page / 2; break;
      case 4: return;
      case 5: n = top - vpos; break;
      case 6: n = top; break;
      case 7: n = r.min; break;
      default: n = 0; break;
    }
    n = std::max(std::min(n, top + 10), 0);
    if (n != q) {
      v.pending_pan_y += n - q;
      r.pos = top - n;
    }
  }
  PanPending = v.pending_pan_x != old_x || v.pending_pan_y != old_y;
  if (PanPending) RepaintMapWindow();
}
