// The LBL sub-file: labels in 6-bit or 8-bit coding (coding 10 holds UTF-8 bytes and is read
// byte by byte like 9), copyright texts, postal tables and the POI properties of points.
//
// Label offsets in records are byte offsets shifted right by the label shift. Every one of them,
// also in country, region and exit-facility records, is shifted back before the lookup: mkgmap
// writes them all that way.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "formats/garmin/img_labels.h"
#include "formats/garmin/img_submap_reader.h"

namespace {

// Facilities read for one exit at the most when its list lacks the last-facility mark.
constexpr unsigned kMaxExitFacilities = 255;

// Street number, street, city, zip code, phone.
constexpr uint8_t kPoiAddressFields = 0x1F;

// A POI's own flags number only the fields that the global flags declare: with global flags
// 0x15 (number, city, phone) its bit 1 stands for the city. The result has the global bits.
uint8_t PoiFieldFlags(uint8_t global, uint8_t own) {
  uint8_t flags = 0;
  for (int bit = 0, k = 0; bit < 8; ++bit) {
    // k moves on for declared fields alone, which lines the two numberings up. Global 0x15 with
    // own 0x06 gives 0x14: own bit 1 is the city, own bit 2 the phone.
    if (!(global & 1u << bit)) continue;
    if (own & 1u << k) flags |= static_cast<uint8_t>(1u << bit);
    ++k;
  }
  return flags;
}

// A street number or phone that is not digits alone is a label: three bytes, the high byte of
// the offset first (its top bit clear tells it from packed digits), then the low 16 bits.
uint32_t TextFieldLabel(const CImgBytes &rec, uint64_t at) {
  // The mask leaves a 22-bit label offset: bytes 01 34 12 give 0x011234.
  return static_cast<uint32_t>(rec.U8(at) & 0x3F) << 16 | rec.U16(at + 1);
}

// Index 0 means no record. Subtracting after that test avoids both a wrap at 0 and an overflow at
// the top of the range.
bool OneBasedIndex(uint32_t index, size_t count) { return index >= 1 && index - 1 < count; }

char Digit(unsigned v) { return v == 10 ? '-' : static_cast<char>('0' + v); }

// Splits "name~[0x1d]abbreviation".
void SplitAbbreviation(const pstring &label, pstring &name, pstring &abbreviation) {
  // This is the text that DecodeLabel6Bit and Decode write for code 0x1D, so the split works on
  // decoded labels of either coding. The first separator counts; without one the whole label is
  // the name and the abbreviation is left as it was.
  static const char16_t kSeparator[] = u"~[0x1d]";
  const char16_t *text = label.c_str();
  const size_t n = label.length();
  for (size_t i = 0; i + 7 <= n; ++i) {
    if (std::equal(kSeparator, kSeparator + 7, text + i)) {
      name = pstring(text, text + i);
      abbreviation = pstring(text + i + 7, text + n);
      if (name.empty()) name = pstring();
      if (abbreviation.empty()) abbreviation = pstring();
      return;
    }
  }
  name = label;
}

}  // namespace

void AppendLabelChar(img_label_buffer_t &buffer, const char *text) {
  // A text that does not fit is cut in the middle. The buffer has no terminator, so count is the
  // one valid length.
  for (; *text && buffer.count < kImgLabelChars; ++text) buffer.chars[buffer.count++] = *text;
}

void DecodeLabel6Bit(img_label_buffer_t &buffer, uint8_t code, CImgLog *log) {
  if (buffer.count >= kImgLabelChars) return;
  // Exactly enough for "~[0x1d]" and its terminator.
  char text[8];
  const img_label_set_t set = buffer.set;
  // A set switch holds for one code, so the set goes back to normal before the code is handled;
  // the two switch codes then set it anew.
  buffer.set = kImgSetNormal;
  switch (set) {
    case kImgSetNormal:
      if (code == 0x00) {
        AppendLabelChar(buffer, " ");
      } else if (code <= 0x1A) {
        text[0] = static_cast<char>('A' + code - 1), text[1] = 0;
        AppendLabelChar(buffer, text);
      } else if (code == 0x1B) {
        buffer.set = kImgSetLower;
      } else if (code == 0x1C) {
        buffer.set = kImgSetSymbol;
      } else if (code >= 0x20 && code <= 0x29) {
        text[0] = static_cast<char>('0' + code - 0x20), text[1] = 0;
        AppendLabelChar(buffer, text);
      } else if (code <= 0x2F) {
        // Reached by 0x1D to 0x1F and 0x2A to 0x2F. The spelled-out form is what SplitAbbreviation
        // and ReadCopyright search for, so its format must stay in step with them.
        snprintf(text, sizeof text, "~[0x%02x]", code);
        AppendLabelChar(buffer, text);
      }
      return;
    case kImgSetSymbol:
      if (code == 0x00) {
        AppendLabelChar(buffer, "@");
      } else if (code == 0x02) {
        AppendLabelChar(buffer, "'");
      } else if (code == 0x01 || (code >= 0x03 && code <= 0x0F) || (code >= 0x1A && code <= 0x1F)) {
        // Adding 0x20 gives ASCII punctuation: 0x01 is '!', 0x0F is '/', 0x1A is ':' and 0x1F is
        // '?'.
        text[0] = static_cast<char>(code + 0x20), text[1] = 0;
        AppendLabelChar(buffer, text);
      } else if (code >= 0x2B && code <= 0x2F) {
        // 0x2B to 0x2F become '[' to '_'.
        text[0] = static_cast<char>(code + 0x30), text[1] = 0;
        AppendLabelChar(buffer, text);
      } else if (log) {
        log->Warning("Unexpected symbol in label: 0x1C 0x%02X.", code);
      }
      return;
    case kImgSetLower:
      if (code <= 0x1A) {
        text[0] = static_cast<char>(code + 0x60), text[1] = 0;
        AppendLabelChar(buffer, text);
      } else if (code >= 0x20 && code <= 0x29) {
        // A digit has no lower case, so the switch code is kept as text in front of it: 0x1B 0x25
        // gives "~[0x1b]5".
        AppendLabelChar(buffer, "~[0x1b]");
        text[0] = static_cast<char>('0' + code - 0x20), text[1] = 0;
        AppendLabelChar(buffer, text);
      } else if (code == 0x2B) {
        AppendLabelChar(buffer, "~[0x1b2b]");
      } else if (code == 0x2C) {
        AppendLabelChar(buffer, "~[0x1b2c]");
      } else if (log) {
        log->Warning("Unexpected symbol in label: 0x1B, 0x%02X.", code);
      }
      return;
  }
}

void CImgLabelTable::Reset(const CImgBytes &data, uint8_t coding, CImgLog *log) {
  data_ = data;
  coding_ = coding;
  log_ = log;
  // Cached texts are keyed by their place in the old data, so they must go when the data changes.
  decoded_.clear();
}

// Decodes a label when it is first asked for and keeps the text, so warnings about its codes are
// logged once however many records use it. A key outside the table gives the shared empty text.
const pstring &CImgLabelTable::Find(uint32_t key) {
  if (!Contains(key)) return empty_;
  auto it = decoded_.find(key);
  if (it == decoded_.end()) it = decoded_.emplace(key, Decode(key)).first;
  return it->second;
}

pstring CImgLabelTable::Decode(uint64_t pos) const {
  const uint64_t size = data_.size();
  img_label_buffer_t buffer;
  if (coding_ == 6) {
    // Every character takes at most two codes, so a label longer than that is damage.
    for (int codes = 0; pos < size && buffer.count < kImgLabelChars && codes < 2 * kImgLabelChars; pos += 3) {
      // At the end of the data only the codes whose bits are all there are read.
      const uint64_t left = size - pos;
      // One leftover byte holds one whole 6-bit code and two bytes hold two, so the count of codes
      // equals the count of bytes left.
      const int available = left >= 3 ? 4 : static_cast<int>(left);
      const uint8_t b0 = data_.U8(pos), b1 = data_.U8(pos + 1), b2 = data_.U8(pos + 2);
      // Three bytes carry four codes, high bits first: 04 20 FF gives 0x01, 0x02, 0x03 and 0x3F,
      // that is "ABC" and the end.
      const uint8_t group[4] = {static_cast<uint8_t>(b0 >> 2), static_cast<uint8_t>((b0 & 3) << 4 | b1 >> 4),
                                static_cast<uint8_t>((b1 & 0x0F) << 2 | b2 >> 6), static_cast<uint8_t>(b2 & 0x3F)};
      for (int j = 0; j < available; ++j, ++codes) {
        // Any code above 0x2F ends the label, even right after a set switch.
        if (group[j] > 0x2F) return buffer.count ? pstring(buffer.chars, buffer.count) : pstring();
        DecodeLabel6Bit(buffer, group[j], log_);
      }
    }
  } else {
    // Bytes met when 122 characters are held are dropped, so the walk can stop there.
    while (pos < size && buffer.count < kImgLabel8BitLimit) {
      const uint8_t b = data_.U8(pos++);
      if (b == 0) break;
      // These control bytes get the same spelled-out form as in 6-bit labels, so later searches
      // need not know the coding.
      if ((b >= 0x01 && b <= 0x06) || (b >= 0x1B && b <= 0x1F)) {
        char text[8];
        snprintf(text, sizeof text, "~[0x%02x]", b);
        AppendLabelChar(buffer, text);
      } else {
        const char text[2] = {static_cast<char>(b), 0};
        AppendLabelChar(buffer, text);
      }
    }
  }
  return buffer.count ? pstring(buffer.chars, buffer.count) : pstring();
}

// Checks the header, settles the coding, then loads the label table and the tables whose records
// name labels. A missing signature or an unknown coding fails before any table is read.
int CImgSubmapReader::ReadLbl() {
  if (!lbl_.Matches(2, "GARMIN LBL", 10)) {
    log_.WarningAt(files_.lbl_offset, "Unexpected format: LBL header is not found.");
    return kImgFailed;
  }
  const uint32_t header_length = lbl_.U16(0);
  if (header_length > 0xB0 && lbl_.U32(0xB4) != 0) {
    std::string text;
    // The text ends at a zero byte, at the end of the sub-file or at 255 characters, whichever
    // comes first.
    for (uint64_t o = lbl_.U32(0xB0); o < lbl_.size() && lbl_.U8(o) && text.size() < 255; ++o)
      text += static_cast<char>(lbl_.U8(o));
    log_.Info("* Sorting:   \t%s", text.c_str());
  }
  // The field at 0xAA is two bytes long, so the header must reach 0xAC to contain it.
  if (header_length >= 0xAC) out_.code_page = lbl_.U16(0xAA);

  coding_ = lbl_.U8(0x1E);
  switch (coding_) {
    case 6:
      out_.lbl_coding = 6;
      // The 6-bit codes decode to plain ASCII, so a code page read above does not apply.
      out_.code_page = 0;
      log_.Info("* Text coding:\t6 bit");
      break;
    case 9:
      out_.lbl_coding = 9;
      log_.Info("* Text coding:\t8 bit");
      break;
    case 10:
      out_.lbl_coding = 10;
      log_.Info("* Text coding:\t16 bit");
      break;
    default:
      log_.Warning("%d-bit text coding is not supported.", coding_);
      return kImgFailed;
  }
  label_shift_ = lbl_.U8(0x1D);

  // The shift, the coding and the label data must all be in place before ReadCopyright and
  // ReadPostalTables, since both look labels up.
  labels_.Reset(Section(lbl_, lbl_.U32(0x15), lbl_.U32(0x19), "LBL label data"), coding_, &log_);
  if (Interrupted()) return kImgInterrupted;
  ReadCopyright();
  ReadPostalTables();
  return kImgDone;
}

void CImgSubmapReader::ReadCopyright() {
  // The records lie in TRE, but the labels they point to are in LBL.
  const CImgBytes records = Section(tre_, tre_.U32(0x31), tre_.U32(0x35), "TRE copyright");
  const char16_t copyright_sign = WidenByte(0xA9);
  static const char16_t kSignText[] = u"~[0x1f]";
  for (uint64_t r = 0; r + 3 <= records.size(); r += 3) {
    const pstring &label = Label(records.U24(r));
    pstring copy;
    const char16_t *text = label.c_str();
    const size_t n = label.length();
    size_t done = 0;
    // done marks the start of the text not yet copied. For "A~[0x1f]B" the match at 1 copies "A"
    // and the sign and moves both positions to 8; the append after the loop adds "B".
    for (size_t i = 0; i + 7 <= n;) {
      if (std::equal(kSignText, kSignText + 7, text + i)) {
        copy.append(text + done, i - done);
        copy += copyright_sign;
        i += 7;
        done = i;
      } else {
        ++i;
      }
    }
    copy.append(text + done, n - done);
    if (out_.copyright.empty()) {
      out_.copyright = copy;
    } else {
      out_.copyright += u"|";
      out_.copyright += copy;
    }
    log_.Info(r == 0 ? "* Copyright info:\t%s" : "* \t             \t%s", NarrowImgText(copy).c_str());
  }
}

// Cities refer to a region, so a city that names just its country gets a nameless region made for
// that country. The map makes all such cities of one country share it.
int32_t CImgSubmapReader::RegionOfCountry(int32_t country) {
  auto it = default_regions_.find(country);
  if (it != default_regions_.end()) return it->second;
  img_region_t region;
  region.country = country;
  out_.regions.push_back(std::move(region));
  const int32_t index = static_cast<int32_t>(out_.regions.size() - 1);
  default_regions_.emplace(country, index);
  return index;
}

// The order of the tables matters: regions are checked against the countries, cities against both,
// and highways against the regions.
void CImgSubmapReader::ReadPostalTables() {
  const CImgBytes countries = Section(lbl_, lbl_.U32(0x1F), lbl_.U32(0x23), "LBL countries");
  for (uint64_t r = 0; r + 3 <= countries.size(); r += 3) {
    img_country_t country;
    SplitAbbreviation(Label(countries.U24(r)), country.name, country.abbreviation);
    out_.countries.push_back(std::move(country));
  }

  const CImgBytes regions = Section(lbl_, lbl_.U32(0x2D), lbl_.U32(0x31), "LBL regions");
  for (uint64_t r = 0; r + 5 <= regions.size(); r += 5) {
    img_region_t region;
    SplitAbbreviation(Label(regions.U24(r + 2)), region.name, region.abbreviation);
    const uint32_t country = regions.U16(r);
    // A region with a bad country is marked deleted but still stored, because cities and highways
    // refer to regions by position and a gap would shift the later ones.
    if (OneBasedIndex(country, out_.countries.size()))
      region.country = static_cast<int32_t>(country - 1);
    else
      region.deleted = true;
    out_.regions.push_back(std::move(region));
  }

  // Kept in a member because NameCitiesByIndexedPoints walks the same records again.
  city_records_ = Section(lbl_, lbl_.U32(0x3B), lbl_.U32(0x3F), "LBL cities");
  // Regions appended as countries' default regions must not count as region records.
  const size_t region_records = out_.regions.size();
  for (uint64_t r = 0; r + 5 <= city_records_.size(); r += 5) {
    const uint32_t info = city_records_.U16(r + 3);
    // The low 14 bits are a 1-based index, 0x4000 makes it a country instead of a region, and
    // 0x8000 says the name comes from a point. So 0x4003 means the third country, countries[2].
    const uint32_t index = info & 0x3FFF;
    if (index == 0) {
      // city_slots_ has one entry per city record, while out_.cities has no gaps. The -1 keeps
      // later records at their own numbers, which POI records use.
      city_slots_.push_back(-1);
      continue;
    }
    img_city_t city;
    const uint32_t label = city_records_.U24(r);
    // With 0x8000 set these three bytes hold a point and a subdivision number, not a label, so the
    // name waits for NameCitiesByIndexedPoints.
    if (!(info & 0x8000) && label != 0) city.name = Label(label);
    if (!(info & 0x4000)) {
      // Compared with the count taken before the loop, since RegionOfCountry lengthens
      // out_.regions while the cities are read.
      if (index - 1 < region_records) {
        city.region = static_cast<int32_t>(index - 1);
      } else {
        log_.Warning("Unexpected index of region for findable city.");
        city.deleted = true;
      }
    } else if (out_.countries.empty() || index - 1 >= out_.countries.size()) {
      log_.Warning("Unexpected index of country for findable city.");
      city.deleted = true;
    } else {
      city.region = RegionOfCountry(static_cast<int32_t>(index - 1));
    }
    out_.cities.push_back(std::move(city));
    city_slots_.push_back(static_cast<int32_t>(out_.cities.size() - 1));
  }

  const CImgBytes zips = Section(lbl_, lbl_.U32(0x72), lbl_.U32(0x76), "LBL zip codes");
  for (uint64_t r = 0; r + 3 <= zips.size(); r += 3) out_.zips.push_back(img_zip_t{Label(zips.U24(r))});

  // A zero size means there is no property section; the flag records that apart from the view.
  if (lbl_.U32(0x5B) != 0) {
    poi_properties_ = Section(lbl_, lbl_.U32(0x57), lbl_.U32(0x5B), "LBL POI properties");
    has_poi_properties_ = true;
  }
  poi_shift_ = lbl_.U8(0x5F);
  global_poi_flags_ = lbl_.U8(0x60);

  const CImgBytes highways = Section(lbl_, lbl_.U32(0x80), lbl_.U32(0x84), "LBL highways");
  const CImgBytes highway_data = Section(lbl_, lbl_.U32(0x9C), lbl_.U32(0xA0), "LBL highway data");
  const uint64_t highway_data_count = highway_data.size() / 3;
  for (uint64_t r = 0; r + 6 <= highways.size(); r += 6) {
    img_highway_t highway;
    // The low 22 bits are the label offset; the two bits above are not part of it.
    const uint32_t label = highways.U24(r) & 0x3FFFFF;
    if (label == 0) {
      highway.deleted = true;
    } else {
      highway.name = Label(label);
      const uint32_t data = highways.U16(r + 3);
      // The data index is 1-based over 3-byte records with the region at byte 1: index 2 reads at
      // 3 * 1 + 1 = 4. An index out of range gives region 0, which the next test turns into a
      // deleted highway.
      const uint32_t region = OneBasedIndex(data, highway_data_count) ? highway_data.U16(3 * (data - 1) + 1) : 0;
      if (OneBasedIndex(region, region_records))
        highway.region = static_cast<int32_t>(region - 1);
      else
        highway.deleted = true;
    }
    // Deleted highways are stored too, since exits refer to highways by position and the count
    // decides the width of that index.
    out_.highways.push_back(std::move(highway));
  }

  exits_ = Section(lbl_, lbl_.U32(0x8E), lbl_.U32(0x92), "LBL exit facilities");
  // Each facility takes five bytes; an incomplete last one is not counted.
  exit_count_ = static_cast<uint32_t>(exits_.size() / 5);
}

// Needs the city tables, the subdivisions and the RGN data, so it has to run after all of them are
// read.
void CImgSubmapReader::NameCitiesByIndexedPoints() {
  size_t slot = 0;
  for (uint64_t r = 0; r + 5 <= city_records_.size(); r += 5, ++slot) {
    const int32_t city = city_slots_[slot];
    if (city < 0 || !(city_records_.U16(r + 3) & 0x8000)) continue;
    // Bytes 05 02 00 mean point 5 of subdivision 2, whose 8-byte record starts 32 bytes into that
    // subdivision's indexed points.
    const uint32_t point = city_records_.U8(r);
    const uint32_t group = city_records_.U16(r + 1);
    if (!OneBasedIndex(group, subdivisions_.size())) {
      log_.Warning("Unexpected index of group.");
      continue;
    }
    const img_subdivision_t &sub = subdivisions_[group - 1];
    // Without the section or the record the city stays without a name.
    const uint64_t at = 8 * (static_cast<uint64_t>(point) - 1);
    // The test for point 0 is essential: at has wrapped then, and at + 8 comes out as 0, which
    // would pass the size test.
    if (!sub.present[kImgSecIndexed] || point == 0 || at + 8 > sub.size[kImgSecIndexed]) continue;
    const uint64_t record = sub.start[kImgSecIndexed] + at;
    out_.cities[city].name = Label(rgn_data_.U24(record + 1) & 0x3FFFFF);
    // The key is the record's offset in the image, not in the RGN data.
    city_refs_[rgn_data_.origin() + record] = city;
  }
}

void CImgSubmapReader::ApplyPoiProperties(img_object_t &object, uint64_t record, uint8_t type_byte) {
  const CImgBytes rec = poi_properties_.From(record);
  // The top bit of the first three bytes announces a flag byte of the record's own, so the fields
  // start at 4 instead of 3. Without it the record has all the fields the global flags declare.
  const bool has_flags = rec.U24(0) & 0x800000;
  auto poi = std::make_unique<img_poi_t>();
  // Exits have a layout of their own: the flag byte is stepped over but its value is not used.
  if (type_byte >= 0x20 && type_byte <= 0x27) {
    ReadExitData(object.label, *poi, rec, has_flags ? 4 : 3);
  } else {
    // Any point may carry an address, not only the address types.
    const uint8_t flags = has_flags ? PoiFieldFlags(global_poi_flags_, rec.U8(3)) : global_poi_flags_;
    // Leaving here keeps object.poi as it was, so a point without address fields gets no empty
    // property record.
    if (!(flags & kPoiAddressFields)) return;
    ReadAddressData(object, *poi, rec, has_flags ? 4 : 3, flags);
  }
  object.poi = std::move(poi);
}

// The first three bytes hold a label in the low 22 bits, overnight parking in 0x400000 and, in
// 0x800000, whether a facility index follows the highway index.
void CImgSubmapReader::ReadExitData(const pstring &label, img_poi_t &poi, const CImgBytes &rec, uint64_t at) {
  const uint32_t v = rec.U24(at);
  at += 3;
  if (v & 0x3FFFFF) poi.street_desc = Label(v & 0x3FFFFF);
  if (v & 0x400000) poi.other_keys += u"OvernightParking=1\r\n";

  uint32_t highway;
  // Indexes take one byte while the table has at most 255 entries and two beyond that. The byte
  // count must be right even for a bad index, or the facility would be read from the wrong place.
  if (out_.highways.size() > 255)
    highway = rec.U16(at), at += 2;
  else
    highway = rec.U8(at), at += 1;
  if (OneBasedIndex(highway, out_.highways.size())) poi.highway = static_cast<int32_t>(highway - 1);

  if (!(v & 0x800000)) return;
  const uint32_t facility = exit_count_ > 255 ? rec.U16(at) : rec.U8(at);
  if (!OneBasedIndex(facility, exit_count_)) return;
  static const char *const kDirections[8] = {"N,", "S,", "E,", "W,", "I,", "O,", "B,", ","};
  // The walk ends at the marked last facility or at the end of the section. A table without
  // marks would give every exit the whole rest of the table, so the walk is also bounded.
  const uint32_t end = std::min<uint32_t>(exit_count_, facility - 1 + kMaxExitFacilities);
  for (uint32_t j = facility - 1, k = 1; j < exit_count_; ++j, ++k) {
    if (j == end) {
      log_.WarningAt(static_cast<int64_t>(rec.origin()),
                     "The facility list of exit '%s' has no end; only its first %u facilities are read.",
                     NarrowImgText(label).c_str(), kMaxExitFacilities);
      break;
    }
    const uint64_t r = 5 * static_cast<uint64_t>(j);
    // The low 22 bits are the label of the facility and 0x800000 marks the last one of the list.
    const uint32_t field = exits_.U24(r);
    const uint8_t kind = exits_.U8(r + 3);
    char line[64];
    // The top three bits of kind choose the direction, so the index stays within the eight texts.
    // For the first facility, kind 0x41 and last byte 0x03 give "Exit1=0x1,E,0x3,".
    snprintf(line, sizeof line, "Exit%u=0x%x,%s0x%x,", k, kind & 0x0Fu, kDirections[kind >> 5], exits_.U8(r + 4));
    poi.other_keys.append(line, strlen(line));
    if (field & 0x3FFFFF) poi.other_keys += Label(field & 0x3FFFFF);
    poi.other_keys += u"\r\n";
    if (field & 0x800000) break;
  }
}

// The fields lie one after another in the order of their flag bits, and at steps over each one
// present. A value that cannot be used must still move at by its full length, or the fields behind
// it would be misread.
void CImgSubmapReader::ReadAddressData(img_object_t &object, img_poi_t &poi, const CImgBytes &rec, uint64_t at,
                                       uint8_t flags) {
  const int64_t where = static_cast<int64_t>(rec.origin());
  if (flags & 0x01) {
    const uint8_t first = rec.U8(at);
    // A clear top bit means a three-byte label, a set one packed digits.
    if (!(first & 0x80)) {
      const uint32_t label = TextFieldLabel(rec, at);
      if (labels_.Contains(LabelKey(label))) {
        poi.house_number = Label(label);
      } else {
        log_.WarningAt(where, "Unknown format for street numbering in POI address of '%s'. The number will be lost.",
                       NarrowImgText(object.label).c_str());
        poi.house_number = pstring();
      }
      at += 3;
    } else {
      std::string number;
      uint64_t i = 0;
      // A byte packs two base-11 digits in its low seven bits, and 10 stands for '-'. 0x8D is 13,
      // so it gives "12", and 0xF8 ends the number. i has already moved on when it is tested, so i
      // > 1 exempts the first byte, whose top bit merely marks the packed form.
      while (i < 6 && rec.Has(at + i, 1)) {
        const uint8_t b = rec.U8(at + i++);
        if (b == 0xF8) break;
        const unsigned v = b & 0x7F;
        number += Digit(v / 11);
        if (i > 1 && (b & 0x80)) break;
        number += Digit(v % 11);
      }
      // A closing '-' fills an odd digit count: 0xC1 0xF8 gives "5-", stored as "5". A lone '-' is
      // kept.
      if (number.size() >= 2 && number.back() == '-') number.pop_back();
      poi.house_number.assign(number.data(), number.size());
      at += i;
    }
  }
  if (flags & 0x02) {
    const uint32_t street = rec.U24(at) & 0x3FFFFF;
    // A label outside the table is dropped without a warning, and the three bytes are still
    // stepped over.
    if (labels_.Contains(LabelKey(street))) poi.street_desc = Label(street);
    at += 3;
  }
  if (flags & 0x04) {
    uint32_t city;
    // The width follows the number of city records, empty ones included, so it is taken from
    // city_slots_ and not from out_.cities.
    if (city_slots_.size() > 255)
      city = rec.U16(at), at += 2;
    else
      city = rec.U8(at), at += 1;
    if (OneBasedIndex(city, city_slots_.size()))
      poi.city = city_slots_[city - 1];
    else
      log_.WarningAt(where, "Unexpected index of city. It will be lost.");
  }
  if (flags & 0x08) {
    uint32_t zip;
    // Same width rule as for cities, by the number of zip records.
    if (out_.zips.size() > 255)
      zip = rec.U16(at), at += 2;
    else
      zip = rec.U8(at), at += 1;
    if (OneBasedIndex(zip, out_.zips.size()))
      poi.zip = static_cast<int32_t>(zip - 1);
    else
      log_.WarningAt(where, "Unexpected index of zip. It will be lost.");
  }
  if (flags & 0x10) {
    if (!(rec.U8(at) & 0x80)) {
      const uint32_t label = TextFieldLabel(rec, at);
      if (labels_.Contains(LabelKey(label)))
        poi.phone = Label(label);
      else
        log_.WarningAt(where, "Unknown format of phone number. The number will be lost.");
      // The phone is the last field read, so at need not move past it.
      return;
    }
    std::string phone;
    // Packed like the street number, in up to ten bytes, but without an end byte: from the second
    // byte on a set top bit marks the last one. There a low digit of 10 is filler and is left out,
    // so 0x8D 0xAB gives "123".
    for (uint64_t i = 0; i < 10 && rec.Has(at + i, 1); ++i) {
      const uint8_t b = rec.U8(at + i);
      const unsigned v = b & 0x7F;
      phone += Digit(v / 11);
      if (i > 0 && (b & 0x80)) {
        if (v % 11 != 10) phone += Digit(v % 11);
        break;
      }
      phone += Digit(v % 11);
    }
    poi.phone.assign(phone.data(), phone.size());
  }
}
