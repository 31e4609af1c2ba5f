// The power keeper over the fake power manager: time-outs saved, zeroed and put back, the
// backlight held and let go, and a run that ended while on.
#include "gps/suspend_killer.h"

#include <gtest/gtest.h>

#include <new>

#include "foundation/settings.h"
#include "gps/gps_fixture.h"
#include "support/fake_gps_services.h"

namespace {

using namespace trova_test;

// Gives each test a reset fake power manager and no saved time-outs in the settings. A keeper puts
// saved values back when it is created, so leftovers from one test would change the device values
// of the next.
class PowerKeeper : public gps::GpsTest {
 protected:
  void SetUp() override {
    gps::GpsTest::SetUp();
    ResetFakePower();
    ForgetSaved();
  }
  void TearDown() override {
    ForgetSaved();
    gps::GpsTest::TearDown();
  }
  static void ForgetSaved() {
    for (const char16_t *name : SuspendKiller::kSavedNames) PlatformDeleteSetting(SettingsKey, name);
  }
  static void Device(uint32_t user, uint32_t system, uint32_t suspend) {
    SetFakePowerTimeout(u"BattUserIdle", user);
    SetFakePowerTimeout(u"BattSystemIdle", system);
    SetFakePowerTimeout(u"BattSuspend", suspend);
  }
  // Values come in the order of SuspendKiller::kNames, which the expectations take to be user,
  // system, suspend, as in Device.
  static std::vector<uint32_t> Timeouts() {
    std::vector<uint32_t> out;
    for (const char16_t *name : SuspendKiller::kNames) {
      // A marker that no test expects, so a time-out the fake leaves unwritten shows as a
      // mismatch.
      uint32_t v = 0xDEAD;
      FakePowerTimeout(name, &v);
      out.push_back(v);
    }
    return out;
  }
};

TEST_F(PowerKeeper, OnZeroesTheTimeoutsAndOffPutsThemBack) {
  Device(60, 300, 600);
  SuspendKiller keeper;
  // Creating a keeper with nothing saved leaves the device's values alone.
  EXPECT_EQ(Timeouts(), (std::vector<uint32_t>{60, 300, 600}));
  EXPECT_TRUE(keeper.Enable(true));
  EXPECT_EQ(Timeouts(), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(FakeBacklightHolds(), 1);
  // On twice (the options page's OK again) keeps the values first saved.
  EXPECT_TRUE(keeper.Enable(true));
  // The second switch-on adds no hold, so the single switch-off below is enough to reach 0.
  EXPECT_EQ(FakeBacklightHolds(), 1);
  EXPECT_TRUE(keeper.Enable(false));
  EXPECT_EQ(Timeouts(), (std::vector<uint32_t>{60, 300, 600}));
  EXPECT_EQ(FakeBacklightHolds(), 0);
  EXPECT_GE(FakePowerReloads(), 3);
}

TEST_F(PowerKeeper, DeletingTheKeeperPutsTheTimeoutsBack) {
  Device(60, 300, 600);
  {
    SuspendKiller keeper;
    keeper.Enable(true);
  }
  // Checked outside the inner scope, because the destructor does the restoring.
  EXPECT_EQ(Timeouts(), (std::vector<uint32_t>{60, 300, 600}));
  EXPECT_EQ(FakeBacklightHolds(), 0);
}

TEST_F(PowerKeeper, MissingValuesComeBackAsTheDefaults) {
  SuspendKiller keeper;
  // Device is not called here, so the fake has no time-outs for the keeper to save.
  keeper.Enable(true);
  keeper.Enable(false);
  EXPECT_EQ(Timeouts(), (std::vector<uint32_t>{120, 180, 240}));
}

TEST_F(PowerKeeper, OffWithoutOnAndAKeeperNeverSwitchedOnTouchNothing) {
  Device(60, 300, 600);
  {
    SuspendKiller keeper;
    EXPECT_TRUE(keeper.Enable(false));
  }
  // Covers both the switch-off and the destructor of a keeper that had saved nothing.
  EXPECT_EQ(Timeouts(), (std::vector<uint32_t>{60, 300, 600}));
  EXPECT_EQ(FakeBacklightHolds(), 0);
}

TEST_F(PowerKeeper, WithoutTheKeyTheBacklightIsHeldAllTheSame) {
  ResetFakePower(false);
  SuspendKiller keeper;
  // The result reports on the time-outs alone; the backlight hold is taken and released whatever
  // it says.
  EXPECT_FALSE(keeper.Enable(true));
  EXPECT_EQ(FakeBacklightHolds(), 1);
  EXPECT_FALSE(keeper.Enable(false));
  EXPECT_EQ(FakeBacklightHolds(), 0);
}

TEST_F(PowerKeeper, AStartAfterAKilledRunPutsTheDevicesValuesBack) {
  Device(60, 300, 600);
  // A run that ends without switching off (its keeper is never destroyed): the time-outs stay
  // 0, the values stay saved.
  alignas(SuspendKiller) unsigned char killed_run[sizeof(SuspendKiller)];
  (new (killed_run) SuspendKiller)->Enable(true);
  ASSERT_EQ(Timeouts(), (std::vector<uint32_t>{0, 0, 0}));
  SuspendKiller next;
  // The constructor alone restores the saved values, before any call to Enable.
  EXPECT_EQ(Timeouts(), (std::vector<uint32_t>{60, 300, 600}));
  // This round must save the restored values; had the zeros still been on the device, they would
  // be what comes back.
  next.Enable(true);
  next.Enable(false);
  EXPECT_EQ(Timeouts(), (std::vector<uint32_t>{60, 300, 600}));
  // None of the device's values is 7, so reading the fallback shows that nothing is left saved for
  // a later start to put back.
  for (const char16_t *name : SuspendKiller::kSavedNames) EXPECT_EQ(ReadSettingDword(name, 7), 7u);
}

}  // namespace
