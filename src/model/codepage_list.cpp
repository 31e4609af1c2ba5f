/*
 * Rebuilds the global list of selectable code pages from the system's own, dropping the earlier
 * entries and with them every reference into the list.
 */
#include "model/codepage_list.h"

#include "foundation/text_scan.h"
#include "platform/system_codepage.h"

std::vector<codepage_entry_t> CodePageList;

void BuildCodePageList() {
  CodePageList.clear();
  CodePageList.push_back({0, u"0 (7-bit ASCII)"});
  for (const system_codepage_t &page : SupportedSystemCodePages()) {
    const char16_t *text = page.number.c_str();
    uint32_t number = 0;
    ParseUIntW(text, text + page.number.size(), nullptr, &number);
    // Both bounds are inclusive: 999, 1201 and 1300 stay, while 1000, 1200 and 1301 are dropped.
    if (number > 1300 || (number >= 1000 && number <= 1200)) continue;
    codepage_entry_t entry{number, {}};
    if (page.named)
      entry.name.assign(page.name.data(), page.name.size());
    else
      entry.name = text;
    CodePageList.push_back(std::move(entry));
  }
}
