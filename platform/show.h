#pragma once
// Showing and hiding the objects a scene sets in fields, with one rule for an
// empty reference (never set, or its object destroyed): it is skipped. An
// object that must be there is read with require("Field") first, so that its
// absence is an error naming the field:
//
//   show_if_set(PausePanel);                 // optional: skipped when empty
//   show_if_set(SoundSource, !IsSoundOff);
//   Player.require("Player")->set_active(true);  // required
#include <vector>

#include "platform/object.h"

namespace hs {

inline void show_if_set(GameObject* o, bool shown = true) {
    if (o) o->set_active(shown);
}
inline void show_if_set(const Ref<GameObject>& o, bool shown = true) { show_if_set(o.get(), shown); }
inline void hide_if_set(GameObject* o) { show_if_set(o, false); }
inline void hide_if_set(const Ref<GameObject>& o) { show_if_set(o.get(), false); }

// Every member of a list in order, the empty ones skipped.
inline void show_all(const std::vector<Ref<GameObject>>& list, bool shown = true) {
    for (auto& o : list) show_if_set(o.get(), shown);
}
inline void hide_all(const std::vector<Ref<GameObject>>& list) { show_all(list, false); }

}  // namespace hs
