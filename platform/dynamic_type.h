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
#include <vector>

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

// The C++ type of a field declared at run time, as the reflection knows it:
// its codec (references also set by path) and how its storage is made.
// One per type, so types compare by address:
//   if (&field.type == &FieldType::of<Ref<Animator>>()) ...
class FieldType {
public:
    template <class V>
    static const FieldType& of() {
        static const FieldType t(&detail::dynamic_codec_of<V>(), [] { return static_cast<void*>(new V()); },
                                 [](void* p) { delete static_cast<V*>(p); });
        return t;
    }
    const Codec& codec() const { return *m_codec; }
    void* make() const { return m_make(); }
    void destroy(void* p) const { m_destroy(p); }

private:
    FieldType(const Codec* codec, void* (*make)(), void (*destroy)(void*))
        : m_codec(codec), m_make(make), m_destroy(destroy) {}
    const Codec* m_codec;
    void* (*m_make)();
    void (*m_destroy)(void*);
};

// The values of a data-driven script's fields, one per declared type, in
// the order they were added.
class FieldValues {
public:
    FieldValues() = default;
    FieldValues(const FieldValues&) = delete;
    FieldValues& operator=(const FieldValues&) = delete;
    ~FieldValues() {
        for (std::size_t i = 0; i < m_values.size(); ++i) m_types[i]->destroy(m_values[i]);
    }
    void add(const FieldType& type) {
        m_types.push_back(&type);
        m_values.push_back(type.make());
    }
    std::size_t size() const { return m_values.size(); }
    void* at(std::size_t i) const { return m_values[i]; }
    // The value as a V, or null when it is of another type.
    template <class V>
    V* get(std::size_t i) const {
        return m_types[i] == &FieldType::of<V>() ? static_cast<V*>(m_values[i]) : nullptr;
    }

private:
    std::vector<const FieldType*> m_types;
    std::vector<void*> m_values;
};

// A field stored wherever `address` says inside the component.
FieldInfo& add_dynamic_field(TypeInfo& t, std::string name, FieldNeed need, const FieldType& type,
                             std::function<void*(Component&)> address);

template <class V>
FieldInfo& add_dynamic_field(TypeInfo& t, std::string name, FieldNeed need, std::function<V*(Component&)> address) {
    return add_dynamic_field(t, std::move(name), need, FieldType::of<V>(),
                             [address = std::move(address)](Component& c) -> void* { return address(c); });
}

// An operation without argument (a button binding, a delayed call, a
// scenario's `call` all reach it by name).
void add_dynamic_operation(TypeInfo& t, std::string name, std::function<void(Component&)> call);

}  // namespace hs
