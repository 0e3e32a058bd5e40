#pragma once
// A stand-in script that carries the class-level fields of an owner class
// whose screen does not exist yet (see saved_state.h), so that the fields can
// be addressed by the owner's name: Owner::describe_statics() declares them.
#include <string>

#include "platform/reflect.h"
#include "platform/script.h"

namespace hs {

template <class Owner>
class ClassFields : public Script {
public:
    static void describe(ComponentType<ClassFields>& t) { Owner::describe_statics(t); }
};

// Registers the holder under name unless a type of that name (the real
// owner class) is registered already.
template <class Owner>
void register_class_fields(const std::string& name) {
    if (TypeRegistry::get().find(name)) return;
    register_component<ClassFields<Owner>>(name);
}

}  // namespace hs
