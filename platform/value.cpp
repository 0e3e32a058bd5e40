/*
 * Builds, prints, compares and converts the loosely typed Value. The of_* builders set the kind
 * and the member belonging to it; numbers fill both i and f, so later readers can take either.
 * Printing and equality switch on the kind, while fits() decides whether a value may go to a field
 * or parameter. The to_* converters do no checking of their own and rely on fits() having accepted
 * the value first.
 */
#include "platform/value.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/object.h"

namespace hs {

Value Value::of_bool(bool v) {
    Value a;
    a.kind = ValueKind::Bool;
    a.b = v;
    return a;
}

Value Value::of_int(long long v) {
    Value a;
    a.kind = ValueKind::Int;
    a.i = v;
    // A double holds whole numbers exactly only up to 2^53, so larger ones are rounded here while
    // i stays exact.
    a.f = double(v);
    return a;
}

Value Value::of_float(double v) {
    Value a;
    a.kind = ValueKind::Float;
    a.f = v;
    // Casting a double outside the range of long long is undefined, so infinities, NaN and
    // anything from 9.2e18 up (just under 2^63) give 0. The cast drops the fraction: -2.7 becomes
    // -2.
    a.i = std::isfinite(v) && std::fabs(v) < 9.2e18 ? static_cast<long long>(v) : 0;
    return a;
}

Value Value::of_text(std::string v) {
    Value a;
    a.kind = ValueKind::Text;
    a.s = std::move(v);
    return a;
}

Value Value::of_object(GameObject* o) {
    Value a;
    a.kind = ValueKind::Object;
    a.object = o;
    return a;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (ch == '\n') {
            out += "\\n";
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

namespace {

// The shortest fixed form that reads back as the same number, and as a
// number rather than a whole one.
std::string number_text(double v) {
    // Fixed notation of the largest doubles takes 309 digits and the tiniest need over 320 places,
    // so 400 characters hold either.
    std::array<char, 400> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed);
    std::string s = res.ec == std::errc() ? std::string(buf.data(), res.ptr) : "0";
    // 2.0 comes out of to_chars as "2" and would read back as an Int; infinities and NaN stay as
    // they are.
    if (s.find('.') == std::string::npos && std::isfinite(v)) s += ".0";
    return s;
}

}  // namespace

std::string Value::to_string() const {
    switch (kind) {
        case ValueKind::Bool: return b ? "true" : "false";
        case ValueKind::Int: return std::to_string(i);
        case ValueKind::Float: return number_text(f);
        case ValueKind::Text: return quoted(s);
        case ValueKind::Object: return object ? object->path() : "(missing object)";
        default: return "(none)";
    }
}

bool operator==(const Value& a, const Value& b) {
    // Kinds must match exactly, so Int 2 and Float 2.0 differ here, though values_equal() takes
    // them as equal.
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case ValueKind::Bool: return a.b == b.b;
        case ValueKind::Int: return a.i == b.i;
        case ValueKind::Float: return a.f == b.f;
        case ValueKind::Text: return a.s == b.s;
        case ValueKind::Object: return a.object == b.object;
        default: return true;
    }
}

bool values_equal(const Value& a, const Value& b, double tolerance) {
    // Bool is not a number here: true and 1 fall through to the strict comparison and are unequal.
    if (a.is_number() && b.is_number()) return std::fabs(a.f - b.f) <= tolerance;
    return a == b;
}

bool fits(const Value& v, ValueKind wanted) {
    switch (wanted) {
        case ValueKind::Bool:
        case ValueKind::Int: return v.kind == ValueKind::Bool || v.kind == ValueKind::Int;
        case ValueKind::Float: return v.is_number();
        case ValueKind::Text:
        case ValueKind::Enum: return v.kind == ValueKind::Text;
        case ValueKind::Object: return v.kind == ValueKind::Object;
        case ValueKind::None: return v.is_none();
        // Vectors, colours, lists and records end here, since no loose value can fill them.
        default: return false;
    }
}

std::string kind_phrase(ValueKind wanted) {
    switch (wanted) {
        case ValueKind::None: return "nothing";
        case ValueKind::Bool: return "true or false";
        case ValueKind::Int: return "a whole number";
        case ValueKind::Float: return "a number";
        case ValueKind::Text: return "a text";
        case ValueKind::Object: return "an object";
        case ValueKind::Enum: return "one of its names";
        case ValueKind::Vec2: return "a list of 2 numbers";
        case ValueKind::Vec3: return "a list of 3 numbers";
        case ValueKind::Color: return "a list of 4 numbers";
        case ValueKind::List: return "a list";
        case ValueKind::Record: return "a record";
    }
    return "nothing";
}

// Float 0.5 would read as false because its i is 0; fits() keeps a Float from a Bool parameter.
bool to_bool(const Value& v) { return v.kind == ValueKind::Bool ? v.b : v.i != 0; }
long long to_int(const Value& v) { return v.kind == ValueKind::Bool ? (v.b ? 1 : 0) : v.i; }
// A Bool leaves f at 0, so true would give 0; fits() refuses a Bool where a Float is wanted.
double to_float(const Value& v) { return v.f; }

}  // namespace hs
