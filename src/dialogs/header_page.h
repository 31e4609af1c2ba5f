#pragma once
// What the "Header" options page shows of the map's header and what its OK turns into: one
// "Change map header" entry when anything differs (and a type-set change when another set was
// chosen). Also the two header pages no sheet holds: the header's source text and its extras.
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/pstring.h"
#include "model/map_header.h"

struct type_set_t;

// Rows of the "Coding schema:" list and the label coding each stands for.
enum : int { kCodingAscii7, kCodingSingleByte, kCodingMultiByte, kCodingRows };
extern const int32_t kCodingOfRow[kCodingRows];
extern const char *const kCodingNames[kCodingRows];
// The row of a label coding; -1 for a coding the list does not hold.
int CodingRow(int32_t coding);
// The row a newly chosen code page picks: 7-bit for 0, else by the page's character size.
int CodingRowForCodePage(uint32_t codepage);

// Rows of "&Elevation units:": feet (string 1151) then metres (1150); the row is the unit.
constexpr int kElevationRows = 2;

// The most characters the page takes from each field; longer texts are cut.
constexpr size_t kHeaderFieldUnits = 511;

struct header_page_t {
  // The current set and each set a converter from it reaches, in list order.
  std::vector<type_set_t *> type_sets;
  int type_row = -1;
  pstring type_name;
  // Decoded with the map's code page; the copyright's lines separated by CR LF.
  pstring id, name, copyright;
  bool copyright_enabled = false;
  bool elevation_enabled = false;
  int elevation_row = -1;
  // Code pages in BuildCodePageList's order.
  std::vector<uint32_t> code_pages;
  std::vector<pstring> code_page_names;
  int code_page_row = -1;
  int coding_row = -1;
  // The map came from a file, whose shell properties the hidden button shows.
  bool file_properties = false;
  // The header as the page was filled, so that a text left as shown keeps its bytes.
  map_header_t shown;
};
// Takes MapLock.
void LoadHeaderPage(header_page_t &page);

// What the user left in the controls; a list without a selection is nullopt.
struct header_entries_t {
  type_set_t *type_set = nullptr;
  pstring id, name, copyright;
  std::optional<int32_t> elevation_unit;
  std::optional<uint32_t> code_page;
  std::optional<int32_t> coding;
};
// OK: the new header, performed only when it differs; redraws when the elevation unit or the
// type set changed. False when an action was refused.
bool ApplyHeaderPage(const header_page_t &page, const header_entries_t &entries);

// The copyright as typed into the stored form: every line break (CR LF, and a lone CR or LF of
// pasted text, which would end the header line in a saved map) becomes "|".
pstring CopyrightFromLines(const pstring &typed);
pstring CopyrightToLines(const pstring &stored);

// ---- The header's source (117) --------------------------------------------------------------

struct file_source_t;
// The map file from its start to the end of its header section, or "(No data.)" when the map
// kept no such offset. Takes MapLock.
void LoadHeaderSource(file_source_t &out);

// ---- The header's extras (125) --------------------------------------------------------------

struct header_key_row_t {
  pstring key, value;
};
// The header's other keys in the map's key order, decoded. Takes MapLock.
std::vector<header_key_row_t> HeaderKeyRows();
struct header_section_row_t {
  pstring title;
  const pstring *section;
};
// One row per preserved section whose text starts (after blanks and ";" comment lines) with
// "[": that line without its line break and trailing blanks. Takes MapLock.
std::vector<header_section_row_t> HeaderSectionRows();
// The title of one section's text; false when it has none.
bool SectionTitle(const pstring &section, pstring &title);
