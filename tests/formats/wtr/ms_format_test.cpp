/*
 * Tests the building blocks of the MPS and GDB formats: conversions of positions, times, symbols
 * and colours, the fixed headers, and the classes that build, walk and read records. The small
 * helpers at the top assemble files in memory from a signature and records, with Record going
 * through CMsRecordBuilder. CMsRecordWalker then splits such a file into records, while CMsCursor
 * is tried on bare record bodies. Many cases are damaged on purpose, to fix what happens when a
 * length or a text runs past the end.
 */
#include "formats/wtr/ms_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using bytes_t = std::vector<unsigned char>;

bytes_t Bytes(std::initializer_list<int> list) {
  bytes_t out;
  for (int b : list) out.push_back(static_cast<unsigned char>(b));
  return out;
}

// The signature is six bytes long: five letters and the terminating zero of the string literal.
bytes_t FileOf(const char *signature, std::initializer_list<bytes_t> records) {
  bytes_t out(signature, signature + 6);
  for (const bytes_t &r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

// Finish puts the length of the body, as four little-endian bytes, and the type letter in front,
// so a record takes five bytes more than its body.
bytes_t Record(char type, const bytes_t &body) {
  CMsRecordBuilder b;
  b.Bytes(body.data(), body.size());
  return b.Finish(type);
}

// A half circle of 180 degrees is 2^31 units, so 90 degrees is 0x40000000. At 180 the value
// 0x80000000 is the lowest signed number and reads back as -180. The smallest step is 180 / 2^31,
// about 8.38e-08 degrees; 0.0000001 degrees is about 1.19 steps and is written as 1.
TEST(MsCoordinates, WritingAndReadingBack) {
  struct row_t {
    float degrees;
    uint32_t written;
    float read_back;
    const char *what;
  } rows[] = {
      {90.0f, 0x40000000u, 90.0f, "north pole"},
      {-90.0f, 0xC0000000u, -90.0f, "south pole"},
      {180.0f, 0x80000000u, -180.0f, "antimeridian wraps to -180"},
      {0.0000001f, 1u, 8.381903e-08f, "smallest step up"},
      {-0.0000001f, 0xFFFFFFFFu, -8.381903e-08f, "floor also for negative values"},
      {0.0f, 0u, 0.0f, "zero"},
  };
  for (const row_t &r : rows) {
    int32_t s = DegreesToSemicircles(r.degrees);
    EXPECT_EQ(static_cast<uint32_t>(s), r.written) << r.what;
    EXPECT_EQ(SemicirclesToDegrees(s), r.read_back) << r.what;
  }
}

// The results for the two huge values are not compared, as the calls only have to come through;
// NaN has the fixed result 0.
TEST(MsCoordinates, WildValuesDoNotOverflow) {
  // Out of range and NaN come from edits and damaged files; none may be undefined behaviour.
  DegreesToSemicircles(1e30f);
  DegreesToSemicircles(-1e30f);
  EXPECT_EQ(DegreesToSemicircles(std::numeric_limits<float>::quiet_NaN()), 0);
}

// OLE dates count days, and 25569 is 1970-01-01, so 43200 seconds add half a day. In the last row
// 1123495200 / 86400 is 13003.41666..., which gives 38572.41666... days.
TEST(MsTimes, SecondsAndOleDates) {
  struct row_t {
    uint32_t seconds;
    double days;
  } rows[] = {
      {0, 25569.0},
      {43200, 25569.5},
      {86400, 25570.0},
      {1123495200, 38572.41666666666},  // 2005-08-08 10:00 UTC
  };
  for (const row_t &r : rows) {
    EXPECT_NEAR(SecondsToOleDate(r.seconds), r.days, 1e-9) << r.seconds;
    // The days in the last row are cut after eleven decimals and fall about a microsecond short,
    // so the way back has to round to the nearest second; cutting would lose one.
    EXPECT_EQ(OleDateToSeconds(r.days), r.seconds) << r.days;
  }
  EXPECT_EQ(SecondsToOleDate(0), 25569.0);
  EXPECT_EQ(OleDateToSeconds(std::numeric_limits<double>::quiet_NaN()), 0u);
}

// A code without a symbol gives 0. Codes 150 and 162 have one only in the GDB table, so the two
// lookups cannot share one range. In the last row 0x10001 & 0xFFFF is 1, hence the same result as
// for code 1.
TEST(MsSymbols, TableLookupAndRanges) {
  struct row_t {
    uint32_t code;
    uint16_t mps;
    uint16_t gdb;
  } rows[] = {
      {0, 0, 0},            {1, 0x2C05, 0x2C05},  {2, 0, 0},          {18, 0, 0},
      {21, 0x1612, 0x1612}, {113, 0x5900, 0x5900}, {139, 0, 0},        {140, 0, 0},
      {150, 0, 0x4100},     {162, 0, 0x4300},     {220, 0, 0},        {221, 0, 0},
      {0x10001, 0x2C05, 0x2C05},  // only the low 16 bits count
  };
  for (const row_t &r : rows) {
    EXPECT_EQ(LookupMpsSymbol(r.code), r.mps) << r.code;
    EXPECT_EQ(LookupGdbSymbol(r.code), r.gdb) << r.code;
  }
}

TEST(MsColours, TrackColourTable) {
  uint32_t c = 1;
  EXPECT_TRUE(LookupTrackColour(16, &c));
  EXPECT_EQ(c, 0xFFFFFFu);
  EXPECT_TRUE(LookupTrackColour(2, &c));
  EXPECT_EQ(c, 0x000080u);  // (128, 0, 0) as 0x00BBGGRR
  EXPECT_TRUE(LookupTrackColour(13, &c));
  EXPECT_EQ(c, 0xFF0000u);  // (0, 0, 255)
  // Valid indices run from 1 to 16, so the values just outside both ends must be refused.
  EXPECT_FALSE(LookupTrackColour(0, &c));
  EXPECT_FALSE(LookupTrackColour(17, &c));
}

TEST(MsHeaders, FixedBytesAsWritten) {
  const bytes_t mps_d = Bytes({0x02, 0, 0, 0, 'D', 0x68, 0x00});
  const bytes_t gdb_d = Bytes({0x02, 0, 0, 0, 'D', 0x6D, 0x00});
  EXPECT_EQ(std::memcmp(kMpsHeader, "MsRcd", 6), 0);
  EXPECT_EQ(std::memcmp(kGdbHeader, "MsRcf", 6), 0);
  EXPECT_EQ(bytes_t(kMpsHeader + 6, kMpsHeader + 13), mps_d);
  EXPECT_EQ(bytes_t(kGdbHeader + 6, kGdbHeader + 13), gdb_d);
  // The length 0x1A is 26: two version bytes, "QW" with its zero, the date with its zero and the
  // time with its zero. With the five bytes in front that makes the 31 bytes compared. The literal
  // is split before the time because "\0" followed by "00" would be read as a single octal escape.
  const char mps_a[] = "\x1A\0\0\0A\x9D\x01QW\0Jan 20 2006\0" "00:45:26";
  const char gdb_a[] = "\x1A\0\0\0A\x58\x02QW\0Jan 20 2006\0" "00:47:57";
  EXPECT_EQ(std::memcmp(kMpsHeader + 13, mps_a, 31), 0);
  EXPECT_EQ(std::memcmp(kGdbHeader + 13, gdb_a, 31), 0);
  // Ten bytes, since the zero after the nine letters belongs to the header: 44 + 10 = 54.
  EXPECT_EQ(std::memcmp(kGdbHeader + 44, "MapSource", 10), 0);
  EXPECT_EQ(bytes_t(kMsEndRecord, kMsEndRecord + 7), Bytes({0x02, 0, 0, 0, 'V', 0x00, 0x01}));

  // Our own walker reads our headers as D, A (and, for GDB, steps over "MapSource").
  for (ms_format_t f : {ms_format_t::kMps, ms_format_t::kGdb}) {
    bytes_t file = f == ms_format_t::kMps ? bytes_t(kMpsHeader, kMpsHeader + 44)
                                          : bytes_t(kGdbHeader, kGdbHeader + 54);
    file.insert(file.end(), kMsEndRecord, kMsEndRecord + 7);
    CMsRecordWalker walker(file.data(), file.size(), f);
    std::string letters;
    ms_record_t r;
    while (walker.Next(&r)) letters += r.type;
    EXPECT_EQ(letters, "DAV");
  }
}

// With the right signature, 45 bytes is the smallest size accepted; 44 is refused. The signature
// of the other format is refused at any of the sizes tried.
TEST(MsRecognition, SizeAndSignature) {
  bytes_t file(45, 0);
  std::memcpy(file.data(), "MsRcf", 6);
  EXPECT_TRUE(IsMsFile(file.data(), 45, ms_format_t::kGdb));
  EXPECT_FALSE(IsMsFile(file.data(), 44, ms_format_t::kGdb));
  EXPECT_FALSE(IsMsFile(file.data(), 45, ms_format_t::kMps));
  std::memcpy(file.data(), "MsRcd", 6);
  EXPECT_TRUE(IsMsFile(file.data(), 45, ms_format_t::kMps));
}

TEST(MsCursor, FailsOnceAndStaysFailed) {
  const bytes_t body = Bytes({'a', 'b', 0, 0x01, 0x02, 0x03, 0x04, 'x'});
  CMsCursor c(body.data(), body.size(), false);
  EXPECT_EQ(c.Text(), pstring(u"ab"));
  // Text has consumed the zero as well, so the number starts at the byte 0x01 and is read with its
  // lowest byte first.
  EXPECT_EQ(c.U32(), 0x04030201u);
  EXPECT_TRUE(c.Ok());
  EXPECT_EQ(c.U32(), 0u);  // only one byte left
  EXPECT_FALSE(c.Ok());
  EXPECT_EQ(c.U8(), 0u);  // stays failed, although a byte is left
  // After a failure nothing counts as left, so a loop that runs while bytes are left will end.
  EXPECT_EQ(c.Left(), 0u);

  const bytes_t unterminated = Bytes({'a', 'b'});
  CMsCursor t(unterminated.data(), unterminated.size(), false);
  t.Text();
  EXPECT_FALSE(t.Ok());
}

// Without UTF-8 the byte 0xF6 is widened with its sign to 0xFFF6; with it, C3 B6 is decoded to the
// letter U+00F6.
TEST(MsCursor, TextsWidenBytesOrDecodeUtf8) {
  const bytes_t latin = Bytes({'V', 0xF6, 0});
  CMsCursor c8(latin.data(), latin.size(), false);
  EXPECT_EQ(c8.Text(), pstring(u"V\xFFF6"));
  const bytes_t utf8 = Bytes({'V', 0xC3, 0xB6, 0});
  CMsCursor cu(utf8.data(), utf8.size(), true);
  EXPECT_EQ(cu.Text(), pstring(u"V\u00F6"));
}

TEST(MsRecordBuilder, TextsNarrowWithoutEarlyZero) {
  CMsRecordBuilder b;
  const char16_t units[] = {u'A', 0xFFF6, 0x0100, 0};
  b.Text(pstring(units));
  // 0xFFF6 narrows to 0xF6, but the low byte of 0x0100 is 0 and would end the text early, so a '?'
  // is written. The length 4 counts the final zero.
  EXPECT_EQ(b.Finish('X'), Bytes({4, 0, 0, 0, 'X', 'A', 0xF6, '?', 0}));
}

TEST(MsRecordWalker, LengthsAreCheckedAgainstTheBytesLeft) {
  // A length far beyond the end of the file gives one last record, cut at the end.
  bytes_t file = FileOf("MsRcf", {Record('D', Bytes({0x6B, 0})), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'W', 'a'})});
  CMsRecordWalker walker(file.data(), file.size(), ms_format_t::kGdb);
  ms_record_t r;
  ASSERT_TRUE(walker.Next(&r));
  EXPECT_EQ(r.type, 'D');
  EXPECT_EQ(r.offset, 6u);
  EXPECT_FALSE(r.cut);
  ASSERT_TRUE(walker.Next(&r));
  EXPECT_EQ(r.type, 'W');
  // The signature takes 6 bytes and the first record 5 + 2, so the second starts at 13.
  EXPECT_EQ(r.offset, 13u);
  EXPECT_EQ(r.body_size, 1u);
  EXPECT_EQ(r.end, file.size());
  EXPECT_TRUE(r.cut);
  EXPECT_FALSE(walker.Next(&r));

  // Fewer than five bytes after the last record: no record there.
  bytes_t tail = FileOf("MsRcd", {Record('D', Bytes({0x68, 0})), Bytes({1, 0, 0})});
  CMsRecordWalker w2(tail.data(), tail.size(), ms_format_t::kMps);
  ASSERT_TRUE(w2.Next(&r));
  EXPECT_FALSE(w2.Next(&r));
}

TEST(MsRecordWalker, OpenTrackTestStaysInsideTheFile) {
  // An MPS 'T' record with the recorder's length whose name ends in the file's last bytes:
  // the count the test looks for would lie past the end. The bytes beyond the file hold that
  // count, so a test that reads them takes the record for an open segment.
  bytes_t file = FileOf("MsRcd", {Bytes({0x18, 0x79, 0, 0, 'T', 'L', 'O', 'G', 0, 1})});
  const size_t size = file.size();
  // The size was taken before these bytes are added, so they lie in the buffer but outside the
  // range given to the walker. A read too far therefore meets a matching count and shows up as an
  // open segment.
  for (int b : {0xE8, 0x03, 0, 0, 0xE8, 0x03, 0, 0, 0xE8, 0x03, 0, 0}) file.push_back(static_cast<unsigned char>(b));
  CMsRecordWalker walker(file.data(), size, ms_format_t::kMps);
  ms_record_t r;
  ASSERT_TRUE(walker.Next(&r));
  EXPECT_EQ(r.type, 'T');
  EXPECT_FALSE(r.open);
  EXPECT_TRUE(r.cut);
  EXPECT_EQ(r.body_size, 5u);
  EXPECT_EQ(r.end, size);
  EXPECT_FALSE(walker.Next(&r));
}

// As a record, "MapSource" has its first four letters as a length far past the end and 'o' as its
// type. The MPS walker thus returns one cut record that swallows the end record, giving "Ao". The
// other bytes form a proper record of type 'L' with a 9-byte body, so both formats must return it
// and go on to 'V'.
TEST(MsRecordWalker, TenBytesAfterTheApplicationRecord) {
  // GDB: the writer's name is stepped over; anything else is read as the next record.
  const bytes_t a = Record('A', Bytes({0x58, 0x02}));
  const bytes_t v(kMsEndRecord, kMsEndRecord + 7);
  const bytes_t tag = Bytes({'M', 'a', 'p', 'S', 'o', 'u', 'r', 'c', 'e', 0});
  const bytes_t other = Bytes({9, 0, 0, 0, 'L', 'a', 'p', 'S', 'o', 'u', 'r', 'c', 'e', 0});
  struct row_t {
    ms_format_t format;
    const char *signature;
    bytes_t after_a;
    const char *letters;
  } rows[] = {
      {ms_format_t::kGdb, "MsRcf", tag, "AV"},
      {ms_format_t::kGdb, "MsRcf", Bytes({'B', 'a', 's', 'e', 'C', 'a', 'm', 'p', 0}), "AV"},
      {ms_format_t::kMps, "MsRcd", tag, "Ao"},
      {ms_format_t::kGdb, "MsRcf", other, "ALV"},
      {ms_format_t::kMps, "MsRcd", other, "ALV"},
  };
  for (const row_t &row : rows) {
    bytes_t file = FileOf(row.signature, {a, row.after_a, v});
    CMsRecordWalker walker(file.data(), file.size(), row.format);
    std::string letters;
    ms_record_t r;
    while (walker.Next(&r)) letters += r.type;
    EXPECT_EQ(letters, row.letters);
  }
}

}  // namespace
