/*
 * Turns the map's header into the values a dialog page shows, and the page's entries back into at
 * most one header change and one type-set change. LoadHeaderPage copies the header and decodes its
 * texts; ApplyHeaderPage compares the entries with that copy, so a page must be loaded before it
 * is applied. TheMap is shared state and is read under MapLock, while the change actions are
 * called outside the locked blocks. The remaining functions give read-only views of the header's
 * source, its extra keys and the preserved sections.
 */
#include "dialogs/header_page.h"

#include "dialogs/source_pages.h"
#include "editing/actions/map_level_actions.h"
#include "formats/map_loading.h"
#include "foundation/cs_lock.h"
#include "model/codepage_list.h"
#include "model/map_data.h"
#include "model/map_text.h"
#include "model/type_set.h"
#include "platform/system_codepage.h"
#include "view/view_services.h"

// Indexed by the row enum, so row 0 is coding 6, row 1 is 9 and row 2 is 10. The names below must
// keep the same order.
const int32_t kCodingOfRow[kCodingRows] = {6, 9, 10};
const char *const kCodingNames[kCodingRows] = {"American (7-bit)", "European (single-byte)", "Far East (multi-byte)"};

namespace {

pstring Cut(const pstring &text) {
  return text.length() > kHeaderFieldUnits ? pstring(text.c_str(), kHeaderFieldUnits) : text;
}

// A text left as the page showed it keeps the map's bytes; an edited one is stored in the page
// the header will name, since that is how the map's text is read from then on.
pstring StoredText(const pstring &typed, const pstring &shown, const pstring &original, unsigned codepage) {
  // This holds even when only the code page was changed: an untouched text is not encoded again
  // for the new page.
  if (typed == shown) return original;
  return EncodeMapText(Cut(typed), codepage);
}

}  // namespace

int CodingRow(int32_t coding) {
  for (int i = 0; i < kCodingRows; ++i)
    if (kCodingOfRow[i] == coding) return i;
  // Leaves the list without a selection, so that OK keeps the coding the header already has.
  return -1;
}

// For example 1252 has one byte per character and gives the single-byte row, while 932 needs up to
// two and gives the multi-byte row. Every size other than 1 counts as multi-byte.
int CodingRowForCodePage(uint32_t codepage) {
  if (codepage == 0) return kCodingAscii7;
  return SystemCodePageMaxCharSize(codepage) == 1 ? kCodingSingleByte : kCodingMultiByte;
}

// The stored form "A|B" becomes A, CR LF, B, because a Windows edit control breaks lines at CR LF.
pstring CopyrightToLines(const pstring &stored) {
  pstring lines;
  for (const char16_t *p = stored.c_str(); *p; ++p)
    if (*p == u'|') lines += u"\r\n";
    else lines += *p;
  return lines;
}

pstring CopyrightFromLines(const pstring &typed) {
  pstring stored;
  for (const char16_t *p = typed.c_str(); *p; ++p) {
    if (*p == u'\r' || *p == u'\n') {
      // CR LF is one break, so its LF is skipped here. A CR LF followed by a lone LF still gives
      // "||", which keeps the empty line.
      if (*p == u'\r' && p[1] == u'\n') ++p;
      stored += u'|';
    } else {
      stored += *p;
    }
  }
  return stored;
}

void LoadHeaderPage(header_page_t &page) {
  BuildCodePageList();
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const map_header_t &h = TheMap.header;
  // This copy is what ApplyHeaderPage takes the original bytes from when a text was not edited.
  CopyMapHeader(page.shown, h);
  type_set_t *current = TheMap.type_set;
  page.type_name = current && current->name ? current->name : u"";
  page.type_sets.clear();
  // Each set goes on top of the list.
  for (type_set_t *set = TypeSetList; set; set = set->next)
    if (set == current || FindTypeSetConverter(current, set)) page.type_sets.insert(page.type_sets.begin(), set);
  // Searched only after the list is complete, since every insertion at the front moves the earlier
  // rows: sets A, B, C end up as C, B, A.
  page.type_row = -1;
  for (size_t i = 0; i < page.type_sets.size(); ++i)
    if (page.type_sets[i] == current) page.type_row = static_cast<int>(i);

  const unsigned shown_page = MapTextCodePage(h);
  page.id = DecodeMapText(h.id, shown_page);
  page.name = DecodeMapText(h.name, shown_page);
  page.copyright = CopyrightToLines(DecodeMapText(h.copyright, shown_page));
  const uint32_t capabilities = current ? current->capabilities : 0;
  page.copyright_enabled = (capabilities & kTypeSetCopyrightEditable) != 0;
  page.elevation_enabled = (capabilities & kTypeSetElevationUnit) != 0;
  // Any other unit selects nothing, and the header then keeps its odd value on OK.
  page.elevation_row = h.elevation_unit == 0 || h.elevation_unit == 1 ? h.elevation_unit : -1;

  page.code_pages.clear();
  page.code_page_names.clear();
  page.code_page_row = -1;
  for (const codepage_entry_t &entry : CodePageList) {
    // The first of several equal entries wins. A code page missing from the list leaves the row at
    // -1, and OK then keeps it.
    if (entry.codepage == h.code_page && page.code_page_row < 0) page.code_page_row = static_cast<int>(page.code_pages.size());
    page.code_pages.push_back(entry.codepage);
    page.code_page_names.push_back(entry.name);
  }
  page.coding_row = CodingRow(h.label_coding);
  page.file_properties = CurrentMapFile[0] != 0;
}

bool ApplyHeaderPage(const header_page_t &page, const header_entries_t &entries) {
  map_header_t header;
  type_set_t *current;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    CopyMapHeader(header, TheMap.header);
    current = TheMap.type_set;
  }
  // The work starts from the map's present header, so an entry without a value, like a field the
  // page does not offer, stays as it is.
  if (entries.elevation_unit) header.elevation_unit = *entries.elevation_unit;
  if (entries.code_page) header.code_page = static_cast<uint16_t>(*entries.code_page);
  if (entries.coding) header.label_coding = *entries.coding;
  // A named code page cannot go with 7-bit labels.
  if (header.code_page != 0 && header.label_coding == 6) header.label_coding = 9;

  // Must come after the code page and coding are settled, because the edited texts are encoded for
  // the header as it will be stored.
  const unsigned stored_page = MapTextCodePage(header);
  header.id = StoredText(entries.id, page.id, page.shown.id, stored_page);
  header.name = StoredText(entries.name, page.name, page.shown.name, stored_page);
  // Both sides are compared in the stored form, so a mere difference in the kind of line break is
  // no edit. Cutting comes after this step too, so a CR LF counts as one character.
  const pstring typed_copyright = CopyrightFromLines(entries.copyright);
  header.copyright = typed_copyright == CopyrightFromLines(page.copyright)
                         ? page.shown.copyright
                         : EncodeMapText(Cut(typed_copyright), stored_page);

  bool ok = true, redraw = false;
  bool differs;
  int32_t old_elevation;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    differs = !EqualMapHeaders(header, TheMap.header);
    // Read before the change is performed, which would replace the value to compare with.
    old_elevation = TheMap.header.elevation_unit;
  }
  if (differs) {
    ok = ChangeMapHeader(header);
    redraw = ok && header.elevation_unit != old_elevation;
  }
  if (entries.type_set && entries.type_set != current) {
    // The call stands left of "&&", so the type set is changed even when the header change was
    // refused.
    ok = ChangeTypeSet(entries.type_set, true) && ok;
    redraw = true;
  }
  if (redraw) RedrawMap();
  return ok;
}

std::vector<header_key_row_t> HeaderKeyRows() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  std::vector<header_key_row_t> rows;
  for (const auto &[key, value] : TheMap.header.other_keys)
    rows.push_back({DecodeMapText(key, TheMap), DecodeMapText(value, TheMap)});
  return rows;
}

// Blanks and comment lines are skipped in turns: "; note", a line break and "  [A]  " give "[A]".
// A text that ends before any "[" has no title.
bool SectionTitle(const pstring &section, pstring &title) {
  const char16_t *p = section.c_str();
  for (;;) {
    while (*p == u'\t' || *p == u'\n' || *p == u'\r' || *p == u' ') ++p;
    if (*p != u';') break;
    while (*p && *p != u'\n' && *p != u'\r') ++p;
  }
  if (*p != u'[') return false;
  const char16_t *end = p;
  while (*end && *end != u'\n' && *end != u'\r') ++end;
  while (end > p && (end[-1] == u' ' || end[-1] == u'\t')) --end;
  title.assign(p, end);
  return true;
}

std::vector<header_section_row_t> HeaderSectionRows() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  std::vector<header_section_row_t> rows;
  for (const pstring &section : TheMap.preserved_sections) {
    pstring title;
    // The title is a copy, but the pointer leads into TheMap.preserved_sections and holds only
    // while that list is unchanged.
    if (SectionTitle(section, title)) rows.push_back({DecodeMapText(title, TheMap), &section});
  }
  return rows;
}

void LoadHeaderSource(file_source_t &out) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (TheMap.header_end_offset <= 0) {
    out = file_source_t{};
    out.text = u"(No data.)";
    return;
  }
  ShowFileSource(CurrentMapFile, false, 0, TheMap.header_end_offset, out);
}
