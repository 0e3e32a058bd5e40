/*
 * Answers lookups by name in the type tables, explains why a call would be refused, and finishes
 * the references a scene load puts off. Types enter the process-wide registry through add(), which
 * stores pointers, so a TypeInfo must outlive its use there. During a load, defer_path() records
 * each reference with its place in the scene, and run_fixups() later resolves them, adding any
 * failures to the context's error list.
 */
#include "platform/reflect.h"

#include <stdexcept>

namespace hs {

const FieldInfo* TypeInfo::find_field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return find_static_field(n);
}

const FieldInfo* TypeInfo::find_static_field(std::string_view n) const {
    for (auto& f : static_fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::find_operation(std::string_view n, bool with_arg) const {
    // Later registrations (a subclass's own) win over inherited ones.
    for (auto it = operations.rbegin(); it != operations.rend(); ++it)
        if (it->name == n && (it->param != ValueKind::None) == with_arg) return &*it;
    return nullptr;
}

// When both overloads exist, the one without an argument wins.
const OperationInfo* TypeInfo::find_operation(std::string_view n) const {
    if (auto* op = find_operation(n, false)) return op;
    return find_operation(n, true);
}

const RoutineInfo* TypeInfo::find_routine(std::string_view n) const {
    for (auto it = routines.rbegin(); it != routines.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

std::string call_problem(const TypeInfo& t, std::string_view script, std::string_view operation, const Value& arg,
                         ArgumentFrom from) {
    const std::string call = std::string(script) + "." + std::string(operation);
    const bool takes_none = t.find_operation(operation, false) || t.find_routine(operation);
    if (from == ArgumentFrom::Control) {
        // The control's value is not known yet, so `arg` is ignored and any operation with one
        // argument will do, whatever its kind.
        if (t.find_operation(operation, true)) return {};
    } else if (arg.is_none()) {
        if (takes_none) return {};
        if (t.find_operation(operation, true)) return call + " needs an argument";
    } else if (const OperationInfo* op = t.find_operation(operation, true)) {
        if (fits(arg, op->param)) return {};
        return call + " takes " + kind_phrase(op->param) + ", not " + arg.to_string();
    }
    // Reached only when no operation of this name takes an argument. If Door has just a plain
    // Open, calling it with 3 gives "Door.Open takes no argument"; a name found nowhere falls to
    // the last line.
    if (takes_none) return call + " takes no argument";
    return std::string(script) + " has no operation \"" + std::string(operation) + "\"";
}

TypeRegistry& TypeRegistry::get() {
    // Built on first use, so types can register during static initialisation whatever the order of
    // the source files.
    static TypeRegistry r;
    return r;
}

void TypeRegistry::add(TypeInfo* info) {
    // emplace() leaves an existing entry alone: adding the same TypeInfo twice is harmless, while
    // a different one under that name throws.
    auto [it, fresh] = m_types.emplace(info->name, info);
    if (!fresh && it->second != info)
        throw std::logic_error("two component types registered as " + info->name);
    // The key must view the map's own string, it->first; std::map nodes stay put as the map grows,
    // so the view remains valid.
    m_by_name.emplace(it->first, it->second);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = m_by_name.find(name);
    return it == m_by_name.end() ? nullptr : it->second;
}

// Sorted by name, since m_types is an ordered map.
std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : m_types) out.push_back(t);
    return out;
}

void TypeRegistry::reset_statics() const {
    for (auto& [n, t] : m_types)
        for (auto& f : t->static_fields)
            if (f.reset) f.reset();
    // Run after the fields are reset, so these functions see the initial values.
    for (auto& fn : m_extra_resets) fn();
}

void LoadContext::error(const std::string& message) {
    const std::string& w = where();
    m_errors.push_back(m_file + ": " + (w.empty() ? "" : w + ": ") + message);
}

LoadContext::Kept LoadContext::keep(std::string_view text) {
    // An offset and a length rather than a view, because m_kept may reallocate as it grows.
    Kept k{m_kept.size(), text.size()};
    m_kept += text;
    return k;
}

void LoadContext::defer_path(void* ref, std::string_view path, ResolvePath resolve) {
    const std::size_t i = m_paths.size();
    // The place is kept too, since the caller pops it before the reference is resolved. `ref` must
    // stay at its address until then, so a list holding references may not be resized in between.
    m_paths.push_back({ref, keep(path), keep(where()), resolve});
    // Captures the index, as m_paths may move its elements when more are added.
    defer_reference([i](LoadContext& c) { c.resolve_kept(i); });
}

void LoadContext::resolve_kept(std::size_t i) {
    const PathRef r = m_paths[i];
    // Resolving keeps nothing more, so the kept text stays where it is.
    const std::string_view path = kept(r.path);
    push(kept(r.where));
    if (GameObject* o = resolve_path(path)) r.resolve(r.ref, *o, path, *this);
    else error("reference \"" + std::string(path) + "\" does not resolve to an object");
    pop();
}

void LoadContext::run_fixups() {
    // Taken out first, so that a fixup deferring another does not change the list being walked;
    // the new one waits for the next call.
    auto fixups = std::move(m_fixups);
    m_fixups.clear();
    for (auto& f : fixups) f(*this);
    // Every reference kept so far is resolved (unless resolving deferred more).
    if (m_fixups.empty()) {
        // Fixups still queued would hold indexes into m_paths and offsets into m_kept, so both are
        // cleared only when none remain.
        m_paths.clear();
        m_kept.clear();
    }
}

// Words the "got ..." half of a codec's message, with the value itself for simple kinds: 3 becomes
// "the whole number 3".
std::string json_type_name(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "the whole number " + j.dump();
        case nlohmann::json::value_t::number_float: return "the number " + j.dump();
        case nlohmann::json::value_t::string: return "the text " + j.dump();
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        default: return "a value of another kind";
    }
}

namespace detail {

bool StringCodec::set(void* p, const Value& s) const {
    // On a mismatch the string keeps its old value.
    if (!fits(s, ValueKind::Text)) return false;
    *static_cast<std::string*>(p) = s.s;
    return true;
}

void throw_bad_argument(const std::string& why) { throw std::invalid_argument("bad argument: " + why); }

}  // namespace detail

}  // namespace hs
