// What the GPS core needs of the windows: the notifications of the port threads reach the
// user-interface thread through a hidden window of ours ("trova_gps"), since a port thread
// never waits for a window. A panel refresh updates the GPS text fields on the calling thread
// and leaves the windows (map turn, cursor, keep-in-view, navigation strip) to this window.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <mutex>
#include <string>

#include "foundation/format_text.h"
#include "foundation/settings.h"
#include "gps/gps_fields.h"
#include "gps/gps_link.h"
#include "gps/gps_screens_win32.h"
#include "gps/gps_services.h"
#include "gps/gps_win32.h"
#include "gps/suspend_killer.h"
#include "gps/track_recorder.h"
#include "model/map_data.h"
#include "platform/win32/guarded_proc.h"
#include "shell/menu_state.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_services.h"
#include "view/map_window_win32.h"
#include "view/scales.h"
#include "view/view_services.h"
#include "view/view_state.h"

SuspendKiller *PowerKeeper = nullptr;

namespace {

constexpr UINT kMsgPanel = WM_APP + 40;
constexpr UINT kMsgLinkMade = WM_APP + 41;
constexpr UINT kMsgLinkEnded = WM_APP + 42;
constexpr UINT kMsgTrackFailure = WM_APP + 43;
constexpr UINT_PTR kMapRepaintTimer = 101;
constexpr UINT kMapRepaintMs = 300;
// Metres per pixel of the view once a receiver is found.
constexpr float kLinkedScale = 0.6667f;

HWND GpsWindow = nullptr;
// One panel refresh waits at a time: fixes that come faster are folded into it.
std::atomic<bool> PanelPosted{false};
std::mutex FailureLock;
std::u16string FailedPath;

void OnPanel() {
  PanelPosted = false;
  // The status is also this window's text, for whoever watches the link from outside.
  pstring status;
  GetGpsStatus(status);
  SetWindowTextW(GpsWindow, status.c_str() ? reinterpret_cast<const wchar_t *>(status.c_str()) : L"");
  OnGpsPanelUpdate();
}

void OnLinkMade(uint32_t generation) {
  if (generation != GpsLinkGeneration() || !IsGpsRunning()) return;
  CheckGpsButton(true);
  if (ReadSettingBool(u"ZoomInGps", true) && MapWindow) {
    RECT client;
    GetClientRect(MapWindow, &client);
    ZoomAround(kLinkedScale, client.right / 2, client.bottom / 2, true);
  }
}

void OnLinkEnded(gps_link_end_t why, uint32_t generation) {
  // A later start has its own link.
  if (generation != GpsLinkGeneration()) return;
  CheckGpsButton(false);
  StopGps();
  MessageBoxW(nullptr, L"No GPS Link", why == gps_link_end_t::kLost ? L"Info" : L"Error", MB_OK);
}

void OnTrackFailure() {
  std::u16string path;
  {
    std::lock_guard<std::mutex> guard(FailureLock);
    path.swap(FailedPath);
  }
  if (!path.empty()) ShowError("Can't create file to write tracks:\n %s", ToUtf8(path.c_str()).c_str());
}

LRESULT CALLBACK GpsWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kMsgPanel:
      OnPanel();
      return 0;
    case kMsgLinkMade:
      OnLinkMade(static_cast<uint32_t>(wparam));
      return 0;
    case kMsgLinkEnded:
      OnLinkEnded(static_cast<gps_link_end_t>(lparam), static_cast<uint32_t>(wparam));
      return 0;
    case kMsgTrackFailure:
      OnTrackFailure();
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

void Post(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  if (GpsWindow) PostMessageW(GpsWindow, message, wparam, lparam);
}

}  // namespace

void UpdateGpsPanel() {
  gps_fix_t fix;
  GetGpsFix(fix);
  UpdateGpsTextFields(fix);
  if (!PanelPosted.exchange(true)) Post(kMsgPanel);
}

void GpsLinkMade(uint32_t generation) { Post(kMsgLinkMade, generation); }

void GpsLinkEnded(gps_link_end_t why, uint32_t generation) {
  Post(kMsgLinkEnded, generation, static_cast<LPARAM>(why));
}

void ReportTrackFileFailure(const char16_t *path) {
  {
    std::lock_guard<std::mutex> guard(FailureLock);
    FailedPath = path;
  }
  // Also from the user-interface thread: the caller holds the track file's lock.
  Post(kMsgTrackFailure);
}

void StartGpsServices() {
  if (!GpsWindow) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = GuardedWindowProc<GpsWindowProc>;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"trova_gps";
    RegisterClassW(&wc);
    GpsWindow = CreateWindowExW(0, L"trova_gps", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  }
  if (!PowerKeeper) {
    PowerKeeper = new SuspendKiller;
    if (ReadSettingBool(u"Backlight", true)) PowerKeeper->Enable(true);
  }
}

void CloseGpsServices() {
  StopGps();
  StopTrackFile();
  if (PowerKeeper) {
    PowerKeeper->Enable(false);
    delete PowerKeeper;
    PowerKeeper = nullptr;
  }
}

void CheckGpsButton(bool checked) {
  if (MenuBar) SendMessageW(MenuBar, TB_CHECKBUTTON, kCmdGps, MAKELONG(checked ? TRUE : FALSE, 0));
}

void ToggleGpsTracking() {
  if (IsGpsRunning()) {
    StopGps();
    StopTrackFile();
    CheckGpsButton(false);
    if (MapWindow) KillTimer(MapWindow, kMapRepaintTimer);
    {
      EnterLock(&MapLock);
      cs_lock guard(&MapLock);
      TheMap.rotation_angle = 0.0f;
    }
    RedrawMap();
    return;
  }
  GpsUpdatePeriod = ReadSettingDword(u"GPSUpdate", 1) * 1000;
  if (MapWindow) SetTimer(MapWindow, kMapRepaintTimer, kMapRepaintMs, nullptr);
  StartGps();
  if (ReadSettingBool(u"RecordTrack", false)) StartTrackFile();
}
