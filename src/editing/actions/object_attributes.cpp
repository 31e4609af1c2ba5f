/*
 * Changes a single attribute of one map object and can put it back. Each creator builds an action
 * holding the object, the new value, the old value and the object's modified flag, and passes it
 * to PerformAction. Do writes the new value and marks the object modified; Undo writes the old
 * value and restores the flag as it was. Texts and extra-record fields are reached through
 * pointers to members, so one class serves several fields. The actions keep a plain pointer to the
 * object, which must stay valid as long as they can be undone or redone.
 */
#include "editing/actions/object_attributes.h"

#include "editing/actions/action_support.h"
#include "foundation/cs_lock.h"
#include "model/label_text.h"
#include "model/map_data.h"
#include "model/type_set.h"

// The old text and flag are read once, at construction, so the action has to be built before the
// object is changed; later runs of Do and Undo reuse them.
CObjectTextAction::CObjectTextAction(map_object_t *object, pstring map_object_t::*field, const pstring &text)
    : object_(object), field_(field), new_(text), old_(object->*field), was_modified_(ModifiedFlag(*object)) {}

// Serves both directions, so a label restored by Undo is placed again just like a new one. A
// comment is only stored, as is a label whose type has no descriptor or no place_label.
void CObjectTextAction::Set(const pstring &text) {
  object_->*field_ = text;
  // A new label is placed anew, so that its anchor and size follow the text.
  if (field_ == &map_object_t::label)
    if (const type_desc_t *type = GetTypeDesc(*object_); type && type->place_label) type->place_label(*object_);
}

bool CObjectTextAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  Set(new_);
  MarkModified(*object_);
  return true;
}

void CObjectTextAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  Set(old_);
  // Restores the saved flag instead of clearing it: an object already modified before this action
  // stays so.
  RestoreModified(*object_, was_modified_);
}

void CRenameAction::GetName(pstring &text) const { AppendObjectName(text, u"rename [", *object_); }
void CSetCommentAction::GetName(pstring &text) const { AppendObjectName(text, u"change comment [", *object_); }

CSetObjectEndLevelAction::CSetObjectEndLevelAction(map_object_t *object, int32_t level)
    : object_(object), new_(level), old_(object->end_level), was_modified_(ModifiedFlag(*object)) {}

void CSetObjectEndLevelAction::GetName(pstring &text) const {
  AppendObjectName(text, u"set end level for [", *object_);
}

bool CSetObjectEndLevelAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // The field is one byte and keeps the low 8 bits, with no check against the map's levels: 300 is
  // stored as 44 and -1 as 255.
  object_->end_level = static_cast<uint8_t>(new_ & 0xFF);
  MarkModified(*object_);
  return true;
}

void CSetObjectEndLevelAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  object_->end_level = static_cast<uint8_t>(old_ & 0xFF);
  RestoreModified(*object_, was_modified_);
}

// The old state is reduced to 0 or 1, since masking gives the bit itself, such as 0x40.
CObjectFlagAction::CObjectFlagAction(map_object_t *object, uint8_t flag, bool state)
    : object_(object), flag_(flag), new_(state ? 1 : 0), old_((object->flags & flag) ? 1 : 0),
      was_modified_(ModifiedFlag(*object)) {}

// Touches only the bit in flag_. Clearing 0x40 masks with 0xBF, so flags of 0xC0 become 0x80.
void CObjectFlagAction::Set(bool state) {
  if (state)
    object_->flags |= flag_;
  else
    object_->flags &= static_cast<uint8_t>(~flag_);
}

bool CObjectFlagAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  Set(new_ != 0);
  MarkModified(*object_);
  return true;
}

void CObjectFlagAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  Set(old_ != 0);
  RestoreModified(*object_, was_modified_);
}

void CSetIndexedCityAction::GetName(pstring &text) const {
  AppendObjectName(text, u"set indexed city [", *object_);
}
void CSetDirIndicatorAction::GetName(pstring &text) const {
  AppendObjectName(text, u"set direction for [", *object_);
}

template <class T>
CChangeExtraAction<T>::CChangeExtraAction(map_object_t *object, T object_extra_t::*field, const char16_t *key,
                                          const T &value)
    : object_(object), field_(field), old_(), new_(value), was_modified_(ModifiedFlag(*object)) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // GetObjectExtra makes the record if the object has none, so this can change the object before
  // Do has run. The old value is then that of a new record.
  old_ = GetObjectExtra(&object->extra).*field;
  // Put together once, so the entry keeps its name whatever happens to the object later.
  name_ = u"change ";
  name_ += key;
  AppendObjectName(name_, u" for [", *object);
}

template <class T>
void CChangeExtraAction<T>::Set(const T &value) {
  // The record is fetched on each call and not remembered from the constructor. For city, zip and
  // highway only the pointer is written; what it points to is left alone.
  GetObjectExtra(&object_->extra).*field_ = value;
}

template <class T>
bool CChangeExtraAction<T>::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  Set(new_);
  MarkModified(*object_);
  return true;
}

template <class T>
void CChangeExtraAction<T>::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  Set(old_);
  RestoreModified(*object_, was_modified_);
}

// The member bodies are in this source file, and the header declares these instances extern.
// Another field type used from elsewhere needs a line in both places, or it will not link.
template class CChangeExtraAction<pstring>;
template class CChangeExtraAction<city_t *>;
template class CChangeExtraAction<zip_t *>;
template class CChangeExtraAction<highway_t *>;
template class CChangeExtraAction<unsigned short>;

bool RenameObject(map_object_t *object, const pstring &label) {
  return PerformAction(new CRenameAction(object, label));
}
bool SetObjectComment(map_object_t *object, const pstring &comment) {
  return PerformAction(new CSetCommentAction(object, comment));
}
bool SetObjectEndLevel(map_object_t *object, int32_t level) {
  return PerformAction(new CSetObjectEndLevelAction(object, level));
}
bool SetIndexedCity(map_object_t *object, bool city) { return PerformAction(new CSetIndexedCityAction(object, city)); }
bool SetDirIndicator(map_object_t *object, bool direction) {
  return PerformAction(new CSetDirIndicatorAction(object, direction));
}

namespace {

// Deduces the action's type from the field, which must match the value's type exactly. The result
// of PerformAction is dropped, so callers of the setters below don't learn of a failure.
template <class T>
void ChangeExtra(map_object_t *object, T object_extra_t::*field, const char16_t *key, const T &value) {
  PerformAction(new CChangeExtraAction<T>(object, field, key, value));
}

}  // namespace

void SetObjectRouteParam(map_object_t *object, unsigned short bits) {
  ChangeExtra<unsigned short>(object, &object_extra_t::route_params, u"routeparam", bits);
}
void SetObjectHighway(map_object_t *object, highway_t *highway) {
  ChangeExtra(object, &object_extra_t::highway, u"hw", highway);
}
void SetObjectZip(map_object_t *object, zip_t *zip) { ChangeExtra(object, &object_extra_t::zip, u"zip", zip); }
void SetObjectCity(map_object_t *object, city_t *city) { ChangeExtra(object, &object_extra_t::city, u"city", city); }
void SetObjectPhone(map_object_t *object, const pstring &phone) {
  ChangeExtra(object, &object_extra_t::phone, u"phone", phone);
}
void SetObjectDescription(map_object_t *object, const pstring &description) {
  ChangeExtra(object, &object_extra_t::street_desc, u"description", description);
}
void SetObjectStreet(map_object_t *object, const pstring &street) {
  ChangeExtra(object, &object_extra_t::street_desc, u"street", street);
}
void SetObjectHouseNumber(map_object_t *object, const pstring &number) {
  ChangeExtra(object, &object_extra_t::house_number, u"number", number);
}
void SetObjectExtraKeys(map_object_t *object, const pstring &keys) {
  ChangeExtra(object, &object_extra_t::other_keys, u"extra", keys);
}
