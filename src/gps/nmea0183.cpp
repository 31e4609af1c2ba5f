#include "gps/nmea0183.h"

#include <algorithm>
#include <cstring>

#include "foundation/settings.h"
#include "foundation/text_scan.h"
#include "platform/serial_port.h"

namespace {

// A sentence name with its comma.
constexpr size_t kNameSize = 6;
// Shorter '$' lines cannot hold a name and a field.
constexpr size_t kMinSentence = 9;
// GSV has the most: 3 counts and four groups of four.
constexpr size_t kMaxFields = 24;
// Seconds of silence that fail the protocol.
constexpr uint32_t kSilenceMs = 5000;
constexpr uint32_t kPauseSlackMs = 500;
constexpr float kMinute = 0.016666668f;
constexpr float kKnot = 1.852f;
constexpr double kFoot = 0.3048;
constexpr int32_t kMaxSatellites = 99;

// The kinds a receiver sends once a cycle, as bits: the second of a kind begins its next cycle.
// GSV comes in several parts a cycle and fills only the satellite table.
constexpr uint32_t kKindRmc = 0x01, kKindGga = 0x02, kKindGsa = 0x04, kKindGll = 0x08, kKindHdg = 0x10,
                   kKindPgrmz = 0x20, kKindPgrme = 0x40;

// What one sentence gave: its kind (0 for the others), the validity bits it set, and those its
// void status says the receiver lost.
struct sentence_t {
  uint32_t kind = 0;
  uint32_t set = 0;
  uint32_t lost = 0;
};

struct field_t {
  const char *first;
  const char *last;
  bool empty() const { return first == last; }
  char head() const { return empty() ? '\0' : *first; }
  size_t size() const { return static_cast<size_t>(last - first); }
};

// The fields of one sentence, bounded by its own end (before the checksum and the line end).
class fields_t {
 public:
  fields_t(const char *first, const char *last) : end_(last) {
    const char *p = first;
    for (count_ = 1; count_ < kMaxFields; ++count_) {
      const char *comma = static_cast<const char *>(std::memchr(p, ',', static_cast<size_t>(last - p)));
      fields_[count_] = {p, comma ? comma : last};
      if (!comma) {
        ++count_;
        break;
      }
      p = comma + 1;
    }
  }
  // Field i from 1; a field beyond the sentence is empty.
  field_t operator[](size_t i) const { return i < count_ ? fields_[i] : field_t{end_, end_}; }

 private:
  field_t fields_[kMaxFields];
  size_t count_;
  const char *end_;
};

uint32_t ReadUInt(field_t f) {
  uint32_t v = 0;
  ParseUIntA(f.first, f.last, nullptr, &v);
  return v;
}

float ReadFloat(field_t f) {
  float v = 0.0f;
  ParseFloatA(f.first, f.last, nullptr, &v);
  return v;
}

int32_t ReadCount(field_t f) { return static_cast<int32_t>(std::min<uint32_t>(ReadUInt(f), kMaxSatellites)); }

// ddmm.mmmm (latitude, 2 degree digits) or dddmm.mmmm (longitude, 3), negated for the
// hemisphere letter `negative`.
float ReadDegrees(field_t value, field_t hemisphere, size_t degree_digits, char negative) {
  const char *split = value.first + std::min(degree_digits, value.size());
  const float degrees = static_cast<float>(ReadUInt({value.first, split}));
  const float v = degrees + ReadFloat({split, value.last}) * kMinute;
  return hemisphere.head() == negative ? -v : v;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int TwoDigits(const char *p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// hhmmss with an optional '.' and fraction digits, blanks around ignored. False for anything
// else: such a time is no time.
bool ReadTimeOfDay(field_t f, int *hms, float *fraction) {
  const char *p = f.first, *q = f.last;
  while (p < q && *p == ' ') ++p;
  while (q > p && q[-1] == ' ') --q;
  if (q - p < 6) return false;
  for (int i = 0; i < 6; ++i)
    if (!IsDigit(p[i])) return false;
  *fraction = 0.0f;
  if (q - p > 6) {
    if (p[6] != '.') return false;
    for (const char *d = p + 7; d < q; ++d)
      if (!IsDigit(*d)) return false;
    *fraction = ReadFloat({p + 6, q});
  }
  hms[0] = TwoDigits(p);
  hms[1] = TwoDigits(p + 2);
  hms[2] = TwoDigits(p + 4);
  return true;
}

// RMC's date (ddmmyy) and time into the fix's time; false when either cannot be read.
bool ReadRmcTime(field_t time, field_t date, gps_fix_t &fix) {
  int hms[3];
  float fraction;
  if (date.size() < 6 || !ReadTimeOfDay(time, hms, &fraction)) return false;
  for (int i = 0; i < 6; ++i)
    if (!IsDigit(date.first[i])) return false;
  const int yy = TwoDigits(date.first + 4);
  // Two-digit years: the receivers of this protocol were made from 1980 on.
  const int year = yy < 80 ? 2000 + yy : 1900 + yy;
  double ole;
  if (!CalendarToOleDate(year, TwoDigits(date.first + 2), TwoDigits(date.first), hms[0], hms[1], hms[2], &ole))
    return false;
  fix.time = ole + static_cast<double>(fraction * 1.1574074e-05f);
  return true;
}

uint32_t ParseRmc(const fields_t &f, gps_fix_t &fix) {
  uint32_t set = 0;
  if (f[2].head() != 'A') return 0;
  if (!f[3].empty() && !f[5].empty()) {
    fix.latitude = ReadDegrees(f[3], f[4], 2, 'S');
    fix.longitude = ReadDegrees(f[5], f[6], 3, 'W');
    set |= kFixPosition;
  }
  if (!f[7].empty()) {
    fix.speed = ReadFloat(f[7]) * kKnot;
    set |= kFixSpeed;
  }
  if (!f[8].empty()) {
    fix.course = ReadFloat(f[8]);
    set |= kFixCourse;
  }
  if (!f[10].empty()) {
    const float v = ReadFloat(f[10]);
    fix.variation = f[11].head() == 'E' ? v : -v;
    set |= kFixVariation;
  }
  if (ReadRmcTime(f[1], f[9], fix)) set |= kFixTime;
  return set;
}

float InMetres(field_t value, field_t unit) {
  const double v = ReadFloat(value);
  return static_cast<float>(unit.head() == 'M' ? v : v * kFoot);
}

uint32_t ParseGga(const fields_t &f, gps_fix_t &fix, gps_sat_table_t &sats) {
  uint32_t set = 0;
  if (!f[7].empty()) {
    fix.satellites = ReadCount(f[7]);
    sats.in_use = fix.satellites;
    set |= kFixSatellites;
  }
  if (!f[6].empty()) {
    static const char kQualities[] = "012345678";
    static const int32_t kTypes[] = {0, 3, 5, 6, 7, 8, 9, 10, 11};
    const char *q = std::strchr(kQualities, f[6].head());
    fix.fix_type = q && *q ? kTypes[q - kQualities] : kFixTypeUnknown;
    set |= kFixType;
    if (fix.fix_type == kFixTypeInvalid) fix.flags &= ~(kFixPosition | kFixHorizontalError | kFixVerticalError);
  }
  if (!f[9].empty()) {
    fix.altitude = InMetres(f[9], f[10]);
    set |= kFixAltitude;
  }
  if (!f[11].empty()) {
    fix.geoid_separation = InMetres(f[11], f[12]);
    set |= kFixGeoidSeparation;
  }
  return set;
}

uint32_t ParseGsa(const fields_t &f, gps_fix_t &fix, gps_sat_table_t &sats) {
  uint32_t set = 0;
  for (int i = 0; i < kGpsSatelliteSlots; ++i) {
    const field_t prn = f[3 + static_cast<size_t>(i)];
    sats.sats[i].prn = prn.empty() ? 0 : static_cast<int32_t>(std::min<uint32_t>(ReadUInt(prn), INT32_MAX));
    sats.sats[i].in_use = prn.empty() ? 0 : 1;
  }
  if (!f[16].empty()) {
    fix.horizontal_error = ReadFloat(f[16]);
    set |= kFixHorizontalError;
  }
  if (!f[17].empty()) {
    fix.vertical_error = ReadFloat(f[17]);
    set |= kFixVerticalError;
  }
  return set;
}

int32_t ReadAngle(field_t f) { return static_cast<int32_t>(std::min<uint32_t>(ReadUInt(f), INT32_MAX)); }

void ParseGsv(const fields_t &f, gps_sat_table_t &sats) {
  sats.in_view = ReadCount(f[3]);
  for (size_t g = 0; g < 4; ++g) {
    const size_t base = 4 + g * 4;
    const int32_t prn = ReadAngle(f[base]);
    if (prn == 0) continue;
    for (gps_sat_t &s : sats.sats) {
      if (s.prn != prn && s.prn != 0) continue;
      s.prn = prn;
      s.elevation = ReadAngle(f[base + 1]);
      s.azimuth = ReadAngle(f[base + 2]);
      s.snr = ReadAngle(f[base + 3]);
      break;
    }
  }
}

uint32_t ParseGll(const fields_t &f, gps_fix_t &fix) {
  if (f[6].head() != 'A' || f[1].empty() || f[3].empty()) return 0;
  fix.latitude = ReadDegrees(f[1], f[2], 2, 'S');
  fix.longitude = ReadDegrees(f[3], f[4], 3, 'W');
  return kFixPosition;
}

uint32_t ParsePgrme(const fields_t &f, gps_fix_t &fix) {
  uint32_t set = 0;
  if (!f[1].empty()) {
    fix.horizontal_error = InMetres(f[1], f[2]);
    set |= kFixHorizontalError;
  }
  if (!f[3].empty()) {
    fix.vertical_error = InMetres(f[3], f[4]);
    set |= kFixVerticalError;
  }
  return set;
}

// One sentence from its '$' to its end (CR and LF removed) into the fix.
sentence_t ParseSentence(const char *first, const char *last, gps_fix_t &fix, gps_sat_table_t &sats) {
  const char *body = first + 1;
  // A '*' must be followed by exactly two hexadecimal digits that match; "*7" is a cut line.
  if (const void *star = std::memchr(body, '*', static_cast<size_t>(last - body))) {
    const char *s = static_cast<const char *>(star);
    uint32_t sum = 0;
    const char *hex_end = nullptr;
    if (last - s != 3 || !ParseHexA(s + 1, last, &hex_end, &sum) || hex_end != last || s[1] == ' ') return {};
    if (NmeaChecksum(body, s) != sum) return {};
    last = s;
  }
  if (static_cast<size_t>(last - body) < kNameSize) return {};
  const fields_t f(body + kNameSize, last);
  sentence_t taken;
  if (std::memcmp(body, "GPRMC,", kNameSize) == 0) {
    taken = {kKindRmc, ParseRmc(f, fix)};
    if (f[2].head() == 'V') taken.lost = kFixPosition | kFixSpeed | kFixCourse | kFixVariation | kFixTime;
  } else if (std::memcmp(body, "GPGGA,", kNameSize) == 0) {
    taken = {kKindGga, ParseGga(f, fix, sats)};
  } else if (std::memcmp(body, "GPGSA,", kNameSize) == 0) {
    taken = {kKindGsa, ParseGsa(f, fix, sats)};
  } else if (std::memcmp(body, "GPGSV,", kNameSize) == 0) {
    ParseGsv(f, sats);
  } else if (std::memcmp(body, "GPGLL,", kNameSize) == 0) {
    taken = {kKindGll, ParseGll(f, fix)};
    if (f[6].head() == 'V') taken.lost = kFixPosition;
  } else if (std::memcmp(body, "HCHDG,", kNameSize) == 0) {
    taken.kind = kKindHdg;
    if (!f[1].empty()) {
      fix.course = ReadFloat(f[1]);
      taken.set = kFixCourse;
    }
  } else if (std::memcmp(body, "PGRMZ,", kNameSize) == 0) {
    taken.kind = kKindPgrmz;
    if (!f[1].empty()) {
      fix.altitude = ReadFloat(f[1]) * (f[2].head() == 'f' ? 0.3048f : 1.0f);
      taken.set = kFixAltitude;
    }
  } else if (std::memcmp(body, "PGRME,", kNameSize) == 0) {
    taken = {kKindPgrme, ParsePgrme(f, fix)};
  }
  fix.flags |= taken.set;
  return taken;
}

// Every line of the text into the fix, `taken` told of each sentence after it is parsed; 1
// when at least one line was taken as a sentence.
template <class Taken>
int ParseLines(const char *text, size_t length, gps_fix_t &fix, gps_sat_table_t &sats, Taken &&taken) {
  int result = 0;
  const char *end = text + length;
  for (const char *line = text; line < end;) {
    const char *lf = static_cast<const char *>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
    const char *next = lf ? lf + 1 : end;
    if (*line == '$' && static_cast<size_t>(end - line) >= kMinSentence) {
      result = 1;
      const char *last = next;
      while (last > line && (last[-1] == '\n' || last[-1] == '\r')) --last;
      taken(ParseSentence(line, last, fix, sats));
    }
    line = next;
  }
  return result;
}

int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Proleptic Gregorian calendar, days since 1970-01-01.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

uint32_t NmeaBaudRate(uint32_t setting) {
  static const uint32_t kRates[] = {2400, 4800, 9600, 14400, 19200};
  return setting < std::size(kRates) ? kRates[setting] : 4800;
}

uint8_t NmeaChecksum(const char *first, const char *last) {
  uint8_t sum = 0;
  for (const char *p = first; p < last; ++p) sum = static_cast<uint8_t>(sum ^ static_cast<uint8_t>(*p));
  return sum;
}

bool CalendarToOleDate(int year, int month, int day, int hour, int minute, int second, double *date) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const int days_in_month = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  if (day > days_in_month || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return false;
  // 25569 is 1970-01-01 as an OLE date.
  const double days = static_cast<double>(DaysFromCivil(year, month, day) + 25569);
  *date = days + static_cast<double>(hour * 3600 + minute * 60 + second) / 86400.0;
  return true;
}

int ParseNmeaSentences(const char *text, size_t length, gps_fix_t &fix, gps_sat_table_t &sats) {
  return ParseLines(text, length, fix, sats, [](sentence_t) {});
}

void CNMEA0183::Start() {
  if (port) {
    port->SetBaudRate(NmeaBaudRate(ReadSettingDword(u"Baud", 1)));
    port->SetTimeouts();
    port->Purge();
  }
  // A new attempt keeps nothing of an earlier receiver's cycles.
  pending_ = gps_fix_t{};
  cycle_kinds_ = cycle_flags_ = fresh_flags_ = 0;
  pending_flag_ = false;
  recognised_ = false;
  buffered_ = 0;
  last_data_ = GpsTick();
}

void CNMEA0183::PublishIfDue(uint32_t now, uint32_t wait, bool pause) {
  // The first fix goes out at the first pause, or a period after the object was made.
  if (!pending_flag_ || ((published_ || !pause) && now - last_publish_ <= wait)) return;
  // The pending fix keeps its fields: a publish may fall in the middle of a cycle, and the
  // rest of the cycle renews them (TakeSentence).
  const gps_fix_t fix = pending_;
  fresh_flags_ = 0;
  pending_flag_ = false;
  published_ = true;
  last_publish_ = now;
  PublishGpsFix(fix);
}

void CNMEA0183::TakeSentence(uint32_t kind, uint32_t set, uint32_t lost) {
  // The fields of the last cycle are kept for a cycle still coming in, not for a receiver that
  // says it has lost them.
  pending_.flags &= ~lost;
  if (cycle_kinds_ & kind) {
    // A new cycle: what the cycle just ended did not renew, and no sentence since the last
    // publish carried, the receiver no longer says.
    pending_.flags &= cycle_flags_ | fresh_flags_ | set;
    cycle_kinds_ = 0;
    cycle_flags_ = 0;
  }
  cycle_kinds_ |= kind;
  cycle_flags_ |= set;
  fresh_flags_ |= set;
}

bool CNMEA0183::Parse(const char *text, size_t length) {
  CGpsSatellitesAccess sats;
  if (!ParseLines(text, length, pending_, sats.table, [this](sentence_t s) { TakeSentence(s.kind, s.set, s.lost); }))
    return false;
  pending_flag_ = true;
  return true;
}

uint32_t CNMEA0183::OnData(const uint8_t *bytes, uint32_t count) {
  const uint32_t now = GpsTick();
  if (!bytes || count == 0) {
    if (now - last_data_ > kSilenceMs) return kGpsFailed;
    // The receiver paused after its cycle: publish now rather than at the next block. Cycles
    // end up to half a second apart from one another at 4800 baud (GSV comes every few
    // cycles), so the pause may come that much before a whole period has passed.
    const uint32_t period = GpsUpdatePeriod;
    if (pending_flag_) {
      pausing_ = true;
      last_pause_ = now;
    }
    PublishIfDue(now, period - std::min(period / 2, kPauseSlackMs), true);
    return kGpsNothingYet;
  }
  last_data_ = now;
  // A receiver that pauses between its cycles is published at the pauses, so that no fix is
  // cut in the middle of a cycle; one that never pauses, once a period has passed.
  const uint32_t period = GpsUpdatePeriod;
  if (pausing_ && now - last_pause_ > 2 * period) pausing_ = false;
  PublishIfDue(now, pausing_ ? 2 * period : period, false);
  const char *text = reinterpret_cast<const char *>(bytes);
  const char *end = text + count;
  const char *dollar = static_cast<const char *>(std::memchr(text, '$', count));
  if (!dollar) {
    if (buffered_ + count >= kBufferSize) return kGpsFailed;
    std::memcpy(buffer_ + buffered_, text, count);
    buffered_ += count;
    TakeCompleteBuffer();
    return Result();
  }
  const uint32_t head = static_cast<uint32_t>(dollar - text);
  if (buffered_ + head >= kBufferSize) return kGpsFailed;
  std::memcpy(buffer_ + buffered_, text, head);
  // The carried text may end a sentence whose start was never received: no failure.
  Parse(buffer_, buffered_ + head);
  buffered_ = 0;
  for (;;) {
    const char *next = static_cast<const char *>(std::memchr(dollar + 1, '$', static_cast<size_t>(end - dollar - 1)));
    if (!next) break;
    // Once the link is made, a broken stretch is line noise, not another protocol.
    if (!Parse(dollar, static_cast<size_t>(next - dollar)) && !recognised_) return kGpsFailed;
    dollar = next;
  }
  const uint32_t tail = static_cast<uint32_t>(end - dollar);
  if (tail >= kBufferSize) return kGpsFailed;
  if (end[-1] == '\n') {
    // A whole last line: taken now, not when the next cycle begins.
    if (!Parse(dollar, tail) && !recognised_) return kGpsFailed;
  } else {
    std::memcpy(buffer_, dollar, tail);
    buffered_ = tail;
  }
  return Result();
}

void CNMEA0183::TakeCompleteBuffer() {
  // Only the start of a sentence is taken: other text goes on filling the buffer until it fails.
  if (buffered_ == 0 || buffer_[0] != '$' || buffer_[buffered_ - 1] != '\n') return;
  Parse(buffer_, buffered_);
  buffered_ = 0;
}

uint32_t CNMEA0183::Result() {
  if (pending_flag_) recognised_ = true;
  return pending_flag_ ? kGpsRecognised : kGpsNothingYet;
}
