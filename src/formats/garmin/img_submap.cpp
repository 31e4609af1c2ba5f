// One sub-map of an IMG image: the TRE header with its levels and subdivisions, the NET and RGN
// headers, and where each subdivision's sections lie in the RGN data. The labels are read by
// img_lbl.cpp and the objects by img_rgn.cpp, in the order Read() gives.
#include <algorithm>
#include <cmath>
#include <string>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_submap_reader.h"

namespace {

// Bits per coordinate above 24 would make the shift of every delta negative.
constexpr unsigned kMaxImgBits = 24;
constexpr const char kStars[] =
    "*********************************************************************************";
static_assert(sizeof kStars == 82, "a line of 81 stars");

}  // namespace

CImgSubmapReader::CImgSubmapReader(const CImgBytes &image, const img_submap_files_t &files,
                                   const img_decode_options_t &options, CImgLog &log, img_submap_t &out)
    : image_(image), files_(files), options_(options), log_(log), out_(out) {
  tre_ = image_.Sub(files.tre_offset, files.tre_size);
  lbl_ = image_.Sub(files.lbl_offset, files.lbl_size);
  rgn_ = image_.Sub(files.rgn_offset, files.rgn_size);
  if (files.net_offset) net_ = image_.Sub(files.net_offset, files.net_size);
}

CImgBytes CImgSubmapReader::Section(const CImgBytes &parent, uint32_t offset, uint32_t size, const char *what) {
  bool cut = false;
  CImgBytes section = parent.Sub(offset, size, &cut);
  if (cut)
    log_.WarningAt(static_cast<int64_t>(parent.origin() + offset),
                   "The %s section reaches past the end of its data; it is cut there.", what);
  return section;
}

int CImgSubmapReader::Read() {
  int result = ReadTre();
  if (result != kImgDone) return result;
  result = ReadLbl();
  if (result != kImgDone) return result;
  if (files_.net_offset && !ReadNet()) return kImgDone;
  result = ReadRgnHeader();
  if (result != kImgDone) return result;
  if (Interrupted()) return kImgInterrupted;
  LayOutSections();
  NameCitiesByIndexedPoints();
  return ReadObjects();
}

int CImgSubmapReader::ReadTre() {
  if (!tre_.Matches(2, "GARMIN TRE", 10)) {
    log_.WarningAt(files_.tre_offset, "Unexpected format: TRE header is not found.");
    return kImgFailed;
  }
  const uint32_t header_length = tre_.U16(0);
  if (header_length < 0x74) log_.Warning("Unexpected size of TRE header: %d byte(s).", header_length);

  const float north = ImgUnitsToDegrees(tre_.S24(0x15));
  float east = ImgUnitsToDegrees(tre_.S24(0x18));
  const float south = ImgUnitsToDegrees(tre_.S24(0x1B));
  const float west = ImgUnitsToDegrees(tre_.S24(0x1E));
  if (east == -180.0f) east = 180.0f;
  out_.bounds = rect_t{west, south, east, north};
  reference_lon_ = (east + west) * 0.5f;

  if (tre_.U8(header_length)) {
    std::string text;
    for (uint64_t o = header_length; o < tre_.size() && tre_.U8(o) && text.size() < 255; ++o)
      text += static_cast<char>(tre_.U8(o));
    log_.Info("* Generated:\t%s", text.c_str());
  }

  const CImgBytes levels = Section(tre_, tre_.U32(0x21), tre_.U32(0x25), "TRE levels");
  const uint32_t n = static_cast<uint32_t>(levels.size() / 4);

  const uint8_t flags = tre_.U8(0x0D);
  if (flags & 0x80) {
    // Nothing of a locked sub-map is read, not even its level table.
    out_.locked = true;
    log_.Info("%s", kStars);
    log_.Warning("The map is locked. (NOTE: such maps are not supported by intention).");
    log_.Info("%s", kStars);
    return kImgFailed;
  }
  if (flags) log_.Warning("Unexpected format of TRE header: %d", flags);

  out_.level_bits.resize(n);
  out_.level_zoom.resize(n);
  uint64_t total = 0, upper = 0;
  for (uint32_t r = 0; r < n; ++r) {
    const uint32_t i = n - 1 - r;
    out_.level_zoom[i] = levels.U8(4 * r) & 0x0F;
    out_.level_bits[i] = levels.U8(4 * r + 1);
    const uint32_t count = levels.U16(4 * r + 2);
    total += count;
    if (r + 1 < n) upper += count;
  }

  const CImgBytes subs = Section(tre_, tre_.U32(0x29), tre_.U32(0x2D), "TRE subdivisions");
  // A record takes at least 14 bytes, so the section bounds what is allocated.
  subdivisions_.reserve(static_cast<size_t>(std::min<uint64_t>(total, subs.size() / 14)));
  uint64_t consumed = 0;
  float sum = 0.0f;
  uint32_t count = 0;
  if (n) {
    for (uint64_t i = 0; i < upper; ++i, consumed += 16) {
      if (!subs.Has(consumed, 16)) {
        log_.WarningAt(static_cast<int64_t>(subs.origin() + consumed),
                       "The TRE subdivisions section ends before subdivision %u.", static_cast<unsigned>(i + 1));
        break;
      }
      img_subdivision_t sub;
      sub.rgn_offset = subs.U24(consumed);
      sub.kinds = subs.U8(consumed + 3);
      sub.centre_x = subs.S24(consumed + 4);
      sub.centre_y = subs.S24(consumed + 7);
      subdivisions_.push_back(sub);
    }
    if (subdivisions_.size() == upper) {
      while (consumed + 14 < subs.size()) {
        if (subdivisions_.size() >= total) {
          log_.Warning("Unexpected data in TRE header.");
          return kImgFailed;
        }
        img_subdivision_t sub;
        sub.rgn_offset = subs.U24(consumed);
        sub.kinds = subs.U8(consumed + 3);
        sub.centre_x = subs.S24(consumed + 4);
        sub.centre_y = subs.S24(consumed + 7);
        const int64_t half_width = subs.U16(consumed + 10) & 0x7FFF;
        const int64_t half_height = subs.U16(consumed + 12);
        sum += static_cast<float>(half_width * half_width + half_height * half_height);
        count += 2;
        subdivisions_.push_back(sub);
        consumed += 14;
      }
      if (consumed + 4 < subs.size() || !subs.Has(consumed + 3, 1) || subs.U8(consumed + 3) != 0)
        log_.Warning("Unexpected format: last TRE group is not empty.");
    }
  }

  // Levels by record: the first record is the least detailed level.
  size_t next = 0;
  for (uint32_t r = 0; r < n && next < subdivisions_.size(); ++r) {
    const uint32_t level = n - 1 - r;
    const uint32_t bits = out_.level_bits[level];
    const bool valid = bits <= kMaxImgBits;
    if (!valid)
      log_.Warning("Unexpected number of bits per coordinate at level %u: %u; its objects are not read.", level,
                   bits);
    const uint32_t in_level = levels.U16(4 * r + 2);
    for (uint32_t k = 0; k < in_level && next < subdivisions_.size(); ++k, ++next) {
      img_subdivision_t &sub = subdivisions_[next];
      sub.level = level;
      sub.shift = valid ? kMaxImgBits - bits : 0;
      if (!valid) sub.kinds = 0;
    }
  }

  if (count == 0) {
    out_.tre_size = 511;
  } else {
    const float mean = sum / static_cast<float>(count);
    out_.tre_size = static_cast<uint32_t>(std::floor(std::sqrt(static_cast<double>(mean)) + 0.5));
  }
  return kImgDone;
}

bool CImgSubmapReader::ReadNet() {
  if (!net_.Matches(2, "GARMIN NET", 10)) {
    log_.WarningAt(files_.net_offset, "Unexpected format: NET header is not found.");
    return false;
  }
  net_roads_ = net_.From(net_.U32(0x15));
  road_shift_ = net_.U8(0x1D);
  return true;
}

int CImgSubmapReader::ReadRgnHeader() {
  if (!rgn_.Matches(2, "GARMIN RGN", 10)) {
    log_.WarningAt(files_.rgn_offset, "Unexpected format: RGN header is not found.");
    return kImgFailed;
  }
  const uint32_t header_length = rgn_.U16(0);
  if (header_length < 0x1D) log_.Warning("Unexpected size of RGN header: 0x%04x", header_length);
  rgn_data_ = Section(rgn_, rgn_.U32(0x15), rgn_.U32(0x19), "RGN data");
  return kImgDone;
}

void CImgSubmapReader::LayOutSections() {
  const uint64_t data_size = rgn_data_.size();
  // Subdivisions own consecutive pieces of the RGN data. Sections that reach back into an
  // earlier subdivision's piece start where it ended, so no record is read twice: otherwise
  // every subdivision could claim all the data and a small file would make billions of objects.
  uint64_t taken = 0;
  for (size_t i = 0; i < subdivisions_.size(); ++i) {
    img_subdivision_t &sub = subdivisions_[i];
    int kinds[4];
    int p = 0;
    for (int k = 0; k < 4; ++k)
      if (sub.kinds & (0x10 << k)) kinds[p++] = k;
    if (p == 0) continue;

    uint64_t starts[4];
    const uint64_t pointers = 2 * static_cast<uint64_t>(p - 1);
    starts[0] = static_cast<uint64_t>(sub.rgn_offset) + pointers;
    for (int k = 1; k < p; ++k) starts[k] = sub.rgn_offset + static_cast<uint64_t>(rgn_data_.U16(sub.rgn_offset + 2 * (k - 1)));
    const uint64_t last_end = i + 1 < subdivisions_.size() ? subdivisions_[i + 1].rgn_offset : data_size;

    // Offsets from the file: each section is cut to the RGN data and ends no earlier than it starts.
    bool cut = !rgn_data_.Has(sub.rgn_offset, pointers);
    bool overlap = false;
    for (int k = 0; k < p; ++k) {
      uint64_t start = starts[k];
      uint64_t end = k + 1 < p ? starts[k + 1] : last_end;
      if (start > data_size) start = data_size, cut = true;
      if (end > data_size) end = data_size, cut = true;
      if (end < start) end = start, cut = true;
      if (start < taken) {
        start = taken, overlap = true;
        if (end < start) end = start;
      }
      sub.present[kinds[k]] = true;
      sub.start[kinds[k]] = static_cast<uint32_t>(start);
      sub.size[kinds[k]] = static_cast<uint32_t>(end - start);
      taken = std::max(taken, end);
    }
    const int64_t where = static_cast<int64_t>(rgn_data_.origin() + std::min<uint64_t>(sub.rgn_offset, data_size));
    if (cut)
      log_.WarningAt(where, "The sections of subdivision %u lie outside the RGN data; they are cut.",
                     static_cast<unsigned>(i + 1));
    if (overlap)
      log_.WarningAt(where, "The sections of subdivision %u overlap those of an earlier one; they are cut.",
                     static_cast<unsigned>(i + 1));
  }
}
