/*
 * Checks how an object's extra record and the waypoint, track or route record it owns are made,
 * copied and deleted. Ownership is followed with a track type that counts its live instances, so a
 * test using that counter must zero it before making records. A copy is expected to get arrays and
 * a W/T/R record of its own, while cities, zips, highways, routing nodes and waypoint objects stay
 * shared by pointer. The clone tests check the record types by themselves, without an extra record
 * around them.
 */
#include "model/object_extra.h"

#include <gtest/gtest.h>

#include "model/map_object.h"
#include "model/wtr_records.h"

namespace {

// Counts live records, to see that the extra record deletes its W/T/R record through the base.
int live_tracks = 0;
// Both constructors count, so a clone raises the total just as a new record does. Without the
// Clone override, a copy would be a plain track_info_t and escape the count.
struct counted_track_t : track_info_t {
  counted_track_t() { ++live_tracks; }
  counted_track_t(const counted_track_t &o) : track_info_t(o) { ++live_tracks; }
  ~counted_track_t() override { --live_tracks; }
  counted_track_t *Clone() const override { return new counted_track_t(*this); }
};

}  // namespace

TEST(ObjectExtra, MadeOnFirstUseWithItsDefaults) {
  map_object_t object;
  // The field starts null. The call makes the record and stores it through the field's address;
  // the repeated call at the end must find that record, not replace it.
  object_extra_t &extra = GetObjectExtra(&object.extra);
  EXPECT_EQ(object.extra, &extra);
  EXPECT_EQ(extra.road_id, -1);
  EXPECT_EQ(extra.route_params, 0);
  EXPECT_EQ(extra.city, nullptr);
  EXPECT_EQ(extra.zip, nullptr);
  EXPECT_EQ(extra.highway, nullptr);
  EXPECT_TRUE(extra.nodes.is_null());
  EXPECT_TRUE(extra.other_keys.empty());
  EXPECT_EQ(extra.wtr, nullptr);
  EXPECT_EQ(&GetObjectExtra(&object.extra), &extra);
}

TEST(ObjectExtra, CopyTakesEveryFieldAndClonesTheWtrRecord) {
  live_tracks = 0;
  city_t city;
  zip_t zip;
  highway_t highway;
  routing_node_t node;
  object_extra_t source;
  source.city = &city;
  source.zip = &zip;
  source.highway = &highway;
  source.house_number = u"5a";
  source.street_desc = u"Main";
  source.phone = u"123";
  source.road_id = 17;
  source.route_params = 32851;
  source.nodes.resize(1);
  // The node, like the city, zip and highway, lives on the stack, so neither record may delete
  // what these pointers refer to.
  source.nodes[0] = {3, &node};
  source.other_keys = u"Foo=1\r\n";
  auto *track = new counted_track_t;
  track->color = 0xff;
  source.wtr = track;

  object_extra_t *copy = ConstructObjectExtraCopy(source);
  EXPECT_EQ(copy->city, &city);
  EXPECT_EQ(copy->zip, &zip);
  EXPECT_EQ(copy->highway, &highway);
  EXPECT_EQ(copy->house_number, pstring(u"5a"));
  EXPECT_EQ(copy->street_desc, pstring(u"Main"));
  EXPECT_EQ(copy->phone, pstring(u"123"));
  EXPECT_EQ(copy->road_id, 17);
  EXPECT_EQ(copy->route_params, 32851);
  ASSERT_EQ(copy->nodes.size(), 1u);
  // The array has storage of its own, yet its entries point to the same node.
  EXPECT_NE(copy->nodes.data(), source.nodes.data());
  EXPECT_EQ(copy->nodes[0].node, &node);
  EXPECT_EQ(copy->nodes[0].point_index, 3u);
  EXPECT_EQ(copy->other_keys, pstring(u"Foo=1\r\n"));
  ASSERT_NE(copy->wtr, nullptr);
  EXPECT_NE(copy->wtr, source.wtr);
  EXPECT_EQ(static_cast<track_info_t *>(copy->wtr)->color, 0xffu);
  // The original and its clone, one each.
  EXPECT_EQ(live_tracks, 2);

  // A source without a W/T/R record leaves the target without one.
  object_extra_t plain;
  CopyObjectExtra(*copy, plain);
  EXPECT_EQ(copy->wtr, nullptr);
  // Falling from 2 to 1 shows that the target's old clone was deleted, not merely unlinked. The
  // road_id of 17 also gives way to the default -1.
  EXPECT_EQ(live_tracks, 1);
  EXPECT_EQ(copy->road_id, -1);

  // Copying a record into itself keeps its W/T/R record.
  CopyObjectExtra(source, source);
  // Source and target are one record here, so freeing the target's track before cloning the
  // source's would read freed memory.
  EXPECT_EQ(source.wtr, track);
  FreeObjectExtra(&copy);
  EXPECT_EQ(copy, nullptr);
}

TEST(ObjectExtra, AssignFromAnEmptyFieldChangesNothing) {
  object_extra_t *empty = nullptr;
  object_extra_t *target = nullptr;
  // Both arguments are addresses of pointer fields. An empty source neither makes a record for a
  // null target nor clears an existing one.
  AssignObjectExtra(&target, &empty);
  EXPECT_EQ(target, nullptr);

  object_extra_t *existing = new object_extra_t;
  existing->road_id = 4;
  target = existing;
  AssignObjectExtra(&target, &empty);
  EXPECT_EQ(target, existing);
  EXPECT_EQ(target->road_id, 4);

  object_extra_t *source = new object_extra_t;
  source->road_id = 9;
  object_extra_t *fresh = nullptr;
  // A null target gets a record of its own, which is why fresh and source are freed separately
  // below.
  AssignObjectExtra(&fresh, &source);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->road_id, 9);
  FreeObjectExtra(&fresh);
  FreeObjectExtra(&source);
  FreeObjectExtra(&target);
}

TEST(ObjectExtra, DestroyingTheObjectDeletesTheWtrRecord) {
  live_tracks = 0;
  {
    map_object_t object;
    GetObjectExtra(&object.extra).wtr = new counted_track_t;
    EXPECT_EQ(live_tracks, 1);
  }
  EXPECT_EQ(live_tracks, 0);
}

TEST(WtrRecords, WaypointCloneIsDeep) {
  waypoint_info_t w;
  w.time = 25569.0;
  w.altitude = 10;
  w.proximity = 2;
  w.depth = 3;
  w.temperature = 4;
  w.foreground = 5;
  w.background = 6;
  // The display value 3 shares the flags word with the two flag bits; the mask must give it back
  // alone.
  w.flags = kWptTime | kWptSymbol | 3;
  w.symbol = 18;
  std::unique_ptr<waypoint_info_t> c(w.Clone());
  EXPECT_EQ(c->kind, kWtrWaypoint);
  EXPECT_TRUE(c->link.empty());
  EXPECT_TRUE(c->extra_text.empty());
  EXPECT_EQ(c->time, 25569.0);
  EXPECT_EQ(c->altitude, 10.0f);
  EXPECT_EQ(c->proximity, 2.0f);
  EXPECT_EQ(c->depth, 3.0f);
  EXPECT_EQ(c->temperature, 4.0f);
  EXPECT_EQ(c->foreground, 5u);
  EXPECT_EQ(c->background, 6u);
  EXPECT_EQ(c->flags & kWptDisplayMask, 3);
  EXPECT_EQ(c->symbol, 18);
  c->link = u"http://example.org";
  EXPECT_TRUE(w.link.empty());

  w.link = u"file.jpg";
  w.extra_text = u"x";
  // Called through the base, Clone must still make a full waypoint, or the cast below would be
  // invalid.
  std::unique_ptr<wtr_base_t> d(static_cast<const wtr_base_t &>(w).Clone());
  EXPECT_EQ(d->link, pstring(u"file.jpg"));
  EXPECT_EQ(static_cast<waypoint_info_t &>(*d).extra_text, pstring(u"x"));
}

TEST(WtrRecords, TrackCloneCopiesThePointsOrNone) {
  track_info_t t;
  t.color = 0x123456;
  t.width = 3;
  t.flags = kTrackColor | kTrackWidth;
  std::unique_ptr<track_info_t> empty(t.Clone());
  EXPECT_EQ(empty->kind, kWtrTrack);
  EXPECT_TRUE(empty->points.is_null());
  EXPECT_EQ(empty->width, 3);

  t.points.resize(2);
  EXPECT_EQ(t.points[1].flags, 0);  // new records have no valid field
  // Depth and temperature hold values but are not flagged as valid, since the flags, not the
  // values, mark which fields count.
  t.points[0] = {.time = 1.5, .altitude = 2, .depth = 3, .temperature = 4, .flags = kTptTime | kTptAltitude};
  std::unique_ptr<track_info_t> c(t.Clone());
  ASSERT_EQ(c->points.size(), 2u);
  EXPECT_NE(c->points.data(), t.points.data());
  EXPECT_EQ(c->points[0].time, 1.5);
  EXPECT_EQ(c->points[0].altitude, 2.0f);
  EXPECT_EQ(c->points[0].flags, kTptTime | kTptAltitude);
  EXPECT_EQ(c->color, 0x123456u);
  EXPECT_EQ(c->flags, kTrackColor | kTrackWidth);
}

TEST(WtrRecords, RouteCloneKeepsTheWaypointPointers) {
  map_object_t a, b;
  route_info_t r;
  r.color = 7;
  r.flags = kRouteColor;
  r.waypoints.resize(3);
  EXPECT_EQ(r.waypoints[2], nullptr);
  // Slot 1 stays null on purpose: the clone must keep the gap so that later waypoints keep their
  // positions.
  r.waypoints[0] = &a;
  r.waypoints[2] = &b;
  std::unique_ptr<route_info_t> c(r.Clone());
  EXPECT_EQ(c->kind, kWtrRoute);
  ASSERT_EQ(c->waypoints.size(), 3u);
  EXPECT_NE(c->waypoints.data(), r.waypoints.data());
  EXPECT_EQ(c->waypoints[0], &a);
  EXPECT_EQ(c->waypoints[1], nullptr);
  EXPECT_EQ(c->waypoints[2], &b);
  EXPECT_EQ(c->color, 7u);
  EXPECT_EQ(c->flags, kRouteColor);
}
