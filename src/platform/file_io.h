#pragma once
// Output files of the core: the savers, exporters and the track recorder write through
// COutputFile (usually wrapped in a CBufferedFile). posix/ and win32/ implement it.
#include <cstdint>
#include <memory>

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
