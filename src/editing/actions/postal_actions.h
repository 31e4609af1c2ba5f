#pragma once
// Edits of the map's postal address items. Adding appends an item; undoing the addition, like
// deleting, only sets the item's deleted flag, so objects and other items may keep pointers to
// items for the life of the map. Redo of an addition shows the same item again.
#include <list>

#include "editing/editing_services.h"
#include "foundation/pstring.h"
#include "model/postal_items.h"

struct map_data_t;

// Appends a copy of `prototype` (name and parent, or name and abbreviation for a country) to
// the map's list of its kind.
template <class Item>
class CAddPAIAction : public CEditAction {
 public:
  explicit CAddPAIAction(const Item &prototype) : prototype_(prototype) {}
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override;
  // The item Do appended; null before.
  Item *created() const { return created_; }

 private:
  Item prototype_;
  Item *created_ = nullptr;
};

using CAddCountryAction = CAddPAIAction<country_t>;
using CAddRegionAction = CAddPAIAction<region_t>;
using CAddCityAction = CAddPAIAction<city_t>;
using CAddZipAction = CAddPAIAction<zip_t>;
using CAddHighwayAction = CAddPAIAction<highway_t>;

// A new name, and for a country or region with `abbreviation` given a new abbreviation too.
class CRenamePAIAction : public CEditAction {
 public:
  // Takes the current name (and abbreviation) as the old values; takes MapLock.
  CRenamePAIAction(postal_item_t *item, const pstring &name);
  CRenamePAIAction(postal_item_t *item, const pstring &name, pstring *abbreviation, const pstring &new_abbreviation);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  void Apply(const pstring &name, const pstring &abbreviation);

  postal_item_t *item_;
  pstring new_name_, old_name_;
  // The item's own abbreviation field; null when the rename leaves it.
  pstring *abbreviation_ = nullptr;
  pstring new_abbreviation_, old_abbreviation_;
};

class CDeletePAIAction : public CEditAction {
 public:
  explicit CDeletePAIAction(postal_item_t *item) : item_(item) {}
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  postal_item_t *item_;
  // An item deleted already stays deleted when the delete is undone.
  uint8_t was_deleted_ = 0;
};

// Creators: each performs one action and returns the result of PerformAction. None repaints.
bool AddCountry(const pstring &name, const pstring &abbreviation);
bool AddRegion(const pstring &name, country_t *country);
bool AddCity(const pstring &name, region_t *region);
bool AddZipCode(const pstring &text);
bool AddHighway(const pstring &name, region_t *region);
bool RenamePostalItem(postal_item_t *item, const pstring &name);
bool RenamePostalItemWithAbbreviation(country_t *country, const pstring &name, const pstring &abbreviation);
bool RenamePostalItemWithAbbreviation(region_t *region, const pstring &name, const pstring &abbreviation);
bool DeletePostalItem(postal_item_t *item);
