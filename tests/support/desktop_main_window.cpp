/*
 * Builds the program's real windows for a test process and loads map files into them. The window
 * handle kept in MainWindow doubles as the guard that makes later calls return at once. Settings,
 * units, languages, GDI objects and type sets are prepared before the first window exists, and the
 * menu bar and map window follow the main window they belong to. Loading runs on the loader
 * thread, but the call returns only after waiting for it.
 */
#include "support/desktop_main_window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "editing/editing_services.h"
#include "formats/map_loading.h"
#include "formats/map_saving.h"
#include "foundation/settings.h"
#include "geodesy/units.h"
#include "model/map_data.h"
#include "model/type_set.h"
#include "platform/wince/wince_shell.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"
#include "support/test_paths.h"
#include "view/map_window_win32.h"
#include "view/modes/mouse_modes.h"
#include "view/view_win32.h"

namespace trova_test {

void CreateProgramWindows() {
  if (MainWindow) return;
  OpenSettingsKey();
  ASSERT_NE(SettingsKey, nullptr);
  WriteSettingBool(u"ShowMiniMap", false);
  LoadUnitSettings();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  ProgramInstance = instance;
  InitLanguages();
  CreateGdiObjects();
  InitTypeSets();
  WaitCursor = LoadCursorW(nullptr, IDC_WAIT);
  ASSERT_TRUE(RegisterMainWindowClass(instance));
  MainWindow = CreateWindowExW(0, kMainWindowClass, L"TROVA", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  ASSERT_NE(MainWindow, nullptr);
  MakeCeTopLevel(MainWindow);
  ASSERT_TRUE(CreateMainMenuBar());
  FillScaleMenu();
  ApplyFullScreenLayout(FullScreenFlag);
  ASSERT_TRUE(CreateMapWindow(MainWindow, instance));
  ASSERT_TRUE(InitMouseModes());
}

void LoadSharedMap(const std::string &relative) {
  MapModified = 0;
  std::wstring path = L"Z:";
  // Wine shows the Unix root as drive Z:, so /data/a.mp becomes Z:\data\a.mp. Characters are
  // widened one by one, which suits ASCII paths.
  for (char c : SharedData(relative)) path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  LoadMapFiles({pstring(reinterpret_cast<const char16_t *>(path.c_str()))}, true);
  WaitForLoaderThread();
  ClearActionHistory();
  MapModified = 0;
}

}  // namespace trova_test
