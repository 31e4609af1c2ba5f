// The Garmin serial protocol: framing and stuffing, the answers to the start command, the
// packets sent back, the conversion of position records, and a real receiver's capture against
// gpsd's reading of it.
#include "gps/garmin_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gps/gps_fixture.h"
#include "platform/serial_port.h"
#include "support/service_fakes.h"
#include "support/test_paths.h"

namespace {

using namespace trova_test::gps;
using bytes_t = std::vector<uint8_t>;

// Kept at namespace scope so that the capture-less hook lambda of the 18x capture test can reach
// it. That test counts panel updates to learn which block completed a record.
std::atomic<size_t> PanelUpdates{0};

// A packet as a receiver sends it: checksum over the bytes before stuffing, every 0x10 of size,
// data and checksum doubled.
bytes_t Packet(uint8_t id, const bytes_t &data) {
  // The size byte counts the data before stuffing, so a receiver has to undouble 0x10 bytes before
  // it can compare the size with what arrived. Data must stay within 255 bytes to fit the cast.
  bytes_t body = {id, static_cast<uint8_t>(data.size())};
  body.insert(body.end(), data.begin(), data.end());
  uint8_t sum = 0;
  for (uint8_t b : body) sum = static_cast<uint8_t>(sum + b);
  // Makes id, size, data and checksum add up to 0 modulo 256. For the start command 0x0A + 0x02 +
  // 0x31 + 0x00 is 0x3D, so the checksum is 0xC3.
  body.push_back(static_cast<uint8_t>(0x100 - sum));
  bytes_t out = {0x10, id};
  // Starts at 1 because the id is already in the output; it goes out single, while every byte
  // after it passes the doubling test.
  for (size_t i = 1; i < body.size(); ++i) {
    out.push_back(body[i]);
    if (body[i] == 0x10) out.push_back(0x10);
  }
  out.push_back(0x10);
  out.push_back(0x03);
  return out;
}

// The defaults describe a valid 3D fix at latitude and longitude 0, so a test sets only the values
// it is about. Angles are in radians and velocities in metres a second.
struct pvt_t {
  float alt = 100, epe = 10, eph = 8, epv = 12;
  uint16_t kind = 3;
  double tow = 0;
  double lat_rad = 0, lon_rad = 0;
  float east = 0, north = 0, up = 0;
  float msl = 20;
  uint16_t leap = 0;
  uint32_t week_days = 0;
};

// Lays the fields out at the offsets of the wire record, which has no alignment padding: the
// double after the 2-byte kind starts at 18. Copying pvt_t whole would carry the compiler's
// padding along and shift what follows.
bytes_t Record(const pvt_t &p) {
  bytes_t r(64);
  auto put = [&](size_t at, const void *v, size_t n) { std::memcpy(r.data() + at, v, n); };
  put(0, &p.alt, 4);
  put(4, &p.epe, 4);
  put(8, &p.eph, 4);
  put(12, &p.epv, 4);
  put(16, &p.kind, 2);
  put(18, &p.tow, 8);
  put(26, &p.lat_rad, 8);
  put(34, &p.lon_rad, 8);
  put(42, &p.east, 4);
  put(46, &p.north, 4);
  put(50, &p.up, 4);
  put(54, &p.msl, 4);
  put(58, &p.leap, 2);
  put(60, &p.week_days, 4);
  return r;
}

const bytes_t kStart = {0x10, 0x0A, 0x02, 0x31, 0x00, 0xC3, 0x10, 0x03};
const bytes_t kStop = {0x10, 0x0A, 0x02, 0x32, 0x00, 0xC2, 0x10, 0x03};
const bytes_t kAckPvt = {0x10, 0x06, 0x02, 0x33, 0x00, 0xC5, 0x10, 0x03};
const bytes_t kNakPvt = {0x10, 0x15, 0x02, 0x33, 0x00, 0xB6, 0x10, 0x03};
const bytes_t kAckCommand = {0x10, 0x06, 0x02, 0x0A, 0x00, 0xEE, 0x10, 0x03};

TEST(GarminPackets, TheFourPacketsWeSendCarryTheirChecksums) {
  for (const bytes_t *p : {&kStart, &kStop, &kAckPvt, &kNakPvt}) {
    // The checksum covers four bytes from the id on: id, size and two data bytes. Index 5 is the
    // checksum here because none of these packets holds a stuffed byte.
    EXPECT_EQ(GarminChecksum(p->data() + 1, 4), (*p)[5]);
    EXPECT_EQ(Packet((*p)[1], {(*p)[3], (*p)[4]}), *p);
  }
  EXPECT_EQ(Packet(6, {10, 0}), kAckCommand);
}

TEST(GarminPvt, Conversion) {
  pvt_t p;
  p.east = -1;
  p.north = 0;
  p.lat_rad = 0.5;
  p.lon_rad = -1.5;
  p.alt = 200;
  p.msl = -26.5f;
  gps_fix_t fix{};
  ASSERT_TRUE(GarminPvtToFix(Record(p).data(), &fix));
  // With no days and no seconds the time is the protocol's epoch, 31 December 1989, as an OLE
  // date.
  EXPECT_DOUBLE_EQ(fix.time, 32873.0);
  // Due west comes out as -90, not wrapped to 270.
  EXPECT_FLOAT_EQ(fix.course, -90.0f);
  EXPECT_FLOAT_EQ(fix.speed, 3.6f);
  EXPECT_FLOAT_EQ(fix.latitude, static_cast<float>(0.5 * 57.29577791868204));
  EXPECT_FLOAT_EQ(fix.longitude, static_cast<float>(-1.5 * 57.29577791868204));
  // The record's msl is added to its height: 200 + -26.5 = 173.5. The geoid separation is the same
  // number with its sign turned.
  EXPECT_FLOAT_EQ(fix.altitude, 173.5f);
  EXPECT_FLOAT_EQ(fix.geoid_separation, 26.5f);
  // The errors are halved: eph 8 gives 4 and epv 12 gives 6. The epe of 10 is not the source of
  // the horizontal error.
  EXPECT_FLOAT_EQ(fix.horizontal_error, 4.0f);
  EXPECT_FLOAT_EQ(fix.vertical_error, 6.0f);
  EXPECT_EQ(fix.fix_type, 3);
  EXPECT_EQ(fix.flags, 0x16BFu);

  p.tow = 86400 + 3600 + 18;
  p.leap = 18;
  p.week_days = 7;
  p.kind = 9;
  ASSERT_TRUE(GarminPvtToFix(Record(p).data(), &fix));
  // Leap seconds come off the time of week: 90018 - 18 = 90000 s, which is one day and one hour.
  // With the 7 days of week_days that makes 8 + 1/24 days after the epoch.
  EXPECT_DOUBLE_EQ(fix.time, 32873.0 + 8 + 1.0 / 24);
  EXPECT_EQ(fix.fix_type, 1);
}

TEST(GarminPvt, NoFixAndPositionsOffTheEarthGiveNoFix) {
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  struct row_t {
    uint16_t kind;
    double lat, lon;
  } rows[] = {{0, 0.5, 0.5}, {1, 0.5, 0.5}, {3, kNan, 0.5}, {3, 0.5, kInf}, {3, 1.6, 0.5}, {3, 0.5, 3.2}, {3, 1e300, 0}};
  // Latitude 1.6 lies just beyond a quarter turn (about 1.571 rad) and longitude 3.2 just beyond a
  // half turn (about 3.142), so these rows probe the limits closely. NaN needs its own row because
  // it compares false with every limit.
  for (const row_t &r : rows) {
    pvt_t p;
    p.kind = r.kind;
    p.lat_rad = r.lat;
    p.lon_rad = r.lon;
    gps_fix_t fix{};
    EXPECT_FALSE(GarminPvtToFix(Record(p).data(), &fix)) << r.kind << " " << r.lat << " " << r.lon;
  }
}

// The protocol on a pseudo-terminal for COM1 (native build).
class GarminProtocol : public GpsTest {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "pseudo-terminals are native only";
#endif
    GpsTest::SetUp();
    ASSERT_TRUE(pty_.ok());
    ASSERT_TRUE(port_.Open(u"COM1:"));
    GpsUpdatePeriod = 1000;
    // The port must be open and attached before Start, which writes the start command at once.
    // Reading those 8 bytes here leaves the line empty, so the next Sent in a test sees the reply
    // under test.
    garmin_.port = &port_;
    garmin_.Start();
    ASSERT_EQ(Sent(8), kStart);
  }
  uint32_t Feed(const bytes_t &bytes) { return garmin_.OnData(bytes.data(), static_cast<uint32_t>(bytes.size())); }
  uint32_t Poll() { return garmin_.OnData(nullptr, 0); }
  // Asking for 0 bytes uses a short wait, for tests that expect silence.
  bytes_t Sent(size_t n) { return pty_.Read(n, n ? 1000 : 50); }
  size_t Publishes() { return Calls("UpdateGpsPanel").size(); }

  FakeClock clock_;
  TestPty pty_{1};
  SerialPort port_;
  CGarminProtocol garmin_;
};

TEST_F(GarminProtocol, AckOfTheStartCommandMakesTheLink) {
  EXPECT_EQ(Feed(kAckCommand), kGpsRecognised);
  EXPECT_TRUE(garmin_.Acknowledged());
  EXPECT_FALSE(garmin_.Awaiting());
}

TEST_F(GarminProtocol, RecordsWithStuffedBytesAreReceivedWholeAndAcknowledged) {
  pvt_t p;
  p.lat_rad = 0.3;
  p.lon_rad = 0.2;
  // 0x10 in the data, the size field and the checksum region.
  p.week_days = 0x1010;
  p.leap = 0x10;
  const bytes_t packet = Packet(51, Record(p));
  // Without stuffing the packet would be exactly 64 + 6 bytes, so a longer one proves that doubled
  // bytes are present.
  ASSERT_GT(packet.size(), 64u + 6u);
  // Split across blocks, inside a stuffed pair too.
  const size_t cut = std::find(packet.begin() + 2, packet.end(), 0x10) - packet.begin() + 1;
  // This block ends on the first 0x10 of a pair. The parser must remember it across calls, or the
  // second half would be read as a new control byte.
  EXPECT_EQ(Feed(bytes_t(packet.begin(), packet.begin() + cut)), kGpsNothingYet);
  EXPECT_EQ(Feed(bytes_t(packet.begin() + cut, packet.end())), kGpsRecognised);
  EXPECT_EQ(Sent(8), kAckPvt);
  EXPECT_EQ(Publishes(), 1u);
  gps_fix_t fix;
  GetGpsFix(fix);
  EXPECT_DOUBLE_EQ(fix.time, 32873.0 + 0x1010 - 16.0 / 86400);
  // The record answered the start command: this receiver never acknowledges it.
  EXPECT_TRUE(garmin_.Acknowledged());
}

TEST_F(GarminProtocol, ARecordWithoutFixIsAcknowledgedButNotPublished) {
  pvt_t p;
  p.kind = 1;
  EXPECT_EQ(Feed(Packet(51, Record(p))), kGpsRecognised);
  EXPECT_EQ(Sent(8), kAckPvt);
  EXPECT_EQ(Publishes(), 0u);
}

TEST_F(GarminProtocol, AShortRecordIsRefused) {
  // Framing, size and checksum are all correct; the 40 data bytes just fall short of the 64-byte
  // record. The receiver is therefore still recognised, though the answer is a refusal.
  EXPECT_EQ(Feed(Packet(51, bytes_t(40, 1))), kGpsRecognised);
  EXPECT_EQ(Sent(8), kNakPvt);
  EXPECT_EQ(Publishes(), 0u);
}

TEST_F(GarminProtocol, ARefusedCommandFailsAtTheNextEmptyPoll) {
  // Packet 21 is the refusal id 0x15, and its data names the refused packet, 10. The valid packet
  // itself still reports a recognised receiver; the failure is held back until a poll brings no
  // data.
  EXPECT_EQ(Feed(Packet(21, {10, 0})), kGpsRecognised);
  EXPECT_EQ(Poll(), kGpsFailed);
}

TEST_F(GarminProtocol, ADamagedPacketIsDroppedAndMakesNoLink) {
  bytes_t bad = kAckCommand;
  // Byte 5 is the checksum, so the framing stays intact and only the sum is wrong.
  bad[5] ^= 1;
  EXPECT_EQ(Feed(bad), kGpsNothingYet);
  EXPECT_TRUE(garmin_.Awaiting());
}

TEST_F(GarminProtocol, MalformedPacketsFail) {
  struct row_t {
    const char *what;
    bytes_t bytes;
  } rows[] = {
      {"too short", {0x10, 0x06, 0x10, 0x03}},
      {"size that lies", {0x10, 0x06, 0x03, 0x0A, 0x00, 0xED, 0x10, 0x03}},
  };
  // The second row's checksum matches its bytes, 0x06 + 0x03 + 0x0A + 0xED = 0x100, so only the
  // size, 3 for two data bytes, can make it fail. Start runs again for each row to clear the
  // previous failure.
  for (const row_t &r : rows) {
    garmin_.Start();
    Sent(8);
    EXPECT_EQ(Feed(r.bytes), kGpsFailed) << r.what;
  }
  // Longer than the buffer: the tail is lost, so the packet is dropped and nothing is written
  // past the buffer.
  garmin_.Start();
  Sent(8);
  bytes_t huge = {0x10, 0x33, 0xFF};
  huge.resize(3 + 300, 0x01);
  huge.push_back(0x10);
  huge.push_back(0x03);
  EXPECT_EQ(Feed(huge), kGpsNothingYet);
  EXPECT_TRUE(garmin_.Awaiting());
}

TEST_F(GarminProtocol, NoAnswerInThreeSecondsFailsAlsoWhileOtherTextComes) {
  clock_.Advance(3000);
  // The limit is exclusive: 3000 ms still waits and 3001 ms fails.
  EXPECT_EQ(Poll(), kGpsNothingYet);
  clock_.Advance(1);
  EXPECT_EQ(Poll(), kGpsFailed);
  // An NMEA receiver on the port never stops talking.
  garmin_.Start();
  Sent(8);
  const std::string text = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  uint32_t result = kGpsNothingYet;
  // Up to 4000 ms pass in steps of 20, so the deadline falls inside the loop. Data arrives at
  // every step, which shows that unrelated bytes do not extend the wait.
  for (int i = 0; i < 200 && result != kGpsFailed; ++i) {
    clock_.Advance(20);
    result = Feed(bytes_t(text.begin(), text.end()));
  }
  EXPECT_EQ(result, kGpsFailed);
}

TEST_F(GarminProtocol, ASilentPeriodAfterTheAnswerAsksAgain) {
  Feed(kAckCommand);
  clock_.Advance(999);
  EXPECT_EQ(Poll(), kGpsNothingYet);
  EXPECT_TRUE(Sent(0).empty());
  // The silent period is GpsUpdatePeriod, set to 1000 in SetUp, and unlike the answer limit it is
  // inclusive: 999 ms does nothing, 1000 ms sends the start command again. The poll reports no
  // failure, since the receiver gets a fresh chance to answer.
  clock_.Advance(1);
  EXPECT_EQ(Poll(), kGpsNothingYet);
  EXPECT_EQ(Sent(8), kStart);
  EXPECT_TRUE(garmin_.Awaiting());
  garmin_.Stop();
  EXPECT_EQ(Sent(8), kStop);
}

// Garmin 18x: 29 position records between satellite records, never an acknowledgement. Each
// record gives one fix that matches gpsd's report, 1024 weeks earlier: the receiver counts
// its weeks from the rollover of 1999, and we publish the dates as it sends them.
TEST_F(GarminProtocol, Garmin18xCaptureMatchesGpsd) {
  const std::vector<unsigned char> capture = trova_test::ReadFileBytes(trova_test::SharedData("garmin-serial/garmin18x.bin"));
  const gpsd_check_t check = ReadGpsdCheck(trova_test::SharedData("garmin-serial/garmin18x-bin.log.chk"));
  std::vector<const gpsd_report_t *> tpv;
  for (const gpsd_report_t &r : check.reports)
    if (!r.sky && r.Has("lat")) tpv.push_back(&r);
  ASSERT_EQ(tpv.size(), 29u);
  std::vector<gps_fix_t> fixes;
  trova_test::SetServiceCallHook([](const std::string &line) {
    if (line == "UpdateGpsPanel") ++PanelUpdates;
  });
  PanelUpdates = 0;
  // Blocks of 97 bytes: packets and stuffed pairs cut anywhere.
  for (size_t at = 0; at < capture.size(); at += 97) {
    const size_t n = std::min<size_t>(97, capture.size() - at);
    clock_.Advance(20);
    const size_t before = PanelUpdates;
    ASSERT_NE(garmin_.OnData(capture.data() + at, static_cast<uint32_t>(n)), kGpsFailed) << at;
    // GetGpsFix gives just the latest fix, so a block that completed two records would add one
    // entry. The count of 29 below would then fail.
    if (PanelUpdates != before) {
      gps_fix_t fix;
      GetGpsFix(fix);
      fixes.push_back(fix);
    }
  }
  trova_test::SetServiceCallHook(nullptr);
  ASSERT_EQ(fixes.size(), 29u);
  EXPECT_EQ(Sent(29 * 8), [] {
    bytes_t acks;
    for (int i = 0; i < 29; ++i) acks.insert(acks.end(), kAckPvt.begin(), kAckPvt.end());
    return acks;
  }());
  for (size_t i = 0; i < fixes.size(); ++i) {
    const gps_fix_t &f = fixes[i];
    const gpsd_report_t &r = *tpv[i];
    // 1024 weeks are 7168 days. The difference in days is scaled to seconds, so the tolerance is
    // one millisecond.
    EXPECT_NEAR((f.time + 1024 * 7 - IsoToOle(r.time)) * 86400, 0, 0.001) << r.time;
    EXPECT_NEAR(f.latitude, r.Get("lat"), 1e-5) << r.time;
    EXPECT_NEAR(f.longitude, r.Get("lon"), 1e-5) << r.time;
    EXPECT_NEAR(f.altitude, r.Get("altMSL"), 1e-3) << r.time;
    EXPECT_NEAR(f.geoid_separation, r.Get("geoidSep"), 1e-3) << r.time;
    const double e = r.Get("velE"), n = r.Get("velN"), d = r.Get("velD");
    // Speed is the length of the full velocity, climb included, turned from metres a second into
    // km/h. gpsd counts velD downwards, hence the changed sign for the vertical speed.
    EXPECT_NEAR(f.speed, std::sqrt(e * e + n * n + d * d) * 3.6, 0.01) << r.time;
    EXPECT_NEAR(f.vertical_speed, -d, 0.001) << r.time;
    EXPECT_EQ(f.fix_type, static_cast<int>(r.Get("mode"))) << r.time;
  }
}

}  // namespace
