#pragma once
// The built-in formats, registered in one place so their order is fixed: the list runs from
// the last registered record to the first, and every search takes the first match.
void RegisterBuiltInFileTypes();
