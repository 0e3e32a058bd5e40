/*
 * Turns a loaded scene into a JSON tree and finds the first place where two such trees disagree.
 * Building recurses from the scene's roots through object_snapshot. Comparing alternates between
 * compare_lists and compare_objects: the path of names grows on the way down, and the first
 * non-empty message ends the walk on the way up. The comparison reads the keys that
 * object_snapshot writes, so a key added or renamed in one has to be changed in the other too.
 */
#include "platform/scene_snapshot.h"

#include "platform/reflect.h"
#include "platform/scene.h"

namespace hs {

using nlohmann::ordered_json;

namespace {

// Reads n floats in a row from v, so the caller passes the address of the first member of a
// contiguous vector.
ordered_json vec_json(const float* v, int n) {
    ordered_json a = ordered_json::array();
    for (int i = 0; i < n; ++i) a.push_back(v[i]);
    return a;
}

ordered_json object_snapshot(const GameObject& o) {
    ordered_json j;
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["active"] = o.active_self();
    glm::vec3 p = o.local_position(), s = o.local_scale();
    glm::quat q = o.local_rotation();
    // The quaternion is copied out by member so that the array reads w, x, y, z whatever order glm
    // stores it in.
    float qv[4] = {q.w, q.x, q.y, q.z};
    j["position"] = vec_json(&p.x, 3);
    j["rotation"] = vec_json(qv, 4);
    j["scale"] = vec_json(&s.x, 3);
    ordered_json comps = ordered_json::array();
    for (auto& c : o.components()) {
        ordered_json cj;
        cj["type"] = c->type_name();
        cj["enabled"] = c->enabled();
        ordered_json fields = ordered_json::object();
        // The codec reads the value at the address locate gives inside this component, so the
        // fields appear in the order the type lists them.
        for (auto& f : c->type().fields) fields[f.name] = f.codec->write_json(f.locate(c.get()));
        cj["fields"] = std::move(fields);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    ordered_json children = ordered_json::array();
    for (auto& ch : o.children()) children.push_back(object_snapshot(*ch));
    j["children"] = std::move(children);
    return j;
}

// Caps a value at 80 characters for a message: 77 of its own and three dots.
std::string short_text(const ordered_json& j) {
    std::string s = j.dump();
    return s.size() > 80 ? s.substr(0, 77) + "..." : s;
}

std::string compare_objects(const ordered_json& a, const ordered_json& b, const std::string& parent);

// Pairs objects by position, not by name. The shared positions are compared before the lengths, so
// an object inserted in the middle usually shows up as a name mismatch there rather than as a
// count.
std::string compare_lists(const ordered_json& a, const ordered_json& b, const std::string& parent) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::string d = compare_objects(a[i], b[i], parent); !d.empty()) return d;
    if (a.size() != b.size()) {
        std::string where = parent.empty() ? "the scene" : parent;
        return where + ": " + std::to_string(a.size()) + " objects against " + std::to_string(b.size());
    }
    return {};
}

// Goes from the object's own settings to its components and then its children, so a parent's
// difference is reported before a child's. Both arguments need the keys object_snapshot writes,
// since operator[] on a const object must find its key.
std::string compare_objects(const ordered_json& a, const ordered_json& b, const std::string& parent) {
    std::string name = a.value("name", std::string());
    std::string path = parent.empty() ? name : parent + "/" + name;
    for (const char* key : {"name", "tag", "active", "position", "rotation", "scale"})
        if (a[key] != b[key]) return path + ": " + key + " " + short_text(a[key]) + " against " + short_text(b[key]);
    const ordered_json &ca = a["components"], &cb = b["components"];
    for (std::size_t i = 0; i < ca.size() && i < cb.size(); ++i) {
        if (ca[i]["type"] != cb[i]["type"])
            return path + ": component " + std::to_string(i) + " is " + short_text(ca[i]["type"]) + " against " +
                   short_text(cb[i]["type"]);
        std::string type = ca[i]["type"].get<std::string>();
        if (ca[i]["enabled"] != cb[i]["enabled"]) return path + ": " + type + ".enabled differs";
        for (auto it = ca[i]["fields"].begin(); it != ca[i]["fields"].end(); ++it) {
            // A field that b lacks is compared as null. A field that only b has is not looked for
            // here.
            const ordered_json& other = cb[i]["fields"].contains(it.key()) ? cb[i]["fields"][it.key()] : ordered_json();
            if (it.value() != other)
                return path + ": " + type + "." + it.key() + " " + short_text(it.value()) + " against " + short_text(other);
        }
    }
    if (ca.size() != cb.size())
        return path + ": " + std::to_string(ca.size()) + " components against " + std::to_string(cb.size());
    return compare_lists(a["children"], b["children"], path);
}

}  // namespace

ordered_json snapshot_scene(const Scene& scene) {
    ordered_json roots = ordered_json::array();
    for (auto& r : scene.roots()) roots.push_back(object_snapshot(*r));
    return roots;
}

std::string first_difference(const ordered_json& a, const ordered_json& b) {
    if (a == b) return {};
    std::string d = compare_lists(a, b, "");
    // The fallback covers trees that are unequal in a way the walk does not name, such as a field
    // present only in b.
    return d.empty() ? "the snapshots differ" : d;
}

}  // namespace hs
