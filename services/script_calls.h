#pragma once
// Calls into screens by their script type's name, so that services can reach
// the controllers and screens of other folders without depending on them
// (and tests can stand in small scripts registered under those names).
#include <string_view>

#include "platform/object.h"
#include "platform/script_lookup.h"
#include "platform/value.h"

namespace hs {

// Calls the operation on the live instance inside the engine's catch (a
// failure becomes one error line naming the script). Returns whether it ran
// to its end; false when there was no instance.
bool call_script(std::string_view type, std::string_view operation, Presence need = Presence::Exists,
                 const OpArg* arg = nullptr);

// The object a reference field of the live instance holds (a panel of a
// level controller, say), or null when there is no instance, no such field
// or the field is empty.
GameObject* script_field_object(std::string_view type, std::string_view field, Presence need = Presence::Exists);

}  // namespace hs
