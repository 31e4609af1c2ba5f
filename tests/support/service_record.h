#pragma once
// Shared by the fakes: a thread-safe record of calls.
#include <string>

namespace trova_test {
void RecordServiceCall(std::string line);
}
