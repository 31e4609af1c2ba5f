/*
 * Holds the fixed texts of the About box and decides, from a control's class name and the start of
 * its text, whether it is a link.
 */
#include "dialogs/about_text.h"

#include "foundation/pstring.h"
#include "foundation/text_scan.h"

const char16_t kAboutTitle[] = u"TROVA v.1.1";

const char16_t kAboutNotice[] =
    u"TROVA shows and edits maps in the Polish format and Garmin IMG maps, with their waypoints, "
    u"tracks and routes, and follows a GPS receiver on the map.\r\n\r\n"
    u"Garmin and MapSource are trademarks of Garmin Ltd. or its subsidiaries. TROVA is not made, "
    u"supported or endorsed by Garmin.\r\n\r\n"
    u"Thanks to everyone who tried the program and told us what they found.";

namespace {

bool StartsWithWord(const char16_t *text, const char16_t *word) {
  const size_t n = TextLength(word);
  // A text shorter than the word, such as "ftp" against "ftp:", fails before the comparison.
  return TextLength(text) >= n && StartsWithNoCaseW(text, word, n);
}

}  // namespace

bool IsHyperlinkText(const char16_t *class_name, const char16_t *text) {
  if (!class_name || !text) return false;
  // The length test makes this an exact match; the prefix alone would also accept "StaticEx".
  if (TextLength(class_name) != 6 || !StartsWithNoCaseW(class_name, u"STATIC", 6)) return false;
  return StartsWithWord(text, u"http:") || StartsWithWord(text, u"ftp:") || StartsWithWord(text, u"mailto:");
}
