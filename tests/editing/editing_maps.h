#pragma once
// Real maps for the editing tests: a Polish file of tests/data/external loaded into TheMap as
// the loader thread would swap it in, and its Polish save as text.
#include <memory>
#include <string>
#include <vector>

#include "formats/polish/txt_loader.h"
#include "formats/polish/txt_saver.h"
#include "model/map_data.h"
#include "model/post_load.h"
#include "platform/file_io.h"
#include "support/test_paths.h"

namespace editing_test {

inline void LoadIntoTheMap(const std::string &relative) {
  const std::vector<unsigned char> bytes = trova_test::ReadFileBytes(trova_test::SharedData(relative));
  auto map = std::make_unique<map_data_t>();
  CTxtLoader loader;
  LoadIntoMap(*map, bytes.data(), bytes.size(), u"in.mp", loader);
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  SwapMapData(TheMap, *map);
}

// Keeps what the saver writes.
class CTextFile : public COutputFile {
 public:
  uint32_t Write(const void *data, uint32_t count) override {
    text.append(static_cast<const char *>(data), count);
    return count;
  }
  bool Seek(uint32_t) override { return false; }
  bool Close() override { return true; }
  uint32_t LastError() const override { return 0; }
  std::string text;
};

inline std::string SavedText() {
  CTextFile file;
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  SavePolishMap(file, u"out.mp", TheMap);
  return file.text;
}

inline size_t CountOf(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace editing_test
