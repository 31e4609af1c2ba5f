/*
 * Reads a GPX file by plain text search and turns it into point lists that tests compare with.
 * ReadGpx loads the whole text, searches it for waypoints and lets ReadPaths search it again for
 * routes and for tracks. Both hand the start of each point to Point, which picks out the fields
 * through Attribute and Element. A missing field becomes an empty text and then zero; has_ele and
 * has_time tell an absent elevation or time from a zero one. A file that cannot be opened gives
 * empty lists.
 */
#include "formats/wtr/gpx_expect.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace trova_test {
namespace {

// The leading space in the key keeps "lat" from matching the end of a longer attribute name. An
// absent attribute gives an empty text, which atof reads as 0.
std::string Attribute(const std::string &tag, const char *name) {
  std::string key = std::string(" ") + name + "=\"";
  size_t at = tag.find(key);
  if (at == std::string::npos) return {};
  at += key.size();
  return tag.substr(at, tag.find('"', at) - at);
}

// UTF-8 with XML entities to Latin-1 bytes.
std::string Decode(const std::string &s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '&') {
      static const char *const kEntities[][2] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"},
                                                 {"&quot;", "\""}, {"&apos;", "'"}};
      bool done = false;
      for (const auto &e : kEntities) {
        std::string key = e[0];
        if (s.compare(i, key.size(), key) == 0) {
          out += e[1];
          i += key.size();
          done = true;
          break;
        }
      }
      if (!done) out += s[i++];
    } else if (c >= 0xC0 && c < 0xE0 && i + 1 < s.size()) {
      // Two bytes become one: C3 B6 gives (3 << 6) | 0x36 = 0xF6.
      out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F));
      i += 2;
    } else {
      out += s[i++];
    }
  }
  return out;
}

std::string Element(const std::string &inner, const char *name) {
  std::string open = std::string("<") + name + ">";
  size_t at = inner.find(open);
  if (at == std::string::npos) return {};
  at += open.size();
  return inner.substr(at, inner.find('<', at) - at);
}

int64_t ParseTime(const std::string &t) {
  int y, mo, d, h, mi, s;
  if (std::sscanf(t.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return 0;
  // Days from the civil date (proleptic Gregorian).
  y -= mo <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  // Years are counted from March here, so a leap day falls at the end. For 1970-01-01, y is 1969,
  // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is then day 0.
  int64_t doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  int64_t days = era * 146097 + doe - 719468;
  return days * 86400 + h * 3600 + mi * 60 + s;
}

// The point element starting at `at` (its start tag), up to its end tag.
gpx_point_t Point(const std::string &x, size_t at, const char *tag) {
  gpx_point_t p;
  size_t close = x.find('>', at);
  std::string start = x.substr(at, close - at);
  p.lat = std::atof(Attribute(start, "lat").c_str());
  p.lon = std::atof(Attribute(start, "lon").c_str());
  size_t end = x.find(std::string("</") + tag + ">", close);
  // A self-closing tag has no end tag of its own, and the search above may have found that of a
  // later point.
  std::string inner = start.back() == '/' ? std::string() : x.substr(close, end - close);
  // Only the point's own fields, not those of its extensions.
  size_t ext = inner.find("<extensions>");
  if (ext != std::string::npos) inner.resize(ext);
  p.name = Decode(Element(inner, "name"));
  p.utf8_name = Element(inner, "name");
  p.cmt = Element(inner, "cmt");
  p.desc = Element(inner, "desc");
  std::string ele = Element(inner, "ele");
  p.has_ele = !ele.empty();
  p.ele = std::atof(ele.c_str());
  std::string time = Element(inner, "time");
  p.has_time = !time.empty();
  p.time = ParseTime(time);
  const size_t dot = time.find('.');
  // ParseTime reads whole seconds only. For ".25Z" this parses "0.25Z", and atof stops at the Z.
  if (dot != std::string::npos) p.time_fraction = std::atof(("0" + time.substr(dot)).c_str());
  return p;
}

void ReadPaths(const std::string &x, const char *path_tag, const char *point_tag, std::vector<gpx_path_t> *out) {
  std::string open = std::string("<") + path_tag + ">";
  std::string close = std::string("</") + path_tag + ">";
  std::string point = std::string("<") + point_tag + " ";
  for (size_t at = x.find(open); at != std::string::npos; at = x.find(open, at + 1)) {
    size_t end = x.find(close, at);
    gpx_path_t path;
    size_t first = x.find(point, at);
    // The name is looked for only before the first point, so an unnamed path does not take its
    // first point's name.
    path.name = Decode(Element(x.substr(at, std::min(first, end) - at), "name"));
    // Points beyond the end tag belong to a later path. Segment tags are not looked at, which is
    // what joins a track's segments.
    for (size_t p = first; p != std::string::npos && p < end; p = x.find(point, p + 1))
      path.points.push_back(Point(x, p, point_tag));
    out->push_back(std::move(path));
  }
}

}  // namespace

gpx_t ReadGpx(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string x = ss.str();
  gpx_t g;
  for (size_t at = x.find("<wpt "); at != std::string::npos; at = x.find("<wpt ", at + 1))
    g.waypoints.push_back(Point(x, at, "wpt"));
  ReadPaths(x, "rte", "rtept", &g.routes);
  ReadPaths(x, "trk", "trkpt", &g.tracks);
  return g;
}

std::string Latin1(const pstring &text) {
  std::string out;
  for (size_t i = 0; i < text.length(); ++i) out += static_cast<char>(text.c_str()[i] & 0xFF);
  return out;
}

}  // namespace trova_test
