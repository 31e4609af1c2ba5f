#include "formats/garmin/tdb_loader.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "formats/loader_flags.h"
#include "formats/message_log.h"
#include "foundation/pstring.h"
#include "model/map_data.h"
#include "model/map_object.h"
#include "model/type_set.h"

namespace {

constexpr float kTdbUnit = 8.381903171539307e-08f;  // 360 / 2^32 degrees
constexpr size_t kMaxComment = 255;
const char kShortBlock[] = "The '%c' block is too short and is skipped.";

// A cursor over one block's body, never beyond it.
class CTdbBody {
 public:
  CTdbBody(const unsigned char *first, const unsigned char *last) : p_(first), last_(last) {}
  bool AtEnd() const { return p_ >= last_; }
  size_t Left() const { return static_cast<size_t>(last_ - p_); }
  bool U8(uint32_t *v) { return Bytes(1, v); }
  bool U16(uint32_t *v) { return Bytes(2, v); }
  bool I32(int32_t *v) {
    uint32_t u;
    if (!Bytes(4, &u)) return false;
    *v = static_cast<int32_t>(u);
    return true;
  }
  bool Skip(size_t n) {
    if (Left() < n) return false;
    p_ += n;
    return true;
  }
  // A zero-terminated text; one that the body ends first ends there.
  std::string Text() {
    const unsigned char *zero = static_cast<const unsigned char *>(std::memchr(p_, 0, Left()));
    const unsigned char *stop = zero ? zero : last_;
    std::string s(reinterpret_cast<const char *>(p_), reinterpret_cast<const char *>(stop));
    p_ = zero ? zero + 1 : last_;
    return s;
  }

 private:
  bool Bytes(size_t n, uint32_t *v) {
    if (Left() < n) return false;
    uint32_t r = 0;
    for (size_t i = 0; i < n; ++i) r |= static_cast<uint32_t>(p_[i]) << (8 * i);
    p_ += n;
    *v = r;
    return true;
  }
  const unsigned char *p_;
  const unsigned char *last_;
};

float Degrees(int32_t units) { return static_cast<float>(units) * kTdbUnit; }

// False when the fixed fields do not fit; nothing is logged then.
bool ReadProduct(CTdbBody body) {
  int32_t id;
  uint32_t version, data_version;
  if (!body.I32(&id) || !body.U16(&version)) return false;
  std::string name = body.Text();
  if (!body.U16(&data_version)) return false;
  std::string cd_set = body.Text();
  LogMessage("* Product id:  \t %d", id);
  LogMessage("* Product ver: \t %d.%02d", static_cast<int>(version / 100), static_cast<int>(version % 100));
  LogMessageA("* Product name:\t %s", name.c_str());
  LogMessage("* Data version:\t %d.%02d", static_cast<int>(data_version / 100),
             static_cast<int>(data_version % 100));
  LogMessageA("* CD set name: \t %s", cd_set.c_str());
  return true;
}

bool ReadCopyrights(CTdbBody body) {
  while (!body.AtEnd()) {
    uint32_t kind, number;
    if (!body.U8(&kind) || !body.U16(&number) || !body.Skip(1)) return false;
    std::string text = body.Text();
    if (kind == 6)
      LogMessageA("* Copyright #%d:\t %s", static_cast<int>(number), text.c_str());
    else if (kind == 7)
      LogMessageA("* Logo #%d:     \t %s", static_cast<int>(number), text.c_str());
  }
  return true;
}

bool ReadTrademarks(CTdbBody body) {
  while (!body.AtEnd()) {
    uint32_t number;
    if (!body.U8(&number)) return false;
    std::string text = body.Text();
    LogMessageA("* Trademark #%d:\t %s", static_cast<int>(number), text.c_str());
  }
  return true;
}

bool ReadTile(CTdbBody body, map_data_t &map, int32_t offset, int32_t length, file_ref_t *file) {
  int32_t number, north, east, south, west;
  if (!body.I32(&number) || !body.Skip(4) || !body.I32(&north) || !body.I32(&east) || !body.I32(&south) ||
      !body.I32(&west))
    return false;
  std::string description = body.Text();
  if (description.size() > kMaxComment) description.resize(kMaxComment);
  if (map.header_end_offset == 0) map.header_end_offset = offset;
  float w = Degrees(west), s = Degrees(south), e = Degrees(east), n = Degrees(north);
  // A tile across the 180th meridian.
  if (w - e > 180.0f) e += 360.0f;
  char name[16];
  std::snprintf(name, sizeof name, "%08d.img", number);
  pstring label, comment;
  label.assign(name, std::strlen(name));
  comment.assign(description.data(), description.size());
  AddTdbTile(map, offset, length, file, kKindPolyline, 0x1c, nullptr, nullptr, w, s, e, n);
  AddTdbTile(map, offset, length, file, kKindPolygon, 0x4a, &label, &comment, w, s, e, n);
  return true;
}

}  // namespace

CMapLoader *CreateGarminTdbLoader() { return new CGarminTdbLoader; }

bool CGarminTdbLoader::IsValid(const unsigned char *data, size_t size) { return size > 10 && data[0] == 'P'; }

map_object_t *AddTdbTile(map_data_t &map, int32_t offset, int32_t length, file_ref_t *file, unsigned kind,
                         unsigned type, const pstring *label, const pstring *comment, float west, float south,
                         float east, float north) {
  map_object_t *o = AddNewObject(map, kind);
  o->kind = static_cast<uint8_t>(kind);
  o->type = FindTypeDesc(map.type_set, type, kind);
  o->type_code = static_cast<uint16_t>(type);
  if (label) o->label = *label;
  if (comment) o->comment = *comment;
  o->source_offset = offset;
  o->source_end_offset = offset + length;
  o->source_line = -1;
  o->source_file = file;
  object_element_t e;
  e.source_offset = offset;
  e.points = {{west, south}, {east, south}, {east, north}, {west, north}};
  if (kind == kKindPolyline) e.points.push_back({west, south});
  AddObjectElement(o->elements, e);
  return o;
}

int32_t CGarminTdbLoader::Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) {
  std::list<file_ref_t> files(1);
  files.front().name = path;
  files.front().attached = 0;
  file_ref_t *file = &files.front();
  map->type_set = &GarminTypeSet;
  map->header_end_offset = 0;

  size_t pos = 0;
  while (pos < size) {
    if (LoadInterrupt.load()) return kLoadInterrupted;
    const unsigned char *block = data + pos;
    uint32_t length = 0;
    if (size - pos >= 3) length = static_cast<uint32_t>(block[1]) | static_cast<uint32_t>(block[2]) << 8;
    const size_t body_start = pos + 3 < size ? pos + 3 : size;
    const size_t body_end = body_start + length < size ? body_start + length : size;
    CTdbBody body(data + body_start, data + body_end);
    const auto offset = static_cast<int32_t>(pos);
    bool whole = true;
    switch (block[0]) {
      case 'P':
        whole = ReadProduct(body);
        break;
      case 'D':
        whole = ReadCopyrights(body);
        break;
      case 'R':
        whole = ReadTrademarks(body);
        break;
      case 'L':
        whole = ReadTile(body, *map, offset, static_cast<int32_t>(length), file);
        break;
      default:
        break;
    }
    if (!whole) LogWarningAt(offset, kShortBlock, block[0]);
    if (size - pos <= 3 + static_cast<size_t>(length)) break;
    pos += 3 + length;
  }
  files.swap(map->source_files);
  map->header_is_default = 1;
  return kLoadDone;
}
