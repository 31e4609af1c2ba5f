/*
 * Turns a captured receiver log into timed cycles and plays them into one end of a socat
 * pseudo-terminal pair, while the program under test opens the other end as a serial port. Lines
 * go from ReadCaptureLines through Cycles, and the cycle times then set the schedule by which
 * FeedCycles sends through SocatPair::Write. Check ok() on a new pair before writing, because the
 * constructor reports no failure and Write keeps trying until its bytes are gone. On Windows the
 * pair is a stub whose ok() is false.
 */
#include "gps/pty_replay.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/serial_port.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
extern char **environ;
#endif

namespace trova_test::gps {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

std::vector<std::string> ReadCaptureLines(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '#') continue;
    // getline drops the line feed and hits the end of the file only on a last line without one, so
    // the text keeps the exact bytes of the capture, CR included.
    if (!in.eof()) line += '\n';
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

namespace {

double TimeOfLine(const std::string &line) {
  if (line.compare(0, 7, "$GPRMC,") != 0 && line.compare(0, 7, "$GPGGA,") != 0) return -1;
  int h, m;
  double s;
  // "123519.25" reads as 12, 35 and 19.25, which gives 45319.25 seconds. An empty time field fails
  // the first conversion and gives -1.
  if (std::sscanf(line.c_str() + 7, "%2d%2d%lf", &h, &m, &s) != 3) return -1;
  return h * 3600 + m * 60 + s;
}

}  // namespace

std::vector<cycle_t> Cycles(const std::vector<std::string> &lines) {
  std::vector<cycle_t> cycles;
  for (size_t i = 0; i < lines.size(); ++i) {
    const double t = TimeOfLine(lines[i]);
    // Lines without a time stay in the current cycle, and lines ahead of the first timed one share
    // its cycle. The test is for a different time, not a later one, so the step back at midnight
    // also opens a cycle.
    if (cycles.empty() || (t >= 0 && cycles.back().seconds >= 0 && t != cycles.back().seconds)) {
      cycles.emplace_back();
      cycles.back().first = i;
    }
    if (cycles.back().seconds < 0) cycles.back().seconds = t;
    cycles.back().text += lines[i];
    cycles.back().last = i + 1;
  }
  return cycles;
}

#ifndef _WIN32
SocatPair::SocatPair(int port) : port_(port) {
  const auto stamp = clock_type::now().time_since_epoch().count();
  const fs::path dir = fs::temp_directory_path() / ("trova-socat-" + std::to_string(stamp));
  dir_ = dir.string();
  fs::create_directories(dir);
  // socat looks every pty-interval for the program to open its end; the default is a second.
  const std::string feed = "pty,raw,echo=0,wait-slave,pty-interval=0.005,link=" + (dir / "feed").string();
  const std::string gps = "pty,raw,echo=0,wait-slave,pty-interval=0.005,link=" + (dir / "gps").string();
  const char *argv[] = {"socat", "-b", "4096", feed.c_str(), gps.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "socat", &actions, nullptr, const_cast<char **>(argv), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  for (int i = 0; i < 500 && pid_ > 0 && !fs::exists(dir / "feed"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // O_NONBLOCK lets ReadAll stop when nothing is waiting, and O_NOCTTY keeps the terminal from
  // becoming the controlling one of this process.
  feed_ = open((dir / "feed").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (feed_ >= 0) {
    termios tio;
    tcgetattr(feed_, &tio);
    // Raw mode stops the terminal from echoing or from translating CR and LF, so the bytes pass
    // unchanged.
    cfmakeraw(&tio);
    tcsetattr(feed_, TCSANOW, &tio);
  }
  // With wait-slave, socat stays at its first address until that end is opened, so this link
  // appears only after the open above. Waiting for both links first would use up the five seconds.
  for (int i = 0; i < 500 && pid_ > 0 && !fs::exists(dir / "gps"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  SetSerialPortPath(port_, (dir / "gps").c_str());
}

SocatPair::~SocatPair() {
  SetSerialPortPath(port_, nullptr);
  if (feed_ >= 0) close(feed_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Reaps the child and makes sure socat has ended before its directory is removed.
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

bool SocatPair::ok() const { return pid_ > 0 && feed_ >= 0 && fs::exists(fs::path(dir_) / "gps"); }

void SocatPair::Write(const char *p, size_t n) {
  while (n > 0) {
    // A write may take only part of the bytes, or none while the terminal's buffer is full; the
    // rest is tried again after a millisecond.
    const ssize_t w = write(feed_, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<size_t>(w);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

std::vector<uint8_t> SocatPair::ReadAll() {
  std::vector<uint8_t> out;
  uint8_t buffer[4096];
  ssize_t n;
  while ((n = read(feed_, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + n);
  return out;
}

std::vector<clock_type::time_point> FeedCycles(SocatPair &pair, const std::vector<cycle_t> &cycles, int pace) {
  // A byte takes ten bits on the line, so pace 1 is 0.48 bytes per millisecond. The pace is also a
  // divisor below and must be at least 1.
  const double bytes_per_ms = 4800.0 / 10 / 1000 * pace;
  std::vector<clock_type::time_point> ends;
  const auto start = clock_type::now();
  double at_ms = 0;
  for (size_t c = 0; c < cycles.size(); ++c) {
    if (c > 0) {
      double step = cycles[c].seconds - cycles[c - 1].seconds;
      // Gaps and jumps of a log go at one second.
      if (cycles[c].seconds < 0 || cycles[c - 1].seconds < 0 || step <= 0 || step > 5) step = 1;
      at_ms += step * 1000 / pace;
    }
    // Due times count from the common start, so late wake-ups do not add up. A cycle already
    // overdue goes out at once.
    std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(at_ms * 1000)));
    const std::string &text = cycles[c].text;
    const auto burst = clock_type::now();
    // Small pieces a few milliseconds apart, as a line at that rate leaves no gap a 20 ms poll
    // could see.
    const size_t piece = std::max<size_t>(1, static_cast<size_t>(bytes_per_ms * 5));
    // At pace 1 a piece is 2 bytes (2.4 cut down), and once 48 bytes are out the next piece waits
    // until 100 ms after the burst began. There is no wait after the last piece, so the recorded
    // end is when its write returned.
    for (size_t sent = 0; sent < text.size();) {
      const size_t n = std::min(piece, text.size() - sent);
      pair.Write(text.data() + sent, n);
      sent += n;
      if (sent < text.size())
        std::this_thread::sleep_until(burst + std::chrono::microseconds(static_cast<int64_t>(sent / bytes_per_ms * 1000)));
    }
    ends.push_back(clock_type::now());
  }
  return ends;
}
#else
SocatPair::SocatPair(int port) : port_(port) {}
SocatPair::~SocatPair() {}
bool SocatPair::ok() const { return false; }
void SocatPair::Write(const char *, size_t) {}
std::vector<uint8_t> SocatPair::ReadAll() { return {}; }
std::vector<clock_type::time_point> FeedCycles(SocatPair &, const std::vector<cycle_t> &, int) { return {}; }
#endif

}  // namespace trova_test::gps
