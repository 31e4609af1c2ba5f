// COutputFile over a POSIX file descriptor, for the native build.
#include "platform/file_io.h"

#include <errno.h>
#include <stdint.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "foundation/format_text.h"

namespace {

// File names are UTF-16 in the core and UTF-8 on disk here.
std::string PathToUtf8(const char16_t *path) { return ToUtf8(path); }

// Owns the descriptor; fd_ is -1 once closed, and Write and Seek then fail with EBADF.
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
        // A signal arrived before anything was written, so the same bytes are tried again.
        if (errno == EINTR) continue;
        error_ = static_cast<uint32_t>(errno);
        break;
      }
      // Taking no bytes without an error would repeat forever, so it ends the loop and is reported
      // as a full disk.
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
    // The member is cleared before the call, so even a failed close is not repeated: the system
    // may already have given that number to another file. A later Close, including the
    // destructor's, returns true.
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

// The process's umask narrows the 0666 permissions. On success *error is set to 0.
std::unique_ptr<COutputFile> CreateOutputFile(const char16_t *path, uint32_t *error) {
  int fd = ::open(PathToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (error) *error = static_cast<uint32_t>(errno);
    return nullptr;
  }
  if (error) *error = 0;
  return std::make_unique<CPosixOutputFile>(fd);
}

std::unique_ptr<COutputFile> CreateNewOutputFile(const char16_t *path, bool *exists) {
  // O_EXCL makes open fail with EEXIST when the name is taken. Another failure, such as a missing
  // folder, leaves *exists false.
  int fd = ::open(PathToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (exists) *exists = fd < 0 && errno == EEXIST;
  if (fd < 0) return nullptr;
  return std::make_unique<CPosixOutputFile>(fd);
}

// Mapping and replacing files (platform/file_mapping.h).
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include "platform/file_mapping.h"

namespace {

// Owns the view and unmaps it on destruction, so pointers into data must not outlive the object.
class CPosixMappedFile final : public CMappedFile {
 public:
  ~CPosixMappedFile() override {
    if (data) munmap(const_cast<unsigned char *>(data), size);
  }
};

}  // namespace

map_result_t MapFileReadOnly(const char16_t *path, std::unique_ptr<CMappedFile> &out) {
  // Cleared first, so after a failure the caller holds no earlier mapping.
  out.reset();
  const int fd = open(PathToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return map_result_t::cannot_open;
  struct stat st;
  void *view = MAP_FAILED;
  // A folder can be opened read-only and an empty file has nothing to map; both leave view at
  // MAP_FAILED and come back as cannot_map.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    view = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping stays valid after its descriptor is closed.
  close(fd);
  if (view == MAP_FAILED) return map_result_t::cannot_map;
  auto file = std::make_unique<CPosixMappedFile>();
  file->data = static_cast<const unsigned char *>(view);
  file->size = static_cast<size_t>(st.st_size);
  // Only a hint that read-ahead is of little use, so its result is ignored.
  madvise(view, file->size, MADV_RANDOM);
  out = std::move(file);
  return map_result_t::ok;
}

// One write bit for owner, group or others is enough to count as writable: 0444 is read-only, 0644
// is not. A missing file gives false, which lets ReplaceFileWith move onto a new name.
bool IsReadOnlyFile(const char16_t *path) {
  struct stat st;
  return stat(PathToUtf8(path).c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool ReplaceFileWith(const char16_t *source, const char16_t *target) {
  // rename() would replace a file without write permission.
  if (IsReadOnlyFile(target)) return false;
  // rename replaces the target in one step but fails when the two paths are on different file
  // systems.
  return rename(PathToUtf8(source).c_str(), PathToUtf8(target).c_str()) == 0;
}

bool DeleteFilePath(const char16_t *path) { return unlink(PathToUtf8(path).c_str()) == 0; }

std::u16string ProgramFolder() {
  char buffer[4096];
  // readlink adds no terminator, so the loop below goes by n.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::u16string out;
  if (n <= 0) return out;
  // Byte by byte: the native tests run from ASCII folders.
  for (ssize_t i = 0; i < n; ++i) out += static_cast<char16_t>(static_cast<unsigned char>(buffer[i]));
  // Keeps the text up to the last slash: /opt/app/bin becomes /opt/app/. Without a slash, npos + 1
  // is 0 and everything is erased.
  out.erase(out.find_last_of(u'/') + 1);
  return out;
}

// Reading small files and listing a folder (platform/file_io.h).
#include <dirent.h>

#include <algorithm>

namespace {

class CPosixInputFile final : public CInputFile {
 public:
  explicit CPosixInputFile(int fd) : fd_(fd) {}
  ~CPosixInputFile() override { close(fd_); }

  uint64_t Size() const override {
    struct stat st;
    // A failed query gives 0, the same as an empty file.
    return fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  }

  uint32_t Read(void *data, uint32_t count) override {
    char *p = static_cast<char *>(data);
    uint32_t done = 0;
    while (done < count) {
      const ssize_t n = ::read(fd_, p + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      // End of file and a read error both stop here, so a short count does not tell them apart.
      if (n <= 0) break;
      done += static_cast<uint32_t>(n);
    }
    return done;
  }

  bool Seek(uint64_t position) override {
    // off_t is signed, so a larger position would turn negative in the cast.
    return position <= static_cast<uint64_t>(INT64_MAX) && lseek(fd_, static_cast<off_t>(position), SEEK_SET) >= 0;
  }

 private:
  int fd_;
};

// Compares the tail of the name: for MAP.GDB and .gdb, n is 4 and the comparison starts at index
// 3. An empty suffix matches every name.
bool EndsWithNoCase(const std::string &name, const char16_t *suffix) {
  const size_t n = std::char_traits<char16_t>::length(suffix);
  if (name.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned a = static_cast<unsigned char>(name[name.size() - n + i]), b = suffix[i];
    if (a >= 'A' && a <= 'Z') a += 32;
    if (b >= 'A' && b <= 'Z') b += 32;
    if (a != b) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<CInputFile> OpenInputFile(const char16_t *path) {
  const int fd = open(PathToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  // Opening a folder for reading succeeds here, so the type is tested afterwards, and the
  // descriptor is closed by hand because no object owns it yet.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<CPosixInputFile>(fd);
}

std::vector<std::u16string> ListFolderFiles(const char16_t *folder, const char16_t *suffix) {
  std::vector<std::u16string> names;
  const std::string path = PathToUtf8(folder);
  DIR *dir = opendir(path.c_str());
  if (!dir) return names;
  std::vector<std::string> found;
  while (const dirent *entry = readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat st;
    // The paths are simply joined, so the folder must end with its separator. stat follows
    // symbolic links, so a link to a plain file is listed too.
    if (EndsWithNoCase(name, suffix) && stat((path + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      found.push_back(name);
  }
  closedir(dir);
  // readdir's order changes from one file system to another; tests want one order.
  std::sort(found.begin(), found.end());
  // Byte by byte, as ProgramFolder: the native build runs from ASCII folders.
  for (const std::string &name : found) {
    std::u16string wide;
    for (unsigned char c : name) wide += static_cast<char16_t>(c);
    names.push_back(std::move(wide));
  }
  return names;
}

bool IsFolder(const char16_t *path) {
  struct stat st;
  return stat(PathToUtf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The umask narrows 0777, and a folder that already exists gives false.
bool MakeFolder(const char16_t *path) { return mkdir(PathToUtf8(path).c_str(), 0777) == 0; }
