// The handle variables of the drawing resources that records of the map model point to. They
// are plain data, so the core links everywhere; the Win32 view fills them at start-up.
#include "view/view_services.h"

void *RedSolidBrush = nullptr;
void *RedDashedPen = nullptr;
void *UnknownPointIcon = nullptr;
void *ImagePlaceholderBrush = nullptr;
void *HollowBrush = nullptr;
void *GreyPen = nullptr;
