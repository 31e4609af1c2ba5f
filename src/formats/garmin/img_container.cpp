// The IMG container: header, directory of 512-byte entries and blocks, and the sub-maps that
// the entries name. Sub-maps are read in name order.
#include <map>
#include <vector>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_submap_reader.h"

namespace {

constexpr uint32_t kDirectoryStart = 0x600;
constexpr uint32_t kDirectoryEntry = 512;
// The directory takes at least two entries' room before the first data block.
constexpr uint32_t kMinDataOffset = 0x800;

// Trims trailing blanks and line ends; leading ones stay. Sub cuts the range to the image, so a
// short image gives a shorter or empty text.
pstring TrimmedText(const CImgBytes &image, uint64_t offset, uint64_t n) {
  const CImgBytes part = image.Sub(offset, n);
  uint64_t end = part.size();
  while (end > 0) {
    const uint8_t c = part.U8(end - 1);
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t') break;
    --end;
  }
  return pstring(reinterpret_cast<const char *>(part.data()), static_cast<size_t>(end));
}

void DecodeContainer(const CImgBytes &image, const img_decode_options_t &options, img_image_t &out) {
  CImgLog log(out.messages);
  out.description = TrimmedText(image, 0x49, 20);
  out.description += TrimmedText(image, 0x65, 30);
  // The block size is two to the sum of both bytes: 9 and 0 give 512. A sum of 16 or more would
  // not fit 16 bits and becomes 0, which makes all sub-file offsets 0 and so leaves the sub-maps
  // incomplete below.
  const unsigned exponent = image.U8(0x61) + image.U8(0x62);
  out.block_size = exponent < 16 ? static_cast<uint16_t>(1u << exponent) : 0;
  const uint8_t year = image.U8(0x0B);
  // Bytes above 90 belong to the 1900s: 99 is 1999, 12 is 2012.
  out.year = year > 90 ? 1900 + year : 2000 + year;
  out.month = image.U8(0x0A);
  log.Info("* Block size:\t%d", out.block_size);
  log.Info("* Updated:\t%02d/%02d", out.year, out.month);

  out.data_offset = image.U32(0x40C);
  // The lower bound keeps the subtraction for the entry count from wrapping. The upper bound puts
  // all counted entries inside the image, which the raw pointer used for the name relies on.
  if (!image.Has(0x40C, 4) || out.data_offset < kMinDataOffset || out.data_offset >= image.size()) {
    log.Warning("The file header contains incorrect data offset field.");
    out.result = kImgFailed;
    return;
  }

  std::map<pstring, img_submap_files_t> submaps;
  const uint32_t entries = (out.data_offset - kDirectoryStart) / kDirectoryEntry;
  for (uint32_t e = 0; e < entries; ++e) {
    const uint64_t base = kDirectoryStart + uint64_t{e} * kDirectoryEntry;
    if (image.U8(base) != 1 || image.U8(base + 0x11) != 0) continue;
    const pstring name(reinterpret_cast<const char *>(image.data() + base + 1), 8);
    if (out.first_entry_name.empty()) out.first_entry_name = name;
    // Only the map sub-files make a sub-map: a name with nothing but MPS or SRT entries is no map.
    uint32_t img_submap_files_t::*offset_field = nullptr;
    // Both member pointers stay null for other entry types; that is how such entries are told
    // apart further down.
    uint32_t img_submap_files_t::*size_field = nullptr;
    if (image.Matches(base + 9, "RGN", 3)) {
      offset_field = &img_submap_files_t::rgn_offset, size_field = &img_submap_files_t::rgn_size;
    } else if (image.Matches(base + 9, "TRE", 3)) {
      offset_field = &img_submap_files_t::tre_offset, size_field = &img_submap_files_t::tre_size;
    } else if (image.Matches(base + 9, "LBL", 3)) {
      offset_field = &img_submap_files_t::lbl_offset, size_field = &img_submap_files_t::lbl_size;
    } else if (image.Matches(base + 9, "NET", 3)) {
      offset_field = &img_submap_files_t::net_offset, size_field = &img_submap_files_t::net_size;
    } else if (image.Matches(base + 9, "NOD", 3)) {
      offset_field = &img_submap_files_t::nod_offset, size_field = &img_submap_files_t::nod_size;
    }
    // Block 3 with 512-byte blocks starts at 1536. The largest product, 65535 * 32768, still fits
    // 32 bits, so the narrowing cast below loses nothing; the 64-bit type keeps offset + size from
    // wrapping.
    const uint64_t offset = uint64_t{image.U16(base + 0x20)} * out.block_size;
    const uint32_t size = image.U32(base + 0x0C);
    if (offset + size > image.size())
      log.Warning("The file is damaged: header refers to data out of file end.");
    // Placed after the range check so that entries of other types are also reported when they run
    // past the end.
    if (!offset_field) continue;
    // Entries of one name meet in one record whatever their order in the directory; a repeated
    // type overwrites the earlier one.
    img_submap_files_t &files = submaps[name];
    // Sub-files are cut to the image when read.
    files.*offset_field = static_cast<uint32_t>(offset);
    files.*size_field = size;
  }
  if (submaps.empty()) {
    log.WarningAt(kDirectoryStart, "The file does not contain any map data.");
    out.result = kImgFailed;
    return;
  }

  bool read = false, interrupted = false;
  for (const auto &[name, files] : submaps) {
    const std::string name8 = NarrowImgText(name);
    // Offset 0 stands for a sub-file that was not found. NET and NOD may be missing.
    if (!files.rgn_offset || !files.tre_offset || !files.lbl_offset) {
      log.WarningAt(kDirectoryStart, "Sub-map %s is not complete.", name8.c_str());
      continue;
    }
    log.Info("*** Loading sub-map: '%s' ...", name8.c_str());
    if (files.net_offset) log.Info("* Defined: \tNET");
    if (files.nod_offset) log.Info("* Defined: \tNOD");
    out.submaps.emplace_back();
    // This reference holds until the next emplace_back, so it must not be kept beyond the
    // iteration. A sub-map that fails stays in the list with its own result.
    img_submap_t &submap = out.submaps.back();
    submap.name = name;
    const int result = DecodeImgSubmap(image, files, options, out.messages, submap);
    if (result == kImgDone) read = true;
    if (result == kImgInterrupted) interrupted = true;
  }
  // A failed or locked sub-map never makes the image a success, nor hides one that was read.
  out.result = interrupted ? kImgInterrupted : read ? kImgDone : kImgFailed;
}

}  // namespace

bool IsImgImage(const uint8_t *data, size_t size) {
  if (size < 512) return false;
  // 0x44 is 'D', so the first letter matches under any key and the other five decide. A stored
  // 0xD5 gives key 0x91.
  const uint8_t key = data[0x10] ^ 0x44;
  static const char kSignature[] = "DSKIMG";
  for (int i = 0; i < 6; ++i)
    if ((data[0x10 + i] ^ key) != static_cast<uint8_t>(kSignature[i])) return false;
  return true;
}

bool IsRgnFile(const uint8_t *data, size_t size) {
  return size >= kRgnFileHeaderSize + 512 && IsImgImage(data + kRgnFileHeaderSize, size - kRgnFileHeaderSize);
}

img_image_t DecodeImgFile(const uint8_t *data, size_t size, const img_decode_options_t &options) {
  img_image_t out;
  // Data too short to hold the key byte counts as plain and then fails on the data offset field.
  const uint8_t key = size > 0x10 ? data[0x10] ^ 0x44 : 0;
  out.xor_key = key;
  if (key == 0) {
    DecodeContainer(CImgBytes(data, size), options, out);
    return out;
  }
  CImgLog(out.messages).Info("* XOR:    \t%d", key);
  // Views made while decoding point into this copy, which is gone on return, so nothing stored in
  // out may refer to image bytes.
  std::vector<uint8_t> plain(data, data + size);
  for (uint8_t &b : plain) b ^= key;
  DecodeContainer(CImgBytes(plain.data(), plain.size()), options, out);
  return out;
}

img_image_t DecodeRgnFile(const uint8_t *data, size_t size, const img_decode_options_t &options) {
  // Passing length 0 gives the caller a failed image with the usual warning, and no byte is read.
  if (size < kRgnFileHeaderSize) return DecodeImgFile(data, 0, options);
  return DecodeImgFile(data + kRgnFileHeaderSize, size - kRgnFileHeaderSize, options);
}

int DecodeImgSubmap(const CImgBytes &image, const img_submap_files_t &files, const img_decode_options_t &options,
                    std::vector<img_message_t> &messages, img_submap_t &out) {
  CImgLog log(messages);
  out.files = files;
  CImgSubmapReader reader(image, files, options, log, out);
  out.result = reader.Read();
  return out.result;
}
