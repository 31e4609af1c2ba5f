#include "platform/wince/hot_keys.h"

#include <vector>

#include "platform/win32/guarded_proc.h"

namespace {

// Desktop ids of the F-key stand-ins: the handheld's id plus this (application ids end at 0xBFFF).
constexpr int kStandInIdBase = 0xB000;
constexpr UINT kDesktopModifiers = MOD_ALT | MOD_CONTROL | MOD_SHIFT;

struct registration_t {
  HWND window;
  int id;
  UINT modifiers;
  UINT virtual_key;
  // F1 to F5 for the application buttons, else 0.
  UINT stand_in;
  // Whether the desktop gave us the key and the stand-in. A key another program holds brings
  // us no press, so its release must not come as one either.
  bool key_ours;
  bool stand_in_ours;
};

// The registering thread's; every registration comes from the user-interface thread.
std::vector<registration_t> Registrations;
HHOOK MessageHook = nullptr;

registration_t *Find(HWND window, int id) {
  for (registration_t &r : Registrations)
    if (r.window == window && r.id == id) return &r;
  return nullptr;
}

// The handheld's view of a message just taken from the queue.
void Translate(MSG &msg) {
  if (msg.message == WM_HOTKEY && static_cast<int>(msg.wParam) >= kStandInIdBase) {
    for (const registration_t &r : Registrations)
      if (r.window == msg.hwnd && r.stand_in && static_cast<int>(msg.wParam) == kStandInIdBase + r.id) {
        msg.wParam = static_cast<WPARAM>(r.id);
        msg.lParam = MAKELPARAM(r.modifiers & ~MOD_KEYUP_CE, r.virtual_key);
        return;
      }
    return;
  }
  if (msg.message != WM_KEYUP) return;
  const UINT key = static_cast<UINT>(msg.wParam);
  for (const registration_t &r : Registrations) {
    const bool ours = (r.key_ours && key == r.virtual_key) || (r.stand_in_ours && key == r.stand_in);
    if (!(r.modifiers & MOD_KEYUP_CE) || !ours) continue;
    if (!IsWindow(r.window)) continue;
    msg.hwnd = r.window;
    msg.message = WM_HOTKEY;
    msg.wParam = static_cast<WPARAM>(r.id);
    msg.lParam = MAKELPARAM(r.modifiers, r.virtual_key);
    return;
  }
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && wparam == PM_REMOVE)
    GuardedCall(0, [&] {
      Translate(*reinterpret_cast<MSG *>(lparam));
      return 0;
    });
  return CallNextHookEx(MessageHook, code, wparam, lparam);
}

}  // namespace

BOOL RegisterHotKeyCe(HWND window, int id, UINT modifiers, UINT virtual_key) {
  if (!IsWindow(window)) return FALSE;
  const UINT desktop = modifiers & kDesktopModifiers;
  const UINT stand_in =
      virtual_key >= kVkApplication1 && virtual_key <= kVkApplication5 ? VK_F1 + (virtual_key - kVkApplication1) : 0;
  const BOOL key_ok = RegisterHotKey(window, id, desktop, virtual_key);
  const BOOL stand_in_ok = stand_in && RegisterHotKey(window, kStandInIdBase + id, desktop, stand_in);
  registration_t *known = Find(window, id);
  // A key the desktop gave to another program reaches us as plain key messages: no release to turn.
  if (!known && !key_ok && !stand_in_ok) return FALSE;
  if (!known) {
    Registrations.push_back({window, id, modifiers, virtual_key, stand_in, false, false});
    known = &Registrations.back();
  }
  // Registered once, a key stays ours: a second registration fails because we hold it already.
  known->key_ours |= key_ok != FALSE;
  known->stand_in_ours |= stand_in_ok;
  if (!MessageHook) MessageHook = SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
  return key_ok;
}

BOOL UnregisterHotKeyCe(HWND window, int id) {
  registration_t *known = Find(window, id);
  if (!known) return FALSE;
  if (known->stand_in) UnregisterHotKey(window, kStandInIdBase + id);
  const BOOL ok = UnregisterHotKey(window, id);
  Registrations.erase(Registrations.begin() + (known - Registrations.data()));
  return ok;
}
