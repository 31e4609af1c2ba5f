#pragma once
// What the "Source" (121) and "Extras" (124) pages of the object property sheet show and do,
// apart from their windows: where an object came from with the bytes of its source file (as
// text, or as a hex dump when they look binary), and the key lines the object keeps without a
// field of their own, edited as one text.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/pstring.h"

struct map_object_t;
class CInputFile;

// The text box of a file's source view.
struct file_source_t {
  pstring text;
  bool hex = false;
  // Selected units, and the line scrolled to the top (the target's line sixth from the top).
  int32_t select_start = 0;
  int32_t select_end = 0;
  int32_t first_visible_line = 0;
};

// Bytes shown on either side of a position when no size is given.
constexpr int64_t kSourceContext = 32768;
// Part of a file: from byte `position` (or, with `by_line`, the start of line `position`, the
// first line 1) `size` bytes, or with size -1 up to kSourceContext bytes on either side. A range
// the file does not hold whole gives "(Can't read the file.)" without reading or allocating it.
// The text view decodes with TheMap's code page.
void ShowFileSource(const char16_t *path, bool by_line, int64_t position, int64_t size, file_source_t &out);
// The offset at which line `line` (from 1) begins; the file size when it has fewer lines; 0 for
// line 1 or less, an empty file or one that cannot be read whole. Reads in small blocks.
uint64_t FindLineOffset(CInputFile &file, int64_t line);
// Hex dump lines of bytes [first, last) of a range that begins at file offset `start`: each line
// 79 units (CR LF included), from `start` rounded down to 16 to `start + size` rounded down.
std::string HexDumpLines(const unsigned char *bytes, uint64_t start, uint64_t size);

struct source_page_t {
  pstring file_name;
  pstring ordinal, line, offset, size;
  file_source_t source;
  // The object's text in the file no longer matches it: shown, but greyed.
  bool text_enabled = true;
};
void LoadSourcePage(const map_object_t &object, source_page_t &page);

// The Extras list: key (up to and with its first "=") and value (the rest, trailing blanks and
// line end cut) of each key line, decoded; empty when the object has no such lines.
struct extra_key_row_t {
  pstring key;
  pstring value;
};
std::vector<extra_key_row_t> ExtraKeyRows(const map_object_t &object);
// What the text editor starts with: the lines decoded, or nothing.
pstring ExtraKeysEditText(const map_object_t &object);
// A confirmed edit, stored at once as its own entry: encoded, each line ended with CR LF (the
// saver writes the text as it stands, so the section's end goes on a line of its own).
void ApplyExtraKeysText(map_object_t *object, const pstring &typed);
