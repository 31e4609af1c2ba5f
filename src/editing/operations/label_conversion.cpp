#include "editing/operations/label_conversion.h"

#include <string>
#include <utility>

#include "editing/actions/map_pass_action.h"
#include "foundation/codepage.h"
#include "foundation/text_case.h"
#include "model/label_text.h"
#include "model/map_data.h"
#include "model/map_text.h"
#include "model/transliteration.h"

namespace {

bool IsHexUnit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// Units of the label code "~[0xNN]" or "~[0xNNNN]" at p; 0 when none starts there.
size_t LabelCodeLength(const char16_t *p, size_t left) {
  if (left < 7 || p[0] != u'~' || p[1] != u'[' || p[2] != u'0' || p[3] != u'x' || !IsHexUnit(p[4]) ||
      !IsHexUnit(p[5]))
    return 0;
  if (p[6] == u']') return 7;
  return left >= 9 && IsHexUnit(p[6]) && IsHexUnit(p[7]) && p[8] == u']' ? 9 : 0;
}

// Characters that end a word for the capitalising modes: ASCII other than letters, digits and
// the apostrophe ("O'Brien" is one word), Latin-1 signs, general and CJK punctuation.
bool EndsWord(char16_t c) {
  if (c < 0x80) return !((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'\'');
  return (c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x206F) ||
         (c >= 0x3000 && c <= 0x303F);
}

// One character of a label as the map keeps it: a unit, or in UTF-8 the units of its bytes.
struct piece_t {
  size_t length = 1;
  // The character the page makes of it; the unit itself where the page makes none.
  char16_t character = 0;
  bool single = true;
};

class label_converter_t {
 public:
  label_converter_t(const label_conversion_t &choice, unsigned codepage)
      : mode_(choice.mode), table_(choice.table), codepage_(codepage), utf8_(codepage == kUtf8CodePage) {
    for (unsigned i = 0; i < 256; ++i) {
      const char16_t unit = i < 0x80 ? static_cast<char16_t>(i) : static_cast<char16_t>(0xFF00 | i);
      const piece_t piece = PieceAt(&unit, 1);
      upper_[i] = OtherCase(&unit, piece, true);
      lower_[i] = OtherCase(&unit, piece, false);
      ends_word_[i] = EndsWord(piece.character);
    }
  }

  void Convert(pstring &label) {
    if (label.empty()) return;
    if (mode_ == kConvertTransliterate) {
      if (table_) label = TransliterateLabel(*table_, label, codepage_);
      return;
    }
    if (mode_ < kConvertUpperCase || mode_ > kConvertCapitalizeWords) return;
    const char16_t *units = label.c_str();
    const size_t n = label.length();
    const size_t start = static_cast<size_t>(LabelWithoutCode(label) - units);
    out_.assign(units, start);
    bool word_start = true, first_word_seen = false;
    for (size_t i = start; i < n;) {
      if (const size_t code = LabelCodeLength(units + i, n - i)) {
        out_.append(units + i, code);
        i += code;
        word_start = true;
        continue;
      }
      const char16_t unit = units[i];
      if (IsByteUnit(unit) && !(utf8_ && unit >= 0xFF80)) {
        const unsigned index = unit & 0xFF;
        if (ends_word_[index]) {
          out_ += unit;
          word_start = true;
        } else {
          out_ += Upper(word_start, first_word_seen) ? upper_[index] : lower_[index];
          word_start = false;
        }
        ++i;
        continue;
      }
      const piece_t piece = PieceAt(units + i, n - i);
      if (EndsWord(piece.character)) {
        out_.append(units + i, piece.length);
        word_start = true;
      } else {
        AppendOtherCase(units + i, piece, Upper(word_start, first_word_seen));
        word_start = false;
      }
      i += piece.length;
    }
    if (out_.size() != n || out_.compare(0, n, units, n) != 0) label.assign(out_.data(), out_.size());
  }

 private:
  static bool IsByteUnit(char16_t unit) { return unit < 0x80 || unit >= 0xFF80; }

  // Whether the character that begins a word, or not, goes to upper case in this mode.
  bool Upper(bool word_start, bool &first_word_seen) const {
    switch (mode_) {
      case kConvertUpperCase:
        return true;
      case kConvertCapitalizeWords:
        return word_start;
      case kConvertCapitalize: {
        const bool first = word_start && !first_word_seen;
        if (word_start) first_word_seen = true;
        return first;
      }
      default:
        return false;
    }
  }

  piece_t PieceAt(const char16_t *p, size_t left) const {
    piece_t piece;
    piece.character = p[0];
    size_t length = 1;
    if (utf8_ && p[0] >= 0xFFC2 && p[0] <= 0xFFF4) length = p[0] < 0xFFE0 ? 2 : p[0] < 0xFFF0 ? 3 : 4;
    if (length > left) length = 1;
    if (utf8_ || p[0] >= 0xFF80) {
      const pstring decoded = DecodeMapText(pstring(p, length), codepage_);
      if (decoded.length() == 1) {
        piece.length = length;
        piece.character = decoded.c_str()[0];
      } else if (length == 4 && decoded.length() == 2) {
        // Beyond the BMP: no case change, one character all the same.
        piece.length = length;
        piece.single = false;
        piece.character = 0xFFFD;
      }
    }
    return piece;
  }

  // The piece in the other case as the map keeps it, when that is one character the page holds.
  bool OtherCaseUnits(const piece_t &piece, bool upper, pstring &encoded) const {
    if (!piece.single) return false;
    const char16_t c = piece.character;
    const char16_t other = upper ? UpperCaseUnit(c) : LowerCaseUnit(c);
    if (other == c) return false;
    encoded = EncodeMapText(pstring(&other, 1), codepage_);
    const char16_t *e = encoded.c_str();
    if (utf8_) {
      for (size_t k = 0; k < encoded.length(); ++k)
        if (!IsByteUnit(e[k])) return false;
      return true;
    }
    return encoded.length() == 1 && IsByteUnit(e[0]);
  }

  // One byte unit in the other case; the unit itself when it stays.
  char16_t OtherCase(const char16_t *unit, const piece_t &piece, bool upper) const {
    pstring encoded;
    if (utf8_ && *unit >= 0x80) return *unit;
    return OtherCaseUnits(piece, upper, encoded) ? encoded.c_str()[0] : *unit;
  }

  void AppendOtherCase(const char16_t *p, const piece_t &piece, bool upper) {
    pstring encoded;
    if (OtherCaseUnits(piece, upper, encoded))
      out_.append(encoded.c_str(), encoded.length());
    else
      out_.append(p, piece.length);
  }

  int32_t mode_;
  const translit_table_t *table_;
  unsigned codepage_;
  bool utf8_;
  // Byte units by their low byte: ASCII and, in single-byte pages, 0x80..0xFF.
  char16_t upper_[256];
  char16_t lower_[256];
  bool ends_word_[256];
  std::u16string out_;
};

}  // namespace

void GetLabelConversionName(int32_t mode, pstring &text) {
  static const char16_t *const kNames[] = {u"upper case", u"lower case", u"capitalize", u"capitalize all words",
                                           u"transliterate labels"};
  if (mode >= 0 && mode <= kConvertTransliterate) text += kNames[mode];
}

void ConvertLabel(const label_conversion_t &choice, pstring &label, unsigned codepage) {
  label_converter_t converter(choice, codepage);
  converter.Convert(label);
}

void ConvertMapLabels(map_data_t &map, const label_conversion_t &choice) {
  label_converter_t converter(choice, MapTextCodePage(map.header));
  for (object_list_t &list : map.lists)
    for (map_object_t &object : list.objects)
      if (!object.label.empty() && !IsObjectHidden(object) && !IsWtrObject(object)) converter.Convert(object.label);
}

bool ConvertLabels(const label_conversion_t &choice) {
  pstring name(u"convert labels to ");
  GetLabelConversionName(choice.mode, name);
  return PerformMapPass(std::move(name), [choice](map_data_t &map) {
    ConvertMapLabels(map, choice);
    return true;
  });
}
