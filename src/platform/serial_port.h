#pragma once
// The serial port of one GPS port thread. Windows opens "COMn:" itself; the native build opens
// the path a test gave for port n (a pseudo-terminal), so the same code reads both.
//
// The port is raw (no line editing, no echo): 8 data bits, one stop bit, parity not checked.
#include <cstdint>

class SerialPort {
 public:
  SerialPort() = default;
  SerialPort(const SerialPort &) = delete;
  SerialPort &operator=(const SerialPort &) = delete;
  ~SerialPort() { Close(); }

  // `name` is "COMn:" with one digit n from 1 to 9; no other program may share the port.
  bool Open(const char16_t *name);
  bool IsOpen() const { return handle_ != kClosed; }
  // Bytes in the input queue; 0 when the port reports an error.
  uint32_t BytesWaiting();
  // 8 data bits, one stop bit, parity checking off. False when the system refuses the rate.
  bool SetBaudRate(uint32_t rate);
  // 100 ms between bytes, 10 ms per byte plus 10 ms for a read or a write.
  bool SetTimeouts();
  // Drops what waits in both directions.
  void Purge();
  // Bytes read or written; never blocks longer than the time-outs allow.
  uint32_t Read(void *buffer, uint32_t count);
  uint32_t Write(const void *bytes, uint32_t count);
  void Close();

 private:
  static constexpr intptr_t kClosed = -1;
  // A file descriptor in the native build, a HANDLE on Windows.
  intptr_t handle_ = kClosed;
};

// Port number (1 to 9) of a "COMn:" name; 0 for any other text.
inline int SerialPortNumber(const char16_t *name) {
  if (!name || name[0] != u'C' || name[1] != u'O' || name[2] != u'M') return 0;
  if (name[3] < u'1' || name[3] > u'9' || name[4] != u':' || name[5] != 0) return 0;
  return name[3] - u'0';
}

// Native build: the device path that stands for port n (1 to 9); null or empty: the port
// cannot be opened. Tests set it before they start the link.
void SetSerialPortPath(int port, const char *path);
