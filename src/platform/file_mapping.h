#pragma once
// Read-only views of whole files for the loaders, and replacing a file by a finished one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CMappedFile {
 public:
  virtual ~CMappedFile() = default;
  const unsigned char *data = nullptr;
  size_t size = 0;
};

enum class map_result_t { ok, cannot_open, cannot_map };

// Opens an existing file for reading (others may read) and maps all of it read-only, through an
// unnamed mapping, so no other process can put its own data behind the view. An empty file
// cannot be mapped.
map_result_t MapFileReadOnly(const char16_t *path, std::unique_ptr<CMappedFile> &out);

// Moves `source` over `target` (which may exist); false, with both files as they were, when the
// system refuses or the target is read-only.
bool ReplaceFileWith(const char16_t *source, const char16_t *target);
// The file exists and must not be written (read-only attribute, or no write permission).
bool IsReadOnlyFile(const char16_t *path);
bool DeleteFilePath(const char16_t *path);

// The folder of the program's own module, with its final separator.
std::u16string ProgramFolder();
