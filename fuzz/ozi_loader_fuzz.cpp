// Bytes into the three OziExplorer loaders, each accepted file along the road of a user's file.
// A file that none of them takes is given to the one its first byte picks, with that loader's
// signature line in front.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "file_road.h"
#include "formats/message_log.h"
#include "formats/wtr/ozi_loaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  CMapLoader *(*factories[])() = {CreateOziWptLoader, CreateOziRteLoader, CreateOziPltLoader};
  const char16_t *paths[] = {u"fuzz.wpt", u"fuzz.rte", u"fuzz.plt"};
  const char *signatures[] = {"OziExplorer Waypoint File\n", "OziExplorer Route File\n",
                              "OziExplorer Track Point File\n"};
  bool taken = false;
  for (size_t i = 0; i < 3; ++i) {
    std::unique_ptr<CMapLoader> loader(factories[i]());
    if (loader->IsValid(data, size)) {
      TakeFileRoad(*loader, data, size, paths[i]);
      taken = true;
    }
  }
  if (!taken && size > 0) {
    const size_t pick = data[0] % 3;
    const std::string text = signatures[pick] + std::string(reinterpret_cast<const char *>(data), size);
    std::unique_ptr<CMapLoader> loader(factories[pick]());
    TakeFileRoad(*loader, reinterpret_cast<const unsigned char *>(text.data()), text.size(), paths[pick]);
  }
  ClearMessageLog();
  return 0;
}
