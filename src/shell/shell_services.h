#pragma once
// What the core needs of the application shell and the dialogs. The Win32 build defines these
// in the shell's window code; native tests link the recording fake of tests/support.
#include <atomic>
#include <cstdint>
#include <set>

#include "foundation/format_text.h"
#include "foundation/geometry_types.h"

struct type_set_t;
class COutOfMemory;
class pstring;
struct city_t;
struct zip_t;
struct map_object_t;
struct selection_item_t;

// Message boxes owned by the main window, titled "TROVA". The format is a printf-style UTF-8
// literal; text from files or the user goes in as an argument. The text is cut to 519 units
// (ShowError: 259). ShowError may run on a GPS port thread.
bool AskYesNo(const char *format, ...) TROVA_PRINTF(1, 2);
void ShowWarning(const char *format, ...) TROVA_PRINTF(1, 2);
void ShowError(const char *format, ...) TROVA_PRINTF(1, 2);
// Yes, No and Cancel with a question icon, titled `title`.
enum : int { kAnswerYes = 0, kAnswerNo = 1, kAnswerCancel = 2 };
int AskYesNoCancel(const char *title, const char *format, ...) TROVA_PRINTF(2, 3);
// Dispatches every message queued for the calling thread, without waiting.
void DispatchPendingMessages();

// Text of string `id` of the current language module, kept for the life of the process.
// Empty (never null) when the module has no such string.
const char16_t *LoadResString(uint32_t id);
constexpr uint32_t kStrReady = 2;
constexpr uint32_t kStrReadyModified = 3;
constexpr uint32_t kStrPoint = 1130;
constexpr uint32_t kStrPolyline = 1131;
constexpr uint32_t kStrPolygon = 1132;
// Names of the history entries of grouped edits.
constexpr uint32_t kStrDeleteGroup = 17;
constexpr uint32_t kStrChangeTypeGroup = 40;
constexpr uint32_t kStrMoveGroup = 28;
constexpr uint32_t kStrSetLevelsGroup = 29;
constexpr uint32_t kStrChangeCityGroup = 30;
constexpr uint32_t kStrConvertGroup = 31;
constexpr uint32_t kStrChangeLabelGroup = 41;
constexpr uint32_t kStrChangeStreetGroup = 42;
constexpr uint32_t kStrChangeZipGroup = 43;
// The prompt of "Extend All Elements up to Level...".
constexpr uint32_t kStrExtendLevelPrompt = 32;
// The object property sheet.
constexpr uint32_t kStrObjectProperties = 35;
constexpr uint32_t kStrWaypointProperties = 36;
constexpr uint32_t kStrTrackProperties = 37;
constexpr uint32_t kStrRouteProperties = 38;
constexpr uint32_t kStrCopyElementsGroup = 39;
constexpr uint32_t kStrUnknownType = 1133;
constexpr uint32_t kStrWaypointKind = 1134;
constexpr uint32_t kStrTrackKind = 1135;
constexpr uint32_t kStrRouteKind = 1136;
// Unit names of the scale menus and the ruler.
constexpr uint32_t kStrMetres = 1100;
constexpr uint32_t kStrFeet = 1101;
constexpr uint32_t kStrKilometres = 1102;
constexpr uint32_t kStrNauticalMiles = 1103;
constexpr uint32_t kStrMiles = 1104;

// Progress of a long operation: 0 when idle, 1 to 99 while it runs. Written by the loader
// thread and read by the user-interface thread.
extern std::atomic<int32_t> ProgressPercent;
// Stores `percent` only when it lies from 1 to 99 and differs from the stored value.
void SetProgressPercent(int32_t percent);
// ProgressPercent to 0, progress window hidden; "Ready*" when the message log holds
// warnings, else "Ready".
const char16_t *EndProgress();

// Recomputes enabled, grey and checked states of the main menu and the menu bar.
void UpdateMenuState();
// Puts the path at the front of the recent maps, writes "RecentF0".."RecentF9", rebuilds the menu.
void AddRecentMap(const char16_t *path);
// Error box with the requested and free megabytes; ends the program unless `keep_running`
// (SaveMapAs and ExportByTypeIndex pass true).
void ReportOutOfMemory(const COutOfMemory &error, bool keep_running);
// The type set named by the DefaultTypeSet setting, or the "Null" set.
type_set_t *GetDefaultTypeSet();

// Snap operations of the Garmin type set do nothing while it is 0.
extern std::atomic<uint8_t> OptionSnapToGrid;
// Editing modes stick a tapped point to a neighbouring object's vertex or point while it is 1.
extern std::atomic<uint8_t> OptionStick;

// Dialogs over the main window that the tool modes open. Each is true when the user confirmed,
// the value then holding what was chosen, and false otherwise with the value unchanged.
// The "Input Box": one whole number.
bool RunInputBox(uint32_t &value, const char16_t *prompt);
// The one-line "Edit" dialog under the caption.
bool EditTextDialog(pstring &text, const char16_t *caption);
// "Go to Position" on one point.
bool GoToPositionDialog(point_t &point);
// "Rectangle Properties" on MaskRect.
bool RectanglePropertiesDialog();
// The pickers of TheMap's cities and zip codes (null: none).
bool SelectCityDialog(city_t *&city);
bool SelectZipDialog(zip_t *&zip);
// "Select Levels" edits the set.
bool SelectLevelsDialog(std::set<int> &levels);
// "Change Object Type" for the kind, starting from the code.
bool ChangeObjectTypeDialog(int kind, uint16_t &code);
// "Edit Type" and "Convert to ..." on the selection: the type dialog, then the change.
void EditSelectionType();
void ChangeSelectionTypeForKind(int kind);
// The points of an element as text, or a point item's position; true when something changed.
bool EditPointsAsText(map_object_t *object, int32_t element);
// The property sheets, and the label editor of the one selected object.
void ObjectPropertiesSheet(map_object_t *object);
void ImagePropertiesSheet(const selection_item_t &item);
void ShowLabelEditor();
