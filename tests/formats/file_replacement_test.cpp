/*
 * Checks that CFileReplacement collects new contents in a temporary file beside the target and
 * puts them in place only on Commit. Each test works in its own scratch folder and lists it
 * afterwards, which shows that no temporary stays behind whether the write was committed,
 * discarded, unwound or never started.
 */
#include "formats/file_replacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/out_of_memory.h"
#include "support/test_paths.h"

namespace {

using trova_test::FolderFiles;
using trova_test::WriteFileBytes;

// Widens char by char without decoding, so it is right only for ASCII paths.
std::u16string U16(const std::string &s) { return std::u16string(s.begin(), s.end()); }

std::string Contents(const std::string &path) {
  const std::vector<unsigned char> bytes = trova_test::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

using names_t = std::vector<std::string>;

TEST(FileReplacement, TheTargetChangesOnlyOnCommitAndOtherFilesNever) {
  const std::string folder = trova_test::ScratchFolder("replace");
  const std::string target = folder + "map.mp";
  WriteFileBytes(target, "old map");
  // Someone else's files under the names a temporary might take.
  WriteFileBytes(target + ".tmp", "not ours");
  WriteFileBytes(target + ".1.tmp", "not ours either");
  {
    CFileReplacement replacement(U16(target).c_str());
    ASSERT_NE(replacement.file(), nullptr);
    // The plain name and number 1 are taken, so the next free number is used and neither file is
    // touched.
    EXPECT_EQ(replacement.temporary_path(), U16(target + ".2.tmp"));
    ASSERT_EQ(replacement.file()->Write("new map", 7), 7u);
    // The seven bytes are in the temporary; the target must not show them before Commit.
    EXPECT_EQ(Contents(target), "old map");
    ASSERT_TRUE(replacement.Commit());
  }
  EXPECT_EQ(Contents(target), "new map");
  EXPECT_EQ(Contents(target + ".tmp"), "not ours");
  EXPECT_EQ(Contents(target + ".1.tmp"), "not ours either");
  EXPECT_EQ(FolderFiles(folder), (names_t{"map.mp", "map.mp.1.tmp", "map.mp.tmp"}));

  // A new file is made the same way.
  const std::string fresh = folder + "new.gdb";
  {
    CFileReplacement replacement(U16(fresh).c_str());
    ASSERT_NE(replacement.file(), nullptr);
    ASSERT_EQ(replacement.file()->Write("x", 1), 1u);
    ASSERT_TRUE(replacement.Commit());
  }
  EXPECT_EQ(Contents(fresh), "x");
}

TEST(FileReplacement, AnUnfinishedWriteLeavesTheTargetByteForByte) {
  const std::string folder = trova_test::ScratchFolder("unfinished");
  const std::string target = folder + "map.mp";
  // The length is given because the text contains a zero byte, where the constructor without a
  // length would stop: 9 + 2 = 11 bytes.
  const std::string old("old map\r\n\x00\xff", 11);
  WriteFileBytes(target, old);
  struct row_t {
    const char *what;
    bool discard;  // else the writer throws
  } rows[] = {{"discarded after a failed write", true}, {"unwound by an exception", false}};
  for (const row_t &row : rows) {
    try {
      CFileReplacement replacement(U16(target).c_str());
      ASSERT_NE(replacement.file(), nullptr) << row.what;
      replacement.file()->Write("half a", 6);
      // Leaves the block without Discard or Commit, so only the destructor of replacement can
      // remove the temporary.
      if (!row.discard) throw COutOfMemory(1 << 20, 0);
      replacement.Discard();
      EXPECT_FALSE(replacement.Commit()) << row.what << ": nothing is left to commit";
    } catch (const COutOfMemory &) {
    }
    EXPECT_EQ(Contents(target), old) << row.what;
    EXPECT_EQ(FolderFiles(folder), names_t{"map.mp"}) << row.what << ": the temporary is gone";
  }
}

TEST(FileReplacement, NoTemporaryWhereNoFileCanBeMade) {
  const std::string folder = trova_test::ScratchFolder("nofolder");
  CFileReplacement replacement(U16(folder + "missing/map.mp").c_str());
  // The constructor does not throw on failure; a null file() is the signal, and callers must test
  // it before writing.
  EXPECT_EQ(replacement.file(), nullptr);
  EXPECT_FALSE(replacement.Commit());
  EXPECT_TRUE(FolderFiles(folder).empty());
}

}  // namespace
