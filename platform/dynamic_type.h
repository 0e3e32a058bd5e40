#pragma once
// Component types defined at run time from data: one C++ class can back many
// script types, each registered under its own name with its own fields and
// operations, so scene files, bindings, delayed calls, scenarios and the
// validator treat each as a type of its own.
//
//   register_dynamic_type("doortrigger", [&](TypeInfo& t) {
//       t.create = [] { return std::make_unique<Runner>(); };
//       add_dynamic_field<Ref<GameObject>>(t, "doorhand", FieldNeed::Required,
//           [](Component& c) { return &static_cast<Runner&>(c).door; });
//       add_dynamic_operation(t, "dooropen", [](Component& c) { ... });
//   });
//
// Reference fields of such types can also be set by name with a text: the
// path of an object of the running scene ("Level3/Cam2"), shown or not.
#include <functional>
#include <memory>
#include <string>

#include "platform/reflect.h"

namespace hs {

// The type registered under `name`. The first call makes it (define fills
// it in) and keeps it for the whole process; later calls return that one
// without calling define, since every launch registers its types again.
// Throws std::logic_error when the name belongs to a compiled type.
TypeInfo& register_dynamic_type(const std::string& name, const std::function<void(TypeInfo&)>& define);

// True when `name` was made by register_dynamic_type.
bool is_dynamic_type(std::string_view name);

namespace detail {

// The object at a path of names from a root of the running scenes, or null.
GameObject* object_at_path(std::string_view path);

// A reference codec that also takes an object path by name.
template <class T>
class SettableRefCodec final : public Codec {
public:
    const Codec& base() const { return codec_of<Ref<T>>(); }
    ValueKind kind() const override { return ValueKind::Object; }
    std::string describe() const override { return base().describe(); }
    void read_json(void* p, const nlohmann::json& j, LoadContext& ctx) const override { base().read_json(p, j, ctx); }
    nlohmann::ordered_json write_json(const void* p) const override { return base().write_json(p); }
    Value get(const void* p) const override { return base().get(p); }
    GameObject* object(const void* p) const override { return base().object(p); }
    bool empty(const void* p) const override { return base().empty(p); }
    bool set(void* p, const Value& s) const override {
        if (!fits(s, ValueKind::Text)) return false;
        const std::string* path = &s.s;
        auto& ref = *static_cast<Ref<T>*>(p);
        if (path->empty()) {
            ref = nullptr;
            return true;
        }
        GameObject* o = object_at_path(*path);
        if (!o) return false;
        if constexpr (std::is_same_v<T, GameObject>) {
            ref = o;
        } else {
            T* c = o->template get_component<T>();
            if (!c) return false;
            ref = c;
        }
        return true;
    }
};

template <class V>
const Codec& dynamic_codec_of() {
    if constexpr (is_ref<V>::value) {
        static const SettableRefCodec<typename is_ref<V>::type> c;
        return c;
    } else {
        return codec_of<V>();
    }
}

}  // namespace detail

// A field stored wherever `address` says inside the component.
template <class V>
FieldInfo& add_dynamic_field(TypeInfo& t, std::string name, FieldNeed need, std::function<V*(Component&)> address) {
    FieldInfo f;
    f.name = std::move(name);
    f.codec = &detail::dynamic_codec_of<V>();
    f.required = need == FieldNeed::Required;
    f.address = [address = std::move(address)](void* owner) -> void* {
        return address(*static_cast<Component*>(owner));
    };
    t.fields.push_back(std::move(f));
    return t.fields.back();
}

// An operation without argument (a button binding, a delayed call, a
// scenario's `call` all reach it by name).
void add_dynamic_operation(TypeInfo& t, std::string name, std::function<void(Component&)> call);

}  // namespace hs
