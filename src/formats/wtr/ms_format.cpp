/*
 * Encodes and decodes the building blocks of MPS and GDB files: field values, symbol and colour
 * tables, and whole records. On reading, CMsRecordWalker steps from record to record and hands out
 * each body as a bounded span, and a CMsCursor over such a span takes the fields out one after the
 * other. On writing, CMsRecordBuilder collects the fields of a body, and Finish puts the length
 * and the letter in front. Fields carry no tags, so both ways depend on calls in the exact order
 * of the format.
 */
#include "formats/wtr/ms_format.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>

#include "foundation/codepage.h"
#include "foundation/format_text.h"

namespace {

// The length 0x1A counts the 26 bytes after the letter 'A': 2 of version, 3 of "QW" with its zero,
// 12 of date and 9 of time with theirs. Changing a text here means changing that length too, or a
// reader loses the next record. The colons are written here, so `time` must have the form
// "00:45:26".
#define MS_APP_RECORD(version_lo, version_hi, time)                                        \
  0x1A, 0x00, 0x00, 0x00, 'A', version_lo, version_hi, 'Q', 'W', 0, 'J', 'a', 'n', ' ', '2', \
      '0', ' ', '2', '0', '0', '6', 0, time[0], time[1], ':', time[3], time[4], ':', time[6], \
      time[7], 0

// Garmin point types of the symbol codes 0..170; every code above is 0.
const uint16_t kSymbolTypes[171] = {
    0,
    0x2C05, 0,      0,      0x5C00, 0x5C00, 0x2F06, 0x4100, 0x4400, 0x1601, 0x6402,  // 1-10
    0x4500, 0,      0x2D02, 0x5700, 0x5D00, 0,      0x1606, 0,      0x1C01, 0,       // 11-20
    0x1612, 0x160A, 0x1615, 0x1611, 0x1616, 0x1616, 0x1613, 0x1610, 0x1616, 0x1616,  // 21-30
    0x1614, 0x160F, 0x1616, 0x1616, 0,      0x1602, 0x4700, 0x4800, 0x2F0C, 0x4F00,  // 31-40
    0x6414, 0x5100, 0x4B00, 0x4C00, 0x2F0B, 0x640E, 0x4A00, 0x5200, 0x5300, 0x2D09,  // 41-50
    0x5500, 0x5600, 0x5700, 0x5800, 0x2C08, 0x2F0B, 0,      0x2E04, 0x2B00, 0x640C,  // 51-60
    0x6412, 0x2F16, 0x2000, 0,      0,      0x640A, 0,      0x2D05, 0x0900, 0x0700,  // 61-70
    0x0300, 0x0100, 0x2C01, 0x2D07, 0x2F02, 0x2F03, 0x2A07, 0x2D0A, 0x2D03, 0x2C02,  // 71-80
    0x2E05, 0x2A0A, 0x2F05, 0x2B03, 0x2C05, 0x2C08, 0x2E01, 0x2C07, 0x2E06, 0x2D01,  // 81-90
    0x2400, 0x2500, 0x6401, 0x6402, 0x6403, 0x6404, 0x6405, 0x6406, 0x6415, 0x6409,  // 91-100
    0x640B, 0x640D, 0x6413, 0x6604, 0x660A, 0x6616, 0x5900, 0x5904, 0,      0,       // 101-110
    0x6411, 0x6411, 0x5900, 0,      0,      0x5900, 0,      0,      0,      0,       // 111-120
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,       // 121-130
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,       // 131-140
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0x4100,  // 141-150
    0x3001, 0x2D06, 0x2D08, 0x2F0A, 0,      0,      0,      0x1C09, 0,      0,       // 151-160
    0,      0x4300, 0,      0,      0,      0,      0,      0,      0,      0,       // 161-170
};
constexpr uint32_t kMpsSymbolLimit = 140;
constexpr uint32_t kGdbSymbolLimit = 221;

// Entry i belongs to colour index i + 1: index 10 gives 0x0000FF, which is red in the 0x00BBGGRR
// order.
const uint32_t kTrackColours[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x606060, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// The recorder's placeholders of a track segment it has not closed yet.
constexpr uint32_t kOpenTrackLength = 31000;
constexpr uint32_t kOpenTrackCount = 1000;

// Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 0x80 or
// more would run into the sign bit.
uint32_t Le32(const unsigned char *p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The low 32 bits of an integral value held in a floating-point number; 0 for NaN. Values
// beyond the 64-bit range are clamped first, so no conversion overflows.
template <typename F>
uint32_t Low32(F v) {
  // NaN is the one value that differs from itself. It would pass both clamps below, and converting
  // it to an integer is undefined.
  if (!(v == v)) return 0;
  constexpr F kLimit = static_cast<F>(4611686018427387904.0);  // 2^62
  if (v > kLimit) v = kLimit;
  if (v < -kLimit) v = -kLimit;
  // The step through int64_t makes negative values wrap: -1 becomes 0xFFFFFFFF. Casting a negative
  // floating-point value straight to uint32_t would be undefined.
  return static_cast<uint32_t>(static_cast<int64_t>(v));
}

}  // namespace

// 6 signature bytes, a 'D' record of 7 bytes with version 104 (0x68) and an 'A' record of 31 make
// the 44.
const unsigned char kMpsHeader[44] = {'M', 's', 'R', 'c', 'd', 0, 0x02, 0x00, 0x00, 0x00, 'D', 0x68, 0x00,
                                      MS_APP_RECORD(0x9D, 0x01, "00:45:26")};
// The same layout with version 109 (0x6D) takes 44 bytes, and the writer's name with its zero adds
// 10. The name belongs to no record, so the length of 'A' leaves it out.
const unsigned char kGdbHeader[54] = {'M', 's', 'R', 'c', 'f', 0, 0x02, 0x00, 0x00, 0x00, 'D', 0x6D, 0x00,
                                      MS_APP_RECORD(0x58, 0x02, "00:47:57"),
                                      'M', 'a', 'p', 'S', 'o', 'u', 'r', 'c', 'e', 0};
const unsigned char kMsEndRecord[7] = {0x02, 0x00, 0x00, 0x00, 'V', 0x00, 0x01};
const unsigned char kMsWaypointFiller[27] = {0,    0,    0,    0,    0,    0,    0,    0,    0,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0,    0,    0xFF, 0xFF, 0xFF, 0xFF};

bool IsMsFile(const unsigned char *data, size_t size, ms_format_t format) {
  // The size test comes first so that the comparison has its 6 bytes. The sixth is the zero that
  // ends the literal.
  if (!data || size < kMsMinimumFileSize) return false;
  const char *signature = format == ms_format_t::kMps ? "MsRcd" : "MsRcf";
  return std::memcmp(data, signature, kMsSignatureSize) == 0;
}

float SemicirclesToDegrees(int32_t semicircles) {
  return static_cast<float>(semicircles) * 8.381903e-08f;
}

int32_t DegreesToSemicircles(float degrees) {
  // Adding a half and flooring rounds to the nearest unit. At 180 degrees the product is 2^31 in
  // single precision, too large for int32_t, so Low32 takes its low bits instead of an overflowing
  // cast.
  float v = std::floor(degrees * 11930465.0f + 0.5f);
  return static_cast<int32_t>(Low32(v));
}

// 25569 is the number of days from 1899-12-30 to 1970-01-01, so 43200 seconds (noon) give 25569.5.
double SecondsToOleDate(int32_t seconds) { return seconds * (1.0 / 86400) + 25569; }

int64_t OleDateToSeconds(double days) {
  // Rounds rather than cuts off, because most fractions of a day are inexact in binary and a
  // product just below 43200 must still give 43200.
  const double seconds = std::floor((days - 25569) * 86400 + 0.5);
  if (!(seconds == seconds)) return 0;
  constexpr double kLimit = 4611686018427387904.0;  // 2^62
  return static_cast<int64_t>(seconds > kLimit ? kLimit : seconds < -kLimit ? -kLimit : seconds);
}

bool OleDateToFileSeconds(double days, int32_t *seconds) {
  const int64_t s = OleDateToSeconds(days);
  // NaN arrives here as 0 seconds, which would pass for a valid time, so `days` itself is tested
  // too. On failure *seconds is left as it was.
  if (s < INT32_MIN || s > INT32_MAX || !(days == days)) return false;
  *seconds = static_cast<int32_t>(s);
  return true;
}

uint16_t LookupMpsSymbol(uint32_t code) {
  // Only the low 16 bits count, so 0x10001 is looked up as 1 and gives 0x2C05. Code 150 lies above
  // the MPS limit and gives 0 here, but 0x4100 in LookupGdbSymbol.
  code &= 0xFFFF;
  return code < kMpsSymbolLimit ? kSymbolTypes[code] : 0;
}

uint16_t LookupGdbSymbol(uint32_t code) {
  code &= 0xFFFF;
  // Codes 171..220 pass the GDB limit but have no table entry; the size test gives them 0 instead
  // of reading past the end.
  return code < kGdbSymbolLimit && code < std::size(kSymbolTypes) ? kSymbolTypes[code] : 0;
}

bool LookupTrackColour(uint32_t index, uint32_t *colour) {
  if (index < 1 || index > 16) return false;
  *colour = kTrackColours[index - 1];
  return true;
}

// ---- CMsCursor

const unsigned char *CMsCursor::Take(size_t n) {
  // pos_ never exceeds size_, so this subtraction cannot wrap, while pos_ + n could for a huge n.
  // A failed read leaves pos_ in place but clears ok_ for good.
  if (!ok_ || size_ - pos_ < n) {
    ok_ = false;
    return nullptr;
  }
  const unsigned char *p = data_ + pos_;
  pos_ += n;
  return p;
}

uint8_t CMsCursor::U8() {
  const unsigned char *p = Take(1);
  return p ? p[0] : 0;
}

uint16_t CMsCursor::U16() {
  const unsigned char *p = Take(2);
  return p ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
}

uint32_t CMsCursor::U32() {
  const unsigned char *p = Take(4);
  return p ? Le32(p) : 0;
}

int32_t CMsCursor::I32() { return static_cast<int32_t>(U32()); }

double CMsCursor::Double() {
  const unsigned char *p = Take(8);
  if (!p) return 0;
  uint64_t bits = Le32(p) | static_cast<uint64_t>(Le32(p + 4)) << 32;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

bool CMsCursor::OptionalDouble(double *value) {
  // False means either "absent" or "does not fit"; only Ok() tells the two apart.
  if (!U8()) return false;
  *value = Double();
  return ok_;
}

pstring CMsCursor::Text() {
  if (!ok_) return pstring();
  // The search is bounded by the span, so a text without its zero byte fails instead of running
  // into the next record.
  const void *zero = std::memchr(data_ + pos_, 0, size_ - pos_);
  if (!zero) {
    ok_ = false;
    return pstring();
  }
  const char *first = reinterpret_cast<const char *>(data_ + pos_);
  size_t n = static_cast<size_t>(static_cast<const unsigned char *>(zero) - (data_ + pos_));
  pos_ += n + 1;
  if (!utf8_ || n == 0) return pstring(first, n);
  // UTF-8 takes at least one byte for each UTF-16 unit (a 4-byte letter gives 2 units), so n + 1
  // units are enough.
  auto units = std::make_unique<char16_t[]>(n + 1);
  size_t length = Utf8ToUnits(first, n, units.get(), n + 1);
  return pstring(units.get(), length);
}

void CMsCursor::SkipText() {
  if (!ok_) return;
  const void *zero = std::memchr(data_ + pos_, 0, size_ - pos_);
  if (!zero) {
    ok_ = false;
    return;
  }
  pos_ = static_cast<size_t>(static_cast<const unsigned char *>(zero) - data_) + 1;
}

void CMsCursor::Skip(size_t n) { Take(n); }

void CMsCursor::Coordinates(float *lat, float *lon) {
  *lat = SemicirclesToDegrees(I32());
  *lon = SemicirclesToDegrees(I32());
}

// ---- CMsRecordWalker

namespace {

// GDB writers put their name after the 'A' record: "MapSource\0", "BaseCamp\0". A record
// there would start with its length, and four letters as a length would be a record of more
// than a gigabyte, so four to 31 letters and a zero byte are taken as the name.
size_t CreatorNameSize(const unsigned char *p, size_t left) {
  constexpr size_t kMinLetters = 4, kMaxLetters = 31;
  size_t n = 0;
  while (n < left && n <= kMaxLetters && std::isalpha(p[n])) ++n;
  return n >= kMinLetters && n <= kMaxLetters && n < left && p[n] == 0 ? n + 1 : 0;
}

}  // namespace

bool CMsRecordWalker::IsOpenTrack(size_t body, size_t length) const {
  if (length != kOpenTrackLength) return false;
  const void *zero = std::memchr(data_ + body, 0, size_ - body);
  if (!zero) return false;
  // Steps over the name's zero byte, one single byte and a 4-byte field to reach the point count.
  // With the name "A" the count is at body + 7.
  size_t count_at = static_cast<size_t>(static_cast<const unsigned char *>(zero) - data_) + 1 + 1 + 4;
  return count_at <= size_ && size_ - count_at >= 4 && Le32(data_ + count_at) == kOpenTrackCount;
}

bool CMsRecordWalker::Next(ms_record_t *record) {
  // The first test also covers files shorter than the 6-byte signature, where the subtraction
  // would wrap. Fewer than 5 bytes left cannot hold a length and a letter, and end the walk.
  if (pos_ >= size_ || size_ - pos_ < 5) return false;
  size_t length = Le32(data_ + pos_);
  size_t body = pos_ + 5;
  size_t left = size_ - body;
  record->offset = pos_;
  record->type = static_cast<char>(data_[pos_ + 4]);
  record->body = data_ + body;
  record->cut = false;
  record->open = false;
  // Tested before the length is compared with the bytes left: the placeholder 31000 says nothing
  // about the real size, whether the file is shorter or longer than that.
  if (format_ == ms_format_t::kMps && record->type == 'T' && IsOpenTrack(body, length)) {
    record->body_size = left;
    record->open = true;
  } else if (length > left) {
    record->body_size = left;
    record->cut = true;
  } else {
    record->body_size = length;
  }
  record->end = body + record->body_size;
  pos_ = record->end;
  // record->end stays at the end of the body; only pos_, and so Position(), moves past the name.
  if (format_ == ms_format_t::kGdb && record->type == 'A') pos_ += CreatorNameSize(data_ + pos_, size_ - pos_);
  return true;
}

// ---- CMsRecordBuilder

void CMsRecordBuilder::U16(uint16_t v) {
  U8(static_cast<uint8_t>(v));
  U8(static_cast<uint8_t>(v >> 8));
}

void CMsRecordBuilder::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
}

void CMsRecordBuilder::Double(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  U32(static_cast<uint32_t>(bits));
  U32(static_cast<uint32_t>(bits >> 32));
}

void CMsRecordBuilder::Bytes(const void *data, size_t n) {
  const auto *p = static_cast<const unsigned char *>(data);
  bytes_.insert(bytes_.end(), p, p + n);
}

void CMsRecordBuilder::Text(const pstring &text) {
  if (text_ == ms_text_t::kUtf8) {
    Utf8Text(text);
    return;
  }
  const char16_t *units = text.c_str();
  for (size_t i = 0, n = text.length(); i < n; ++i) {
    const char16_t u = units[i];
    // A pair of surrogates is one letter, and one '?'.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) ++i;
    // Bytes (widened or Latin-1) stay; any other letter needs the code page.
    uint8_t b = u < 0x100 || u >= 0xFF80 ? static_cast<uint8_t>(u) : NarrowUnit(u, kDefaultCodePage);
    // A zero byte would end the text early. A '?' that was not a '?' in the source is a letter the
    // code page lacks, so it counts as lost, while a real question mark does not.
    if (b == 0 || (b == '?' && u != u'?')) {
      b = '?';
      ++lost_letters_;
    }
    U8(b);
  }
  U8(0);
}

void CMsRecordBuilder::Utf8Text(const pstring &text) {
  const pstring letters = DecodeMapText(text, kDefaultCodePage);
  const char16_t *units = letters.c_str();
  for (size_t i = 0, n = letters.length(); i < n; ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0 9F 98 80.
      // ++i consumes the second half.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00u);
    } else if (c == 0 || (c >= 0xD800 && c < 0xE000) || c >= 0xFF80) {
      // A zero, half a pair, or a byte that code page 1252 leaves undefined.
      U8('?');
      ++lost_letters_;
      continue;
    }
    if (c < 0x80) {
      U8(static_cast<uint8_t>(c));
    } else if (c < 0x800) {
      U8(static_cast<uint8_t>(0xC0 | c >> 6));
      U8(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      U8(static_cast<uint8_t>(0xE0 | c >> 12));
      U8(static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F)));
      U8(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    } else {
      U8(static_cast<uint8_t>(0xF0 | c >> 18));
      U8(static_cast<uint8_t>(0x80 | (c >> 12 & 0x3F)));
      U8(static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F)));
      U8(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    }
  }
  U8(0);
}

void CMsRecordBuilder::Coordinates(float lat, float lon) {
  I32(DegreesToSemicircles(lat));
  I32(DegreesToSemicircles(lon));
}

// With always_8 the field has 9 bytes whether the value is present or not; without it an absent
// value takes just the presence byte.
void CMsRecordBuilder::OptionalDouble(bool present, double value, bool always_8) {
  U8(present ? 1 : 0);
  if (present)
    Double(value);
  else if (always_8)
    Fill(0, 8);
}

std::vector<unsigned char> CMsRecordBuilder::Finish(char type) const {
  std::vector<unsigned char> out;
  out.reserve(bytes_.size() + 5);
  // The length counts the body alone, without the 5 bytes of length and letter, as
  // CMsRecordWalker::Next expects.
  auto n = static_cast<uint32_t>(bytes_.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(n >> (8 * i)));
  out.push_back(static_cast<unsigned char>(type));
  out.insert(out.end(), bytes_.begin(), bytes_.end());
  return out;
}
