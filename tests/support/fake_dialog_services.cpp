// The dialogs the tool modes open, answered from queues.
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "editing/actions/type_list_helpers.h"
#include "editing/operations/selection_type.h"
#include "foundation/pstring.h"
#include "model/map_data.h"
#include "model/postal_items.h"
#include "service_fakes.h"
#include "service_record.h"
#include "shell/shell_services.h"
#include "view/selection.h"
#include "view/view_services.h"

namespace {

// One lock serves the queues of every answer type, so a test thread may queue answers while
// another thread opens the dialogs.
std::mutex QueueMutex;

// Answers of one dialog kind, handed out first in, first out. Each entry pairs the button (true
// for OK) with the value, and one Pop uses up one entry.
template <class T>
class answers_t {
 public:
  void Push(bool ok, T value) {
    std::lock_guard<std::mutex> lock(QueueMutex);
    queue_.emplace_back(ok, std::move(value));
  }
  // The next answer: the value on OK, nothing on Cancel or when none is queued.
  std::optional<T> Pop() {
    std::lock_guard<std::mutex> lock(QueueMutex);
    if (queue_.empty()) return std::nullopt;
    // The entry is moved into locals first, because pop_front destroys the element that front
    // refers to.
    auto [ok, value] = std::move(queue_.front());
    queue_.pop_front();
    // A queued Cancel has already been removed here, so the next dialog gets the answer after it.
    if (!ok) return std::nullopt;
    return value;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(QueueMutex);
    queue_.clear();
  }

 private:
  std::deque<std::pair<bool, T>> queue_;
};

answers_t<std::u16string> TextAnswers;
answers_t<uint32_t> NumberAnswers;
answers_t<point_t> PointAnswers;
answers_t<rect_t> RectAnswers;
// The city and zip queues hold plain pointers and own nothing: the objects must live until the
// answer has been used.
answers_t<city_t *> CityAnswers;
answers_t<zip_t *> ZipAnswers;
answers_t<std::set<int>> LevelsAnswers;
answers_t<uint16_t> TypeAnswers;

// A null caption or prompt is recorded as empty text.
std::string Text(const char16_t *text) { return text ? ToUtf8(text) : std::string(); }

std::string Name(const pstring &name) { return ToUtf8(name.c_str()); }

}  // namespace

// The queues live as long as the process, so answers a test did not use would otherwise reach the
// dialogs of the next one. A new queue has to be added here too.
void ResetDialogAnswers() {
  TextAnswers.Clear();
  NumberAnswers.Clear();
  PointAnswers.Clear();
  RectAnswers.Clear();
  CityAnswers.Clear();
  ZipAnswers.Clear();
  LevelsAnswers.Clear();
  TypeAnswers.Clear();
}

// With ok false the value is never delivered; the entry only makes one dialog report Cancel.
void trova_test::QueueTextAnswer(bool ok, std::u16string text) { TextAnswers.Push(ok, std::move(text)); }
void trova_test::QueueNumberAnswer(bool ok, uint32_t value) { NumberAnswers.Push(ok, value); }
void trova_test::QueuePointAnswer(bool ok, point_t point) { PointAnswers.Push(ok, point); }
void trova_test::QueueRectAnswer(bool ok, rect_t rect) { RectAnswers.Push(ok, rect); }
void trova_test::QueueCityAnswer(bool ok, city_t *city) { CityAnswers.Push(ok, city); }
void trova_test::QueueZipAnswer(bool ok, zip_t *zip) { ZipAnswers.Push(ok, zip); }
void trova_test::QueueLevelsAnswer(bool ok, std::set<int> levels) { LevelsAnswers.Push(ok, std::move(levels)); }
void trova_test::QueueTypeAnswer(bool ok, uint16_t code) { TypeAnswers.Push(ok, code); }

// The dialogs below share this pattern: record the call with the value as it came in, take one
// answer, and write to the caller's variable only on OK. With nothing queued the dialog acts as
// cancelled and the value stays as it was.
bool RunInputBox(uint32_t &value, const char16_t *prompt) {
  trova_test::RecordServiceCall("RunInputBox [" + Text(prompt) + "]: " + std::to_string(value));
  const std::optional<uint32_t> answer = NumberAnswers.Pop();
  if (answer) value = *answer;
  return answer.has_value();
}

bool EditTextDialog(pstring &text, const char16_t *caption) {
  trova_test::RecordServiceCall("EditTextDialog [" + Text(caption) + "]: " + Name(text));
  const std::optional<std::u16string> answer = TextAnswers.Pop();
  if (answer) text = pstring(answer->c_str());
  return answer.has_value();
}

bool GoToPositionDialog(point_t &point) {
  char line[96];
  std::snprintf(line, sizeof line, "GoToPositionDialog: %.6f %.6f", static_cast<double>(point.x),
                static_cast<double>(point.y));
  trova_test::RecordServiceCall(line);
  const std::optional<point_t> answer = PointAnswers.Pop();
  if (answer) point = *answer;
  return answer.has_value();
}

bool RectanglePropertiesDialog() {
  trova_test::RecordServiceCall("RectanglePropertiesDialog");
  const std::optional<rect_t> answer = RectAnswers.Pop();
  // This dialog has no parameter, so the answer goes to the global MaskRect.
  if (answer) MaskRect = *answer;
  return answer.has_value();
}

bool SelectCityDialog(city_t *&city) {
  // "-" stands for no city chosen yet, which keeps it apart from a city with an empty name.
  trova_test::RecordServiceCall("SelectCityDialog: " + (city ? Name(city->name) : std::string("-")));
  const std::optional<city_t *> answer = CityAnswers.Pop();
  if (answer) city = *answer;
  return answer.has_value();
}

bool SelectZipDialog(zip_t *&zip) {
  trova_test::RecordServiceCall("SelectZipDialog: " + (zip ? Name(zip->name) : std::string("-")));
  const std::optional<zip_t *> answer = ZipAnswers.Pop();
  if (answer) zip = *answer;
  return answer.has_value();
}

bool SelectLevelsDialog(std::set<int> &levels) {
  std::string line = "SelectLevelsDialog:";
  // A set iterates in ascending order, so levels 2 and 0 are recorded as "SelectLevelsDialog: 0 2"
  // however they were inserted.
  for (int level : levels) line += " " + std::to_string(level);
  trova_test::RecordServiceCall(line);
  // Not const, unlike the other answers, so that the set can be moved out.
  std::optional<std::set<int>> answer = LevelsAnswers.Pop();
  if (answer) levels = std::move(*answer);
  return answer.has_value();
}

bool ChangeObjectTypeDialog(int kind, uint16_t &code) {
  char line[64];
  // The code is padded to four hex digits: kind 1 with code 0x16 gives "1 0x0016".
  std::snprintf(line, sizeof line, "ChangeObjectTypeDialog: %d 0x%04x", kind, code);
  trova_test::RecordServiceCall(line);
  const std::optional<uint16_t> answer = TypeAnswers.Pop();
  if (answer) code = *answer;
  return answer.has_value();
}

// As the real commands: the dialog, then the change of the selection's type.
void EditSelectionType() {
  trova_test::RecordServiceCall("EditSelectionType");
  // Leaving here records one line and takes no answer; going on adds the line of
  // ChangeObjectTypeDialog and uses one queued type.
  if (!CanChangeSelectionType()) return;
  int kind;
  uint16_t code;
  TypeOfFirstRetypableObject(kind, code);
  if (!ChangeObjectTypeDialog(kind, code)) return;
  ChangeSelectionType(code, kind);
  // Reached only after OK, so a cancelled dialog keeps the remembered type of this kind.
  LastTypeByKind[kind] = code;
}

void ChangeSelectionTypeForKind(int kind) {
  trova_test::RecordServiceCall("ChangeSelectionTypeForKind: " + std::to_string(kind));
  // The kind indexes LastTypeByKind, so the range is tested before anything reads the array.
  if (kind < 0 || kind > 2 || !CanChangeSelectionType()) return;
  // The dialog edits the remembered type in place: on OK the new code is already stored when the
  // selection is changed, on Cancel it is untouched.
  if (ChangeObjectTypeDialog(kind, LastTypeByKind[kind])) ChangeSelectionType(LastTypeByKind[kind], kind);
}

// Has no queue and reports Cancel every time; a test can check only that it was opened, and for
// which element.
bool EditPointsAsText(map_object_t *, int32_t element) {
  trova_test::RecordServiceCall("EditPointsAsText: " + std::to_string(element));
  return false;
}

// Accepts a null object and then records an empty name.
void ObjectPropertiesSheet(map_object_t *object) {
  trova_test::RecordServiceCall("ObjectPropertiesSheet: " + (object ? Name(object->label) : std::string()));
}

void ImagePropertiesSheet(const selection_item_t &item) {
  trova_test::RecordServiceCall("ImagePropertiesSheet: " + (item.image ? Name(item.image->name) : std::string()));
}

void ShowLabelEditor() { trova_test::RecordServiceCall("ShowLabelEditor"); }
