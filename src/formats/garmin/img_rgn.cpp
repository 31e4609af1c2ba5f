// Object records of the RGN data: points, indexed points, polylines and polygons, and the
// compressed coordinate bit stream of polylines and polygons.
#include <utility>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_submap_reader.h"

namespace {

// Longitude steps of 337.5 degrees or more westwards are steps across the antimeridian.
constexpr int64_t kWrapStep = int64_t{15} << 20;

class CBitReader {
 public:
  CBitReader(const uint8_t *stream, uint32_t length) : stream_(stream), total_(uint64_t{8} * length) {}
  uint64_t position() const { return position_; }
  uint64_t total() const { return total_; }
  bool Has(uint32_t n) const { return position_ + n <= total_; }
  void Skip(uint32_t n) { position_ += n; }
  // The first bit read is the least significant; callers test Has() first.
  uint32_t Read(uint32_t n) {
    uint32_t v = 0;
    for (uint32_t k = 0; k < n; ++k, ++position_)
      v |= static_cast<uint32_t>(stream_[position_ >> 3] >> (position_ & 7) & 1) << k;
    return v;
  }

 private:
  const uint8_t *stream_;
  uint64_t total_;
  uint64_t position_ = 0;
};

struct axis_t {
  bool signed_mode;
  bool negative;
  uint32_t bits;
};

// One delta of an axis; false when the stream ends inside it, continuations included.
bool ReadDelta(CBitReader &bits, const axis_t &axis, int64_t *delta) {
  if (!axis.signed_mode) {
    if (!bits.Has(axis.bits)) return false;
    const int64_t v = bits.Read(axis.bits);
    *delta = axis.negative ? -v : v;
    return true;
  }
  const int64_t half = int64_t{1} << (axis.bits - 1);
  int64_t acc = 0;
  for (;;) {
    if (!bits.Has(axis.bits)) return false;
    const int64_t v = bits.Read(axis.bits);
    if (v == half) {
      // Only the top bit set: the magnitude goes on in the next value.
      acc += half - 1;
      continue;
    }
    *delta = v < half ? acc + v : v - (half << 1) - acc;
    return true;
  }
}

uint32_t Width(uint32_t b) { return b <= 9 ? b : 2 * b - 9; }

int32_t Shifted(int64_t delta, uint32_t shift) {
  return static_cast<int32_t>(static_cast<uint32_t>(delta) << shift);
}

}  // namespace

float ImgUnitsToDegrees(const uint8_t *bytes) {
  return ImgUnitsToDegrees(CImgBytes::SignExtend24(static_cast<uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16)));
}

int32_t ImgUnitsPlusDelta(uint32_t shift, int16_t delta, int32_t base) {
  const uint32_t part = shift < 32 ? static_cast<uint32_t>(static_cast<int32_t>(delta)) << shift : 0;
  return static_cast<int32_t>(static_cast<uint32_t>(CImgBytes::SignExtend24(static_cast<uint32_t>(base))) + part);
}

void DecodeRgnPolyBits(const uint8_t *stream, uint32_t length, uint32_t shift, uint8_t base_bits, bool extra_bit,
                       float reference_lon, int32_t start_x, int32_t start_y, point_vector &points) {
  if (length == 0) return;
  CBitReader bits(stream, length);
  axis_t x{}, y{};
  x.signed_mode = bits.Read(1) == 0;
  if (!x.signed_mode) x.negative = bits.Read(1) != 0;
  y.signed_mode = bits.Read(1) == 0;
  if (!y.signed_mode) y.negative = bits.Read(1) != 0;
  x.bits = Width(base_bits & 0x0F) + 2 + (x.signed_mode ? 1 : 0);
  y.bits = Width(base_bits >> 4) + 2 + (y.signed_mode ? 1 : 0);
  const uint32_t per_point = x.bits + y.bits + (extra_bit ? 1 : 0);
  if (shift > 31) shift = 31;

  points.reserve(points.size() + (bits.total() - bits.position()) / per_point + 1);
  // One offset for the whole object, so that no line runs round the world.
  const float first_x = ImgUnitsToDegrees(start_x);
  float offset = 0.0f;
  if (first_x > reference_lon + 180.0f)
    offset = -360.0f;
  else if (first_x < reference_lon - 180.0f)
    offset = 360.0f;
  points.push_back(point_t{first_x + offset, ImgUnitsToDegrees(start_y)});

  uint32_t px = static_cast<uint32_t>(start_x), py = static_cast<uint32_t>(start_y);
  while (bits.Has(per_point)) {
    // The writer fills the last byte with zero bits: a zero step that starts inside that byte
    // is padding, not a point.
    const bool in_last_byte = bits.position() + 8 > bits.total();
    if (extra_bit) bits.Skip(1);
    int64_t raw, raw_y;
    if (!ReadDelta(bits, x, &raw)) break;
    if (!ReadDelta(bits, y, &raw_y)) break;
    if (in_last_byte && raw == 0 && raw_y == 0) break;
    int32_t dx = Shifted(raw, shift);
    if (dx >= (1 << 23)) dx -= 1 << 24;
    if (dx < 0 && -static_cast<int64_t>(dx) >= kWrapStep) dx += 1 << 24;
    int32_t dy = Shifted(raw_y, shift);
    if (dy >= (1 << 23)) dy -= 1 << 24;
    px += static_cast<uint32_t>(dx);
    py += static_cast<uint32_t>(dy);
    points.push_back(point_t{ImgUnitsToDegrees(static_cast<int32_t>(px)) + offset,
                             ImgUnitsToDegrees(static_cast<int32_t>(py))});
  }
}

int CImgSubmapReader::ReadObjects() {
  for (int pass = 0; pass < 4; ++pass) {
    for (const img_subdivision_t &sub : subdivisions_) {
      if (Interrupted()) return kImgInterrupted;
      if (!sub.present[pass]) continue;
      switch (pass) {
        case kImgSecPoints: ReadPoints(sub, false); break;
        case kImgSecIndexed: ReadPoints(sub, true); break;
        case kImgSecPolylines: ReadPolys(sub, kImgPolyline); break;
        default: ReadPolys(sub, kImgPolygon); break;
      }
    }
  }
  return kImgDone;
}

void CImgSubmapReader::ReadPoints(const img_subdivision_t &sub, bool indexed) {
  const int which = indexed ? kImgSecIndexed : kImgSecPoints;
  const CImgBytes section = rgn_data_.Sub(sub.start[which], sub.size[which]);
  for (uint64_t pos = 0; pos < section.size();) {
    const uint8_t type = section.U8(pos);
    const uint32_t field = section.U24(pos + 1);
    const bool has_subtype = !indexed && (field & 0x800000);
    const uint32_t size = has_subtype ? 9 : 8;
    const int64_t where = static_cast<int64_t>(section.origin() + pos);
    if (!section.Has(pos, size)) {
      log_.WarningAt(where, "The object record runs past the end of its section.");
      return;
    }
    uint32_t label = field & 0x3FFFFF;
    const bool poi = !indexed && (field & 0x400000) && has_poi_properties_;
    uint64_t poi_record = 0;
    if (poi) {
      poi_record = static_cast<uint64_t>(label) << (poi_shift_ < 32 ? poi_shift_ : 32);
      if (!poi_properties_.Has(poi_record, 3)) {
        log_.WarningAt(where, "The label of the object record is out of reach.");
        return;
      }
      label = poi_properties_.U24(poi_record) & 0x3FFFFF;
    }

    img_object_t object;
    object.kind = kImgPoint;
    object.type = static_cast<uint16_t>(type << 8 | (has_subtype ? section.U8(pos + 8) : 0));
    object.level = sub.level;
    if (label) object.label = Label(label);
    const point_t at{ImgUnitsToDegrees(ImgUnitsPlusDelta(sub.shift, section.S16(pos + 4), sub.centre_x)),
                     ImgUnitsToDegrees(ImgUnitsPlusDelta(sub.shift, section.S16(pos + 6), sub.centre_y))};
    object.points.push_back(at);
    object.offset = static_cast<uint32_t>(where);
    object.size = size;
    if (poi) ApplyPoiProperties(object, poi_record, type);
    if (indexed) {
      auto city = city_refs_.find(static_cast<uint64_t>(where));
      if (city != city_refs_.end()) {
        object.is_city = true;
        object.city = city->second;
      }
      rect_t &b = out_.bounds;
      if (!(at.x >= b.x0 && at.x <= b.x1 && at.y >= b.y0 && at.y <= b.y1)) {
        if (at.x < b.x0) b.x0 = at.x;
        if (at.x > b.x1) b.x1 = at.x;
        if (at.y < b.y0) b.y0 = at.y;
        if (at.y > b.y1) b.y1 = at.y;
        reference_lon_ = (b.x1 + b.x0) * 0.5f;
      }
    }
    out_.objects.push_back(std::move(object));
    pos += size;
  }
}

bool CImgSubmapReader::RoadLabel(uint32_t field, uint32_t *label_offset) const {
  const uint64_t road = static_cast<uint64_t>(field & 0x3FFFFF) << (road_shift_ < 32 ? road_shift_ : 32);
  if (!net_roads_.Has(road, 3)) return false;
  *label_offset = net_roads_.U24(road) & 0x3FFFFF;
  return true;
}

void CImgSubmapReader::ReadPolys(const img_subdivision_t &sub, uint8_t kind) {
  const int which = kind == kImgPolyline ? kImgSecPolylines : kImgSecPolygons;
  const CImgBytes section = rgn_data_.Sub(sub.start[which], sub.size[which]);
  for (uint64_t pos = 0; pos + 9 <= section.size();) {
    const int64_t where = static_cast<int64_t>(section.origin() + pos);
    const uint8_t b0 = section.U8(pos);
    const uint32_t field = section.U24(pos + 1);
    uint32_t label = field & 0x3FFFFF;
    if ((field & 0x800000) && files_.net_offset && !RoadLabel(field, &label)) {
      log_.WarningAt(where, "The label of the object record is out of reach.");
      return;
    }
    const int32_t x = ImgUnitsPlusDelta(sub.shift, section.S16(pos + 4), sub.centre_x);
    const int32_t y = ImgUnitsPlusDelta(sub.shift, section.S16(pos + 6), sub.centre_y);
    const uint32_t header = (b0 & 0x80) ? 10 : 9;
    const uint32_t length = header == 10 ? section.U16(pos + 8) : section.U8(pos + 8);
    const uint64_t size = uint64_t{header} + 1 + length;
    if (!section.Has(pos, size)) {
      log_.WarningAt(where, "The object record runs past the end of its section.");
      return;
    }

    img_object_t object;
    object.kind = kind;
    object.level = sub.level;
    if (label) object.label = Label(label);
    if (kind == kImgPolyline) {
      object.type = b0 & 0x3F;
      object.direction = (b0 & 0x40) != 0;
    } else {
      object.type = b0 & 0x7F;
    }
    DecodeRgnPolyBits(section.data() + pos + header + 1, length, sub.shift, section.U8(pos + header),
                      kind == kImgPolyline && (field & 0x400000), reference_lon_, x, y, object.points);
    object.offset = static_cast<uint32_t>(where);
    object.size = static_cast<uint32_t>(size);
    if (kind == kImgPolygon && object.type == 0x4B) out_.transparent = false;
    out_.objects.push_back(std::move(object));
    pos += size;
  }
}
