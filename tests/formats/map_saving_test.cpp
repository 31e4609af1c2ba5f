/*
 * Checks saving, closing and exporting a map and the making of file names, with dialogs and
 * messages replaced by fakes that record each call and give queued answers. The fixture loads a
 * real map and makes one undoable edit, so a failed or declined save can be shown to leave the
 * modified flag, the history and the current file alone, while a good save resets them. Tests that
 * write into a scratch folder compare its listing afterwards, which would show a leftover
 * temporary. The name tests need no map and work on strings and buffers alone.
 */
#include "formats/map_saving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editing/editing_services.h"
#include "editing/undo_history.h"
#include "formats/file_types.h"
#include "formats/map_loading.h"
#include "formats/message_log.h"
#include "formats/wtr/ms_exporters.h"
#include "model/map_data.h"
#include "platform/file_io.h"
#include "platform/file_mapping.h"
#include "shell/shell_services.h"
#include "support/service_fakes.h"
#include "support/test_paths.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using trova_test::ReadFileBytes;
using trova_test::SharedData;

std::u16string U16(const std::string &s) { return std::u16string(s.begin(), s.end()); }

std::string TempPath(const std::string &name) { return ::testing::TempDir() + name; }

// A failed ASSERT here returns from this helper only; the calling test is marked as failed but
// runs on.
void WriteBytes(const std::string &path, const std::string &bytes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string LastLogLine() {
  std::string text = ToUtf8(CopyMessageLog().c_str());
  // One closing line break is removed first, otherwise the last line would always be empty:
  // "a\r\nb\r\n" gives "b". A log without a line break is returned whole.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  const size_t at = text.rfind("\r\n");
  return at == std::string::npos ? text : text.substr(at + 2);
}

// Writes a little, then fails as a full card would.
class CFailingSaver : public CMapSaver {
 public:
  bool Save(COutputFile *file, const char16_t *, map_data_t *) override {
    // Ten characters without the terminating zero. Something has to be written before the failure,
    // so that there is partial output for the save to clean up.
    file->Write("half a map", 10);
    return false;
  }
};
CMapSaver *NewFailingSaver() { return new CFailingSaver; }

class CUndoableNote : public CEditAction {
 public:
  void GetName(pstring &text) const override { text += u"Note"; }
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override { return true; }
  void Undo() override {}
  void Redo() override {}
};

// A loaded, edited map with a current file of its own.
class Saving : public ::testing::Test {
 protected:
  // Also called from inside a test to get a new map, so it must work from whatever state the last
  // case left. Clearing MapModified first keeps CloseMap from asking about saving.
  void SetUp() override {
    MapModified = 0;
    CloseMap();
    std::vector<pstring> paths{pstring(U16(SharedData("img/town.img")).c_str())};
    LoadMapFiles(paths, true);
    WaitForLoaderThread();
    // The edit sets MapModified and leaves one entry in UndoList, the two things ExpectUnchanged
    // looks for later.
    ASSERT_TRUE(PerformAction(new CUndoableNote));
    ASSERT_EQ(MapModified, 1);
    // Comes after the load and the edit, so the recorded calls start with those of the test
    // itself.
    trova_test::ResetServiceFakes();
    current_ = ToUtf8(CurrentMapFile);
  }
  void TearDown() override {
    MapModified = 0;
    CloseMap();
  }
  // What must hold after a save that failed or was declined: the map still counts as modified, the
  // edit can still be undone and the current file is the one loaded in SetUp.
  void ExpectUnchanged() {
    EXPECT_EQ(MapModified, 1);
    EXPECT_EQ(UndoList.size(), 1u);
    EXPECT_EQ(ToUtf8(CurrentMapFile), current_);
  }
  std::string current_;
};

std::string Contents(const std::string &path) {
  const std::vector<unsigned char> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

using names_t = std::vector<std::string>;

// A "<target>.tmp" of the user's own is there before every save and after it, unchanged.
constexpr char kUsersTmp[] = "the user's own .tmp file";

TEST_F(Saving, FailingSaverKeepsTheOldFileByteForByte) {
  const std::string folder = trova_test::ScratchFolder("save-failing");
  const std::string target = folder + "kept.mp";
  const std::string old = "; the old map\r\n[IMG ID]\r\nID=1\r\n[END-IMG ID]\r\n";
  WriteBytes(target, old);
  WriteBytes(target + ".tmp", kUsersTmp);
  // The type is handed straight to SaveMapAs and never registered, so it can live on the stack and
  // other tests do not see it.
  file_type_t failing;
  failing.saver = NewFailingSaver;
  failing.key = u"t-failing";
  EXPECT_FALSE(SaveMapAs(&failing, U16(target).c_str()));
  EXPECT_EQ(Contents(target), old);
  EXPECT_EQ(Contents(target + ".tmp"), kUsersTmp);
  // The listing holds just the two files made above, so a temporary under some other name would be
  // noticed too.
  EXPECT_EQ(trova_test::FolderFiles(folder), (names_t{"kept.mp", "kept.mp.tmp"})) << "the save's temporary is gone";
  EXPECT_EQ(LastLogLine(), "Saving has failed.");
  ExpectUnchanged();
}

TEST_F(Saving, SuccessfulSaveReplacesTheFileAndCleansTheMap) {
  const std::string folder = trova_test::ScratchFolder("save-ok");
  const std::string target = folder + "saved.mp";
  WriteBytes(target, "old");
  WriteBytes(target + ".tmp", kUsersTmp);
  EXPECT_TRUE(ChooseSaverAndSave(U16(target).c_str()));
  EXPECT_NE(Contents(target).find("[IMG ID]"), std::string::npos);
  EXPECT_EQ(Contents(target + ".tmp"), kUsersTmp);
  EXPECT_EQ(trova_test::FolderFiles(folder), (names_t{"saved.mp", "saved.mp.tmp"}));
  // Searching backwards from position 0 can match at the start only, so this tests how the log
  // begins.
  EXPECT_EQ(ToUtf8(CopyMessageLog().c_str()).rfind("Saving map to file '" + target + "'...\r\n", 0), 0u);
  EXPECT_EQ(LastLogLine().rfind("Save time ", 0), 0u);
  EXPECT_EQ(MapModified, 0);
  EXPECT_TRUE(UndoList.empty());
  // After a good save the written file becomes the current one and the default saver is remembered
  // with it; the fixture's map came from an .img file.
  EXPECT_EQ(ToUtf8(CurrentMapFile), target);
  EXPECT_EQ(CurrentSaverType, FindDefaultSaverType());
}

TEST_F(Saving, FileThatCannotBeCreatedChangesNothing) {
  const std::string target = TempPath("no-such-folder/x.mp");
  // The load in SetUp has filled the log. Emptied here, it shows that a save whose file cannot be
  // opened reports through ShowError and writes no log lines.
  ClearMessageLog();
  EXPECT_FALSE(ChooseSaverAndSave(U16(target).c_str()));
  const auto calls = trova_test::TakeServiceCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "ShowError: Can't open file\n" + target + "."), calls.end());
  EXPECT_TRUE(IsMessageLogEmpty()) << "the log is untouched";
  ExpectUnchanged();
}

#ifdef _WIN32
// The read-only attribute is what a Pocket PC card and a Windows folder give.
TEST_F(Saving, ReadOnlyTargetFailsWithoutTouchingTheOldFile) {
  const std::string folder = trova_test::ScratchFolder("save-readonly");
  const std::string target = folder + "readonly.mp";
  const std::u16string wide = U16(target);
  // Clears the attribute in case the file is still there from before, since WriteBytes could not
  // open it then. On a missing file the call merely fails, and the result is ignored.
  SetFileAttributesW(reinterpret_cast<const wchar_t *>(wide.c_str()), FILE_ATTRIBUTE_NORMAL);
  WriteBytes(target, "read-only map");
  ASSERT_TRUE(SetFileAttributesW(reinterpret_cast<const wchar_t *>(wide.c_str()), FILE_ATTRIBUTE_READONLY));
  ClearMessageLog();
  EXPECT_FALSE(ChooseSaverAndSave(wide.c_str()));
  EXPECT_EQ(Contents(target), "read-only map");
  // The refusal must come before a temporary is created, not when the finished file is moved into
  // place.
  EXPECT_EQ(trova_test::FolderFiles(folder), names_t{"readonly.mp"}) << "no temporary was made";
  EXPECT_TRUE(IsMessageLogEmpty());
  const auto calls = trova_test::TakeServiceCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "ShowError: Can't open file\n" + target + "."), calls.end());
  // Moving a finished file over it is refused too.
  const std::string other = folder + "other.mp";
  WriteBytes(other, "new");
  EXPECT_FALSE(ReplaceFileWith(U16(other).c_str(), wide.c_str()));
  // A refused move keeps its source, so the newly written data is not lost.
  EXPECT_EQ(Contents(other), "new");
  ExpectUnchanged();
  // Makes the file writable again so that it can be deleted or overwritten later.
  SetFileAttributesW(reinterpret_cast<const wchar_t *>(wide.c_str()), FILE_ATTRIBUTE_NORMAL);
}
#endif

TEST_F(Saving, SaveQuestionBeforeClosing) {
  const std::string target = TempPath("closing.mp");
  struct Case {
    int answer;
    bool dialog_ok;
    std::string dialog_path;
    bool closes;
    const char *why;
  } cases[] = {
      {kAnswerCancel, false, "", false, "Cancel keeps the map"},
      {kAnswerYes, false, "", false, "Yes, then Cancel in Save as"},
      {kAnswerYes, true, TempPath("no-such-folder/x.mp"), false, "Yes, then a save that fails"},
      {kAnswerYes, true, target, true, "Yes and saved"},
      {kAnswerNo, false, "", true, "No closes unsaved"},
  };
  for (const Case &c : cases) {
    // The case before may have closed the map, so each one starts again with a loaded map and one
    // edit.
    SetUp();
    trova_test::QueueYesNoCancelAnswer(c.answer);
    // Only a Yes leads to the Save as dialog, so an answer for it is queued in those cases alone.
    if (c.answer == kAnswerYes) trova_test::QueueSaveAsAnswer(c.dialog_ok, U16(c.dialog_path));
    EXPECT_EQ(CloseMap(), c.closes) << c.why;
    EnterLock(&MapLock);
    const size_t points = TheMap.lists[0].objects.size();
    LeaveLock(&MapLock);
    // Town has 8 points in this list, and a closed map has none.
    EXPECT_EQ(points, c.closes ? 0u : 8u) << c.why;
    if (!c.closes) ExpectUnchanged();
    const auto calls = trova_test::TakeServiceCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "AskYesNoCancel [Save]: The map is modified.\nDo you want to save it?") << c.why;
    for (const char *step : {"ClearGpsRoadLock", "MouseModes[0].Reset", "MouseModes[5].Reset", "CollapseMiniMap",
                             "CollapseNaviBar", "RedrawMap"})
      EXPECT_EQ(std::find(calls.begin(), calls.end(), step) != calls.end(), c.closes) << c.why << ": " << step;
    if (c.closes) {
      EXPECT_TRUE(IsMessageLogEmpty()) << c.why;
    }
  }
}

TEST_F(Saving, ProposalFromTheIdChangesTheCurrentFileOnlyOnOk) {
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    TheMap.header.id = pstring(u"12345678");
  }
  // No dialog answer is queued and the save ends as declined. The proposed path has been shown by
  // then, but must not have become the current file.
  EXPECT_FALSE(SaveMapAsPolish());
  const auto calls = trova_test::TakeServiceCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0], "SaveAsDialog: " + ToUtf8(ProgramFolder().c_str()) + "12345678.mp");
  ExpectUnchanged();
}

// A dot counts as the start of an extension only after the last separator of either kind, so
// "My.Maps\city" gains ".mp" and keeps its folder. Only the last extension is replaced:
// "city.old.txt" becomes "city.old.mp".
TEST(SaveName, ForcingTheExtensionTouchesOnlyTheFileName) {
  struct Case {
    const char16_t *path;
    const char16_t *forced;
  } cases[] = {
      {u"My.Maps\\city", u"My.Maps\\city.mp"},
      {u"maps/My.Maps/city", u"maps/My.Maps/city.mp"},
      {u"C:\\maps\\city.txt", u"C:\\maps\\city.mp"},
      {u"city.old.txt", u"city.old.mp"},
      {u"city.", u"city.mp"},
      {u"city", u"city.mp"},
      {u"", u".mp"},
  };
  for (const Case &c : cases) {
    char16_t buffer[kMapPathUnits + 1] = {};
    // copy adds no terminating zero; the buffer was zeroed when it was declared, and that ends the
    // string.
    std::u16string(c.path).copy(buffer, kMapPathUnits);
    ForceExtension(buffer, kMapPathUnits + 1, u"mp");
    EXPECT_EQ(std::u16string(buffer), std::u16string(c.forced)) << ToUtf8(c.path);
  }
  // No room for the extension: the path stays as it is rather than losing its end.
  char16_t full[kMapPathUnits + 1];
  // Fills all the units before the terminator, so there is no room for even one more character.
  std::u16string(kMapPathUnits, u'a').copy(full, kMapPathUnits);
  full[kMapPathUnits] = 0;
  ForceExtension(full, kMapPathUnits + 1, u"mp");
  EXPECT_EQ(std::u16string(full), std::u16string(kMapPathUnits, u'a'));
}

// Separators, wildcards and control characters become '_', and runs of two dots vanish wherever
// they stand: "../../etc/passwd" turns into "__etc_passwd". Spaces and dots at the ends are cut,
// so an id of dots alone leaves an empty name.
TEST(SaveName, IdIsCleanedIntoOneFileName) {
  const std::u16string folder = u"\\Storage Card\\TROVA\\";
  struct Case {
    const char16_t *id;
    const char16_t *name;
  } cases[] = {
      {u"12345678", u"12345678"},
      {u"..\\x", u"_x"},
      {u"../../etc/passwd", u"__etc_passwd"},
      {u"C:\\Windows\\win", u"C__Windows_win"},
      {u"a*b?c\"d<e>f|g\x01h", u"a_b_c_d_e_f_g_h"},
      {u"...", u""},
      {u" city. ", u"city"},
      {u"", u""},
  };
  // The proposal is the folder and the cleaned name without an extension; with an empty name it is
  // the folder alone.
  for (const Case &c : cases) EXPECT_EQ(ProposeSaveName(folder, c.id), folder + c.name) << ToUtf8(c.id);
  // Cut so that the path and ".mp" fit 260 units.
  const std::u16string longest = ProposeSaveName(folder, std::u16string(400, u'n').c_str());
  // The three units left free are for ".mp". The cut is taken from the name, and the folder in
  // front stays whole.
  EXPECT_EQ(longest.size(), kMapPathUnits - 3);
  EXPECT_EQ(longest.compare(0, folder.size(), folder), 0);
}

// Exporters reach the dialog through a function pointer, so this checks that it is set to the real
// one.
TEST(Export, ExportersAskThroughTheSaveAsDialog) { EXPECT_EQ(ExportSaveAsDialog, &SaveAsDialog); }

TEST(Export, IndexWithoutARecordDoesNothing) {
  trova_test::ResetServiceFakes();
  // Set to 1 so that a call which wrongly cleared the flag would show.
  MapModified = 1;
  // Test records of other files may sit in front of the built-in exporters.
  int count = 0;
  while (FindExportType(count)) ++count;
  // The loop stopped at the first index without a record, so this is the nearest one past the end,
  // and -1 is the nearest before the start.
  ExportByTypeIndex(count);
  ExportByTypeIndex(-1);
  EXPECT_TRUE(trova_test::TakeServiceCalls().empty());
  EXPECT_EQ(MapModified, 1);
  // The flag is global; left at 1 it would make the next CloseMap ask about saving.
  MapModified = 0;
}

}  // namespace
