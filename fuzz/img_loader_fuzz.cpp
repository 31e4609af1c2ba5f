// Bytes into the IMG and RGN loaders, each load into a fresh map. A copy with the signature
// forced lets every mutation reach the directory and the sub-maps; the bytes as they are reach
// the XOR path and the RGN header.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/garmin/img_loader.h"
#include "formats/message_log.h"
#include "model/map_data.h"

namespace {

void LoadWith(CMapLoader *(*factory)(), const unsigned char *data, size_t size) {
  std::unique_ptr<CMapLoader> loader(factory());
  if (!loader->IsValid(data, size)) return;
  map_data_t map;
  loader->Load(data, size, u"fuzz", &map);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  if (bytes.size() >= 0x16) std::memcpy(&bytes[0x10], "DSKIMG", 6);
  LoadWith(CreateGarminImgLoader, bytes.data(), bytes.size());
  if (size > 0x10 && data[0x10] != 'D') LoadWith(CreateGarminImgLoader, data, size);
  LoadWith(CreateGarminRgnLoader, data, size);
  ClearMessageLog();
  return 0;
}
