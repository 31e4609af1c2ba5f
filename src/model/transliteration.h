#pragma once
// Transliteration tables: every "*.dat" beside the program that begins with ".TRANSLITERATION"
// (UTF-16 LE, no byte-order mark) is one table of key/replacement lines. A text is rewritten
// from left to right, replacing the longest key found at each position.
//
// Keys are whole UTF-16 units, so a table of Unicode letters never touches ASCII; map labels
// are decoded through the map's code page first (TransliterateLabel).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/pstring.h"

class CInputFile;

struct translit_child_t {
  char16_t unit;
  uint32_t node;  // index into the table's nodes
};

struct translit_node_t {
  pstring replacement;
  // A key ends here; its replacement may be empty (the key is deleted).
  bool has_replacement = false;
  std::vector<translit_child_t> children;  // sorted by unit
};

struct translit_table_t {
  pstring name = u"Unknown";
  uint16_t language_id = 0;
  // nodes[0] is unused, so that 0 means "no node"; nodes of one table never move between tables.
  std::vector<translit_node_t> nodes = std::vector<translit_node_t>(1);
  // The first character of a key: 256 pages of 256 units, each made when a key needs it.
  std::array<std::unique_ptr<std::array<uint32_t, 256>>, 256> root;
};

// The loaded tables, in the order their files were found.
extern std::vector<std::unique_ptr<translit_table_t>> TransliterationTables;

// Reads the tables of the program's folder on the first call of the run; later calls do nothing.
void LoadTransliterationTables();
// Appends the tables of every "*.dat" in `folder` (ending with its separator); returns how many.
size_t LoadTransliterationFolder(const char16_t *folder);
// The whole text of a table file, or false (nothing more read) when the file does not begin
// with the 32-byte header ".TRANSLITERATION" or cannot be read completely.
bool ReadTransliterationFile(CInputFile &file, std::vector<char16_t> &text);
// Fills `table` from the text: directives, data lines, then the self-tests; shows the message
// log when this text logged a warning.
void LoadTransliterationFile(translit_table_t &table, const char16_t *first, const char16_t *last);
// Appends the transliteration of [first, last) to `out`.
void Transliterate(const translit_table_t &table, const char16_t *first, const char16_t *last, pstring &out);
// A map label (8-bit text widened) in `codepage`, transliterated after its leading label code.
pstring TransliterateLabel(const translit_table_t &table, const pstring &label, unsigned codepage);
void FreeTransliterationTables();
