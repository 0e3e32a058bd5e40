#pragma once
// Fields of scripts that live in later folders (the level controller, the
// player script), read by name through the reflection so that world/ does
// not depend on them.
#include <string_view>

#include "platform/object.h"
#include "platform/value.h"

namespace hs {

// The object held in reference field `field` of the live script `script`
// (its shared instance, else the first enabled one shown); null when the
// script, the field or the reference is absent.
GameObject* script_object(std::string_view script, std::string_view field);

// The same for a script already in hand.
GameObject* field_object(Component* script, std::string_view field);

// A number, bool or text field of the live script; empty when absent.
Scalar script_value(std::string_view script, std::string_view field);

// The component T on the object in that field, or null.
template <class T>
T* script_component(std::string_view script, std::string_view field) {
    GameObject* o = script_object(script, field);
    return o ? o->get_component<T>() : nullptr;
}

// Shows or hides the object in that field when there is one.
void show_script_object(std::string_view script, std::string_view field, bool shown);

}  // namespace hs
