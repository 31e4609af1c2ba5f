#pragma once
// The two binary record formats of the W/T/R exchange files: MPS ("MsRcd") and GDB
// ("MsRcf"). A file is a 6-byte signature followed by records of a uint32 body length, a
// type letter and the body. Everything is little-endian; coordinates are int32 semicircles
// (2^31 = 180 degrees), latitude first; times are uint32 seconds since 1970 UTC; texts are
// zero-terminated 8-bit strings (UTF-8 in GDB files of version 109 and later).
//
// This layer knows nothing of the map: encodings, tables, a bounded reader, the record walker
// and a record builder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/pstring.h"

enum class ms_format_t { kMps, kGdb };

// Format versions of the 'D' record.
constexpr uint16_t kMpsOldestVersion = 103;
constexpr uint16_t kMpsNewestTestedVersion = 105;
// From 108 on, every route waypoint carries 8 more bytes.
constexpr uint16_t kGdbLongRouteVersion = 108;
// From 109 on, texts are UTF-8, links are counted lists and waypoints carry address fields.
constexpr uint16_t kGdbVersion3 = 109;

// A file shorter than this is never one of ours.
constexpr size_t kMsMinimumFileSize = 45;
constexpr size_t kMsSignatureSize = 6;

extern const unsigned char kMpsHeader[44];
extern const unsigned char kGdbHeader[54];
extern const unsigned char kMsEndRecord[7];

bool IsMsFile(const unsigned char *data, size_t size, ms_format_t format);

// Degrees from semicircles, in single precision as the maps keep them.
float SemicirclesToDegrees(int32_t semicircles);
// Semicircles from degrees; 180 gives 0x80000000, which reads back as -180.
int32_t DegreesToSemicircles(float degrees);

// OLE date (days since 1899-12-30) from seconds since 1970, and back; 0 for NaN.
double SecondsToOleDate(int32_t seconds);
int64_t OleDateToSeconds(double days);
// The seconds of a date when the files' int32 holds them (1901-12-13 to 2038-01-19).
bool OleDateToFileSeconds(double days, int32_t *seconds);

// Garmin point type (type * 256 + sub-type) of a symbol code, 0 for none. The MPS table
// covers codes 1..139, the GDB table 1..220.
uint16_t LookupMpsSymbol(uint32_t code);
uint16_t LookupGdbSymbol(uint32_t code);

// Windows colour (0x00BBGGRR) of a track colour index 1..16; false for any other index.
bool LookupTrackColour(uint32_t index, uint32_t *colour);

// Reads fields from a bounded span. The first read that does not fit fails, and every
// later one fails too and yields zeros, so a decoder checks Ok() once at the end.
class CMsCursor {
 public:
  CMsCursor(const unsigned char *data, size_t size, bool utf8_texts)
      : data_(data), size_(size), utf8_(utf8_texts) {}

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  int32_t I32();
  double Double();
  // A presence byte and, when it is set, the double that follows.
  bool OptionalDouble(double *value);
  // A zero-terminated text; fails when the zero byte is missing.
  pstring Text();
  void SkipText();
  void Skip(size_t n);
  // A latitude, longitude pair in degrees.
  void Coordinates(float *lat, float *lon);

  bool Ok() const { return ok_; }
  size_t Left() const { return ok_ ? size_ - pos_ : 0; }

 private:
  const unsigned char *Take(size_t n);

  const unsigned char *data_;
  size_t size_;
  size_t pos_ = 0;
  bool utf8_;
  bool ok_ = true;
};

// One record as the walker found it. The body is cut at the end of the file.
struct ms_record_t {
  // Offset of the length field from the start of the file.
  size_t offset;
  char type;
  const unsigned char *body;
  size_t body_size;
  // Offset just past the body (the next record's start, or the end of the file).
  size_t end;
  // The length field promised more bytes than the file has.
  bool cut;
  // An MPS track segment left open by the recorder: its point count is a placeholder and its
  // points run to the end of the file.
  bool open;
};

// Walks the records from offset 6. Every length is compared with the bytes left, so no
// length moves the walk backwards or past the end. Two quirks of real files:
// - GDB: the writer's name after the 'A' record ("MapSource\0", "BaseCamp\0") is no record
//   and is stepped over;
// - MPS: a track segment that the recorder never closed still carries its placeholders
//   (length 31000, point count 1000); its points run to the end of the file.
class CMsRecordWalker {
 public:
  CMsRecordWalker(const unsigned char *data, size_t size, ms_format_t format)
      : data_(data), size_(size), format_(format) {}
  bool Next(ms_record_t *record);
  // Offset of the next record's start.
  size_t Position() const { return pos_; }

 private:
  bool IsOpenTrack(size_t body, size_t length) const;

  const unsigned char *data_;
  size_t size_;
  ms_format_t format_;
  size_t pos_ = kMsSignatureSize;
};

// How texts go into a record: 8-bit (MPS, GDB before version 109; code page 1252) or UTF-8.
enum class ms_text_t { kEightBit, kUtf8 };

// Builds one record body; Finish gives the whole record with its length and letter.
class CMsRecordBuilder {
 public:
  explicit CMsRecordBuilder(ms_text_t text = ms_text_t::kEightBit) : text_(text) {}
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v);
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Double(double v);
  void Bytes(const void *data, size_t n);
  void Fill(unsigned char value, size_t n) { bytes_.insert(bytes_.end(), n, value); }
  // The text and a zero byte. 8-bit: map bytes as they are, other letters as their byte in
  // code page 1252. UTF-8: map bytes read in code page 1252. A letter that the coding cannot
  // hold, and a zero unit that would end the text early and shift every later field, are
  // written as '?' and counted.
  void Text(const pstring &text);
  void Coordinates(float lat, float lon);
  // A presence byte (1 or 0), then the double when present or, with always_8, 8 zero bytes.
  void OptionalDouble(bool present, double value, bool always_8);

  std::vector<unsigned char> Finish(char type) const;
  // Letters written as '?' so far.
  uint32_t LostLetters() const { return lost_letters_; }

 private:
  void Utf8Text(const pstring &text);

  ms_text_t text_;
  std::vector<unsigned char> bytes_;
  uint32_t lost_letters_ = 0;
};

// The 27 bytes that follow every waypoint name (class 0, no country, the rest as written).
extern const unsigned char kMsWaypointFiller[27];
