/*
 * Records GPS positions into an MPS file and into a polyline on the map. A point is encoded and
 * written to the file's buffer under TrackLock, then added to the live track if MapLock is free,
 * or queued if not. Segments are written with placeholder length and count, which closing patches
 * through remembered offsets. The link's heartbeat flushes old points and drains the queue. The
 * two outputs share no state, so either works with the other switched off.
 */
#include "gps/track_recorder.h"

#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "formats/buffered_file.h"
#include "formats/wtr/ms_format.h"
#include "formats/wtr/ms_records.h"
#include "foundation/settings.h"
#include "gps/gps_link.h"
#include "gps/gps_services.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/file_mapping.h"
#include "view/drawing_resources.h"

namespace {

// Placeholders of a segment still being written.
constexpr uint32_t kOpenLength = 31000;
constexpr uint32_t kOpenCount = 1000;
// The record's bytes before the body: the length field and the type letter.
constexpr uint32_t kRecordHead = 5;
constexpr uint32_t kFlushAfterMs = 60000;
// TracksFolder holds up to 260 characters.
constexpr size_t kFolderUnits = 260;

struct track_file_t {
  std::unique_ptr<COutputFile> file;
  // Non-null exactly while a track file is open; the functions below test this pointer, not
  // `file`.
  std::unique_ptr<CBufferedFile> out;
  std::u16string path;
  uint32_t segments = 0;
  // The offsets at which CloseSegment finds the length and count fields of the open segment.
  uint32_t length_at = 0;
  uint32_t count_at = 0;
  uint32_t points = 0;
  // Tick of the oldest point not yet handed to the system; 0 when none waits.
  uint32_t unflushed_since = 0;
  // FlushIfDue tests this flag rather than the tick, so a tick that happens to be 0 needs no
  // special case.
  bool has_unflushed = false;
  // A failure to create the file was shown; cleared once a file is made or recording stops.
  bool failure_reported = false;
};

std::mutex TrackLock;
track_file_t Track;

// Under MapLock: the object receiving the positions, or null.
map_object_t *LiveTrack = nullptr;
// Positions that wait for MapLock, oldest first.
std::mutex QueueLock;
std::deque<point_t> Queued;

void WriteU32(CBufferedFile &out, uint32_t v) {
  // Low byte first whatever the processor: 31000 (0x7918) becomes 18 79 00 00.
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  out.WriteRaw(b, 4);
}

// Track lock held.
void CloseSegment() {
  CBufferedFile &out = *Track.out;
  // The end is remembered before seeking back, because writing must resume there once both fields
  // are patched.
  const uint32_t end = out.Total();
  out.Seek(Track.length_at);
  // The length leaves out itself and the type letter. An empty "Track 000" segment at offset 100
  // ends at 124: 10 bytes of name with its zero, 5 of display and colour and 4 of count, so 124 -
  // 100 - 5 = 19 is stored.
  WriteU32(out, end - Track.length_at - kRecordHead);
  out.Seek(Track.count_at);
  WriteU32(out, Track.points);
  out.Seek(end);
  Track.has_unflushed = false;
}

// Track lock held.
void BeginSegment() {
  if (!Track.out) return;
  // The first segment of a file has no predecessor to close; OpenFile relies on this after setting
  // the number to 0.
  if (Track.segments != 0) {
    // An empty segment stays open and takes the next points.
    if (Track.points == 0) return;
    CloseSegment();
  }
  CBufferedFile &out = *Track.out;
  Track.length_at = out.Total();
  WriteU32(out, kOpenLength);
  char name[16];
  const int n = std::snprintf(name, sizeof name, "Track %03u", static_cast<unsigned>(Track.segments));
  out.WriteRaw("T", 1);
  // One more than the printed length, so that the terminating zero is written too.
  out.WriteRaw(name, static_cast<uint32_t>(n) + 1);
  const unsigned char display_and_colour[5] = {0, 0, 0, 0, 0};
  out.WriteRaw(display_and_colour, 5);
  ++Track.segments;
  Track.count_at = out.Total();
  WriteU32(out, kOpenCount);
  Track.points = 0;
}

// Track lock held.
void CloseFile() {
  if (!Track.out) return;
  CloseSegment();
  Track.out->WriteRaw(kMsEndRecord, sizeof kMsEndRecord);
  Track.out->Flush();
  // The buffer was built on *Track.file, so it goes before the file does.
  Track.out.reset();
  Track.file->Close();
  Track.file.reset();
  Track.path.clear();
}

// The folder for track files, without a trailing separator. A TracksFolder of "\" becomes an empty
// base, so that joining gives one separator before "Tracks" and not two.
std::u16string TracksFolderPath() {
  char16_t folder[kFolderUnits + 1];
  ReadSettingString(u"TracksFolder", folder, sizeof folder, u"");
  std::u16string base = folder;
  if (base.empty()) {
    base = ProgramFolder();
    if (!base.empty() && (base.back() == u'\\' || base.back() == u'/')) base.pop_back();
  } else if (base == u"\\" || base == u"/") {
    // The root folder of the device.
    base.clear();
  }
  return base + kPathSeparator + u"Tracks";
}

// Track lock held.
void OpenFile() {
  if (Track.out) CloseFile();
  const std::u16string folder = TracksFolderPath();
  // A folder that cannot be made shows up as the file that cannot be created.
  if (!IsFolder(folder.c_str())) MakeFolder(folder.c_str());
  const local_time_t t = LocalTimeNow();
  char name[64];
  std::snprintf(name, sizeof name, "%d-%02d-%02d_%02d-%02d-%02d.mps", static_cast<int>(t.year),
                static_cast<int>(t.month), static_cast<int>(t.day), static_cast<int>(t.hour),
                static_cast<int>(t.minute), static_cast<int>(t.second));
  std::u16string path = folder + kPathSeparator;
  for (const char *c = name; *c; ++c) path += static_cast<char16_t>(*c);
  std::unique_ptr<COutputFile> file = CreateOutputFile(path.c_str());
  if (!file) {
    // While no file is open, further recorded points call OpenFile again, so without this flag a
    // full or missing card would raise the message for point after point.
    if (!Track.failure_reported) {
      Track.failure_reported = true;
      ReportTrackFileFailure(path.c_str());
    }
    return;
  }
  Track.failure_reported = false;
  Track.file = std::move(file);
  Track.out = std::make_unique<CBufferedFile>(*Track.file);
  Track.path = path;
  Track.out->WriteRaw(kMpsHeader, sizeof kMpsHeader);
  Track.segments = 0;
  Track.points = 0;
  Track.has_unflushed = false;
  // Needs Track.out in place and the segment number at 0, as set above; it writes the first record
  // right after the header.
  BeginSegment();
}

// Called with TrackLock held. The unsigned difference survives the tick's wrap: from 4294960000 to
// 55000 is 62296 ms, which is due.
void FlushIfDue(uint32_t now) {
  if (Track.out && Track.has_unflushed && now - Track.unflushed_since >= kFlushAfterMs) {
    Track.out->Flush();
    Track.has_unflushed = false;
  }
}

// MapLock held.
void AppendToLiveTrack(const point_t &p) {
  EnsureLiveTrack();
  object_element_t &e = LiveTrack->elements[0];
  // Keeps largest_element at least as large as the element after the push: with 10 points and a
  // maximum of 10 it becomes 11.
  if (e.points.size() >= TheMap.largest_element) TheMap.largest_element = static_cast<uint32_t>(e.points.size() + 1);
  e.points.push_back(p);
  if (p.x < e.bbox.x0) e.bbox.x0 = p.x;
  if (p.x > e.bbox.x1) e.bbox.x1 = p.x;
  if (p.y < e.bbox.y0) e.bbox.y0 = p.y;
  if (p.y > e.bbox.y1) e.bbox.y1 = p.y;
  // The live track has a single element, so the object's bounds are simply that element's.
  LiveTrack->bbox = e.bbox;
}

// MapLock held.
void AppendQueued() {
  std::deque<point_t> waiting;
  {
    std::lock_guard<std::mutex> queue(QueueLock);
    // Swapping empties the queue in one short step, so threads that queue points do not wait while
    // these are appended.
    waiting.swap(Queued);
  }
  for (const point_t &q : waiting) AppendToLiveTrack(q);
}

void AddToLiveTrack(const point_t &p) {
  // The port thread must not block here, since MapLock may be held for minutes.
  if (!TryEnterLock(&MapLock)) {
    std::lock_guard<std::mutex> guard(QueueLock);
    if (Queued.size() >= kLiveTrackQueueLimit) Queued.pop_front();
    Queued.push_back(p);
    return;
  }
  cs_lock guard(&MapLock);
  // The waiting points are older than p and must go in first to keep the line in order.
  AppendQueued();
  AppendToLiveTrack(p);
}

}  // namespace

void StartTrackFile() {
  std::lock_guard<std::mutex> guard(TrackLock);
  OpenFile();
}

void StopTrackFile() {
  std::lock_guard<std::mutex> guard(TrackLock);
  CloseFile();
  Track.failure_reported = false;
}

void StartTrackSegment() {
  std::lock_guard<std::mutex> guard(TrackLock);
  BeginSegment();
}

bool TrackFileIsOpen() {
  std::lock_guard<std::mutex> guard(TrackLock);
  return Track.out != nullptr;
}

void GetTrackFilePath(char16_t *buffer, size_t units) {
  if (units == 0) return;
  std::lock_guard<std::mutex> guard(TrackLock);
  // A path that does not fit is cut: a buffer of 10 units takes 9 characters and the zero.
  const size_t n = Track.path.size() < units ? Track.path.size() : units - 1;
  Track.path.copy(buffer, n);
  buffer[n] = 0;
}

void TrackFileHeartbeat() {
  {
    // If another thread is using the file, the flush is skipped and left to a later heartbeat or
    // point.
    std::unique_lock<std::mutex> guard(TrackLock, std::try_to_lock);
    if (guard.owns_lock()) FlushIfDue(GpsTick());
  }
  AddQueuedTrackPoints();
}

void AddQueuedTrackPoints() {
  // The queue is looked at first, so an idle heartbeat does not touch MapLock.
  if (QueuedLiveTrackPoints() == 0 || !TryEnterLock(&MapLock)) return;
  cs_lock guard(&MapLock);
  AppendQueued();
}

void RecordTrackPoint(const gps_fix_t &fix) {
  if (!(fix.flags & kFixPosition)) return;
  if (ReadSettingBool(u"RecordTrack", false)) {
    ms_track_point_t p;
    p.lat = fix.latitude;
    p.lon = fix.longitude;
    p.altitude = fix.altitude;
    p.depth = fix.depth;
    p.time = fix.time;
    // The values above are copied regardless; these flags tell which of them the fix really had.
    if (fix.flags & kFixAltitude) p.flags |= kMsPtAltitude;
    if (fix.flags & kFixTime) p.flags |= kMsPtTime;
    if (fix.flags & kFixDepth) p.flags |= kMsPtDepth;
    unsigned char bytes[kMpsPointSize];
    // Encoding is done before TrackLock is taken, which keeps the time under the lock short.
    EncodeMpsTrackPoint(p, bytes);
    std::lock_guard<std::mutex> guard(TrackLock);
    if (Track.out) {
      const uint32_t now = GpsTick();
      Track.out->WriteRaw(bytes, kMpsPointSize);
      ++Track.points;
      // The tick is set by the oldest waiting point alone; renewing it for later ones would put
      // the flush off for as long as points keep coming.
      if (!Track.has_unflushed) {
        Track.has_unflushed = true;
        Track.unflushed_since = now;
      }
      FlushIfDue(now);
    } else {
      // This point opens the file; the next ones go into it.
      OpenFile();
    }
  }
  // Longitude is x and latitude is y. This runs whether or not a file is being recorded.
  if (ReadSettingBool(u"KeepTrackVisible", true)) AddToLiveTrack(point_t{fix.longitude, fix.latitude});
}

void EnsureLiveTrack() {
  if (LiveTrack) return;
  map_object_t *o = AddNewObject(TheMap, kKindPolyline);
  o->kind = kKindPolyline;
  o->flags = kObjTrack;
  o->label = u"Track";
  object_element_t e;
  AddObjectElement(o->elements, e);
  auto *info = new track_info_t;
  GetObjectExtra(&o->extra).wtr = info;
  info->color = SchemeColors[1];
  info->flags = kTrackColor;
  LiveTrack = o;
}

// Forgets the object without deleting it; the next point makes a new one. The queue is emptied as
// well, or old points would turn up in that new track. The caller holds MapLock, which guards
// LiveTrack.
void DropLiveTrack() {
  LiveTrack = nullptr;
  std::lock_guard<std::mutex> guard(QueueLock);
  Queued.clear();
}

size_t QueuedLiveTrackPoints() {
  std::lock_guard<std::mutex> guard(QueueLock);
  return Queued.size();
}
