#pragma once
// Showing and hiding the scene-set lists of the household scripts: every
// member in order. Empty entries (destroyed or never set) are skipped.
#include <vector>

#include "platform/object.h"

namespace hs {

inline void set_all_active(const std::vector<Ref<GameObject>>& list, bool active) {
    for (auto& r : list)
        if (GameObject* o = r.get()) o->set_active(active);
}
inline void show_all(const std::vector<Ref<GameObject>>& list) { set_all_active(list, true); }
inline void hide_all(const std::vector<Ref<GameObject>>& list) { set_all_active(list, false); }

// Optional objects.
inline void show_if_set(const Ref<GameObject>& r) {
    if (GameObject* o = r.get()) o->set_active(true);
}
inline void hide_if_set(const Ref<GameObject>& r) {
    if (GameObject* o = r.get()) o->set_active(false);
}

}  // namespace hs
