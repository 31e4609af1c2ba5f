// Stand-ins until the create mode lands.
#include "shell/pending_view_win32.h"

#include "view/view_services.h"

namespace {
int32_t CreateKindValue = 0;
}  // namespace

void SetCreateKind(int32_t kind) { CreateKindValue = kind; }
int32_t CreateKind() { return CreateKindValue; }
