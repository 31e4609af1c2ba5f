/*
 * Replaces the shell's message boxes, save dialog, progress display and resource strings for
 * tests. A call is turned into one line of text, shown to the line hook and then added to a shared
 * record that tests take away. Questions draw their answer from a queue filled beforehand and fall
 * back to No or Cancel when it is empty, so a test never waits for a user. FakeMutex guards the
 * record and the queues, while the hooks are atomics and run outside it.
 */
#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

#include <cstring>

#include "formats/map_loading.h"
#include "formats/map_saving.h"
#include "formats/message_log.h"
#include "foundation/out_of_memory.h"
#include "service_fakes.h"
#include "service_record.h"
#include "model/type_set.h"
#include "shell/shell_services.h"

// ResetServiceFakes leaves these three alone, so a value changed by one test stays for the next
// unless it is put back. EndProgress sets the percentage back to 0.
std::atomic<int32_t> ProgressPercent{0};
std::atomic<uint8_t> OptionSnapToGrid{0};
std::atomic<uint8_t> OptionStick{1};

namespace {

std::mutex FakeMutex;
std::vector<std::string> Calls;
std::deque<bool> YesNoAnswers;
// The hooks are atomic so that one thread can set them while another calls them. Callers load the
// pointer once, so that it cannot turn null between the test and the call.
std::atomic<void (*)(const std::string &)> CallHook{nullptr};
std::deque<int> YesNoCancelAnswers;
std::deque<std::pair<bool, std::u16string>> SaveAsAnswers;
std::atomic<void (*)(int32_t)> ProgressHook{nullptr};
std::atomic<void (*)()> DispatchHook{nullptr};

// As the real boxes cut: 519 units, 259 for ShowError.
std::string Boxed(const char *name, size_t units, const char *format, va_list args) {
  // `units` counts the terminating zero, so 520 leaves room for 519 units of text.
  std::vector<char16_t> text(units);
  FormatTextV(text.data(), units, format, args);
  return std::string(name) + ": " + ToUtf8(text.data());
}

}  // namespace

// Fuzz targets never take the record; it stops growing here.
constexpr size_t kMaxRecordedCalls = 100000;

void trova_test::SetServiceCallHook(void (*hook)(const std::string &line)) { CallHook = hook; }

void trova_test::RecordServiceCall(std::string line) {
  // Runs before the lock is taken, so the hook may itself record, take calls or queue answers
  // without a deadlock. If it throws, the line is not recorded.
  if (auto hook = CallHook.load()) hook(line);
  std::lock_guard<std::mutex> lock(FakeMutex);
  // At the limit further lines are dropped, but the hook still sees them.
  if (Calls.size() < kMaxRecordedCalls) Calls.push_back(std::move(line));
}

std::vector<std::string> trova_test::TakeServiceCalls() {
  std::lock_guard<std::mutex> lock(FakeMutex);
  std::vector<std::string> out;
  // The swap hands over the whole record and leaves it empty in one step under the lock, so no
  // line is lost or taken twice.
  out.swap(Calls);
  return out;
}

// The dialog queues of fake_dialog_services.cpp.
void ResetDialogAnswers();

void trova_test::ResetServiceFakes() {
  ResetDialogAnswers();
  std::lock_guard<std::mutex> lock(FakeMutex);
  Calls.clear();
  YesNoAnswers.clear();
  YesNoCancelAnswers.clear();
  SaveAsAnswers.clear();
  SetFakeGpsFix(gps_fix_t{});
  // The progress and dispatch hooks go too; the line hook stays until SetServiceCallHook replaces
  // it.
  ProgressHook = nullptr;
  DispatchHook = nullptr;
}

void trova_test::QueueYesNoCancelAnswer(int answer) {
  std::lock_guard<std::mutex> lock(FakeMutex);
  YesNoCancelAnswers.push_back(answer);
}

void trova_test::QueueSaveAsAnswer(bool ok, std::u16string path) {
  std::lock_guard<std::mutex> lock(FakeMutex);
  SaveAsAnswers.emplace_back(ok, std::move(path));
}

int AskYesNoCancel(const char *title, const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = Boxed("AskYesNoCancel", 520, format, args);
  va_end(args);
  // Puts the title between the name and the colon, as in "AskYesNoCancel [Title]: text".
  line.insert(std::strlen("AskYesNoCancel"), std::string(" [") + title + "]");
  // The hook runs before the queue is read, so it can still queue the answer to this very
  // question. The steps of RecordServiceCall are repeated here so that recording the line and
  // taking its answer share one lock.
  if (auto hook = CallHook.load()) hook(line);
  std::lock_guard<std::mutex> lock(FakeMutex);
  if (Calls.size() < kMaxRecordedCalls) Calls.push_back(line);
  int answer = kAnswerCancel;
  if (!YesNoCancelAnswers.empty()) {
    answer = YesNoCancelAnswers.front();
    YesNoCancelAnswers.pop_front();
  }
  return answer;
}

void trova_test::SetDispatchHook(void (*hook)()) { DispatchHook = hook; }

void DispatchPendingMessages() {
  // Runs on the thread that asked for the dispatch, and the call itself is not recorded.
  if (auto hook = DispatchHook.load()) hook();
}

bool SaveAsDialog(const char16_t *extension, const char16_t *, char16_t *path) {
  // A zero-filled copy with one unit to spare, so it stays terminated even when the path fills
  // kMapPathUnits. The extension is forced on the copy, which keeps the caller's path unchanged on
  // Cancel.
  char16_t shown[kMapPathUnits + 1] = {};
  for (size_t i = 0; path[i] && i < kMapPathUnits; ++i) shown[i] = path[i];
  ForceExtension(shown, kMapPathUnits + 1, extension);
  trova_test::RecordServiceCall("SaveAsDialog: " + ToUtf8(shown));
  std::pair<bool, std::u16string> answer{false, {}};
  {
    std::lock_guard<std::mutex> lock(FakeMutex);
    if (!SaveAsAnswers.empty()) {
      answer = SaveAsAnswers.front();
      SaveAsAnswers.pop_front();
    }
  }
  if (!answer.first) return false;
  // An OK with an empty path accepts the proposal, forced extension included; a queued path is
  // taken as it stands, without forcing the extension.
  const std::u16string chosen = answer.second.empty() ? std::u16string(shown) : answer.second;
  size_t i = 0;
  for (; i < chosen.size() && i < kMapPathUnits; ++i) path[i] = chosen[i];
  // The caller's buffer needs kMapPathUnits + 1 units: a longer answer is cut to kMapPathUnits and
  // the zero follows it.
  path[i] = 0;
  return true;
}

void trova_test::QueueYesNoAnswer(bool yes) {
  std::lock_guard<std::mutex> lock(FakeMutex);
  YesNoAnswers.push_back(yes);
}

bool AskYesNo(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = Boxed("AskYesNo", 520, format, args);
  va_end(args);
  if (auto hook = CallHook.load()) hook(line);
  std::lock_guard<std::mutex> lock(FakeMutex);
  if (Calls.size() < kMaxRecordedCalls) Calls.push_back(line);
  // The front answer is read before it is popped, and an empty queue counts as No.
  bool yes = !YesNoAnswers.empty() && YesNoAnswers.front();
  if (!YesNoAnswers.empty()) YesNoAnswers.pop_front();
  return yes;
}

void ShowWarning(const char *format, ...) {
  va_list args;
  va_start(args, format);
  trova_test::RecordServiceCall(Boxed("ShowWarning", 520, format, args));
  va_end(args);
}

void ShowError(const char *format, ...) {
  va_list args;
  va_start(args, format);
  trova_test::RecordServiceCall(Boxed("ShowError", 260, format, args));
  va_end(args);
}

// The English strings the core uses; empty for others.
const char16_t *LoadResString(uint32_t id) {
  // The results are literals, so callers may keep the pointer, and an id not listed still gets a
  // valid empty string rather than null.
  switch (id) {
    case kStrReady: return u"Ready";
    case kStrReadyModified: return u"Ready*";
    case kStrPoint: return u"point";
    case kStrPolyline: return u"polyline";
    case kStrPolygon: return u"polygon";
    case kStrDeleteGroup: return u"delete [multiple objects]";
    case kStrChangeTypeGroup: return u"change type [multiple objects]";
    case kStrObjectProperties: return u"Object Properties";
    case kStrWaypointProperties: return u"Waypoint Properties";
    case kStrTrackProperties: return u"Track Properties";
    case kStrRouteProperties: return u"Route Properties";
    case kStrCopyElementsGroup: return u"copy [multiple elements]";
    case kStrUnknownType: return u"unknown";
    case kStrWaypointKind: return u"waypoint";
    case kStrTrackKind: return u"track";
    case kStrRouteKind: return u"route";
    case kStrMoveGroup: return u"move [multiple objects]";
    case kStrSetLevelsGroup: return u"set levels for [multiple objects]";
    case kStrChangeCityGroup: return u"change city for [multiple objects]";
    case kStrConvertGroup: return u"convert [multiple objects]";
    case kStrExtendLevelPrompt: return u"Extend all elements up to level:";
    case kStrChangeLabelGroup: return u"change label [multiple objects]";
    case kStrChangeStreetGroup: return u"change street [multiple objects]";
    case kStrChangeZipGroup: return u"change zip code [multiple objects]";
    case kStrMetres: return u"m";
    case kStrFeet: return u"ft";
    case kStrKilometres: return u"km";
    case kStrNauticalMiles: return u"nm";
    case kStrMiles: return u"mi";
    default: return u"";
  }
}

void trova_test::SetProgressHook(void (*hook)(int32_t percent)) { ProgressHook = hook; }

void SetProgressPercent(int32_t percent) {
  // The hook sees every value, also those outside 1 to 99, and if it throws the stored percentage
  // keeps its old value.
  if (auto hook = ProgressHook.load()) hook(percent);
  // Values outside 1 to 99 are not stored: after 40, a call with 100 leaves 40 until EndProgress
  // clears it.
  if (percent >= 1 && percent <= 99) ProgressPercent = percent;
}

const char16_t *EndProgress() {
  trova_test::RecordServiceCall("EndProgress");
  ProgressPercent = 0;
  // Any warnings counted so far turn "Ready" into "Ready*".
  return LoadResString(GetWarningCount() ? kStrReadyModified : kStrReady);
}

void UpdateMenuState() { trova_test::RecordServiceCall("UpdateMenuState"); }
void AddRecentMap(const char16_t *path) { trova_test::RecordServiceCall("AddRecentMap: " + ToUtf8(path)); }

void ReportOutOfMemory(const COutOfMemory &error, bool keep_running) {
  char line[96];
  // Two 20-digit sizes with the suffix make 73 characters, so the line fits.
  std::snprintf(line, sizeof line, "ReportOutOfMemory: %zu %zu%s", error.requested(), error.available(),
                keep_running ? " keep running" : "");
  trova_test::RecordServiceCall(line);
}

// The setting's default.
type_set_t *GetDefaultTypeSet() {
  trova_test::RecordServiceCall("GetDefaultTypeSet");
  return FindTypeSet(u"Garmin");
}

void ShowMessageLog() { trova_test::RecordServiceCall("ShowMessageLog"); }
