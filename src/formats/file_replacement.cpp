#include "formats/file_replacement.h"

#include <cstdio>

#include "platform/file_mapping.h"

namespace {

// Names tried before giving up: only leftovers of earlier failures can hold them.
constexpr int kTemporaryNames = 100;

}  // namespace

CFileReplacement::CFileReplacement(const char16_t *target) : target_(target ? target : u"") {
  if (target_.empty() || IsReadOnlyFile(target_.c_str())) return;
  for (int n = 1; n <= kTemporaryNames; ++n) {
    char suffix[16];
    const int length = std::snprintf(suffix, sizeof suffix, ".%d.tmp", n);
    std::u16string candidate = target_;
    candidate.append(suffix, suffix + length);
    bool exists = false;
    file_ = CreateNewOutputFile(candidate.c_str(), &exists);
    if (file_) {
      temporary_ = std::move(candidate);
      return;
    }
    // A missing folder or a refusal is the same for every name.
    if (!exists) return;
  }
}

CFileReplacement::~CFileReplacement() { Discard(); }

bool CFileReplacement::Commit() {
  if (!file_) return false;
  const bool closed = file_->Close();
  file_.reset();
  if (closed && ReplaceFileWith(temporary_.c_str(), target_.c_str())) {
    temporary_.clear();
    return true;
  }
  Discard();
  return false;
}

void CFileReplacement::Discard() {
  // Closed first: an open file cannot be deleted on Windows.
  file_.reset();
  if (temporary_.empty()) return;
  DeleteFilePath(temporary_.c_str());
  temporary_.clear();
}
