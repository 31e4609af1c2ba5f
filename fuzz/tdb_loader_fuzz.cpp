// Bytes into the map index loader: IsValid, then a load into a fresh map. The first byte is
// forced to 'P' so that every mutation reaches the blocks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/garmin/tdb_loader.h"
#include "formats/message_log.h"
#include "model/map_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  if (!bytes.empty()) bytes[0] = 'P';
  CGarminTdbLoader loader;
  map_data_t map;
  if (loader.IsValid(bytes.data(), bytes.size())) loader.Load(bytes.data(), bytes.size(), u"fuzz", &map);
  ClearMessageLog();
  return 0;
}
