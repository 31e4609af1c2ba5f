// COutputFile over a Win32 file handle.
#include "platform/file_io.h"

#include <windows.h>

namespace {

// Owns one handle, with INVALID_HANDLE_VALUE standing for closed. Failures leave their code in
// error_ and successes do not reset it, so LastError means something only right after a call that
// failed.
class CWin32OutputFile final : public COutputFile {
 public:
  explicit CWin32OutputFile(HANDLE file) : file_(file) {}
  ~CWin32OutputFile() override { Close(); }

  uint32_t Write(const void *data, uint32_t count) override {
    if (file_ == INVALID_HANDLE_VALUE) {
      error_ = ERROR_INVALID_HANDLE;
      return 0;
    }
    const char *p = static_cast<const char *>(data);
    uint32_t done = 0;
    // WriteFile may take fewer bytes than asked, so the rest is offered again: of 10 bytes with 6
    // taken, the next call gets 4 from p + 6. A result below count means failure, with the reason
    // in error_.
    while (done < count) {
      DWORD written = 0;
      if (!WriteFile(file_, p + done, count - done, &written, nullptr)) {
        error_ = GetLastError();
        done += written;
        break;
      }
      // Success with no progress would loop forever; it ends the write as a full disk.
      if (written == 0) {
        error_ = ERROR_DISK_FULL;
        break;
      }
      done += written;
    }
    return done;
  }

  bool Seek(uint32_t position) override {
    LARGE_INTEGER to;
    // The 64-bit field takes the unsigned position unchanged, so offsets from 2 GB up do not turn
    // negative.
    to.QuadPart = position;
    if (file_ != INVALID_HANDLE_VALUE && SetFilePointerEx(file_, to, nullptr, FILE_BEGIN)) return true;
    error_ = file_ == INVALID_HANDLE_VALUE ? ERROR_INVALID_HANDLE : GetLastError();
    return false;
  }

  bool Close() override {
    if (file_ == INVALID_HANDLE_VALUE) return true;
    HANDLE file = file_;
    // Cleared before CloseHandle, so that even after a failed close the destructor does not close
    // the same handle value again.
    file_ = INVALID_HANDLE_VALUE;
    if (CloseHandle(file)) return true;
    error_ = GetLastError();
    return false;
  }

  uint32_t LastError() const override { return error_; }

 private:
  HANDLE file_;
  uint32_t error_ = 0;
};

}  // namespace

std::unique_ptr<COutputFile> CreateOutputFile(const char16_t *path, uint32_t *error) {
  // CREATE_ALWAYS empties an existing file, and share mode 0 keeps others from opening it until
  // the handle is closed.
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return nullptr;
  }
  if (error) *error = 0;
  return std::make_unique<CWin32OutputFile>(file);
}

// CREATE_NEW tests for the file and creates it in one step, so two callers cannot both succeed on
// one path. On a null result, *exists tells a name already taken from other failures.
std::unique_ptr<COutputFile> CreateNewOutputFile(const char16_t *path, bool *exists) {
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  if (exists) *exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<CWin32OutputFile>(file);
}

// Mapping and replacing files (platform/file_mapping.h).
#include "platform/file_mapping.h"

namespace {

// Releases what was acquired in reverse order: view, mapping, file. Each is tested because
// MapFileReadOnly can give up after any step and leave the later ones unset.
class CWin32MappedFile final : public CMappedFile {
 public:
  ~CWin32MappedFile() override {
    if (data) UnmapViewOfFile(data);
    if (mapping) CloseHandle(mapping);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  HANDLE file = INVALID_HANDLE_VALUE;
  HANDLE mapping = nullptr;
};

}  // namespace

// The mapping held in out is released first, and out is filled only on success, so it is null
// after a failure. An empty file gives cannot_map, since Windows refuses to map zero bytes.
map_result_t MapFileReadOnly(const char16_t *path, std::unique_ptr<CMappedFile> &out) {
  out.reset();
  auto mapped = std::make_unique<CWin32MappedFile>();
  mapped->file = CreateFileW(reinterpret_cast<const wchar_t *>(path), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (mapped->file == INVALID_HANDLE_VALUE || !mapped->file) {
    // A null handle is turned into the one value that the destructor skips.
    mapped->file = INVALID_HANDLE_VALUE;
    return map_result_t::cannot_open;
  }
  // No name: a named mapping could be opened, or created first, by another process.
  mapped->mapping = CreateFileMappingW(mapped->file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapped->mapping) return map_result_t::cannot_map;
  const void *view = MapViewOfFile(mapped->mapping, FILE_MAP_READ, 0, 0, 0);
  if (!view) return map_result_t::cannot_map;
  mapped->data = static_cast<const unsigned char *>(view);
  LARGE_INTEGER size;
  mapped->size = GetFileSizeEx(mapped->file, &size) ? static_cast<size_t>(size.QuadPart) : 0;
  out = std::move(mapped);
  return map_result_t::ok;
}

bool IsReadOnlyFile(const char16_t *path) {
  const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t *>(path));
  // INVALID_FILE_ATTRIBUTES has all bits set and would pass the bit test alone; a missing file
  // therefore counts as not read-only.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// With the write-through flag the call returns only once the move has reached the disk. Copying is
// not allowed, so source and target must be on the same volume. On failure the reason is in
// GetLastError.
bool ReplaceFileWith(const char16_t *source, const char16_t *target) {
  // Not every system refuses to move a file over a read-only one.
  if (IsReadOnlyFile(target)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return MoveFileExW(reinterpret_cast<const wchar_t *>(source), reinterpret_cast<const wchar_t *>(target),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool DeleteFilePath(const char16_t *path) { return DeleteFileW(reinterpret_cast<const wchar_t *>(path)) != 0; }

// The folder keeps its trailing separator, so a file name can be appended directly:
// "C:\Apps\a.exe" gives "C:\Apps\". Empty when the path cannot be had.
std::u16string ProgramFolder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH + 1);
  std::u16string out;
  // A path that does not fit is cut and reported as the full buffer size, MAX_PATH + 1; a cut path
  // would name the wrong folder, so it is dropped.
  if (n == 0 || n > MAX_PATH) return out;
  out.assign(reinterpret_cast<const char16_t *>(buffer), n);
  const size_t cut = out.find_last_of(u"\\/");
  out.erase(cut == std::u16string::npos ? 0 : cut + 1);
  return out;
}

// Reading small files and listing a folder (platform/file_io.h).
namespace {

// Takes over an open handle, which must be valid because the destructor closes it without a test.
class CWin32InputFile final : public CInputFile {
 public:
  explicit CWin32InputFile(HANDLE file) : file_(file) {}
  ~CWin32InputFile() override { CloseHandle(file_); }

  uint64_t Size() const override {
    LARGE_INTEGER size;
    return GetFileSizeEx(file_, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
  }

  uint32_t Read(void *data, uint32_t count) override {
    char *p = static_cast<char *>(data);
    uint32_t done = 0;
    while (done < count) {
      DWORD got = 0;
      // End of file and a read error both stop the loop, so a caller sees either one only as a
      // count smaller than asked.
      if (!ReadFile(file_, p + done, count - done, &got, nullptr) || got == 0) break;
      done += got;
    }
    return done;
  }

  bool Seek(uint64_t position) override {
    // The system's file offset is signed; a larger value would turn negative in the cast.
    if (position > static_cast<uint64_t>(INT64_MAX)) return false;
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(position);
    return SetFilePointerEx(file_, to, nullptr, FILE_BEGIN) != 0;
  }

 private:
  HANDLE file_;
};

// Folds only A to Z, so other letters must match exactly. For "MAP.TXT" and ".txt", n is 4 and the
// comparison starts at index 3; a name shorter than the suffix never matches.
bool EndsWithNoCase(const std::u16string &name, const char16_t *suffix) {
  const size_t n = std::char_traits<char16_t>::length(suffix);
  if (name.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char16_t a = name[name.size() - n + i], b = suffix[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
    if (a != b) return false;
  }
  return true;
}

}  // namespace

// Others may read the file while it is open here, but opening it for writing fails, and so does
// this call when a writer already has it.
std::unique_ptr<CInputFile> OpenInputFile(const char16_t *path) {
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(path), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || !file) return nullptr;
  return std::make_unique<CWin32InputFile>(file);
}

// The folder must end in a separator, because the pattern is plain joining: "C:\Maps\" and ".txt"
// give "C:\Maps\*.txt". The names come back without the folder, in the order the file system
// gives; no match or an unreadable folder gives an empty list.
std::vector<std::u16string> ListFolderFiles(const char16_t *folder, const char16_t *suffix) {
  std::vector<std::u16string> names;
  std::u16string pattern = folder;
  pattern += u'*';
  pattern += suffix;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(reinterpret_cast<const wchar_t *>(pattern.c_str()), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    // In a do-while loop, continue goes to the condition, so the next entry is still fetched.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::u16string name(reinterpret_cast<const char16_t *>(found.cFileName));
    // The pattern also matches short names whose long name ends otherwise.
    if (EndsWithNoCase(name, suffix)) names.push_back(std::move(name));
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return names;
}

bool IsFolder(const char16_t *path) {
  const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t *>(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// False also when the folder already exists or its parent is missing; only the last part of the
// path is created.
bool MakeFolder(const char16_t *path) {
  return CreateDirectoryW(reinterpret_cast<const wchar_t *>(path), nullptr) != 0;
}
