// NMEA 0183: sentences into a fix and the satellite table, times against gpsbabel's reading of
// the same files, and the reassembly and publishing of CNMEA0183 on a clock the test moves.
#include "gps/nmea0183.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/wtr/gpx_expect.h"
#include "gps/gps_fixture.h"
#include "gps/pty_replay.h"
#include "support/test_paths.h"

namespace {

using namespace trova_test::gps;

struct parsed_t {
  int result;
  gps_fix_t fix;
  gps_sat_table_t sats;
};

parsed_t Parse(const std::string &text) {
  parsed_t p{};
  p.result = ParseNmeaSentences(text.data(), text.size(), p.fix, p.sats);
  return p;
}

const std::string kRmc = "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";

TEST(NmeaSentences, RmcGivesPositionSpeedCourseVariationAndTime) {
  const parsed_t p = Parse(Sentence(kRmc));
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.fix.flags, 0x383u);
  EXPECT_NEAR(p.fix.latitude, 48.1173, 1e-5);
  EXPECT_NEAR(p.fix.longitude, 11.516667, 1e-5);
  EXPECT_NEAR(p.fix.speed, 41.4848, 1e-4);
  EXPECT_NEAR(p.fix.course, 84.4, 1e-5);
  EXPECT_NEAR(p.fix.variation, -3.1, 1e-6);
  EXPECT_NEAR(p.fix.time, OleDate(1994, 3, 23, 12, 35, 19), 1e-9);
}

TEST(NmeaSentences, RmcWithoutFixChangesNothingButIsASentence) {
  std::string v = kRmc;
  v.replace(v.find(",A,"), 3, ",V,");
  const parsed_t p = Parse(Sentence(v));
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.fix.flags, 0u);
}

TEST(NmeaSentences, TwoDigitYearsBefore80AreThisCentury) {
  struct row_t {
    const char *date;
    int year;
  } rows[] = {{"230300", 2000}, {"230379", 2079}, {"230380", 1980}, {"230399", 1999}};
  for (const row_t &r : rows) {
    const parsed_t p = Parse(Sentence("GPRMC,000000,A,4807.038,N,01131.000,E,,," + std::string(r.date) + ",,"));
    ASSERT_TRUE(p.fix.flags & kFixTime) << r.date;
    EXPECT_NEAR(p.fix.time, OleDate(r.year, 3, 23, 0, 0, 0), 1e-9) << r.date;
  }
}

// Forms of the time field; a field that is not six digits with an optional digit fraction, or a
// calendar time that does not exist, gives no time at all.
TEST(NmeaSentences, TimeFieldsAndDatesThatAreNoTime) {
  struct row_t {
    const char *time;
    const char *date;
    double seconds;  // -1: no time
  } rows[] = {
      {"123519.25", "230394", 19.25}, {" 123519 ", "230394", 19},   {"123519.", "230394", 19},
      {"123519.x", "230394", -1},     {"1235", "230394", -1},       {".1", "230394", -1},
      {"12:519", "230394", -1},       {"123519", "320394", -1},     {"123519", "290295", -1},
      {"123519", "290296", 19},       {"253519", "230394", -1},     {"123519", "23a394", -1},
      {"123560", "230394", -1},       {"123519", "2303", -1},
  };
  for (const row_t &r : rows) {
    const parsed_t p =
        Parse(Sentence("GPRMC," + std::string(r.time) + ",A,4807.038,N,01131.000,E,,," + r.date + ",,"));
    EXPECT_TRUE(p.fix.flags & kFixPosition) << r.time;
    if (r.seconds < 0) {
      EXPECT_FALSE(p.fix.flags & kFixTime) << r.time << " " << r.date;
    } else {
      ASSERT_TRUE(p.fix.flags & kFixTime) << r.time << " " << r.date;
      const int day = r.date[1] - '0' + 10 * (r.date[0] - '0');
      const int month = r.date[3] - '0' + 10 * (r.date[2] - '0');
      const int year = 1900 + (r.date[5] - '0') + 10 * (r.date[4] - '0');
      EXPECT_NEAR(p.fix.time, OleDate(year, month, day, 12, 35, r.seconds), 1e-7) << r.time;
    }
  }
}

TEST(NmeaSentences, GgaQualityZeroClearsPositionAndErrorsOfThePeriod) {
  const std::string gga = "GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,";
  parsed_t p = Parse(Sentence(kRmc) + Sentence("PGRME,9.1,M,15.0,M,12.0,M") + Sentence(gga));
  EXPECT_EQ(p.fix.fix_type, 0);
  EXPECT_EQ(p.fix.flags & (kFixPosition | kFixHorizontalError | kFixVerticalError), 0u);
  EXPECT_TRUE(p.fix.flags & kFixType);
  EXPECT_EQ(p.fix.satellites, 8);
  EXPECT_EQ(p.sats.in_use, 8);
  EXPECT_FLOAT_EQ(p.fix.altitude, 545.4f);
  EXPECT_FLOAT_EQ(p.fix.geoid_separation, 46.9f);
}

TEST(NmeaSentences, GgaQualitiesAndFeet) {
  const char qualities[] = "123456789x";
  const int types[] = {3, 5, 6, 7, 8, 9, 10, 11, 1, 1};
  for (int i = 0; qualities[i]; ++i) {
    const parsed_t p = Parse(Sentence(std::string("GPGGA,,,,,,") + qualities[i] + ",,,100,F,10,F,,"));
    EXPECT_EQ(p.fix.fix_type, types[i]) << qualities[i];
    EXPECT_NEAR(p.fix.altitude, 30.48, 1e-4);
    EXPECT_NEAR(p.fix.geoid_separation, 3.048, 1e-5);
  }
}

TEST(NmeaSentences, GsaEntriesThenGsvFillsTheFirstFreeEntry) {
  const parsed_t p = Parse(Sentence("GPGSA,A,3,04,05,,09,,,,,,,,,1.8,1.1,1.5") +
                           Sentence("GPGSV,1,1,04,24,45,120,38,05,10,200,30,,,,,00,1,2,3"));
  EXPECT_EQ(p.sats.sats[0].prn, 4);
  EXPECT_EQ(p.sats.sats[1].prn, 5);
  EXPECT_EQ(p.sats.sats[1].snr, 30);
  EXPECT_EQ(p.sats.sats[2].prn, 24);
  EXPECT_EQ(p.sats.sats[2].in_use, 0);
  EXPECT_EQ(p.sats.sats[2].elevation, 45);
  EXPECT_EQ(p.sats.sats[2].azimuth, 120);
  EXPECT_EQ(p.sats.sats[2].snr, 38);
  EXPECT_EQ(p.sats.sats[3].prn, 9);
  EXPECT_EQ(p.sats.sats[4].prn, 0);
  EXPECT_EQ(p.sats.in_view, 4);
  EXPECT_FLOAT_EQ(p.fix.horizontal_error, 1.1f);
  EXPECT_FLOAT_EQ(p.fix.vertical_error, 1.5f);
}

TEST(NmeaSentences, SatelliteCountsStayWithinTwoDigits) {
  const parsed_t p = Parse(Sentence("GPGSV,1,1,4294967295") + Sentence("GPGGA,,,,,,1,150,,,,,,,"));
  EXPECT_EQ(p.sats.in_view, 99);
  EXPECT_EQ(p.fix.satellites, 99);
}

// Checksums: CR LF or LF alone; a line cut inside its checksum is bad too.
TEST(NmeaSentences, ChecksumsDecideWhetherASentenceCounts) {
  const std::string good = Sentence(kRmc);
  std::string bad = good;
  bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
  std::string lf_bad = Sentence(kRmc, true);
  lf_bad[lf_bad.size() - 2] = lf_bad[lf_bad.size() - 2] == '0' ? '1' : '0';
  std::string cut = good.substr(0, good.size() - 3) + "\r\n";
  struct row_t {
    std::string text;
    bool taken;
  } rows[] = {
      {good, true},
      {Sentence(kRmc, true), true},
      {"$" + kRmc + "\r\n", true},
      {"$" + kRmc + "\n", true},
      {"$" + kRmc, true},
      {bad, false},
      {lf_bad, false},
      {cut, false},
      {"$" + kRmc + "*\r\n", false},
      {"$" + kRmc + "*6A7\r\n", false},
  };
  for (const row_t &r : rows) {
    const parsed_t p = Parse(r.text);
    EXPECT_EQ(p.result, 1) << r.text;
    EXPECT_EQ((p.fix.flags & kFixPosition) != 0, r.taken) << r.text;
  }
}

TEST(NmeaSentences, FieldsEndWithTheirSentence) {
  // A short RMC followed by another sentence: the speed and course of that sentence are not
  // the RMC's.
  const parsed_t p = Parse(Sentence("GPRMC,123519,A,4807.038,N,01131.000,E", true) +
                           Sentence("PXXXX,022.4,084.4,230394,003.1,W", true));
  EXPECT_EQ(p.fix.flags, unsigned{kFixPosition});
}

TEST(NmeaSentences, OtherKindsAndNames) {
  const parsed_t p = Parse(Sentence("GPGLL,4916.45,N,12311.12,W,225444,A") + Sentence("HCHDG,101.1,,,7.1,W") +
                           Sentence("PGRMZ,246,f,3") + Sentence("PGRME,15.0,M,45.0,f,25.0,M") +
                           Sentence("gprmc,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W") +
                           Sentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
  EXPECT_NEAR(p.fix.latitude, 49.274167, 1e-5);
  EXPECT_NEAR(p.fix.longitude, -123.185333, 1e-5);
  EXPECT_FLOAT_EQ(p.fix.course, 101.1f);
  EXPECT_NEAR(p.fix.altitude, 74.9808, 1e-4);
  EXPECT_FLOAT_EQ(p.fix.horizontal_error, 15.0f);
  EXPECT_NEAR(p.fix.vertical_error, 13.716, 1e-4);
  EXPECT_EQ(p.fix.flags, unsigned{kFixPosition | kFixCourse | kFixAltitude | kFixHorizontalError | kFixVerticalError});
}

TEST(NmeaSentences, ShortLinesAreNoSentences) {
  // Nine bytes from the '$' make a sentence, whatever they hold.
  EXPECT_EQ(Parse("$GPRMC\r\n").result, 0);
  EXPECT_EQ(Parse("GPRMC,123519,A\r\n").result, 0);
  EXPECT_EQ(Parse("$GPGGA,1\n").result, 1);
}

TEST(NmeaSentences, BaudTable) {
  const uint32_t expected[] = {2400, 4800, 9600, 14400, 19200, 4800, 4800};
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(NmeaBaudRate(i == 6 ? 0xFFFFFFFF : i), expected[i]);
}

// The times gpsbabel read from the same files; where it wrote 00:00:00 it could not read the
// time, and we give none.
TEST(NmeaSentences, TimesOfGpsbabelFiles) {
  std::vector<double> ours;
  std::vector<bool> has;
  auto parse_file = [&](const char *name) {
    ours.clear();
    has.clear();
    for (const std::string &line : CaptureLines(trova_test::SharedData(name))) {
      if (line.compare(0, 7, "$GPRMC,") != 0) continue;
      const parsed_t p = Parse(line);
      has.push_back(p.fix.flags & kFixTime);
      ours.push_back(p.fix.time);
    }
  };
  parse_file("nmea/gb-y2k.nmea");
  const trova_test::gpx_t gpx = trova_test::ReadGpx(trova_test::SharedData("nmea/gb-y2k.gpx"));
  ASSERT_EQ(gpx.tracks.size(), 1u);
  const auto &points = gpx.tracks[0].points;
  ASSERT_EQ(points.size(), ours.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    ASSERT_TRUE(has[i]) << i;
    const double expected = 25569 + (static_cast<double>(points[i].time) + points[i].time_fraction) / 86400.0;
    EXPECT_NEAR((ours[i] - expected) * 86400.0, 0.0, 0.001) << i;
  }

  parse_file("nmea/gb-datetime.nmea");
  std::ifstream csv(trova_test::SharedData("nmea/gb-datetime.csv"));
  std::string row;
  std::getline(csv, row);
  size_t i = 0;
  for (; std::getline(csv, row); ++i) {
    ASSERT_LT(i, ours.size());
    const std::string when = row.substr(row.rfind(',', row.rfind(',') - 1) + 1);
    int y, mo, d, h, mi;
    double s;
    ASSERT_EQ(std::sscanf(when.c_str(), "%d/%d/%d,%d:%d:%lf", &y, &mo, &d, &h, &mi, &s), 6) << when;
    if (h == 0 && mi == 0 && s == 0) {
      EXPECT_FALSE(has[i]) << when;
      continue;
    }
    ASSERT_TRUE(has[i]) << when;
    EXPECT_NEAR((ours[i] - OleDate(y, mo, d, h, mi, s)) * 86400.0, 0.0, 0.0006) << when;
  }
  EXPECT_EQ(i, ours.size());
}

// ---- CNMEA0183 on a clock the test moves -------------------------------------------------

class NmeaProtocol : public GpsTest {
 protected:
  void SetUp() override {
    GpsTest::SetUp();
    GpsUpdatePeriod = 1000;
    nmea_.Start();
  }
  uint32_t Feed(const std::string &text) {
    return nmea_.OnData(reinterpret_cast<const uint8_t *>(text.data()), static_cast<uint32_t>(text.size()));
  }
  uint32_t Poll() { return nmea_.OnData(nullptr, 0); }
  // Every publish refreshes the panel once; the fix is the current one afterwards.
  size_t Publishes() { return Calls("UpdateGpsPanel").size(); }

  FakeClock clock_;
  CNMEA0183 nmea_;
};

TEST_F(NmeaProtocol, TextWithoutDollarFillsTheBufferUpTo127Bytes) {
  EXPECT_EQ(Feed(std::string(127, 'x')), kGpsNothingYet);
  EXPECT_EQ(Feed("x"), kGpsFailed);
  nmea_.Start();
  EXPECT_EQ(Feed(std::string(100, 'x')), kGpsNothingYet);
  EXPECT_EQ(Feed(std::string(28, 'x') + "$GPRMC"), kGpsFailed);
}

TEST_F(NmeaProtocol, ASentenceTooLongForTheBufferFails) {
  EXPECT_EQ(Feed("$" + std::string(127, 'x')), kGpsFailed);
}

TEST_F(NmeaProtocol, AShortStretchFailsBeforeTheLinkAndIsNoiseAfterIt) {
  const std::string gga = Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  EXPECT_EQ(Feed("$GP" + gga), kGpsFailed);
  nmea_.Start();
  EXPECT_EQ(Feed(gga + "$"), kGpsRecognised);
  clock_.Advance(100);
  EXPECT_EQ(Feed("$GP" + gga), kGpsRecognised);
}

TEST_F(NmeaProtocol, ASentenceAcrossBlocksIsJoined) {
  const std::string rmc = Sentence(kRmc);
  EXPECT_EQ(Feed(rmc.substr(0, 30)), kGpsNothingYet);
  EXPECT_EQ(Feed(rmc.substr(30) + "$GPG"), kGpsRecognised);
  EXPECT_TRUE(nmea_.Pending().flags & kFixPosition);
  // A new attempt starts from nothing.
  nmea_.Start();
  EXPECT_EQ(nmea_.Pending().flags, 0u);
}

TEST_F(NmeaProtocol, AWholeLastLineIsTakenAtOnceOtherTextStillFills) {
  EXPECT_EQ(Feed(Sentence(kRmc)), kGpsRecognised);
  nmea_.Start();
  const std::string rmc = Sentence(kRmc);
  EXPECT_EQ(Feed(rmc.substr(0, rmc.size() - 1)), kGpsNothingYet);
  EXPECT_EQ(Feed("\n"), kGpsRecognised);
  // Lines of another protocol's text still fill the buffer.
  nmea_.Start();
  EXPECT_EQ(Feed(std::string(60, 'x') + "\n" + std::string(60, 'y') + "\n"), kGpsNothingYet);
  EXPECT_EQ(Feed(std::string(10, 'z') + "\n"), kGpsFailed);
}

TEST_F(NmeaProtocol, FiveSecondsOfSilenceFail) {
  clock_.Advance(5000);
  EXPECT_EQ(Poll(), kGpsNothingYet);
  clock_.Advance(1);
  EXPECT_EQ(Poll(), kGpsFailed);
  nmea_.Start();
  clock_.Advance(4000);
  Feed("x");
  clock_.Advance(4000);
  EXPECT_EQ(Poll(), kGpsNothingYet);
}

std::string Rmc(int second) {
  char body[96];
  std::snprintf(body, sizeof body, "GPRMC,1200%02d,A,4807.038,N,01131.000,E,,,230394,,", second);
  return Sentence(body);
}

double TimeOf(int second) { return OleDate(1994, 3, 23, 12, 0, second); }

// A receiver that pauses after each cycle: each cycle is published whole at its pause, a
// pause that comes too soon after the last publish waits, and a fix holds every sentence
// taken since the last one; what a whole cycle left out is gone from the fix after it.
TEST_F(NmeaProtocol, PausesPublishWholeCyclesAboutOncePerPeriod) {
  const std::string gga = Sentence("GPGGA,,,,,,1,07,,,,,,,");
  Feed(Rmc(0));
  clock_.Advance(20);
  Feed(gga);
  EXPECT_EQ(Publishes(), 0u);
  clock_.Advance(20);
  EXPECT_EQ(Poll(), kGpsNothingYet);
  ASSERT_EQ(Publishes(), 1u);
  gps_fix_t fix;
  GetGpsFix(fix);
  EXPECT_NEAR(fix.time, TimeOf(0), 1e-9);
  EXPECT_EQ(fix.satellites, 7);
  // A pause half a period later publishes nothing; the next cycle waits for a later pause.
  clock_.Advance(460);
  Feed(Rmc(1));
  clock_.Advance(40);
  Poll();
  EXPECT_EQ(Publishes(), 0u);
  clock_.Advance(1);
  Poll();
  ASSERT_EQ(Publishes(), 1u);
  GetGpsFix(fix);
  EXPECT_NEAR(fix.time, TimeOf(1), 1e-9);
  // Nothing new, nothing published.
  clock_.Advance(2000);
  Poll();
  EXPECT_EQ(Publishes(), 0u);
  // The cycle of second 1 had no GGA.
  Feed(Rmc(2));
  clock_.Advance(20);
  Poll();
  ASSERT_EQ(Publishes(), 1u);
  GetGpsFix(fix);
  EXPECT_NEAR(fix.time, TimeOf(2), 1e-9);
  EXPECT_FALSE(fix.flags & (kFixSatellites | kFixType));
}

// The fields of a whole cycle are kept while the next comes in, but not past a sentence that
// says the receiver lost them.
TEST_F(NmeaProtocol, AVoidStatusDropsTheKeptFieldsAtOnce) {
  const struct row_t {
    const char *name;
    std::string sentence;
    uint32_t gone, kept;
  } rows[] = {
      {"RMC void", Sentence("GPRMC,120001,V,4807.038,N,01131.000,E,,,230394,,"), kFixPosition | kFixTime, 0},
      {"GLL void", Sentence("GPGLL,4807.038,N,01131.000,E,120001,V"), kFixPosition, kFixTime},
      {"GGA quality 0", Sentence("GPGGA,,,,,,0,00,,,,,,,"), kFixPosition, kFixTime},
      {"GLL without a status", Sentence("GPGLL,4807.038,N,01131.000,E,120001"), 0, kFixPosition | kFixTime},
  };
  for (const row_t &row : rows) {
    SCOPED_TRACE(row.name);
    CNMEA0183 nmea;
    nmea.Start();
    const auto feed = [&](const std::string &text) {
      nmea.OnData(reinterpret_cast<const uint8_t *>(text.data()), static_cast<uint32_t>(text.size()));
    };
    (void)Publishes();
    feed(Rmc(0));
    clock_.Advance(20);
    nmea.OnData(nullptr, 0);
    ASSERT_EQ(Publishes(), 1u);
    feed(row.sentence);
    clock_.Advance(1000);
    nmea.OnData(nullptr, 0);
    ASSERT_EQ(Publishes(), 1u);
    gps_fix_t fix;
    GetGpsFix(fix);
    EXPECT_EQ(fix.flags & (row.gone | row.kept), row.kept);
  }
}

// A receiver that sends GGA more often than RMC and never pauses: a fix holds what every
// sentence since the last publish said, and loses the RMC's fields once a publish and a
// whole cycle have passed without one.
TEST_F(NmeaProtocol, AFixHoldsEverySentenceSinceTheLastPublish) {
  const std::string gga = Sentence("GPGGA,,,,,,1,07,,,,,,,");
  Feed(Rmc(0) + gga);
  std::vector<gps_fix_t> fixes;
  for (int t = 300; t <= 2400; t += 300) {
    clock_.Advance(300);
    Feed(gga);
    if (Publishes() == 0) continue;
    fixes.emplace_back();
    GetGpsFix(fixes.back());
  }
  ASSERT_EQ(fixes.size(), 2u);
  EXPECT_EQ(fixes[0].flags, kFixTime | kFixPosition | kFixSatellites | kFixType);
  EXPECT_NEAR(fixes[0].time, TimeOf(0), 1e-9);
  EXPECT_EQ(fixes[1].flags, kFixSatellites | kFixType);
}

// The Garmin 48's cycle takes about 1.3 s at 4800 baud, longer than the period. However its
// bytes come, every fix published once the first cycle is in holds every field of a whole
// cycle, not only what the cycle under way has said so far.
TEST_F(NmeaProtocol, CyclesLongerThanThePeriodArePublishedWhole) {
  struct feed_t {
    const char *name;
    // Bytes a block, ms from one block to the next, ms from the start of one cycle to the
    // next (0: back to back).
    size_t block;
    uint32_t every, step;
  } feeds[] = {
      {"back to back, in the bursts of a driver", 48, 100, 0},
      {"back to back, steady", 10, 20, 0},
      {"a cycle every two seconds, steady", 10, 20, 2000},
  };
  const std::vector<cycle_t> cycles = Cycles(CaptureLines(trova_test::SharedData("nmea/garmin48.log")));
  ASSERT_GT(cycles.size(), 2u);
  gps_fix_t whole{};
  gps_sat_table_t sats{};
  ParseNmeaSentences(cycles[1].text.data(), cycles[1].text.size(), whole, sats);
  ASSERT_EQ(whole.flags & (kFixType | kFixPosition | kFixTime), kFixType | kFixPosition | kFixTime);
  for (const feed_t &feed : feeds) {
    SCOPED_TRACE(feed.name);
    CNMEA0183 nmea;
    nmea.Start();
    (void)Publishes();
    bool first_in = false;
    uint32_t t = 0;
    size_t checked = 0;
    const auto after = [&](uint32_t result) {
      ASSERT_NE(result, kGpsFailed);
      if (Publishes() == 0 || !first_in) return;
      gps_fix_t fix;
      GetGpsFix(fix);
      EXPECT_EQ(fix.flags & whole.flags, whole.flags) << "at " << t << " ms";
      ++checked;
    };
    const auto advance = [&](uint32_t ms) {
      clock_.Advance(ms);
      t += ms;
    };
    for (int round = 0; round < 2; ++round) {
      for (const cycle_t &c : cycles) {
        const uint32_t start = t;
        for (size_t at = 0; at < c.text.size(); at += feed.block) {
          const std::string block = c.text.substr(at, feed.block);
          after(nmea.OnData(reinterpret_cast<const uint8_t *>(block.data()), static_cast<uint32_t>(block.size())));
          for (uint32_t waited = 20; waited < feed.every; waited += 20) {
            advance(20);
            after(nmea.OnData(nullptr, 0));
          }
          advance(20);
        }
        first_in = true;
        while (t - start < feed.step) {
          advance(20);
          after(nmea.OnData(nullptr, 0));
        }
      }
    }
    EXPECT_GE(checked, 2 * cycles.size() - 2);
  }
}

// A receiver that never pauses is published at its blocks, once a whole period has passed,
// with the sentences of the blocks before.
TEST_F(NmeaProtocol, AReceiverThatNeverPausesIsPublishedOncePerPeriod) {
  std::vector<int> published_at;
  for (int t = 0; t <= 3100; t += 20) {
    Feed(Rmc((t / 20) % 60));
    if (Publishes() > 0) published_at.push_back(t);
    clock_.Advance(20);
  }
  ASSERT_EQ(published_at.size(), 3u);
  for (size_t i = 1; i < published_at.size(); ++i) EXPECT_GT(published_at[i] - published_at[i - 1], 1000);
  gps_fix_t fix;
  GetGpsFix(fix);
  // The last block's sentence is the next fix's.
  EXPECT_NEAR(fix.time, TimeOf(((published_at.back() - 20) / 20) % 60), 1e-9);
}

// A receiver that paused and then streams without pauses is published at its blocks again
// after two periods.
TEST_F(NmeaProtocol, AfterPausesEndBlocksPublishAgain) {
  Feed(Rmc(0));
  clock_.Advance(20);
  Poll();
  ASSERT_EQ(Publishes(), 1u);
  size_t publishes = 0;
  for (int t = 20; t <= 4000; t += 20) {
    Feed(Rmc(1));
    clock_.Advance(20);
    publishes += Publishes();
    if (publishes) {
      EXPECT_GT(t, 2000);
      break;
    }
  }
  EXPECT_EQ(publishes, 1u);
}

}  // namespace
