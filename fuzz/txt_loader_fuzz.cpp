// Bytes into the Polish loader: IsValid and a whole Load into a fresh map.
#include <cstddef>
#include <cstdint>

#include "formats/message_log.h"
#include "formats/polish/txt_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  {
    CTxtLoader loader;
    loader.IsValid(data, size);
  }
  map_data_t map;
  CTxtLoader loader;
  loader.Load(data, size, u"fuzz.mp", &map);
  ClearMessageLog();
  return 0;
}
