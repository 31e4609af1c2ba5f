#pragma once
// One attribute of one object changed, its geometry untouched: label, comment, end level, the
// city and direction flags, and single fields of the extra record. None of the creators compares
// with the value in force: a call always records an entry. None redraws.
#include <cstdint>

#include "editing/editing_services.h"
#include "foundation/pstring.h"
#include "model/map_object.h"
#include "model/object_extra.h"

// The label or the comment.
class CObjectTextAction : public CEditAction {
 public:
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 protected:
  CObjectTextAction(map_object_t *object, pstring map_object_t::*field, const pstring &text);
  map_object_t *object_;

 private:
  void Set(const pstring &text);

  pstring map_object_t::*field_;
  pstring new_;
  pstring old_;
  uint8_t was_modified_;
};

class CRenameAction : public CObjectTextAction {
 public:
  CRenameAction(map_object_t *object, const pstring &label) : CObjectTextAction(object, &map_object_t::label, label) {}
  void GetName(pstring &text) const override;
};

class CSetCommentAction : public CObjectTextAction {
 public:
  CSetCommentAction(map_object_t *object, const pstring &comment)
      : CObjectTextAction(object, &map_object_t::comment, comment) {}
  void GetName(pstring &text) const override;
};

class CSetObjectEndLevelAction : public CEditAction {
 public:
  CSetObjectEndLevelAction(map_object_t *object, int32_t level);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  map_object_t *object_;
  int32_t new_;
  int32_t old_;
  uint8_t was_modified_;
};

// One of the object flags 0x40 and 0x80.
class CObjectFlagAction : public CEditAction {
 public:
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 protected:
  CObjectFlagAction(map_object_t *object, uint8_t flag, bool state);
  map_object_t *object_;

 private:
  void Set(bool state);

  uint8_t flag_;
  uint8_t new_;
  uint8_t old_;
  uint8_t was_modified_;
};

class CSetIndexedCityAction : public CObjectFlagAction {
 public:
  CSetIndexedCityAction(map_object_t *object, bool city) : CObjectFlagAction(object, kObjCity, city) {}
  void GetName(pstring &text) const override;
};

class CSetDirIndicatorAction : public CObjectFlagAction {
 public:
  CSetDirIndicatorAction(map_object_t *object, bool direction)
      : CObjectFlagAction(object, kObjDirIndicator, direction) {}
  void GetName(pstring &text) const override;
};

// One field of the extra record, which the constructor makes when the object has none (it
// stays, empty, after an undo).
template <class T>
class CChangeExtraAction : public CEditAction {
 public:
  CChangeExtraAction(map_object_t *object, T object_extra_t::*field, const char16_t *key, const T &value);
  void GetName(pstring &text) const override { text += name_; }
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  void Set(const T &value);

  map_object_t *object_;
  T object_extra_t::*field_;
  pstring name_;
  T old_;
  T new_;
  uint8_t was_modified_;
};

extern template class CChangeExtraAction<pstring>;
extern template class CChangeExtraAction<city_t *>;
extern template class CChangeExtraAction<zip_t *>;
extern template class CChangeExtraAction<highway_t *>;
extern template class CChangeExtraAction<unsigned short>;

bool RenameObject(map_object_t *object, const pstring &label);
bool SetObjectComment(map_object_t *object, const pstring &comment);
bool SetObjectEndLevel(map_object_t *object, int32_t level);
bool SetIndexedCity(map_object_t *object, bool city);
bool SetDirIndicator(map_object_t *object, bool direction);
void SetObjectRouteParam(map_object_t *object, unsigned short bits);
void SetObjectHighway(map_object_t *object, highway_t *highway);
void SetObjectZip(map_object_t *object, zip_t *zip);
void SetObjectCity(map_object_t *object, city_t *city);
void SetObjectPhone(map_object_t *object, const pstring &phone);
// "description" and "street" change the same field; only the entry's name differs.
void SetObjectDescription(map_object_t *object, const pstring &description);
void SetObjectStreet(map_object_t *object, const pstring &street);
void SetObjectHouseNumber(map_object_t *object, const pstring &number);
// The text of the keys that have no field of their own.
void SetObjectExtraKeys(map_object_t *object, const pstring &keys);
