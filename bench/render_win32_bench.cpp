// The picture as the program makes it, with the system's drawing, under Wine (scripts/bench runs
// it in Xvfb): the generated 110 MB Polish map (bench/bench_map.h; its path is the argument) is
// loaded into a 240 x 320 map window, then
// - the steps between the end of a load and the first picture, as the loader runs them:
//   ZoomFullMap (with its render), the mini-map picture, the repaint; once as loaded (the
//   automatic level hides the map's level-0 objects at that scale) and once with level 0 shown,
//   when every object of the map is drawn;
// - RenderMap into a 240 x 320 memory device context like the map window's back buffer, whole
//   and at a city zoom (100 m per pixel, level 0 shown), and the city redraw of the map window;
//   the same renders into a bitmap compatible with the screen show what drawing every point with
//   DrawIconEx costs.
// Each figure is the best of several runs, in ms, printed as "name ms [target]". Targets: the
// first picture within 500 ms of the load's end; a city-zoom redraw under 16 ms.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "bench_map.h"
#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "view/icon_pixels_win32.h"
#include "view/map_window_win32.h"
#include "view/scales.h"
#include "view/view_services.h"
#include "view/view_state.h"
#include "view/view_win32.h"

namespace {

double Now() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

double Time(const std::function<void()> &step) {
  const double start = Now();
  step();
  return Now() - start;
}

double Best(int runs, const std::function<void()> &step) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) best = std::min(best, Time(step));
  return best;
}

void Report(const char *name, double ms, double target = 0) {
  if (target > 0)
    std::printf("%s %.2f ms (target under %.0f ms)\n", name, ms, target);
  else
    std::printf("%s %.2f ms\n", name, ms);
  std::fflush(stdout);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// What RunLoadRequest does once the map is in, step by step.
void FirstPicture(const char *name) {
  char line[96];
  double total = 0;
  const struct {
    const char *step;
    void (*run)();
  } steps[] = {{"zoom_full_map", ZoomFullMap}, {"mini_map", UpdateMiniMapPicture}, {"repaint", RepaintMapWindows}};
  for (const auto &s : steps) {
    const double ms = Time(s.run);
    std::snprintf(line, sizeof line, "%s.%s", name, s.step);
    Report(line, ms);
    total += ms;
  }
  Report(name, total, 500);
  Pump();
}

double RenderInto(HDC dc, int runs) {
  rect_t visible;
  GetVisibleMapRect(visible);
  return Best(runs, [&] {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    RenderMap(TheMap, dc, visible);
    GdiFlush();
  });
}

void ShowCity() {
  TheView.scale = 100.0f;
  UpdateViewTransform();
  CenterViewOn({(TheMap.bounds.x0 + TheMap.bounds.x1) / 2, (TheMap.bounds.y0 + TheMap.bounds.y1) / 2});
}

struct memory_dc_t {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  explicit memory_dc_t(HBITMAP b) : dc(CreateCompatibleDC(nullptr)), bitmap(b), old(SelectObject(dc, b)) {}
  ~memory_dc_t() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
};

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_render_win32 MAP\n");
    return 2;
  }
  SetBenchMapPath(argv[1]);
  CreateGdiObjects();
  Report("load", Time([] { LoadBenchMap(TheMap); }));

  // A frame of the screen's size holding the map window, as the shell makes them.
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = L"trova_bench";
  RegisterClassW(&wc);
  HWND frame = CreateWindowExW(0, L"trova_bench", L"TROVA", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                               instance, nullptr);
  if (!frame || !CreateMapWindow(frame, instance)) {
    std::fprintf(stderr, "bench_render_win32: no window\n");
    return 1;
  }
  Pump();
  ShowImagesAndWtr = 1;
  FirstPicture("first_picture");
  TheView.shown_level = 0;
  FirstPicture("first_picture_all_shown");

  HDC screen = GetDC(nullptr);
  memory_dc_t dib(CreateMapPictureBitmap(240, 320));
  memory_dc_t ddb(CreateCompatibleBitmap(screen, 240, 320));
  ReleaseDC(nullptr, screen);
  TheView.client_width = 240;
  TheView.client_height = 320;
  TheView.shown_level = -1;
  ZoomFullMap();
  Report("render_whole", RenderInto(dib.dc, 3));
  TheView.shown_level = 0;
  Report("render_whole_all_shown", RenderInto(dib.dc, 3));
  Report("render_whole_all_shown.drawiconex", RenderInto(ddb.dc, 1));
  ShowCity();
  Report("render_city", RenderInto(dib.dc, 20), 16);
  Report("render_city.drawiconex", RenderInto(ddb.dc, 20));
  Report("redraw_city", Best(20, [] { RedrawMap(); }), 16);
  DestroyWindow(frame);
  return 0;
}
