// Bytes into the three OziExplorer loaders. A file that none of them takes is given to the
// one its first byte picks, with that loader's signature line in front.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "formats/message_log.h"
#include "formats/wtr/ozi_loaders.h"
#include "model/map_data.h"

namespace {
void Run(CMapLoader *(*factory)(), const unsigned char *data, size_t size, bool force) {
  std::unique_ptr<CMapLoader> loader(factory());
  if (!force && !loader->IsValid(data, size)) return;
  map_data_t map;
  loader->Load(data, size, u"fuzz", &map);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  CMapLoader *(*factories[])() = {CreateOziWptLoader, CreateOziRteLoader, CreateOziPltLoader};
  const char *signatures[] = {"OziExplorer Waypoint File\n", "OziExplorer Route File\n",
                              "OziExplorer Track Point File\n"};
  bool taken = false;
  for (auto *factory : factories) {
    std::unique_ptr<CMapLoader> probe(factory());
    if (probe->IsValid(data, size)) {
      Run(factory, data, size, true);
      taken = true;
    }
  }
  if (!taken && size > 0) {
    size_t pick = data[0] % 3;
    std::string text = std::string(signatures[pick]) + std::string(reinterpret_cast<const char *>(data), size);
    Run(factories[pick], reinterpret_cast<const unsigned char *>(text.data()), text.size(), true);
  }
  ClearMessageLog();
  return 0;
}
