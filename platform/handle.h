#pragma once
// Weak handles. Every engine object (scene object or component) owns a slot in
// one process-wide table; a handle is the slot index plus the generation the
// slot had when the handle was made. Reading a handle checks the generation,
// so a handle to a destroyed object reads empty and never dangles.
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace hs {

class Object;

class HandleTable {
public:
    struct Id {
        std::uint32_t index = 0;
        std::uint32_t generation = 0;  // 0 = never valid
        bool operator==(const Id&) const = default;
    };

    static Id acquire(Object* object);
    static void release(Id id);
    static Object* resolve(Id id) {
        auto& s = slots();
        if (id.index >= s.size()) return nullptr;
        const Slot& slot = s[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Slot>& slots();
    static std::vector<std::uint32_t>& free_list();
};

class Object {
public:
    Object() : m_id(HandleTable::acquire(this)) {}
    virtual ~Object() { HandleTable::release(m_id); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    HandleTable::Id id() const { return m_id; }

private:
    HandleTable::Id m_id;
};

// A weak reference to an engine object of type T (GameObject, a component, a
// script). Empty once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_id(object ? object->id() : HandleTable::Id{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_id(other.raw_id()) {}

    T* get() const { return static_cast<T*>(HandleTable::resolve(m_id)); }
    T* operator->() const { return require(); }
    T& operator*() const { return *require(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

    // The object, or null: for a reference that may be empty.
    //   if (GameObject* panel = PausePanel.get()) ...
    // A required one: throws a clear "missing reference" error when empty,
    // naming the field when given ("missing reference: Player is not set...").
    T* require() const;
    T* require(std::string_view field) const;

    HandleTable::Id raw_id() const { return m_id; }

private:
    HandleTable::Id m_id{};
};

[[noreturn]] void throw_missing_reference(const char* type_name);
[[noreturn]] void throw_missing_reference(std::string_view field, const char* type_name);

template <class T>
T* Ref<T>::require() const {
    T* p = get();
    if (!p) throw_missing_reference(typeid(T).name());
    return p;
}

template <class T>
T* Ref<T>::require(std::string_view field) const {
    T* p = get();
    if (!p) throw_missing_reference(field, typeid(T).name());
    return p;
}

}  // namespace hs
