/*
 * Gives the GPS tests their controlled surroundings: a clock moved by hand, settings that vanish
 * after each test, sentences with checksums, dates and expected values to compare with, and a
 * terminal in place of a serial port. A test writes settings and creates its TestPty before
 * starting the link, because the port path is registered in the constructor. The clock value is
 * one static atomic shared by every FakeClock, as the hook it installs is a plain function.
 * Teardown stops the link before it undoes anything else.
 */
#include "gps/gps_fixture.h"

#include "gps/pty_replay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "foundation/settings.h"
#include "gps/gps_services.h"
#include "model/map_data.h"
#include "platform/serial_port.h"
#include "support/service_fakes.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace trova_test::gps {

std::atomic<uint32_t> FakeClock::now_{0};

FakeClock::FakeClock() : saved_(GpsTick) {
  // The start value is stored before Tick is installed, so no reader sees the value an earlier
  // clock left behind.
  now_ = 100000;
  GpsTick = Tick;
}
FakeClock::~FakeClock() { GpsTick = saved_; }
uint32_t FakeClock::Tick() { return now_; }

void GpsTest::SetUp() {
  OpenSettingsKey();
  ASSERT_NE(SettingsKey, nullptr);
  ResetServiceFakes();
  // The live track has tests of its own.
  SetDword(u"KeepTrackVisible", 0);
  CGpsSatellitesAccess sats;
  sats.table = gps_sat_table_t{};
}

void GpsTest::TearDown() {
  // Must come first: a port thread still running could publish a fix or add track points after the
  // resets below.
  StopGps();
  for (const std::u16string &name : written_) PlatformDeleteSetting(SettingsKey, name.c_str());
  PublishGpsFix(gps_fix_t{});
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    ClearMapData(TheMap);
    DropLiveTrack();
  }
  ResetServiceFakes();
}

void GpsTest::SetDword(const char16_t *name, uint32_t value) {
  // A name set several times is listed and deleted as often.
  written_.push_back(name);
  WriteSettingDword(name, value);
}

void GpsTest::SetText(const char16_t *name, const char16_t *text) {
  written_.push_back(name);
  WriteSettingString(name, text);
}

std::vector<std::string> GpsTest::Calls(const std::string &prefix) {
  std::vector<std::string> out;
  // Calls without the prefix are discarded, not put back, so a test that needs two prefixes cannot
  // ask for them one after the other.
  for (std::string &c : TakeServiceCalls())
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(std::move(c));
  return out;
}

std::string Sentence(const std::string &body, bool lf_only) {
  unsigned sum = 0;
  // XOR of the bytes between "$" and "*": "AB" gives 41 ^ 42 = 03, hence "*03". The unsigned type
  // keeps bytes above 7F from sign-extending past two hex digits.
  for (unsigned char c : body) sum ^= c;
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X%s", sum, lf_only ? "\n" : "\r\n");
  return "$" + body + tail;
}

double OleDate(int year, int month, int day, int hour, int minute, double second) {
  // Days from the civil date (proleptic Gregorian), counted here independently of the program.
  int y = year - (month <= 2);
  // Years run from March here, which puts the leap day last. The -399 makes the division round
  // down for negative years.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days_1970 = era * 146097 + doe - 719468;
  // 25569 days lie between 1899-12-30 and 1970-01-01. Noon on 1970-01-01 has era 4, yoe 369, doy
  // 306 and doe 135080, so days_1970 is 0 and the result 25569.5.
  return static_cast<double>(days_1970 + 25569) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

double IsoToOle(const std::string &iso) {
  int y, mo, d, h, mi;
  double s;
  // An empty or malformed time yields 0; the trailing "Z" is not checked.
  if (std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%lf", &y, &mo, &d, &h, &mi, &s) != 6) return 0;
  return OleDate(y, mo, d, h, mi, s);
}

std::vector<std::string> CaptureLines(const std::string &path) {
  std::vector<std::string> lines = ReadCaptureLines(path);
  EXPECT_FALSE(lines.empty()) << path;
  return lines;
}

bool gpsd_report_t::Has(const char *key) const {
  for (const auto &[k, v] : values)
    if (k == key) return true;
  return false;
}

double gpsd_report_t::Get(const char *key) const {
  for (const auto &[k, v] : values)
    if (k == key) return v;
  // A missing key fails the test but lets it continue with 0, so optional keys need Has first.
  ADD_FAILURE() << "no " << key;
  return 0;
}

namespace {

// The numbers "key":value of one JSON object, nested objects and arrays left out.
void ReadNumbers(const std::string &json, size_t from, size_t to, std::vector<std::pair<std::string, double>> &out) {
  int depth = 0;
  for (size_t i = from; i < to; ++i) {
    const char c = json[i];
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') --depth;
    // Depth 1 is the object that opens at `from`; quotes at other depths are passed over.
    if (c != '"' || depth != 1) continue;
    const size_t close = json.find('"', i + 1);
    // A quoted text with no colon after it is a value, so the scan jumps to its closing quote.
    if (close == std::string::npos || close + 1 >= to || json[close + 1] != ':') {
      i = close;
      continue;
    }
    const std::string key = json.substr(i + 1, close - i - 1);
    const char *value = json.c_str() + close + 2;
    char *end = nullptr;
    const double v = std::strtod(value, &end);
    if (end != value) out.emplace_back(key, v);
    // Resumes at the colon, so that a brace, bracket or quote opening the value is still seen by
    // the loop.
    i = close + 1;
  }
}

}  // namespace

gpsd_check_t ReadGpsdCheck(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  gpsd_check_t check;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] != '{') {
      check.lines.push_back(line);
      continue;
    }
    gpsd_report_t r;
    // Reports ahead of the first sentence get index 0 as well.
    r.line = check.lines.empty() ? 0 : check.lines.size() - 1;
    r.sky = line.find("\"class\":\"SKY\"") != std::string::npos;
    if (!r.sky && line.find("\"class\":\"TPV\"") == std::string::npos) continue;
    const size_t t = line.find("\"time\":\"");
    if (t != std::string::npos) r.time = line.substr(t + 8, line.find('"', t + 8) - t - 8);
    ReadNumbers(line, 0, line.size(), r.values);
    const size_t sats = line.find("\"satellites\":[");
    for (size_t at = sats == std::string::npos ? std::string::npos : line.find('{', sats); at != std::string::npos;
         at = line.find('{', at + 1)) {
      const size_t end = line.find('}', at);
      std::vector<std::pair<std::string, double>> v;
      ReadNumbers(line, at, end + 1, v);
      gpsd_report_t one;
      one.values = v;
      // A satellite without a signal has no "ss".
      r.satellites.push_back({one.Get("PRN"), one.Get("el"), one.Get("az"), one.Has("ss") ? one.Get("ss") : 0});
    }
    check.reports.push_back(std::move(r));
  }
  return check;
}

#ifndef _WIN32
TestPty::TestPty(int port) : port_(port) {
  char name[256];
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    // Leaves ok() false and gives the destructor nothing to close.
    master_ = slave_ = -1;
    return;
  }
  termios tio;
  tcgetattr(slave_, &tio);
  // Raw mode keeps the terminal from echoing or translating bytes, which would corrupt binary
  // packets and line ends.
  cfmakeraw(&tio);
  tcsetattr(slave_, TCSANOW, &tio);
  // Without O_NONBLOCK the inner loop of Read would hang once the terminal is drained.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  SetSerialPortPath(port, name);
}

TestPty::~TestPty() {
  SetSerialPortPath(port_, nullptr);
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void TestPty::Write(const void *bytes, size_t n) {
  const char *p = static_cast<const char *>(bytes);
  while (n > 0) {
    const ssize_t w = write(master_, p, n);
    // A full buffer fails the non-blocking write; the rest is tried again from where it stopped.
    if (w <= 0) {
      usleep(1000);
      continue;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

std::vector<uint8_t> TestPty::Read(size_t at_least, int ms) {
  std::vector<uint8_t> out;
  for (int waited = 0; waited <= ms; waited += 5) {
    uint8_t buffer[4096];
    ssize_t n;
    while ((n = read(master_, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + n);
    // Tested after draining, so the result may exceed at_least; on timeout it may be shorter.
    if (out.size() >= at_least) break;
    usleep(5000);
  }
  return out;
}
#else
TestPty::TestPty(int port) : port_(port) {}
TestPty::~TestPty() {}
void TestPty::Write(const void *, size_t) {}
std::vector<uint8_t> TestPty::Read(size_t, int) { return {}; }
#endif

}  // namespace trova_test::gps
