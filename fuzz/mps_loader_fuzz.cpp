// Bytes into the MPS loader: IsValid, then a load into a fresh map. The signature is forced,
// so that every mutation reaches the records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/message_log.h"
#include "formats/wtr/ms_loaders.h"
#include "model/map_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  if (bytes.size() >= 6) std::memcpy(bytes.data(), "MsRcd", 6);
  std::unique_ptr<CMapLoader> loader(CreateMpsLoader());
  map_data_t map;
  if (loader->IsValid(bytes.data(), bytes.size())) loader->Load(bytes.data(), bytes.size(), u"fuzz", &map);
  ClearMessageLog();
  return 0;
}
