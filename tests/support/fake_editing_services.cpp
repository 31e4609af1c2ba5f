/*
 * Answers the object type dialog from a mutex-guarded queue that a test fills beforehand, first
 * in, first out, after recording the kind and code the dialog was given.
 */
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

#include "editing/editing_services.h"
#include "service_fakes.h"
#include "service_record.h"

namespace {

std::mutex Mutex;
std::deque<std::pair<bool, uint16_t>> TypeDialogAnswers;

}  // namespace

void trova_test::QueueTypeDialogAnswer(bool ok, uint16_t code) {
  std::lock_guard<std::mutex> lock(Mutex);
  TypeDialogAnswers.emplace_back(ok, code);
}

void trova_test::ForgetTypeDialogAnswers() {
  std::lock_guard<std::mutex> lock(Mutex);
  TypeDialogAnswers.clear();
}

bool ChangeObjectTypeDialog(void *, int kind, uint16_t *code) {
  char line[64];
  std::snprintf(line, sizeof line, "ChangeObjectTypeDialog: kind %d code 0x%04x", kind, *code);
  trova_test::RecordServiceCall(line);
  std::pair<bool, uint16_t> answer{false, 0};
  {
    std::lock_guard<std::mutex> lock(Mutex);
    if (!TypeDialogAnswers.empty()) {
      answer = TypeDialogAnswers.front();
      TypeDialogAnswers.pop_front();
    }
  }
  // The caller's code is written only for an OK answer; Cancel, or an empty queue, leaves it as it
  // came in.
  if (answer.first) *code = answer.second;
  return answer.first;
}
