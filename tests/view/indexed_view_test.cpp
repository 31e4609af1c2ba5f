// Random maps, views and edits: what the renderer draws, what a tap picks and what a rectangle
// selects come out the same, call for call and item for item, whether the spatial index answers
// or every object is walked.
#include <cmath>
#include <random>

#include "editing/actions/refresh_holes.h"
#include "editing/editing_fixture.h"
#include "foundation/cs_lock.h"
#include "model/map_join.h"
#include "model/post_load.h"
#include "render_fixture.h"
#include "view/selection.h"

namespace {

using editing_test::CTestAction;
using view_test::CRecordingCanvas;
using view_test::drawn_t;

// Sets up a random map, changes it step by step and after each step puts the same questions to it
// twice, with UseObjectIndex on and then off. ExpectSameAnswers chooses the views and calls Ask,
// which records canvas calls, taps and rectangle selections in an answers_t. The member rng drives
// maps, views and edits, while Ask has a generator of its own, so both passes ask exactly the same
// things. Results hold object addresses, so the map must not change between the two passes.
bool operator==(const drawn_t &a, const drawn_t &b) {
  return a.op == b.op && a.pen == b.pen && a.brush == b.brush && a.color == b.color && a.width == b.width &&
         a.points == b.points && a.text == b.text;
}

// The item and where the tap met it.
struct picked_t {
  // Addresses tell apart objects that look alike. They are only compared, never followed.
  const void *list, *object, *image;
  int32_t element;
  float x, y;
  bool operator==(const picked_t &) const = default;
};
picked_t Picked(const selection_item_t &i) {
  return {i.list, i.object, i.image, i.element, i.position.x, i.position.y};
}

// The vectors are compared in order, so the right objects drawn or selected in another sequence
// count as a difference.
struct answers_t {
  std::vector<drawn_t> calls;
  std::vector<picked_t> taps;
  std::vector<picked_t> selected;
};

constexpr uint16_t kPointCodes[] = {0x2a00, 0x2f06, 0x0600, 0x2c06};
constexpr uint16_t kLineCodes[] = {0x06, 0x01, 0x16};
constexpr uint16_t kAreaCodes[] = {0x17, 0x4e, 0x3c};
const char16_t *const kLabels[] = {u"", u"Café Zoë", u"Улица Ленина", u"Main Street"};

class IndexedView : public view_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    ClearActionHistory();
    // A fixed answer in place of AvailablePhysicalMemory, so that the backup edit does not depend
    // on the machine the test runs on.
    BackupMemoryProbe = [] { return size_t(1) << 40; };
  }
  void TearDown() override {
    ClearActionHistory();
    BackupMemoryProbe = AvailablePhysicalMemory;
    UseObjectIndex = true;
    RenderTest::TearDown();
  }

  // Each draw advances rng, so adding or removing one changes everything that follows for the same
  // seed.
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  template <class T, size_t N>
  T Pick(const T (&table)[N]) {
    return table[rng() % N];
  }

  // Near one of three town centres, so that the map has dense parts and empty ones.
  point_t Near(const rect_t &area) {
    // Centres are fractions of the area. For the unit square the third town covers x from 0.73 to
    // 0.97 and y from 0.13 to 0.37; all three stay inside the area.
    const float cx[] = {0.2f, 0.5f, 0.85f}, cy[] = {0.3f, 0.8f, 0.25f};
    const unsigned town = rng() % 3;
    const float w = area.x1 - area.x0, h = area.y1 - area.y0;
    return {area.x0 + w * (cx[town] + Uniform(-0.12f, 0.12f)), area.y0 + h * (cy[town] + Uniform(-0.12f, 0.12f))};
  }

  // A random walk that starts exactly at `at`; each further point lies at most `step` away on
  // either axis.
  std::vector<point_t> Path(point_t at, int n, float step) {
    std::vector<point_t> points;
    for (int i = 0; i < n; ++i) {
      points.push_back(at);
      at.x += Uniform(-step, step);
      at.y += Uniform(-step, step);
    }
    return points;
  }

  // A square with `at` as its lowest corner in both coordinates. The first point is not repeated
  // at the end.
  object_element_t Ring(point_t at, float size, uint8_t hole) {
    object_element_t e;
    e.points = {at, {at.x, at.y + size}, {at.x + size, at.y + size}, {at.x + size, at.y}};
    e.hole = hole;
    return e;
  }

  // One object of every sort the renderer tells apart, some of them hidden, as a loader leaves it.
  map_object_t &AddRandomObject(map_data_t &map, const rect_t &area) {
    const unsigned sort = rng() % 10;
    // Sorts 0 to 3 make a point, 4 to 6 a polyline and 7 to 9 a polygon.
    const unsigned kind = sort < 4 ? kKindPoint : sort < 7 ? kKindPolyline : kKindPolygon;
    map_object_t &o = *AddNewObject(map, kind);
    o.kind = static_cast<uint8_t>(kind);
    o.label = Pick(kLabels);
    const point_t at = Near(area);
    if (kind == kKindPoint) {
      if (rng() % 6 == 0) {
        // A waypoint gets the flag alone and no type.
        o.flags |= kObjWaypoint;
      } else {
        AssignObjectType(o, map.type_set, Pick(kPointCodes), kind);
      }
      for (unsigned n = 1 + rng() % 2; n > 0; --n) AddObjectPointItem(o.points, {at.x, at.y, -1, 0, 0});
    } else if (kind == kKindPolyline) {
      // One polyline in eight is a track and one a route, both without a type.
      const unsigned wtr = rng() % 8;
      if (wtr == 0)
        o.flags |= kObjTrack;
      else if (wtr == 1)
        o.flags |= kObjRoute;
      else
        AssignObjectType(o, map.type_set, Pick(kLineCodes), kind);
      if (rng() % 4 == 0) o.flags |= kObjDirIndicator;
      for (unsigned n = 1 + rng() % 2; n > 0; --n) {
        object_element_t e;
        e.points = Path(at, 2 + static_cast<int>(rng() % 6), 0.02f);
        // Decided for each element, so an object may be left with no element that shows.
        e.deleted = rng() % 10 == 0;
        AddObjectElement(o.elements, e);
      }
    } else {
      AssignObjectType(o, map.type_set, Pick(kAreaCodes), kind);
      const float size = Uniform(0.005f, 0.15f);
      AddObjectElement(o.elements, Ring(at, size, 0));
      // The hole sits in the middle: with size 0.1 it runs from 0.025 to 0.075 on both axes.
      if (rng() % 2) AddObjectElement(o.elements, Ring({at.x + size / 4, at.y + size / 4}, size / 2, 1));
    }
    if (rng() % 10 == 0) o.flags |= kObjDeleted;
    // Points into the map's own list of files. No geometry is refreshed here; the caller does
    // that, through FinishLoadedMap or RefreshObjectGeometry.
    if (rng() % 10 == 0 && !map.source_files.empty()) o.source_file = &map.source_files.front();
    return o;
  }

  // A map of a loaded file: objects, a detached source file holding some, two images.
  void MakeMap(map_data_t &map, const rect_t &area, int objects) {
    map.type_set = &GarminTypeSet;
    // Has to precede the objects, because AddRandomObject assigns a file only when the map already
    // has one.
    map.source_files.emplace_back().detached = 1;
    for (int i = 0; i < objects; ++i) AddRandomObject(map, area);
    for (int i = 0; i < 2; ++i) {
      const point_t at = Near(area);
      map.attachments.emplace_back().bounds = {at.x, at.y, at.x + 0.1f, at.y + 0.08f};
    }
    // Comes last, when all objects and images are in place; the test then expects a built index.
    FinishLoadedMap(map);
  }

  // Zoomed in and out, turned or not, over the map, past its edge or over nothing.
  void RandomView() {
    const bool large = rng() % 3 == 0;
    TheView.client_width = large ? 480 : 240;
    TheView.client_height = large ? 640 : 268;
    // A 240-pixel window shows 4 degrees at the first scale, more than the whole map, and 0.03
    // degrees at the last.
    const float ppd[] = {60.0f, 100.0f, 400.0f, 1500.0f, 8000.0f};
    TheView.pixels_per_degree_x = TheView.pixels_per_degree_y = Pick(ppd);
    if (rng() % 4 == 0) {
      TheView.origin_x = Uniform(-1.2f, 1.2f);
      TheView.origin_y = Uniform(-1.2f, 1.2f);
    } else {  // over a town
      const point_t at = Near(TheMap.bounds);
      // Puts the chosen spot at the centre of the unturned window: at 400 pixels per degree, half
      // of 240 pixels is 0.3 degrees to take off.
      TheView.origin_x = at.x - TheMap.bounds.x0 - TheView.client_width / (2 * TheView.pixels_per_degree_x);
      TheView.origin_y = at.y - TheMap.bounds.y0 - TheView.client_height / (2 * TheView.pixels_per_degree_y);
    }
    TheMap.rotation_angle = rng() % 3 == 0 ? Uniform(-3.0f, 3.0f) : 0.0f;
    ShowImagesAndWtr = rng() % 5 != 0;
  }

  answers_t Ask(uint32_t seed) {
    // Seeded anew in each pass. Drawing from rng here would give the second pass other taps.
    std::mt19937 ask(seed);
    answers_t a;
    CRecordingCanvas canvas;
    RenderMapOn(canvas, TheMap, Visible(), render_options_t{});
    a.calls = canvas.calls;
    // Taps anywhere and taps on the objects' own points.
    std::vector<point_t> targets;
    // Collected by walking the lists, whatever UseObjectIndex says, and with no check for
    // deletion, so some taps aim at hidden objects.
    for (const object_list_t &list : TheMap.lists)
      for (const map_object_t &o : list.objects) {
        if (!o.points.empty()) targets.push_back({o.points[0].x, o.points[0].y});
        if (!o.elements.empty() && !o.elements[0].points.empty()) targets.push_back(o.elements[0].points[0]);
      }
    for (int i = 0; i < 30; ++i) {
      // From -10 to 249 and -10 to 279, a little past the small window on every side. Odd taps are
      // then moved to within two pixels of an object's point.
      int32_t x = static_cast<int32_t>(ask() % 260) - 10, y = static_cast<int32_t>(ask() % 290) - 10;
      if (i % 2 && !targets.empty()) {
        const point_t p = targets[ask() % targets.size()];
        x = MapXToScreen(p.x) + static_cast<int32_t>(ask() % 5) - 2;
        y = MapYToScreen(p.y) + static_cast<int32_t>(ask() % 5) - 2;
      }
      const std::list<map_object_t> &areas = TheMap.lists[kKindPolygon].objects;
      a.taps.push_back(Picked(HitTestAt(x, y, i % 7 == 0 && !areas.empty() ? &areas.front() : nullptr)));
    }
    for (int i = 0; i < 4; ++i) {
      point_t p, q;
      ScreenToMap(static_cast<int32_t>(ask() % 240), static_cast<int32_t>(ask() % 268), p);
      ScreenToMap(static_cast<int32_t>(ask() % 240), static_cast<int32_t>(ask() % 268), q);
      // The two corners come in any order and the view may be turned, so each side is sorted
      // before it makes a rectangle.
      SelectInRect({std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)}, false, i % 2);
      for (const selection_item_t &item : Selection) a.selected.push_back(Picked(item));
      // A divider after each rectangle: without it, one item and then two would look the same as
      // two items and then one.
      a.selected.push_back({nullptr, nullptr, nullptr, -2, 0, 0});
    }
    Selection.clear();
    return a;
  }

  void ExpectSameAnswers(const char *when) {
    SCOPED_TRACE(when);
    for (int view = 0; view < 6; ++view) {
      RandomView();
      // Drawn once per view and given to both passes.
      const uint32_t seed = static_cast<uint32_t>(rng());
      UseObjectIndex = true;
      const answers_t indexed = Ask(seed);
      UseObjectIndex = false;
      const answers_t walked = Ask(seed);
      // Set back before the assertions, since a failing one leaves the method at once.
      UseObjectIndex = true;
      // Equal lengths are needed before the loop below may index both vectors.
      ASSERT_EQ(indexed.calls.size(), walked.calls.size()) << "view " << view;
      for (size_t i = 0; i < walked.calls.size(); ++i) ASSERT_TRUE(indexed.calls[i] == walked.calls[i]) << "call " << i;
      ASSERT_EQ(indexed.taps, walked.taps) << "view " << view;
      ASSERT_EQ(indexed.selected, walked.selected) << "view " << view;
    }
  }

  // Chooses a list first and an object in it second, so a short list is hit as often as a long
  // one. Returns null for an empty list and may return a deleted object.
  map_object_t *AnyObject() {
    object_list_t &list = TheMap.lists[rng() % 3];
    if (list.objects.empty()) return nullptr;
    return &*std::next(list.objects.begin(), static_cast<std::ptrdiff_t>(rng() % list.objects.size()));
  }

  // The edits of the map the editing code makes, each keeping boxes and indexes as it does.
  void RandomEdit() {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    map_object_t *o = AnyObject();
    // Moving has two chances in eight, and 7 changes nothing.
    switch (rng() % 8) {
      case 0:
      case 1:  // moved, or an element reshaped: the polygon may change its place in the list
        if (!o) break;
        for (object_point_t &p : o->points) p.x += Uniform(-0.3f, 0.3f);
        for (object_element_t &e : o->elements)
          if (rng() % 2)
            for (point_t &p : e.points) p = {p.x * Uniform(0.9f, 1.1f), p.y + Uniform(-0.2f, 0.2f)};
        // Follows the change of coordinates, so that the object's box is worked out from the new
        // ones.
        RefreshObjectGeometry(*o, TheMap, true);
        break;
      case 2:  // created
        RefreshObjectGeometry(AddRandomObject(TheMap, TheMap.bounds), TheMap, true);
        break;
      case 3:  // deleted or restored, an element deleted
        if (!o) break;
        if (rng() % 2 || o->elements.empty()) {
          // Only the flag flips and no geometry is refreshed, so the answers have to agree without
          // the index being told.
          o->flags ^= kObjDeleted;
        } else {
          o->elements[0].deleted ^= 1;
          RefreshObjectGeometry(*o, TheMap, true);
        }
        break;
      case 4:  // its file detached or attached again
        if (!TheMap.source_files.empty()) TheMap.source_files.front().detached ^= 1;
        break;
      case 5:  // an image moved
        if (!TheMap.attachments.empty()) {
          image_t &image = TheMap.attachments.front();
          image.bounds.x0 += 0.05f;
          image.bounds.x1 += 0.05f;
          // The image's bounds were changed by hand, so the map is told afterwards; otherwise the
          // index could still hold the old place.
          ObjectBoundsChanged(TheMap, image);
        }
        break;
      case 6:
        if (o && o->kind == kKindPolygon) RefreshHoles(o);
        break;
      default:
        break;
    }
  }

  // A whole-map edit through a backup: moves one object of the copy.
  void PerformBackupEdit() {
    // Drawn outside the action and captured by value, so what the action does depends only on the
    // map it finds and not on the state of rng when it runs.
    const size_t n = rng();
    PerformAction(new CTestAction(kUndoByBackup, "move by backup", [n] {
      object_list_t &list = TheMap.lists[kKindPolyline];
      if (list.objects.empty()) return true;
      map_object_t &o = *std::next(list.objects.begin(), static_cast<std::ptrdiff_t>(n % list.objects.size()));
      for (object_element_t &e : o.elements)
        for (point_t &p : e.points) p.x += 0.4f;
      RefreshObjectGeometry(o, TheMap, true);
      return true;
    }));
  }

  std::mt19937 rng;
};

TEST_F(IndexedView, DrawsTapsAndSelectsAsTheWalkDoes) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    rng.seed(seed);
    // History goes before the map, so that no action recorded for the previous seed's map outlives
    // it.
    ClearActionHistory();
    ClearMapData(TheMap);
    MakeMap(TheMap, {0.0f, 0.0f, 1.0f, 1.0f}, 400);
    // Without a built index both passes could walk the lists, and the test would prove nothing.
    ASSERT_TRUE(TheMap.lists[kKindPolyline].index.built());
    ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers("loaded"));
    for (int round = 0; round < 6; ++round) {
      for (int e = 0; e < 8; ++e) RandomEdit();
      ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers("edited"));
    }

    PerformBackupEdit();
    ASSERT_TRUE(CanUndo());
    ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers("whole-map edit"));
    // Smaller edits made after the backup, so that undo starts from a map that differs from the
    // one the action left.
    for (int e = 0; e < 4; ++e) RandomEdit();
    UndoLastAction();
    ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers("undone"));
    RedoLastAction();
    ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers("redone"));
    UndoLastAction();
    ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers("undone again"));

    map_data_t second;
    // Overlaps the first map's area between 0.6 and 1 in x and 0 and 0.6 in y, so the joined map
    // has objects of both in one place.
    MakeMap(second, {0.6f, -0.4f, 1.6f, 0.6f}, 300);
    // "Add File" cannot be undone: it asks first.
    trova_test::QueueYesNoAnswer(true);
    ASSERT_TRUE(PerformAction(NewAddMapAction(&second)));
    ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers("joined"));
    for (int e = 0; e < 8; ++e) RandomEdit();
    ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers("joined and edited"));
  }
}

}  // namespace
