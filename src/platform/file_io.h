#pragma once
// Output files of the core: the savers, exporters and the track recorder write through
// COutputFile (usually wrapped in a CBufferedFile). posix/ and win32/ implement it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class COutputFile {
 public:
  virtual ~COutputFile() = default;
  // Writes count bytes at the file position; returns how many were written. A short
  // count is a failure whose system code LastError() then gives.
  virtual uint32_t Write(const void *data, uint32_t count) = 0;
  // Moves the file position to position bytes from the start.
  virtual bool Seek(uint32_t position) = 0;
  // Closes the file; false when the system reports that data may be lost. Idempotent.
  virtual bool Close() = 0;
  // The system's code of the last failed call (errno or GetLastError).
  virtual uint32_t LastError() const = 0;
};

// Creates (or truncates) the file at path for writing. Null on failure, with the system's
// code in *error when error is given.
std::unique_ptr<COutputFile> CreateOutputFile(const char16_t *path, uint32_t *error = nullptr);
// Creates the file at path only when no file of that name exists; the test and the creation are
// one step, so no file that is there is ever truncated. Null on failure, with *exists true when
// the name was taken.
std::unique_ptr<COutputFile> CreateNewOutputFile(const char16_t *path, bool *exists);

// Files read whole (tables beside the program) or in part (an object's source bytes).
class CInputFile {
 public:
  virtual ~CInputFile() = default;
  virtual uint64_t Size() const = 0;
  // Reads up to count bytes at the file position; returns how many were read.
  virtual uint32_t Read(void *data, uint32_t count) = 0;
  // Moves the file position to `position` bytes from the start; false when the system refuses.
  virtual bool Seek(uint64_t position) = 0;
};

// Opens an existing file for reading (others may read); null when it cannot be opened.
std::unique_ptr<CInputFile> OpenInputFile(const char16_t *path);

// Names (without the folder) of the plain files in `folder` (which ends with its separator) whose
// names end with `suffix`, ASCII case ignored, in the order the system lists them.
std::vector<std::u16string> ListFolderFiles(const char16_t *folder, const char16_t *suffix);

// What joins a folder and a name in a path.
#if defined(_WIN32)
constexpr char16_t kPathSeparator = u'\\';
#else
constexpr char16_t kPathSeparator = u'/';
#endif
// The path names an existing folder.
bool IsFolder(const char16_t *path);
// Makes one folder (its parent must exist); false when the system refuses.
bool MakeFolder(const char16_t *path);
