#include "shell/box_text.h"

#include <algorithm>

namespace {

// The longest start of `line` that fits, at least one character.
size_t FittingLength(std::u16string_view line, int32_t width, const text_measure_t &measure) {
  size_t fits = 1;
  while (fits < line.size() && measure(line.substr(0, fits + 1)) <= width) ++fits;
  return fits;
}

}  // namespace

std::u16string WrapBoxText(std::u16string_view text, int32_t width, const text_measure_t &measure) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 16);
  while (!text.empty()) {
    const size_t end = text.find(u'\n');
    std::u16string_view line = text.substr(0, end);
    while (line.size() > 1 && measure(line) > width) {
      const size_t fits = FittingLength(line, width, measure);
      // The fuller line of the two: up to a blank (which goes), or up to and with a separator.
      const size_t blank = line.find_last_of(u' ', fits);
      const size_t separator = line.substr(0, fits).find_last_of(u"\\/");
      const size_t by_blank = blank != std::u16string_view::npos ? blank : 0;
      const size_t by_separator = separator != std::u16string_view::npos ? separator + 1 : 0;
      const size_t cut = by_blank == 0 && by_separator == 0 ? fits : std::max(by_blank, by_separator);
      out.append(line.substr(0, cut)).push_back(u'\n');
      line.remove_prefix(cut == by_blank && by_blank >= by_separator ? cut + 1 : cut);
    }
    out.append(line);
    if (end == std::u16string_view::npos) break;
    out.push_back(u'\n');
    text.remove_prefix(end + 1);
  }
  return out;
}
