#pragma once
#include <string>
#include <vector>

namespace trova_test {

// Path of a file in tests/data/external (written by other programs). A file that is not there
// throws std::runtime_error naming it, which fails the running test at once.
std::string SharedData(const std::string &relative);
// Path of a small fixture in tests/data; the same for a missing one.
std::string TestData(const std::string &relative);
// Whole contents of a file; throws std::runtime_error naming it when it cannot be read.
std::vector<unsigned char> ReadFileBytes(const std::string &path);
// Writes `bytes` as the whole file; fails the current test when it cannot be written.
void WriteFileBytes(const std::string &path, const std::string &bytes);
// A new, empty folder of this test process under the system's temporary folder (other runs may
// share that folder), with its final separator.
std::string ScratchFolder(const std::string &name);
// Names of the plain files in `folder`, sorted.
std::vector<std::string> FolderFiles(const std::string &folder);

// An empty folder for files that other programs make at test time, in the build folder beside
// the test binary; what an earlier run left there is removed first.
std::string GeneratedFolder(const std::string &name);
// Whether a command of that name can be run here.
bool ToolInstalled(const std::string &tool);

}  // namespace trova_test
