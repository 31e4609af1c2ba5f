/*
 * Edits the map's countries, regions, cities, zips and highways through undoable actions. The free
 * functions at the end fill in an item or take one, wrap it in an action and pass that to
 * PerformAction, which reports the result. The actions change the map under MapLock and hold plain
 * pointers to items, so they depend on items staying at one address and being hidden by a flag,
 * not erased. Names are saved when a rename is built, while a delete saves the old flag when it
 * runs.
 */
#include "editing/actions/postal_actions.h"

#include "foundation/cs_lock.h"
#include "model/map_data.h"

namespace {

// The pointer serves as a tag for overload resolution and is not read, so a template that knows
// just its Item type finds the matching list at compile time.
std::list<country_t> &ListOf(map_data_t &map, const country_t *) { return map.countries; }
std::list<region_t> &ListOf(map_data_t &map, const region_t *) { return map.regions; }
std::list<city_t> &ListOf(map_data_t &map, const city_t *) { return map.cities; }
std::list<zip_t> &ListOf(map_data_t &map, const zip_t *) { return map.zips; }
std::list<highway_t> &ListOf(map_data_t &map, const highway_t *) { return map.highways; }

void AppendBracketed(pstring &text, const char16_t *phrase, const pstring &name) {
  text += phrase;
  text += name;
  text += u"]";
}

template <class Item>
bool PerformAdd(Item prototype) {
  return PerformAction(new CAddPAIAction<Item>(prototype));
}

// A named item under `parent`, linked through `link`.
template <class Item, class Parent>
bool PerformAdd(const pstring &name, Parent *Item::*link, Parent *parent) {
  Item item;
  item.name = name;
  item.*link = parent;
  return PerformAdd(item);
}

}  // namespace

template <class Item>
void CAddPAIAction<Item>::GetName(pstring &text) const {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  AppendBracketed(text, u"add [", prototype_.name);
}

template <class Item>
bool CAddPAIAction<Item>::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // A std::list does not move its nodes when it grows, so created_ stays good as later items are
  // appended. Running this again would append a second item, hence a separate Redo that clears the
  // flag.
  created_ = &ListOf(TheMap, &prototype_).emplace_back(prototype_);
  return true;
}

template <class Item>
void CAddPAIAction<Item>::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (created_) created_->deleted = 1;
}

template <class Item>
void CAddPAIAction<Item>::Redo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (created_) created_->deleted = 0;
}

// The member bodies live in this .cpp, so other sources can link to just these instantiations. A
// new kind of item needs a line here and a ListOf overload.
template class CAddPAIAction<country_t>;
template class CAddPAIAction<region_t>;
template class CAddPAIAction<city_t>;
template class CAddPAIAction<zip_t>;
template class CAddPAIAction<highway_t>;

CRenamePAIAction::CRenamePAIAction(postal_item_t *item, const pstring &name) : item_(item), new_name_(name) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  old_name_ = item->name;
}

CRenamePAIAction::CRenamePAIAction(postal_item_t *item, const pstring &name, pstring *abbreviation,
                                   const pstring &new_abbreviation)
    : item_(item), new_name_(name), abbreviation_(abbreviation), new_abbreviation_(new_abbreviation) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // Saved here and not in Do, because Do also serves as Redo. Renaming A to B writes B, undo
  // writes A, and redo writes B with the saved A untouched.
  old_name_ = item->name;
  if (abbreviation_) old_abbreviation_ = *abbreviation_;
}

void CRenamePAIAction::GetName(pstring &text) const {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // The saved name keeps the entry's text the same whether the rename is done or undone.
  AppendBracketed(text, u"rename [", old_name_);
}

void CRenamePAIAction::Apply(const pstring &name, const pstring &abbreviation) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  item_->name = name;
  if (abbreviation_) *abbreviation_ = abbreviation;
}

bool CRenamePAIAction::Do() {
  Apply(new_name_, new_abbreviation_);
  return true;
}

void CRenamePAIAction::Undo() { Apply(old_name_, old_abbreviation_); }

void CDeletePAIAction::GetName(pstring &text) const {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  AppendBracketed(text, u"delete [", item_->name);
}

bool CDeletePAIAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // Must be read before the flag is set, or undo would put back 1 for an item that was visible.
  was_deleted_ = item_->deleted;
  item_->deleted = 1;
  return true;
}

void CDeletePAIAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  item_->deleted = was_deleted_;
}

bool AddCountry(const pstring &name, const pstring &abbreviation) {
  country_t country;
  country.name = name;
  country.abbreviation = abbreviation;
  return PerformAdd(country);
}

bool AddRegion(const pstring &name, country_t *country) { return PerformAdd(name, &region_t::country, country); }

bool AddCity(const pstring &name, region_t *region) { return PerformAdd(name, &city_t::region, region); }

bool AddZipCode(const pstring &text) {
  zip_t zip;
  zip.name = text;
  return PerformAdd(zip);
}

bool AddHighway(const pstring &name, region_t *region) { return PerformAdd(name, &highway_t::region, region); }

bool RenamePostalItem(postal_item_t *item, const pstring &name) {
  return PerformAction(new CRenamePAIAction(item, name));
}

bool RenamePostalItemWithAbbreviation(country_t *country, const pstring &name, const pstring &abbreviation) {
  return PerformAction(new CRenamePAIAction(country, name, &country->abbreviation, abbreviation));
}

bool RenamePostalItemWithAbbreviation(region_t *region, const pstring &name, const pstring &abbreviation) {
  return PerformAction(new CRenamePAIAction(region, name, &region->abbreviation, abbreviation));
}

bool DeletePostalItem(postal_item_t *item) { return PerformAction(new CDeletePAIAction(item)); }
