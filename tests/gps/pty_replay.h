#pragma once
// Replaying a receiver capture into a socat pseudo-terminal pair (native build): the program
// opens one end as a COM port, the replay writes the other at the receiver's pace or faster.
// Shared by the replay tests and the GPS benchmark; no test framework here.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trova_test::gps {

// The lines of a capture without its '#' comment lines, each with its line end; empty when the
// file cannot be read.
std::vector<std::string> ReadCaptureLines(const std::string &path);

// The capture in cycles: a cycle begins at an RMC or GGA whose time differs from the cycle's.
struct cycle_t {
  std::string text;
  // Time of day of the cycle in seconds; -1 when none of its lines has one.
  double seconds = -1;
  // Lines of the capture it holds: [first, last).
  size_t first = 0, last = 0;
};
std::vector<cycle_t> Cycles(const std::vector<std::string> &lines);

// Two pseudo-terminals linked by socat: SetSerialPortPath points port n at one, the replay
// writes and reads the other. The socat process ends with the object.
class SocatPair {
 public:
  explicit SocatPair(int port);
  ~SocatPair();
  SocatPair(const SocatPair &) = delete;
  SocatPair &operator=(const SocatPair &) = delete;
  bool ok() const;
  void Write(const char *bytes, size_t n);
  // What the program wrote since the last call.
  std::vector<uint8_t> ReadAll();

 private:
  int port_;
  std::string dir_;
  int pid_ = -1;
  int feed_ = -1;
};

// Sends each cycle at its time step divided by `pace`, its bytes at 4800 baud times `pace`;
// returns when each cycle's last byte went out.
std::vector<std::chrono::steady_clock::time_point> FeedCycles(SocatPair &pair, const std::vector<cycle_t> &cycles,
                                                              int pace);

}  // namespace trova_test::gps
