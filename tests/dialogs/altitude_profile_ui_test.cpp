// The "Altitude Profile" dialog over the sample GDB's longest track, opened as the track page
// will open it; a second thread reads the graph's pixels from the screen, presses "+", and ends it.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/altitude_profile.h"
#include "dialogs/altitude_profile_win32.h"
#include "formats/wtr/gpx_expect.h"
#include "formats/wtr/ms_test_support.h"
#include "model/map_data.h"
#include "resource_ids.h"
#include "support/test_paths.h"
#include "support/ui_windows.h"
#include "view/drawing_resources.h"
#include "view/view_win32.h"

namespace {

// What the window shows, read back as 32-bit pixels.
struct capture_t {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  // Outside the capture: a colour no drawing uses.
  COLORREF At(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h || pixels.empty()) return CLR_INVALID;
    const uint32_t p = pixels[static_cast<size_t>(y) * w + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  int Count(COLORREF color, RECT r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == color;
    return n;
  }
};

// The client area (or, with `whole`, the window) as it is on the screen.
capture_t Capture(HWND window, bool whole) {
  capture_t c;
  RECT r;
  if (whole) {
    GetWindowRect(window, &r);
  } else {
    GetClientRect(window, &r);
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT *>(&r), 2);
  }
  c.w = r.right - r.left;
  c.h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), c.w, -c.h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void *bits = nullptr;
  HBITMAP bitmap = c.w > 0 && c.h > 0 ? CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, c.w, c.h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    c.pixels.assign(static_cast<uint32_t *>(bits), static_cast<uint32_t *>(bits) + static_cast<size_t>(c.w) * c.h);
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return c;
}

void WriteBmp(const capture_t &c, const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  const uint32_t size = static_cast<uint32_t>(c.pixels.size() * 4);
  BITMAPFILEHEADER file{0x4D42, 14 + 40 + size, 0, 0, 14 + 40};
  BITMAPINFOHEADER header{sizeof header, c.w, -c.h, 1, 32, BI_RGB, size, 0, 0, 0, 0};
  std::fwrite(&file, sizeof file, 1, f);
  std::fwrite(&header, sizeof header, 1, f);
  std::fwrite(c.pixels.data(), 4, c.pixels.size(), f);
  std::fclose(f);
}

int SliderPosition(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0)); }

SCROLLINFO Scroll(HWND graph, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(graph, bar, &info);
  return info;
}

class AltitudeProfileDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!UiFont) CreateGdiObjects();
  }
  void SetUp() override {
    ASSERT_EQ(trova_test::wtr::LoadShared("gdb/sample.gdb", ms_format_t::kGdb, &map), 0);
    for (const map_object_t &o : map.lists[kKindPolyline].objects)
      if (trova_test::Latin1(o.label) == "ACTIVE LOG 007") track = &o;
    ASSERT_NE(track, nullptr);
  }
  // Runs the dialog here while `drive` works on it from another thread; the dialog is ended by
  // Cancel afterwards (or its modal loop quit, so that a failure never hangs).
  template <typename Drive>
  bool Run(Drive drive) {
    const DWORD ui = GetCurrentThreadId();
    bool found = false, ended = false;
    std::thread driver([&] {
      HWND dialog = trova_test::WaitForThreadWindow(ui, L"#32770", L"Altitude Profile");
      if (!dialog) return;
      found = true;
      drive(dialog);
      SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      for (int waited = 0; waited < 3000 && IsWindow(dialog); waited += 20) Sleep(20);
      ended = !IsWindow(dialog);
      if (!ended) PostThreadMessageW(ui, WM_QUIT, 0, 0);
    });
    ShowAltitudeProfile(nullptr, track);
    driver.join();
    EXPECT_TRUE(ended);
    return found;
  }
  map_data_t map;
  const map_object_t *track = nullptr;
};

TEST_F(AltitudeProfileDialog, DrawsThePlotTheLineThePointsAndTheTicks) {
  ASSERT_TRUE(Run([&](HWND dialog) {
    HWND graph = GetDlgItem(dialog, IDC_ALTITUDE_PROFILE_GRAPH);
    ASSERT_NE(graph, nullptr);
    RedrawWindow(graph, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Sleep(300);
    const capture_t c = Capture(graph, false);
    WriteBmp(Capture(dialog, true), trova_test::GeneratedFolder("altitude_profile") + "/altitude_profile.bmp");

    // The graph fills the dialog below the slider and right of the other.
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_GT(c.w, client.right / 2);
    EXPECT_GT(c.h, client.bottom / 2);

    const int w = c.w, h = c.h;
    const RECT plot{kPlotLeft + 1, kPlotTop + 1, w - kPlotRight - 1, h - kPlotBottom - 1};
    const int area = (plot.right - plot.left) * (plot.bottom - plot.top);
    EXPECT_GT(c.Count(RGB(0xE6, 0xFF, 0xF0), plot), area / 2) << "plot fill";
    EXPECT_GT(c.Count(RGB(0, 0, 0), plot), w / 2) << "profile line";
    EXPECT_GT(c.Count(RGB(0xFF, 0, 0), plot), 100) << "point squares";
    // The frame's corners.
    EXPECT_EQ(c.At(kPlotLeft, kPlotTop), RGB(0, 0, 0));
    EXPECT_EQ(c.At(w - kPlotRight - 1, h - kPlotBottom - 1), RGB(0, 0, 0));
    // Background outside the plot.
    EXPECT_EQ(c.At(w - 3, 3), RGB(0xFF, 0xFF, 0xFF));

    // Every placed point a red square (where the line or a later square leaves its centre).
    altitude_profile_t profile;
    BuildAltitudeProfile(*track, profile);
    const profile_graph_t laid = LayOutAltitudeProfile(profile, w, h);
    ASSERT_EQ(laid.points.size(), 664u);
    const screen_point_t middle = laid.points[laid.points.size() / 2];
    EXPECT_EQ(c.At(middle.x, middle.y), RGB(0xFF, 0, 0));

    // The 0 and 60 km ticks below the plot's bottom edge, nothing beside them.
    ASSERT_EQ(laid.distance.ticks.size(), 7u);
    for (const profile_tick_t &tick : {laid.distance.ticks.front(), laid.distance.ticks.back()}) {
      EXPECT_EQ(c.At(tick.at, h - kPlotBottom), RGB(0, 0, 0)) << tick.at;
      EXPECT_EQ(c.At(tick.at, h - kPlotBottom + 1), RGB(0, 0, 0)) << tick.at;
      EXPECT_EQ(c.At(tick.at + 3, h - kPlotBottom + 1), RGB(0xFF, 0xFF, 0xFF)) << tick.at;
    }
    EXPECT_EQ(laid.distance.ticks.back().value, 60.0);
  }));
}

TEST_F(AltitudeProfileDialog, PlusRaisesBothSlidersAndZooms) {
  ASSERT_TRUE(Run([&](HWND dialog) {
    HWND graph = GetDlgItem(dialog, IDC_ALTITUDE_PROFILE_GRAPH);
    EXPECT_EQ(SliderPosition(dialog, IDC_ALTITUDE_PROFILE_ZOOM_X), 0);
    EXPECT_EQ(Scroll(graph, SB_HORZ).nPage, 65000u);
    SendMessageW(graph, WM_CHAR, '+', 0);
    SendMessageW(graph, WM_CHAR, '+', 0);
    EXPECT_EQ(SliderPosition(dialog, IDC_ALTITUDE_PROFILE_ZOOM_X), 2);
    EXPECT_EQ(SliderPosition(dialog, IDC_ALTITUDE_PROFILE_ZOOM_Y), 2);
    const SCROLLINFO h = Scroll(graph, SB_HORZ);
    EXPECT_EQ(h.nPage, 45962u);
    EXPECT_EQ(h.nPos, 9519);
    EXPECT_EQ(Scroll(graph, SB_VERT).nPage, 45962u);

    // The arrow keys scroll by a tenth of the page; End goes to the last position.
    SendMessageW(graph, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(Scroll(graph, SB_HORZ).nPos, 9519 + 4596);
    SendMessageW(graph, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(Scroll(graph, SB_HORZ).nPos, 65000 - 45962);

    for (int i = 0; i < 45; ++i) SendMessageW(graph, WM_CHAR, '=', 0);
    EXPECT_EQ(SliderPosition(dialog, IDC_ALTITUDE_PROFILE_ZOOM_X), kProfileSliderMax);
    EXPECT_EQ(SliderPosition(dialog, IDC_ALTITUDE_PROFILE_ZOOM_Y), kProfileSliderMax);
    EXPECT_EQ(Scroll(graph, SB_HORZ).nPage, 63u);  // zoom 1024

    // All the way out again: the whole graph, wherever it was scrolled to.
    for (int i = 0; i < 45; ++i) SendMessageW(graph, WM_CHAR, '-', 0);
    EXPECT_EQ(SliderPosition(dialog, IDC_ALTITUDE_PROFILE_ZOOM_X), 0);
    EXPECT_EQ(Scroll(graph, SB_HORZ).nPage, 65000u);
    EXPECT_EQ(Scroll(graph, SB_HORZ).nPos, 0);
  }));
}

}  // namespace
