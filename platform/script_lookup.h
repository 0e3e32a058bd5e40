#pragma once
// Scripts addressed by their type's name: what scenarios, bindings and the
// few calls by name of the game reach.
#include <optional>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/value.h"

namespace hs {

enum class Presence {
    Exists,  // the shared instance, shown or not
    Shown,   // a script of that type on an object shown in the scene
};

// The live instance of the script type registered as `type`: the one its
// shared instance (declared with ComponentType::shared_instance) holds, else
// the first enabled one on an object shown in the hierarchy (data-driven
// scripts count under their own names). With Presence::Shown, only a shown
// one counts. Null when there is none.
Component* live_script(std::string_view type, Presence need = Presence::Exists);

// Why a call of `operation` on script type `type` can never be answered: the
// type, or the operation (or routine) on it, is registered nowhere. Empty
// when both are registered, whether or not the scene holds such a script.
std::optional<std::string> unregistered_call(std::string_view type, std::string_view operation);

// Calls the operation on the live instance inside the engine's catch (a
// failure becomes one error line naming the script). Returns whether it ran
// to its end. A type or operation registered nowhere (a misspelt name) is one
// error line naming both; a registered type with no instance in the scene is
// a quiet false, as a screen that is not in this scene.
bool call_script(std::string_view type, std::string_view operation, Presence need = Presence::Exists,
                 const Value* arg = nullptr);

// The object a reference field of the live instance holds (a panel of a
// level controller, say), or null when there is no instance, no such field
// or the field is empty.
GameObject* script_field_object(std::string_view type, std::string_view field, Presence need = Presence::Exists);

}  // namespace hs
