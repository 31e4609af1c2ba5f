// The parts of the type filter, the file browser and the hyperlink statics that need no window.
#include <gtest/gtest.h>

#include "dialogs/about_text.h"
#include "dialogs/file_browser.h"
#include "dialogs/type_filter.h"
#include "find_fixture.h"
#include "foundation/format_text.h"
#include "foundation/settings.h"

namespace {

using dialogs_test::AddObject;

// Kind and code must both match, and a track or route is turned away even when they do. The
// polyline 0x16 passes without flags, but the same object with kObjTrack or kObjRoute does not.
TEST(TypeFilter, ObjectsPassByKindAndCode) {
  map_data_t map;
  type_filter_t filter;
  filter.kind = kKindPolyline;
  filter.code = 0x16;
  const struct {
    unsigned kind;
    uint16_t code;
    uint8_t flags;
    bool passes;
  } cases[] = {
      {kKindPolyline, 0x16, 0, true},
      {kKindPolyline, 0x15, 0, false},
      {kKindPolygon, 0x16, 0, false},
      {kKindPoint, 0x16, kObjWaypoint, false},
      {kKindPolyline, 0x16, kObjTrack, false},
      {kKindPolyline, 0x16, kObjRoute, false},
  };
  for (const auto &c : cases) {
    map_object_t &o = AddObject(map, c.kind, c.code, u"", {{1, 1}, {2, 2}});
    // The flag is added with "|=" so that whatever flags the object got when it was created stay
    // set.
    o.flags |= c.flags;
    EXPECT_EQ(ObjectPassesFilter(filter, o), c.passes) << c.kind << " " << c.code;
  }
  // By the record's flag: the objects of types the set does not know.
  filter.by_type_flag = 1;
  // Kind and code of the filter are still polyline and 0x16, yet the results turn round: 0x7777
  // passes and 0x16 fails. The flag therefore takes the place of the code comparison.
  EXPECT_TRUE(ObjectPassesFilter(filter, AddObject(map, kKindPolyline, 0x7777, u"", {{1, 1}, {2, 2}})));
  EXPECT_FALSE(ObjectPassesFilter(filter, AddObject(map, kKindPolyline, 0x16, u"", {{1, 1}, {2, 2}})));
}

TEST(TypeFilter, TheTypeTextNamesCodeAndKind) {
  // Nothing in this test adds an object, which would otherwise set up the types, so it has to be
  // done here before the first lookup.
  dialogs_test::UseGarminTypes();
  // The expected name comes from the type record itself, so rewording a type does not break the
  // test; only the code and kind in brackets are fixed.
  const type_desc_t *trail = FindTypeDesc(&GarminTypeSet, 0x16, kKindPolyline);
  EXPECT_EQ(FilterTypeText(&GarminTypeSet, 0x16, kKindPolyline),
            pstring((std::u16string(trail->name) + u" (0x16, polyline)").c_str()));
  const type_desc_t *none = FindTypeDesc(&GarminTypeSet, 0, kKindPolygon);
  EXPECT_EQ(FilterTypeText(&GarminTypeSet, 0, kKindPolygon),
            pstring((std::u16string(none->name) + u" (0x0, polygon)").c_str()));
  // Without a type set the text falls back to "unknown" but still shows code and kind.
  EXPECT_EQ(FilterTypeText(nullptr, 0x2f01, kKindPoint), pstring(u"unknown (0x2f01, point)"));
}

TEST(TypeFilter, OkStoresTheEditedChoice) {
  OpenSettingsKey();
  // Both settings start at 7, a value the test never confirms, so a confirmation that stored
  // nothing would be noticed.
  WriteSettingDword(u"FilterKind", 7);
  WriteSettingDword(u"FilterType", 7);
  type_filter_t filter;
  // Edits are kept apart from the active kind and code. Confirming copies them to the active pair
  // and writes the same two numbers to the settings.
  filter.edit_kind = 2;
  filter.edit_code = 0x4a;
  ConfirmTypeFilter(filter);
  EXPECT_EQ(filter.kind, 2);
  EXPECT_EQ(filter.code, 0x4a);
  EXPECT_EQ(ReadSettingDword(u"FilterKind", 0), 2u);
  EXPECT_EQ(ReadSettingDword(u"FilterType", 0), 0x4au);
}

TEST(FileBrowser, EntriesGetTheirPictures) {
  // Only the ending ".exe" in any case makes a program: "exe" has no dot and "x.exe.txt" ends
  // otherwise. Being a folder outweighs the ending, and "." and ".." get no picture.
  const struct {
    const char16_t *name;
    bool folder;
    int image;
  } cases[] = {
      {u"map.mp", false, kBrowserFile},  {u"tool.EXE", false, kBrowserProgram}, {u"a.exe", false, kBrowserProgram},
      {u"exe", false, kBrowserFile},     {u"x.exe.txt", false, kBrowserFile},   {u"My Documents", true, kBrowserClosedFolder},
      {u"tools.exe", true, kBrowserClosedFolder}, {u".", true, kBrowserSkipped}, {u"..", true, kBrowserSkipped},
  };
  for (const auto &c : cases) EXPECT_EQ(BrowserEntryImage(c.name, c.folder), c.image) << ToUtf8(c.name);
}

TEST(FileBrowser, PathsJoinTheNamesUnderTheRoot) {
  // The root is itself a backslash, so joining must not add a second one behind it; below the root
  // each name gets its own separator.
  EXPECT_EQ(BrowserItemPath({u"\\", u"My Documents", u"map.mp"}), u"\\My Documents\\map.mp");
  EXPECT_EQ(BrowserItemPath({u"\\"}), u"\\");
  EXPECT_EQ(BrowserFolderPattern(u"\\"), u"\\*.*");
  EXPECT_EQ(BrowserFolderPattern(u"\\My Documents"), u"\\My Documents\\*.*");
}

TEST(FileBrowser, ADoubleTapStartsChoosesOrLeavesAlone) {
  // The length limit comes before the kind of item: 259 units is the longest path that still acts,
  // and at 260 neither a file is chosen nor a program started.
  const struct {
    int image;
    bool pick_any;
    size_t units;
    browser_tap_t tap;
  } cases[] = {
      {kBrowserFile, false, 20, browser_tap_t::choose},
      {kBrowserProgram, false, 20, browser_tap_t::start_program},
      {kBrowserOpenFolder, false, 20, browser_tap_t::nothing},
      {kBrowserClosedFolder, true, 20, browser_tap_t::choose},
      {kBrowserProgram, true, 20, browser_tap_t::choose},  // picking any item never starts one
      {kBrowserFile, false, 259, browser_tap_t::choose},
      {kBrowserFile, false, 260, browser_tap_t::nothing},  // too long for the result
      {kBrowserProgram, false, 260, browser_tap_t::nothing},
  };
  for (const auto &c : cases) EXPECT_EQ(BrowserDoubleTap(c.image, c.pick_any, c.units), c.tap) << c.image << c.pick_any << c.units;
}

TEST(HyperlinkText, ALinkIsAStaticBeginningWithItsScheme) {
  // The class name must match as a whole in any case, so "STATICS" fails. The text needs its
  // scheme at the very start; "ht" is shorter than a scheme and must simply not match, while
  // "ftp:x" shows that no slashes are needed after "ftp:".
  const struct {
    const char16_t *class_name, *text;
    bool link;
  } cases[] = {
      {u"Static", u"FTP://x", true},  // desktop systems spell the class so
      {u"STATIC", u"ftp:x", true},
      {u"static", u"http://example.org/a/very/long/path", true},
      {u"STATIC", u"MailTo:someone@example.org", true},
      {u"Static", u"www.example.org", false},
      {u"Static", u"ht", false},
      {u"Button", u"http://x", false},
      {u"STATICS", u"http://x", false},
  };
  for (const auto &c : cases) EXPECT_EQ(IsHyperlinkText(c.class_name, c.text), c.link) << ToUtf8(c.text);
}

}  // namespace
