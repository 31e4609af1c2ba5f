// The sample map that scripts/run opens loads cleanly, with every kind of object and its levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editing/editing_services.h"
#include "formats/loader_flags.h"
#include "formats/map_loading.h"
#include "formats/map_saving.h"
#include "formats/message_log.h"
#include "foundation/format_text.h"
#include "model/map_data.h"

namespace {

TEST(SampleMap, TownLoadsWithoutWarnings) {
  MapModified = 0;
  CloseMap();
  const std::string path = std::string(TROVA_SAMPLES) + "/town.mp";
  LoadMapFiles({pstring(std::u16string(path.begin(), path.end()).c_str())}, true);
  WaitForLoaderThread();
  EXPECT_EQ(LoaderBusy, 0);
  // Only the file line and the load time.
  const std::string log = ToUtf8(CopyMessageLog().c_str());
  EXPECT_EQ(log.rfind("Loading data from file '", 0), 0u) << log;
  EXPECT_NE(log.find("'...\r\nLoad time is "), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_EQ(GetWarningCount(), 0u);
  EXPECT_EQ(TheMap.lists[0].objects.size(), 9u);   // POIs
  EXPECT_EQ(TheMap.lists[1].objects.size(), 9u);   // roads, the brook, the railway
  EXPECT_EQ(TheMap.lists[2].objects.size(), 7u);   // town, pond, park, wood, three buildings
  EXPECT_EQ(TheMap.bits.size(), 3u);
  MapModified = 0;
  CloseMap();
}

}  // namespace
