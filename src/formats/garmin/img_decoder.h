#pragma once
// Decoder of Garmin IMG images and RGN files into plain records (img_records.h).
//
// An IMG image is a small file system: a header (optionally with every byte XORed with one key),
// a directory of 512-byte entries naming sub-files by an 8-character sub-map name and a type,
// and data blocks. The TRE, LBL and RGN sub-files of one name (with NET and NOD optional) form
// one sub-map. An RGN file is 60 bytes of header followed by an image; offsets in its messages
// and records count from the image start.
//
// Every offset, size, count and shift in an image is outside input: reads go through CImgBytes
// views cut to the data they belong to, and nothing is allocated beyond what the data can hold.
#include <cstddef>
#include <cstdint>

#include "foundation/geometry_types.h"
#include "formats/garmin/img_bytes.h"
#include "formats/garmin/img_records.h"

constexpr size_t kRgnFileHeaderSize = 60;

// "DSKIMG" at 0x10 under the key byte 0x10 XOR 'D'; at least 512 bytes.
bool IsImgImage(const uint8_t *data, size_t size);
// 60 bytes of header, then an image.
bool IsRgnFile(const uint8_t *data, size_t size);

// The whole file; XORed images are decoded on a copy. The data is never written.
img_image_t DecodeImgFile(const uint8_t *data, size_t size, const img_decode_options_t &options = {});
img_image_t DecodeRgnFile(const uint8_t *data, size_t size, const img_decode_options_t &options = {});

// One sub-map of a plain (not XORed) image into `out`; returns and stores its load result.
int DecodeImgSubmap(const CImgBytes &image, const img_submap_files_t &files, const img_decode_options_t &options,
                    std::vector<img_message_t> &messages, img_submap_t &out);

// 360 / 2^24 degrees, exact in a float.
constexpr float kImgUnitDegrees = 2.1457672119140625e-05f;
inline float ImgUnitsToDegrees(int32_t units) { return static_cast<float>(units) * kImgUnitDegrees; }
// The 3-byte little-endian signed map-unit value at `bytes`, in degrees.
float ImgUnitsToDegrees(const uint8_t *bytes);
// The 24-bit base, sign-extended, + the delta << shift (0 for shifts of 32 or more).
int32_t ImgUnitsPlusDelta(uint32_t shift, int16_t delta, int32_t base);

// Appends the points of a polyline or polygon bit stream, in degrees. `start_x`/`start_y` are
// the first point in map units; a first point more than 180 degrees from the reference
// longitude moves the whole object by 360 degrees.
void DecodeRgnPolyBits(const uint8_t *stream, uint32_t length, uint32_t shift, uint8_t base_bits, bool extra_bit,
                       float reference_lon, int32_t start_x, int32_t start_y, point_vector &points);
