// Bytes into the IMG and RGN loaders, each accepted file along the road of a user's file. A copy
// with the signature forced lets every mutation reach the directory and the sub-maps; the bytes
// as they are reach the XOR path and the RGN header.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "file_road.h"
#include "formats/garmin/img_loader.h"
#include "formats/message_log.h"

namespace {

void LoadWith(CMapLoader *(*factory)(), const unsigned char *data, size_t size, const char16_t *path) {
  std::unique_ptr<CMapLoader> loader(factory());
  if (loader->IsValid(data, size)) TakeFileRoad(*loader, data, size, path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  if (bytes.size() >= 0x16) std::memcpy(&bytes[0x10], "DSKIMG", 6);
  LoadWith(CreateGarminImgLoader, bytes.data(), bytes.size(), u"fuzz.img");
  if (size > 0x10 && data[0x10] != 'D') LoadWith(CreateGarminImgLoader, data, size, u"fuzz.img");
  LoadWith(CreateGarminRgnLoader, data, size, u"fuzz.rgn");
  ClearMessageLog();
  return 0;
}
