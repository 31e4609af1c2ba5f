// The GPS panel and the navigation strip as real windows; a port thread's panel refresh while the
// user-interface thread is busy.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>

#include "foundation/settings.h"
#include "platform/settings_backend.h"
#include "gps/gps_fields.h"
#include "gps/gps_link.h"
#include "gps/gps_screens_win32.h"
#include "gps/gps_services.h"
#include "gps/gps_win32.h"
#include "model/map_data.h"
#include "shell/shell_win32.h"
#include "view/drawing_resources.h"
#include "view/map_window_win32.h"
#include "view/view_win32.h"

namespace {

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

HWND DoneBarOf(HWND dialog) {
  struct search_t {
    HWND dialog, found;
  } s{dialog, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM data) -> BOOL {
        auto *s = reinterpret_cast<search_t *>(data);
        wchar_t cls[32];
        GetClassNameW(w, cls, 32);
        if (GetWindow(w, GW_OWNER) == s->dialog && lstrcmpW(cls, L"trova_titlestrip") == 0) s->found = w;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

class GpsScreens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    OpenSettingsKey();
    // The power keeper is made, but it leaves the prefix's power settings alone.
    WriteSettingBool(u"Backlight", false);
    CreateGdiObjects();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"gps_screens_test_main";
    RegisterClassW(&wc);
    MainWindow = CreateWindowExW(0, L"gps_screens_test_main", L"main", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268,
                                 nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(MainWindow);
    ASSERT_TRUE(CreateMapWindow(MainWindow, wc.hInstance));
    StartGpsServices();
    Pump();
  }
  static void TearDownTestSuite() {
    CloseGpsServices();
    // The key is the program's: its default comes back for the tests that run it.
    PlatformDeleteSetting(SettingsKey, u"Backlight");
    if (GpsPanel) DestroyWindow(GpsPanel);
    DestroyNaviBar();
    DestroyWindow(MainWindow);
    MainWindow = nullptr;
    Pump();
  }
  void SetUp() override { ResetGpsTextFields(); }
};

TEST_F(GpsScreens, PanelIsFullScreenAndItsDoneButtonClosesIt) {
  ShowGpsPanel();
  Pump();
  ASSERT_TRUE(GpsPanel);
  RECT r;
  GetWindowRect(GpsPanel, &r);
  EXPECT_EQ(r.top, 26);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
  // Its title moved to the strip at the top of the screen.
  EXPECT_FALSE(GetWindowLongPtrW(GpsPanel, GWL_STYLE) & WS_CAPTION);
  HWND bar = DoneBarOf(GpsPanel);
  ASSERT_TRUE(bar);
  GetWindowRect(bar, &r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 26);
  HWND ok = FindWindowExW(bar, nullptr, L"Button", L"ok");
  ASSERT_TRUE(ok);
  // A second show keeps the one panel.
  HWND panel = GpsPanel;
  ShowGpsPanel();
  EXPECT_EQ(GpsPanel, panel);
  SendMessageW(ok, BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(GpsPanel, nullptr);
  EXPECT_FALSE(IsWindow(panel));
  EXPECT_FALSE(IsWindow(bar));
}

TEST_F(GpsScreens, ChartsTakeAnyCountOfSatellites) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 240, 268);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  gps_sat_table_t table{};
  for (int i = 0; i < kGpsSatelliteSlots; ++i) table.sats[i] = {i + 1, 200 - 40 * i, 95 - 8 * i, 30 * i, 1};
  for (int32_t in_view : {0, -1, INT_MIN, 12, 40, INT_MAX}) {
    table.in_view = in_view;
    DrawSnrBars(dc, table, {5, 120, 132, 201});
    DrawSkyView(dc, table, {136, 120, 235, 201});
  }
  // The frame of the bars, in the black pen.
  EXPECT_EQ(GetPixel(dc, 60, 118), RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(GpsScreens, PortThreadRefreshNeverWaitsForTheWindows) {
  ShowNaviBar();
  Pump();
  ASSERT_TRUE(NaviBar);
  gps_fix_t fix{};
  fix.flags = kFixPosition | kFixSpeed;
  fix.longitude = 10.0f;
  fix.latitude = 50.0f;
  fix.speed = 36.0f;
  // This thread does not look at its messages while a port thread publishes a fix and the
  // link's status changes.
  std::atomic<bool> done{false};
  std::thread port([fix, &done] {
    PublishGpsFix(fix);
    SetGpsStatus("Trying %s...", "NMEA-0183");
    done = true;
  });
  for (int i = 0; i < 500 && !done; ++i) Sleep(10);
  const bool in_time = done;
  // Had it waited for a window, this lets it go.
  while (!done) {
    Pump();
    Sleep(10);
  }
  port.join();
  EXPECT_TRUE(in_time);
  gps_text_fields_t f;
  GetGpsTextFields(f);
  EXPECT_EQ(std::u16string(f.speed), u"36");
  Pump();
  DestroyNaviBar();
}

TEST_F(GpsScreens, StripKeepsItsPlaceAndLeavesUnknownMessagesToTheDialogManager) {
  ShowNaviBar();
  Pump();
  ASSERT_TRUE(NaviBar);
  HWND strip = NaviBar;
  RECT r;
  GetWindowRect(strip, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, GetSystemMetrics(SM_CYSCREEN) - 50);
  EXPECT_EQ(r.right - r.left, 240);  // the map window's width
  EXPECT_EQ(r.bottom - r.top, 50);
  // The placeholders until the first fix.
  gps_text_fields_t f;
  GetGpsTextFields(f);
  EXPECT_EQ(std::u16string(f.speed), u"SPD");
  // A close request is the dialog manager's (Cancel, which the strip ignores): the strip and its
  // handle stay together.
  SendMessageW(strip, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_TRUE(IsWindow(strip));
  EXPECT_EQ(NaviBar, strip);
  // Closing a map collapses it in place; showing it again gives its size back.
  CollapseNaviBar();
  GetWindowRect(strip, &r);
  EXPECT_EQ(r.right - r.left, 0);
  EXPECT_EQ(r.top, GetSystemMetrics(SM_CYSCREEN) - 50);
  ShowNaviBar();
  GetWindowRect(strip, &r);
  EXPECT_EQ(r.right - r.left, 240);
  // Its picture: the line across at 17, the first column line at 53.
  RepaintNaviBar();
  HDC dc = GetDC(strip);
  EXPECT_EQ(GetPixel(dc, 30, 17), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 53, 40), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 30, 10), SchemeColors[0]);
  ReleaseDC(strip, dc);
  DestroyNaviBar();
  EXPECT_FALSE(IsWindow(strip));
  EXPECT_FALSE(NaviBarExists());
}

}  // namespace
