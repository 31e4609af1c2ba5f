#pragma once
// Every GPS position that moved is recorded twice, each switchable: into a track file when
// RecordTrack is set, and into the live track (a polyline labelled "Track" in TheMap) when
// KeepTrackVisible is set (default 1).
//
// The track file is an MPS record file "Tracks\yyyy-mm-dd_hh-mm-ss.mps" below TracksFolder (or
// the program's folder): the MPS header, one 'T' record per segment named "Track %03d", and the
// 'V' end record when closed. A segment being written carries the placeholders length 31000
// and count 1000, which closing it replaces; the loader reads a file left that way to its end.
// Points reach the disk at least once a minute, so a power loss keeps the track.
//
// Threads: points arrive on the port thread; the file is opened and closed on the
// user-interface thread too. The file state has a lock of its own, held only while writing.
// The live track needs MapLock; while another thread holds it (a modal dialog may, for
// minutes) the points wait in a queue and join the track in order once it is free.
#include <cstddef>
#include <cstdint>

#include "gps/gps_fix.h"

// Opens a new track file (closing an open one first) and begins its first segment. A file
// that cannot be made is reported once (ReportTrackFileFailure) until one can.
void StartTrackFile();
// Closes the segment, writes the end record and closes the file; nothing without a file.
void StopTrackFile();
// Closes the open segment when it has points and begins the next one.
void StartTrackSegment();
// Records one fix that has a position.
void RecordTrackPoint(const gps_fix_t &fix);
// From the link's poll: writes out points that have waited a minute in the buffer.
void TrackFileHeartbeat();
bool TrackFileIsOpen();
// The path of the open track file (empty without one).
void GetTrackFilePath(char16_t *buffer, size_t units);

// Creates the live track object in TheMap when there is none. The caller holds MapLock.
void EnsureLiveTrack();
// Adds the points that waited for MapLock when it is free now (any thread).
void AddQueuedTrackPoints();
// Points still waiting for MapLock.
size_t QueuedLiveTrackPoints();
// The most points that wait; a longer wait drops the oldest.
constexpr size_t kLiveTrackQueueLimit = 100000;
