#pragma once
// The live instance of a script type, found by its name: what scenarios,
// bindings and screens of other folders address.
#include <string_view>

#include "platform/object.h"

namespace hs {

enum class Presence {
    Exists,  // the shared instance, shown or not
    Shown,   // a script of that type on an object shown in the scene
};

// The live instance of the script type registered as `type`: the one its
// shared-instance field (instance, Instance, ins or insatnce) holds, else the
// first enabled one on an object shown in the hierarchy (data-driven scripts
// count under their own names). With Presence::Shown, only a shown one
// counts. Null when there is none.
Component* live_script(std::string_view type, Presence need = Presence::Exists);

}  // namespace hs
