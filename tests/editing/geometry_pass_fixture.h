#pragma once
// Shared by the tests of the geometry passes (trim, generalisation, inner rings, slicing): the
// live parts of an object, a road with routing references, the message log's warnings.
#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

#include "editing_fixture.h"
#include "formats/message_log.h"
#include "model/object_extra.h"

namespace editing_test {

using points_t = std::vector<std::pair<float, float>>;

inline points_t PointsOf(const point_vector &points) {
  points_t out;
  for (const point_t &p : points) out.emplace_back(p.x, p.y);
  return out;
}

// The same ring, whichever point it starts at.
inline bool SameRing(const points_t &a, const points_t &b) {
  if (a.size() != b.size()) return false;
  for (size_t shift = 0; shift < a.size(); ++shift) {
    size_t i = 0;
    while (i < a.size() && a[(i + shift) % a.size()] == b[i]) ++i;
    if (i == a.size()) return true;
  }
  return a.empty();
}

// The points of each undeleted element, in element order.
inline std::vector<points_t> LiveElements(const map_object_t &o) {
  std::vector<points_t> out;
  for (const object_element_t &e : o.elements)
    if (!e.deleted) out.push_back(PointsOf(e.points));
  return out;
}

// (point index, node id) of each reference of the object's first element.
inline std::vector<std::pair<uint32_t, uint32_t>> NodeRefs(const map_object_t &o) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  if (o.extra)
    for (const node_ref_t &ref : o.extra->nodes) out.emplace_back(ref.point_index, ref.node ? ref.node->id : 0);
  return out;
}

// A road of TheMap through `points` (one element) with a node on each point index of `at`,
// node ids 1, 2, ... in that order; measured as a loaded one is.
inline map_object_t *AddRoad(std::initializer_list<point_t> points, std::initializer_list<uint32_t> at) {
  map_object_t *road = AddObject(TheMap, kKindPolyline, {Element(points)});
  road->label = u"Main Street";
  object_extra_t &extra = GetObjectExtra(&road->extra);
  extra.road_id = 7;
  extra.nodes.resize(at.size());
  size_t i = 0;
  for (uint32_t index : at) {
    routing_node_t &node = TheMap.nodes.emplace_back();
    node.id = static_cast<uint32_t>(i + 1);
    extra.nodes[i++] = node_ref_t{index, &node};
  }
  RefreshObjectGeometry(*road, TheMap, false);
  return road;
}

inline map_object_t *AddLine(std::initializer_list<point_t> points) {
  map_object_t *o = AddObject(TheMap, kKindPolyline, {Element(points)});
  RefreshObjectGeometry(*o, TheMap, false);
  return o;
}

// The log's lines that begin "WARNING".
inline std::vector<std::string> LoggedWarnings() {
  std::vector<std::string> out;
  const std::string text = ToUtf8(CopyMessageLog().c_str());
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (line.rfind("WARNING", 0) == 0) out.push_back(line);
    at = end + 2;
  }
  return out;
}

// Runs `work` on a thread with a stack of 128 KB: a buffer or a recursion sized by the input
// overflows it where the default 8 MB would hide the fault.
inline void RunOnSmallStack(std::function<void()> work) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 128 * 1024);
  pthread_t thread;
  auto run = [](void *arg) -> void * {
    (*static_cast<std::function<void()> *>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &work), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

inline const std::string kCannotUndoHead = "AskYesNo: Please be aware that the action cannot be undone later:\n '";

}  // namespace editing_test
