#pragma once
// Recording fakes of the user-interface services (view, GPS, shell) and of the
// "Message Log" dialog. Every call is recorded as one line of text, e.g.
// "RedrawMap", "ShowError: Can't create file ...", "MouseModes[3].Reset".
#include <cstdint>
#include <string>
#include <vector>

#include "gps/gps_fix.h"

namespace trova_test {

// The calls since the last Take or Reset, in order; empties the record.
std::vector<std::string> TakeServiceCalls();
// Forgets calls and queued answers.
void ResetServiceFakes();
// Answers of the next AskYesNo calls; No when none is queued.
void QueueYesNoAnswer(bool yes);
// Called with every recorded line on the calling thread (null: none).
void SetServiceCallHook(void (*hook)(const std::string &line));
// Called by each DispatchPendingMessages, as a message handled while a wait pumps (null: none).
void SetDispatchHook(void (*hook)());
// Called with every value SetProgressPercent is given (null: none); it may throw, as an
// allocation failing in the middle of a long operation would.
void SetProgressHook(void (*hook)(int32_t percent));
// Answers of the next AskYesNoCancel calls (kAnswerYes, kAnswerNo, kAnswerCancel); Cancel when
// none is queued.
void QueueYesNoCancelAnswer(int answer);
// Answers of the next SaveAsDialog calls: OK with `path` (empty: the proposal as shown, its
// extension forced) or Cancel. Cancel when none is queued.
void QueueSaveAsAnswer(bool ok, std::u16string path = {});
// The fix GetGpsFix gives (flags 0, no fix, after Reset).
void SetFakeGpsFix(const gps_fix_t &fix);

}  // namespace trova_test
