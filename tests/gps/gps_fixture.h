#pragma once
// Shared by the GPS tests: a clock the test moves, settings written and removed again, NMEA
// lines with their checksum, a pseudo-terminal for a port, and the expected values gpsd wrote
// beside the receiver captures.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "gps/gps_fix.h"
#include "gps/gps_link.h"

namespace trova_test::gps {

// Replaces GpsTick while installed.
class FakeClock {
 public:
  FakeClock();
  ~FakeClock();
  void Set(uint32_t ms) { now_ = ms; }
  void Advance(uint32_t ms) { now_ += ms; }

 private:
  static uint32_t Tick();
  static std::atomic<uint32_t> now_;
  uint32_t (*saved_)();
};

// Opens the settings, forgets the service record, and on the way out stops the link, removes
// every setting it wrote and resets the current fix and the live track.
class GpsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void SetDword(const char16_t *name, uint32_t value);
  void SetText(const char16_t *name, const char16_t *text);
  // The service calls since the last look, with `prefix` only.
  std::vector<std::string> Calls(const std::string &prefix);

 private:
  std::vector<std::u16string> written_;
};

// "$" body "*hh" CR LF, or LF alone with `lf_only`.
std::string Sentence(const std::string &body, bool lf_only = false);

// OLE date of a UTC calendar time, by days counted from 1899-12-30.
double OleDate(int year, int month, int day, int hour, int minute, double second);

// The lines of a capture without its '#' comment lines, each with its line end.
std::vector<std::string> CaptureLines(const std::string &path);

// One report of gpsd's .chk: the sentence it came after and the numbers it holds.
struct gpsd_report_t {
  // Index of the NMEA line of the capture it followed.
  size_t line;
  bool sky;
  // The text of "time" ("2001-06-06T22:53:08.000Z"), empty when none.
  std::string time;
  std::vector<std::pair<std::string, double>> values;
  bool Has(const char *key) const;
  double Get(const char *key) const;
  // Satellites of a SKY report: PRN, elevation, azimuth, signal ratio.
  std::vector<std::vector<double>> satellites;
};
// The NMEA lines of the .chk (without line ends) and the reports after each.
struct gpsd_check_t {
  std::vector<std::string> lines;
  std::vector<gpsd_report_t> reports;
};
gpsd_check_t ReadGpsdCheck(const std::string &path);

// A pseudo-terminal standing for port n (native build only): the program opens "COMn:" and
// the test reads and writes the other end.
class TestPty {
 public:
  explicit TestPty(int port);
  ~TestPty();
  bool ok() const { return master_ >= 0; }
  void Write(const void *bytes, size_t n);
  // What the program wrote, waiting up to `ms` for at least `at_least` bytes.
  std::vector<uint8_t> Read(size_t at_least, int ms);

 private:
  int port_;
  int master_ = -1;
  int slave_ = -1;
};

// OLE date of an ISO time "yyyy-mm-ddThh:mm:ss.sssZ".
double IsoToOle(const std::string &iso);

}  // namespace trova_test::gps
