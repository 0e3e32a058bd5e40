#include "platform/value.h"

#include <cmath>
#include <sstream>

#include "platform/object.h"

namespace hs {

std::string scalar_text(const Scalar& s) {
    struct V {
        std::string operator()(std::monostate) const { return "(none)"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(long long i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            std::ostringstream o;
            o << d;
            return o.str();
        }
        std::string operator()(const std::string& t) const { return "\"" + t + "\""; }
    };
    return std::visit(V{}, s);
}

static bool as_number(const Scalar& s, double& out) {
    if (auto* i = std::get_if<long long>(&s)) { out = double(*i); return true; }
    if (auto* d = std::get_if<double>(&s)) { out = *d; return true; }
    return false;
}

bool scalar_equals(const Scalar& a, const Scalar& b, double tolerance) {
    double x, y;
    if (as_number(a, x) && as_number(b, y)) return std::fabs(x - y) <= tolerance;
    return a == b;
}

std::string OpArg::text() const {
    switch (kind) {
        case Kind::None: return "";
        case Kind::Bool: return b ? "true" : "false";
        case Kind::Int: return std::to_string(i);
        case Kind::Float: { std::ostringstream o; o << f; return o.str(); }
        case Kind::String: return "\"" + s + "\"";
        case Kind::Object: return object ? object->path() : "(missing object)";
    }
    return "";
}

}  // namespace hs
