// Receiver bytes into both protocols, cut into blocks as a port thread would read them (the
// first byte chooses the cut), and the whole input into the sentence parser. The checks trap
// when a count leaves its range or a Garmin position leaves the Earth.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "gps/garmin_protocol.h"
#include "gps/gps_link.h"
#include "gps/gps_services.h"
#include "gps/nmea0183.h"
#include "model/map_data.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

template <class Protocol>
void Feed(Protocol &p, const uint8_t *data, size_t size, size_t block) {
  p.Start();
  for (size_t at = 0; at < size; at += block) {
    const size_t n = size - at < block ? size - at : block;
    p.OnData(data + at, static_cast<uint32_t>(n));
    p.OnData(nullptr, 0);
  }
  p.Stop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  // A few seconds of a receiver; the large seeds would only slow the search.
  if (size > 4096) size = 4096;
  const size_t block = 1 + data[0] % 64;
  GpsUpdatePeriod = 0;
  CNMEA0183 nmea;
  Feed(nmea, data + 1, size - 1, block);
  CGarminProtocol garmin;
  Feed(garmin, data + 1, size - 1, block);
  gps_fix_t fix{};
  gps_sat_table_t sats{};
  ParseNmeaSentences(reinterpret_cast<const char *>(data), size, fix, sats);
  Check(sats.in_view >= 0 && sats.in_view <= 99 && sats.in_use >= 0 && sats.in_use <= 99);
  if (size >= 64) {
    gps_fix_t g{};
    if (GarminPvtToFix(data, &g)) Check(std::fabs(g.latitude) <= 90.0f && std::fabs(g.longitude) <= 180.0f);
  }
  // The live track grows with every position: start each input on an empty map.
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  ClearMapData(TheMap);
  DropLiveTrack();
  return 0;
}
