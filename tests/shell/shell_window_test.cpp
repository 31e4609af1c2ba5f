// The main window's closing and the language modules, over the real windows and resources.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "editing/editing_services.h"
#include "foundation/settings.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"
#include "support/ui_windows.h"

namespace {

// A main window of this thread, as WinMain makes it (without the menu bar).
HWND MakeMainWindow() {
  EXPECT_TRUE(RegisterMainWindowClass(GetModuleHandleW(nullptr)));
  return CreateWindowExW(0, kMainWindowClass, L"TROVA", WS_VISIBLE, 0, 0, 240, 294, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

void DropQuitMessage() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

// Presses `button` on the box titled `title` that this thread is about to show; then, when
// `then_title` is given, IDCANCEL on the window with that caption.
std::thread Press(DWORD ui, const wchar_t *title, int button, const wchar_t *then_title, bool &seen) {
  return std::thread([=, &seen] {
    HWND box = trova_test::WaitForThreadWindow(ui, L"#32770", title);
    if (!box) return;
    seen = true;
    PostMessageW(box, WM_COMMAND, button, 0);
    if (!then_title) return;
    if (HWND next = trova_test::WaitForThreadWindow(ui, L"#32770", then_title))
      PostMessageW(next, WM_COMMAND, IDCANCEL, 0);
  });
}

TEST(MainWindowClose, AModifiedMapIsOfferedForSavingFirst) {
  struct row_t {
    int button;
    const wchar_t *then_title;  // the dialog that Yes opens, cancelled
    bool still_running;
  };
  const row_t rows[] = {
      {IDCANCEL, nullptr, true},
      {IDYES, L"Save as...", true},  // Yes without a save keeps the map and the program
      {IDNO, nullptr, false},
  };
  for (const row_t &row : rows) {
    HWND window = MakeMainWindow();
    ASSERT_NE(window, nullptr);
    MainWindow = window;
    MapModified = 1;
    bool seen = false;
    std::thread presser = Press(GetCurrentThreadId(), L"Save", row.button, row.then_title, seen);
    SendMessageW(window, WM_CLOSE, 0, 0);
    presser.join();
    EXPECT_TRUE(seen) << row.button;
    EXPECT_EQ(IsWindow(window) != 0, row.still_running) << row.button;
    if (IsWindow(window)) DestroyWindow(window);
    DropQuitMessage();
  }
  MapModified = 0;
  // An unmodified map closes without a question.
  HWND window = MakeMainWindow();
  MainWindow = window;
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  DropQuitMessage();
  MainWindow = nullptr;
}

TEST(LanguageModules, AModuleIsLoadedAsDataAndItsMissingStringsComeFromTheProgram) {
  OpenSettingsKey();
  ASSERT_NE(SettingsKey, nullptr);
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("trova_rll_" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(folder);
  fs::copy_file(TROVA_LANGUAGE_MODULE, folder / "0407.rll", fs::copy_options::overwrite_existing);
  { std::FILE *f = std::fopen((folder / "readme.rll").string().c_str(), "wb"); if (f) std::fclose(f); }
  WriteSettingDword(u"Language", 1031);
  SetEnvironmentVariableW(L"TROVA_MODULE_CODE_RAN", nullptr);

  InitLanguages((folder.wstring() + L"\\").c_str());
  size_t count = 0;
  const language_t *list = Languages(count);
  ASSERT_EQ(count, 2u);  // the program and German; readme.rll is skipped
  EXPECT_EQ(list[0].id, 1033u);
  EXPECT_EQ(list[1].id, 0x407u);
  EXPECT_EQ(CurrentLanguageIndex(), 1u);
  ASSERT_NE(LanguageModule, nullptr);
  EXPECT_NE(LanguageModule, GetModuleHandleW(nullptr));
  wchar_t ran[4] = {};
  EXPECT_EQ(GetEnvironmentVariableW(L"TROVA_MODULE_CODE_RAN", ran, 4), 0u) << "the module's code ran";
  EXPECT_EQ(std::u16string(LoadResString(12)), u"Poly&linie");
  EXPECT_EQ(std::u16string(LoadResString(17)), u"delete [multiple objects]");
  EXPECT_EQ(ReadSettingDword(u"Language", 0), 1031u);

  // Without modules the program's own resources stay and the setting is left alone; the
  // German module is released.
  fs::path empty = folder / "empty";
  fs::create_directories(empty);
  WriteSettingDword(u"Language", 1036);
  InitLanguages((empty.wstring() + L"\\").c_str());
  Languages(count);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(LanguageModule, GetModuleHandleW(nullptr));
  EXPECT_EQ(ReadSettingDword(u"Language", 0), 1036u);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  LanguageModule = nullptr;
}

}  // namespace
