/*
 * Builds script types at run time and attaches fields and operations to them as callbacks.
 * Registration creates a TypeInfo, lets the caller fill it in, publishes it in the global registry
 * and keeps it in a process-wide map that answers later calls for the same name.
 */
#include "platform/dynamic_type.h"

#include <map>
#include <stdexcept>

#include "platform/engine.h"

namespace hs {

namespace {

// Owned for the whole process: the registry keeps plain pointers.
std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& dynamic_types() {
    static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types;
    return types;
}

}  // namespace

TypeInfo& register_dynamic_type(const std::string& name, const std::function<void(TypeInfo&)>& define) {
    auto& types = dynamic_types();
    if (auto it = types.find(name); it != types.end()) return *it->second;
    // Names made here were answered above, so a hit now belongs to a compiled class.
    if (TypeRegistry::get().find(name))
        throw std::logic_error("component type " + name + " is already registered by a compiled class");
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    // Runs before anything is published: if it throws, neither the registry nor the map knows the
    // type.
    define(*info);
    info->name = name;  // define may not rename it
    TypeInfo& t = *info;
    TypeRegistry::get().add(&t);
    types.emplace(name, std::move(info));
    return t;
}

bool is_dynamic_type(std::string_view name) { return dynamic_types().count(name) != 0; }

FieldInfo& add_dynamic_field(TypeInfo& t, std::string name, FieldNeed need, const FieldType& type,
                             std::function<void*(Component&)> address) {
    FieldInfo f;
    f.name = std::move(name);
    f.codec = &type.codec();
    f.required = need == FieldNeed::Required;
    // The owner must arrive as a Component pointer, since a cast from void* makes no base-class
    // adjustment.
    f.address = [address = std::move(address)](void* owner) -> void* { return address(*static_cast<Component*>(owner)); };
    t.fields.push_back(std::move(f));
    return t.fields.back();
}

void add_dynamic_operation(TypeInfo& t, std::string name, std::function<void(Component&)> call) {
    t.operations.push_back(
        {std::move(name), ValueKind::None, [call = std::move(call)](Component& c, const Value&) { call(c); }, {}});
}

namespace detail {

GameObject* object_at_path(std::string_view path) {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    GameObject* found = nullptr;
    e->for_each_object([&](GameObject& o) {
        // The first match wins; the walk goes on but ignores later objects with the same path.
        if (!found && o.path() == path) found = &o;
    });
    return found;
}

}  // namespace detail

}  // namespace hs
