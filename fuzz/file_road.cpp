#include "file_road.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "formats/file_types.h"
#include "formats/message_log.h"
#include "formats/polish/txt_loader.h"
#include "model/map_data.h"
#include "model/map_join.h"
#include "model/post_load.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

uint64_t AllObjects(const map_data_t &map) {
  return uint64_t(map.lists[0].objects.size()) + map.lists[1].objects.size() + map.lists[2].objects.size();
}

uint64_t VisibleObjects(const map_data_t &map) {
  uint64_t n = 0;
  for (const object_list_t &list : map.lists)
    for (const map_object_t &o : list.objects)
      if (!IsObjectHidden(o)) ++n;
  return n;
}

// The map that is open when the fuzzed file joins it: a real one with levels, postal items
// and a header of its own. Read once; it lives as long as the process, as TheMap does.
const map_data_t &OpenMap() {
  static const map_data_t *open = [] {
    std::ifstream in(TROVA_SHARED_DATA "/img/town.mp", std::ios::binary);
    static const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    auto *map = new map_data_t;
    CTxtLoader loader;
    Check(!bytes.empty() && LoadIntoMap(*map, bytes.data(), bytes.size(), u"town.mp", loader) == kLoadDone);
    ClearMessageLog();
    return map;
  }();
  return *open;
}

}  // namespace

void TakeFileRoad(CMapLoader &loader, const unsigned char *data, size_t size, const char16_t *path) {
  const map_data_t &open = OpenMap();
  map_data_t loaded;
  if (LoadIntoMap(loaded, data, size, path, loader) == kLoadDone) {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    CopyMapData(TheMap, open);
    const uint64_t before = AllObjects(TheMap);
    const uint64_t added = AllObjects(loaded);
    if (CanJoinTypeSets(loaded)) {
      JoinMapData(TheMap, loaded);
      Check(AllObjects(TheMap) == before + added);
    }
    map_data_t backup;
    CopyMapData(backup, TheMap);
    Check(AllObjects(backup) == VisibleObjects(TheMap));
    ClearMapData(TheMap);
  }
  ClearMessageLog();
}
