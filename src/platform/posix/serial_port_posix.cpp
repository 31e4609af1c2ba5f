// SerialPort over termios, on the device paths the tests give per port.
#include "platform/serial_port.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace {

// Guards PortPaths. Open holds it only while copying a path, not while opening the device.
std::mutex PathLock;
// Indexed by port number, 1 to 9; entry 0 is not used.
std::string PortPaths[10];

// B0 marks a rate that is not supported. In termios it means hang up, so SetBaudRate must refuse
// it before setting the speed.
speed_t SpeedOf(uint32_t rate) {
  switch (rate) {
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    default: return B0;
  }
}

}  // namespace

// Takes effect at the next Open of that port; a null path makes that Open fail.
void SetSerialPortPath(int port, const char *path) {
  if (port < 1 || port > 9) return;
  std::lock_guard<std::mutex> guard(PathLock);
  PortPaths[port] = path ? path : "";
}

bool SerialPort::Open(const char16_t *name) {
  // The old device is closed first, so a failed Open leaves the port closed.
  Close();
  const int port = SerialPortNumber(name);
  if (port == 0) return false;
  std::string path;
  {
    std::lock_guard<std::mutex> guard(PathLock);
    path = PortPaths[port];
  }
  if (path.empty()) return false;
  // Reads take what waits and never block; the thread polls.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  termios tio;
  // A device that gives no terminal settings is still opened, just without raw mode.
  if (tcgetattr(fd, &tio) == 0) {
    cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines and CREAD turns the receiver on.
    tio.c_cflag |= CLOCAL | CREAD;
    tcsetattr(fd, TCSANOW, &tio);
  }
  handle_ = fd;
  return true;
}

uint32_t SerialPort::BytesWaiting() {
  if (!IsOpen()) return 0;
  int n = 0;
  if (ioctl(static_cast<int>(handle_), FIONREAD, &n) != 0 || n < 0) return 0;
  return static_cast<uint32_t>(n);
}

bool SerialPort::SetBaudRate(uint32_t rate) {
  termios tio;
  const speed_t speed = SpeedOf(rate);
  if (!IsOpen() || speed == B0 || tcgetattr(static_cast<int>(handle_), &tio) != 0) return false;
  // Clearing these bits and adding CS8 gives eight data bits, no parity and one stop bit.
  tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB);
  tio.c_cflag |= CS8;
  tio.c_iflag &= ~INPCK;
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  return tcsetattr(static_cast<int>(handle_), TCSANOW, &tio) == 0;
}

// Reads never wait here (the descriptor does not block), which is within every time-out.
bool SerialPort::SetTimeouts() { return IsOpen(); }

void SerialPort::Purge() {
  if (IsOpen()) tcflush(static_cast<int>(handle_), TCIOFLUSH);
}

uint32_t SerialPort::Read(void *buffer, uint32_t count) {
  if (!IsOpen() || count == 0) return 0;
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), buffer, count);
    // With nothing waiting, the non-blocking read fails with EAGAIN and the result is 0, the same
    // as for an error.
    if (n >= 0) return static_cast<uint32_t>(n);
    if (errno != EINTR) return 0;
  }
}

uint32_t SerialPort::Write(const void *bytes, uint32_t count) {
  if (!IsOpen()) return 0;
  const char *p = static_cast<const char *>(bytes);
  uint32_t done = 0;
  // A full output queue gets a few short tries, as a write time-out would allow.
  for (int tries = 0; done < count && tries < 20;) {
    const ssize_t n = ::write(static_cast<int>(handle_), p + done, count - done);
    if (n > 0) {
      done += static_cast<uint32_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // Only a full queue uses up a try, and progress does not reset the count, so one call sleeps
      // at least 1 ms up to 20 times and may then return a short count.
      ++tries;
      usleep(1000);
    } else {
      break;
    }
  }
  return done;
}

void SerialPort::Close() {
  if (!IsOpen()) return;
  ::close(static_cast<int>(handle_));
  // Marks the port closed, so another Close does nothing.
  handle_ = kClosed;
}
