#pragma once
// The editing modes over a small map, driven through the framework's pointer entries with a
// fake host: the map of 10..11 E, 50..51 N on the Garmin types with two levels, the view at
// 100 m a pixel on 10.1 E 50.1 N, a clean history, scripted dialogs.
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "editing/editing_fixture.h"
#include "editing/operations/selection_type.h"
#include "fake_mode_host.h"
#include "foundation/settings.h"
#include "model/garmin_types.h"
#include "shell/shell_services.h"
#include "view/modes/mode_menus.h"
#include "view/modes/mouse_modes.h"
#include "view_fixture.h"

namespace view_test {

using trova_test::TakeServiceCalls;
using Calls = std::vector<std::string>;

class ModeTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    editing_test::ResetEditingState();
    if (!SettingsKey) OpenSettingsKey();
    RegisterGarminTypeSet();
    TheMap.type_set = &GarminTypeSet;
    TheMap.bits = {24, 22};
    TheMap.zoom = {0, 1};
    SetBounds({10.0f, 50.0f, 11.0f, 51.0f}, std::cos(50.5f * 0.017453292f));
    TheView.shown_level = 0;
    TheView.scale = 100.0f;
    UpdateViewTransform();
    CenterViewOn({10.1f, 50.1f});
    ModeHost = &host;
    MouseState = mouse_state_t{};
    std::copy(MouseModes, MouseModes + kMouseModeCount, saved_);
    LastTypeByKind[0] = LastTypeByKind[1] = LastTypeByKind[2] = 0;
    TakeServiceCalls();
  }
  void TearDown() override {
    EndModeCapture();
    std::copy(saved_, saved_ + kMouseModeCount, MouseModes);
    CurrentMouseMode = nullptr;
    CurrentMouseModeIndex = 0;
    ModeHost = nullptr;
    editing_test::ResetEditingState();
    ViewTest::TearDown();
  }

  // Makes `mode` the current mode of index `index`, initialised and activated.
  void Use(int32_t index, CMouseMode &mode) {
    MouseModes[index] = &mode;
    ASSERT_TRUE(mode.Init());
    CurrentMouseMode = nullptr;
    SetMouseMode(index);
    host.repaints = 0;
  }

  // The window pixel of a map point in the unturned view.
  static screen_point_t At(float x, float y) { return {MapXToScreen(x), MapYToScreen(y)}; }
  static screen_point_t At(const point_t &p) { return At(p.x, p.y); }

  // A press and a release at once (no move between), as the map window hands them on.
  void Tap(screen_point_t p, uint32_t flags = 0) {
    MapPointerDown(p.x, p.y, flags);
    MapPointerUp(p.x, p.y, flags);
  }
  // A press, moves along the way `ms` later, and the release at the end.
  void Drag(screen_point_t from, screen_point_t to, uint32_t ms = 1000, uint32_t flags = 0) {
    MapPointerDown(from.x, from.y, flags);
    host.ticks += ms;
    MapPointerMove((from.x + to.x) / 2, (from.y + to.y) / 2, flags);
    MapPointerMove(to.x, to.y, flags);
    MapPointerUp(to.x, to.y, flags);
  }

  // Lines of the last paint of the mode, by colour.
  std::vector<std::vector<screen_point_t>> Paint(uint32_t color) {
    host.drawn.clear();
    ForwardDrawToMode(nullptr, mode_rect_t{0, 0, TheView.client_width, TheView.client_height});
    return host.LinesIn(color);
  }

  static map_object_t *Line(std::vector<point_t> points, uint16_t code = 0x0006) {
    object_element_t e;
    e.points = std::move(points);
    map_object_t *o = model_test::AddObject(TheMap, kKindPolyline, {e}, code);
    RefreshObjectGeometry(*o, TheMap, false);
    return o;
  }
  static map_object_t *Ring(std::vector<point_t> points, uint16_t code = 0x0003) {
    object_element_t e;
    e.points = std::move(points);
    map_object_t *o = model_test::AddObject(TheMap, kKindPolygon, {e}, code);
    RefreshObjectGeometry(*o, TheMap, false);
    return o;
  }
  static map_object_t *Point(float x, float y, uint16_t code = 0x2a00, uint8_t flags = 0) {
    map_object_t *o = model_test::AddPoint(TheMap, x, y, flags);
    AssignObjectType(*o, TheMap.type_set, code, kKindPoint);
    RefreshObjectGeometry(*o, TheMap, false);
    return o;
  }
  static selection_item_t Whole(map_object_t *o, int32_t element = -1) {
    return editing_test::WholeObject(o, element);
  }
  static std::vector<std::string> History() { return editing_test::Names(UndoList); }

  FakeModeHost host;

 private:
  CMouseMode *saved_[kMouseModeCount] = {};
};

}  // namespace view_test
