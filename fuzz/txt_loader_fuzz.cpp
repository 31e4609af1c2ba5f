// Bytes into the Polish loader: IsValid, then the road of a user's file whatever IsValid said,
// so that mutations of the header still reach the sections.
#include <cstddef>
#include <cstdint>

#include "file_road.h"
#include "formats/message_log.h"
#include "formats/polish/txt_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  {
    CTxtLoader probe;
    probe.IsValid(data, size);
  }
  CTxtLoader loader;
  TakeFileRoad(loader, data, size, u"fuzz.mp");
  ClearMessageLog();
  return 0;
}
