/*
 * Decides from plain inputs which commands are usable, without touching a menu: one function names
 * the commands to ignore during a load, one lists the enabled states, and one builds the undo and
 * redo captions.
 */
#include "shell/menu_state.h"

bool IsIgnoredWhileLoading(uint32_t c) {
  if (c >= kCmdRecentFirst && c < kCmdRecentFirst + 100) return true;
  // One range spans both histories: 2100 to 2299 are ignored, 2300 is not.
  if (c >= kCmdUndoFirst && c < kCmdRedoFirst + 100) return true;
  if (c >= kCmdScaleFirst && c < kCmdScaleFirst + 100) return true;
  switch (c) {
    case kCmdRotate:
    case kCmdFind:
    case kCmdFullMap:
    case kCmdZoomIn:
    case kCmdZoomOut:
    case kCmdAddFile:
    case kCmdLog:
    case 32910:
    case 33000:
    case kCmdDelete:
    case kCmdDeleteNone:
    case 34009:
    case 34057:
    case kCmdPaste:
    case kCmdCopy:
    case kCmdSaveMap:
    case kCmdClose:
      return true;
    default:
      return false;
  }
}

std::vector<menu_item_state_t> ComputeMenuStates(const menu_inputs_t &in) {
  const bool idle = !in.loading;
  std::vector<menu_item_state_t> out;
  const bool has_map = !in.map_empty && idle;
  out.push_back({kCmdClose, has_map});
  out.push_back({kCmdSaveMap, has_map});
  out.push_back({kCmdExport, has_map});
  out.push_back({kCmdAddFile, idle});
  out.push_back({kCmdLog, in.log_has_lines && idle});
  // Ten entries come out whatever the list holds: with three existing files and no load, 2000 to
  // 2002 are enabled and 2003 to 2009 are grey.
  for (uint32_t i = 0; i < 10; ++i)
    out.push_back({kCmdRecentFirst + i, i < in.recent_exists.size() && in.recent_exists[i] && idle});
  out.push_back({kCmdGdbExport, in.wtr_data && idle});
  out.push_back({kCmdDeleteNone, in.selection && idle});
  out.push_back({kCmdCopy, in.selection && idle});
  out.push_back({kCmdDelete, in.selection && idle});
  out.push_back({kCmdPaste, in.clipboard_has_map_data && idle});
  return out;
}

// The tab is there either way, so the shortcut stays in its own column; an enabled item with an
// empty name keeps the space before the tab.
std::u16string UndoRedoCaption(const char16_t *label, const char16_t *name, const char16_t *shortcut, bool enabled) {
  std::u16string text = label ? label : u"";
  if (enabled) {
    text += u' ';
    if (name) text += name;
  }
  text += u'\t';
  if (shortcut) text += shortcut;
  return text;
}
