#include "formats/garmin/img_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <tuple>

#include "formats/garmin/img_decoder.h"

namespace trova_test {

namespace {

// UTF-8 of the listing to the bytes the LBL of `coding` holds.
std::string ToLblBytes(const std::string &utf8, int coding) {
  if (coding == 10) return utf8;
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = c;
    size_t n = 1;
    if (c >= 0xF0) cp = c & 0x07, n = 4;
    else if (c >= 0xE0) cp = c & 0x0F, n = 3;
    else if (c >= 0xC0) cp = c & 0x1F, n = 2;
    for (size_t k = 1; k < n && i + k < utf8.size(); ++k) cp = cp << 6 | (utf8[i + k] & 0x3F);
    i += n;
    EXPECT_LT(cp, 0x100u) << "listing text outside Latin-1: " << utf8;
    out += static_cast<char>(cp);
  }
  if (coding == 6) {
    // The listing shows the 6-bit shield codes 0x2a..0x2f as 0x01..0x06.
    for (size_t at; (at = out.find("~[0x0")) != std::string::npos;) {
      char digit = out[at + 5];
      char code[8];
      snprintf(code, sizeof code, "~[0x%02x]", 0x29 + (digit - '0'));
      out.replace(at, 7, code);
    }
    for (char &ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return out;
}

int32_t ToUnits(float degrees) { return static_cast<int32_t>(std::lround(degrees / kImgUnitDegrees)); }

}  // namespace

bool listed_object_t::operator<(const listed_object_t &o) const {
  return std::tie(level, kind, type, label, points) < std::tie(o.level, o.kind, o.type, o.label, o.points);
}
bool listed_object_t::operator==(const listed_object_t &o) const {
  return std::tie(level, kind, type, label, points) == std::tie(o.level, o.kind, o.type, o.label, o.points);
}

void PrintTo(const listed_object_t &o, std::ostream *os) { *os << Describe(o); }

std::string Describe(const listed_object_t &o) {
  std::ostringstream s;
  s << "level " << o.level << " kind " << int(o.kind) << " type 0x" << std::hex << o.type << std::dec << " \""
    << o.label << "\"";
  for (auto &p : o.points) s << " (" << p.first << "," << p.second << ")";
  return s.str();
}

listing_t ReadListing(const std::string &path) {
  listing_t listing;
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::string line;
  uint32_t level = 0;
  while (std::getline(in, line)) {
    if (line.rfind("lbl-encoding-type ", 0) == 0) {
      listing.coding = std::stoi(line.substr(18));
    } else if (line.rfind("copyright ", 0) == 0) {
      listing.copyrights.push_back(line.substr(10));
    } else if (line.rfind("level ", 0) == 0) {
      int l = 0, bits = 0, subs = 0;
      sscanf(line.c_str(), "level %d resolution %d subdivisions %d", &l, &bits, &subs);
      if (static_cast<size_t>(l) >= listing.level_bits.size()) listing.level_bits.resize(l + 1);
      listing.level_bits[l] = bits;
    } else if (line.rfind("== level ", 0) == 0) {
      level = static_cast<uint32_t>(std::stoul(line.substr(9)));
    } else if (line.rfind("  point ", 0) == 0 || line.rfind("  polyline ", 0) == 0 ||
               line.rfind("  polygon ", 0) == 0) {
      listed_object_t o;
      o.level = level;
      o.kind = line.rfind("  point ", 0) == 0 ? kImgPoint : line.rfind("  polyline ", 0) == 0 ? kImgPolyline : kImgPolygon;
      o.type = static_cast<uint16_t>(std::stoul(line.substr(line.find("type=0x") + 7), nullptr, 16));
      const size_t from = line.find("label=\"") + 7;
      size_t to = std::string::npos;
      for (const char *end : {"\" at (", "\" road=", "\" npoints="})
        to = std::min(to, line.find(end, from));
      o.label = ToLblBytes(line.substr(from, to - from), listing.coding);
      // Pairs "(lat,lon)=" in map units follow the label.
      for (size_t at = line.find('(', to); at != std::string::npos; at = line.find('(', at + 1)) {
        int lat, lon;
        char eq;
        if (sscanf(line.c_str() + at, "(%d,%d)%c", &lat, &lon, &eq) == 3 && eq == '=') o.points.emplace_back(lon, lat);
      }
      listing.objects.push_back(std::move(o));
    }
  }
  return listing;
}

std::vector<listed_object_t> ListDecoded(const img_submap_t &submap) {
  std::vector<listed_object_t> list;
  for (const img_object_t &object : submap.objects) {
    listed_object_t o;
    o.kind = object.kind;
    o.level = object.level;
    o.type = object.type;
    const char16_t *text = object.label.c_str();
    for (size_t i = 0; i < object.label.length(); ++i) o.label += static_cast<char>(text[i] & 0xFF);
    // 6-bit labels compare without case.
    if (submap.lbl_coding == 6)
      for (char &ch : o.label) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const point_t &p : object.points) o.points.emplace_back(ToUnits(p.x), ToUnits(p.y));
    if (o.kind == kImgPolygon && !o.points.empty()) o.points.push_back(o.points.front());
    list.push_back(std::move(o));
  }
  return list;
}

}  // namespace trova_test
