#pragma once
// Template members of GameObject and Component (included by object.h).
#include <type_traits>

namespace hs {

template <class T> const class TypeInfo& type_of();
template <class T> const class TypeInfo& register_component(std::string name);

template <class T>
T* GameObject::add_component() {
    static_assert(std::is_base_of_v<Component, T>);
    const TypeInfo& t = type_of<T>();
    return static_cast<T*>(add_component(t));
}

template <class T>
T* GameObject::get_component() const {
    for (auto& c : m_components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components() const {
    std::vector<T*> out;
    for (auto& c : m_components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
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

template <class T>
std::vector<T*> GameObject::get_components_in_children(bool include_inactive) const {
    std::vector<T*> out;
    if (!include_inactive && !m_active_in_hierarchy) return out;
    for (T* t : get_components<T>()) out.push_back(t);
    for (auto& ch : m_children)
        for (T* t : ch->get_components_in_children<T>(include_inactive)) out.push_back(t);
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
