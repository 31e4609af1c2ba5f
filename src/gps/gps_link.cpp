#include "gps/gps_link.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/settings.h"
#include "gps/garmin_protocol.h"
#include "gps/gps_services.h"
#include "gps/nmea0183.h"
#include "gps/track_recorder.h"
#include "platform/clock.h"
#include "platform/serial_port.h"

critical_section GpsLock;
std::atomic<uint32_t> GpsUpdatePeriod{1000};
uint32_t (*GpsTick)() = TickCount;
void (*GpsThreadCreatedTestHook)(int port_number) = nullptr;

namespace {

constexpr int kPortCount = 9;
constexpr uint32_t kPollMs = 20;
constexpr uint32_t kReadBlock = 1024;
// A lost link shows its status this long before the box.
constexpr uint32_t kLostStatusMs = 2000;

// Under GpsLock.
gps_fix_t CurrentFix{};
// Where the last move was recorded: moves are measured from there, so slow travel adds up.
gps_fix_t LastMove{};
pstring StatusText;
std::vector<std::thread> PortThreads;

// 1 while stopped, also at program start.
std::atomic<uint8_t> StopFlag{1};
std::atomic<int32_t> LivePortThreads{0};
std::atomic<uint32_t> Generation{0};
// Some port of the current start could be opened: a later failing port reports nothing.
std::atomic<bool> AnyPortOpened{false};

// The stop and link events: manual reset, waited for together.
std::mutex SignalLock;
std::condition_variable Signals;
bool StopSignal = false;
bool LinkSignal = false;

std::mutex SatelliteLock;
gps_sat_table_t Satellites{};

void SetSignals(bool stop, bool link) {
  {
    std::lock_guard<std::mutex> guard(SignalLock);
    StopSignal = stop;
    LinkSignal = link;
  }
  Signals.notify_all();
}

void RaiseStop() {
  {
    std::lock_guard<std::mutex> guard(SignalLock);
    StopSignal = true;
  }
  Signals.notify_all();
}

void SetLink(bool on) {
  {
    std::lock_guard<std::mutex> guard(SignalLock);
    LinkSignal = on;
  }
  Signals.notify_all();
}

// True when the stop event (or, with `link_too`, the link event) is set within `ms`.
bool WaitSignals(bool link_too, uint32_t ms) {
  std::unique_lock<std::mutex> guard(SignalLock);
  return Signals.wait_for(guard, std::chrono::milliseconds(ms),
                          [&] { return StopSignal || (link_too && LinkSignal); });
}

void ClearSignalRatios() {
  std::lock_guard<std::mutex> guard(SatelliteLock);
  for (gps_sat_t &s : Satellites.sats) s.snr = 0;
}

// What StopGps does before it waits: the port threads see the stop at their next poll.
void SignalStop() {
  ClearSignalRatios();
  StopFlag = 1;
  RaiseStop();
}

// The last port thread of a start found no port it could open.
void ReportNoPort(uint32_t generation) {
  if (StopFlag || AnyPortOpened || generation != Generation) return;
  SetGpsStatus("Unable to open any COM port.");
  SignalStop();
  GpsLinkEnded(gps_link_end_t::kNoPort, generation);
}

// Calls the protocol's Stop on every way out of an attempt.
class protocol_stop_t {
 public:
  explicit protocol_stop_t(CGpsProtocol &p) : p_(p) {}
  ~protocol_stop_t() { p_.Stop(); }

 private:
  CGpsProtocol &p_;
};

}  // namespace

bool IsGpsRunning() { return StopFlag == 0; }
bool GpsLinkRunning() { return IsGpsRunning(); }
uint32_t GpsLinkGeneration() { return Generation; }

void StartGps() {
  StopGps();
  SetSignals(false, false);
  StopFlag = 0;
  AnyPortOpened = false;
  const uint32_t generation = ++Generation;
  const uint32_t chosen = ReadSettingDword(u"ComAuto", 0);
  std::vector<int> ports;
  if (chosen != 0) {
    // One digit names the port; a larger number opens nothing and ends as "no port".
    ports.push_back(chosen <= kPortCount ? static_cast<int>(chosen) : 0);
  } else {
    for (int n = 1; n <= kPortCount; ++n) ports.push_back(n);
  }
  {
    // A thread that runs must find its place in the set.
    EnterLock(&GpsLock);
    cs_lock guard(&GpsLock);
    PortThreads.reserve(ports.size());
  }
  // Counted before any starts: a port that fails at once must not look like the last one.
  LivePortThreads = static_cast<int32_t>(ports.size());
  for (int n : ports) {
    try {
      std::thread thread(GpsPortThread, n);
      {
        EnterLock(&GpsLock);
        cs_lock guard(&GpsLock);
        PortThreads.push_back(std::move(thread));
      }
      if (GpsThreadCreatedTestHook) GpsThreadCreatedTestHook(n);
    } catch (const std::system_error &) {
      if (--LivePortThreads == 0) ReportNoPort(generation);
    }
  }
}

void StopGps() {
  SignalStop();
  std::vector<std::thread> threads;
  {
    EnterLock(&GpsLock);
    cs_lock guard(&GpsLock);
    threads.swap(PortThreads);
  }
  const std::thread::id self = std::this_thread::get_id();
  for (std::thread &t : threads) {
    if (t.get_id() == self)
      t.detach();
    else if (t.joinable())
      t.join();
  }
  // A thread may have read its last block after the first clearing.
  if (!threads.empty()) ClearSignalRatios();
  AddQueuedTrackPoints();
}

void GetGpsFix(gps_fix_t &out) {
  EnterLock(&GpsLock);
  cs_lock guard(&GpsLock);
  out = CurrentFix;
}

void ReplaceGpsFixForTests(const gps_fix_t &fix) {
  EnterLock(&GpsLock);
  cs_lock guard(&GpsLock);
  CurrentFix = fix;
}

bool GpsPositionMoved(const gps_fix_t &last, const gps_fix_t &fix) {
  if (!(fix.flags & kFixPosition)) return false;
  if (!(last.flags & kFixPosition)) return true;
  float t = 0.0f;
  if (fix.flags & kFixHorizontalError) t = static_cast<float>(9e-6 * static_cast<double>(fix.horizontal_error));
  // A damaged error value must not hide every move.
  if (!(t >= 0.0f) || std::isinf(t)) t = 0.0f;
  const float t_lon = t / std::cos(fix.latitude * 0.017453292f);
  const float d_lon = std::fabs(last.longitude - fix.longitude);
  const float d_lat = std::fabs(last.latitude - fix.latitude);
  // Either axis: travel due north or due east is a move too.
  return static_cast<double>(d_lon) > static_cast<double>(t_lon) || static_cast<double>(d_lat) > static_cast<double>(t);
}

void PublishGpsFix(const gps_fix_t &fix) {
  bool moved;
  {
    EnterLock(&GpsLock);
    cs_lock guard(&GpsLock);
    // The first position after fixes without one always counts.
    if (!(CurrentFix.flags & kFixPosition)) LastMove.flags = 0;
    moved = GpsPositionMoved(LastMove, fix);
    if (moved) LastMove = fix;
    CurrentFix = fix;
  }
  UpdateGpsPanel();
  if (moved) RecordTrackPoint(fix);
}

void GetGpsStatus(pstring &out) {
  EnterLock(&GpsLock);
  cs_lock guard(&GpsLock);
  out = StatusText;
}

void SetGpsStatus(const char *format, ...) {
  char16_t text[256];
  va_list args;
  va_start(args, format);
  FormatTextV(text, 256, format, args);
  va_end(args);
  {
    EnterLock(&GpsLock);
    cs_lock guard(&GpsLock);
    StatusText = text;
  }
  UpdateGpsPanel();
}

void GetGpsSatellites(gps_sat_table_t &out) {
  std::lock_guard<std::mutex> guard(SatelliteLock);
  out = Satellites;
}

CGpsSatellitesAccess::CGpsSatellitesAccess() : table(Satellites) { SatelliteLock.lock(); }
CGpsSatellitesAccess::~CGpsSatellitesAccess() { SatelliteLock.unlock(); }

int32_t GpsPortThread(int port_number) {
  const uint32_t generation = Generation;
  char16_t name[6] = u"COM?:";
  if (port_number >= 1 && port_number <= kPortCount) name[3] = static_cast<char16_t>(u'0' + port_number);
  SerialPort port;
  if (!port.Open(name)) {
    if (--LivePortThreads == 0) ReportNoPort(generation);
    return 1;
  }
  AnyPortOpened = true;
  CGarminProtocol garmin;
  CNMEA0183 nmea;
  CGpsProtocol *protocols[2] = {&garmin, &nmea};
  const uint32_t choice = ReadSettingDword(u"GpsProt", 0);
  size_t index = choice == 0 ? 0 : (choice - 1) % 2;
  while (!StopFlag) {
    if (TryGpsLink(*protocols[index], port, port_number) != 0) break;
    StartTrackSegment();
    if (choice == 0) index ^= 1;
  }
  --LivePortThreads;
  port.Close();
  return 0;
}

uint32_t TryGpsLink(CGpsProtocol &protocol, SerialPort &port, int port_number) {
  // Another port may have linked while this one was opening.
  if (WaitSignals(true, 0)) return 1;
  const uint32_t generation = Generation;
  const char *name = protocol.GetName();
  port.Purge();
  protocol.port = &port;
  protocol.Start();
  // Shown once the attempt's timeout runs, so whoever sees the status sees it counting.
  SetGpsStatus("Trying %s...", name);
  protocol_stop_t stop(protocol);
  bool linked = false;
  uint8_t buffer[kReadBlock];
  for (;;) {
    if (WaitSignals(!linked, kPollMs)) return 1;
    if (linked) TrackFileHeartbeat();
    const uint32_t waiting = port.BytesWaiting();
    uint32_t got = 0;
    if (waiting != 0) got = port.Read(buffer, std::min(waiting, kReadBlock));
    const uint32_t result = protocol.OnData(got ? buffer : nullptr, got);
    if (result == kGpsFailed) {
      if (!linked) return 0;
      SetLink(false);
      SetGpsStatus(waiting == 0 ? "No data detected." : "Protocol failure.");
      WaitSignals(false, kLostStatusMs);
      SignalStop();
      GpsLinkEnded(gps_link_end_t::kLost, generation);
      return 0;
    }
    if (!linked && result == kGpsRecognised) {
      linked = true;
      SetLink(true);
      SetGpsStatus("%s over COM%d", name, port_number);
      GpsLinkMade(generation);
    }
  }
}
