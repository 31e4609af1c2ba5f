/*
 * Merges an already loaded map into TheMap under MapLock, through an action that AddMapFile
 * performs at once and NewAddMapAction hands over unperformed.
 */
#include "editing/actions/add_map.h"

#include "foundation/cs_lock.h"
#include "foundation/pstring.h"
#include "model/map_data.h"
#include "model/map_join.h"

void CAddMapAction::GetName(pstring &text) const { text += u"Add File"; }

bool CAddMapAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  JoinMapData(TheMap, *loaded_);
  return true;
}

CEditAction *NewAddMapAction(map_data_t *loaded) { return new CAddMapAction(loaded); }

bool AddMapFile(map_data_t *loaded) { return PerformAction(new CAddMapAction(loaded)); }
