/*
 * Turns a serial byte stream into checked packets and position records into fixes. Start prepares
 * the port, clears the framing state and sends the start command; OnData then collects bytes and
 * hands each packet closed by DLE ETX to DispatchPacket, which answers the receiver and passes
 * records on to be published. OnData must also be called without bytes, since those calls notice a
 * refusal and repeat the request after a silence. The flags awaiting_ and acknowledged_ carry the
 * command's state between calls; both are false after a refusal and before Start.
 */
#include "gps/garmin_protocol.h"

#include <cmath>
#include <cstring>

#include "gps/track_recorder.h"
#include "platform/serial_port.h"

namespace {

constexpr uint8_t kDle = 0x10;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kIdAck = 6;
constexpr uint8_t kIdCommand = 10;
constexpr uint8_t kIdNak = 21;
constexpr uint8_t kIdPvt = 51;
// The start command is answered within this time, or this is no Garmin receiver.
constexpr uint32_t kAnswerMs = 3000;
constexpr uint32_t kGarminBaud = 9600;
// 1989-12-31, the first day of the receivers' weeks, as an OLE date.
constexpr double kGarminEpoch = 32873.0;
constexpr double kDegreesPerRadian = 57.29577791868204;

// Sent as they stand, framing included. The checksum covers id, size and data: 0x0A + 0x02 + 0x31
// = 0x3D, negated 0xC3. No byte between the framing is 0x10, so none needs doubling.
const uint8_t kStartPacket[8] = {0x10, 0x0A, 0x02, 0x31, 0x00, 0xC3, 0x10, 0x03};
const uint8_t kStopPacket[8] = {0x10, 0x0A, 0x02, 0x32, 0x00, 0xC2, 0x10, 0x03};
const uint8_t kAckPvt[8] = {0x10, 0x06, 0x02, 0x33, 0x00, 0xC5, 0x10, 0x03};
const uint8_t kNakPvt[8] = {0x10, 0x15, 0x02, 0x33, 0x00, 0xB6, 0x10, 0x03};

uint32_t U32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
float F32(const uint8_t *p) {
  const uint32_t bits = U32(p);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
double F64(const uint8_t *p) {
  const uint64_t bits = static_cast<uint64_t>(U32(p)) | static_cast<uint64_t>(U32(p + 4)) << 32;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

uint8_t GarminChecksum(const uint8_t *bytes, uint32_t n) {
  uint8_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  return static_cast<uint8_t>(-sum);
}

bool GarminPvtToFix(const uint8_t *r, gps_fix_t *fix) {
  const uint16_t kind = U16(r + 16);
  if (kind < 2) return false;
  // NaN fails both comparisons below, and their negation turns that into a refusal.
  const float latitude = static_cast<float>(F64(r + 26) * kDegreesPerRadian);
  const float longitude = static_cast<float>(F64(r + 34) * kDegreesPerRadian);
  // A damaged record must not put the cursor or the track off the Earth.
  if (!(std::fabs(latitude) <= 90.0f) || !(std::fabs(longitude) <= 180.0f)) return false;
  gps_fix_t f{};
  // Seconds less the whole-second correction become a fraction of a day, added to the day count:
  // 43218 s, correction 18 and day 1 give 32874.5.
  f.time = (F64(r + 18) - static_cast<double>(U16(r + 58))) * (1.0 / 86400) +
           (static_cast<double>(U32(r + 60)) + kGarminEpoch);
  f.latitude = latitude;
  f.longitude = longitude;
  f.horizontal_error = F32(r + 8) * 0.5f;
  f.vertical_error = F32(r + 12) * 0.5f;
  const float sea_level = F32(r + 54);
  f.altitude = sea_level + F32(r + 0);
  f.geoid_separation = -sea_level;
  const float east = F32(r + 42), north = F32(r + 46), up = F32(r + 50);
  // Clockwise from north, from -180 to 180 degrees: due west is -90.
  f.course = static_cast<float>(std::atan2(static_cast<double>(east), static_cast<double>(north)) * kDegreesPerRadian);
  // The climb counts too; m/s become km/h, so 3 east, 4 north and 0 up give 18.
  f.speed = static_cast<float>(std::sqrt(static_cast<double>(east * east + north * north + up * up)) * 3.6f);
  f.vertical_speed = up;
  f.fix_type = kind <= 5 ? static_cast<int32_t>(kind) : static_cast<int32_t>(kFixTypeUnknown);
  f.flags = kFixTime | kFixPosition | kFixHorizontalError | kFixAltitude | kFixVerticalError |
            kFixGeoidSeparation | kFixCourse | kFixSpeed | kFixVerticalSpeed | kFixType;
  *fix = f;
  return true;
}

void ConvertGarminPvt(const uint8_t *record) {
  // Tested here as well because GarminPvtToFix also refuses impossible positions: those are
  // dropped without breaking the track.
  if (U16(record + 16) < 2) {
    StartTrackSegment();
    return;
  }
  gps_fix_t fix;
  if (GarminPvtToFix(record, &fix)) PublishGpsFix(fix);
}

void CGarminProtocol::Send(const uint8_t *packet) {
  if (port) port->Write(packet, 8);
}

void CGarminProtocol::RequestPvt() {
  awaiting_ = true;
  acknowledged_ = false;
  last_command_ = GpsTick();
  Send(kStartPacket);
}

void CGarminProtocol::Start() {
  if (port) {
    port->SetBaudRate(kGarminBaud);
    port->SetTimeouts();
    port->Purge();
  }
  count_ = 0;
  previous_ = 0;
  last_data_ = GpsTick();
  RequestPvt();
}

void CGarminProtocol::Stop() { Send(kStopPacket); }

// count_ includes the closing DLE, so the checksum is the last byte but one. A packet with 2 data
// bytes has count_ 6 and its checksum at index 4.
CGarminProtocol::dispatch_t CGarminProtocol::DispatchPacket() {
  const uint32_t n = count_;
  if (n < 3) return dispatch_t::kMalformed;
  // A damaged packet is dropped; it says nothing about who sent it.
  if (GarminChecksum(buffer_, n - 2) != buffer_[n - 2]) return dispatch_t::kIgnored;
  const uint32_t size = buffer_[1];
  if (n != size + 4) return dispatch_t::kMalformed;
  const uint8_t *data = buffer_ + 2;
  switch (buffer_[0]) {
    case kIdAck:
      // A late or repeated answer changes nothing once the command is settled.
      if (size >= 1 && data[0] == kIdCommand && awaiting_) {
        awaiting_ = false;
        acknowledged_ = true;
      }
      break;
    case kIdNak:
      if (size >= 1 && data[0] == kIdCommand && awaiting_) {
        awaiting_ = false;
        acknowledged_ = false;
      }
      break;
    case kIdPvt:
      // The conversion reads up to byte 63, so a shorter record is refused and leaves the command
      // unanswered.
      if (size < kPvtSize) {
        Send(kNakPvt);
        break;
      }
      // Receivers that send records unasked never acknowledge the command: a record answers it.
      if (awaiting_) {
        awaiting_ = false;
        acknowledged_ = true;
      }
      ConvertGarminPvt(data);
      // Sent even when the record gave no fix.
      Send(kAckPvt);
      break;
    default:
      break;
  }
  return dispatch_t::kDispatched;
}

uint32_t CGarminProtocol::OnData(const uint8_t *bytes, uint32_t count) {
  const uint32_t now = GpsTick();
  if (!bytes || count == 0) {
    // The unsigned difference stays right when the tick counter wraps.
    if (awaiting_ && !acknowledged_ && now - last_command_ > kAnswerMs) return kGpsFailed;
    if (!awaiting_ && !acknowledged_) return kGpsFailed;
    // A silent receiver is asked again; this clears acknowledged_, so it must answer within
    // kAnswerMs or the link fails.
    if (acknowledged_ && now - last_data_ >= GpsUpdatePeriod) {
      count_ = 0;
      previous_ = 0;
      last_data_ = now;
      RequestPvt();
    }
    return kGpsNothingYet;
  }
  last_data_ = now;
  uint32_t result = kGpsNothingYet;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    // In 10 10 03 the second 0x10 clears previous_, so the 03 is data and not the end of the
    // packet.
    if (previous_ == kDle) {
      if (b == kDle) {
        // The pair stands for one 0x10, already stored.
        previous_ = 0;
        continue;
      }
      if (b == kEtx) {
        const dispatch_t d = DispatchPacket();
        if (d == dispatch_t::kMalformed) return kGpsFailed;
        if (d == dispatch_t::kDispatched) result = kGpsRecognised;
        previous_ = b;
        continue;
      }
      // A new packet: the stored DLE was its start.
      count_ = 0;
      buffer_[count_++] = b;
      previous_ = b;
      continue;
    }
    // Bytes beyond the buffer are dropped, but previous_ still follows them, so the next packet
    // start is found.
    if (count_ < kBufferSize) buffer_[count_++] = b;
    previous_ = b;
  }
  // Steady text of another protocol must not hold the answer's time limit open.
  if (awaiting_ && !acknowledged_ && now - last_command_ > kAnswerMs) return kGpsFailed;
  return result;
}
