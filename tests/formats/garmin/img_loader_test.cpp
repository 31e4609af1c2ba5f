// The IMG and RGN loaders: every sub-map joined into the loaded map, the decoder's lines in the
// message log, and the result over all sub-maps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formats/garmin/img_loader.h"
#include "formats/garmin/img_log.h"
#include "formats/garmin/img_writer.h"
#include "formats/message_log.h"
#include "model/garmin_types.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "support/test_paths.h"

namespace {

using namespace trova_test;

// Loads whole images through the IMG and RGN loaders and checks the joined map, the load result
// and the text left in the message log. LoadImg does the shared work: it picks a loader, empties
// the log and fills the caller's map, and Log then reads back what that load wrote. The log is
// shared state, so its text has to be copied before another LoadImg call clears it. Images come
// from the shared data folder or are built in memory, the latter where a test needs a locked
// sub-map. The prefix and registration tests call the loader interface directly.
std::string Text(const pstring &text) { return NarrowImgText(text); }

// Keeps the low byte of each UTF-16 unit, which is enough to search for ASCII messages. A unit
// above 0xFF loses its high byte: 0x0141 would come out as 0x41, 'A'.
std::string Log() {
  std::string out;
  for (char16_t unit : CopyMessageLog()) out += static_cast<char>(unit & 0xFF);
  return out;
}

// Registers the type set first, then clears the log so that it holds this load's messages alone. A
// failed IsValid is recorded but does not stop the load. The path given to the loader is the same
// .img name even when rgn is true, because the loader is chosen here by the flag and not by the
// extension.
int32_t LoadImg(const std::vector<uint8_t> &bytes, map_data_t &map, bool rgn = false) {
  RegisterGarminTypeSet();
  ClearMessageLog();
  std::unique_ptr<CMapLoader> loader(rgn ? CreateGarminRgnLoader() : CreateGarminImgLoader());
  EXPECT_TRUE(loader->IsValid(bytes.data(), bytes.size()));
  return loader->Load(bytes.data(), bytes.size(), u"maps/test.img", &map);
}

TEST(GarminImgLoader, JoinsEverySubMapOfAGmapsupp) {
  const auto bytes = ReadFileBytes(SharedData("img/gmapsupp.img"));
  map_data_t map;
  ASSERT_EQ(LoadImg(bytes, map), kLoadDone);
  EXPECT_EQ(map.type_set, &GarminTypeSet);
  EXPECT_EQ(Text(map.header.id), "11000001") << "the first sub-map joined gives the header";
  EXPECT_EQ(Text(map.header.name), "TROVA test maps");
  // Has to be an ASSERT, since front() on an empty container is undefined. Both sub-maps share
  // this one entry, and the loop below compares object pointers with its address.
  ASSERT_EQ(map.source_files.size(), 1u);
  EXPECT_EQ(map.source_files.front().name, pstring(u"maps/test.img"));
  // town: 8 points, 10 polylines, 10 polygons; grid tile: 3, 7, 4.
  EXPECT_EQ(map.lists[0].objects.size(), 11u);
  // Polylines add up to 10 + 7 = 17 and polygons below to 10 + 4 = 14, so an object lost or joined
  // twice changes a sum.
  EXPECT_EQ(map.lists[1].objects.size(), 17u);
  EXPECT_EQ(map.lists[2].objects.size(), 14u);
  for (unsigned kind = 0; kind < 3; ++kind)
    for (const map_object_t &o : map.lists[kind].objects) EXPECT_EQ(o.source_file, &map.source_files.front());
  const std::string log = Log();
  EXPECT_NE(log.find("*** Loading sub-map: '11000001' ..."), std::string::npos);
  // The searched text spans three log lines, so it also fixes their order and that nothing comes
  // between them.
  EXPECT_NE(log.find("*** Loading sub-map: '11000003' ...\r\n* Defined: \tNET\r\n* Defined: \tNOD"), std::string::npos);
  // The cafe's phone "+49 3741 123456" is not digits alone: mkgmap stores it as a label.
  EXPECT_EQ(log.find("Unknown format of phone number"), std::string::npos) << log;
  const map_object_t *cafe = nullptr;
  for (const map_object_t &o : map.lists[0].objects)
    if (Text(o.label) == "Caf\xe9 M\xfcller") cafe = &o;
  ASSERT_TRUE(cafe && cafe->extra);
  EXPECT_EQ(Text(cafe->extra->phone), "+49 3741 123456");
  EXPECT_EQ(Text(cafe->extra->house_number), "5");
  // The literal is split because a hex escape takes in every hex digit that follows; "\xdfe" would
  // be read as one escape that does not fit a char.
  EXPECT_EQ(Text(cafe->extra->street_desc), "Marktstra\xdf" "e");
}

TEST(GarminImgLoader, ALockedSubMapIsLeftOutAndTheOthersLoad) {
  test_map_t locked;
  locked.locked = true;
  // The 18-bit level exists in the locked sub-map alone, so it would show up in map.bits if any of
  // that sub-map's levels were joined.
  locked.level_bits = {24, 18};
  test_map_t open;
  test_object_t point;
  point.type = 0x64;
  point.label = "Here";
  point.points = {{0, 0}};
  open.subdivisions = {test_subdivision_t{}};
  open.subdivisions[0].objects = {point};
  // The locked sub-map goes first in the image. The header id 00000002 below therefore shows that
  // the header comes from the first sub-map joined, not the first one stored.
  auto files = BuildSubmap("00000001", locked);
  const auto more = BuildSubmap("00000002", open);
  files.insert(files.end(), more.begin(), more.end());

  map_data_t map;
  ASSERT_EQ(LoadImg(BuildImage(files), map), kLoadDone);
  EXPECT_EQ(Text(map.header.id), "00000002");
  EXPECT_EQ(map.bits, (std::vector<uint32_t>{24})) << "no level of the locked sub-map";
  EXPECT_EQ(map.lists[0].objects.size(), 1u);
  EXPECT_NE(Log().find("WARNING: The map is locked. (NOTE: such maps are not supported by intention)."),
            std::string::npos);

  // With the locked sub-map alone there is nothing to join, so the whole load fails and the fresh
  // map stays without levels.
  map_data_t only;
  EXPECT_EQ(LoadImg(BuildImage(BuildSubmap("00000001", locked)), only), kLoadFailed);
  EXPECT_TRUE(only.bits.empty());
}

TEST(GarminRgnLoader, ReadsTheImageAfterTheHeaderWithOffsetsFromTheImage) {
  const auto image = ReadFileBytes(SharedData("img/town.img"));
  map_data_t from_img, from_rgn;
  ASSERT_EQ(LoadImg(image, from_img), kLoadDone);
  // Copied now because the next LoadImg clears the log.
  const std::string img_log = Log();
  ASSERT_EQ(LoadImg(WrapAsRgnFile(image), from_rgn, true), kLoadDone);
  EXPECT_EQ(Log(), img_log);
  ASSERT_EQ(from_rgn.lists[1].objects.size(), from_img.lists[1].objects.size());
  // The wrapped file has a header in front of the image, yet both offsets agree because they count
  // from the start of the image.
  EXPECT_EQ(from_rgn.lists[1].objects.front().source_offset, from_img.lists[1].objects.front().source_offset);
  std::unique_ptr<CMapLoader> img(CreateGarminImgLoader());
  const auto rgn = WrapAsRgnFile(image);
  EXPECT_FALSE(img->IsValid(rgn.data(), rgn.size()));
}

// Every prefix of a real image through the loader, the join included; each prefix is a copy of
// exactly that length, so native-asan catches a read past it.
TEST(GarminImgLoader, EveryPrefixLoadsWithoutReadingPastIt) {
  RegisterGarminTypeSet();
  const auto bytes = ReadFileBytes(SharedData("img/town.img"));
  std::unique_ptr<CMapLoader> loader(CreateGarminImgLoader());
  for (size_t n = 0; n <= bytes.size(); ++n) {
    const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<long>(n));
    // Load is called just for prefixes that IsValid accepts; the shortest one is empty.
    if (!loader->IsValid(prefix.data(), prefix.size())) continue;
    // A new map for each prefix keeps objects of an earlier successful load out of the sum below.
    map_data_t map;
    const int32_t result = loader->Load(prefix.data(), prefix.size(), u"town.img", &map);
    // Without this the messages of thousands of loads would pile up in the shared log.
    ClearMessageLog();
    // A shortened image may still load, so success is accepted without a look at the contents;
    // failure must leave the map without objects.
    if (result != kLoadDone) {
      EXPECT_EQ(result, kLoadFailed);
      EXPECT_EQ(map.lists[0].objects.size() + map.lists[1].objects.size() + map.lists[2].objects.size(), 0u)
          << "a failed load joins nothing, prefix " << n;
    }
  }
}

TEST(GarminImgLoader, IsRegisteredForImgAndRgnFiles) {
  const auto image = ReadFileBytes(SharedData("img/town.img"));
  const auto rgn = WrapAsRgnFile(image);
  // Content and extension have to agree: a plain image named .rgn finds no loader, while the
  // upper-case .IMG is accepted. The struct holds references, so image and rgn must outlive the
  // cases.
  struct {
    const std::vector<uint8_t> &bytes;
    const char16_t *path;
    bool found;
  } cases[] = {{image, u"a/town.IMG", true}, {rgn, u"a/town.rgn", true}, {image, u"a/town.rgn", false}};
  for (const auto &c : cases) {
    file_type_t *record = nullptr;
    // Starts at 1 so that the 0 expected below proves the call wrote it.
    uint8_t wtr = 1;
    std::unique_ptr<CMapLoader> loader(FindLoaderForFile(c.bytes.data(), c.bytes.size(), c.path, &record, &wtr));
    EXPECT_EQ(loader != nullptr, c.found);
    if (loader) {
      EXPECT_EQ(wtr, 0);
    }
  }
  const file_type_t *img = FileTypeList();
  while (img && !EqualNoCase(img->key, u"garmin-img")) img = img->next;
  ASSERT_NE(img, nullptr);
  // The filter has a NUL between description and pattern, so its length is passed explicitly: 28 +
  // 1 + 5 = 34. Without it the text would end at the NUL.
  EXPECT_EQ(img->filter, pstring(u"Garmin MapSource map (*.img)\0*.img", 34));
}

}  // namespace
