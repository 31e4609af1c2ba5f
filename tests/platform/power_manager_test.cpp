// SetPowerRequirement and ReleasePowerRequirement of our handheld layer, on the thread's
// execution state.
#include "platform/wince/power_manager.h"

#include <gtest/gtest.h>

namespace {

// The state now, by setting the same state again.
EXECUTION_STATE StateNow() {
  // The call returns the state it replaces, so this reads the flags but also drops them to
  // ES_CONTINUOUS alone; the next call puts them back. Without that, a check would itself end the
  // requirement under test.
  const EXECUTION_STATE now = SetThreadExecutionState(ES_CONTINUOUS);
  SetThreadExecutionState(now);
  return now;
}

TEST(PowerManager, AFullPowerRequirementKeepsTheDisplayOnUntilReleased) {
  // The execution state belongs to the thread, so flags set earlier on it would blur the checks
  // below.
  SetThreadExecutionState(ES_CONTINUOUS);
  HANDLE backlight = SetPowerRequirement(const_cast<wchar_t *>(L"BKL1:"), D0, POWER_NAME, nullptr, 0);
  ASSERT_NE(backlight, nullptr);
  EXPECT_TRUE(StateNow() & ES_DISPLAY_REQUIRED);
  EXPECT_TRUE(StateNow() & ES_SYSTEM_REQUIRED);
  // A second holder keeps it on after the first lets go.
  HANDLE second = SetPowerRequirement(const_cast<wchar_t *>(L"BKL1:"), D1, POWER_NAME, nullptr, 0);
  EXPECT_EQ(ReleasePowerRequirement(backlight), static_cast<DWORD>(ERROR_SUCCESS));
  // The D1 request alone still holds the display; the flag goes with the last holder, not the
  // first.
  EXPECT_TRUE(StateNow() & ES_DISPLAY_REQUIRED);
  EXPECT_EQ(ReleasePowerRequirement(second), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(StateNow() & ES_DISPLAY_REQUIRED);
}

TEST(PowerManager, LowPowerAndBadRequestsHoldNothing) {
  SetThreadExecutionState(ES_CONTINUOUS);
  // D4 yields a real handle, which has to be released, yet it raises no display flag.
  HANDLE off = SetPowerRequirement(const_cast<wchar_t *>(L"BKL1:"), D4, POWER_NAME, nullptr, 0);
  ASSERT_NE(off, nullptr);
  EXPECT_FALSE(StateNow() & ES_DISPLAY_REQUIRED);
  EXPECT_EQ(ReleasePowerRequirement(off), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(SetPowerRequirement(nullptr, D0, POWER_NAME, nullptr, 0), nullptr);
  EXPECT_EQ(SetPowerRequirement(const_cast<wchar_t *>(L"BKL1:"), PwrDeviceMaximum, POWER_NAME, nullptr, 0), nullptr);
  EXPECT_EQ(ReleasePowerRequirement(nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // This handle was released above, so a second release is refused.
  EXPECT_EQ(ReleasePowerRequirement(off), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
