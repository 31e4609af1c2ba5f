// SerialPort over the Win32 communications functions.
#include "platform/serial_port.h"

#include <windows.h>

namespace {

HANDLE AsHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

// Windows opens its own ports by name; nothing to map.
void SetSerialPortPath(int, const char *) {}

bool SerialPort::Open(const char16_t *name) {
  // Any earlier port is released first, so reopening the same one does not collide with its own
  // exclusive handle; after a failed Open the object is closed.
  Close();
  if (SerialPortNumber(name) == 0) return false;
  HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(name), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return false;
  handle_ = reinterpret_cast<intptr_t>(h);
  return true;
}

uint32_t SerialPort::BytesWaiting() {
  if (!IsOpen()) return 0;
  DWORD errors = 0;
  COMSTAT status{};
  // This call also clears the port's error state, which can otherwise hold up further reads and
  // writes.
  if (!ClearCommError(AsHandle(handle_), &errors, &status)) return 0;
  return status.cbInQue;
}

bool SerialPort::SetBaudRate(uint32_t rate) {
  if (!IsOpen()) return false;
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  // The current state is read first so that settings not named below, flow control among them,
  // stay as they were.
  if (!GetCommState(AsHandle(handle_), &dcb)) return false;
  dcb.fParity = FALSE;
  dcb.BaudRate = rate;
  dcb.ByteSize = 8;
  dcb.StopBits = ONESTOPBIT;
  return SetCommState(AsHandle(handle_), &dcb) != 0;
}

bool SerialPort::SetTimeouts() {
  if (!IsOpen()) return false;
  COMMTIMEOUTS t{};
  // For a read of 20 bytes the total limit is 20 * 10 + 10 = 210 ms; a gap over 100 ms after the
  // first byte ends it sooner.
  t.ReadIntervalTimeout = 100;
  t.ReadTotalTimeoutMultiplier = 10;
  t.ReadTotalTimeoutConstant = 10;
  t.WriteTotalTimeoutMultiplier = 10;
  t.WriteTotalTimeoutConstant = 10;
  return SetCommTimeouts(AsHandle(handle_), &t) != 0;
}

void SerialPort::Purge() {
  if (IsOpen()) PurgeComm(AsHandle(handle_), PURGE_RXCLEAR | PURGE_TXCLEAR);
}

uint32_t SerialPort::Read(void *buffer, uint32_t count) {
  DWORD n = 0;
  // A time-out is a success with fewer bytes, so 0 can mean silence as well as a failure.
  if (!IsOpen() || !ReadFile(AsHandle(handle_), buffer, count, &n, nullptr)) return 0;
  return n;
}

uint32_t SerialPort::Write(const void *bytes, uint32_t count) {
  DWORD n = 0;
  if (!IsOpen() || !WriteFile(AsHandle(handle_), bytes, count, &n, nullptr)) return 0;
  return n;
}

void SerialPort::Close() {
  if (!IsOpen()) return;
  CloseHandle(AsHandle(handle_));
  handle_ = kClosed;
}
