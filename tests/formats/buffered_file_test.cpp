/*
 * Drives CBufferedFile mostly against an in-memory sink that records write sizes, seeks and
 * accepted bytes. The sink tests write first, look at the buffer state and the write list while
 * data is still held back, then call Flush before comparing bytes. That order matters because up
 * to 65536 bytes can stay in the buffer, unseen by the sink. The last tests go through
 * CreateOutputFile to the real file system instead.
 */
#include "formats/buffered_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/message_log.h"
#include "support/test_paths.h"

namespace {

// Records every call the buffered file makes; can refuse bytes to play a full disk.
class CCountingSink : public COutputFile {
 public:
  // The requested size is logged before the limit cuts it, so writes holds what was asked and
  // bytes what was taken. With accept_limit 3, a call for 10 bytes logs 10, appends 3 and returns
  // 3; the short count is the only sign of failure the caller gets from this call.
  uint32_t Write(const void *data, uint32_t count) override {
    writes.push_back(count);
    uint32_t take = count;
    if (accept_limit >= 0 && take > static_cast<uint32_t>(accept_limit)) take = static_cast<uint32_t>(accept_limit);
    bytes.append(static_cast<const char *>(data), take);
    return take;
  }
  // The position is logged even when the seek is made to fail. Nothing moves inside bytes: later
  // writes still append, so tests that seek on this sink check positions and counts, not
  // overwritten contents.
  bool Seek(uint32_t position) override {
    seeks.push_back(position);
    return seek_ok;
  }
  bool Close() override { return true; }
  // 28 is 0x1c, the code the sticky-error test expects to find in the log message.
  uint32_t LastError() const override { return 28; }

  std::vector<uint32_t> writes;
  std::vector<uint32_t> seeks;
  std::string bytes;
  // Bytes accepted per call; -1 accepts all.
  int accept_limit = -1;
  bool seek_ok = true;
};

std::string Block(size_t n, char c = 'x') { return std::string(n, c); }

struct boundary_case_t {
  const char *what;
  std::vector<uint32_t> counts;  // successive Write calls of that many bytes
  std::vector<uint32_t> expected_writes;
  // Bytes held back after the last Write, before the test's own Flush.
  uint32_t expected_buffered;
};

// A block joins the buffer while the sum stays within 65536. Otherwise the buffer is flushed
// first, and the block is then buffered, or written directly if it is itself over 65536. For
// example 100 + 65437 = 65537, so 100 goes out and 65437 stays.
TEST(BufferedFile, BufferBoundaries) {
  const boundary_case_t cases[] = {
      {"a full buffer stays buffered", {65536}, {}, 65536},
      {"one more byte flushes the full buffer first", {65536, 1}, {65536}, 1},
      {"a block that just fits joins the buffer", {100, 65436}, {}, 65536},
      {"a block one byte too big flushes first", {100, 65437}, {100}, 65437},
      {"over 64 KiB flushes, then goes straight to the file", {10, 70000}, {10, 70000}, 0},
      {"over 64 KiB into an empty buffer is one call", {65537}, {65537}, 0},
      {"a full block after one byte flushes the byte", {1, 65536}, {1}, 65536},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    CCountingSink sink;
    CBufferedFile file(sink);
    uint32_t total = 0;
    std::string expected;
    for (uint32_t n : c.counts) {
      // The letter depends on the bytes written so far, so neighbouring blocks differ: for {10,
      // 70000} they are 'a' and then 'k'. Blocks written in the wrong order would show up in the
      // comparison.
      std::string data = Block(n, static_cast<char>('a' + total % 26));
      file.Write(data.data(), n);
      expected += data;
      total += n;
    }
    // Must be checked before Flush, which would add another write and empty the buffer.
    EXPECT_EQ(sink.writes, c.expected_writes);
    EXPECT_EQ(file.Buffered(), c.expected_buffered);
    EXPECT_EQ(file.Total(), total);
    file.Flush();
    EXPECT_EQ(sink.bytes, expected);  // nothing lost or reordered
    EXPECT_FALSE(file.Error());
  }
}

// The eight bytes are never split across two flushes here: with only 7 bytes free, the buffer goes
// out first and the whole value starts the next one.
TEST(BufferedFile, Write8BytesFlushesWhenTheyWouldNotFit) {
  CCountingSink sink;
  CBufferedFile file(sink);
  file.WriteRaw(Block(65529).data(), 65529);
  file.Write8Bytes("ABCDEFGH");  // 65537 would not fit
  // The braces make a list with one element; parentheses would make 65529 zeros.
  EXPECT_EQ(sink.writes, std::vector<uint32_t>{65529});
  EXPECT_EQ(file.Buffered(), 8u);
  EXPECT_EQ(file.Total(), 65537u);
  file.Write8Bytes("12345678");
  file.Flush();
  EXPECT_EQ(sink.bytes.substr(65529), "ABCDEFGH12345678");
}

// The count starts at 1 and grows by one for each line feed byte. Write, WriteText and Printf
// count; WriteRaw does not, so binary data leaves the line number alone.
TEST(BufferedFile, LineCountingOnlyForText) {
  CCountingSink sink;
  CBufferedFile file(sink);
  EXPECT_EQ(file.Line(), 1);
  file.Write("a\nb\ncd", 6);
  EXPECT_EQ(file.Line(), 3);
  file.WriteRaw("a\nb\ncd", 6);
  EXPECT_EQ(file.Line(), 3);
  const char16_t text[] = {u'x', u'\n', 0x010A, u'y'};  // 0x010A becomes a line feed byte
  file.WriteText(text, 4);
  EXPECT_EQ(file.Line(), 5);
  std::string big = Block(70000);
  // One line feed is the very last byte, so a scan that stopped short would give 6 instead of 7.
  big[5] = big[69999] = '\n';
  file.Write(big.data(), 70000);  // the direct path counts too
  EXPECT_EQ(file.Line(), 7);
  file.Printf("%s\r\n%d\r\n", "k", 5);
  EXPECT_EQ(file.Line(), 9);
}

TEST(BufferedFile, WriteTextKeepsTheLowByte) {
  CCountingSink sink;
  CBufferedFile file(sink);
  // Only the low eight bits survive: 0x00C4 and 0xFFC4 both give C4, and 0x0141 gives 41, the same
  // byte as 'A'.
  const char16_t text[] = {0x00C4, 0xFFC4, 0x0141, u'A'};
  file.WriteText(text, 4);
  // Over 64 KiB the narrowing happens before the direct write.
  std::u16string big(70000, 0xFF80);
  file.WriteText(big.data(), 70000);
  file.Flush();
  ASSERT_EQ(sink.bytes.size(), 70004u);
  EXPECT_EQ(sink.bytes.substr(0, 4), "\xC4\xC4\x41\x41");
  // The search starts after the four bytes of the first text; npos means that all 70000 narrowed
  // bytes are 0x80.
  EXPECT_EQ(sink.bytes.find_first_not_of('\x80', 4), std::string::npos);
  EXPECT_EQ(file.Total(), 70004u);
}

struct number_case_t {
  uint32_t decimals;
  float value;
  const char *expected;
};

TEST(BufferedFile, WriteReal) {
  const number_case_t cases[] = {
      {2, 1.5f, "1.50"},
      {2, 2.996f, "3.00"},          // rounding carries into the integer part
      {6, -0.0000004f, "-0.000000"},  // the sign stays
      {0, 12.7f, "13."},             // no decimals: a bare point
      {5, 48.5f, "48.50000"},
      {5, 2.25f, "2.25000"},
      {5, -122.41942f, "-122.41942"},
      {5, 0.0f, "0.00000"},
      {6, 179.999999f, "180.000000"},
      {3, 0.0005f, "0.001"},
      {5, NAN, "0.00000"},  // never undefined, never a crash
      // Above 128 half a step of the fifth decimal is below the float's resolution.
      {5, 151.2f, "151.20000"},
      {5, -179.89999f, "-179.89999"},
      {5, 129.00003f, "129.00003"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.expected);
    CCountingSink sink;
    CBufferedFile file(sink);
    // The setting stays in force for later WriteReal and WriteFraction calls until it is changed.
    file.SetDecimals(c.decimals);
    file.WriteReal(c.value);
    file.Flush();
    EXPECT_EQ(sink.bytes, c.expected);
  }
}

TEST(BufferedFile, IntegerAndFractionWriters) {
  CCountingSink sink;
  CBufferedFile file(sink);
  file.WriteUnsigned(0);
  file.Write(" ", 1);
  file.WriteUnsigned(4294967295u);
  file.Write(" ", 1);
  file.WriteHex(255);
  file.Write(" ", 1);
  file.WriteHex(0);
  file.Write(" ", 1);
  file.WriteHex(0x2f06);
  file.Write(" ", 1);
  file.SetDecimals(3);
  // Only the digits after the point are written, padded with zeros on the left: 0.05 at 3 decimals
  // is 50 steps, hence "050".
  file.WriteFraction(0.05f);
  file.Write(" ", 1);
  file.SetDecimals(12);  // more digits than an int holds: leading zeros
  // The nearest float lies just below 1e-9, so scaled by 10^12 it is about 999.99997. The expected
  // 999 shows that WriteFraction cuts off the rest, where WriteReal rounds.
  file.WriteFraction(0.000000001f);
  file.Write(" ", 1);
  file.SetDecimals(0);
  file.WriteFraction(0.9f);  // nothing at all
  file.Flush();
  EXPECT_EQ(sink.bytes, "0 4294967295 ff 0 2f06 050 000000000999 ");
}

TEST(BufferedFile, PrintfLongerThanItsBufferIsWrittenWhole) {
  CCountingSink sink;
  CBufferedFile file(sink);
  std::string name = Block(600, 'n');
  file.Printf(";@IMAGE,\"%s\",%.6f,%.6f\r\n", name.c_str(), 0.0, 0.0);
  file.Printf("%u", 7u);
  file.Flush();
  EXPECT_EQ(sink.bytes, ";@IMAGE,\"" + name + "\",0.000000,0.000000\r\n7");
  // The formatted line is 630 bytes long and the second call adds one, so Total must come to 631,
  // not to a truncated length.
  EXPECT_EQ(file.Total(), sink.bytes.size());
  EXPECT_EQ(file.Line(), 2);
}

TEST(BufferedFile, SeekFlushesAndMovesTheTotal) {
  CCountingSink sink;
  CBufferedFile file(sink);
  file.WriteRaw(Block(1000).data(), 1000);
  // The 1000 pending bytes have to reach the file before the position moves, or they would land at
  // 100. Total then follows the position rather than the bytes written: 100, and 104 after four
  // more.
  file.Seek(100);
  EXPECT_EQ(sink.writes, std::vector<uint32_t>{1000});
  EXPECT_EQ(sink.seeks, std::vector<uint32_t>{100});
  EXPECT_EQ(file.Total(), 100u);
  EXPECT_EQ(file.Buffered(), 0u);
  file.WriteRaw("abcd", 4);
  EXPECT_EQ(file.Total(), 104u);
  EXPECT_FALSE(file.Error());
}

TEST(BufferedFile, ErrorIsStickyAcrossLaterGoodWrites) {
  struct error_case_t {
    const char *what;
    void (*fail)(CBufferedFile &, CCountingSink &);
  };
  const error_case_t cases[] = {
      {"short buffered flush",
       [](CBufferedFile &f, CCountingSink &s) {
         s.accept_limit = 3;
         f.Write("0123456789", 10);
         f.Flush();
       }},
      {"short direct write",
       [](CBufferedFile &f, CCountingSink &s) {
         s.accept_limit = 3;
         std::string big = Block(70000);
         // More than 64 KiB bypasses the buffer, so the short count comes back inside Write and no
         // Flush is needed to see the error.
         f.Write(big.data(), 70000);
       }},
      {"failed seek",
       [](CBufferedFile &f, CCountingSink &s) {
         s.seek_ok = false;
         f.Seek(4);
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The log outlives a single case, so it is emptied to leave just the messages of this one.
    ClearMessageLog();
    CCountingSink sink;
    CBufferedFile file(sink);
    c.fail(file, sink);
    EXPECT_TRUE(file.Error());
    // Only a short buffered flush tells the log, with the system's code.
    EXPECT_EQ(CopyMessageLog(), std::strcmp(c.what, "short buffered flush") == 0 ? u"WARNING: Write error: 0x1c." : u"");
    EXPECT_EQ(file.Buffered(), 0u);  // the short block is dropped, not retried
    // From here on the sink works again, yet Error must stay true: a caller may check it once,
    // after the last write.
    sink.accept_limit = -1;
    sink.seek_ok = true;
    file.Write("ok", 2);
    file.Flush();
    std::string big = Block(70000);
    file.Write(big.data(), 70000);
    // Counted from the end, because the cases leave different remains at the front: three accepted
    // bytes or none.
    EXPECT_EQ(sink.bytes.substr(sink.bytes.size() - 70002, 2), "ok");
    EXPECT_TRUE(file.Error());
  }
}

TEST(BufferedFile, WritesARealFileThroughThePlatformLayer) {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "trova-buffered-file-test.bin";
  {
    // Starts at a value other than 0, so the check below proves that success sets it.
    uint32_t error = 1;
    std::unique_ptr<COutputFile> out = CreateOutputFile(path.u16string().c_str(), &error);
    ASSERT_TRUE(out);
    EXPECT_EQ(error, 0u);
    CBufferedFile file(*out);
    file.Write("LEN=????\r\n", 10);
    std::string big = Block(70000, 'b');
    file.Write(big.data(), 70000);
    // Position 4 is the first '?' after "LEN=". Four digits replace four placeholders, so the size
    // stays 10 + 70000 bytes.
    file.Seek(4);
    file.Write("1234", 4);
    // The digits are still in the buffer, so this has to come before Close on the file underneath.
    file.Flush();
    EXPECT_FALSE(file.Error());
    EXPECT_TRUE(out->Close());
  }
  std::vector<unsigned char> bytes = trova_test::ReadFileBytes(path.string());
  std::filesystem::remove(path);
  ASSERT_EQ(bytes.size(), 70010u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), "LEN=1234\r\n");
  EXPECT_EQ(bytes.back(), 'b');
}

TEST(BufferedFile, CreateOutputFileReportsTheSystemError) {
  // The parent folder does not exist, so the file cannot be created.
  std::filesystem::path path = std::filesystem::temp_directory_path() / "no-such-folder-trova" / "x.mp";
  uint32_t error = 0;
  EXPECT_FALSE(CreateOutputFile(path.u16string().c_str(), &error));
  EXPECT_NE(error, 0u);
}

#ifndef _WIN32
// On Linux /dev/full opens normally and refuses each write with "no space left", so the failure
// appears at Flush and not at creation.
TEST(BufferedFile, FullDiskSetsTheErrorWithTheSystemCode) {
  uint32_t error = 0;
  std::unique_ptr<COutputFile> out = CreateOutputFile(u"/dev/full", &error);
  ASSERT_TRUE(out);
  CBufferedFile file(*out);
  file.Write("data", 4);
  file.Flush();
  EXPECT_TRUE(file.Error());
  EXPECT_EQ(out->LastError(), 28u);  // ENOSPC
}
#endif

}  // namespace
