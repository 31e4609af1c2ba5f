#pragma once
// Writing a file anew without ever cutting the old one short: the new contents go into a
// temporary file of their own beside the target (a name no file held, "<target>.<n>.tmp"),
// which replaces the target only once it is complete. A failed or interrupted write leaves
// the target as it was, and no other file is touched.
#include <memory>
#include <string>

#include "platform/file_io.h"

class CFileReplacement {
 public:
  // Creates the temporary. None is made for a read-only target (the replacement would be
  // refused at the end) or when the folder takes no new file.
  explicit CFileReplacement(const char16_t *target);
  // Deletes the temporary unless it replaced the target.
  ~CFileReplacement();
  CFileReplacement(const CFileReplacement &) = delete;
  CFileReplacement &operator=(const CFileReplacement &) = delete;

  // What to write into; null when no temporary could be made.
  COutputFile *file() const { return file_.get(); }
  const std::u16string &temporary_path() const { return temporary_; }
  // Closes the temporary and moves it over the target. False when either fails; the target
  // is then as it was and the temporary gone.
  bool Commit();
  // Closes and deletes the temporary now.
  void Discard();

 private:
  std::u16string target_;
  std::u16string temporary_;
  std::unique_ptr<COutputFile> file_;
};
