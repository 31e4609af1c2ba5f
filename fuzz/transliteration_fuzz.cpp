// Bytes as a transliteration table file, read the way a table beside the program is: through
// ReadTransliterationFile (header and size checks) from a file whose size the system may give
// wrongly, then loaded, then its own text transliterated by the table it made. A copy with the
// header forced lets every mutation reach the table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "formats/message_log.h"
#include "model/transliteration.h"
#include "platform/file_io.h"

namespace {

// The bytes as a file whose Size() claims `claimed`; reads give what is there.
class CFuzzFile final : public CInputFile {
 public:
  CFuzzFile(const unsigned char *data, size_t size, uint64_t claimed) : data_(data), size_(size), claimed_(claimed) {}
  uint64_t Size() const override { return claimed_; }
  uint32_t Read(void *out, uint32_t count) override {
    const size_t n = std::min<size_t>(count, size_ - at_);
    std::memcpy(out, data_ + at_, n);
    at_ += n;
    return static_cast<uint32_t>(n);
  }
  bool Seek(uint64_t position) override {
    if (position > size_) return false;
    at_ = static_cast<size_t>(position);
    return true;
  }

 private:
  const unsigned char *data_;
  size_t size_;
  uint64_t claimed_;
  size_t at_ = 0;
};

void ReadAndUse(const unsigned char *data, size_t size, uint64_t claimed) {
  CFuzzFile file(data, size, claimed);
  std::vector<char16_t> text;
  if (!ReadTransliterationFile(file, text)) return;
  translit_table_t table;
  LoadTransliterationFile(table, text.data(), text.data() + text.size());
  pstring out;
  Transliterate(table, text.data(), text.data() + text.size(), out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ReadAndUse(data, size, size);
  std::vector<unsigned char> bytes(data, data + size);
  const char16_t header[] = u".TRANSLITERATION";
  if (bytes.size() >= 32) {
    for (size_t i = 0; i < 16; ++i) {
      bytes[2 * i] = static_cast<unsigned char>(header[i]);
      bytes[2 * i + 1] = 0;
    }
    const unsigned char *forced = bytes.data();
    ReadAndUse(forced, size, size);
    // A size that lies either way: short of the bytes, past them, far past them.
    ReadAndUse(forced, size, size - 1 - data[size - 1] % (size - 1));
    ReadAndUse(forced, size, uint64_t{size} + 1 + data[size - 1]);
    ReadAndUse(forced, size, UINT64_MAX);
  }
  ClearMessageLog();
  return 0;
}
