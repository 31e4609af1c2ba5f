#pragma once
// Recording fakes of the user-interface services (view, GPS, shell) and of the
// "Message Log" dialog. Every call is recorded as one line of text, e.g.
// "RedrawMap", "ShowError: Can't create file ...", "MouseModes[3].Reset".
#include <string>
#include <vector>

namespace trova_test {

// The calls since the last Take or Reset, in order; empties the record.
std::vector<std::string> TakeServiceCalls();
// Forgets calls and queued answers.
void ResetServiceFakes();
// Answers of the next AskYesNo calls; No when none is queued.
void QueueYesNoAnswer(bool yes);

}  // namespace trova_test
