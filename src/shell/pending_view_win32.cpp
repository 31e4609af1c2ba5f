// Stand-ins for the view's window code until it lands: a plain child window for the map,
// the tool-mode number kept and stored as SelectMode, commands left to the main window.
#include "shell/pending_view_win32.h"

#include "foundation/cs_lock.h"
#include "foundation/settings.h"
#include "model/map_data.h"
#include "view/view_win32.h"
#include "view/view_state.h"

namespace {

HWND MapWindowHandle = nullptr;
int32_t MouseMode = 0;
int32_t CreateKindValue = 0;

// Renders straight into the window, without a back buffer or overlays.
LRESULT CALLBACK PlainMapProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT) return DefWindowProcW(window, message, wparam, lparam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    rect_t visible = kEmptyRect;
    GetVisibleMapRect(visible);
    RenderMap(TheMap, dc, visible);
  }
  EndPaint(window, &paint);
  return 0;
}

}  // namespace

bool CreateMapWindow(HWND parent) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PlainMapProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"trova_map";
  RegisterClassW(&wc);
  RECT client;
  GetClientRect(parent, &client);
  MapWindowHandle = CreateWindowExW(0, L"trova_map", L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                                    parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  TheView.client_width = client.right;
  TheView.client_height = client.bottom;
  return MapWindowHandle != nullptr;
}

void DeleteMapBuffers() {}

void LayoutMapWindow(HWND parent) {
  if (!MapWindowHandle) return;
  RECT client;
  GetClientRect(parent, &client);
  MoveWindow(MapWindowHandle, 0, 0, client.right, client.bottom, TRUE);
  TheView.client_width = client.right;
  TheView.client_height = client.bottom;
}

void InitMouseModes() { SetMouseMode(0); }
void DestroyMouseModes() {}
int32_t CurrentMouseMode() { return MouseMode; }

void SetMouseMode(int32_t mode) {
  MouseMode = (mode < 0 || mode > 5) ? 0 : mode;
  WriteSettingDword(u"SelectMode", static_cast<uint32_t>(MouseMode));
}

bool ForwardCommandToMode(uint32_t) { return false; }
void ForwardContextMenuToMode(int32_t, int32_t) {}
void ForwardEscapeToMode() {}
void SetCreateKind(int32_t kind) { CreateKindValue = kind; }
int32_t CreateKind() { return CreateKindValue; }

// Services of the view and the GPS link that their subsystems will define.
#include "gps/gps_services.h"
#include "shell/shell_win32.h"
#include "view/view_services.h"

CMouseMode *MouseModes[kMouseModeCount] = {};

void RedrawMap() {
  if (MapWindowHandle) InvalidateRect(MapWindowHandle, nullptr, TRUE);
}
void RepaintMapWindow() { RedrawMap(); }
void RepaintMapWindows() { RedrawMap(); }
void UpdateMiniMapPicture() {}
void CollapseMiniMap() {}
void RebuildLevelMenu() {}
void ShowWaitCursor() { SetCursor(WaitCursor); }
void ShowModeCursor() { SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }
void ClearGpsRoadLock() {}
void CollapseNaviBar() {}
