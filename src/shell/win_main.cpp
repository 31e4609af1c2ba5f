// The program's entry: one instance, start-up in order, the message loop, shut-down.
#include <objbase.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <new>
#include <vector>

#include "automation/com_server_win32.h"
#include "formats/map_saving.h"
#include "foundation/out_of_memory.h"
#include "foundation/settings.h"
#include "geodesy/units.h"
#include "gps/gps_cursor.h"
#include "gps/gps_win32.h"
#include "model/map_data.h"
#include "model/type_set.h"
#include "platform/wince/wince_shell.h"
#include "resource_ids.h"
#include "shell/menu_state.h"
#include "view/map_window_win32.h"
#include "view/modes/mouse_modes.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"
#include "view/view_state.h"
#include "view/view_win32.h"

namespace {

// Runs when operator new fails, once wWinMain has installed it. It must throw: a handler that
// returns is called again after each new failed try, without end. The exception unwinds Run and
// ends in wWinMain's COutOfMemory handler.
void NewHandler() {
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  // The size asked for is not known here; the loaders report their own.
  throw COutOfMemory(0, status.dwAvailPhys);
}

// Clean-up steps of what the start-up built, run in reverse order.
class cleanup_stack_t {
 public:
  // Covers the paths that leave by an exception. After an explicit RunAll the stack is empty, so
  // no step runs twice.
  ~cleanup_stack_t() { RunAll(); }
  void Push(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void RunAll() {
    while (!steps_.empty()) {
      // The step leaves the stack before it runs, so one that throws is not run again by the
      // destructor.
      auto step = std::move(steps_.back());
      steps_.pop_back();
      step();
    }
  }

 private:
  std::vector<std::function<void()>> steps_;
};

int MessageLoop() {
  MSG msg;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    const bool key = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP;
    // Return and Escape bypass IsDialogMessageW, which would turn them into IDOK and IDCANCEL
    // commands; they reach the focused window as plain keys.
    const bool enter_or_escape = key && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE);
    if (ModelessLabelActive && !enter_or_escape && IsDialogMessageW(MainWindow, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

// Each part that needs undoing pushes its clean-up right after it is built, so an early return or
// an exception undoes just what exists. The order of the pushes is therefore the shut-down order
// reversed: CoUninitialize was pushed first and runs last.
int Run(HINSTANCE instance, cleanup_stack_t &cleanups) {
  InitLanguages();
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  cleanups.Push([] { CoUninitialize(); });
  RegisterComServer();
  RegisterMapClipboardFormat();
  CreateGdiObjects();
  cleanups.Push([] { DeleteGdiObjects(); });
  InitTypeSets();
  cleanups.Push([] { FreeTypeSets(); });
  WaitCursor = LoadCursorW(nullptr, IDC_WAIT);

  // The class lives in the program: a language module loaded as data cannot own one.
  RegisterMainWindowClass(instance);
  MainWindow = CreateWindowExW(0, kMainWindowClass, L"TROVA", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  if (!MainWindow) {
    MessageBoxW(nullptr, L"ERROR", L"Info", MB_OK);
    ExitProcess(0);
  }
  MakeCeTopLevel(MainWindow);
  if (!CreateMainMenuBar()) return 1;
  TBBUTTONINFOW drop{};
  drop.cbSize = sizeof drop;
  // With only the style in the mask, the button keeps its image, text and command.
  drop.dwMask = TBIF_STYLE;
  drop.fsStyle = BTNS_DROPDOWN;
  SendMessageW(MenuBar, TB_SETBUTTONINFOW, kCmdCreateMode, reinterpret_cast<LPARAM>(&drop));
  FillScaleMenu();
  ApplyFullScreenLayout(FullScreenFlag);
  if (!CreateMapWindow(MainWindow, instance)) return 1;
  LayOutMapWindow();
  cleanups.Push([] { DeleteMapBuffers(); });
  LoadRecentMaps();
  InitMouseModes();
  cleanups.Push([] { DestroyMouseModes(); });
  CloseMap();
  // Clients reach the program from here on; until shut-down begins.
  RegisterClassFactories();
  cleanups.Push([] { RevokeClassFactories(); });
  StartGpsServices();
  // Closing the main window has stopped the link already; an unwinding start-up has not.
  cleanups.Push([] { CloseGpsServices(); });
  // With rotation off the angle is set to 0 before a map opens, so no earlier value stays in use.
  TheView.rotate = ReadSettingBool(u"RotateMap", true) ? 1 : 0;
  if (!TheView.rotate) TheMap.rotation_angle = 0.0f;
  RoadLockFlag = ReadSettingBool(u"LockOnRoad", true) ? 1 : 0;
  if (ReadSettingBool(u"AutoLoadRecent", true)) OpenRecentMap(0);
  UpdateMenuState();
  const int code = MessageLoop();
  // Revoked before any clean-up step runs, so no new client arrives during shut-down. The pushed
  // step serves exits by exception and makes a second call here.
  RevokeClassFactories();
  return code;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  if (HWND running = FindWindowW(kMainWindowClass, L"TROVA")) {
    // On Windows CE the low bit set in the handle also brings forward the windows that the main
    // window owns, such as an open dialog.
    SetForegroundWindowCe(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(running) | 1));
    return 0;
  }
  ProgramInstance = instance;
  std::set_new_handler(NewHandler);
  // Comes before the first ReadSettingBool. FullScreenFlag must be read before Run, which lays out
  // the window by it.
  OpenSettingsKey();
  OptionSnapToGrid = ReadSettingBool(u"OptionSnapToGrid", true) ? 1 : 0;
  OptionStick = ReadSettingBool(u"OptionStick", true) ? 1 : 0;
  FullScreenFlag = ReadSettingBool(u"FullScreen", false) ? 1 : 0;
  LoadUnitSettings();
  try {
    // Declared inside the try block, so on an exception the clean-up has finished before a handler
    // shows its message.
    cleanup_stack_t cleanups;
    int code = Run(instance, cleanups);
    // Called explicitly so that an exception from a step reaches the handlers below; one leaving
    // the destructor would terminate the program.
    cleanups.RunAll();
    return code;
  } catch (const COutOfMemory &error) {
    ReportOutOfMemory(error, true);
    return -1;
  } catch (const std::exception &error) {
    ShowError("%s\nThe application will close.", error.what());
    return -1;
  }
}

