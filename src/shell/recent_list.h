#pragma once
// Most-recent-first lists kept in the settings as "<prefix>0".."<prefix>9" (REG_SZ).
#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kRecentEntryUnits = 260;  // a text of at most 259 units and its zero
constexpr size_t kRecentShown = 10;        // read, written, shown and offered

class recent_list_t {
 public:
  // `prefix` is the setting name without its digit, e.g. u"RecentF".
  explicit recent_list_t(const char16_t *prefix) : prefix_(prefix) {}

  // Empties the list, then reads entries 0..9; the first missing or empty value ends the list.
  void Load();
  // Moves an equal entry (or inserts the text, cut to 259 units) to the front, then writes the
  // first ten entries. Later values from earlier runs stay as they are.
  void Add(const char16_t *text);

  size_t size() const { return entries_.size(); }
  const std::u16string &operator[](size_t i) const { return entries_[i]; }

 private:
  std::u16string SettingName(size_t index) const;

  std::u16string prefix_;
  std::vector<std::u16string> entries_;
};

extern recent_list_t RecentMaps;       // "RecentF", the Recent submenu
extern recent_list_t RecentPlaces;     // "RecentO", the Find Place page
extern recent_list_t RecentAddresses;  // "RecentS", the Find Address page

// Menu state of a recent entry's file: paths of fewer than three units count as existing
// without asking the file system.
bool RecentFileExists(const std::u16string &path, bool (*exists)(const char16_t *path));
