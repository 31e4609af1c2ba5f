#pragma once
// NMEA 0183: lines of ASCII that begin with '$', carry comma-separated fields and may end in '*',
// two hexadecimal checksum digits, CR and LF (some receivers and logs end lines with LF alone).
// CNMEA0183 reassembles sentences from the 20 ms blocks of its port thread, parses nine kinds
// into a pending fix and the satellite table as soon as their line is complete, and publishes
// the pending fix about once per update period: at the receiver's pause after its cycle, or,
// for a receiver that never pauses, at the first block once a whole period has passed. A
// publish does not empty the pending fix, since it may fall inside a cycle that takes longer
// than the period: a field stays until the receiver renews it, and goes once a whole cycle
// and every sentence since the last publish left it out, or at once when a sentence says the
// receiver lost it (a void status, GGA quality 0). Silence for five seconds, or text
// that cannot be NMEA, fails the protocol so that the port thread can try the other one.
//
// Real receivers: GGA may come before or after RMC in a cycle; GLL may carry a time a second
// off; a log may hold a GSV cut short ("*7"). Time fields come as "hhmmss", "hhmmss.sss", with
// blanks around, and broken ("222515.x"), which give no time.
#include <cstddef>
#include <cstdint>

#include "gps/gps_fix.h"
#include "gps/gps_link.h"

// Baud rate of the `Baud` setting (an index): 0 2400, 1 4800, 2 9600, 3 14400, 4 19200, any
// other value 4800.
uint32_t NmeaBaudRate(uint32_t setting);

// The exclusive-or of the bytes from first up to, not including, last.
uint8_t NmeaChecksum(const char *first, const char *last);

// Parses every line of the text into `fix` and `sats`; 1 when at least one line was taken as
// a sentence ('$' and at least nine bytes to the end of the text), else 0. Sentences with a
// checksum that does not match, unknown sentences and empty fields contribute nothing.
int ParseNmeaSentences(const char *text, size_t length, gps_fix_t &fix, gps_sat_table_t &sats);

// OLE automation date of a UTC calendar time; false when a field is out of its range.
bool CalendarToOleDate(int year, int month, int day, int hour, int minute, int second, double *date);

class CNMEA0183 final : public CGpsProtocol {
 public:
  const char *GetName() const override { return "NMEA-0183"; }
  // Baud rate from the settings, time-outs, purge; forgets the carried text and the pending fix.
  void Start() override;
  void Stop() override {}
  uint32_t OnData(const uint8_t *bytes, uint32_t count) override;

  const gps_fix_t &Pending() const { return pending_; }

  // Text carried over from earlier blocks: the start of a sentence still being received.
  static constexpr uint32_t kBufferSize = 128;

 private:
  // Publishes the pending fix when more than `wait` ms have passed since the last publish, at
  // a pause (`pause`) or a block.
  void PublishIfDue(uint32_t now, uint32_t wait, bool pause);
  // Parses one stretch into the pending fix; true when a sentence was taken.
  bool Parse(const char *text, size_t length);
  // One sentence taken into the pending fix: its kind bit (0 for kinds that do not mark a
  // cycle), the validity bits it set, and those its void status clears at once.
  void TakeSentence(uint32_t kind, uint32_t set, uint32_t lost);
  // The carried text once it ends with a line feed: a sentence received whole.
  void TakeCompleteBuffer();
  uint32_t Result();

  char buffer_[kBufferSize];
  uint32_t buffered_ = 0;
  uint32_t last_data_ = 0;
  // Since the object was made, before the first publish.
  uint32_t last_publish_ = GpsTick();
  bool published_ = false;
  // A sentence was taken since the last publish.
  bool pending_flag_ = false;
  // The receiver paused after taking sentences within the last two periods; the time of that
  // pause.
  bool pausing_ = false;
  uint32_t last_pause_ = 0;
  // This attempt recognised NMEA: a short '$' stretch is line noise from now on.
  bool recognised_ = false;
  // The fields of the last whole cycle, renewed by the sentences since; published without
  // being emptied.
  gps_fix_t pending_{};
  // The kinds and the validity bits taken in the cycle being received, and the bits taken
  // since the last publish.
  uint32_t cycle_kinds_ = 0;
  uint32_t cycle_flags_ = 0;
  uint32_t fresh_flags_ = 0;
};
