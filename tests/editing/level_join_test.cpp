/*
 * Merges objects that show one feature on several levels and checks the result: a lower-level
 * object receives the elements or points of a copy with the same type and label on a higher level,
 * and the copy is marked deleted. Hand-built maps pin down the matching rule, its tolerance and
 * the lookup by strips of longitude. The last test builds two equal random maps, runs the pass on
 * one and a plain pairwise join on the other, then compares flags, items and boxes. Most tests
 * work on the global TheMap, so loops over cases reset the editing state and set the levels again
 * before each case.
 */
#include "editing/operations/level_join.h"

#include <random>

#include "formats/loader_flags.h"
#include "level_fixture.h"

using namespace editing_test;

namespace {

class LevelJoinTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    UseLevels(TheMap, {24, 22, 20});
  }
  void TearDown() override {
    // The interrupt flag is global and one test sets it; left at 1 it could stop the pass in a
    // later test.
    LoadInterrupt = 0;
    EditingTest::TearDown();
  }
};

TEST_F(LevelJoinTest, CopiesOnAHigherLevelJoinTheLowerObject) {
  map_object_t *road = Feature(TheMap, kKindPolyline, 2, u"Main", {Line(10, 50, 0.01f, 0.01f, 0)});
  // Coarser, and reaching a little further east than the level-0 road.
  const float east = 10.01f + 0.5f * LevelCell(1);
  // Only the east edge differs, by half a level-1 cell or about 4.3e-5 degrees. The tolerance is
  // one cell of the copy's level, so the boxes still match.
  map_object_t *copy = Feature(TheMap, kKindPolyline, 2, u"Main", {Line(10, 50, east - 10, 0.01f, 1)});
  copy->flags |= kObjModified;
  ASSERT_TRUE(JoinObjectsAcrossLevels());
  EXPECT_EQ(Levels(*road), (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(road->elements[1].points.size(), 2u);
  EXPECT_EQ(road->flags, kObjModified);
  EXPECT_TRUE(copy->flags & kObjDeleted);
  EXPECT_TRUE(Levels(*copy).empty());
  // The receiver's box holds what it received.
  EXPECT_EQ(road->bbox.x1, east);
  // The searched rectangle lies at the new east edge, beyond the road's old one at 10.01. The road
  // is found there only if the pass also updated what the rectangle search relies on.
  std::vector<map_object_t *> found;
  ForEachObjectInRect(TheMap, kKindPolyline, rect_t{east - 1e-6f, 50, east, 50.01f}, [&](map_object_t &o) {
    if (!IsObjectHidden(o)) found.push_back(&o);
    return true;
  });
  EXPECT_EQ(found, (std::vector<map_object_t *>{road}));
  EXPECT_EQ(trova_test::TakeServiceCalls(), (std::vector<std::string>{"EndProgress", "UpdateMenuState", "RedrawMap"}));
}

TEST_F(LevelJoinTest, DifferentFeaturesStayApart) {
  struct Case {
    uint16_t code;
    const char16_t *label;
    uint8_t level;
    float shift;  // of the copy's north edge, in cells of its level
    const char *what;
  };
  // Each case breaks one condition and leaves the others met, so an unexpected join points to the
  // condition that was lost. The shifted copy is off by 1.2 level-1 cells, about 1.03e-4 degrees
  // against a tolerance of 8.6e-5.
  const Case cases[] = {
      {2, u"Other", 1, 0, "another label"},
      {3, u"Main", 1, 0, "another type"},
      {2, u"Main", 0, 0, "the same level"},
      {2, u"Main", 1, 1.2f, "a box off by more than the cell"},
      {2, u"", 1, 0, "no label against a label"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ResetEditingState();
    UseLevels(TheMap, {24, 22, 20});
    map_object_t *road = Feature(TheMap, kKindPolygon, 2, u"Main", {Box(10, 50, 0.01f, 0.01f)});
    map_object_t *copy = Feature(TheMap, kKindPolygon, c.code, c.label,
                                 {Box(10, 50, 0.01f, 0.01f + c.shift * LevelCell(c.level))});
    // Box is given no level, so the level is set afterwards; the measured box does not depend on
    // it.
    copy->elements[0].level = c.level;
    ASSERT_TRUE(JoinObjectsAcrossLevels());
    EXPECT_EQ(Levels(*road), (std::vector<uint8_t>{0}));
    EXPECT_EQ(Levels(*copy), (std::vector<uint8_t>{c.level}));
    // Zero for the two together means that the road was not marked modified and the copy was not
    // marked deleted.
    EXPECT_EQ(road->flags | copy->flags, 0);
  }
}

TEST_F(LevelJoinTest, PointsJoinUnlessTheCopyHasAnItemOnAReceiversLevel) {
  for (bool second_has_level_zero : {false, true}) {
    SCOPED_TRACE(second_has_level_zero);
    ResetEditingState();
    UseLevels(TheMap, {24, 22, 20});
    map_object_t *town = PointFeature(TheMap, 1, u"Town", {Item(10, 50, 0)});
    // Off by 0.9 of a level-2 cell on both axes, about 3.1e-4 degrees, so by position alone the
    // points may join.
    std::vector<object_point_t> items{Item(10 + 0.9f * LevelCell(2), 50 - 0.9f * LevelCell(2), 2)};
    // Deleted items count as well.
    if (second_has_level_zero) items.push_back(Item(20, 20, 0, 1));
    map_object_t *copy = PointFeature(TheMap, 1, u"Town", items);
    ASSERT_TRUE(JoinObjectsAcrossLevels());
    // With the extra item both objects have something on level 0, which rules the join out: the
    // town keeps level 0 alone and the copy stays live. Otherwise the town ends with levels 0 and
    // 2.
    const std::vector<uint8_t> expected = second_has_level_zero ? std::vector<uint8_t>{0} : std::vector<uint8_t>{0, 2};
    EXPECT_EQ(Levels(*town), expected);
    EXPECT_EQ((copy->flags & kObjDeleted) != 0, !second_has_level_zero);
  }
}

TEST_F(LevelJoinTest, AMapWithOneLevelIsLeftAlone) {
  UseLevels(TheMap, {24});
  map_object_t *a = Feature(TheMap, kKindPolyline, 2, u"Main", {Line(10, 50, 0.01f, 0.01f, 0)});
  // Same label, type and box on a higher level: with three levels in the map this pair would join,
  // so only the level count holds the pass back.
  map_object_t *b = Feature(TheMap, kKindPolyline, 2, u"Main", {Line(10, 50, 0.01f, 0.01f, 1)});
  ASSERT_TRUE(JoinObjectsAcrossLevels());
  EXPECT_EQ(Levels(*a).size() + Levels(*b).size(), 2u);
  EXPECT_EQ(a->flags | b->flags, 0);
}

// The type set without a grid: one strip layout from the map's width, and only equal boxes join.
TEST_F(LevelJoinTest, WithoutALevelGridOnlyEqualBoxesJoin) {
  test_type_set_t flat(u"Flat");
  // A cell size of zero makes the tolerance zero as well, so a box must agree on all four edges.
  flat.set.grid_cell_size = [](const map_data_t &, int) { return 0.0f; };
  UseLevels(TheMap, {24, 22, 20}, &flat.set);
  map_object_t *a = Feature(TheMap, kKindPolyline, 2, u"Main", {Line(10, 50, 0.01f, 0.01f, 0)});
  map_object_t *same = Feature(TheMap, kKindPolyline, 2, u"Main", {Line(10, 50, 0.01f, 0.01f, 1)});
  // The north edge is 1e-4 degrees higher, which a level-2 cell of 3.4e-4 would have allowed.
  map_object_t *near = Feature(TheMap, kKindPolyline, 2, u"Main", {Line(10, 50, 0.01f, 0.0101f, 2)});
  // Stretches the bounds to about 160 degrees of longitude, so that the limit on the number of
  // strips is put to use.
  Feature(TheMap, kKindPolyline, 2, u"Far", {Line(170, -40, 0.01f, 0.01f, 0)});
  const strip_layout_t strips = LayoutStrips(TheMap, 4);
  EXPECT_GT(strips.width, 0.0f);
  // The limit works out as 1 + 1024 = 1025 strips, however wide the map is.
  EXPECT_LE(strips.count, 4u / 4 + 1024);
  // The east edge of the bounds must still fall in an existing strip, as the index is used below
  // the count.
  EXPECT_LT(StripIndex(TheMap.bounds.x1, strips), strips.count);
  ASSERT_TRUE(JoinObjectsAcrossLevels());
  EXPECT_EQ(Levels(*a), (std::vector<uint8_t>{0, 1}));
  EXPECT_TRUE(same->flags & kObjDeleted);
  EXPECT_FALSE(near->flags & kObjDeleted);
}

TEST_F(LevelJoinTest, StripIndexStaysInTheStrips) {
  // Eight strips of 0.5 from 10 to 14. For example 13.9 gives 3.9 / 0.5 = 7.8 and so strip 7,
  // while 14.0 would give 8 and is held at 7. Values such as 1e30 do not fit an integer, so they
  // have to be limited before the conversion.
  const strip_layout_t strips{10.0f, 0.5f, 8};
  const struct {
    float x;
    uint32_t strip;
  } cases[] = {{10.0f, 0}, {10.49f, 0}, {10.5f, 1}, {13.9f, 7}, {14.0f, 7}, {9.0f, 0}, {-1e30f, 0}, {1e30f, 7}};
  for (const auto &c : cases) EXPECT_EQ(StripIndex(c.x, strips), c.strip) << c.x;
}

// Copies just west of a strip edge, and top-level copies several strips away, are found.
TEST_F(LevelJoinTest, CopiesAcrossStripEdgesAreFound) {
  Feature(TheMap, kKindPolygon, 1, u"anchor", {Box(10, 50, 0.05f, 0.01f)});
  const strip_layout_t strips = LayoutStrips(TheMap, 1);
  ASSERT_FLOAT_EQ(strips.width, LevelCell(1));
  // An edge well inside the anchor, which is 0.05 degrees or some 580 strips wide, so there are
  // strips on both sides of it.
  const float edge = strips.west + 100 * strips.width;
  struct Case {
    float receiver_x, copy_x;
    uint8_t copy_level;
    const char *what;
  };
  // A level-2 cell is four strips wide, so 0.9 of it is 3.6 strips. A search that looked only at
  // the neighbouring strips would miss the last two copies.
  const Case cases[] = {
      {edge + 1e-6f, edge - 0.5f * LevelCell(1), 1, "copy just west of the receiver's strip"},
      {edge - 1e-6f, edge + 0.5f * LevelCell(1), 1, "copy just east, in the next strip"},
      {edge, edge - 0.9f * LevelCell(2), 2, "top-level copy four strips west"},
      {edge, edge + 0.9f * LevelCell(2), 2, "top-level copy four strips east"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ResetEditingState();
    UseLevels(TheMap, {24, 22, 20});
    // The same anchor again after the reset gives the same bounds, so the edge computed above is
    // still a strip edge.
    Feature(TheMap, kKindPolygon, 1, u"anchor", {Box(10, 50, 0.05f, 0.01f)});
    map_object_t *road = Feature(TheMap, kKindPolyline, 2, u"Main", {Line(c.receiver_x, 50, 0.01f, 0.005f, 0)});
    // The copy is moved north or south by as much as east or west, so both axes are inside the
    // tolerance but not equal.
    const float shift = c.copy_x - c.receiver_x;
    map_object_t *copy = Feature(TheMap, kKindPolyline, 2, u"Main",
                                 {Line(c.copy_x, 50 + shift, 0.01f, 0.005f, c.copy_level)});
    ASSERT_TRUE(JoinObjectsAcrossLevels());
    EXPECT_EQ(Levels(*road), (std::vector<uint8_t>{0, c.copy_level}));
    EXPECT_TRUE(copy->flags & kObjDeleted);
  }
}

TEST_F(LevelJoinTest, AnInterruptedPassKeepsWhatItJoinedAndEndsTheProgress) {
  map_object_t *first = Feature(TheMap, kKindPolyline, 2, u"A", {Line(10, 50, 0.01f, 0.01f, 0)});
  Feature(TheMap, kKindPolyline, 2, u"A", {Line(10, 50, 0.01f, 0.01f, 1)});
  map_object_t *second = Feature(TheMap, kKindPolyline, 2, u"B", {Line(11, 50, 0.01f, 0.01f, 0)});
  Feature(TheMap, kKindPolyline, 2, u"B", {Line(11, 50, 0.01f, 0.01f, 1)});
  ASSERT_TRUE(PerformAction(new CTestLabelAction(first, u"A")));
  // The label action left an entry in the history, so the pass asks before it starts and needs
  // this answer.
  trova_test::QueueYesNoAnswer(true);
  // Escape pressed once the first object is done.
  trova_test::SetProgressHook([](int32_t) { LoadInterrupt = 1; });
  trova_test::TakeServiceCalls();
  // False reports the interruption, yet the work done so far stands: A has its copy, B does not.
  // Since elements have moved, the history is emptied and the map marked modified just as after a
  // full run.
  EXPECT_FALSE(JoinObjectsAcrossLevels());
  EXPECT_EQ(Levels(*first), (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(Levels(*second), (std::vector<uint8_t>{0}));
  const auto calls = trova_test::TakeServiceCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "EndProgress"), calls.end());
  EXPECT_TRUE(UndoList.empty());
  EXPECT_EQ(MapModified, 1);
}

// The same pass by comparing every pair of objects in list order, without strips: the elements
// filed at the start (live objects, undeleted elements with a box) are the candidates.
void JoinEveryPair(map_data_t &map) {
  // Asked again during the pass, not only at the start, because a joined copy becomes hidden and
  // must then neither give nor receive.
  auto live = [](const map_object_t &o) { return !IsObjectHidden(o) && !IsWtrObject(o); };
  auto same = [](const map_object_t &a, const map_object_t &b) {
    return GetObjectTypeCode(a) == GetObjectTypeCode(b) && a.label == b.label;
  };
  // The difference is taken in double, so that float rounding does not decide cases close to the
  // tolerance.
  auto near = [](float a, float b, float t) { return std::fabs(double(a) - b) <= double(t); };
  auto cell = [&map](int level) { return GetGridCellSize(map, level) * 9e-6f; };
  for (unsigned kind : {1u, 2u, 0u}) {
    std::vector<map_object_t *> objects;
    // For each object, which of its items may serve as a candidate. It is fixed before any join,
    // so items that an object receives later are not matched as candidates.
    std::vector<std::vector<bool>> filed;
    for (map_object_t &o : map.lists[kind].objects)
      if (live(o)) {
        objects.push_back(&o);
        std::vector<bool> f;
        for (const object_element_t &e : o.elements)
          f.push_back(!e.deleted && e.bbox.x1 >= e.bbox.x0 && e.bbox.y1 >= e.bbox.y0);
        for (const object_point_t &p : o.points) f.push_back(!p.deleted);
        filed.push_back(f);
      }
    for (map_object_t *d : objects) {
      bool received = false;
      // The item count is read anew on each turn, so items just received look for copies too: a
      // level-0 road that took a level-1 copy can reach a level-2 copy through it. An object
      // already merged into an earlier one is skipped by the live test.
      for (size_t g = 0; g < (kind == 0 ? d->points.size() : d->elements.size()) && live(*d); ++g) {
        for (size_t k = 0; k < objects.size(); ++k) {
          map_object_t *j = objects[k];
          if (j == d || !live(*j) || !same(*d, *j)) continue;
          bool match = false;
          for (size_t i = 0; i < filed[k].size() && !match; ++i) {
            if (!filed[k][i]) continue;
            if (kind == 0) {
              const object_point_t &p = d->points[g], &s = j->points[i];
              // The candidate has to be on a strictly higher level, so of two matching objects the
              // one with the lower item receives.
              if (p.deleted || s.deleted || s.level <= p.level) continue;
              match = near(s.x, p.x, cell(s.level)) && near(s.y, p.y, cell(s.level));
              // Compares the levels of all items of both objects, deleted ones included; a single
              // shared level refuses the join. Elements have no such rule, so a line may receive a
              // second element of a level it already has.
              if (match)
                for (const object_point_t &a : d->points)
                  for (const object_point_t &b : j->points) match = match && a.level != b.level;
            } else {
              const object_element_t &e = d->elements[g], &l = j->elements[i];
              if (e.deleted || !(e.bbox.x1 >= e.bbox.x0 && e.bbox.y1 >= e.bbox.y0) || l.deleted ||
                  l.level <= e.level)
                continue;
              // The tolerance comes from the candidate's level, the coarser of the two, and
              // applies to each of the four edges.
              const float t = cell(l.level);
              match = near(l.bbox.x0, e.bbox.x0, t) && near(l.bbox.y0, e.bbox.y0, t) &&
                      near(l.bbox.x1, e.bbox.x1, t) && near(l.bbox.y1, e.bbox.y1, t);
            }
          }
          if (!match) continue;
          if (kind == 0) {
            for (object_point_t &p : j->points)
              if (!p.deleted) {
                // Added before the original is marked deleted; the other order would give the
                // receiver a deleted item.
                AddObjectPointItem(d->points, p);
                p.deleted = 1;
              }
          } else {
            for (object_element_t &l : j->elements)
              if (!l.deleted) {
                AddObjectElement(d->elements, l);
                // The views include the points of deleted elements, so a moved element has to end
                // up empty here as it does in the tested pass.
                l.points.clear();
                l.deleted = 1;
              }
          }
          j->flags |= kObjDeleted;
          received = true;
        }
      }
      // One refresh after all joins is enough, since matching uses the boxes of the elements and
      // not the object's own box.
      if (received) {
        d->flags |= kObjModified;
        RefreshObjectGeometry(*d, map, false);
      }
    }
  }
  // Received elements can change a polygon's area key, and the views are compared in list order,
  // so the list has to be sorted as well.
  SortObjectsByArea(map.lists[kKindPolygon]);
}

// A random map in which about half of the features have copies on levels 1 and 2, many of them
// straddling strip edges, some too far off, some on the same level, some W/T/R or deleted.
void MakeRandomMap(map_data_t &map, uint32_t seed) {
  // Both maps of a test round repeat the same draws from the same seed. A draw added or left out
  // shifts all that follow it.
  std::mt19937 random(seed);
  auto uniform = [&random](double lo, double hi) {
    return static_cast<float>(lo + (hi - lo) * (random() / 4294967296.0));
  };
  auto pick = [&random](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  UseLevels(map, {24, 22, 20});
  // Fixes the bounds, so that the strips are known while the features are placed.
  Feature(map, kKindPolygon, 1, u"", {Box(10, 50, 0.3f, 0.05f)});
  const strip_layout_t strips = LayoutStrips(map, 1);
  static const char16_t *const kLabels[] = {u"A", u"B", u""};
  for (int n = 0; n < 300; ++n) {
    const unsigned kind = pick(3);
    const uint16_t code = static_cast<uint16_t>(1 + pick(2));
    const char16_t *label = kLabels[pick(3)];
    // On a strip edge give or take a little, or anywhere.
    const float x = pick(2) ? strips.west + strips.width * static_cast<float>(1 + pick(3000)) + uniform(-1e-4, 1e-4)
                            : uniform(10.0, 10.29);
    const float y = uniform(50.0, 50.04), w = uniform(0, 0.002), h = uniform(0, 0.002);
    const int copies = static_cast<int>(pick(3));
    for (int c = 0; c <= copies; ++c) {
      // The first object of a feature is on level 0, or in one case of four on level 1. Its copies
      // take any level, so some share the first one's level and must not join it.
      const uint8_t level = c == 0 ? static_cast<uint8_t>(pick(4) == 0) : static_cast<uint8_t>(pick(3));
      const float t = GetGridCellSize(map, level) * 9e-6f;
      // Copies are shifted by up to 1.3 cells of their own level on each axis. About 1 / 1.3 or 77
      // percent stay within the cell on one axis and 59 percent on both, so both outcomes are
      // frequent.
      const float jitter = c == 0 ? 0.0f : 1.3f * t;
      const float dx = uniform(-jitter, jitter), dy = uniform(-jitter, jitter);
      map_object_t *o;
      if (kind == kKindPoint) {
        std::vector<object_point_t> items{Item(x + dx, y + dy, level)};
        // One point in five gets a second item, about half of them deleted, to bring the
        // shared-level rule into play.
        if (pick(5) == 0) items.push_back(Item(x, y, static_cast<uint8_t>(pick(3)), static_cast<uint8_t>(pick(2))));
        o = PointFeature(map, code, label, items);
      } else {
        std::vector<object_element_t> elements{kind == kKindPolyline ? Line(x + dx, y + dy, w, h, level)
                                                                     : Box(x + dx, y + dy, w + 1e-4f, h + 1e-4f)};
        elements[0].level = level;
        if (pick(4) == 0) elements.push_back(Line(x, y + 0.001f, w, h, static_cast<uint8_t>(pick(3))));
        if (pick(10) == 0) elements[0].deleted = 1;
        o = Feature(map, kind, code, label, elements);
      }
      if (pick(20) == 0) o->flags |= kObjDeleted;
      if (pick(30) == 0) o->flags |= kind == kKindPoint ? kObjWaypoint : kObjTrack;
    }
  }
}

struct element_view_t {
  uint8_t level, deleted;
  std::vector<float> coordinates;
  bool operator==(const element_view_t &) const = default;
};
// What the two passes must agree on for one object. Coordinates and boxes are compared exactly,
// without a tolerance.
struct object_view_t {
  uint8_t flags;
  std::vector<element_view_t> items;
  rect_t box;
  bool operator==(const object_view_t &o) const {
    return flags == o.flags && items == o.items && box.x0 == o.box.x0 && box.y0 == o.box.y0 && box.x1 == o.box.x1 &&
           box.y1 == o.box.y1;
  }
};

// Walks the lists in their own order and includes hidden objects, so a difference in sorting or in
// what was deleted shows up as well.
std::vector<object_view_t> View(const map_data_t &map) {
  std::vector<object_view_t> out;
  for (const object_list_t &list : map.lists)
    for (const map_object_t &o : list.objects) {
      object_view_t v{o.flags, {}, o.bbox};
      for (const object_element_t &e : o.elements) {
        element_view_t ev{e.level, e.deleted, {}};
        for (const point_t &p : e.points) ev.coordinates.insert(ev.coordinates.end(), {p.x, p.y});
        v.items.push_back(ev);
      }
      for (const object_point_t &p : o.points) v.items.push_back(element_view_t{p.level, p.deleted, {p.x, p.y}});
      out.push_back(v);
    }
  return out;
}

TEST_F(LevelJoinTest, StripsFindExactlyWhatComparingEveryPairFinds) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    ResetEditingState();
    MakeRandomMap(TheMap, seed);
    map_data_t reference;
    MakeRandomMap(reference, seed);
    // If the two maps differed already here, a later mismatch would say nothing about the pass.
    ASSERT_EQ(View(TheMap), View(reference));
    {
      EnterLock(&MapLock);
      cs_lock guard(&MapLock);
      ASSERT_TRUE(JoinMapObjectsAcrossLevels(TheMap));
    }
    JoinEveryPair(reference);
    const auto joined = View(TheMap), expected = View(reference);
    ASSERT_EQ(joined.size(), expected.size());
    size_t deleted = 0;
    for (size_t i = 0; i < joined.size(); ++i) {
      EXPECT_TRUE(joined[i] == expected[i]) << "object " << i;
      // About 600 objects are made, and one in twenty, some 30, starts out deleted. A count above
      // 60 therefore shows that joins took place.
      deleted += (expected[i].flags & kObjDeleted) != 0;
    }
    // Enough happened for the comparison to mean something.
    EXPECT_GT(deleted, 60u);
  }
}

}  // namespace
