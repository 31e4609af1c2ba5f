#pragma once
// A 240 x 268 window over a map of 1 x 1 degrees at 100 pixels per degree: map x, y lands on
// pixel (100 x, 267 - 100 y) (client height - 1 in general). The Garmin types with the label styles installed.
#include <initializer_list>

#include "model/garmin_types.h"
#include "model/map_object.h"
#include "recording_canvas.h"
#include "view/drawing_resources.h"
#include "view/label_styles.h"
#include "view/renderer.h"
#include "view_fixture.h"

namespace view_test {

class RenderTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    InstallLabelStyleOperations();
    BuildGarminTypeTable();
    RegisterGarminTypeSet();
    CreateTypeSetResources(GarminTypeSet);
    TheMap.type_set = &GarminTypeSet;
    SetBounds({0.0f, 0.0f, 1.0f, 1.0f});
    TheView.pixels_per_degree_x = TheView.pixels_per_degree_y = 100.0f;
    TheView.origin_x = TheView.origin_y = 0.0f;
  }
  // Map point of a pixel of the window.
  static point_t At(int32_t x, int32_t y) {
    return {x / 100.0f, static_cast<float>(TheView.client_height - 1 - y) / 100.0f};
  }

  static map_object_t &Add(unsigned kind, unsigned code, std::initializer_list<point_t> element,
                           const char16_t *label = u"") {
    map_object_t &o = *AddNewObject(TheMap, kind);
    o.kind = static_cast<uint8_t>(kind);
    AssignObjectType(o, &GarminTypeSet, code, kind);
    o.label = label;
    if (kind == kKindPoint) {
      for (const point_t &p : element) AddObjectPointItem(o.points, {p.x, p.y, -1, 0, 0});
    } else {
      object_element_t e;
      e.points.assign(element.begin(), element.end());
      AddObjectElement(o.elements, e);
    }
    RefreshObjectGeometry(o, TheMap, false);
    return o;
  }
  static rect_t Visible() {
    rect_t r;
    GetVisibleMapRect(r);
    return r;
  }
  CRecordingCanvas Render(render_options_t options = {}) {
    CRecordingCanvas canvas;
    RenderMapOn(canvas, TheMap, Visible(), options);
    return canvas;
  }
};

}  // namespace view_test
