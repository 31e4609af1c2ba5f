#include "automation/automation.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/file_types.h"
#include "formats/map_loading.h"

namespace {

file_type_t *Saver(const char16_t *key) {
  for (file_type_t *r = FileTypeList(); r; r = r->next)
    if (r->saver && !r->export_only && EqualNoCase(r->key, key)) return r;
  return nullptr;
}

file_type_t *Exporter(const char16_t *key) {
  for (file_type_t *r = FileTypeList(); r; r = r->next)
    if (r->saver && r->export_only && EqualNoCase(r->key, key)) return r;
  return nullptr;
}

TEST(Automation, ServerCommandQuotesTheProgramsPath) {
  EXPECT_EQ(LocalServerCommand(u"C:\\Program Files\\TROVA\\TROVA.exe"), u"\"C:\\Program Files\\TROVA\\TROVA.exe\"");
  EXPECT_EQ(LocalServerCommand(u"Z:\\trova.exe"), u"\"Z:\\trova.exe\"");
}

// A W/T/R export writes only waypoints, tracks and routes: it must never stand for saving the map.
TEST(Automation, SaveAsTakesOnlyFormatsThatSaveTheMap) {
  file_type_t *polish = Saver(u"polish");
  ASSERT_NE(polish, nullptr);
  ASSERT_NE(Exporter(u"garmin-gdb"), nullptr);
  struct row_t {
    std::u16string key;
    file_type_t *current;
    file_type_t *expected;
  };
  const row_t rows[] = {
      {u"", polish, polish},
      {u"", nullptr, nullptr},                 // a new map has no format of its own
      {u"", Exporter(u"garmin-gdb"), nullptr},  // loaded from a GDB file
      {u"polish", nullptr, polish},
      {u"POLISH", Exporter(u"garmin-mps"), polish},
      {u"garmin-gdb", polish, nullptr},
      {u"garmin-mps", polish, nullptr},
      {u"garmin-img", polish, nullptr},  // read, never written
      {u"nosuch", polish, nullptr},
      {std::u16string(u"polish\0x", 8), polish, nullptr},
  };
  for (const row_t &r : rows) {
    CurrentSaverType = r.current;
    EXPECT_EQ(AutomationSaveFormat(r.key.c_str(), r.key.size()), r.expected) << std::string(r.key.begin(), r.key.end());
  }
  CurrentSaverType = nullptr;
}

TEST(Automation, ClientPaths) {
  const std::u16string longest(kMapPathUnits, u'a');
  EXPECT_TRUE(IsAcceptableClientPath(longest.data(), longest.size()));
  EXPECT_FALSE(IsAcceptableClientPath((longest + u"a").data(), longest.size() + 1));
  EXPECT_TRUE(IsAcceptableClientPath(u"C:\\maps\\town.mp", 15));
  EXPECT_FALSE(IsAcceptableClientPath(u"", 0));
  EXPECT_FALSE(IsAcceptableClientPath(nullptr, 3));
  // A zero inside would open C:\maps\town.mp while the client named another file.
  const std::u16string cut(u"C:\\maps\\town.mp\0.gdb", 20);
  EXPECT_FALSE(IsAcceptableClientPath(cut.data(), cut.size()));
}

}  // namespace
