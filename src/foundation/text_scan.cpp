/*
 * Reads numbers, coordinates and delimited fields out of text ranges without needing a terminating
 * zero. The 8-bit and UTF-16 entry points are mostly thin wrappers that pick a template's types,
 * which keeps both widths under one rule. Coordinates build on the float parser: degrees, minutes
 * and seconds are each read by it, and an index passes from one part to the next. The functions
 * keep no state between calls; a caller walks a text by feeding a returned end or cursor into the
 * next call.
 */
#include "foundation/text_scan.h"

#include <cmath>
#include <string>

#include "formats/message_log.h"
#include "foundation/pstring.h"

namespace {

// Signed bytes and UTF-16 units alike: only ASCII values are digits, letters or blanks.
template <class C>
int DigitValue(C c) {
  return c >= C('0') && c <= C('9') ? static_cast<int>(c - C('0')) : -1;
}

template <class C>
int HexDigitValue(C c) {
  if (c >= C('0') && c <= C('9')) return static_cast<int>(c - C('0'));
  if (c >= C('a') && c <= C('f')) return static_cast<int>(c - C('a')) + 10;
  if (c >= C('A') && c <= C('F')) return static_cast<int>(c - C('A')) + 10;
  return -1;
}

template <class C>
bool IsBlank(C c) {
  return c == C('\t') || c == C('\n') || c == C('\r') || c == C(' ');
}

template <class C>
size_t RangeLength(const C *first, const C *last) {
  // A reversed range counts as empty, so loops bounded by this length do not run and the unsigned
  // size cannot wrap.
  return last > first ? static_cast<size_t>(last - first) : 0;
}

// F is float or double; `tenth` is the float 0.1 in F, so the double parser uses the same
// factor widened.
template <class C, class F>
bool ParseReal(const C *first, const C *last, const C **end, F *value) {
  const size_t n = RangeLength(first, last);
  const F tenth = static_cast<F>(0.1f);
  size_t i = 0;
  while (i < n && first[i] == C(' ')) ++i;
  bool negative = false;
  if (i < n && (first[i] == C('-') || first[i] == C('+'))) {
    negative = first[i] == C('-');
    ++i;
  }
  // Digits on either side of the point count: «5.» and «.5» are numbers, a lone «.» is not.
  bool digits = false;
  F v = 0;
  for (int d; i < n && (d = DigitValue(first[i])) >= 0; ++i) {
    v = v * static_cast<F>(10) + static_cast<F>(d);
    digits = true;
  }
  if (i < n && first[i] == C('.')) {
    ++i;
    F fraction = 0;
    F weight = tenth;
    for (int d; i < n && (d = DigitValue(first[i])) >= 0; ++i) {
      // The weight shrinks to a tenth with each digit: «.25» adds 2 x 0.1, then 5 x 0.01.
      fraction = fraction + static_cast<F>(d) * weight;
      weight = weight * tenth;
      digits = true;
    }
    v = fraction + v;
  }
  *value = negative ? -v : v;
  // The value is already written here, but `end` is left as it was, so a caller must not go on
  // from it after a failure.
  if (!digits) return false;
  if (end) *end = first + i;
  return true;
}

template <class C>
bool ParseUnsigned(const C *first, const C *last, const C **end, uint32_t *value, bool hex) {
  const size_t n = RangeLength(first, last);
  size_t i = 0;
  while (i < n && first[i] == C(' ')) ++i;
  const uint32_t base = hex ? 16 : 10;
  uint64_t v = 0;
  bool digits = false;
  for (int d; i < n && (d = hex ? HexDigitValue(first[i]) : DigitValue(first[i])) >= 0; ++i) {
    v = v * base + static_cast<uint64_t>(d);
    // Testing after each digit keeps the 64-bit sum far from its own overflow: it is at most 16 x
    // 0xFFFFFFFF + 15 here. «4294967296» fails at its last digit.
    if (v > UINT32_MAX) {
      *value = 0;
      return false;
    }
    digits = true;
  }
  *value = static_cast<uint32_t>(v);
  if (!digits) return false;
  if (end) *end = first + i;
  return true;
}

template <class C>
size_t TrimmedLength(const C *first, const C *last) {
  size_t n = RangeLength(first, last);
  while (n > 0 && IsBlank(first[n - 1])) --n;
  return n;
}

template <class C>
const C *AfterFirst(const C *first, const C *last, C wanted) {
  const size_t n = RangeLength(first, last);
  for (size_t i = 0; i < n; ++i) {
    if (first[i] == wanted) return first + i + 1;
  }
  return last;
}

template <class C>
void SkipBlanks(const C *&cursor, const C *end) {
  while (cursor < end && IsBlank(*cursor)) ++cursor;
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool ParseFloatW(const char16_t *first, const char16_t *last, const char16_t **end, float *value) {
  return ParseReal(first, last, end, value);
}
bool ParseFloatA(const char *first, const char *last, const char **end, float *value) {
  return ParseReal(first, last, end, value);
}
bool ParseDoubleA(const char *first, const char *last, const char **end, double *value) {
  return ParseReal(first, last, end, value);
}
bool ParseUIntW(const char16_t *first, const char16_t *last, const char16_t **end, uint32_t *value) {
  return ParseUnsigned(first, last, end, value, false);
}
bool ParseUIntA(const char *first, const char *last, const char **end, uint32_t *value) {
  return ParseUnsigned(first, last, end, value, false);
}
bool ParseHexW(const char16_t *first, const char16_t *last, const char16_t **end, uint32_t *value) {
  return ParseUnsigned(first, last, end, value, true);
}
bool ParseHexA(const char *first, const char *last, const char **end, uint32_t *value) {
  return ParseUnsigned(first, last, end, value, true);
}

namespace {

// Reads minutes or seconds at index i: unsigned, below 60. `found` tells whether there was a
// number at all; false is returned only for a number that is not allowed.
bool ParseSubunit(const char16_t *text, size_t n, size_t &i, float &part, bool &found) {
  size_t j = i;
  while (j < n && text[j] == u' ') ++j;
  // The float parser would accept a sign of its own, so it is refused first: «45°-30» is an error,
  // while in «45-30» the caller has already stepped over the dash as the separator.
  if (j < n && (text[j] == u'-' || text[j] == u'+')) return false;
  const char16_t *after = nullptr;
  found = ParseFloatW(text + i, text + n, &after, &part);
  // A missing number is no error: `i` stays put, so «45°» passes with 0 minutes and its end right
  // after the degree sign.
  if (!found) {
    part = 0;
    return true;
  }
  i = static_cast<size_t>(after - text);
  return part < 60.0f;
}

size_t SkipBlanksAt(const char16_t *text, size_t n, size_t i) {
  while (i < n && IsBlank(text[i])) ++i;
  return i;
}

// After blanks, a digit begins the next part at once (the blanks were the separator);
// anything else is the part's sign character and is stepped over.
size_t SkipSeparator(const char16_t *text, size_t n, size_t i) {
  i = SkipBlanksAt(text, n, i);
  if (i < n && DigitValue(text[i]) >= 0) return i;
  // At the end of the text this gives n + 1, which lets the coordinate parser tell trailing blanks
  // from a closing sign, where the result is n.
  return i + 1;
}

bool IsLoneApostrophe(const char16_t *text, size_t n, size_t i) { return i + 1 == n && text[i] == u'\''; }

}  // namespace

// Traced on «N45°30'15"»: N is taken, 45 ends at index 3, the degree sign is stepped over, 30 ends
// at 6, the apostrophe is not the last unit and is stepped over, 15 ends at 9, and the closing
// quote brings `used` to 10, the whole length. The value is about 45.504167.
bool ParseCoordinateW(const char16_t *first, const char16_t *last, coordinate_kind kind, size_t *end,
                      float *value) {
  const size_t n = RangeLength(first, last);
  size_t i = 0;
  while (i < n && (first[i] == u' ' || first[i] == u'\t')) ++i;
  bool negative = false;
  if (i < n) {
    const char16_t c = first[i];
    if (c == u'N' || c == u'E' || c == u'+') {
      ++i;
    } else if (c == u'S' || c == u'W' || c == u'-') {
      negative = true;
      ++i;
    }
  }
  // The hemisphere is the only sign: «S-45» is no coordinate.
  size_t j = i;
  while (j < n && first[j] == u' ') ++j;
  if (j < n && (first[j] == u'-' || first[j] == u'+')) return false;
  float degrees = 0;
  const char16_t *after = nullptr;
  if (!ParseFloatW(first + i, last, &after, &degrees)) return false;
  i = static_cast<size_t>(after - first);

  float minutes = 0, seconds = 0;
  size_t used = i;
  if (i < n) {
    i = SkipSeparator(first, n, i);
    if (i > n) {
      // Only blanks followed the degrees: the end lies one beyond the text, so the field
      // check refuses the trailing blanks.
      used = n + 1;
    } else {
      bool found = false;
      if (!ParseSubunit(first, n, i, minutes, found)) return false;
      used = i;
      if (found && i < n) {
        i = SkipBlanksAt(first, n, i);
        if (i == n) {
          // Blanks after the minutes count as used, unlike blanks after bare degrees.
          used = n;
        } else if (IsLoneApostrophe(first, n, i)) {
          used = n;  // the minutes sign closes the text
        } else {
          i = SkipSeparator(first, n, i);
          if (!ParseSubunit(first, n, i, seconds, found)) return false;
          used = i;
          if (found) {
            i = SkipBlanksAt(first, n, i);
            // Whatever unit follows the seconds is taken as their sign, except an apostrophe that
            // ends the text: it stays uncounted, so the field check refuses «45°30'15'».
            if (i < n && !IsLoneApostrophe(first, n, i)) ++i;  // the seconds sign
            used = i;
          }
        }
      }
    }
  }

  // The factors are 1/3600 and 1/60. Adding the small terms first loses less to rounding than
  // adding each to the degrees.
  float v = (seconds * 0.00027777778f + minutes * 0.016666668f) + degrees;
  if (negative) v = -v;
  const float limit = kind == coordinate_kind::latitude ? 90.0f : 180.0f;
  // The negated test also refuses NaN, and infinity from an overlong run of degree digits. The
  // limit itself is allowed: latitude 90 passes, «90°0'1"» does not.
  if (!(std::fabs(v) <= limit)) return false;
  *value = v;
  if (end) *end = used;
  return true;
}

// Parses into locals, so `*value` keeps its old content when a good coordinate is followed by
// leftover text, as in «45°30'15"x».
bool ParseCoordinateField(const char16_t *first, const char16_t *last, coordinate_kind kind, float *value) {
  size_t used = 0;
  float v = 0;
  if (!ParseCoordinateW(first, last, kind, &used, &v) || used != RangeLength(first, last)) return false;
  *value = v;
  return true;
}

void SkipBlanksA(const char *&cursor, const char *end) { SkipBlanks(cursor, end); }
void SkipBlanksW(const char16_t *&cursor, const char16_t *end) { SkipBlanks(cursor, end); }

size_t TrimmedLengthA(const char *first, const char *last) { return TrimmedLength(first, last); }
size_t TrimmedLengthW(const char16_t *first, const char16_t *last) { return TrimmedLength(first, last); }

const char *NextLineA(const char *first, const char *last) { return AfterFirst(first, last, '\n'); }
const char16_t *NextLineW(const char16_t *first, const char16_t *last) { return AfterFirst(first, last, u'\n'); }
const char *SkipPastCommaA(const char *first, const char *last) { return AfterFirst(first, last, ','); }

bool StartsWithNoCaseA(const char *text, const char *end, const char *keyword, size_t n) {
  if (RangeLength(text, end) < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (FoldAscii(text[i]) != FoldAscii(keyword[i])) return false;
  }
  return true;
}

bool StartsWithNoCaseW(const char16_t *text, const char16_t *keyword, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // The low byte undoes the sign extension of widened bytes: U+FFC0 and U+00C0 compare as the
    // same byte.
    if (FoldAscii(static_cast<char>(text[i] & 0xFF)) != FoldAscii(static_cast<char>(keyword[i] & 0xFF))) return false;
  }
  return true;
}

bool LooksBinary(const char *first, const char *last) {
  const size_t n = RangeLength(first, last);
  size_t control = 0;
  for (size_t i = 0; i < n; ++i) {
    const signed char c = static_cast<signed char>(first[i]);
    // As signed bytes 0x80..0xFF are negative and so fall under the 0x20 test; tabs count too.
    if (c < 0x20 && c != '\r' && c != '\n') ++control;
  }
  return control >= n / 8;
}

bool CheckNoByteOrderMark(const void *data, size_t size, bool silent) {
  if (size < 2) return true;
  const unsigned char *b = static_cast<const unsigned char *>(data);
  if (b[0] == 0xFF && b[1] == 0xFE) {
    if (!silent) LogMessage("ERROR: Input file is in Unicode.");
    return false;
  }
  // The third byte is read only when there is one; EF BB alone passes.
  if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    if (!silent) LogMessage("ERROR: Input file is in UTF-8.");
    return false;
  }
  return true;
}

void AssignTrimmedField(const char *first, const char *last, pstring &out) {
  // The last byte is the delimiter.
  size_t n = RangeLength(first, last);
  // An empty range has no delimiter to drop; the test keeps n from wrapping.
  if (n > 0) --n;
  while (n > 0 && IsBlank(first[n - 1])) --n;
  // The input is const, so the 0xD1 bytes are replaced in a copy. A failed allocation, here or in
  // the final assignment, leaves `out` as it was.
  std::string field;
  if (n > 0) field.assign(first, n);
  // Commas inside a field are written as the byte 0xD1.
  for (char &c : field) {
    if (static_cast<unsigned char>(c) == 0xD1) c = ',';
  }
  out.assign(field.data(), field.size());
}
