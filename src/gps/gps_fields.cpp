#include "gps/gps_fields.h"

#include <cmath>
#include <mutex>

#include "foundation/cs_lock.h"
#include "foundation/format_text.h"
#include "foundation/settings.h"
#include "model/map_data.h"
#include "view/view_services.h"
#include "view/view_state.h"

namespace {

// Below this speed (km/h) the course means nothing: no odometer, no turn.
constexpr float kMovingSpeed = 2.0f;
// At or above it the map turns also while slowing down.
constexpr float kCruisingSpeed = 20.0f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr double kFeetPerMetre = 3.2808399;

struct trip_t {
  // The next fix with a time starts the trip.
  bool start_pending = true;
  // Hours, from the fix's time.
  double start = 0.0;
  double elapsed = 0.0;
  double elapsed_at_sample = 0.0;
  double odometer_km = 0.0;
  // km/h.
  float last_speed = 0.0f;
  bool shown = false;
  point_t last_shown = {0.0f, 0.0f};
};

std::mutex FieldsLock;
gps_text_fields_t Fields = {};
trip_t Trip;
gps_view_requests_t Requests;

template <size_t N>
void Set(char16_t (&field)[N], const char *text) {
  FormatText(field, N, "%s", text);
}

void FormatVerticalError(char16_t *text, float error) {
  double value = error;
  if (UnitSettings.elevation_unit == 0) value *= kFeetPerMetre;
  const double digits = std::floor(std::fabs(value) + 0.05);
  FormatText(text, kUnitTextSize, "%s%.0f", value < 0.0 ? "-" : "", digits);
}

void UpdatePosition(const gps_fix_t &fix) {
  gps_text_fields_t &f = Fields;
  if (!(fix.flags & kFixPosition)) {
    // The position keeps its last text.
    Set(f.horizontal_error, "---");
    return;
  }
  char16_t lat[kUnitTextSize], lon[kUnitTextSize];
  FormatCoordinate(lat, fix.latitude, u'N', u'S');
  FormatCoordinate(lon, fix.longitude, u'E', u'W');
  if (fix.flags & kFixHorizontalError) {
    FormatDistance(f.horizontal_error, f.horizontal_error_unit, fix.horizontal_error);
    FormatText(f.position, kGpsPositionTextSize, "%s %s \u00b1 %s %s", ToUtf8(lat).c_str(), ToUtf8(lon).c_str(),
               ToUtf8(f.horizontal_error).c_str(), ToUtf8(f.horizontal_error_unit).c_str());
  } else {
    Set(f.horizontal_error, "---");
    FormatText(f.position, kGpsPositionTextSize, "%s %s", ToUtf8(lat).c_str(), ToUtf8(lon).c_str());
  }
  const point_t at = {fix.longitude, fix.latitude};
  if (!Trip.shown || at.x != Trip.last_shown.x || at.y != Trip.last_shown.y) {
    Trip.shown = true;
    Trip.last_shown = at;
    Requests.moved = true;
  }
  Requests.has_position = true;
  Requests.position = at;
}

void UpdateSpeed(const gps_fix_t &fix) {
  gps_text_fields_t &f = Fields;
  if (!(fix.flags & kFixSpeed)) {
    Set(f.speed, "---");
    return;
  }
  const float speed = fix.speed;
  FormatSpeed(f.speed, f.speed_unit, speed);
  if (speed > kMovingSpeed)
    Trip.odometer_km += static_cast<double>(static_cast<float>(Trip.elapsed - Trip.elapsed_at_sample) * speed);
  // Slow samples move the sample time too: a stop adds nothing when the travel resumes.
  Trip.elapsed_at_sample = Trip.elapsed;
  FormatDistance(f.odometer, f.odometer_unit, static_cast<float>(Trip.odometer_km * 1000.0));
  char16_t unit[kUnitTextSize];
  FormatSpeed(f.average_speed, unit, Trip.elapsed != 0.0 ? static_cast<float>(Trip.odometer_km / Trip.elapsed) : 0.0f);
  const float acceleration = (speed - Trip.last_speed) * 0.2777f;
  Trip.last_speed = speed;
  // A receiver slowing down in town swings its course about; the map keeps still then. The
  // course itself must be known.
  if (speed > kMovingSpeed && (speed >= kCruisingSpeed || acceleration >= 0.0f) && (fix.flags & kFixCourse)) {
    Requests.turn = true;
    Requests.angle = (360.0f - fix.course) * kDegreesToRadians;
  }
}

void UpdateAltitude(const gps_fix_t &fix) {
  gps_text_fields_t &f = Fields;
  if (fix.flags & kFixAltitude)
    FormatElevationMetres(f.altitude, f.altitude_unit, fix.altitude);
  else
    Set(f.altitude, "---");
  GetElevationUnit(f.vertical_error_unit);
  if (fix.flags & kFixVerticalError)
    FormatVerticalError(f.vertical_error, fix.vertical_error);
  else
    Set(f.vertical_error, "---");
}

}  // namespace

uint32_t SnrBarWidth(uint32_t span, int32_t in_view) {
  const int32_t shown = in_view < kGpsSatelliteSlots ? in_view : kGpsSatelliteSlots;
  return span / (shown <= 0 ? 13u : static_cast<uint32_t>(shown) + 1u);
}

const char *FixTypeName(int32_t fix_type) {
  static const char *const kNames[] = {"Invalid",   "Unknown", "2D",  "3D",        "2D diff",   "3d diff",
                                       "Prec",      "RTK",     "Float RTK", "Estimated", "Manual", "Simulation"};
  if (fix_type < 0 || fix_type >= static_cast<int32_t>(sizeof kNames / sizeof kNames[0])) return "Unknown";
  return kNames[fix_type];
}

void GetGpsTextFields(gps_text_fields_t &out) {
  std::lock_guard<std::mutex> guard(FieldsLock);
  out = Fields;
}

void UpdateGpsTextFields(const gps_fix_t &fix) {
  std::lock_guard<std::mutex> guard(FieldsLock);
  gps_text_fields_t &f = Fields;
  Set(f.fix_type, (fix.flags & (kFixType | kFixSatellites)) ? FixTypeName(fix.fix_type) : "--");
  if (fix.flags & kFixSatellites)
    FormatGroupedInteger(f.satellites, fix.satellites);
  else
    Set(f.satellites, "--");
  UpdatePosition(fix);
  if (fix.flags & kFixTime) {
    const double hours = fix.time * 24.0;
    if (Trip.start_pending) {
      Trip.start = hours;
      Trip.elapsed_at_sample = 0.0;
      Trip.odometer_km = 0.0;
      Trip.start_pending = false;
    }
    Trip.elapsed = hours - Trip.start;
  }
  UpdateSpeed(fix);
  UpdateAltitude(fix);
}

void ResetGpsTrip() {
  std::lock_guard<std::mutex> guard(FieldsLock);
  Trip.start_pending = true;
}

void SetNaviBarPlaceholders() {
  std::lock_guard<std::mutex> guard(FieldsLock);
  gps_text_fields_t &f = Fields;
  char16_t zero[kUnitTextSize];
  if (!f.speed[0]) {
    FormatSpeed(zero, f.speed_unit, 0.0f);
    Set(f.speed, "SPD");
  }
  if (!f.average_speed[0]) Set(f.average_speed, "ASP");
  if (!f.odometer[0]) {
    FormatDistance(zero, f.odometer_unit, 0.0f);
    Set(f.odometer, "ODO");
  }
  if (!f.altitude[0]) {
    FormatElevationMetres(zero, f.altitude_unit, 0.0f);
    Set(f.altitude, "ALT");
  }
  if (!f.horizontal_error[0]) {
    Set(f.horizontal_error, "HDOP");
    Set(f.horizontal_error_unit, "m");
  }
  if (!f.vertical_error[0]) {
    GetElevationUnit(f.vertical_error_unit);
    Set(f.vertical_error, "VDOP");
  }
  if (!f.satellites[0]) Set(f.satellites, "ST");
}

void ResetGpsTextFields() {
  std::lock_guard<std::mutex> guard(FieldsLock);
  Fields = {};
  Trip = trip_t{};
  Requests = gps_view_requests_t{};
}

gps_view_requests_t TakeGpsViewRequests() {
  std::lock_guard<std::mutex> guard(FieldsLock);
  gps_view_requests_t taken = Requests;
  Requests = gps_view_requests_t{};
  return taken;
}

void ApplyGpsViewRequests(const gps_view_requests_t &requests) {
  bool turned = false;
  if (requests.turn) {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    if (TheView.rotate) {
      TheMap.rotation_angle = requests.angle;
      turned = true;
    }
  }
  if (turned) RedrawMap();
  if (requests.moved) RepaintMapWindow();
  if (requests.has_position && ReadSettingBool(u"KeepCursorVisible", true)) KeepGpsCursorInView(requests.position);
}

bool KeepGpsCursorInView(const point_t &position) {
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    const rect_t &bounds = TheMap.bounds;
    if (bounds.x1 < bounds.x0 || bounds.y1 < bounds.y0) return false;
    rect_t visible;
    GetVisibleMapRect(visible);
    const view_state_t &v = TheView;
    // Pixels right of the left edge and above the bottom edge, as the unturned window has them.
    double x = (static_cast<double>(position.x) - visible.x0) * v.pixels_per_degree_x;
    double y = (static_cast<double>(position.y) - visible.y0) * v.pixels_per_degree_y;
    if (v.rotate && TheMap.rotation_angle != 0.0f) {
      // Where the turned picture shows the point: the turn CenterViewLookAhead makes, undone
      // about the same centre.
      const double cx = v.client_width / 2, cy = v.client_height / 2;
      const double a = TheMap.rotation_angle, c = std::cos(a), s = std::sin(a);
      const double dx = x - cx, dy = y - cy;
      x = dx * c + dy * s + cx;
      y = dy * c - dx * s + cy;
    }
    const double w = v.client_width, h = v.client_height;
    // The look-ahead puts the cursor on the whole pixel below 0.2 of the height; that pixel
    // belongs to the box, or a receiver standing still would re-centre (and re-render) at
    // every fix. Half a pixel absorbs the rounding of float degrees.
    const double bottom = std::trunc(0.2 * h) - 0.5;
    if (x >= 0.4 * w && x <= 0.6 * w && y >= bottom && y <= 0.3 * h) return false;
  }
  CenterViewLookAhead(position);
  RedrawMap();
  return true;
}
