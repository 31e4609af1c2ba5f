// COutputFile over a POSIX file descriptor, for the native build.
#include "platform/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace {

// File names are UTF-16 in the core and UTF-8 on disk here.
std::string PathToUtf8(const char16_t *path) {
  std::string out;
  for (size_t i = 0; path[i]; ++i) {
    uint32_t c = path[i];
    if (c >= 0xD800 && c < 0xDC00 && path[i + 1] >= 0xDC00 && path[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (path[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

class CPosixOutputFile final : public COutputFile {
 public:
  explicit CPosixOutputFile(int fd) : fd_(fd) {}
  ~CPosixOutputFile() override { Close(); }

  uint32_t Write(const void *data, uint32_t count) override {
    const char *p = static_cast<const char *>(data);
    uint32_t done = 0;
    // write() may take less than asked; go on until it all went or the system refuses.
    while (done < count && fd_ >= 0) {
      ssize_t n = ::write(fd_, p + done, count - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        error_ = static_cast<uint32_t>(errno);
        break;
      }
      if (n == 0) {
        error_ = ENOSPC;
        break;
      }
      done += static_cast<uint32_t>(n);
    }
    if (fd_ < 0) error_ = EBADF;
    return done;
  }

  bool Seek(uint32_t position) override {
    if (fd_ >= 0 && ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position)) return true;
    error_ = fd_ < 0 ? EBADF : static_cast<uint32_t>(errno);
    return false;
  }

  bool Close() override {
    if (fd_ < 0) return true;
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) == 0) return true;
    error_ = static_cast<uint32_t>(errno);
    return false;
  }

  uint32_t LastError() const override { return error_; }

 private:
  int fd_;
  uint32_t error_ = 0;
};

}  // namespace

std::unique_ptr<COutputFile> CreateOutputFile(const char16_t *path, uint32_t *error) {
  int fd = ::open(PathToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (error) *error = static_cast<uint32_t>(errno);
    return nullptr;
  }
  if (error) *error = 0;
  return std::make_unique<CPosixOutputFile>(fd);
}
