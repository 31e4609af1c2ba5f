// COutputFile over a Win32 file handle.
#include "platform/file_io.h"

#include <windows.h>

namespace {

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
    while (done < count) {
      DWORD written = 0;
      if (!WriteFile(file_, p + done, count - done, &written, nullptr)) {
        error_ = GetLastError();
        done += written;
        break;
      }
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
    to.QuadPart = position;
    if (file_ != INVALID_HANDLE_VALUE && SetFilePointerEx(file_, to, nullptr, FILE_BEGIN)) return true;
    error_ = file_ == INVALID_HANDLE_VALUE ? ERROR_INVALID_HANDLE : GetLastError();
    return false;
  }

  bool Close() override {
    if (file_ == INVALID_HANDLE_VALUE) return true;
    HANDLE file = file_;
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
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return nullptr;
  }
  if (error) *error = 0;
  return std::make_unique<CWin32OutputFile>(file);
}
