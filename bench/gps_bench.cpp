// The GPS link on a socat pseudo-terminal pair, fed real captures at the receiver's pace (1)
// or ten times faster (10), cycles at their RMC time step, bytes at 4800 baud, the update
// period scaled alike. Reported: the port thread's CPU time per published fix (with its polls),
// its CPU share while linked and idle (three seconds without data), and the time from the last
// byte of each cycle to the panel refresh that follows (the repaint call), median and worst.
// BM_NmeaCpuPerFix: the protocol's own CPU time per fix, without the polls.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/format_text.h"
#include "foundation/settings.h"
#include "gps/gps_link.h"
#include "gps/nmea0183.h"
#include "gps/pty_replay.h"
#include "support/service_fakes.h"

namespace {

using namespace trova_test::gps;
using clock_type = std::chrono::steady_clock;

std::mutex Lock;
std::vector<clock_type::time_point> Publishes;
gps_fix_t LastFix{};
std::atomic<bool> HavePortThread{false};
pthread_t PortThread;
std::thread::id MainThread;

void OnCall(const std::string &line) {
  if (line != "UpdateGpsPanel") return;
  const auto now = clock_type::now();
  if (std::this_thread::get_id() != MainThread && !HavePortThread) {
    PortThread = pthread_self();
    HavePortThread = true;
  }
  gps_fix_t fix;
  GetGpsFix(fix);
  std::lock_guard<std::mutex> guard(Lock);
  if (std::memcmp(&fix, &LastFix, sizeof fix) == 0) return;
  LastFix = fix;
  Publishes.push_back(now);
}

double PortCpuSeconds() {
  clockid_t id;
  timespec t{};
  if (!HavePortThread || pthread_getcpuclockid(PortThread, &id) != 0 || clock_gettime(id, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool WaitForStatus(const char *wanted, int ms) {
  for (int i = 0; i < ms / 5; ++i) {
    pstring s;
    GetGpsStatus(s);
    if (ToUtf8(s.c_str()) == wanted) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void BM_NmeaReplay(benchmark::State &state) {
  const int pace = static_cast<int>(state.range(0));
  std::vector<cycle_t> cycles;
  for (const char *log : {"bu353s4.log", "haicom-305n.log"}) {
    const auto more = Cycles(ReadCaptureLines(std::string(TROVA_SHARED_DATA) + "/nmea/" + log));
    cycles.insert(cycles.end(), more.begin(), more.end());
  }
  // At the receiver's own pace a dozen cycles tell as much.
  if (pace == 1) cycles.resize(std::min<size_t>(cycles.size(), 12));
  OpenSettingsKey();
  WriteSettingDword(u"ComAuto", 5);
  WriteSettingDword(u"GpsProt", 2);
  WriteSettingBool(u"KeepTrackVisible", false);
  MainThread = std::this_thread::get_id();
  trova_test::SetServiceCallHook(OnCall);
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> guard(Lock);
      Publishes.clear();
    }
    HavePortThread = false;
    SocatPair pair(5);
    if (!pair.ok()) {
      state.SkipWithError("socat pair");
      break;
    }
    GpsUpdatePeriod = 1000 / pace;
    StartGps();
    if (!WaitForStatus("Trying NMEA-0183...", 3000)) {
      state.SkipWithError("no NMEA attempt");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double cpu_before = PortCpuSeconds();
    const auto ends = FeedCycles(pair, cycles, pace);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double cpu_fed = PortCpuSeconds();
    std::vector<clock_type::time_point> published;
    {
      std::lock_guard<std::mutex> guard(Lock);
      published = Publishes;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double cpu_idle = PortCpuSeconds() - cpu_fed;
    StopGps();

    std::vector<double> latency;
    for (const auto &end : ends) {
      const auto next = std::lower_bound(published.begin(), published.end(), end);
      if (next != published.end()) latency.push_back(std::chrono::duration<double, std::milli>(*next - end).count());
    }
    std::sort(latency.begin(), latency.end());
    state.counters["fixes"] = static_cast<double>(published.size());
    // With the 20 ms polls between the fixes; BM_NmeaCpuPerFix has the fixes alone.
    state.counters["port_cpu_per_fix_us"] = published.empty() ? 0 : (cpu_fed - cpu_before) * 1e6 / published.size();
    state.counters["idle_cpu_percent"] = cpu_idle / 3.0 * 100;
    state.counters["latency_median_ms"] = latency.empty() ? 0 : latency[latency.size() / 2];
    state.counters["latency_max_ms"] = latency.empty() ? 0 : latency.back();
  }
  trova_test::SetServiceCallHook(nullptr);
}
// Half a minute each: once is enough.
BENCHMARK(BM_NmeaReplay)->Arg(10)->Arg(1)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

uint32_t FakeNow = 0;
uint32_t FakeTick() { return FakeNow; }

// The protocol alone on the same captures, in the blocks a port thread reads at 4800 baud (96
// bytes every 20 ms) and with its empty polls: CPU time per published fix.
void BM_NmeaCpuPerFix(benchmark::State &state) {
  std::vector<cycle_t> cycles;
  for (const char *log : {"bu353s4.log", "haicom-305n.log", "garmin48.log"}) {
    const auto more = Cycles(ReadCaptureLines(std::string(TROVA_SHARED_DATA) + "/nmea/" + log));
    cycles.insert(cycles.end(), more.begin(), more.end());
  }
  OpenSettingsKey();
  WriteSettingBool(u"KeepTrackVisible", false);
  uint32_t (*saved)() = GpsTick;
  GpsTick = FakeTick;
  GpsUpdatePeriod = 1000;
  size_t fixes = 0;
  trova_test::SetServiceCallHook(OnCall);
  for (auto _ : state) {
    const size_t before = Publishes.size();
    CNMEA0183 nmea;
    nmea.Start();
    for (const cycle_t &c : cycles) {
      const uint32_t start = FakeNow;
      for (size_t at = 0; at < c.text.size(); at += 96) {
        FakeNow += 20;
        const size_t n = std::min<size_t>(96, c.text.size() - at);
        nmea.OnData(reinterpret_cast<const uint8_t *>(c.text.data() + at), static_cast<uint32_t>(n));
      }
      while (FakeNow - start < 1000) {
        FakeNow += 20;
        nmea.OnData(nullptr, 0);
      }
    }
    fixes += Publishes.size() - before;
    (void)trova_test::TakeServiceCalls();
  }
  trova_test::SetServiceCallHook(nullptr);
  GpsTick = saved;
  state.counters["fixes"] = benchmark::Counter(static_cast<double>(fixes), benchmark::Counter::kAvgIterations);
  // Seconds per fix.
  state.counters["time_per_fix"] =
      benchmark::Counter(static_cast<double>(fixes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NmeaCpuPerFix)->Unit(benchmark::kMillisecond);

}  // namespace
