/*
 * Rewrites the text of a scene file in one canonical form: values that change nothing are dropped,
 * members get a fixed order and lines are filled to a given width. The text is parsed into json,
 * whose object members are sorted by name; Formatter reduces templates first and objects after
 * them, and the result is copied into ordered_json so that the order chosen for it survives until
 * Layout prints it. Whether a script field matters is decided by trial: Reader reads the value
 * into a scratch script and compares the outcome with what the template or a new script gives. A
 * value that cannot be judged this way, such as a field of an unknown type, stays as written.
 */
#include "platform/scene_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/json_text.h"
#include "platform/reflect.h"

namespace hs {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// ---- reading a value the way the loader does -----------------------------

// A load context that only collects: references are not looked up, so a
// reference read shows as the error naming its path, which tells two reads
// apart by where each path went.
class ProbeContext final : public LoadContext {
public:
    ProbeContext() : LoadContext("") {}
    // Only queues the fixup. Reader runs the queue after it has counted the errors of the read
    // itself, which is how it tells a bad value from a reference that merely finds no object here.
    void defer_reference(std::function<void(LoadContext&)> fixup) override { m_fixups.push_back(std::move(fixup)); }
    // Null for every path, so the outcome of a fixup depends on the path written in the file and
    // not on which objects a scene holds.
    GameObject* resolve_path(std::string_view) override { return nullptr; }
};

// What a field holds after the loader reads a value into a new script.
struct ReadState {
    // The field written back out by its codec, so two spellings of one value, such as 1 and 1.0 in
    // a float field, compare equal.
    ordered_json value;
    // The messages left by the fixups, kept apart from `value` because an unresolved reference may
    // look the same there whatever its path was.
    std::vector<std::string> references;
    bool clean = true;  // read without complaint
};

// A reading with a complaint equals nothing, not even itself. A bad value is therefore never taken
// for the default and dropped, and the loader still gets to report it.
bool same_reading(const ReadState& a, const ReadState& b) {
    return a.clean && b.clean && a.value == b.value && a.references == b.references;
}

// Tells what a field holds after a read. Each value is read into a script created for that read
// alone, so nothing from an earlier read can show through.
class Reader {
public:
    // value null: the field as the script starts with it.
    ReadState read(const TypeInfo& type, const FieldInfo& field, const json* value) {
        if (!value) {
            // The starting value is the same for every object with this script, so it is read once
            // per type and field. A given value takes the path below and is not cached.
            auto key = std::make_pair(&type, field.name);
            if (auto it = m_defaults.find(key); it != m_defaults.end()) return it->second;
            return m_defaults[key] = read_fresh(type, field, nullptr);
        }
        return read_fresh(type, field, value);
    }

private:
    static ReadState read_fresh(const TypeInfo& type, const FieldInfo& field, const json* value) {
        std::unique_ptr<Component> scratch = type.create();
        // Points into the scratch script, so it may be used only while `scratch` is alive, which
        // is until this function returns.
        void* where = field.locate(scratch.get());
        ReadState s;
        if (value) {
            ProbeContext ctx;
            field.codec->read_json(where, *value, ctx);
            // Must be taken before run_fixups(): errors up to this count are about the value, the
            // later ones name references. With 1 error here and 3 after the fixups, the reading is
            // not clean and holds 2 references.
            std::size_t read_errors = ctx.errors().size();
            s.clean = read_errors == 0;
            ctx.run_fixups();
            s.references.assign(ctx.errors().begin() + static_cast<std::ptrdiff_t>(read_errors), ctx.errors().end());
            std::sort(s.references.begin(), s.references.end());
        }
        s.value = field.codec->write_json(where);
        return s;
    }

    // Keyed by the address of the TypeInfo, so type descriptions must stay where they are while a
    // Reader is in use.
    std::map<std::pair<const TypeInfo*, std::string>, ReadState> m_defaults;
};

// ---- numbers ----------------------------------------------------------------

// A number read into a float, as the shortest text that reads back to the
// same float; whole ones as integers.
json float_number(const json& v) {
    // Integers pass through with their digits intact, and so does anything that is not a number.
    if (!v.is_number_float()) return v;
    double d = v.get<double>();
    float f = static_cast<float>(d);
    // A number too large for a float stays as written, so that the loader can still complain about
    // it instead of meeting a changed value.
    if (!std::isfinite(f)) return v;
    // Negative zero equals 0 and would become the integer 0 in the next step, losing its sign.
    if (f == 0 && std::signbit(f)) return v;
    // 2.0 becomes 2. The bound keeps the cast well inside the range of long long; larger whole
    // numbers go on to the shortest text below.
    if (f == std::floor(f) && std::fabs(f) < 1e15f) return json(static_cast<long long>(f));
    char buf[64];
    // Without a precision argument to_chars gives the shortest digits that identify this float:
    // 0.10000000149011612 is read as the float nearest 0.1 and comes out as 0.1.
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    if (res.ec != std::errc()) return v;
    *res.ptr = 0;
    double shortest = std::strtod(buf, nullptr);
    // The text was chosen for a float but is stored as a double, so the way back is checked once
    // more. If it led to another float, the number would keep its original digits.
    if (static_cast<float>(shortest) != f) return v;
    return json(shortest);
}

// Rounds each number on its own and does not check the length, so a list with too few or too many
// entries keeps its shape for the loader to judge.
json float_list(const json& v) {
    if (!v.is_array()) return v;
    json out = json::array();
    for (auto& e : v) out.push_back(float_number(e));
    return out;
}

// Follows the codec down through lists and records to the float values inside. Members a record
// does not know are copied unchanged.
json normalize_value(const Codec& codec, const json& v) {
    // Codecs are compared by address. A number under another codec is not rounded to float here,
    // so a field of higher precision keeps its digits.
    if (&codec == &codec_of<float>()) return float_number(v);
    switch (codec.kind()) {
        case ValueKind::Vec2:
        case ValueKind::Vec3:
        case ValueKind::Color: return float_list(v);
        case ValueKind::List:
            if (codec.element() && v.is_array()) {
                json out = json::array();
                for (auto& e : v) out.push_back(normalize_value(*codec.element(), e));
                return out;
            }
            return v;
        default: break;
    }
    if (const RecordInfo* r = codec.record(); r && v.is_object()) {
        json out = json::object();
        for (auto it = v.begin(); it != v.end(); ++it) {
            const FieldInfo* f = r->find(it.key());
            out[it.key()] = f ? normalize_value(*f->codec, it.value()) : it.value();
        }
        return out;
    }
    return v;
}

// ---- canonical member order ---------------------------------------------------

const std::vector<std::string> k_object_order = {"name",     "template", "tag",        "active",  "position",
                                                 "rotation", "scale",    "components", "children"};
// Members not named in such a list are not lost: ordered_members puts them after the named ones.
const std::vector<std::string> k_document_order = {"name", "templates", "objects", "include"};

ordered_json in_order(const json& v);

// Copies an object with the members in `first` leading, in that order, and the others following in
// name order, as json iterates them. With `first` = {name, children}, the members children, extra,
// name come out as name, children, extra. `v` must be an object, since the second loop asks for
// keys; `each` converts a member's value and may treat it by its name.
ordered_json ordered_members(const json& v, const std::vector<std::string>& first,
                             const std::function<ordered_json(const std::string&, const json&)>& each) {
    ordered_json out = ordered_json::object();
    for (auto& k : first)
        if (v.contains(k)) out[k] = each(k, v[k]);
    for (auto it = v.begin(); it != v.end(); ++it)
        if (std::find(first.begin(), first.end(), it.key()) == first.end()) out[it.key()] = each(it.key(), it.value());
    return out;
}

// Members of a record come out in the order its fields are declared, at any depth of lists and
// records. Where the codec gives no structure to follow, in_order takes over and the names are
// sorted.
ordered_json value_in_order(const Codec& codec, const json& v) {
    if (codec.kind() == ValueKind::List && codec.element() && v.is_array()) {
        ordered_json out = ordered_json::array();
        for (auto& e : v) out.push_back(value_in_order(*codec.element(), e));
        return out;
    }
    if (const RecordInfo* r = codec.record(); r && v.is_object()) {
        std::vector<std::string> first;
        for (auto& f : r->fields) first.push_back(f.name);
        return ordered_members(v, first, [r](const std::string& k, const json& m) {
            const FieldInfo* f = r->find(k);
            return f ? value_in_order(*f->codec, m) : in_order(m);
        });
    }
    return in_order(v);
}

// Goes through text to change the container type. Object members arrive sorted by name because
// json holds them that way.
ordered_json in_order(const json& v) { return ordered_json::parse(v.dump()); }

ordered_json component_in_order(const json& c) {
    if (!c.is_object()) return in_order(c);
    // Null for an unknown type or a type that is not a string. The component is still ordered,
    // with type and enabled first and the rest by name.
    const TypeInfo* t = c.contains("type") && c["type"].is_string() ? TypeRegistry::get().find(c["type"].get<std::string>()) : nullptr;
    std::vector<std::string> first = {"type", "enabled"};
    if (t)
        for (auto& f : t->fields) first.push_back(f.name);
    return ordered_members(c, first, [t](const std::string& k, const json& m) {
        // "type" and "enabled" belong to the component entry itself, so they are not looked up as
        // fields even if a script has a field so named.
        const FieldInfo* f = t && k != "type" && k != "enabled" ? t->find_field(k) : nullptr;
        return f && !f->is_static ? value_in_order(*f->codec, m) : in_order(m);
    });
}

// Recurses through children, so nested objects get the same order. Components or children that are
// not arrays are copied as they are, since their contents cannot be taken for objects.
ordered_json object_in_order(const json& o) {
    if (!o.is_object()) return in_order(o);
    return ordered_members(o, k_object_order, [](const std::string& k, const json& m) {
        if (k == "components" && m.is_array()) {
            ordered_json out = ordered_json::array();
            for (auto& c : m) out.push_back(component_in_order(c));
            return out;
        }
        if (k == "children" && m.is_array()) {
            ordered_json out = ordered_json::array();
            for (auto& c : m) out.push_back(object_in_order(c));
            return out;
        }
        return in_order(m);
    });
}

// ---- templates, as the loader merges them -------------------------------------

const std::vector<std::string> k_placement = {"tag", "active", "position", "rotation", "scale"};

// What a new object has when the member is not written. The last line serves position and
// rotation; callers pass only names from k_placement, so other names do not get here.
json default_member(const std::string& key) {
    if (key == "tag") return "Untagged";
    if (key == "active") return true;
    if (key == "scale") return json::array({1, 1, 1});
    return json::array({0, 0, 0});
}

// Applied to both sides of a comparison, so [1.0, 1.0, 1.0] is recognised as the default scale [1,
// 1, 1].
json normalize_member(const std::string& key, const json& v) {
    if (key == "position" || key == "rotation" || key == "scale") return float_list(v);
    return v;
}

// Removes from templates and objects what they would have anyway. It works on the set of templates
// given to it and caches their merged forms, so a changed template needs a new cache before it has
// any effect.
class Formatter {
public:
    Formatter(const json& templates, Reader& reader) : m_templates(templates), m_reader(reader) {}

    // The template merged as the loader merges it, or null when it cannot
    // be (unknown, a loop, a wrong shape): objects using it are then kept
    // as written.
    const json* expanded(const std::string& name) { return expanded(name, 0); }

    const json* expanded(const std::string& name, int depth) {
        // A failed expansion is cached too, as an empty optional, so a template that cannot be
        // merged is tried once and then answered with null.
        if (auto it = m_expanded.find(name); it != m_expanded.end()) return it->second ? &*it->second : nullptr;
        if (depth > 8) return nullptr;    // the loader stops there too
        m_expanded[name] = std::nullopt;  // a template that reaches itself stays unexpanded
        std::optional<json> result;
        if (m_templates.is_object() && m_templates.contains(name) && m_templates[name].is_object()) {
            const json& t = m_templates[name];
            if (!t.contains("template")) {
                result = t;
            } else if (t["template"].is_string()) {
                // The base is expanded first and this template laid over it, so in a chain the
                // member nearest to the object wins. If the base cannot be expanded, neither can
                // this one.
                if (const json* base = expanded(t["template"].get<std::string>(), depth + 1)) result = merge(*base, t, true);
            }
        }
        m_expanded[name] = result;
        return result ? &*m_expanded[name] : nullptr;
    }

    // The instance's members over the template's; components merge by type
    // (each instance component into the first unused one of its type);
    // children follow the template's.
    static json merge(const json& base, const json& obj, bool with_children) {
        // Starts from a copy of the base and leaves out "template" on both sides: the result
        // stands for itself and needs no further lookup.
        json out = base;
        out.erase("template");
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string& k = it.key();
            if (k == "template") continue;
            if (k == "children" && !with_children) continue;
            if (k == "components" && it->is_array() && out.contains("components") && out["components"].is_array()) {
                json& comps = out["components"];
                std::vector<bool> used(comps.size(), false);
                for (auto& c : *it) {
                    bool merged = false;
                    if (c.is_object() && c.contains("type"))
                        for (std::size_t i = 0; i < comps.size(); ++i)
                            if (!used[i] && comps[i].is_object() && comps[i].value("type", json()) == c["type"]) {
                                for (auto m = c.begin(); m != c.end(); ++m) comps[i][m.key()] = m.value();
                                used[i] = merged = true;
                                break;
                            }
                    if (!merged) comps.push_back(c);
                }
            } else if (k == "children" && it->is_array() && out.contains("children") && out["children"].is_array()) {
                for (auto& c : *it) out["children"].push_back(c);
            } else {
                // Any other member replaces the base's whole: a position of [1, 0, 2] over [0, 5,
                // 0] gives [1, 0, 2], with no mixing of coordinates.
                out[k] = it.value();
            }
        }
        return out;
    }

    // A component with only what changes the script from `base` (the
    // template's component it merges into, or the script's own start).
    json minimize_component(const json& c, const json* base) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) return c;
        const TypeInfo* t = TypeRegistry::get().find(c["type"].get<std::string>());
        // Without a way to create the script there is nothing to read values into, so no field can
        // be shown to be redundant.
        if (!t || !t->create) return c;
        json out = json::object();
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& k = it.key();
            // The type always stays, even when all else goes, since components are matched to the
            // template's by it.
            if (k == "type") {
                out[k] = it.value();
                continue;
            }
            if (k == "enabled") {
                // A component is enabled unless something says otherwise, so `true` is dropped
                // over a silent template but kept over one that says false. A value that is not a
                // boolean is kept.
                json was = base && base->contains("enabled") ? (*base)["enabled"] : json(true);
                if (!(it->is_boolean() && was.is_boolean() && *it == was)) out[k] = it.value();
                continue;
            }
            const FieldInfo* f = t->find_field(k);
            // An unknown or static field has no place in the script that could be read back and
            // compared.
            if (!f || f->is_static) {
                out[k] = it.value();
                continue;
            }
            json v = normalize_value(*f->codec, it.value());
            // Null means that the template is silent about the field, and the script's own start
            // is compared instead. For a float starting at 1, a written 1.0 is dropped over a
            // silent template, but kept as 1 if the template sets 3.
            const json* was = base && base->contains(k) ? &(*base)[k] : nullptr;
            ReadState mine = m_reader.read(*t, *f, &v);
            if (same_reading(mine, m_reader.read(*t, *f, was))) continue;
            // Members are tried out only on a value that read cleanly. With a complaint no trial
            // could match, so the value goes out whole.
            out[k] = mine.clean ? minimize_members(*t, *f, std::move(v), mine) : v;
        }
        return out;
    }

    // Record members (at any depth) that read the same without them.
    json minimize_members(const TypeInfo& t, const FieldInfo& f, json v, const ReadState& state) {
        // Plain values and lists of them have no members to leave out, so the repeated trial reads
        // are spared.
        if (!holds_objects(v)) return v;
        std::vector<json::json_pointer> records;
        collect_objects(v, json::json_pointer(), records);
        // Deepest first, so that a record left out whole was already looked into.
        for (auto r = records.rbegin(); r != records.rend(); ++r) {
            const json::json_pointer& ptr = *r;
            if (!v.contains(ptr) || !v[ptr].is_object()) continue;
            std::vector<std::string> keys;
            // The names are copied first because `v` is replaced inside the loop below, which
            // would invalidate an iterator into it.
            for (auto it = v[ptr].begin(); it != v[ptr].end(); ++it) keys.push_back(it.key());
            for (auto& k : keys) {
                json trial = v;
                trial[ptr].erase(k);
                // Each trial is compared with the reading of the full value, not with the previous
                // trial, so several removals cannot add up to a change. For {"a": 0, "b": 5} in a
                // record starting with zeros, leaving out a reads the same and sticks; leaving out
                // b does not.
                if (same_reading(m_reader.read(t, f, &trial), state)) v = std::move(trial);
            }
        }
        return v;
    }

    static bool holds_objects(const json& v) {
        if (v.is_object()) return true;
        if (v.is_array())
            for (auto& e : v)
                if (holds_objects(e)) return true;
        return false;
    }

    // Lists each object before the objects inside it. The caller walks the list backwards and
    // relies on that order. An empty pointer stands for the value itself.
    static void collect_objects(const json& v, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
        if (v.is_object()) {
            out.push_back(at);
            for (auto it = v.begin(); it != v.end(); ++it) collect_objects(it.value(), at / it.key(), out);
        } else if (v.is_array()) {
            for (std::size_t i = 0; i < v.size(); ++i) collect_objects(v[i], at / i, out);
        }
    }

    // A component list as an instance over `base` writes it: each instance
    // component merges into the first unused template component of its
    // type; one that changes nothing is left out when no later component of
    // its type would then merge into its place.
    json minimize_components(const json& comps, const json* base) {
        const json* base_comps = base && base->contains("components") && (*base)["components"].is_array()
                                     ? &(*base)["components"] : nullptr;
        // One flag per template component, so two components of one type in the instance pair with
        // two different ones in the template. The pairing has to follow the order merge() uses, or
        // values would be compared with the wrong component.
        std::vector<bool> used(base_comps ? base_comps->size() : 0, false);
        json out = json::array();
        std::vector<bool> paired;
        for (auto& c : comps) {
            const json* into = nullptr;
            if (base_comps && c.is_object() && c.contains("type"))
                for (std::size_t i = 0; i < base_comps->size(); ++i)
                    if (!used[i] && (*base_comps)[i].is_object() && (*base_comps)[i].value("type", json()) == c["type"]) {
                        used[i] = true;
                        into = &(*base_comps)[i];
                        break;
                    }
            out.push_back(minimize_component(c, into));
            // Remembered because a component without a partner adds itself to the object: even
            // with only its type left it has an effect and must stay.
            paired.push_back(into != nullptr);
        }
        // A size of 1 means that only the type is left. Take a template with two components of
        // type A and an instance writing A, then A with a changed field: the first must stay, or
        // the change would land on the template's first A. If neither changes anything, going
        // backwards drops the second and then the first, too. Removing from the end also keeps the
        // lower indexes in step with `paired`.
        for (std::size_t i = out.size(); i-- > 0;) {
            if (!paired[i] || out[i].size() != 1) continue;
            bool later_same = false;
            for (std::size_t j = i + 1; j < out.size(); ++j) later_same = later_same || out[j]["type"] == out[i]["type"];
            if (!later_same) out.erase(i);
        }
        return out;
    }

    // An object with only what changes it from its template (or from a new
    // object), its children likewise; `use_templates`: an object written in
    // full may become an instance of a template that fits it.
    json minimize_object(const json& o, bool use_templates) {
        if (!o.is_object()) return o;
        const json* base = nullptr;
        // An instance of a template this file does not see (a misspelt one,
        // or one the scenes sharing this part file define differently) is
        // kept as written, only laid out.
        bool kept_as_written = false;
        if (o.contains("template")) {
            const json& name = o["template"];
            // The template named here stays named: an instance is compared with its own template
            // and is not moved to a better fitting one.
            if (name.is_string() && m_templates.is_object() && m_templates.contains(name.get<std::string>()))
                base = expanded(name.get<std::string>());
            kept_as_written = base == nullptr;
        }
        json out = json::object();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& k = it.key();
            if (kept_as_written) {
                // Children are objects in their own right and do not depend on the unknown
                // template, so they are still reduced.
                out[k] = k == "children" && it->is_array() ? minimize_children(it.value(), use_templates) : it.value();
                continue;
            }
            if (std::find(k_placement.begin(), k_placement.end(), k) != k_placement.end()) {
                json v = normalize_member(k, it.value());
                // The comparison is with what the object would get if the member were left out. A
                // position of [0, 0, 0] is dropped on a plain object but kept where the template
                // places it at [0, 5, 0].
                json was = base && base->contains(k) ? normalize_member(k, (*base)[k]) : default_member(k);
                if (v != was) out[k] = v;
            } else if (k == "components" && it->is_array()) {
                json comps = minimize_components(it.value(), base);
                // If every component was reduced away, the template supplies them all and the
                // member itself can go.
                if (!comps.empty()) out[k] = comps;
            } else if (k == "children" && it->is_array()) {
                // Children are added to the template's and not merged with them, so there is
                // nothing to compare them with. An empty list adds nothing.
                if (!it->empty()) out[k] = minimize_children(it.value(), use_templates);
            } else {
                out[k] = it.value();
            }
        }
        // Works on the reduced object, so that only real settings count when templates are
        // compared with it.
        if (use_templates && !o.contains("template")) return with_best_template(out);
        return out;
    }

    json minimize_children(const json& children, bool use_templates) {
        json out = json::array();
        for (auto& c : children) out.push_back(minimize_object(c, use_templates));
        return out;
    }

    // Every template, written as compactly as the templates it builds on allow.
    json minimize_templates() {
        json out = json::object();
        if (!m_templates.is_object()) return m_templates;
        // With false, a template is not turned into an instance of another one; it is only
        // shortened against the template it already names.
        for (auto it = m_templates.begin(); it != m_templates.end(); ++it) out[it.key()] = minimize_object(it.value(), false);
        return out;
    }

    void set_templates(const json& templates) {
        m_templates = templates;
        m_expanded.clear();
    }

private:
    // The types in order, with null for an entry that has none. The order matters, as the caller
    // compares whole lists.
    static std::vector<json> component_types(const json& o) {
        std::vector<json> types;
        if (o.contains("components") && o["components"].is_array())
            for (auto& c : o["components"]) types.push_back(c.is_object() ? c.value("type", json()) : json());
        return types;
    }

    // How many settings a template gives: its components, their fields and
    // its own placement members.
    static std::size_t settings(const json& t) {
        // Each component counts all its members, type included. A template with a tag and one
        // BoxCollider that sets trigger scores 1 + 2 = 3.
        std::size_t n = 0;
        for (auto& k : k_placement) n += t.contains(k);
        if (t.contains("components") && t["components"].is_array())
            for (auto& c : t["components"])
                if (c.is_object()) n += c.size();
        return n;
    }

    // Name, position and rotation do not count, so differing in place alone does not speak against
    // a template. A component counts its members less its type.
    static std::size_t overrides(const json& instance) {
        std::size_t n = 0;
        for (auto& k : {"tag", "active", "scale"}) n += instance.contains(k);
        if (instance.contains("components"))
            for (auto& c : instance["components"]) n += c.size() - 1;
        return n;
    }

    // The object as an instance of the template that fits it best: one that
    // gives more than twice the settings the object changes, when that is
    // shorter.
    json with_best_template(const json& written) {
        if (!m_templates.is_object() || !written.contains("components")) return written;
        std::vector<json> types = component_types(written);
        if (types.empty()) return written;
        // The object as written is the one to beat, measured as compact text. The test below is
        // strict, so on a tie the earlier candidate stays and the outcome does not waver.
        std::size_t best_len = written.dump().size();
        json best = written;
        for (auto it = m_templates.begin(); it != m_templates.end(); ++it) {
            const json* t = expanded(it.key());
            // An instance would take over the template's children and name, which this object does
            // not have. Equal type lists guarantee that component i of the object meets component
            // i of the template, which expand_to_full relies on.
            if (!t || t->contains("children") || t->contains("name") || component_types(*t) != types) continue;
            bool plain = true;
            // Any further member of the template would also pass to the instance and change the
            // object, so such a template is ruled out.
            for (auto m = t->begin(); m != t->end(); ++m)
                if (m.key() != "components" && std::find(k_placement.begin(), k_placement.end(), m.key()) == k_placement.end())
                    plain = false;
            if (!plain) continue;
            json instance = json::object();
            instance["template"] = it.key();
            for (auto m = written.begin(); m != written.end(); ++m) instance[m.key()] = m.value();
            // The reduced object leaves out members at their default, but a template may set them.
            // With "active": false in the template, a silent object needs "active": true to stay
            // as it is.
            for (auto& k : k_placement)
                if (!written.contains(k) && t->contains(k)) instance[k] = default_member(k);
            // First written out in full, then reduced against the template: what agrees with the
            // template disappears and only true differences remain to be counted.
            instance = minimize_object(expand_to_full(instance, *t), false);
            std::size_t changed = overrides(instance);
            // With 3 settings in the template, one change passes (3 > 2) and two do not (3 <= 4).
            // A template that would be mostly overridden is refused even if the text were shorter.
            if (settings(*t) <= 2 * changed) continue;
            std::size_t len = instance.dump().size();
            if (len < best_len) {
                best_len = len;
                best = std::move(instance);
            }
        }
        return best;
    }

    // The instance with every component field the template sets but the
    // object leaves at the script's start written out, so that minimizing
    // against the template keeps it.
    json expand_to_full(json instance, const json& t) {
        json& comps = instance["components"];
        const json& tcomps = t["components"];
        for (std::size_t i = 0; i < comps.size() && i < tcomps.size(); ++i) {
            const TypeInfo* type = TypeRegistry::get().find(comps[i].value("type", std::string()));
            if (!type || !type->create) continue;
            for (auto m = tcomps[i].begin(); m != tcomps[i].end(); ++m) {
                // The object's own value stands; only gaps are filled.
                if (comps[i].contains(m.key())) continue;
                if (m.key() == "enabled") {
                    comps[i]["enabled"] = true;
                    continue;
                }
                const FieldInfo* f = type->find_field(m.key());
                if (!f || f->is_static) continue;
                // If the template sets a field to 5 and the script starts at 2, an object silent
                // about it has 2. Without this line the instance would silently take the 5.
                comps[i][m.key()] = json::parse(m_reader.read(*type, *f, nullptr).value.dump());
            }
        }
        return instance;
    }

    json m_templates;
    // Held by reference, so the Reader must outlive the Formatter.
    Reader& m_reader;
    // expanded() hands out pointers into this map. Adding entries to a std::map does not move the
    // others, so a base stays valid while nested objects expand further templates; clearing the
    // map ends that.
    std::map<std::string, std::optional<json>> m_expanded;
};

// ---- layout -------------------------------------------------------------------

class Layout {
public:
    explicit Layout(std::size_t width) : m_width(width) {}

    // The whole value on one line, with a space after each comma and colon. Callers measure this
    // text to decide whether a value has to be broken up.
    static std::string inline_text(const ordered_json& v) {
        if (v.is_array()) {
            std::string s = "[";
            for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + inline_text(v[i]);
            return s + "]";
        }
        if (v.is_object()) {
            std::string s = "{";
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                s += (first ? "" : ", ") + ordered_json(it.key()).dump() + ": " + inline_text(it.value());
                first = false;
            }
            return s + "}";
        }
        // Invalid UTF-8 in a string is written as the replacement character instead of raising an
        // exception.
        return v.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    }

    // A value starting at column `col` of a line indented `indent`.
    std::string value(const ordered_json& v, std::size_t indent, std::size_t col) const {
        std::string flat = inline_text(v);
        // A scalar is returned even if it is too long, since it cannot be split.
        if ((!v.is_array() && !v.is_object()) || fits(col, flat)) return flat;
        if (v.is_array()) {
            if (all_scalars(v)) return wrapped(v, indent);
            std::string s = "[\n";
            for (std::size_t i = 0; i < v.size(); ++i)
                s += pad(indent + 2) + value(v[i], indent + 2, indent + 2) + (i + 1 < v.size() ? ",\n" : "\n");
            return s + pad(indent) + "]";
        }
        // A small object (a component, a binding) wraps, several members to
        // a line; a large one lists a member per line.
        std::vector<std::string> members;
        for (auto it = v.begin(); it != v.end(); ++it) members.push_back(ordered_json(it.key()).dump() + ": " + inline_text(it.value()));
        bool small = members.size() <= k_wrapped_members;
        // One member too long for a line of its own is enough to give up packing, as it may have
        // to be broken up itself.
        for (auto& m : members) small = small && fits(indent + 2, m);
        if (small) return packed(members, "{", "}", indent, col);
        std::string s = "{\n";
        std::size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            std::string key = ordered_json(it.key()).dump() + ": ";
            // The value starts behind its key, so the key's length counts towards the column; its
            // continuation lines go by the indent alone.
            s += pad(indent + 2) + key + value(it.value(), indent + 2, indent + 2 + key.size()) + (i + 1 < v.size() ? ",\n" : "\n");
        }
        return s + pad(indent) + "}";
    }

    // A scene object: its own members on the first line, components and
    // children one to a line under it.
    std::string object(const ordered_json& o, std::size_t indent, std::size_t col) const {
        std::string flat = inline_text(o);
        if (!o.is_object() || fits(col, flat)) return flat;
        std::string s = "{";
        bool first = true;
        for (auto it = o.begin(); it != o.end(); ++it) {
            // These two are left for the loop below, which puts them last whatever their place in
            // the object. The other members stay on the first line even if it runs past the width.
            if (it.key() == "components" || it.key() == "children") continue;
            s += (first ? "" : ", ") + ordered_json(it.key()).dump() + ": " + inline_text(it.value());
            first = false;
        }
        for (const char* list : {"components", "children"}) {
            if (!o.contains(list)) continue;
            s += std::string(first ? "" : ", ") + "\"" + list + "\": ";
            first = false;
            const ordered_json& items = o[list];
            std::size_t last_break = s.rfind('\n');
            // A components list may already have been broken over several lines, in which case the
            // column counts from the last line break. Otherwise the object is still on its first
            // line and `col` has to be added.
            std::size_t here = last_break == std::string::npos ? col + s.size() : s.size() - last_break - 1;
            std::string items_flat = inline_text(items);
            if (!items.is_array() || fits(here, items_flat)) {
                s += items_flat;
                continue;
            }
            s += "[\n";
            for (std::size_t i = 0; i < items.size(); ++i) {
                s += pad(indent + 2);
                // Children are objects with lists of their own and come back to this function; a
                // component is laid out as an ordinary value.
                s += std::string(list) == "children" ? object(items[i], indent + 2, indent + 2)
                                                     : value(items[i], indent + 2, indent + 2);
                s += i + 1 < items.size() ? ",\n" : "\n";
            }
            s += pad(indent) + "]";
        }
        return s + "}";
    }

    // Gives each root object and each template a line of its own, even if the whole list would fit
    // on one. Empty lists and the other members go through value(). The text ends with a line
    // break.
    std::string document(const ordered_json& doc) const {
        if (!doc.is_object()) return value(doc, 0, 0) + "\n";
        std::string s = "{\n";
        std::size_t i = 0;
        for (auto it = doc.begin(); it != doc.end(); ++it, ++i) {
            std::string key = ordered_json(it.key()).dump() + ": ";
            s += "  " + key;
            const ordered_json& v = it.value();
            if (it.key() == "objects" && v.is_array() && !v.empty()) {
                s += "[\n";
                for (std::size_t j = 0; j < v.size(); ++j) s += "    " + object(v[j], 4, 4) + (j + 1 < v.size() ? ",\n" : "\n");
                s += "  ]";
            } else if (it.key() == "templates" && v.is_object() && !v.empty()) {
                s += "{\n";
                std::size_t j = 0;
                for (auto t = v.begin(); t != v.end(); ++t, ++j) {
                    std::string name = ordered_json(t.key()).dump() + ": ";
                    s += "    " + name + object(t.value(), 4, 4 + name.size()) + (j + 1 < v.size() ? ",\n" : "\n");
                }
                s += "  }";
            } else {
                s += value(v, 2, 2 + key.size());
            }
            s += i + 1 < doc.size() ? ",\n" : "\n";
        }
        return s + "}\n";
    }

private:
    // The extra 1 keeps room for the comma or bracket that follows. With a width of 100, text of
    // 95 bytes fits at column 4 and 96 do not. Lengths are in bytes, so text outside ASCII counts
    // for more than it shows.
    bool fits(std::size_t col, const std::string& text) const { return col + text.size() + 1 <= m_width; }
    static std::string pad(std::size_t n) { return std::string(n, ' '); }
    static bool all_scalars(const ordered_json& v) {
        for (auto& e : v)
            if (e.is_array() || e.is_object()) return false;
        return true;
    }
    static constexpr std::size_t k_wrapped_members = 8;

    // Items several to a line after the opening bracket at `col`, the
    // following lines indented under it.
    std::string packed(const std::vector<std::string>& items, const char* open, const char* close, std::size_t indent,
                       std::size_t col) const {
        std::string s = open;
        std::size_t at = col + s.size();
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The comma or closing bracket is part of the item, so it is measured with it and
            // cannot end up past the width or alone on a line.
            std::string item = items[i] + (i + 1 < items.size() ? "," : close);
            if (i > 0 && at + 1 + item.size() > m_width) {
                s += "\n" + pad(indent + 2);
                at = indent + 2;
            } else if (i > 0) {
                s += " ";
                ++at;
            }
            s += item;
            at += item.size();
        }
        return items.empty() ? s + close : s;
    }

    // Scalars several to a line.
    std::string wrapped(const ordered_json& v, std::size_t indent) const {
        std::string s = "[\n" + pad(indent + 2);
        std::size_t col = indent + 2;
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::string item = inline_text(v[i]) + (i + 1 < v.size() ? "," : "");
            // The first item on a line is placed without a test, so one longer than the width gets
            // a line to itself instead of causing empty lines.
            if (col > indent + 2 && col + 1 + item.size() > m_width) {
                s += "\n" + pad(indent + 2);
                col = indent + 2;
            } else if (col > indent + 2) {
                s += " ";
                ++col;
            }
            s += item;
            col += item.size();
        }
        return s + "\n" + pad(indent) + "]";
    }

    std::size_t m_width;
};

}  // namespace

// Formats one file. `inherited` holds templates defined outside it; they are used for comparison
// but not written into this file. If the text cannot be parsed, the result holds the error and no
// text.
FormattedScene format_scene_text(std::string_view text, const std::string& file_label, const json& inherited,
                                 const SceneFormatOptions& options) {
    FormattedScene result;
    json doc;
    std::string why;
    if (!parse_json_text(text, doc, why)) {  // as the loader reads it: 1e400 and deep nesting included
        result.errors.push_back(file_label + ": " + why);
        return result;
    }
    // Shared by both formatters below, so the starting values of scripts are read only once.
    Reader reader;
    json visible = inherited.is_object() ? inherited : json::object();
    if (doc.is_object()) {
        if (doc.contains("templates") && doc["templates"].is_object()) {
            json own = doc["templates"];
            // A template defined in this file replaces an inherited one of the same name.
            for (auto it = own.begin(); it != own.end(); ++it) visible[it.key()] = it.value();
            Formatter f(visible, reader);
            json minimized = f.minimize_templates();
            // The formatter also reduced the inherited templates, as they were in its set; only
            // this file's own are taken back.
            for (auto it = own.begin(); it != own.end(); ++it) own[it.key()] = minimized[it.key()];
            for (auto it = own.begin(); it != own.end(); ++it) visible[it.key()] = it.value();
            doc["templates"] = own;
        }
        // A second formatter, because the first holds its own copy of the templates as they were
        // written. Objects are compared with the reduced ones, which are the ones that will stand
        // in the file.
        Formatter f(visible, reader);
        if (doc.contains("objects") && doc["objects"].is_array()) doc["objects"] = f.minimize_children(doc["objects"], true);
        if (doc.contains("include") && doc["include"].is_array())
            for (auto& inc : doc["include"])
                if (inc.is_string()) result.includes.push_back(inc.get<std::string>());
    }
    // Inherited and own templates together, the own ones in their reduced form.
    result.templates = visible;

    ordered_json out;
    if (doc.is_object()) {
        // Ordering comes last: the reduction works on json, which would sort the members by name
        // again.
        out = ordered_members(doc, k_document_order, [](const std::string& k, const json& v) {
            if (k == "objects" && v.is_array()) {
                ordered_json list = ordered_json::array();
                for (auto& o : v) list.push_back(object_in_order(o));
                return list;
            }
            if (k == "templates" && v.is_object()) {
                ordered_json t = ordered_json::object();
                for (auto it = v.begin(); it != v.end(); ++it) t[it.key()] = object_in_order(it.value());
                return t;
            }
            return in_order(v);
        });
    } else {
        out = in_order(doc);
    }
    result.text = Layout(options.width).document(out);
    return result;
}

}  // namespace hs
