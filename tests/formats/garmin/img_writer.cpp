/*
 * Builds small IMG images in memory from plain descriptions, so that tests know exactly which
 * bytes the decoder gets. BuildSubmap encodes the objects of each subdivision first, collecting
 * labels and POI records in tables shared by the whole sub-map, and then lays out the TRE, LBL,
 * RGN and optional NET bytes. The label table has to be complete before LBL is written, so all
 * label references are taken before that point. BuildImage then puts the sub-files into blocks
 * behind a directory and applies the XOR key last. Input that cannot be encoded is reported as a
 * gtest failure, and encoding carries on.
 */
#include "formats/garmin/img_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace trova_test {

namespace {

using bytes_t = std::vector<uint8_t>;

// Grows the buffer with zeros when the position lies past its end and keeps only the low 8 bits of
// the value. The wider writers rely on that cut when they pass shifted values.
void Put8(bytes_t &b, size_t at, uint32_t v) {
  if (b.size() < at + 1) b.resize(at + 1);
  b[at] = static_cast<uint8_t>(v);
}
// Low byte first: 0x1234 is stored as 34 12. The 24- and 32-bit writers are built on this order.
void Put16(bytes_t &b, size_t at, uint32_t v) { Put8(b, at, v), Put8(b, at + 1, v >> 8); }
void Put24(bytes_t &b, size_t at, uint32_t v) { Put16(b, at, v), Put8(b, at + 2, v >> 16); }
void Put32(bytes_t &b, size_t at, uint32_t v) { Put16(b, at, v), Put16(b, at + 2, v >> 16); }
// The terminating zero of the text is not written, so a field takes only its visible characters.
void PutText(bytes_t &b, size_t at, const char *text) {
  for (size_t i = 0; text[i]; ++i) Put8(b, at + i, static_cast<uint8_t>(text[i]));
}
void Add8(bytes_t &b, uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
void Add16(bytes_t &b, uint32_t v) { Add8(b, v), Add8(b, v >> 8); }
void Add24(bytes_t &b, uint32_t v) { Add16(b, v), Add8(b, v >> 16); }

// Fills each byte from its lowest bit up. Writing 1 in one bit and then 5 in three bits gives the
// byte 0x0B.
class CBitWriter {
 public:
  // A new zero byte is started only when a bit needs it, so the bytes hold no unused byte at the
  // end. n must not exceed 32.
  void Put(uint32_t v, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k, ++bit_) {
      if (bit_ % 8 == 0) bytes_.push_back(0);
      if (v >> k & 1) bytes_.back() |= static_cast<uint8_t>(1u << (bit_ % 8));
    }
  }
  const bytes_t &bytes() const { return bytes_; }

 private:
  bytes_t bytes_;
  uint32_t bit_ = 0;
};

// Up to 9 the nibble is the width itself, above that each step adds two bits: 10 gives 11 and 15
// gives 21.
uint32_t Width(uint32_t b) { return b <= 9 ? b : 2 * b - 9; }

// Smallest base nibble whose width holds every value of one axis.
struct axis_plan_t {
  bool signed_mode;
  bool negative;
  uint32_t nibble;
  uint32_t bits;
};

// Tries nibbles from 0 up until all deltas of the axis fit. For 5 and -3 the signs differ, so
// nibble 0 gives 3 bits with limit 3, which is too small, and nibble 1 gives 4 bits with limit 7,
// which fits. An empty or all-zero list counts as positive and takes nibble 0.
axis_plan_t PlanAxis(const std::vector<int32_t> &deltas) {
  axis_plan_t plan{};
  const bool all_pos = std::all_of(deltas.begin(), deltas.end(), [](int32_t d) { return d >= 0; });
  const bool all_neg = std::all_of(deltas.begin(), deltas.end(), [](int32_t d) { return d <= 0; });
  plan.signed_mode = !all_pos && !all_neg;
  plan.negative = !all_pos && all_neg;
  for (plan.nibble = 0; plan.nibble < 16; ++plan.nibble) {
    plan.bits = Width(plan.nibble) + 2 + (plan.signed_mode ? 1 : 0);
    // The signed limit is the same in both directions, so with 4 bits the range is -7 to 7 and the
    // pattern with only the top bit set is never produced.
    const int64_t limit = plan.signed_mode ? (int64_t{1} << (plan.bits - 1)) - 1 : (int64_t{1} << plan.bits) - 1;
    if (std::all_of(deltas.begin(), deltas.end(), [&](int32_t d) { return std::llabs(d) <= limit; })) break;
  }
  EXPECT_LT(plan.nibble, 16u) << "deltas too wide for the test writer";
  return plan;
}

// With a common sign only the magnitude is stored, since the sign is given once at the start of
// the stream. Otherwise the low bits of the two's complement are stored: -3 in 4 bits becomes 13.
void PutDelta(CBitWriter &w, const axis_plan_t &plan, int32_t d) {
  if (!plan.signed_mode) {
    w.Put(static_cast<uint32_t>(std::abs(d)), plan.bits);
  } else {
    w.Put(static_cast<uint32_t>(d) & ((1u << plan.bits) - 1), plan.bits);
  }
}

// Base byte and stream of a polyline's points after the first, in shifted units.
bytes_t EncodeStream(const std::vector<int32_t> &dx, const std::vector<int32_t> &dy, bool extra_bit, uint8_t *base) {
  // The axes are planned separately, so a wide x range does not widen y. The x nibble goes into
  // the low half of the base byte and the y nibble into the high half.
  const axis_plan_t x = PlanAxis(dx), y = PlanAxis(dy);
  *base = static_cast<uint8_t>(x.nibble | y.nibble << 4);
  CBitWriter w;
  // The sign header takes two bits for an axis with a common sign and one for a mixed axis, x
  // before y. For dx 5, -3 and dy 1, 2 the header has 3 bits and each pair 4 + 2, so the stream is
  // 15 bits in 2 bytes.
  w.Put(x.signed_mode ? 0 : 1, 1);
  if (!x.signed_mode) w.Put(x.negative ? 1 : 0, 1);
  w.Put(y.signed_mode ? 0 : 1, 1);
  if (!y.signed_mode) w.Put(y.negative ? 1 : 0, 1);
  for (size_t i = 0; i < dx.size(); ++i) {
    if (extra_bit) w.Put(0, 1);
    PutDelta(w, x, dx[i]);
    PutDelta(w, y, dy[i]);
  }
  return w.bytes();
}

// Collects the label texts of a sub-map and hands out their offsets. Equal texts share one entry,
// and because the constructor already fills the first byte, no real label gets offset 0.
class CLabelData {
 public:
  // Offset 0 holds an empty label.
  CLabelData(uint8_t coding, uint8_t shift) : coding_(coding), shift_(shift) { data_.push_back(coding == 6 ? 0xFF : 0); }
  // Offset as records store it (shifted); 0 for the empty text.
  uint32_t Ref(const std::string &text) {
    if (text.empty()) return 0;
    auto it = refs_.find(text);
    if (it != refs_.end()) return it->second;
    while (data_.size() % (1u << shift_)) data_.push_back(coding_ == 6 ? 0xFF : 0);
    // The padding above makes the size a multiple of 2^shift, so nothing is lost here. With shift
    // 2 and one byte in the table, padding goes to 4 and the reference is 1.
    const uint32_t ref = static_cast<uint32_t>(data_.size() >> shift_);
    if (coding_ == 6) {
      const bytes_t codes = Encode6BitCodes(text);
      // Codes from the top bit of each byte down, then the two top bits of an end code.
      uint32_t bit = 0;
      // The bit counter starts at 0 for each label, so every label begins on a new byte. New bytes
      // start as 0xFF, which leaves unused bits at the end set. "AB" has the codes 1 and 2 and is
      // stored as 04 2F.
      auto put = [&](uint32_t v, uint32_t n) {
        for (uint32_t k = n; k-- > 0; ++bit) {
          if (bit % 8 == 0) data_.push_back(0xFF);
          uint8_t &b = data_.back();
          const uint8_t mask = static_cast<uint8_t>(0x80u >> (bit % 8));
          b = (v >> k & 1) ? (b | mask) : (b & ~mask);
        }
      };
      for (uint8_t c : codes) put(c, 6);
      put(3, 2);
    } else {
      for (char c : text) data_.push_back(static_cast<uint8_t>(c));
      data_.push_back(0);
    }
    refs_.emplace(text, ref);
    return ref;
  }
  const bytes_t &data() const { return data_; }

 private:
  uint8_t coding_;
  uint8_t shift_;
  bytes_t data_;
  std::map<std::string, uint32_t> refs_;
};

// Encodes objects into four separate sections and joins them, so kinds may be mixed in the input.
// Labels and POI records go to the tables shared by all subdivisions, while the result holds only
// the subdivision's own data.
bytes_t SubdivisionData(const test_subdivision_t &sub, uint32_t shift, CLabelData &labels, bytes_t &poi_section) {
  // In stored order: points, indexed points, polylines, polygons. Kinds() has to report the same
  // grouping.
  bytes_t sections[4];
  for (const test_object_t &o : sub.objects) {
    EXPECT_FALSE(o.points.empty());
    const int32_t dx0 = (o.points[0].first - sub.centre_x) >> shift;
    const int32_t dy0 = (o.points[0].second - sub.centre_y) >> shift;
    if (o.kind == 0) {
      bytes_t &s = sections[o.indexed ? 1 : 0];
      uint32_t field = labels.Ref(o.label);
      if (o.has_poi) {
        bytes_t record;
        // The label moves from the point into its POI record. Bit 23 announces that a byte of
        // local flags follows.
        Add24(record, field | (o.poi.local_flags >= 0 ? 0x800000u : 0));
        if (o.poi.local_flags >= 0) Add8(record, static_cast<uint32_t>(o.poi.local_flags));
        bytes_t fields = o.poi.fields;
        if (!o.poi.street.empty()) {
          const uint32_t ref = labels.Ref(o.poi.street) | o.poi.street_bits;
          const uint8_t b[3] = {static_cast<uint8_t>(ref), static_cast<uint8_t>(ref >> 8), static_cast<uint8_t>(ref >> 16)};
          // street_at counts within the flagged fields, not the whole record, and must not exceed
          // their length.
          fields.insert(fields.begin() + static_cast<long>(o.poi.street_at), b, b + 3);
        }
        record.insert(record.end(), fields.begin(), fields.end());
        // Taken before the record is appended, so it is the offset where the record starts. Bit 22
        // tells it apart from a direct label reference.
        field = static_cast<uint32_t>(poi_section.size()) | 0x400000u;
        poi_section.insert(poi_section.end(), record.begin(), record.end());
      }
      // Bit 23 announces the sub-type byte that is added after the coordinates.
      if (o.subtype >= 0) field |= 0x800000u;
      Add8(s, o.type);
      Add24(s, field);
      Add16(s, static_cast<uint32_t>(dx0));
      Add16(s, static_cast<uint32_t>(dy0));
      if (o.subtype >= 0) Add8(s, static_cast<uint32_t>(o.subtype));
      continue;
    }
    bytes_t &s = sections[o.kind == 1 ? 2 : 3];
    std::vector<int32_t> dx, dy;
    for (size_t i = 1; i < o.points.size(); ++i) {
      // Each step is shifted by itself, so the sum is right only for points on the grid. With
      // shift 2, the points 0, 3, 6 would give steps of 0 and 0 although 6 shifted is 1.
      dx.push_back((o.points[i].first - o.points[i - 1].first) >> shift);
      dy.push_back((o.points[i].second - o.points[i - 1].second) >> shift);
    }
    uint8_t base = 0;
    bytes_t stream = o.raw_stream ? o.stream : EncodeStream(dx, dy, o.extra_bit, &base);
    if (o.raw_stream) base = o.raw_base;
    uint32_t field = o.road >= 0 ? static_cast<uint32_t>(o.road) | 0x800000u : labels.Ref(o.label);
    if (o.kind == 1 && o.extra_bit) field |= 0x400000u;
    // A length above 255 does not fit one byte, so bit 7 of the type byte switches to a two-byte
    // length: 300 is stored as 2C 01.
    const bool two_byte = stream.size() > 255;
    uint32_t b0 = o.type;
    if (o.kind == 1 && o.direction) b0 |= 0x40;
    if (two_byte) b0 |= 0x80;
    Add8(s, b0);
    Add24(s, field);
    Add16(s, static_cast<uint32_t>(dx0));
    Add16(s, static_cast<uint32_t>(dy0));
    if (two_byte)
      Add16(s, static_cast<uint32_t>(stream.size()));
    else
      Add8(s, static_cast<uint32_t>(stream.size()));
    // The base byte is not counted in the length written before it.
    Add8(s, base);
    s.insert(s.end(), stream.begin(), stream.end());
  }
  bytes_t out;
  int present = 0;
  for (const bytes_t &s : sections) present += s.empty() ? 0 : 1;
  // The first section starts right behind the pointer table and needs no pointer, so three
  // sections take 4 bytes of pointers.
  const size_t pointers = present > 0 ? 2 * static_cast<size_t>(present - 1) : 0;
  out.resize(pointers);
  int k = 0;
  for (const bytes_t &s : sections) {
    if (s.empty()) continue;
    // Set before the section is appended, so the size is the section's start, counted from the
    // start of the subdivision. An 8-byte point followed by a polygon gives the pointer 2 + 8 =
    // 10.
    if (k > 0) Put16(out, 2 * static_cast<size_t>(k - 1), static_cast<uint32_t>(out.size()));
    out.insert(out.end(), s.begin(), s.end());
    ++k;
  }
  return out;
}

// Tells a reader which sections exist, as empty ones leave no trace in the data. Points with
// polygons give 0x90.
uint8_t Kinds(const test_subdivision_t &sub) {
  uint8_t kinds = 0;
  for (const test_object_t &o : sub.objects)
    kinds |= o.kind == 0 ? (o.indexed ? 0x20 : 0x10) : o.kind == 1 ? 0x40 : 0x80;
  return kinds;
}

}  // namespace

std::vector<uint8_t> Encode6BitCodes(const std::string &text) {
  bytes_t codes;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A control code is seven characters long. The index moves on by six here and the loop adds
    // the seventh.
    if (text.compare(i, 4, "~[0x") == 0 && i + 6 < text.size() && text[i + 6] == ']') {
      codes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i + 4, 2), nullptr, 16)));
      i += 6;
    } else if (c == ' ') {
      codes.push_back(0);
    } else if (c >= 'A' && c <= 'Z') {
      codes.push_back(static_cast<uint8_t>(c - 'A' + 1));
    } else if (c >= 'a' && c <= 'z') {
      // Lower case takes two codes, the prefix 0x1B and the letter's place in the alphabet: "b"
      // becomes 1B 02.
      codes.push_back(0x1B), codes.push_back(static_cast<uint8_t>(c - 0x60));
    } else if (c >= '0' && c <= '9') {
      codes.push_back(static_cast<uint8_t>(c - '0' + 0x20));
    } else if (c == '\'') {
      codes.push_back(0x1C), codes.push_back(0x02);
    } else {
      // The character is left out of the codes and the rest of the text is still encoded.
      ADD_FAILURE() << "no 6-bit code for '" << c << "'";
    }
  }
  return codes;
}

std::vector<test_subfile_t> BuildSubmap(const std::string &name, const test_map_t &map) {
  CLabelData labels(map.coding, map.label_shift);
  const uint32_t n = static_cast<uint32_t>(map.level_bits.size());

  // RGN data, subdivision by subdivision.
  bytes_t poi_section;
  bytes_t rgn_data;
  std::vector<uint32_t> offsets;
  for (const test_subdivision_t &sub : map.subdivisions) {
    // Recorded before the data is appended; the subdivision records of the TRE use these offsets
    // by the same index.
    offsets.push_back(static_cast<uint32_t>(rgn_data.size()));
    // The shift drops the bits a level does not store: a level of 22 bits gives shift 2. Level
    // bits must not exceed 24.
    const bytes_t data = SubdivisionData(sub, 24u - map.level_bits[sub.level], labels, poi_section);
    rgn_data.insert(rgn_data.end(), data.begin(), data.end());
  }

  // Postal tables take their labels before the label data is written out.
  bytes_t countries, regions, cities, zips, highways, highway_data, exits;
  for (const std::string &c : map.countries) Add24(countries, labels.Ref(c));
  for (const auto &[country, label] : map.regions) Add16(regions, country), Add24(regions, labels.Ref(label));
  for (const test_city_t &c : map.cities) {
    // With bit 15 set the city is named by a point, so point number and subdivision replace the
    // label. Both forms take 3 bytes, which keeps each city record at 5.
    if (c.info & 0x8000)
      Add8(cities, c.point), Add16(cities, c.subdivision);
    else
      Add24(cities, labels.Ref(c.label));
    Add16(cities, c.info);
  }
  for (const std::string &z : map.zips) Add24(zips, labels.Ref(z));
  for (const auto &[label, data] : map.highways) Add24(highways, labels.Ref(label)), Add16(highways, data), Add8(highways, 0);
  for (uint16_t region : map.highway_regions) Add8(highway_data, 0), Add16(highway_data, region);
  for (const test_exit_t &e : map.exits)
    Add24(exits, labels.Ref(e.label) | (e.last ? 0x800000u : 0)), Add8(exits, e.kind), Add8(exits, e.facilities);
  std::vector<uint32_t> road_refs;
  // Resolved even when no NET is written, and in any case before the label data is copied into
  // LBL.
  for (const std::string &r : map.roads) road_refs.push_back(labels.Ref(r));
  std::vector<uint32_t> copyright_refs;
  for (const std::string &c : map.copyrights) copyright_refs.push_back(labels.Ref(c));

  // TRE: header, levels, subdivisions, copyright.
  bytes_t tre(0xBC, 0);
  Put16(tre, 0, 0xBC);
  PutText(tre, 2, "GARMIN TRE");
  Put8(tre, 0x0D, map.locked ? 0x80 : 0);
  // Negative bounds are kept as the low 24 bits of their two's complement: -0x10000 is stored as
  // 0xFF0000.
  Put24(tre, 0x15, static_cast<uint32_t>(map.north));
  Put24(tre, 0x18, static_cast<uint32_t>(map.east));
  Put24(tre, 0x1B, static_cast<uint32_t>(map.south));
  Put24(tre, 0x1E, static_cast<uint32_t>(map.west));
  Add8(tre, 0);  // no "generated" text
  const uint32_t levels_at = static_cast<uint32_t>(tre.size());
  for (uint32_t r = 0; r < n; ++r) {
    // Levels run from the highest number down to 0, and only their counts tell which subdivisions
    // belong to them. The map's subdivisions must therefore be listed in the same order.
    const uint32_t level = n - 1 - r;
    uint32_t count = 0;
    for (const test_subdivision_t &s : map.subdivisions) count += s.level == level ? 1 : 0;
    Add8(tre, level), Add8(tre, map.level_bits[level]), Add16(tre, count);
  }
  const uint32_t subs_at = static_cast<uint32_t>(tre.size());
  for (size_t i = 0; i < map.subdivisions.size(); ++i) {
    const test_subdivision_t &s = map.subdivisions[i];
    Add24(tre, offsets[i]);
    Add8(tre, Kinds(s));
    Add24(tre, static_cast<uint32_t>(s.centre_x));
    Add24(tre, static_cast<uint32_t>(s.centre_y));
    Add16(tre, s.half_width);
    Add16(tre, s.half_height);
    // Records above level 0 are two bytes longer, 16 instead of 14.
    if (s.level != 0) Add16(tre, 0);
  }
  Add24(tre, 0), Add8(tre, 0);  // end of the last group
  const uint32_t copyright_at = static_cast<uint32_t>(tre.size());
  for (uint32_t ref : copyright_refs) Add24(tre, ref);
  // Filled in last, because the positions and sizes are known only after the sections are appended
  // behind the header.
  Put32(tre, 0x21, levels_at), Put32(tre, 0x25, subs_at - levels_at);
  Put32(tre, 0x29, subs_at), Put32(tre, 0x2D, copyright_at - subs_at);
  Put32(tre, 0x31, copyright_at), Put32(tre, 0x35, static_cast<uint32_t>(tre.size()) - copyright_at);

  // LBL: header, label data, tables.
  bytes_t lbl(0xAC, 0);
  Put16(lbl, 0, 0xAC);
  PutText(lbl, 2, "GARMIN LBL");
  Put8(lbl, 0x1D, map.label_shift);
  Put8(lbl, 0x1E, map.coding);
  Put16(lbl, 0xAA, map.code_page);
  Put8(lbl, 0x60, map.global_poi_flags);
  // Writes offset and size into the header before appending, so the offset is where the table
  // begins. An empty table still gets an offset, with size 0.
  auto section = [&](size_t offset_field, size_t size_field, const bytes_t &bytes) {
    Put32(lbl, offset_field, static_cast<uint32_t>(lbl.size()));
    Put32(lbl, size_field, static_cast<uint32_t>(bytes.size()));
    lbl.insert(lbl.end(), bytes.begin(), bytes.end());
  };
  // Copies the label table as it is now; a label referenced after this call would be missing from
  // LBL.
  section(0x15, 0x19, labels.data());
  section(0x1F, 0x23, countries);
  section(0x2D, 0x31, regions);
  section(0x3B, 0x3F, cities);
  section(0x57, 0x5B, poi_section);
  section(0x72, 0x76, zips);
  section(0x80, 0x84, highways);
  section(0x8E, 0x92, exits);
  section(0x9C, 0xA0, highway_data);

  // RGN: header and data.
  bytes_t rgn(0x1D, 0);
  Put16(rgn, 0, 0x1D);
  PutText(rgn, 2, "GARMIN RGN");
  Put32(rgn, 0x15, 0x1D);
  Put32(rgn, 0x19, static_cast<uint32_t>(rgn_data.size()));
  rgn.insert(rgn.end(), rgn_data.begin(), rgn_data.end());

  std::vector<test_subfile_t> files = {{name, "RGN", rgn}, {name, "TRE", tre}, {name, "LBL", lbl}};
  if (map.with_net) {
    bytes_t net(0x1E, 0);
    Put16(net, 0, 0x1E);
    PutText(net, 2, "GARMIN NET");
    Put32(net, 0x15, 0x1E);
    for (uint32_t ref : road_refs) Add24(net, ref | 0x800000u), Add8(net, 0);
    files.push_back({name, "NET", net});
  }
  return files;
}

std::vector<uint8_t> BuildImage(const std::vector<test_subfile_t> &files, const test_image_options_t &options) {
  const uint32_t block = 1u << (options.e1 + options.e2);
  const uint32_t directory_end = 0x600 + 512 * static_cast<uint32_t>(files.size());
  // Rounds the end of the directory up to a whole block: three files end at 0xC00, which stays
  // with blocks of 512 and becomes 0x1000 with blocks of 4096.
  uint32_t data_offset = std::max<uint32_t>(0x800, (directory_end + block - 1) / block * block);
  bytes_t image(data_offset, 0);
  PutText(image, 0x10, "DSKIMG");
  Put8(image, 0x0A, 12);
  Put8(image, 0x0B, 26);
  // The description is split into fields of 20 and 30 characters, padded with blanks; what goes
  // beyond 50 is cut off.
  std::string d1 = options.description.substr(0, std::min<size_t>(20, options.description.size()));
  std::string d2 = options.description.size() > 20 ? options.description.substr(20) : "";
  d1.resize(20, ' ');
  d2.resize(30, ' ');
  PutText(image, 0x49, d1.c_str());
  PutText(image, 0x65, d2.c_str());
  Put8(image, 0x61, options.e1);
  Put8(image, 0x62, options.e2);
  Put32(image, 0x40C, data_offset);
  for (size_t i = 0; i < files.size(); ++i) {
    const size_t entry = 0x600 + 512 * i;
    // The division is exact, since the image is a whole number of blocks before each file is
    // added.
    const uint32_t first_block = static_cast<uint32_t>(image.size() / block);
    Put8(image, entry, 1);
    PutText(image, entry + 1, files[i].name.c_str());
    PutText(image, entry + 9, files[i].type.c_str());
    Put32(image, entry + 0x0C, static_cast<uint32_t>(files[i].bytes.size()));
    Put16(image, entry + 0x20, first_block);
    image.insert(image.end(), files[i].bytes.begin(), files[i].bytes.end());
    image.resize((image.size() + block - 1) / block * block, 0);
  }
  // Must come last, as the header and directory are covered by the key too.
  if (options.xor_key)
    for (uint8_t &b : image) b ^= options.xor_key;
  return image;
}

std::vector<uint8_t> WrapAsRgnFile(const std::vector<uint8_t> &image) {
  bytes_t file(60, 0xA5);
  file.insert(file.end(), image.begin(), image.end());
  return file;
}

// Reads the block size and the directory directly, so it needs an image built with key 0. The name
// must have at least 8 characters and the type 3, because fixed lengths are compared. If nothing
// matches, the test fails and 0 is returned.
uint32_t SubfileOffset(const std::vector<uint8_t> &image, const std::string &name, const std::string &type) {
  const uint32_t block = 1u << (image[0x61] + image[0x62]);
  for (size_t entry = 0x600; entry + 512 <= image.size() && image[entry] == 1; entry += 512)
    if (std::memcmp(&image[entry + 1], name.data(), 8) == 0 && std::memcmp(&image[entry + 9], type.data(), 3) == 0)
      return block * (image[entry + 0x20] | image[entry + 0x21] << 8);
  ADD_FAILURE() << "no sub-file " << name << "." << type;
  return 0;
}

}  // namespace trova_test
