// Bytes into the map index loader: IsValid, then the road of a user's file. The first byte is
// forced to 'P' so that every mutation reaches the blocks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "file_road.h"
#include "formats/garmin/tdb_loader.h"
#include "formats/message_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  if (!bytes.empty()) bytes[0] = 'P';
  CGarminTdbLoader loader;
  if (loader.IsValid(bytes.data(), bytes.size())) TakeFileRoad(loader, bytes.data(), bytes.size(), u"fuzz.tdb");
  ClearMessageLog();
  return 0;
}
