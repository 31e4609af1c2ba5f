#pragma once
// What the automation server decides without COM: its registry texts, the format a client's
// SaveAs writes with, and which paths a client may hand over.
#include <cstddef>
#include <string>

struct file_type_t;

// The class, its application id and its library, as the registry holds them.
constexpr char16_t kAutomationProgId[] = u"TROVA.Application.1";
constexpr char16_t kAutomationClsid[] = u"{81588F76-D296-4e3f-9433-829EC3561F57}";
constexpr char16_t kAutomationAppId[] = u"{9375C706-29A7-4574-9964-1B4120E3CC04}";
constexpr char16_t kAutomationExeName[] = u"trova.exe";

// The LocalServer32 command of the class: the program's path in quotes, so that a path with
// blanks starts this program and not one named by its first word.
std::u16string LocalServerCommand(const char16_t *program_path);

// The format that SaveAs with this key writes the map in: for an empty key the map's current
// format, else the first saver of that key (without regard to case). Null when there is none,
// or when it only exports W/T/R data, which must never count as saving the map.
file_type_t *AutomationSaveFormat(const char16_t *key, size_t length);

// A path from a client: not empty, no zero unit inside (which would cut it short), and within
// the 260 units of the map's file name.
bool IsAcceptableClientPath(const char16_t *units, size_t length);
