// Bytes -> the IMG and RGN decoders, seeded with the mkgmap images.
#include <cstddef>
#include <cstdint>

#include "formats/garmin/img_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (IsImgImage(data, size)) DecodeImgFile(data, size);
  if (IsRgnFile(data, size)) DecodeRgnFile(data, size);
  // The decoder must also stand data that no signature test let through.
  DecodeImgFile(data, size);
  return 0;
}
