/*
 * Keeps three most-recent-first lists in memory and mirrors their first ten entries in the
 * settings, one numbered value per entry.
 */
#include "shell/recent_list.h"

#include "foundation/settings.h"

recent_list_t RecentMaps(u"RecentF");
recent_list_t RecentPlaces(u"RecentO");
recent_list_t RecentAddresses(u"RecentS");

// A single character is added, so the index must stay below ten: the prefix RecentF and index 3
// give RecentF3.
std::u16string recent_list_t::SettingName(size_t index) const {
  return prefix_ + static_cast<char16_t>(u'0' + index);
}

void recent_list_t::Load() {
  entries_.clear();
  for (size_t i = 0; i < kRecentShown; ++i) {
    char16_t text[kRecentEntryUnits];
    ReadSettingString(SettingName(i).c_str(), text, sizeof text, u"");
    if (text[0] == 0) break;
    entries_.emplace_back(text);
  }
}

void recent_list_t::Add(const char16_t *text) {
  std::u16string entry(text, std::char_traits<char16_t>::length(text));
  // Cut before the search, so an overlong text matches its stored form.
  if (entry.size() > kRecentEntryUnits - 1) entry.resize(kRecentEntryUnits - 1);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (*it == entry) {
      entries_.erase(it);
      break;
    }
  }
  entries_.insert(entries_.begin(), std::move(entry));
  // Moving an entry to the front shifts those that stood before it, so the slots are rewritten
  // from 0 on.
  for (size_t i = 0; i < entries_.size() && i < kRecentShown; ++i)
    WriteSettingString(SettingName(i).c_str(), entries_[i].c_str());
}

bool RecentFileExists(const std::u16string &path, bool (*exists)(const char16_t *path)) {
  return path.size() < 3 || exists(path.c_str());
}
