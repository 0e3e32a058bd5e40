#pragma once
// One value type for everything handed over by name: a field read or set by
// name (scenarios, the reflection), an operation's argument (bindings, the
// runner's calls), a scenario's literal. ValueKind names both what a value
// is and what a field holds or a parameter takes, and fits() is the one rule
// of what may be passed where: the engine, the reflection, validate,
// describe and the scenario runner all use it.
#include <string>
#include <string_view>

#include "platform/handle.h"

namespace hs {

class GameObject;

enum class ValueKind {
    None,    // no value; as a parameter: the operation takes none
    Bool,
    Int,     // a whole number
    Float,   // a number
    Text,
    Object,  // an object of the scene (a reference field: one or one of its components)
    // What fields hold beyond loose values; a value is never of these kinds.
    Enum,    // one of a list of names, set by a text
    Vec2,
    Vec3,
    Color,
    List,
    Record,
};

struct Value {
    ValueKind kind = ValueKind::None;
    bool b = false;
    long long i = 0;
    double f = 0;  // also set for Int, so that any number reads as f
    std::string s;
    Ref<GameObject> object;

    Value() = default;
    // A literal in code reads as the value it is: set(field, 0LL), set(field, "Level3/Cam2").
    explicit Value(bool v) : Value(of_bool(v)) {}
    Value(long long v) : Value(of_int(v)) {}
    Value(double v) : Value(of_float(v)) {}
    Value(std::string v) : Value(of_text(std::move(v))) {}
    Value(const char* v) : Value(of_text(v)) {}

    static Value none() { return {}; }
    static Value of_bool(bool v);
    static Value of_int(long long v);
    static Value of_float(double v);
    static Value of_text(std::string v);
    static Value of_object(GameObject* o);

    bool is_none() const { return kind == ValueKind::None; }
    bool is_number() const { return kind == ValueKind::Int || kind == ValueKind::Float; }
    double number() const { return is_number() ? f : 0; }  // Int or Float; 0 for the others
    // As a scenario writes it: true, 12, 0.5, 2.0, "a \"b\"", an object's
    // path; "(none)" for no value.
    std::string to_string() const;

    friend bool operator==(const Value& a, const Value& b);
};

// Numbers are equal within the tolerance, whole or not; other values when
// they are of one kind and equal.
bool values_equal(const Value& a, const Value& b, double tolerance = 0.001);

// ---- the one rule of what may be passed where ---------------------------------

// Whether `v` can be given to a field or parameter of kind `wanted`: a value
// of that kind; true or false for a whole number and a whole number for true
// or false; a whole number for a number; a text for one of a list of names.
bool fits(const Value& v, ValueKind wanted);
// What a field or parameter of a kind takes, as messages say it: "a whole
// number", "true or false", "nothing".
std::string kind_phrase(ValueKind wanted);
// The value converted, for a value that fits.
bool to_bool(const Value& v);
long long to_int(const Value& v);
double to_float(const Value& v);

// A text as a quoted literal, with \" \\ and \n escaped.
std::string quoted(std::string_view text);

}  // namespace hs
