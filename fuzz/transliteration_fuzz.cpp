// Bytes into a transliteration table: the text as UTF-16 LE, loaded, then its own text
// transliterated by the table it made.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/message_log.h"
#include "model/transliteration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<char16_t> text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  translit_table_t table;
  LoadTransliterationFile(table, text.data(), text.data() + text.size());
  pstring out;
  Transliterate(table, text.data(), text.data() + text.size(), out);
  ClearMessageLog();
  return 0;
}
