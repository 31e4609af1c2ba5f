// The link: what counts as a move, the port threads on pseudo-terminals (which ports, which
// protocols, in which order), the ways a link ends, and a port thread that keeps reading
// while another thread holds MapLock.
#include "gps/gps_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "foundation/format_text.h"
#include "gps/gps_fixture.h"
#include "gps/track_recorder.h"
#include "model/map_data.h"
#include "support/service_fakes.h"

namespace {

using namespace trova_test::gps;

// A negative error leaves horizontal_error at 0 and its flag clear, which is how a fix without an
// error estimate looks.
gps_fix_t At(float lon, float lat, float error = -1) {
  gps_fix_t f{};
  f.longitude = lon;
  f.latitude = lat;
  f.flags = kFixPosition;
  if (error >= 0) {
    f.horizontal_error = error;
    f.flags |= kFixHorizontalError;
  }
  return f;
}

TEST(GpsMoves, EitherAxisBeyondTheErrorIsAMove) {
  // 10 m of error: 9e-5 degrees of latitude, twice that in longitude at 60 degrees.
  const gps_fix_t here = At(10.0f, 60.0f);
  // A degree of latitude is about 111 km, so 0.0001 is some 11 m and 0.00008 some 9 m. At 60
  // degrees north a degree of longitude is half as long: 0.0002 is again about 11 m and 0.00017
  // about 9.5 m. The step of 0.000008 is only about two float steps at 60, close to the smallest
  // change a latitude can hold.
  struct row_t {
    const char *what;
    gps_fix_t current, next;
    bool moved;
  } rows[] = {
      {"due north", here, At(10.0f, 60.0001f, 10), true},
      {"due east", here, At(10.0002f, 60.0f, 10), true},
      {"north within the error", here, At(10.0f, 60.00008f, 10), false},
      {"east within the error", here, At(10.00017f, 60.0f, 10), false},
      {"both within", here, At(10.00017f, 60.00008f, 10), false},
      {"no error: any change", here, At(10.0f, 60.000008f), true},
      {"no change", here, At(10.0f, 60.0f), false},
      {"first position", gps_fix_t{}, At(10.0f, 60.0f, 10), true},
      {"no position", here, gps_fix_t{}, false},
      {"damaged error", here, At(10.0f, 60.00001f, std::numeric_limits<float>::quiet_NaN()), true},
  };
  for (const row_t &r : rows) EXPECT_EQ(GpsPositionMoved(r.current, r.next), r.moved) << r.what;
}

class GpsPublish : public GpsTest {};

// A walk slower than the error per fix: the moves add up from the last point recorded.
TEST_F(GpsPublish, SlowTravelIsRecordedOnceItAddsUpToAMove) {
  SetDword(u"KeepTrackVisible", 1);
  // 3.5e-5 degrees a fix against an error of 9e-5: every third fix is a move.
  for (int i = 0; i < 10; ++i) PublishGpsFix(At(10.0f, 60.0f + 0.000035f * static_cast<float>(i), 10));
  // Standing still after losing the position: the first position again counts.
  PublishGpsFix(gps_fix_t{});
  // Only 4.5e-5 degrees from the last point recorded, inside the error, so it is recorded solely
  // because the position was lost in between.
  PublishGpsFix(At(10.0f, 60.00027f, 10));
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  ASSERT_EQ(TheMap.lists[kKindPolyline].objects.size(), 1u);
  const point_vector &points = TheMap.lists[kKindPolyline].objects.front().elements[0].points;
  // Fixes 0, 3, 6 and 9 of the loop plus the one after the loss. Fix 2 is 7e-5 from the start,
  // still within 9e-5; fix 3 is 1.05e-4 away and counts. Comparing with the previous fix instead
  // of the last recorded point would never find a move.
  ASSERT_EQ(points.size(), 5u);
  for (int k = 1; k < 4; ++k) EXPECT_FLOAT_EQ(points[k].y, 60.0f + 0.000035f * static_cast<float>(3 * k)) << k;
  EXPECT_FLOAT_EQ(points[4].y, 60.00027f);
}

// Status texts as the panel would see them, in order, without repeats.
std::mutex StatusLock;
// Written by whichever thread refreshes the panel and read by the test, hence under StatusLock.
std::vector<std::string> Statuses;
std::atomic<int> PanelUpdates{0};
std::function<void()> PanelHook;

// Runs as the service call hook, on the thread that makes the call. Each refresh is counted, even
// when its status text repeats the last one and is not stored.
void RecordStatus(const std::string &line) {
  if (line != "UpdateGpsPanel") return;
  ++PanelUpdates;
  pstring status;
  GetGpsStatus(status);
  {
    std::lock_guard<std::mutex> guard(StatusLock);
    const std::string text = ToUtf8(status.c_str());
    if (Statuses.empty() || Statuses.back() != text) Statuses.push_back(text);
  }
  // Called after StatusLock is released, so a slow hook does not block a test that looks at
  // Statuses.
  if (PanelHook) PanelHook();
}

// Polls in real time, so it also works while a FakeClock stands still. The condition gets a last
// look after the final sleep.
bool WaitFor(const std::function<bool()> &done, int ms) {
  for (int waited = 0; waited < ms; waited += 5) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// Searches the whole history, so a status that has already been replaced is still found.
bool SawStatus(const std::string &text) {
  std::lock_guard<std::mutex> guard(StatusLock);
  return std::find(Statuses.begin(), Statuses.end(), text) != Statuses.end();
}

class GpsLink : public GpsTest {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "pseudo-terminals are native only";
#endif
    GpsTest::SetUp();
    {
      std::lock_guard<std::mutex> guard(StatusLock);
      Statuses.clear();
    }
    PanelUpdates = 0;
    PanelHook = nullptr;
    trova_test::SetServiceCallHook(RecordStatus);
    // The 150 ms that the live track test leaves between sentences exceeds this period.
    GpsUpdatePeriod = 100;
  }
  void TearDown() override {
    // The base class stops the link first; only then are the hooks that port threads call taken
    // away.
    GpsTest::TearDown();
    trova_test::SetServiceCallHook(nullptr);
    PanelHook = nullptr;
  }
  // Latitude goes out as degrees and minutes: 48.5 becomes "48" and "30.0000", so 4830.0000. The
  // width of 7 keeps the leading zero of minutes below 10. The second must lie in 0 to 59 to fit
  // its two digits.
  static std::string Rmc(int second, float lat) {
    char body[128];
    const int degrees = static_cast<int>(lat);
    std::snprintf(body, sizeof body, "GPRMC,1200%02d,A,%02d%07.4f,N,01131.000,E,010.0,045.0,230394,,", second,
                  degrees, (lat - static_cast<float>(degrees)) * 60.0);
    return Sentence(body);
  }
  std::vector<std::string> StatusList() {
    std::lock_guard<std::mutex> guard(StatusLock);
    return Statuses;
  }
};

TEST_F(GpsLink, ComAutoOpensOnePortAndProtocolsAlternateFromGarmin) {
  FakeClock clock;
  TestPty com3(3);
  SetDword(u"ComAuto", 3);
  StartGps();
  ASSERT_TRUE(WaitFor([] { return SawStatus("Trying Garmin protocol..."); }, 2000));
  // No answer to the start command in three seconds, then five seconds without NMEA.
  clock.Advance(3001);
  // Each status is awaited before the clock moves again, so that the jump falls into the attempt
  // it is meant to end.
  ASSERT_TRUE(WaitFor([] { return SawStatus("Trying NMEA-0183..."); }, 2000));
  clock.Advance(5001);
  // Counts entries because the Garmin text is already in the history and SawStatus would succeed
  // at once.
  ASSERT_TRUE(WaitFor([&] { return StatusList().size() >= 3; }, 2000));
  EXPECT_EQ(StatusList(), (std::vector<std::string>{"Trying Garmin protocol...", "Trying NMEA-0183...",
                                                     "Trying Garmin protocol..."}));
  EXPECT_TRUE(IsGpsRunning());
  StopGps();
  EXPECT_FALSE(IsGpsRunning());
}

TEST_F(GpsLink, GpsProtChoosesOneProtocol) {
  struct row_t {
    uint32_t setting;
    const char *status;
  } rows[] = {{1, "Trying Garmin protocol..."}, {2, "Trying NMEA-0183..."}, {3, "Trying Garmin protocol..."},
              {4, "Trying NMEA-0183..."}};
  FakeClock clock;
  TestPty com2(2);
  SetDword(u"ComAuto", 2);
  for (const row_t &r : rows) {
    SetDword(u"GpsProt", r.setting);
    {
      std::lock_guard<std::mutex> guard(StatusLock);
      Statuses.clear();
    }
    StartGps();
    // Two rounds give the link a chance to change protocol. 5001 ms exceeds both the three seconds
    // of the Garmin attempt and the five of NMEA.
    for (int attempt = 0; attempt < 2; ++attempt) {
      const int before = PanelUpdates;
      ASSERT_TRUE(WaitFor([&] { return PanelUpdates > before; }, 2000));
      clock.Advance(5001);
    }
    StopGps();
    // A repeated attempt adds no entry, so a single text means the protocol never changed.
    EXPECT_EQ(StatusList(), std::vector<std::string>{r.status}) << r.setting;
  }
}

TEST_F(GpsLink, AnEarlyFailedPortIsNoLastPort) {
  // COM1 to COM8 cannot be opened and fail at once; COM9 can. Each thread gets the time to
  // fail before the next one is made.
  TestPty com9(9);
  // ComAuto is left unset here, so that the link tries the ports in turn rather than one.
  SetDword(u"GpsProt", 2);
  GpsThreadCreatedTestHook = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
  StartGps();
  GpsThreadCreatedTestHook = nullptr;
  // If the early failures were taken for the end of the last port, the link would already be over
  // here.
  EXPECT_TRUE(IsGpsRunning());
  EXPECT_TRUE(Calls("GpsLinkEnded").empty());
  bool linked = false;
  for (int i = 0; i < 100 && !linked; ++i) {
    // Sent repeatedly, since the link need not be reading yet when the first sentence arrives; the
    // remainder keeps the seconds valid.
    const std::string rmc = Rmc(i % 60, 48.5f);
    com9.Write(rmc.data(), rmc.size());
    linked = WaitFor([] { return SawStatus("NMEA-0183 over COM9"); }, 50);
  }
  EXPECT_TRUE(linked);
  EXPECT_TRUE(Calls("GpsLinkEnded").empty());
}

TEST_F(GpsLink, NoPortAtAllIsReportedOnce) {
  StartGps();
  ASSERT_TRUE(WaitFor([] { return !IsGpsRunning(); }, 2000));
  // Stopping a link that ended by itself must not add a second GpsLinkEnded. The whole list is
  // compared below, so a duplicate would fail.
  StopGps();
  EXPECT_EQ(Calls("GpsLinkEnded"), std::vector<std::string>{"GpsLinkEnded no port " + std::to_string(GpsLinkGeneration())});
  pstring status;
  GetGpsStatus(status);
  EXPECT_EQ(ToUtf8(status.c_str()), "Unable to open any COM port.");
}

TEST_F(GpsLink, ASilentReceiverEndsTheLinkOnce) {
  FakeClock clock;
  TestPty com4(4);
  SetDword(u"ComAuto", 4);
  SetDword(u"GpsProt", 2);
  StartGps();
  ASSERT_TRUE(WaitFor([] { return SawStatus("Trying NMEA-0183..."); }, 2000));
  const std::string rmc = Rmc(1, 48.5f);
  com4.Write(rmc.data(), rmc.size());
  ASSERT_TRUE(WaitFor([] { return SawStatus("NMEA-0183 over COM4"); }, 2000));
  EXPECT_EQ(Calls("GpsLinkMade"), std::vector<std::string>{"GpsLinkMade " + std::to_string(GpsLinkGeneration())});
  clock.Advance(5001);
  // The fake clock is not moved after this point, so the wait below runs in real time; its limit
  // of 3000 ms leaves a second to spare.
  ASSERT_TRUE(WaitFor([] { return SawStatus("No data detected."); }, 2000));
  // The status stays two seconds before the link stops.
  ASSERT_TRUE(WaitFor([] { return !IsGpsRunning(); }, 3000));
  StopGps();
  EXPECT_EQ(Calls("GpsLinkEnded"), std::vector<std::string>{"GpsLinkEnded lost " + std::to_string(GpsLinkGeneration())});
}

TEST_F(GpsLink, StopGpsReturnsOnlyWhenThePortThreadsHaveEnded) {
  TestPty com6(6);
  SetDword(u"ComAuto", 6);
  SetDword(u"GpsProt", 2);
  std::atomic<bool> in_panel{false};
  std::atomic<bool> slow{false};
  StartGps();
  ASSERT_TRUE(WaitFor([] { return SawStatus("Trying NMEA-0183..."); }, 2000));
  // A panel refresh that takes long on the port thread, as a busy window might.
  static std::atomic<bool> *in_panel_p, *slow_p;
  in_panel_p = &in_panel;
  slow_p = &slow;
  PanelHook = [] {
    // The exchange clears the flag, so just one refresh is slow and later ones pass straight
    // through.
    if (!slow_p->exchange(false)) return;
    *in_panel_p = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    *in_panel_p = false;
  };
  slow = true;
  const std::string rmc = Rmc(2, 48.5f);
  com6.Write(rmc.data(), rmc.size());
  // StopGps has to be called while the port thread is inside the hook, otherwise the test would
  // prove nothing.
  ASSERT_TRUE(WaitFor([&] { return in_panel.load(); }, 2000));
  StopGps();
  // Still true if StopGps had returned before the 2.5 second refresh was over.
  EXPECT_FALSE(in_panel);
  const int updates = PanelUpdates;
  com6.Write(rmc.data(), rmc.size());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Bytes that arrive after the stop must cause no refresh; a surviving port thread would raise
  // the count.
  EXPECT_EQ(PanelUpdates, updates);
}

TEST_F(GpsLink, PointsWaitWhileMapLockIsHeldAndJoinTheLiveTrackInOrder) {
  TestPty com7(7);
  SetDword(u"ComAuto", 7);
  SetDword(u"GpsProt", 2);
  SetDword(u"KeepTrackVisible", 1);
  StartGps();
  ASSERT_TRUE(WaitFor([] { return SawStatus("Trying NMEA-0183..."); }, 2000));
  auto send = [&](int i) {
    // Latitudes rise from 48.00 to 48.08 in steps of about 1.1 km, so order can be read from the
    // points alone.
    const std::string rmc = Rmc(i, 48.0f + 0.01f * static_cast<float>(i));
    com7.Write(rmc.data(), rmc.size());
    // More than a period apart: each becomes its own fix.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  };
  send(0);
  ASSERT_TRUE(WaitFor([] { return SawStatus("NMEA-0183 over COM7"); }, 2000));
  // The test thread itself holds the lock while it sends, so points published meanwhile have to
  // queue instead of joining the track.
  EnterLock(&MapLock);
  {
    cs_lock guard(&MapLock);
    // A modal dialog holds the lock: the port thread goes on publishing.
    for (int i = 1; i <= 5; ++i) send(i);
    // One of the five may still be on its way, so four are enough.
    EXPECT_TRUE(WaitFor([] { return QueuedLiveTrackPoints() >= 4; }, 1000));
  }
  for (int i = 6; i <= 8; ++i) send(i);
  // The queue must empty once the lock is free, before the link is stopped and the track
  // inspected.
  ASSERT_TRUE(WaitFor([] { return QueuedLiveTrackPoints() == 0; }, 1000));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  StopGps();
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  ASSERT_EQ(TheMap.lists[kKindPolyline].objects.size(), 1u);
  const map_object_t &track = TheMap.lists[kKindPolyline].objects.front();
  const point_vector &points = track.elements[0].points;
  // Nine sentences were sent, 0 to 8; one may be missing.
  ASSERT_GE(points.size(), 8u);
  // Strictly greater, so a point added twice fails just like one out of order.
  for (size_t i = 1; i < points.size(); ++i) EXPECT_GT(points[i].y, points[i - 1].y) << i;
  EXPECT_GE(TheMap.largest_element, points.size());
}

}  // namespace
