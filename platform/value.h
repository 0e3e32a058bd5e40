#pragma once
// Loose values exchanged with the outside: scenario `set`/`expect`, binding
// arguments, field dumps.
#include <string>
#include <variant>

#include "platform/handle.h"

namespace hs {

class GameObject;

// A scalar read from or written to a field: empty, bool, integer, number, text.
using Scalar = std::variant<std::monostate, bool, long long, double, std::string>;

std::string scalar_text(const Scalar& s);
bool scalar_equals(const Scalar& a, const Scalar& b, double tolerance = 0.001);

// An operation argument: nothing, a scalar, or an object reference.
struct OpArg {
    enum class Kind { None, Bool, Int, Float, String, Object };
    Kind kind = Kind::None;
    bool b = false;
    long long i = 0;
    double f = 0;
    std::string s;
    Ref<GameObject> object;

    static OpArg none() { return {}; }
    static OpArg of_int(long long v) { OpArg a; a.kind = Kind::Int; a.i = v; a.f = double(v); return a; }
    static OpArg of_float(double v) { OpArg a; a.kind = Kind::Float; a.f = v; a.i = (long long)v; return a; }
    static OpArg of_bool(bool v) { OpArg a; a.kind = Kind::Bool; a.b = v; return a; }
    static OpArg of_string(std::string v) { OpArg a; a.kind = Kind::String; a.s = std::move(v); return a; }
    static OpArg of_object(GameObject* o) { OpArg a; a.kind = Kind::Object; a.object = o; return a; }
    std::string text() const;
};

}  // namespace hs
