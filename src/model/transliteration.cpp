/*
 * Reads transliteration tables from disk and rewrites text with them. A file's text is checked and
 * widened to UTF-16 units, parsed into key and replacement pairs, and stored as a tree with one
 * unit per step, whose first step goes through the paged root. Transliterate walks that tree from
 * each text position and takes the deepest node that has a replacement. Finished tables collect in
 * TransliterationTables, while TablesLoaded limits the scan of the program's folder to one.
 */
#include "model/transliteration.h"

#include <algorithm>
#include <string>

#include "foundation/codepage.h"
#include "foundation/format_text.h"
#include "foundation/text_scan.h"
#include "formats/message_log.h"
#include "model/label_text.h"
#include "platform/file_io.h"
#include "platform/file_mapping.h"

std::vector<std::unique_ptr<translit_table_t>> TransliterationTables;

namespace {

bool TablesLoaded = false;

constexpr char16_t kHeader[] = u".TRANSLITERATION";
// Length of kHeader without its terminator; a file stores it in twice as many bytes.
constexpr size_t kHeaderUnits = 16;

bool IsSpaceOrTab(char16_t c) { return c == u' ' || c == u'\t'; }

const char16_t *SkipSpaceTab(const char16_t *p, const char16_t *end) {
  while (p < end && IsSpaceOrTab(*p)) ++p;
  return p;
}

const char16_t *SkipToSpaceTab(const char16_t *p, const char16_t *end) {
  while (p < end && !IsSpaceOrTab(*p)) ++p;
  return p;
}

// Whole units compared, ASCII letters without case; `word` is upper case.
bool StartsWithWord(const char16_t *p, const char16_t *end, const char16_t *word) {
  const size_t n = std::char_traits<char16_t>::length(word);
  if (static_cast<size_t>(end - p) < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = p[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    if (c != word[i]) return false;
  }
  return true;
}

// Binary search, so it depends on InsertKey keeping children sorted by unit. The result 0 can mean
// "none" because node 0 is never handed out.
uint32_t FindChild(const translit_node_t &node, char16_t unit) {
  auto it = std::lower_bound(node.children.begin(), node.children.end(), unit,
                             [](const translit_child_t &c, char16_t u) { return c.unit < u; });
  return (it != node.children.end() && it->unit == unit) ? it->node : 0;
}

// The high byte picks the page and the low byte the entry: unit 0x0416 is entry 0x16 of page 4. A
// page that was never made means no key starts there.
uint32_t RootNode(const translit_table_t &table, char16_t unit) {
  const auto &page = table.root[unit >> 8];
  return page ? (*page)[unit & 0xFF] : 0;
}

// Growing the vector may move all nodes, so a reference or pointer to a node must not be held
// across this call; indexes stay valid.
uint32_t NewNode(translit_table_t &table) {
  table.nodes.emplace_back();
  return static_cast<uint32_t>(table.nodes.size() - 1);
}

// Walks the key from the root and adds the nodes that are missing, so keys share their common
// beginnings: "s" and "sh" use the same first node, and "sh" adds one child below it.
void InsertKey(translit_table_t &table, const std::u16string &key, const std::u16string &replacement) {
  auto &page = table.root[key[0] >> 8];
  if (!page) page = std::make_unique<std::array<uint32_t, 256>>(std::array<uint32_t, 256>{});
  uint32_t node = (*page)[key[0] & 0xFF];
  if (!node) {
    node = NewNode(table);
    (*table.root[key[0] >> 8])[key[0] & 0xFF] = node;
  }
  for (size_t i = 1; i < key.size(); ++i) {
    uint32_t child = FindChild(table.nodes[node], key[i]);
    if (!child) {
      child = NewNode(table);
      // Taken only after NewNode, which may have moved the node that owns this vector.
      auto &children = table.nodes[node].children;
      auto it = std::lower_bound(children.begin(), children.end(), key[i],
                                 [](const translit_child_t &c, char16_t u) { return c.unit < u; });
      children.insert(it, translit_child_t{key[i], child});
    }
    node = child;
  }
  translit_node_t &last = table.nodes[node];
  // A key that occurs twice keeps the replacement inserted last.
  last.replacement.assign(replacement.data(), replacement.size());
  last.has_replacement = true;
}

std::string Utf8(const std::u16string &text) { return ToUtf8(text.c_str()); }

}  // namespace

void Transliterate(const translit_table_t &table, const char16_t *first, const char16_t *last, pstring &out) {
  if (first >= last) return;
  // Built apart from `out`, which is written only at the end, so the source range may even lie
  // inside `out`.
  std::u16string result(out.c_str(), out.length());
  const char16_t *pos = first;
  while (pos < last) {
    uint32_t node = RootNode(table, *pos);
    // A character no key starts with stays itself (a zero unit is dropped).
    const pstring *best = nullptr;
    const char16_t *best_end = nullptr;
    bool keep_first = false;
    if (node && table.nodes[node].has_replacement) {
      best = &table.nodes[node].replacement;
      best_end = pos + 1;
    } else if (*pos) {
      keep_first = true;
      best_end = pos + 1;
    }
    const char16_t *p = pos + 1;
    // Goes on past a match in search of a longer one. With keys "s" and "shch", the text "sha"
    // matches "s", steps to "h", fails at "a" and falls back to the end of "s", so "h" is looked
    // up afresh in the next round.
    while (node && p < last && !table.nodes[node].children.empty()) {
      node = FindChild(table.nodes[node], *p);
      if (!node) break;
      ++p;
      if (table.nodes[node].has_replacement) {
        best = &table.nodes[node].replacement;
        best_end = p;
        keep_first = false;
      }
    }
    // Tests the pointer, not the length: an empty replacement is a match too and removes its key
    // from the text. Either branch moves at least one unit on, so the loop ends.
    if (best) {
      result.append(best->c_str(), best->length());
      pos = best_end;
    } else {
      if (keep_first) result += *pos;
      ++pos;
    }
  }
  out.assign(result.data(), result.size());
}

void LoadTransliterationFile(translit_table_t &table, const char16_t *first, const char16_t *last) {
  bool warned = false;
  // Held back until the whole text is parsed, because .TEST lines have to come before .DATA and
  // can only run once the keys are in the tree.
  std::vector<std::pair<std::u16string, std::u16string>> data, tests;
  bool in_data = false;
  for (const char16_t *line = first; line < last;) {
    const char16_t *next = NextLineW(line, last);
    const char16_t *end = line + TrimmedLengthW(line, next);
    const char16_t *p = line;
    line = next;
    // This applies to data lines as well, so a line starting with ';' can never define a key.
    if (end == p || *p == u';') continue;
    // Nothing ends the data part: after .DATA even a line starting with '.' is a key. The value
    // runs to the end of the line, inner spaces included, so "ab  c d" maps "ab" to "c d", and a
    // lone key gets an empty value.
    if (in_data) {
      const char16_t *key = SkipSpaceTab(p, end);
      const char16_t *key_end = SkipToSpaceTab(key, end);
      const char16_t *value = SkipSpaceTab(key_end, end);
      data.emplace_back(std::u16string(key, key_end), std::u16string(value, end));
    } else if (StartsWithWord(p, end, kHeader)) {
    } else if (StartsWithWord(p, end, u".NAME")) {
      const char16_t *value = SkipSpaceTab(p + 5, end);
      table.name.assign(value, end);
    } else if (StartsWithWord(p, end, u".LANGID")) {
      const char16_t *digit = SkipSpaceTab(p + 7, end);
      if (digit == end || *digit < u'0' || *digit > u'9') {
        LogWarning("Can't parse value of .LANGID");
        warned = true;
        table.language_id = 0;
      } else {
        // Stops at the first character that is not a digit, so "1049 x" gives 1049.
        uint16_t id = 0;
        for (; digit < end && *digit >= u'0' && *digit <= u'9'; ++digit)
          id = static_cast<uint16_t>(id * 10 + (*digit - u'0'));
        table.language_id = id;
      }
    } else if (StartsWithWord(p, end, u".TEST")) {
      const char16_t *source = SkipSpaceTab(p + 5, end);
      const char16_t *source_end = SkipToSpaceTab(source, end);
      const char16_t *expected = SkipSpaceTab(source_end, end);
      tests.emplace_back(std::u16string(source, source_end), std::u16string(expected, end));
    } else if (StartsWithWord(p, end, u".DATA")) {
      in_data = true;
    } else {
      LogWarning("Unknown definition.");
      warned = true;
    }
  }
  for (const auto &[key, replacement] : data) InsertKey(table, key, replacement);
  for (const auto &[source, expected] : tests) {
    pstring result;
    Transliterate(table, source.data(), source.data() + source.size(), result);
    if (std::u16string(result.c_str(), result.length()) != expected) {
      LogWarning("From: '%s' To: '%s' Result: '%s'", Utf8(source).c_str(), Utf8(expected).c_str(),
                 ToUtf8(result.c_str()).c_str());
      warned = true;
    }
  }
  // Only this table's warnings open the log; an older log stays for its own time.
  if (warned) ShowMessageLog();
}

bool ReadTransliterationFile(CInputFile &file, std::vector<char16_t> &text) {
  text.clear();
  unsigned char header[kHeaderUnits * 2];
  // The header is read on its own, so a .dat file of another kind is turned away after 32 bytes.
  if (file.Read(header, sizeof header) != sizeof header) return false;
  std::u16string start;
  for (size_t i = 0; i < kHeaderUnits; ++i)
    start += static_cast<char16_t>(header[2 * i] | (header[2 * i + 1] << 8));
  if (!StartsWithWord(start.data(), start.data() + start.size(), kHeader)) return false;
  const uint64_t size = file.Size();
  // Keeps the subtraction below from wrapping to a huge count.
  if (size < sizeof header) return false;
  // In pieces, so that memory follows the bytes that are there rather than the size claimed.
  std::vector<unsigned char> bytes;
  const uint64_t rest = size - sizeof header;
  while (bytes.size() < rest) {
    const size_t at = bytes.size();
    // Pieces hold at most 65536 bytes: a rest of 100000 is read as 65536 and then 34464.
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(rest - at, 1u << 16));
    bytes.resize(at + chunk);
    if (file.Read(bytes.data() + at, static_cast<uint32_t>(chunk)) != chunk) return false;
  }
  // The header goes back in front, as the parser expects the complete text. In the loop below, a
  // single byte left at the end is dropped.
  text.assign(start.begin(), start.end());
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return true;
}

size_t LoadTransliterationFolder(const char16_t *folder) {
  size_t loaded = 0;
  for (const std::u16string &name : ListFolderFiles(folder, u".dat")) {
    const std::u16string path = folder + name;
    std::unique_ptr<CInputFile> file = OpenInputFile(path.c_str());
    std::vector<char16_t> text;
    // A file that cannot be opened or is no table is passed over without a message and not
    // counted.
    if (!file || !ReadTransliterationFile(*file, text)) continue;
    auto table = std::make_unique<translit_table_t>();
    LoadTransliterationFile(*table, text.data(), text.data() + text.size());
    // Held through a unique_ptr, so a table's address stays the same while the vector grows.
    TransliterationTables.push_back(std::move(table));
    ++loaded;
  }
  return loaded;
}

void LoadTransliterationTables() {
  if (TablesLoaded) return;
  // Set before the scan, so a folder without tables is not searched again either.
  TablesLoaded = true;
  LoadTransliterationFolder(ProgramFolder().c_str());
}

pstring TransliterateLabel(const translit_table_t &table, const pstring &label, unsigned codepage) {
  const char16_t *rest = LabelWithoutCode(label);
  // Copies the label code unchanged. Only the rest is decoded to Unicode, where the keys can match
  // it, and then encoded back into the map's code page.
  pstring out(label.c_str(), rest);
  const pstring text = DecodeMapText(pstring(rest), codepage);
  pstring converted;
  Transliterate(table, text.c_str(), text.c_str() + text.length(), converted);
  out += EncodeMapText(converted, codepage);
  return out;
}

// Pointers to tables become invalid here. TablesLoaded stays set, so LoadTransliterationTables
// does not fill the list again.
void FreeTransliterationTables() { TransliterationTables.clear(); }
