/*
 * Finds a live component by the name of its script type, then runs an operation on it or reads an
 * object field from it. Both uses go through live_script, which tries the type's shared instance
 * first and walks the scene only when that yields nothing. The type registry is consulted before a
 * call, so a name that is not registered can be told apart from a script that is merely absent.
 */
#include "platform/script_lookup.h"

#include "platform/engine.h"
#include "platform/reflect.h"

namespace hs {

namespace {

bool shown(const Component& c) { return c.enabled() && c.owner() && c.owner()->active_in_hierarchy(); }

// The static field holds a GameObject, so the component is picked from it by exact type; an empty
// field or an object without that component gives null.
Component* shared_instance(const TypeInfo& t) {
    if (t.shared_instance.empty()) return nullptr;
    const FieldInfo* f = t.find_static_field(t.shared_instance);
    if (!f || f->codec->kind() != ValueKind::Object) return nullptr;
    if (GameObject* o = f->codec->object(f->static_address))
        for (auto& c : o->components())
            if (&c->type() == &t) return c.get();
    return nullptr;
}

}  // namespace

Component* live_script(std::string_view type, Presence need) {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    // With Presence::Exists a hidden or disabled shared instance is good enough; with
    // Presence::Shown it is passed over and the walk below may find another.
    if (const TypeInfo* t = TypeRegistry::get().find(type))
        if (Component* c = shared_instance(*t))
            if (need == Presence::Exists || shown(*c)) return c;
    Component* found = nullptr;
    e->for_each_object([&](GameObject& o) {
        // The callback has no way to end the walk, so once something is found the remaining
        // objects return at once and the first match stands.
        if (found || !o.active_in_hierarchy()) return;
        for (auto& c : o.components())
            if ((c->type_name() == type || c->script_name() == type) && c->enabled()) {
                found = c.get();
                return;
            }
    });
    return found;
}

std::optional<std::string> unregistered_call(std::string_view type, std::string_view operation) {
    const TypeInfo* t = TypeRegistry::get().find(type);
    if (!t) return "no script type " + std::string(type) + " is registered (called for " + std::string(operation) + ")";
    if (!t->find_operation(operation) && !t->find_routine(operation))
        return "script type " + std::string(type) + " has no operation or routine " + std::string(operation);
    return std::nullopt;
}

bool call_script(std::string_view type, std::string_view operation, Presence need, const Value* arg) {
    if (auto why = unregistered_call(type, operation)) {
        if (Engine* e = Engine::current()) e->log().error("call by name: " + *why);
        return false;
    }
    Component* c = live_script(type, need);
    if (!c) return false;
    return engine().call_operation(*c, operation, arg);
}

GameObject* script_field_object(std::string_view type, std::string_view field, Presence need) {
    Component* c = live_script(type, need);
    if (!c) return nullptr;
    const FieldInfo* f = c->type().find_field(field);
    if (!f || f->is_static || f->codec->kind() != ValueKind::Object) return nullptr;
    return f->codec->object(f->address(c));
}

}  // namespace hs
