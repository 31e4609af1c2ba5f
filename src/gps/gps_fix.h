#pragma once
// One GPS fix: what the receiver last reported. A field means something only while its bit of
// `flags` is set; a new fix has flags 0.
#include <cstdint>

// Validity bits of gps_fix_t::flags.
enum : uint32_t {
  kFixTime = 0x1,
  kFixPosition = 0x2,
  kFixHorizontalError = 0x4,
  kFixAltitude = 0x8,
  kFixVerticalError = 0x10,
  kFixGeoidSeparation = 0x20,
  kFixDepth = 0x40,
  kFixCourse = 0x80,
  kFixMagneticVariation = 0x100,
  kFixSpeed = 0x200,
  kFixVerticalSpeed = 0x400,
  kFixSatellites = 0x800,
  kFixType = 0x1000,
};

struct gps_fix_t {
  // OLE automation date, UTC.
  double time;
  // Degrees, east and north positive.
  float longitude;
  float latitude;
  // Metres (Garmin, "PGRME") or a dilution of precision ("GPGSA").
  float horizontal_error;
  // Metres above mean sea level.
  float altitude;
  float vertical_error;
  float geoid_separation;
  // Metres.
  float depth;
  // Degrees clockwise from north.
  float course;
  // Degrees, east positive.
  float magnetic_variation;
  // km/h.
  float speed;
  // Metres per second, up positive.
  float vertical_speed;
  int32_t satellites_used;
  // 0 invalid .. 11 simulation.
  int32_t fix_type;
  uint32_t flags;
};
