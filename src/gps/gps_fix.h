#pragma once
// One GPS fix and the satellites in view. A field of gps_fix_t means something only while its
// bit is set in `flags`; a new fix has flags 0.
#include <cstdint>

enum : uint32_t {
  kFixTime = 0x1,
  kFixPosition = 0x2,
  kFixHorizontalError = 0x4,
  kFixAltitude = 0x8,
  kFixVerticalError = 0x10,
  kFixGeoidSeparation = 0x20,
  kFixDepth = 0x40,
  kFixCourse = 0x80,
  kFixVariation = 0x100,
  kFixSpeed = 0x200,
  kFixVerticalSpeed = 0x400,
  kFixSatellites = 0x800,
  kFixType = 0x1000,
};

// Fix types: 0 invalid, 1 unknown, 2 2D, 3 3D, 4 2D differential, 5 3D differential, 6 precise,
// 7 RTK, 8 float RTK, 9 estimated, 10 manual input, 11 simulation.
enum : int32_t { kFixTypeInvalid = 0, kFixTypeUnknown = 1, kFixTypeSimulation = 11 };

struct gps_fix_t {
  // OLE automation date (days since 1899-12-30), UTC.
  double time;
  // Degrees, east and north positive.
  float longitude;
  float latitude;
  // Metres from the Garmin protocol and PGRME, the dilution of precision from GPGSA.
  float horizontal_error;
  // Metres above mean sea level.
  float altitude;
  float vertical_error;
  float geoid_separation;
  float depth;
  // Degrees clockwise from north; magnetic variation east positive.
  float course;
  float variation;
  // km/h; vertical speed in metres per second, up positive.
  float speed;
  float vertical_speed;
  int32_t satellites;
  int32_t fix_type;
  uint32_t flags;
};
static_assert(sizeof(gps_fix_t) == 64, "the fix is sixteen 32-bit words");

constexpr int kGpsSatelliteSlots = 12;

struct gps_sat_t {
  // 0 for a free entry.
  int32_t prn;
  // dB; degrees; degrees.
  int32_t snr;
  int32_t elevation;
  int32_t azimuth;
  uint8_t in_use;
};

struct gps_sat_table_t {
  gps_sat_t sats[kGpsSatelliteSlots];
  // 0 to 99.
  int32_t in_view;
  int32_t in_use;
};
