// Hot keys as the handheld has them: the release of a MOD_KEYUP hot key comes to the registering
// window as WM_HOTKEY with MOD_KEYUP, whichever window has the focus, and F1 to F5 reach the
// application buttons.
#include "platform/wince/hot_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct heard_t {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
std::vector<heard_t> Heard;

LRESULT CALLBACK Listen(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_HOTKEY || message == WM_KEYUP || message == WM_KEYDOWN) Heard.push_back({window, message, wparam, lparam});
  return DefWindowProcW(window, message, wparam, lparam);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

class HotKeysCe : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Listen;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"hot_keys_test";
    RegisterClassW(&wc);
    owner_ = CreateWindowExW(0, L"hot_keys_test", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    focus_ = CreateWindowExW(0, L"hot_keys_test", L"focus", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(owner_ && focus_);
    Heard.clear();
  }
  void TearDown() override {
    UnregisterHotKeyCe(owner_, 0xC1);
    UnregisterHotKeyCe(owner_, 0xC5);
    DestroyWindow(owner_);
    DestroyWindow(focus_);
  }
  HWND owner_ = nullptr;
  HWND focus_ = nullptr;
};

TEST_F(HotKeysCe, ReleaseComesToTheRegisteringWindow) {
  ASSERT_TRUE(RegisterHotKeyCe(owner_, 0xC1, MOD_KEYUP_CE | 0x8, 0xC1));
  // Both the key and its F1 stand-in let go in another window of the thread.
  PostMessageW(focus_, WM_KEYUP, 0xC1, 0xC0000001);
  PostMessageW(focus_, WM_KEYUP, VK_F1, 0xC03B0001);
  // An arrow was never registered: its release stays where it was sent.
  PostMessageW(focus_, WM_KEYUP, VK_LEFT, 0xC14B0001);
  Pump();
  ASSERT_EQ(Heard.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Heard[i].window, owner_);
    EXPECT_EQ(Heard[i].message, static_cast<UINT>(WM_HOTKEY));
    EXPECT_EQ(Heard[i].wparam, 0xC1u);
    EXPECT_TRUE(LOWORD(Heard[i].lparam) & MOD_KEYUP_CE);
    EXPECT_EQ(HIWORD(Heard[i].lparam), 0xC1);
  }
  EXPECT_EQ(Heard[2].window, focus_);
  EXPECT_EQ(Heard[2].message, static_cast<UINT>(WM_KEYUP));
}

TEST_F(HotKeysCe, WithoutKeyUpTheReleaseStaysAKeyMessage) {
  ASSERT_TRUE(RegisterHotKeyCe(owner_, 0xC5, 0x8, 0xC5));
  PostMessageW(focus_, WM_KEYUP, 0xC5, 0xC0000001);
  Pump();
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].window, focus_);
  EXPECT_EQ(Heard[0].message, static_cast<UINT>(WM_KEYUP));
  // Registered again (each activation does): still one registration, still no failure shown.
  RegisterHotKeyCe(owner_, 0xC5, 0x8, 0xC5);
  EXPECT_TRUE(UnregisterHotKeyCe(owner_, 0xC5));
  EXPECT_FALSE(UnregisterHotKeyCe(owner_, 0xC5));
}

}  // namespace
