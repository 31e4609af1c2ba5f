// Arbitrary text into the number and coordinate parsers and the scanners, field by field
// (every comma and line starts one) and as UTF-16 in two ways: each byte widened, and the
// bytes paired little-endian. The checks trap when a result leaves its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/pstring.h"
#include "foundation/text_scan.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

template <class C>
void CheckEnd(const C *end, const C *first, const C *last) {
  Check(end >= first && end <= last);
}

void ScanBytes(const char *first, const char *last) {
  const char *end = nullptr;
  float f = 0;
  double d = 0;
  uint32_t u = 0;
  if (ParseFloatA(first, last, &end, &f)) CheckEnd(end, first, last);
  if (ParseDoubleA(first, last, &end, &d)) CheckEnd(end, first, last);
  if (ParseUIntA(first, last, &end, &u)) CheckEnd(end, first, last);
  if (ParseHexA(first, last, &end, &u)) CheckEnd(end, first, last);
  Check(TrimmedLengthA(first, last) <= static_cast<size_t>(last - first));
  CheckEnd(NextLineA(first, last), first, last);
  CheckEnd(SkipPastCommaA(first, last), first, last);
  const char *cursor = first;
  SkipBlanksA(cursor, last);
  CheckEnd(cursor, first, last);
  StartsWithNoCaseA(first, last, "[img id]", 8);
  pstring field;
  AssignTrimmedField(first, SkipPastCommaA(first, last), field);
}

void ScanUnits(const char16_t *first, const char16_t *last) {
  const char16_t *end = nullptr;
  float f = 0;
  uint32_t u = 0;
  if (ParseFloatW(first, last, &end, &f)) CheckEnd(end, first, last);
  if (ParseUIntW(first, last, &end, &u)) CheckEnd(end, first, last);
  if (ParseHexW(first, last, &end, &u)) CheckEnd(end, first, last);
  const size_t n = static_cast<size_t>(last - first);
  for (coordinate_kind kind : {coordinate_kind::latitude, coordinate_kind::longitude}) {
    const float limit = kind == coordinate_kind::latitude ? 90.0f : 180.0f;
    size_t used = 0;
    float value = 0;
    if (ParseCoordinateW(first, last, kind, &used, &value)) {
      Check(used <= n + 1);
      Check(std::fabs(value) <= limit);
      float whole = 0;
      Check(ParseCoordinateField(first, last, kind, &whole) == (used == n));
    }
  }
  Check(TrimmedLengthW(first, last) <= n);
  CheckEnd(NextLineW(first, last), first, last);
  const char16_t *cursor = first;
  SkipBlanksW(cursor, last);
  CheckEnd(cursor, first, last);
  if (n >= 4) StartsWithNoCaseW(first, u"ABCD", 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *text = reinterpret_cast<const char *>(data);
  LooksBinary(text, text + size);
  CheckNoByteOrderMark(data, size, true);

  // Each field on its own, as the file readers see them; the widened units likewise.
  std::vector<char16_t> widened(size);
  for (size_t i = 0; i < size; ++i) widened[i] = WidenByte(data[i]);
  for (size_t start = 0; start <= size;) {
    size_t next = start;
    while (next < size && text[next] != ',' && text[next] != '\n') ++next;
    // The field with its delimiter, as the field scanners of the readers deliver it.
    const size_t stop = next < size ? next + 1 : size;
    ScanBytes(text + start, text + stop);
    ScanUnits(widened.data() + start, widened.data() + stop);
    start = next + 1;
  }

  // A UTF-16 little-endian text, as an edit control holds it.
  std::vector<char16_t> paired(size / 2);
  for (size_t i = 0; i < paired.size(); ++i) {
    paired[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  ScanUnits(paired.data(), paired.data() + paired.size());
  return 0;
}
