/*
 * Finds a script by name, looks its field up through the type's reflection, and lets the field's
 * codec turn the located address into an object or a scalar. Nothing is kept here between calls.
 */
#include "world/script_fields.h"

#include "platform/reflect.h"
#include "services/script_calls.h"

namespace hs {

namespace {

// `where` is written only when a field is returned, so callers test the result before using it.
const FieldInfo* field_of(Component* c, std::string_view field, void*& where) {
    if (!c) return nullptr;
    const FieldInfo* f = c->type().find_field(field);
    if (!f) return nullptr;
    where = f->locate(c);
    return f;
}

}  // namespace

GameObject* script_object(std::string_view script, std::string_view field) {
    return field_object(live_script(script), field);
}

GameObject* field_object(Component* script, std::string_view field) {
    void* where = nullptr;
    const FieldInfo* f = field_of(script, field, where);
    // Testing the kind before object() makes a number or text field give null.
    if (!f || f->codec->kind() != ValueKind::Reference) return nullptr;
    return f->codec->object(where);
}

Scalar script_value(std::string_view script, std::string_view field) {
    void* where = nullptr;
    const FieldInfo* f = field_of(live_script(script), field, where);
    if (!f) return {};
    return f->codec->get(where);
}

void show_script_object(std::string_view script, std::string_view field, bool shown) {
    if (GameObject* o = script_object(script, field)) o->set_active(shown);
}

}  // namespace hs
