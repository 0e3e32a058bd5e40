/*
 * Hands each object a reusable slot whose generation changes on release, so old ids stop matching,
 * and builds the errors thrown when a required reference reads empty.
 */
#include "platform/handle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace hs {

// Built on first use, so objects constructed during static initialisation can already acquire
// slots.
std::vector<HandleTable::Slot>& HandleTable::slots() {
    static std::vector<Slot> s(1);  // slot 0 is never handed out
    return s;
}

std::vector<std::uint32_t>& HandleTable::free_list() {
    static std::vector<std::uint32_t> f;
    return f;
}

HandleTable::Id HandleTable::acquire(Object* object) {
    auto& s = slots();
    auto& f = free_list();
    std::uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<std::uint32_t>(s.size());
        s.push_back({});
    }
    s[index].object = object;
    return {index, s[index].generation};
}

void HandleTable::release(Id id) {
    auto& s = slots();
    // An empty or already released id is ignored, which keeps a slot from entering the free list
    // twice.
    if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
    s[id.index].object = nullptr;
    // After {5, 1} is released, slot 5 holds generation 2, so {5, 1} reads null even once the slot
    // is reused. Wrapping skips 0, the empty id's generation.
    if (++s[id.index].generation == 0) s[id.index].generation = 1;
    free_list().push_back(id.index);
}

namespace {

std::string readable_type(const char* type_name) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free; on failure the raw name is
    // used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type_name, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type_name;
    if (name.rfind("hs::", 0) == 0) name = name.substr(4);
    return name;
}

}  // namespace

void throw_missing_reference(const char* type_name) {
    throw std::runtime_error("missing reference: a required " + readable_type(type_name) + " is not set or was destroyed");
}

void throw_missing_reference(std::string_view field, const char* type_name) {
    throw std::runtime_error("missing reference: " + std::string(field) + " (" + readable_type(type_name) +
                             ") is not set or was destroyed");
}

}  // namespace hs
