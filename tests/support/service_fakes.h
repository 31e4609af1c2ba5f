#pragma once
// Recording fakes of the user-interface services (view, editing, GPS, shell) and of the
// "Message Log" dialog. Every call is recorded as one line of text, e.g.
// "RedrawMap", "ShowError: Can't create file ...", "MouseModes[3].Reset".
#include <string>
#include <vector>

struct map_data_t;
class CEditAction;

namespace trova_test {

// The calls since the last Take or Reset, in order; empties the record.
std::vector<std::string> TakeServiceCalls();
// Forgets calls and queued answers.
void ResetServiceFakes();
// Answers of the next AskYesNo calls; No when none is queued.
void QueueYesNoAnswer(bool yes);
// Result of the next PerformAction calls (true unless set).
void SetPerformActionResult(bool done);
// The map a fake "Add File" action was made over (null for other actions).
map_data_t *AddMapActionMap(const CEditAction *action);

}  // namespace trova_test
