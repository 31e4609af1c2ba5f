#pragma once
// Garmin's binary serial protocol at 9600 baud: packets of DLE, id, size, data, checksum, DLE,
// ETX, where every 0x10 in size, data and checksum is sent twice. CGarminProtocol asks the
// receiver for position records (PVT, 64 bytes), acknowledges each, and publishes each as a fix
// at once.
//
// Real receivers: some send position records on their own and never acknowledge the start
// command (the record then is the answer); satellite records (id 114) come between them.
// Receivers with the week-number rollover report dates 1024 weeks early; the dates are
// published as received.
#include <cstdint>

#include "gps/gps_fix.h"
#include "gps/gps_link.h"

// Two's complement of the 8-bit sum.
uint8_t GarminChecksum(const uint8_t *bytes, uint32_t n);

// The fix of a position record (64 bytes, little-endian, unaligned). False for a record without
// a position (fix kind 0 or 1) and for one whose position is not a place on Earth.
bool GarminPvtToFix(const uint8_t *record, gps_fix_t *fix);
// Publishes the fix of a record; a record without a fix begins a new track segment instead.
void ConvertGarminPvt(const uint8_t *record);

class CGarminProtocol final : public CGpsProtocol {
 public:
  static constexpr uint32_t kBufferSize = 256;
  static constexpr uint32_t kPvtSize = 64;

  const char *GetName() const override { return "Garmin protocol"; }
  void Start() override;
  // Sends the stop command, whatever the state.
  void Stop() override;
  uint32_t OnData(const uint8_t *bytes, uint32_t count) override;

  bool Awaiting() const { return awaiting_; }
  bool Acknowledged() const { return acknowledged_; }

 private:
  enum class dispatch_t { kMalformed, kIgnored, kDispatched };
  dispatch_t DispatchPacket();
  void RequestPvt();
  void Send(const uint8_t *packet);

  uint8_t previous_ = 0;
  // The packet being received, without its leading DLE and ETX: id, size, data, checksum and
  // the DLE before the ETX.
  uint8_t buffer_[kBufferSize];
  uint32_t count_ = 0;
  uint32_t last_command_ = 0;
  // The start command is unanswered.
  bool awaiting_ = false;
  bool acknowledged_ = false;
  uint32_t last_data_ = 0;
};
