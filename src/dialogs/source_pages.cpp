/*
 * Builds what the source view and the extra key list display, and stores edited key lines back on
 * the object. LoadSourcePage fills the page's fields and passes the object's byte range to
 * ShowFileSource, which reads that part of the file and chooses between decoded text and a hex
 * dump. Either way the result carries a selection and a first visible line computed from the same
 * target byte, so text and offsets must be produced together. The extra key functions decode the
 * object's stored lines for display and encode them again after an edit.
 */
#include "dialogs/source_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "editing/actions/object_attributes.h"
#include "foundation/format_text.h"
#include "foundation/text_scan.h"
#include "model/attachments.h"
#include "model/map_data.h"
#include "model/map_text.h"
#include "model/object_extra.h"
#include "platform/file_io.h"

namespace {

// One dump line: 11 units of address, 16 cells of 3, 2 blanks, 16 characters, and CR LF, so 11 +
// 48 + 2 + 16 + 2 = 79. ShowFileSource computes its selection from this width, so a change to the
// layout in HexDumpLines must change it too.
constexpr size_t kHexLineUnits = 79;

// ASCII messages.
pstring Text(const char *ascii) { return pstring(ascii, std::strlen(ascii)); }

// File bytes as map text: widened one byte to one unit, then decoded line by line (a line end
// never falls inside a character), with where each decoded line starts.
pstring DecodeLines(const std::string &bytes, std::vector<int32_t> &line_starts) {
  pstring out;
  line_starts.clear();
  size_t at = 0;
  // The bound includes size() so that empty input still yields one line start, 0, which
  // ShowTextView relies on when it indexes the starts. Text that ends with LF gets no start for
  // the empty line after it.
  while (at <= bytes.size()) {
    size_t end = bytes.find('\n', at);
    end = end == std::string::npos ? bytes.size() : end + 1;
    line_starts.push_back(static_cast<int32_t>(out.length()));
    pstring line(bytes.data() + at, end - at);
    out += DecodeMapText(line, TheMap);
    if (end == bytes.size()) break;
    at = end;
  }
  return out;
}

int32_t FirstVisible(int64_t line) { return static_cast<int32_t>(std::max<int64_t>(0, line - 5)); }

void ShowTextView(const std::string &raw, uint64_t target, file_source_t &out) {
  // Bare LF line ends become CR LF; the target moves with the CRs put before it.
  std::string text;
  text.reserve(raw.size() + raw.size() / 16);
  uint64_t shifted = target;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r')) {
      text += '\r';
      // In "a\nb\nc" with target 4, the c, two CRs go in before it and the target becomes 6, again
      // the c.
      if (i < target) ++shifted;
    }
    text += raw[i];
  }
  std::vector<int32_t> starts;
  out.text = DecodeLines(text, starts);
  out.hex = false;
  // The target's line: the count of LFs before it.
  const size_t cut = static_cast<size_t>(std::min<uint64_t>(shifted, text.size()));
  const int64_t line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cut), '\n');
  // A target just after a final LF counts one line more than DecodeLines recorded, so the index is
  // held to the last start.
  const size_t index = static_cast<size_t>(std::min<int64_t>(line, static_cast<int64_t>(starts.size()) - 1));
  // Selection offsets come from the decoded starts, not from byte positions, because decoding may
  // change a line's length.
  out.select_start = starts[index];
  int32_t end = index + 1 < starts.size() ? starts[index + 1] : static_cast<int32_t>(out.text.length());
  // Through the line's CR, not its LF.
  const char16_t *units = out.text.c_str();
  if (end > out.select_start && units && units[end - 1] == u'\n') --end;
  out.select_end = end;
  out.first_visible_line = FirstVisible(line);
}

// Resets the whole result first, so no selection, scroll line or hex flag from earlier content
// stays with the message.
void SetMessage(file_source_t &out, const char *message) {
  out = file_source_t{};
  out.text = Text(message);
}

}  // namespace

std::string HexDumpLines(const unsigned char *bytes, uint64_t start, uint64_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  const uint64_t end = start + size;
  // The last line is the one that holds the end offset itself, so bytes 0 to 15 give two lines,
  // the second blank. This way a target at the very end still has a line for ShowFileSource to
  // select on.
  const uint64_t first = start & ~uint64_t{15}, last = end & ~uint64_t{15};
  out.reserve(static_cast<size_t>((last - first) / 16 + 1) * kHexLineUnits);
  for (uint64_t line = first; line <= last; line += 16) {
    char head[16];
    // Only the low 32 bits of the offset are printed, which keeps the address at eight digits and
    // the line width constant beyond 4 GiB.
    std::snprintf(head, sizeof head, "%08X:  ", static_cast<unsigned>(line & 0xFFFFFFFFu));
    out += head;
    std::string chars;
    for (uint64_t at = line; at < line + 16; ++at) {
      if (at < start || at >= end) {
        out += "   ";
        chars += ' ';
        continue;
      }
      const unsigned char b = bytes[at - start];
      out += kDigits[b >> 4];
      out += kDigits[b & 15];
      out += ' ';
      // A space byte becomes a dot too, so a blank in this column means a place outside the range.
      chars += b >= 0x21 && b <= 0x7F ? static_cast<char>(b) : '.';
    }
    out += "  ";
    out += chars;
    out += "\r\n";
  }
  return out;
}

uint64_t FindLineOffset(CInputFile &file, int64_t line) {
  if (line <= 1) return 0;
  const uint64_t size = file.Size();
  if (size == 0 || !file.Seek(0)) return 0;
  int64_t wanted = line - 1;
  uint64_t offset = 0;
  std::vector<char> block(65536);
  while (offset < size) {
    const uint32_t n = file.Read(block.data(), static_cast<uint32_t>(std::min<uint64_t>(block.size(), size - offset)));
    if (n == 0) return 0;
    for (uint32_t i = 0; i < n; ++i)
      if (block[i] == '\n' && --wanted == 0) return offset + i + 1;
    offset += n;
  }
  return size;
}

void ShowFileSource(const char16_t *path, bool by_line, int64_t position, int64_t size, file_source_t &out) {
  std::unique_ptr<CInputFile> file = path ? OpenInputFile(path) : nullptr;
  if (!file) return SetMessage(out, "(Can't open the file.)");
  const uint64_t file_size = file->Size();
  if (by_line) position = static_cast<int64_t>(FindLineOffset(*file, position));
  uint64_t start, end;
  if (size == -1) {
    // Position 40000 in a file of 50000 bytes gives the range 7232 to 50000. A position far past
    // the end would put start beyond end, so start is pulled back and the range is empty.
    start = position > kSourceContext ? static_cast<uint64_t>(position - kSourceContext) : 0;
    end = std::min<uint64_t>(position < 0 ? 0 : static_cast<uint64_t>(position) + kSourceContext, file_size);
    if (start > end) start = end;
  } else {
    // The range must lie in the file: a wild offset reads and allocates nothing.
    if (position < 0 || size < 0 || static_cast<uint64_t>(position) > file_size ||
        static_cast<uint64_t>(size) > file_size - static_cast<uint64_t>(position))
      return SetMessage(out, "(Can't read the file.)");
    start = static_cast<uint64_t>(position);
    end = start + static_cast<uint64_t>(size);
  }
  std::string bytes(static_cast<size_t>(end - start), '\0');
  uint64_t got = 0;
  // A read may return less than asked, so reading goes on until the range is full. A failed seek
  // or an early end leaves got short, and the message replaces the partial bytes.
  if (file->Seek(start))
    while (got < bytes.size()) {
      const uint32_t n = file->Read(bytes.data() + got, static_cast<uint32_t>(std::min<uint64_t>(bytes.size() - got, 1u << 20)));
      if (n == 0) break;
      got += n;
    }
  if (got < bytes.size()) return SetMessage(out, "(Can't read the file.)");
  const uint64_t target = position < 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(position) - start, bytes.size());
  // The choice looks only at the bytes read, so different ranges of one file can be shown
  // differently.
  if (!LooksBinary(bytes.data(), bytes.data() + bytes.size())) return ShowTextView(bytes, target, out);
  out = file_source_t{};
  out.hex = true;
  const std::string dump = HexDumpLines(reinterpret_cast<const unsigned char *>(bytes.data()), start, bytes.size());
  out.text = pstring(dump.data(), dump.size());
  // The byte's two digits on its line.
  const uint64_t at = start + target;
  const uint64_t line = (at & ~uint64_t{15}) / 16 - (start & ~uint64_t{15}) / 16;
  // For a range starting at 0x12 and a target byte at 0x25, line is 1 and the selection starts at
  // 79 + 11 + 5 * 3 = 105.
  out.select_start = static_cast<int32_t>(line * kHexLineUnits + 11 + (at & 15) * 3);
  out.select_end = out.select_start + 2;
  out.first_visible_line = FirstVisible(static_cast<int64_t>(line));
}

void LoadSourcePage(const map_object_t &object, source_page_t &page) {
  page = source_page_t{};
  char16_t text[32];
  page.ordinal = pstring(u"-");
  FormatText(text, 32, "%d", object.source_line);
  page.line = pstring(text);
  FormatText(text, 32, "%Xh", static_cast<unsigned>(object.source_offset));
  page.offset = pstring(text);
  const int64_t size = static_cast<int64_t>(object.source_end_offset) - object.source_offset;
  FormatText(text, 32, "%lld", static_cast<long long>(size));
  page.size = pstring(text);
  // Without a source file the function ends here, so text_enabled stays true whatever the object's
  // flags say.
  if (!object.source_file) {
    page.file_name = Text("(No associated file)");
    page.source.text = page.file_name;
    return;
  }
  page.file_name = object.source_file->name;
  if (size == 0)
    page.source.text = Text("(No data.)");
  else
    ShowFileSource(object.source_file->name.c_str(), false, object.source_offset, size, page.source);
  page.text_enabled = !(object.flags & kObjModified);
}

std::vector<extra_key_row_t> ExtraKeyRows(const map_object_t &object) {
  std::vector<extra_key_row_t> rows;
  if (!object.extra || object.extra->other_keys.empty()) return rows;
  const pstring text = DecodeMapText(object.extra->other_keys, TheMap);
  const char16_t *at = text.c_str(), *end = at + text.length();
  while (at < end) {
    const char16_t *line_end = std::find(at, end, u'\n');
    if (line_end < end) ++line_end;
    // Only the first "=" splits the line: "A=b=c" gives the key "A=" and the value "b=c". The
    // search stops at the line's end, so a line without "=" becomes a key with an empty value and
    // never borrows from the next line.
    const char16_t *equals = std::find(at, line_end, u'=');
    extra_key_row_t row;
    if (equals == line_end) {
      row.key = pstring(at, line_end);
    } else {
      row.key = pstring(at, equals + 1);
      row.value = pstring(equals + 1, equals + 1 + TrimmedLengthW(equals + 1, line_end));
    }
    rows.push_back(std::move(row));
    at = line_end;
  }
  return rows;
}

pstring ExtraKeysEditText(const map_object_t &object) {
  if (!object.extra) return pstring();
  return DecodeMapText(object.extra->other_keys, TheMap);
}

void ApplyExtraKeysText(map_object_t *object, const pstring &typed) {
  // Lines end with CR LF, whatever the edit control gave (LF, CR or none on the last).
  std::u16string lines;
  const char16_t *at = typed.c_str(), *end = at + typed.length();
  while (at < end) {
    const char16_t *line_end = at;
    while (line_end < end && *line_end != u'\r' && *line_end != u'\n') ++line_end;
    lines.append(at, line_end);
    lines += u"\r\n";
    // CR followed by LF is taken as one line end, and either alone also counts as one. "A=1\nB=2"
    // becomes "A=1\r\nB=2\r\n"; blank lines are kept, and empty input stores an empty text.
    if (line_end < end && *line_end == u'\r') ++line_end;
    if (line_end < end && *line_end == u'\n') ++line_end;
    at = line_end;
  }
  SetObjectExtraKeys(object, EncodeMapText(pstring(lines.c_str()), TheMap));
}
