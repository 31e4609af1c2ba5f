// Bytes into the MPS loader: IsValid, then the road of a user's file. The signature is forced,
// so that every mutation reaches the records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "file_road.h"
#include "formats/message_log.h"
#include "formats/wtr/ms_loaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  if (bytes.size() >= 6) std::memcpy(bytes.data(), "MsRcd", 6);
  std::unique_ptr<CMapLoader> loader(CreateMpsLoader());
  if (loader->IsValid(bytes.data(), bytes.size())) TakeFileRoad(*loader, bytes.data(), bytes.size(), u"fuzz.mps");
  ClearMessageLog();
  return 0;
}
