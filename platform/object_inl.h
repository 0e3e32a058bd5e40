#pragma once
// Template members of GameObject and Component (included by object.h).
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace hs {

template <class T> const class TypeInfo& type_of();
template <class T> const class TypeInfo& register_component(std::string name);

namespace detail {
// What dynamic_cast<T*> gives for each dynamic type of component, found once
// and then read from a small table: scripts and the physics bridge look
// components up by type every frame, and a dynamic_cast that fails walks the
// class tree comparing type names. The answer depends on the dynamic type
// alone (where T sits inside it), so it is kept as an offset. Main thread
// only, like the handle table. A table that fills up stops remembering and
// casts as before.
template <class T>
class ComponentCast {
public:
    static T* cast(Component* c) {
        const std::type_info* type = &typeid(*c);
        std::size_t i = slot_of(type);
        for (std::size_t probe = 0; probe < k_slots; ++probe, i = (i + 1) & (k_slots - 1)) {
            Entry& e = s_entries[i];
            if (e.type == type) {
                if (e.offset == k_not_a) return nullptr;
                return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset);
            }
            if (!e.type) break;
        }
        T* t = dynamic_cast<T*>(c);
        if (s_used < k_slots * 3 / 4) {
            ++s_used;
            s_entries[i] = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : k_not_a};
        }
        return t;
    }

private:
    static constexpr std::size_t k_slots = 256;
    static constexpr std::ptrdiff_t k_not_a = PTRDIFF_MIN;
    struct Entry {
        const std::type_info* type;
        std::ptrdiff_t offset;
    };
    static std::size_t slot_of(const std::type_info* t) {
        auto bits = reinterpret_cast<std::uintptr_t>(t);
        return ((bits >> 4) ^ (bits >> 12)) & (k_slots - 1);
    }
    static inline Entry s_entries[k_slots] = {};
    static inline std::size_t s_used = 0;
};

template <class T>
T* component_cast(Component* c) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) return c;
    else return ComponentCast<std::remove_cv_t<T>>::cast(c);
}
}  // namespace detail

template <class T>
T* GameObject::add_component() {
    static_assert(std::is_base_of_v<Component, T>);
    const TypeInfo& t = type_of<T>();
    return static_cast<T*>(add_component(t));
}

template <class T>
T* GameObject::get_component() const {
    for (auto& c : m_components)
        if (auto* t = detail::component_cast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components() const {
    std::vector<T*> out;
    for (auto& c : m_components)
        if (auto* t = detail::component_cast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !m_active_in_hierarchy) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (auto& ch : m_children)
        if (T* t = ch->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
}

namespace detail {
// Depth first into one list, so a car asking for its wheels each step does
// not make a list per part of its model.
template <class T>
void collect_in_children(const GameObject& o, bool include_inactive, std::vector<T*>& out) {
    if (!include_inactive && !o.active_in_hierarchy()) return;
    for (auto& c : o.components())
        if (auto* t = component_cast<T>(c.get())) out.push_back(t);
    for (auto& ch : o.children()) collect_in_children(*ch, include_inactive, out);
}
}  // namespace detail

template <class T>
std::vector<T*> GameObject::get_components_in_children(bool include_inactive) const {
    std::vector<T*> out;
    detail::collect_in_children(*this, include_inactive, out);
    return out;
}

template <class T>
T* GameObject::get_component_in_parent() const {
    for (const GameObject* o = this; o; o = o->m_parent)
        if (T* t = o->get_component<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::get_component() const {
    return m_owner ? m_owner->get_component<T>() : nullptr;
}

}  // namespace hs
