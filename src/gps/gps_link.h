#pragma once
// The GPS link: one port thread per serial port tried (one when ComAuto names a port, COM1 to
// COM9 otherwise) opens its port and tries the Garmin and NMEA protocols in turn until one
// recognises the data; that port becomes the link and the other threads end. The protocols
// hand every complete fix to PublishGpsFix, which keeps the one current fix; everyone else
// reads copies.
//
// Threads and locks: GpsLock guards the current fix, the status text and the port threads; it
// is never held while anything else is waited for, so it is never taken before MapLock. Port
// threads never wait for the user-interface thread: what needs a window is posted (see
// gps_services.h), and the live track waits for MapLock in a queue, not on the lock.
#include <atomic>
#include <cstdint>

#include "foundation/cs_lock.h"
#include "foundation/format_text.h"
#include "foundation/pstring.h"
#include "gps/gps_fix.h"

class SerialPort;

// Results of CGpsProtocol::OnData.
enum : uint32_t { kGpsNothingYet = 0, kGpsRecognised = 1, kGpsFailed = 2 };

// A receiver protocol. Both protocol objects live on their port thread's stack for the whole
// thread, so there is no virtual destructor.
class CGpsProtocol {
 public:
  // "NMEA-0183" or "Garmin protocol".
  virtual const char *GetName() const = 0;
  // Configures the port for the protocol and begins (sends the protocol's commands).
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // The bytes just read (null and 0 when nothing was waiting): kGpsNothingYet, kGpsRecognised
  // (the data is this protocol) or kGpsFailed (silence or data that cannot be this protocol).
  virtual uint32_t OnData(const uint8_t *bytes, uint32_t count) = 0;

  // Set by TryGpsLink before Start.
  SerialPort *port = nullptr;

 protected:
  CGpsProtocol() = default;
  ~CGpsProtocol() = default;
};

extern critical_section GpsLock;
// Milliseconds between NMEA publishes and before a silent Garmin receiver is asked again:
// GPSUpdate seconds x 1000, set by whoever starts the link.
extern std::atomic<uint32_t> GpsUpdatePeriod;
// The clock of the link and the protocols; tests replace it.
extern uint32_t (*GpsTick)();
// Tests only: called by StartGps after it made each port thread. Null in the program.
extern void (*GpsThreadCreatedTestHook)(int port_number);

// User-interface thread. Ends any earlier link first.
void StartGps();
// Any thread. Returns when every port thread but the caller's own has ended.
void StopGps();
bool IsGpsRunning();
// Counts the calls of StartGps; the notifications of gps_services.h carry it.
uint32_t GpsLinkGeneration();

void GetGpsFix(gps_fix_t &out);
// Tests only: makes `fix` the current fix without publishing it (no panel refresh, no track).
void ReplaceGpsFixForTests(const gps_fix_t &fix);
// Stores a new fix (port threads), refreshes the panel and records the position when it moved
// from where the last move was recorded (or is the first after fixes without a position).
void PublishGpsFix(const gps_fix_t &fix);
// Whether `fix` moved away from `last`: either coordinate changed by more than the fix's
// horizontal error allows (9e-6 degrees a metre), or `last` has no position.
bool GpsPositionMoved(const gps_fix_t &last, const gps_fix_t &fix);

void GetGpsStatus(pstring &out);
// printf-style UTF-8; then UpdateGpsPanel.
void SetGpsStatus(const char *format, ...) TROVA_PRINTF(1, 2);

// The satellite table: a copy for readers; the protocols change it in place through the guard.
void GetGpsSatellites(gps_sat_table_t &out);
class CGpsSatellitesAccess {
 public:
  CGpsSatellitesAccess();
  ~CGpsSatellitesAccess();
  CGpsSatellitesAccess(const CGpsSatellitesAccess &) = delete;
  CGpsSatellitesAccess &operator=(const CGpsSatellitesAccess &) = delete;
  gps_sat_table_t &table;
};

// The thread procedure for port n (1 to 9): 0 after a run on an open port, 1 when the port
// cannot be opened.
int32_t GpsPortThread(int port_number);
// One attempt with one protocol on an open port: 1 when the thread shall end (the link stops
// or another port linked), 0 when the attempt failed or the link was lost.
uint32_t TryGpsLink(CGpsProtocol &protocol, SerialPort &port, int port_number);
