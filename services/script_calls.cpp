/*
 * Both functions find the live script by type name first and turn a missing one into false or
 * null, so callers need no check of their own beforehand.
 */
#include "services/script_calls.h"

#include "platform/engine.h"
#include "platform/reflect.h"

namespace hs {

bool call_script(std::string_view type, std::string_view operation, Presence need, const OpArg* arg) {
    Component* c = live_script(type, need);
    if (!c) return false;
    return engine().call_operation(*c, operation, arg);
}

GameObject* script_field_object(std::string_view type, std::string_view field, Presence need) {
    Component* c = live_script(type, need);
    if (!c) return nullptr;
    const FieldInfo* f = c->type().find_field(field);
    // The kind is checked before the codec is asked for an object, and static fields are refused
    // because the address is taken from the instance.
    if (!f || f->is_static || f->codec->kind() != ValueKind::Reference) return nullptr;
    return f->codec->object(f->address(c));
}

}  // namespace hs
