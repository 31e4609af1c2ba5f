// Real receiver captures replayed through a socat pseudo-terminal pair at ten times the
// receiver's pace: cycles at their RMC time step, bytes at 4800 baud, the update period scaled
// alike. Every fix the link publishes must match gpsd's reading of the same capture for the
// sentences it took. The Garmin 18x capture gives its 29 fixes the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/format_text.h"
#include "gps/gps_fixture.h"
#include "gps/gps_link.h"
#include "gps/pty_replay.h"
#include "platform/serial_port.h"
#include "support/service_fakes.h"
#include "support/test_paths.h"


namespace {

namespace fs = std::filesystem;
using namespace trova_test::gps;
using clock_t_ = std::chrono::steady_clock;

constexpr int kPace = 10;


// What the link published, seen from the panel refresh on the port thread.
struct published_t {
  gps_fix_t fix;
  gps_sat_table_t sats;
};
std::mutex SeenLock;
std::vector<published_t> Seen;
std::atomic<bool> Linked{false};

void OnPanel(const std::string &line) {
  if (line != "UpdateGpsPanel") return;
  pstring status;
  GetGpsStatus(status);
  if (ToUtf8(status.c_str()).find(" over COM") != std::string::npos) Linked = true;
  published_t p;
  GetGpsFix(p.fix);
  GetGpsSatellites(p.sats);
  std::lock_guard<std::mutex> guard(SeenLock);
  if (p.fix.flags == 0) return;
  if (!Seen.empty() && std::memcmp(&Seen.back().fix, &p.fix, sizeof p.fix) == 0) return;
  Seen.push_back(p);
}

class Replay : public GpsTest {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "socat and pseudo-terminals are native only";
#endif
    GpsTest::SetUp();
    {
      std::lock_guard<std::mutex> guard(SeenLock);
      Seen.clear();
    }
    Linked = false;
    trova_test::SetServiceCallHook(OnPanel);
    GpsUpdatePeriod = 1000 / kPace;
    SetDword(u"ComAuto", 5);
  }
  void TearDown() override {
    GpsTest::TearDown();
    trova_test::SetServiceCallHook(nullptr);
  }
  std::vector<published_t> Published() {
    std::lock_guard<std::mutex> guard(SeenLock);
    return Seen;
  }
};

#ifndef _WIN32
bool WaitUntil(const std::function<bool()> &done, int ms) {
  for (int i = 0; i < ms / 5 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

const gpsd_report_t *FirstWith(const std::vector<const gpsd_report_t *> &reports, const char *key) {
  for (const gpsd_report_t *r : reports)
    if (r->Has(key)) return r;
  return nullptr;
}

class NmeaReplay : public Replay, public ::testing::WithParamInterface<const char *> {};

TEST_P(NmeaReplay, EveryPublishedFixIsGpsdsForTheSentencesItTook) {
  const std::string name = std::string("nmea/") + GetParam();
  const std::vector<std::string> lines = CaptureLines(trova_test::SharedData(name));
  const gpsd_check_t check = ReadGpsdCheck(trova_test::SharedData(name + ".chk"));
  const std::vector<cycle_t> cycles = Cycles(lines);
  ASSERT_GT(cycles.size(), 1u);
  // Capture lines to the lines of the .chk, which leaves out sentences with a bad checksum.
  std::vector<size_t> chk_line(lines.size() + 1, check.lines.size());
  for (size_t i = 0, j = 0; i < lines.size(); ++i) {
    std::string l = lines[i];
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    chk_line[i] = j;
    if (j < check.lines.size() && check.lines[j] == l) ++j;
  }
  // gpsd's reports while the lines from cycle a to cycle b (inclusive) came in.
  auto reports_of = [&](size_t a, size_t b) {
    std::vector<const gpsd_report_t *> out;
    const size_t from = chk_line[cycles[a].first], to = chk_line[cycles[b].last];
    for (const gpsd_report_t &r : check.reports)
      if (r.line >= from && r.line < to) out.push_back(&r);
    return out;
  };
  // The altitudes of the GGA and PGRMZ sentences themselves: gpsd reports after some of them
  // only (not after a GGA whose cycle it already reported, nor after PGRMZ in every log).
  auto altitudes_of = [&](size_t a, size_t b) {
    std::vector<double> out;
    for (size_t i = cycles[a].first; i < cycles[b].last; ++i) {
      double v;
      char unit;
      if (std::sscanf(lines[i].c_str(), "$PGRMZ,%lf,%c", &v, &unit) == 2) out.push_back(unit == 'f' ? v * 0.3048 : v);
      const char *p = lines[i].c_str();
      if (std::strncmp(p, "$GPGGA,", 7) != 0) continue;
      for (int field = 0; field < 9 && p; ++field) p = std::strchr(p + 1, ',');
      if (p && std::sscanf(p + 1, "%lf,%c", &v, &unit) == 2) out.push_back(unit == 'M' ? v : v * 0.3048);
    }
    return out;
  };
  auto is_fix_rmc = [](const std::string &line) { return line.compare(0, 7, "$GPRMC,") == 0 && line.find(",A,") == 13; };

  SocatPair pair(5);
  ASSERT_TRUE(pair.ok());
  SetDword(u"GpsProt", 2);
  StartGps();
  ASSERT_TRUE(WaitUntil([] {
    pstring s;
    GetGpsStatus(s);
    return ToUtf8(s.c_str()) == "Trying NMEA-0183...";
  }, 3000));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  FeedCycles(pair, cycles, kPace);
  std::this_thread::sleep_for(std::chrono::milliseconds(4 * 1000 / kPace));
  StopGps();
  ASSERT_TRUE(Linked);

  const std::vector<published_t> fixes = Published();
  ASSERT_FALSE(fixes.empty());
  size_t rmc_cycles = 0, timed = 0, compared = 0, times = 0;
  std::vector<bool> has_fix(cycles.size());
  for (size_t c = 0; c < cycles.size(); ++c) {
    for (size_t i = cycles[c].first; i < cycles[c].last; ++i) has_fix[c] = has_fix[c] || is_fix_rmc(lines[i]);
    rmc_cycles += has_fix[c];
  }
  double last_time = 0;
  size_t last_cycle = 0;
  for (const published_t &p : fixes) {
    const gps_fix_t &f = p.fix;
    size_t n = last_cycle;
    if (f.flags & kFixTime) {
      ++timed;
      // A publish inside a cycle shows its time again with the rest of the cycle after it.
      EXPECT_GE(f.time, last_time);
      times += f.time > last_time;
      last_time = f.time;
      // The cycle of the RMC it took, and gpsd's reports of that time.
      const double seconds = std::fmod(f.time, 1.0) * 86400;
      while (n < cycles.size() && std::fabs(cycles[n].seconds - seconds) > 0.002) ++n;
      ASSERT_LT(n, cycles.size()) << seconds;
      last_cycle = n;
      // gpsd's reports after that RMC, up to the end of its cycle. gpsd reports some cycles under
      // the time of a later sentence (GLL's), so the time is compared where it is the same.
      size_t rmc = cycles[n].first;
      while (rmc < cycles[n].last && lines[rmc].compare(0, 7, "$GPRMC,") != 0) ++rmc;
      std::vector<const gpsd_report_t *> after;
      for (const gpsd_report_t &r : check.reports)
        if (!r.sky && r.line >= chk_line[rmc] && r.line < chk_line[cycles[n].last]) after.push_back(&r);
      const gpsd_report_t *tpv = FirstWith(after, "lat");
      // A repeated RMC gets no report of its own: the cycle's earlier ones hold its position.
      if (!tpv)
        for (const gpsd_report_t *r : reports_of(n, n))
          if (!tpv && !r->sky && r->Has("lat")) tpv = r;
      ASSERT_NE(tpv, nullptr) << seconds;
      ++compared;
      if (f.flags & kFixPosition) {
        EXPECT_NEAR(f.latitude, tpv->Get("lat"), 1e-5) << seconds;
        EXPECT_NEAR(f.longitude, tpv->Get("lon"), 1e-5) << seconds;
      }
      if (const gpsd_report_t *r = FirstWith(after, "speed"); r && (f.flags & kFixSpeed)) {
        EXPECT_NEAR(f.speed, r->Get("speed") * 3.6, 0.01) << seconds;
      }
      if (const gpsd_report_t *r = FirstWith(after, "track"); r && (f.flags & kFixCourse)) {
        EXPECT_NEAR(f.course, r->Get("track"), 1e-3) << seconds;
      }
      std::vector<const gpsd_report_t *> same_time;
      for (const gpsd_report_t *r : after)
        if (!r->time.empty() && std::fabs((IsoToOle(r->time) - f.time) * 86400) < 0.002) same_time.push_back(r);
      if (const gpsd_report_t *r = FirstWith(same_time, "magvar"); r && (f.flags & kFixVariation)) {
        EXPECT_NEAR(f.variation, r->Get("magvar"), 1e-3) << seconds;
      }
    }
    // What it took besides its RMC came in from the cycle before to the one after.
    const size_t a = n > 0 ? n - 1 : 0, b = std::min(n + 1, cycles.size() - 1);
    const size_t wa = (f.flags & kFixTime) ? a : 0, wb = (f.flags & kFixTime) ? b : cycles.size() - 1;
    const auto window = reports_of(wa, wb);
    if (f.flags & kFixAltitude) {
      bool found = false;
      for (const gpsd_report_t *r : window)
        for (const char *key : {"altMSL", "alt"})
          if (r->Has(key) && std::fabs(r->Get(key) - f.altitude) < 1e-3) found = true;
      for (double v : altitudes_of(wa, wb))
        if (std::fabs(v - f.altitude) < 1e-3) found = true;
      EXPECT_TRUE(found) << "altitude " << f.altitude << " near cycle " << n;
    }
    if (f.flags & kFixSatellites) {
      bool found = false;
      for (const gpsd_report_t *r : window)
        if (r->sky && r->Has("uSat") && static_cast<int>(r->Get("uSat")) == f.satellites) found = true;
      // gpsd leaves out a count of 0.
      for (size_t i = cycles[wa].first; i < cycles[wb].last; ++i) {
        const char *p = lines[i].c_str();
        if (std::strncmp(p, "$GPGGA,", 7) != 0) continue;
        for (int field = 0; field < 7 && p; ++field) p = std::strchr(p + 1, ',');
        if (p && f.satellites == 0 && std::strncmp(p + 1, "00,", 3) == 0) found = true;
      }
      EXPECT_TRUE(found) << "satellites used " << f.satellites << " near cycle " << n;
    }
    // The satellites in view as a GSV up to the window's end gave them (gpsd reports whole GSV
    // groups only; a capture may begin inside one). Entries last written by a GSV (GSA marks
    // the ones it writes as in use, and leaves them their old angles until the next GSV) hold
    // that GSV's angles and signal ratio.
    if (p.sats.in_view == 0) continue;
    const auto sky_window = reports_of(0, wb);
    bool in_view = false;
    for (const gpsd_report_t *r : sky_window)
      in_view |= r->sky && r->Has("nSat") && static_cast<int>(r->Get("nSat")) == p.sats.in_view;
    for (size_t i = 0; i < cycles[wb].last; ++i) {
      int total;
      if (std::sscanf(lines[i].c_str(), "$GPGSV,%*d,%*d,%d", &total) == 1) in_view |= total == p.sats.in_view;
    }
    EXPECT_TRUE(in_view) << "satellites in view " << p.sats.in_view << " near cycle " << n;
    for (const gps_sat_t &s : p.sats.sats) {
      if (s.prn == 0 || s.snr == 0 || s.in_use) continue;
      bool seen = false, listed = false;
      for (const gpsd_report_t *r : sky_window)
        for (const auto &g : r->satellites) {
          if (static_cast<int>(g[0]) != s.prn) continue;
          listed = true;
          seen |= s.elevation == static_cast<int>(g[1]) && s.azimuth == static_cast<int>(g[2]) &&
                  s.snr == static_cast<int>(g[3]);
        }
      if (listed) {
        EXPECT_TRUE(seen) << "satellite " << s.prn << " near cycle " << n;
      }
    }
  }
  // At least every other cycle with a fix is published, the last one included.
  EXPECT_GE(times * 2, rmc_cycles);
  EXPECT_EQ(compared, timed);
  if (rmc_cycles > 0) {
    size_t last_rmc = cycles.size() - 1;
    while (!has_fix[last_rmc]) --last_rmc;
    EXPECT_EQ(last_cycle, last_rmc);
  }
}

INSTANTIATE_TEST_SUITE_P(Captures, NmeaReplay,
                         ::testing::Values("garmin48.log", "garmin-geko201.log", "garmin17n.log", "bu353s4.log",
                                           "haicom-305n.log"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                           std::string n = info.param;
                           n = n.substr(0, n.find('.'));
                           n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
                           return n;
                         });

// Every refresh of the panel with the time it came and the current fix then.
struct shown_t {
  clock_t_::time_point at;
  gps_fix_t fix;
};
std::vector<shown_t> Shown;

void OnPanelShown(const std::string &line) {
  if (line != "UpdateGpsPanel") return;
  shown_t s{clock_t_::now(), {}};
  GetGpsFix(s.fix);
  std::lock_guard<std::mutex> guard(SeenLock);
  Shown.push_back(s);
}

// The Garmin 48 at its own pace (a cycle every two seconds, about 1.3 s of it at 4800 baud)
// with the default period of a second: a period ends inside most cycles, yet once the first
// cycle is in, the fix shown always has its fix type and position.
TEST_F(Replay, ACycleLongerThanThePeriodNeverShowsTheFixLost) {
  std::vector<cycle_t> cycles = Cycles(CaptureLines(trova_test::SharedData("nmea/garmin48.log")));
  ASSERT_GE(cycles.size(), 3u);
  cycles.resize(3);
  SocatPair pair(5);
  ASSERT_TRUE(pair.ok());
  SetDword(u"GpsProt", 2);
  GpsUpdatePeriod = 1000;
  {
    std::lock_guard<std::mutex> guard(SeenLock);
    Shown.clear();
  }
  trova_test::SetServiceCallHook(OnPanelShown);
  StartGps();
  ASSERT_TRUE(WaitUntil([] {
    pstring s;
    GetGpsStatus(s);
    return ToUtf8(s.c_str()) == "Trying NMEA-0183...";
  }, 3000));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto ends = FeedCycles(pair, cycles, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  StopGps();
  std::lock_guard<std::mutex> guard(SeenLock);
  size_t after_first = 0;
  for (const shown_t &s : Shown) {
    if (s.at < ends[0]) continue;
    ++after_first;
    EXPECT_EQ(s.fix.flags & (kFixType | kFixPosition), kFixType | kFixPosition)
        << std::chrono::duration<double, std::milli>(s.at - ends[0]).count() << " ms after the first cycle";
  }
  EXPECT_GE(after_first, 2u);
}

// The 18x sends a position and a satellite record each second and no acknowledgement; the
// Garmin attempt links on its first packet and publishes all 29 positions, each acknowledged.
TEST_F(Replay, Garmin18xLinksAndPublishesEachRecord) {
  const std::vector<unsigned char> capture =
      trova_test::ReadFileBytes(trova_test::SharedData("garmin-serial/garmin18x.bin"));
  SocatPair pair(5);
  ASSERT_TRUE(pair.ok());
  SetDword(u"GpsProt", 1);
  StartGps();
  // The start command reaches the receiver.
  std::vector<uint8_t> sent;
  ASSERT_TRUE(WaitUntil([&] {
    const auto more = pair.ReadAll();
    sent.insert(sent.end(), more.begin(), more.end());
    return sent.size() >= 8;
  }, 3000));
  EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.begin() + 8),
            (std::vector<uint8_t>{0x10, 0x0A, 0x02, 0x31, 0x00, 0xC3, 0x10, 0x03}));
  // One second of the receiver: a satellite record and a position record.
  size_t at = 0;
  const auto start = clock_t_::now();
  for (int second = 0; at < capture.size(); ++second) {
    size_t end = at;
    for (int packets = 0; packets < 2 && end < capture.size(); ++packets) {
      // Packets end with DLE ETX where the DLE is not the second of a stuffed pair.
      size_t i = end + 2;
      while (i + 1 < capture.size()) {
        if (capture[i] == 0x10 && capture[i + 1] == 0x10) {
          i += 2;
          continue;
        }
        if (capture[i] == 0x10 && capture[i + 1] == 0x03) break;
        ++i;
      }
      end = std::min(i + 2, capture.size());
    }
    std::this_thread::sleep_until(start + std::chrono::milliseconds(second * 1000 / kPace));
    pair.Write(reinterpret_cast<const char *>(capture.data() + at), end - at);
    at = end;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto more = pair.ReadAll();
  sent.insert(sent.end(), more.begin(), more.end());
  StopGps();
  EXPECT_TRUE(Linked);
  const std::vector<published_t> fixes = Published();
  ASSERT_EQ(fixes.size(), 29u);
  const gpsd_check_t check = ReadGpsdCheck(trova_test::SharedData("garmin-serial/garmin18x-bin.log.chk"));
  size_t k = 0;
  for (const gpsd_report_t &r : check.reports) {
    if (r.sky || !r.Has("lat")) continue;
    ASSERT_LT(k, fixes.size());
    EXPECT_NEAR((fixes[k].fix.time + 1024 * 7 - IsoToOle(r.time)) * 86400, 0, 0.001) << r.time;
    EXPECT_NEAR(fixes[k].fix.latitude, r.Get("lat"), 1e-5) << r.time;
    EXPECT_NEAR(fixes[k].fix.longitude, r.Get("lon"), 1e-5) << r.time;
    ++k;
  }
  const std::vector<uint8_t> ack = {0x10, 0x06, 0x02, 0x33, 0x00, 0xC5, 0x10, 0x03};
  size_t acks = 0;
  for (size_t i = 0; i + ack.size() <= sent.size(); ++i)
    if (std::equal(ack.begin(), ack.end(), sent.begin() + static_cast<std::ptrdiff_t>(i))) ++acks;
  EXPECT_EQ(acks, 29u);
}
#endif

}  // namespace
