#include "platform/script_lookup.h"

#include "platform/engine.h"
#include "platform/reflect.h"

namespace hs {

namespace {

bool shown(const Component& c) { return c.enabled() && c.owner() && c.owner()->active_in_hierarchy(); }

Component* shared_instance(const TypeInfo& t) {
    for (const char* n : {"instance", "Instance", "ins", "insatnce"}) {
        const FieldInfo* f = t.find_static_field(n);
        if (!f || f->codec->kind() != ValueKind::Reference) continue;
        if (GameObject* o = f->codec->object(f->static_address))
            for (auto& c : o->components())
                if (&c->type() == &t) return c.get();
    }
    return nullptr;
}

}  // namespace

Component* live_script(std::string_view type, Presence need) {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    if (const TypeInfo* t = TypeRegistry::get().find(type))
        if (Component* c = shared_instance(*t))
            if (need == Presence::Exists || shown(*c)) return c;
    Component* found = nullptr;
    e->for_each_object([&](GameObject& o) {
        if (found || !o.active_in_hierarchy()) return;
        for (auto& c : o.components())
            if ((c->type_name() == type || c->script_name() == type) && c->enabled()) {
                found = c.get();
                return;
            }
    });
    return found;
}

}  // namespace hs
