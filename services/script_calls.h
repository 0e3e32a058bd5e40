#pragma once
// Calls into screens by their script type's name, so that services can reach
// the controllers and screens of other folders without depending on them
// (and tests can stand in small scripts registered under those names).
#include <string_view>

#include "platform/object.h"
#include "platform/value.h"

namespace hs {

enum class Presence {
    Exists,  // the shared instance, shown or not
    Shown,   // a script of that type on an object shown in the scene
};

// The live instance of the script type registered as `type`: the one its
// shared-instance field (instance, Instance, ins or insatnce) holds, else the
// first enabled one on an object shown in the hierarchy. With
// Presence::Shown, only a shown one counts. Null when there is none.
Component* live_script(std::string_view type, Presence need = Presence::Exists);

// Calls the operation on the live instance inside the engine's catch (a
// failure becomes one error line naming the script). Returns whether it ran
// to its end; false when there was no instance.
bool call_script(std::string_view type, std::string_view operation, Presence need = Presence::Exists,
                 const OpArg* arg = nullptr);

}  // namespace hs
