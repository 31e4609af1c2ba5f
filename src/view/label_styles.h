#pragma once
// Label placement (decided once per object) and the label draw operations of the 16 styles.
#include <cstdint>

#include "model/map_object.h"
#include "view/map_canvas.h"

struct map_data_t;

// The upright angle of a direction, whole degrees -90..90 counter-clockwise.
int8_t LabelAngle(float dy, float dx);
// Width value (units of 8 pixels, at most 255) and height value of the object's label.
void MeasureLabel(map_object_t &object);
// The width value of the label as the map shows it: a UTF-8 label counts its letters, not the
// bytes that MeasureLabel counted.
uint8_t ShownLabelWidth(const map_object_t &object, const map_data_t &map);
// The turned label font for an object angle, with the map turned by rotation radians when
// rotated: an index -90..90.
int32_t TurnedFontAngle(int32_t object_angle, bool rotated, float rotation);

void PlaceLabelAtPoint(map_object_t &object);
void PlaceLabelAtMiddle(map_object_t &object);
void PlaceLabelOnChord(map_object_t &object);

void DrawLabelCentred(label_draw_context &context, map_object_t &object);
void DrawLabelLeftAtFirstPoint(label_draw_context &context, map_object_t &object);
void DrawLabelCentredAtFirstPoint(label_draw_context &context, map_object_t &object);
void DrawTurnedLabel(label_draw_context &context, map_object_t &object);
void DrawTurnedLabelWithoutCode(label_draw_context &context, map_object_t &object);
void DrawTurnedNumberTruncating(label_draw_context &context, map_object_t &object);
void DrawTurnedNumberRounding(label_draw_context &context, map_object_t &object);
void DrawShieldLabel(label_draw_context &context, map_object_t &object);
void DrawElevationCodeLabel(label_draw_context &context, map_object_t &object);
void DrawLeftNumberTruncating(label_draw_context &context, map_object_t &object);
void DrawLeftNumberRounding(label_draw_context &context, map_object_t &object);

// Stores the placement and draw operations into LabelStyles, before the type sets copy them.
void InstallLabelStyleOperations();
