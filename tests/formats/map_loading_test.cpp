/*
 * Starts loads on the background thread, waits for them and checks what each request leaves in the
 * map, the log, the undo history and the recorded window calls. A scripted loader turns the first
 * byte of a ".tload" file into an outcome such as a cancel, an exception or a memory fault, while
 * the .img files go through the real decoder. The map, its lock and its modified flag are globals
 * shared with that thread, so the fixture resets them around each test and the results are read
 * after the wait. A hook on the faked services also watches that the thread makes no window call
 * under MapLock.
 */
#include "formats/map_loading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

#include "editing/editing_services.h"
#include "editing/undo_history.h"
#include "formats/file_types.h"
#include "formats/loader_flags.h"
#include "formats/map_saving.h"
#include "formats/message_log.h"
#include "model/map_data.h"
#include "platform/crash_guard.h"
#include "shell/shell_services.h"
#include "support/service_fakes.h"
#include "support/test_paths.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using trova_test::SharedData;

// Files ending in ".tload" go to this loader; their first byte says what it does.
class CScriptLoader : public CMapLoader {
 public:
  // Refusing empty data here is what allows Load to read data[0] without a check of its own. 'X'
  // stands for a file that no loader recognises.
  bool IsValid(const unsigned char *data, size_t size) override { return size > 0 && data[0] != 'X'; }
  int32_t Load(const unsigned char *data, size_t, const char16_t *, map_data_t *map) override {
    switch (data[0]) {
      case 'C': return kLoadCanceled;
      case 'W':
        // Long enough for the waiting thread to dispatch its messages.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return kLoadDone;
      case 'E': throw std::runtime_error("bad record");
      case 'F': {
        // Half a change, then a bad read.
        AddNewObject(*map, 0);
        // The pointer itself is volatile, so the compiler has to load it and cannot use the known
        // null to drop or change the faulting read.
        int *volatile nowhere = nullptr;
        return *nowhere;
      }
#ifdef _WIN32
      case 'V':
        // What a read of a mapped file on a removed card raises.
        RaiseException(EXCEPTION_IN_PAGE_ERROR, 0, 0, nullptr);
        return kLoadDone;
#endif
      default: return kLoadDone;
    }
  }
};

// An edit that changes nothing but can be undone.
class CNoteAction : public CEditAction {
 public:
  void GetName(pstring &text) const override { text += u"Note"; }
  // With this mode PerformAction puts the action into UndoList, which the join test needs to find
  // filled.
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override { return true; }
  void Undo() override {}
  void Redo() override {}
};

CMapLoader *NewScriptLoader() { return new CScriptLoader; }

// SetUp runs before each test, so the flag keeps the type from being registered twice. The record
// is static because the registry is handed its address and must be able to use it in later tests.
void RegisterScriptLoader() {
  static file_type_t record;
  static bool done = false;
  if (done) return;
  done = true;
  FileTypeList();
  RegisterFileType(&record, NewScriptLoader, nullptr, u"t-script", u"tload", u"Script (*.tload)", 0, 0, 0);
}

// Widens byte by byte, which is right for ASCII paths only.
std::u16string U16(const std::string &s) { return std::u16string(s.begin(), s.end()); }

// Binary mode keeps the script bytes as given, and an existing file of the same name is
// overwritten.
std::string ScriptFile(const std::string &name, const std::string &contents) {
  const std::string path = ::testing::TempDir() + name;
  FILE *f = std::fopen(path.c_str(), "wb");
  std::fwrite(contents.data(), 1, contents.size(), f);
  std::fclose(f);
  return path;
}

// The log as lines without the IMG decoder's own "* " lines (its tests pin those); the load time
// varies and is checked by its prefix alone.
std::vector<std::string> LogLines() {
  const std::string text = ToUtf8(CopyMessageLog().c_str());
  std::vector<std::string> lines;
  size_t at = 0;
  // The bound is <= so that the piece after the last line break is taken too. "a\r\n" gives "a"
  // and an empty line, which is dropped after the loop; empty lines between two files are kept, as
  // the tests expect them.
  while (at <= text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (line.rfind("Load time is ", 0) == 0) line = "Load time is ...";
    if (line.rfind("* ", 0) != 0 && line.rfind("*** ", 0) != 0) lines.push_back(line);
    at = end + 2;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Counts under MapLock because the loader thread works on the same map.
size_t Objects(int kind) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  return TheMap.lists[kind].objects.size();
}

bool Called(const std::vector<std::string> &calls, const std::string &line) {
  for (const std::string &c : calls)
    if (c == line) return true;
  return false;
}

// Window calls made by the loader thread while it holds MapLock.
std::atomic<int> CallsUnderLock{0};
// Set in SetUp before the hook is installed, so the hook can tell the test's own calls from those
// of the loader thread.
std::thread::id MainThread;

// The try is made on a separate thread because a re-entrant lock would let its own holder in again
// and hide the case. The join comes before free is read, so the two threads never use it at once.
void CheckLockOnWindowCall(const std::string &) {
  if (std::this_thread::get_id() == MainThread) return;
  bool free = false;
  std::thread probe([&] {
    free = TryEnterLock(&MapLock);
    if (free) LeaveLock(&MapLock);
  });
  probe.join();
  if (!free) ++CallsUnderLock;
}

class LoaderThread : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterScriptLoader();
    MainThread = std::this_thread::get_id();
    // Cleared before CloseMap, since closing a modified map asks whether to save it.
    MapModified = 0;
    ClearActionHistory();
    CloseMap();
    // Comes after CloseMap so that the calls made by closing are not counted as part of the test.
    trova_test::ResetServiceFakes();
    CallsUnderLock = 0;
    trova_test::SetServiceCallHook(CheckLockOnWindowCall);
  }
  void TearDown() override {
    // The hook goes first, so the CloseMap below is no longer watched and the count is final when
    // it is checked.
    trova_test::SetServiceCallHook(nullptr);
    EXPECT_EQ(CallsUnderLock, 0) << "a window call while the loader thread held MapLock";
    MapModified = 0;
    CloseMap();
  }
  // Returns only when the thread has finished, so a test can look at the map and the log straight
  // away. Answers to questions must be queued before this call.
  void Load(std::vector<std::string> paths, bool replace) {
    std::vector<pstring> list;
    for (const std::string &p : paths) list.emplace_back(U16(p).c_str());
    LoadMapFiles(list, replace);
    WaitForLoaderThread();
    EXPECT_EQ(LoaderBusy, 0);
  }
};

TEST_F(LoaderThread, ReplaceSwapsTheFirstFileAndJoinsTheRestOnce) {
  const std::string town = SharedData("img/town.img");
  const std::string pampa = SharedData("img/pampa.img");
  // Town is named twice. It may be read once only: the log shows it once, and there are 8 + 9 = 17
  // points instead of 25.
  Load({town, pampa, town}, true);
  const std::vector<std::string> expected = {
      "Loading data from file '" + town + "'...",
      "",
      "Loading data from file '" + pampa + "'...",
      "Load time is ...",
  };
  EXPECT_EQ(LogLines(), expected);
  // mkgmap's listings: town 8 points, 10 polylines, 10 polygons over its levels; pampa 9, 10, 10.
  EXPECT_EQ(Objects(0), 17u);
  EXPECT_EQ(Objects(1), 20u);
  EXPECT_EQ(Objects(2), 20u);
  EXPECT_EQ(ToUtf8(CurrentMapFile), town);
  EXPECT_EQ(CurrentSaverType, nullptr);
  const auto calls = trova_test::TakeServiceCalls();
  EXPECT_TRUE(Called(calls, "AddRecentMap: " + town));
  EXPECT_TRUE(Called(calls, "AddRecentMap: " + pampa));
  EXPECT_FALSE(Called(calls, "ShowMessageLog"));
  EXPECT_TRUE(Called(calls, "RebuildLevelMenu"));
  // Joining further files while replacing the map is part of opening it and does not count as a
  // change.
  EXPECT_EQ(MapModified, 0);
}

TEST_F(LoaderThread, JoinAfterACanceledFirstFileStillGoesThroughTheHistory) {
  const std::string town = SharedData("img/town.img");
  const std::string pampa = SharedData("img/pampa.img");
  Load({town}, true);
  ASSERT_EQ(Objects(0), 8u);
  // An edit in the history: the join that cannot be undone asks first, and clears it.
  ASSERT_TRUE(PerformAction(new CNoteAction));
  ASSERT_FALSE(UndoList.empty());
  // Cleared after the edit, so the 1 expected at the end can come from the join alone.
  MapModified = 0;
  // Answers the question about the join that cannot be undone; with a yes the history is emptied
  // and the join goes on.
  trova_test::QueueYesNoAnswer(true);
  const std::string canceled = ScriptFile("first.tload", "C");
  Load({canceled, pampa}, false);
  // A canceled file does not end the request: the next file is still read and there is no error
  // line.
  const std::vector<std::string> expected = {
      "Loading data from file '" + canceled + "'...",
      "Loading was canceled by user request.",
      "",
      "Loading data from file '" + pampa + "'...",
      "Load time is ...",
  };
  EXPECT_EQ(LogLines(), expected);
  EXPECT_EQ(Objects(0), 17u);
  EXPECT_EQ(MapModified, 1) << "pampa was joined past the undo history";
  EXPECT_TRUE(UndoList.empty());
  EXPECT_EQ(ToUtf8(CurrentMapFile), town) << "a join keeps the current file";
}

TEST_F(LoaderThread, FailuresStopTheRequestAndShowTheLog) {
  const std::string town = SharedData("img/town.img");
  const std::string unknown = ScriptFile("unknown.tload", "X");
  const std::string throwing = ScriptFile("throwing.tload", "E");
  const std::string missing = ::testing::TempDir() + "missing.tload";
  const std::string empty = ScriptFile("empty.tload", "");
  struct Case {
    std::string path;
    std::string warning;
  } cases[] = {
      {unknown, "WARNING: Unknown file type."},
      {throwing, "Unhandled exception: bad record."},
      {missing, "WARNING: Can't open file '" + missing + "'."},
      {empty, "WARNING: Can't read file '" + empty + "'."},
  };
  for (const Case &c : cases) {
    Load({town}, true);
    // Drops the calls of the first load, so a ShowMessageLog found below belongs to the failing
    // one.
    trova_test::TakeServiceCalls();
    // Town follows the failing file and must not be reached; if it were, the point count would be
    // 16 and not 8.
    Load({c.path, town}, false);
    // The closing count covers lines logged as warnings. The exception text is not one of them, so
    // that case has no count line.
    const bool counted = c.warning.rfind("WARNING", 0) == 0;
    std::vector<std::string> expected = {"Loading data from file '" + c.path + "'...", c.warning,
                                         "ERROR: loading has terminated."};
    if (counted) expected.push_back("1 warning(s).");
    expected.push_back("Load time is ...");
    EXPECT_EQ(LogLines(), expected) << c.path;
    EXPECT_EQ(Objects(0), 8u) << "the map stays as it was";
    const auto calls = trova_test::TakeServiceCalls();
    EXPECT_TRUE(Called(calls, "ShowMessageLog")) << c.path;
  }
}

TEST_F(LoaderThread, FaultingLoaderLeavesTheMapAndReportsTheCrash) {
  if (!CanGuardFaults()) GTEST_SKIP() << "no fault guard in this build";
  const std::string town = SharedData("img/town.img");
  std::vector<std::pair<std::string, std::string>> cases = {{"F", "access violation"}};
#ifdef _WIN32
  cases.push_back({"V", "in-page error"});
#endif
  for (const auto &[script, what] : cases) {
    Load({town}, true);
    const std::string faulting = ScriptFile("fault.tload", script);
    Load({faulting, town}, false);
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 10u) << what;
    EXPECT_EQ(lines[0], "Loading data from file '" + faulting + "'...");
    EXPECT_EQ(lines[1], "WARNING: Internal error.");
    EXPECT_EQ(lines[2], "Please report the error log to the developer");
    EXPECT_EQ(lines[3], "------------------------------");
    EXPECT_NE(lines[4].find("] caused " + what + "."), std::string::npos) << lines[4];
    EXPECT_EQ(lines[lines.size() - 4], "------------------------------");
    EXPECT_EQ(lines[lines.size() - 3], "ERROR: loading has terminated.");
    EXPECT_EQ(lines[lines.size() - 2], "1 warning(s).");
    // The 'F' script adds an object before it faults, so unchanged counts show that the half-made
    // change did not get into TheMap.
    EXPECT_EQ(Objects(0), 8u) << "TheMap as it was before the faulting file";
    EXPECT_EQ(Objects(1), 10u);
  }
}

// One canceled or refused file makes the answer false for the whole request, whether it comes
// first or last.
TEST_F(LoaderThread, LastLoadSucceededOnlyWhenEveryFileReachedTheMap) {
  const std::string town = SharedData("img/town.img");
  const std::string pampa = SharedData("img/pampa.img");
  const std::string canceled = ScriptFile("canceled.tload", "C");
  const std::string unknown = ScriptFile("unknown.tload", "X");
  struct Case {
    std::vector<std::string> paths;
    bool replace;
    bool succeeded;
  } cases[] = {
      {{town}, true, true},
      {{pampa}, false, true},
      {{unknown}, true, false},
      {{town, canceled}, true, false},
      {{canceled, pampa}, false, false},
      {{town, unknown}, true, false},
  };
  for (const Case &c : cases) {
    Load(c.paths, c.replace);
    EXPECT_EQ(LastLoadSucceeded(), c.succeeded) << c.paths[0] << " " << c.paths.size();
  }
}

TEST_F(LoaderThread, ALoadTheUserDeclinesIsNoLoad) {
  const std::string town = SharedData("img/town.img");
  Load({town}, true);
  ASSERT_TRUE(LastLoadSucceeded());
  // Marks the map as modified so that replacing it asks first; the queued Cancel then makes
  // LoadMapFiles return false. The earlier success must not linger in LastLoadSucceeded.
  MapModified = 1;
  trova_test::QueueYesNoCancelAnswer(kAnswerCancel);
  EXPECT_FALSE(LoadMapFiles({pstring(U16(SharedData("img/pampa.img")).c_str())}, true));
  EXPECT_FALSE(LastLoadSucceeded());
  EXPECT_EQ(LoaderBusy, 0);
  EXPECT_EQ(Objects(0), 8u) << "the modified map stays";
  MapModified = 0;
}

// A message handled while one caller waits starts a load and waits for it itself (an automation
// client's Open, or Exit, during an Open that waits).
TEST_F(LoaderThread, AWaitInsideAWaitJoinsEachThreadOnce) {
  // Static, so that the hook can use it without a capture.
  static const std::string town = SharedData("img/town.img");
  static bool nested = false;
  nested = false;
  trova_test::SetDispatchHook([] {
    // The inner wait can dispatch messages too, so without this flag the hook would start one load
    // inside another over and over.
    if (nested) return;
    nested = true;
    LoadMapFiles({pstring(U16(town).c_str())}, true);
    WaitForLoaderThread();
  });
  const std::string slow = ScriptFile("slow.tload", "W");
  LoadMapFiles({pstring(U16(slow).c_str())}, true);
  // Joining a std::thread a second time throws, so this fails if the outer wait joins a thread
  // that the inner wait has already joined.
  EXPECT_NO_THROW(WaitForLoaderThread());
  trova_test::SetDispatchHook(nullptr);
  EXPECT_TRUE(nested);
  EXPECT_EQ(LoaderBusy, 0);
  // The slow script adds nothing, so the 8 points come from the load started inside the wait.
  EXPECT_EQ(Objects(0), 8u);
  EXPECT_TRUE(LastLoadSucceeded());
}

}  // namespace
