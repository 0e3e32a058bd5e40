#include "platform/scene_file.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/json_text.h"
#include "platform/json_view.h"
#include "platform/transform_math.h"

namespace hs {

namespace {

class SceneLoadContext final : public LoadContext {
public:
    SceneLoadContext(std::string file, Scene& scene) : LoadContext(std::move(file)), m_scene(scene) {}
    // A reference is resolved once every file of the scene is loaded; its
    // message still names the file it was written in.
    void defer_reference(std::function<void(LoadContext&)> fixup) override {
        if (m_files.empty() || m_files.back() != file()) m_files.push_back(file());
        m_deferred.push_back({std::move(fixup), m_files.size() - 1});
    }
    // The references of every file, each named by the file it was written in.
    void run_deferred() {
        auto deferred = std::move(m_deferred);
        m_deferred.clear();
        const std::string current = file();
        for (auto& d : deferred) {
            if (file() != m_files[d.file]) set_file(m_files[d.file]);
            d.fixup(*this);
        }
        set_file(current);
        run_fixups();
    }
    GameObject* resolve_path(std::string_view path) override {
        auto slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (auto& r : m_scene.roots()) {
            if (r->name() != first) continue;
            if (slash == std::string_view::npos) return r.get();
            if (GameObject* o = r->find_child(path.substr(slash + 1))) return o;
        }
        return nullptr;
    }

private:
    struct Deferred {
        std::function<void(LoadContext&)> fixup;
        std::size_t file;
    };
    Scene& m_scene;
    std::vector<std::string> m_files;
    std::vector<Deferred> m_deferred;
};

// The members an object may have; the ones read here have a slot.
enum ObjectSlot { Name, Tag, Position, Rotation, Scale, Active, Slots, Other = Slots, Unknown };
ObjectSlot object_slot(std::string_view key) {
    static constexpr std::pair<std::string_view, ObjectSlot> k_keys[] = {
        {"name", Name},         {"tag", Tag},          {"position", Position},
        {"rotation", Rotation}, {"scale", Scale},      {"active", Active},
        {"template", Other},    {"components", Other}, {"children", Other}};
    for (auto& [k, slot] : k_keys)
        if (k == key) return slot;
    return Unknown;
}

// Two values that name the same component type.
bool same_value(const JsonView& a, const JsonView& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case JsonView::Type::String: return a.get_string() == b.get_string();
        case JsonView::Type::Bool: return a.get_bool() == b.get_bool();
        case JsonView::Type::Int: return a.get_int() == b.get_int();
        case JsonView::Type::Uint: return a.get_uint() == b.get_uint();
        case JsonView::Type::Double: return a.get_double() == b.get_double();
        case JsonView::Type::Null: return true;
        default: return false;
    }
}

// Members in the order a reader of the merged object meets them: by key,
// the last written value of each (a later layer, or a later duplicate,
// replaces an earlier one).
using Members = std::vector<std::pair<std::string_view, JsonView>>;
// Keys in the order of std::string_view, most of them told apart by their
// first letter without a call to compare the rest.
inline bool key_less(std::string_view a, std::string_view b) {
    if (!a.empty() && !b.empty() && a[0] != b[0]) return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
    return a < b;
}
void sort_members(Members& m) {
    auto by_key = [](const auto& a, const auto& b) { return key_less(a.first, b.first); };
    if (m.size() > 24) {
        std::stable_sort(m.begin(), m.end(), by_key);
    } else {
        // A component's few fields: in place, equal keys kept in order, and
        // without the buffer stable_sort allocates each time.
        for (std::size_t i = 1; i < m.size(); ++i) {
            if (!by_key(m[i], m[i - 1])) continue;
            auto moving = m[i];
            std::size_t j = i;
            for (; j > 0 && by_key(moving, m[j - 1]); --j) m[j] = m[j - 1];
            m[j] = moving;
        }
    }
    std::size_t w = 0;
    for (std::size_t r = 0; r < m.size(); ++r) {
        if (r + 1 < m.size() && m[r + 1].first == m[r].first) continue;
        m[w++] = m[r];
    }
    m.resize(w);
}

// A component as its template and the object give it together: the
// template's entry first, then what the object (or a template made from it)
// changes in it.
struct MergedComponent {
    JsonView first;
    std::vector<JsonView> more;  // most components have no template under them
    const JsonView& last() const { return more.empty() ? first : more.back(); }
};

// An object with its templates merged in, as views into the files: plain
// members (sorted, last value wins), the merged components, and the
// children of the templates (and of the object itself when it has no
// template). Nothing of the file is copied.
struct MergedObject {
    Members members;
    bool has_components = false, components_list = false;
    std::vector<MergedComponent> components;
    bool has_children = false, children_list = false;
    std::vector<JsonView> children;

    // One layer over what is there: its members replace, its components
    // merge with the ones already there by type (each of those at most
    // once), its children follow the ones already there.
    void clear() {
        members.clear();
        components.clear();
        children.clear();
        has_components = components_list = has_children = children_list = false;
    }

    void fold(const JsonView& layer, bool with_children) {
        for (auto it = layer.begin(), e = layer.end(); it != e; ++it) {
            std::string_view key = it.key();
            JsonView v = *it;
            if (key == "template") continue;
            if (key == "children") {
                if (!with_children) continue;
                if (v.is_array() && has_children && children_list) {
                    for (JsonView c : v) children.push_back(c);
                } else {
                    has_children = true;
                    children_list = v.is_array();
                    children.clear();
                    if (children_list)
                        for (JsonView c : v) children.push_back(c);
                }
            } else if (key == "components") {
                if (v.is_array() && has_components && components_list) {
                    const std::size_t before = components.size();
                    std::vector<bool> used(before, false);
                    for (JsonView c : v) {
                        bool merged_one = false;
                        bool found = false;
                        JsonView type = c.is_object() ? c.find("type", &found) : JsonView();
                        if (found)
                            for (std::size_t i = 0; i < before; ++i) {
                                const JsonView& first = components[i].first;
                                bool has = false;
                                JsonView t = first.is_object() ? first.find("type", &has) : JsonView();
                                if (!used[i] && has && same_value(t, type)) {
                                    components[i].more.push_back(c);
                                    used[i] = merged_one = true;
                                    break;
                                }
                            }
                        if (!merged_one) components.push_back({c, {}});
                    }
                } else {
                    has_components = true;
                    components_list = v.is_array();
                    components.clear();
                    if (components_list)
                        for (JsonView c : v) components.push_back({c, {}});
                }
            } else {
                members.emplace_back(key, v);
            }
        }
        sort_members(members);
    }
};

struct Loader {
    Loader(SceneLoadContext& c, Scene& s) : ctx(c), scene(s) {}
    SceneLoadContext& ctx;
    Scene& scene;
    const std::map<std::string, JsonView, std::less<>>* templates = nullptr;
    // The file each visible template is written in, so that a problem in a
    // template another file uses names where to mend it.
    const std::map<std::string, std::string, std::less<>>* template_files = nullptr;
    std::size_t objects = 0;
    std::vector<LoadedComponent> loaded;  // for required checks, then the report
    // Templates whose own children are being loaded, outermost first (names
    // are views into the documents, which outlive the load).
    std::vector<std::string_view> open_templates;
    bool too_many = false;  // the object limit was reported
    std::set<std::string> reported_loops;  // template loops and chains too long, once a file
    // Kept from object to object (one per depth) so that their lists are
    // not made anew for each.
    std::vector<std::unique_ptr<MergedObject>> merged_pool;
    Members fields;
    // Where each object with components was written, for the report.
    std::vector<LoadPlace> places;
    std::vector<std::string> files;

    std::size_t file_index() {
        const std::string& f = ctx.file();
        if (!files.empty() && files.back() == f) return files.size() - 1;
        auto it = std::find(files.begin(), files.end(), f);
        if (it != files.end()) return std::size_t(it - files.begin());
        files.push_back(f);
        return files.size() - 1;
    }

    // Folds obj's templates, base first, and then obj itself into `out`.
    // `instance_children`: obj's own children belong in `out` (a template's
    // do; an instance's are loaded after its template's). `chain` receives
    // the templates used, outermost first (a template may itself name one).
    void expand(const JsonView& obj, MergedObject& out, bool instance_children, std::vector<std::string_view>& chain) {
        bool has_template = false;
        JsonView t = obj.find("template", &has_template);
        if (!has_template) {
            out.fold(obj, true);
            return;
        }
        auto without_template = [&] { out.fold(obj, instance_children); };
        if (!t.is_string()) {
            ctx.error("\"template\" must be a text naming a template");
            return without_template();
        }
        const std::string_view name = t.get_string();
        auto found = templates ? templates->find(name) : decltype(templates->end()){};
        if (!templates || found == templates->end()) {
            ctx.error("unknown template \"" + std::string(name) + "\"");
            return without_template();
        }
        // A template made from itself, or holding an object made from itself
        // (at any remove), would never end.
        auto in_chain = std::find(chain.begin(), chain.end(), name);
        auto in_open = std::find(open_templates.begin(), open_templates.end(), name);
        if (in_chain != chain.end() || in_open != open_templates.end()) {
            std::vector<std::string_view> loop;
            if (in_chain != chain.end()) {
                loop.assign(in_chain, chain.end());
            } else {
                loop.assign(in_open, open_templates.end());
                loop.insert(loop.end(), chain.begin(), chain.end());
            }
            loop.push_back(name);
            std::string shown;
            for (auto& n : loop) (shown += shown.empty() ? "" : " > ") += n;
            // One line for a loop, however many objects are made from it.
            if (reported_loops.insert(ctx.file() + ": " + shown).second)
                ctx.error("template \"" + std::string(name) + "\" uses itself (" + shown +
                          "); the object is loaded without it");
            return without_template();
        }
        if (chain.size() >= k_max_template_chain) {
            if (reported_loops.insert(ctx.file() + ": chain " + std::string(name)).second)
                ctx.error("template \"" + std::string(name) + "\" is made from more than " +
                          std::to_string(k_max_template_chain) +
                          " templates in a row");
            return without_template();
        }
        chain.push_back(name);
        const JsonView base = found->second;
        if (!base.is_object()) {
            ctx.error("template \"" + std::string(name) + "\" must be an object");
            return without_template();
        }
        expand(base, out, true, chain);
        out.fold(obj, instance_children);
    }

    bool read_vec3(const JsonView& j, const char* what, glm::vec3& out) {
        if (!j.is_array() || j.size() != 3) {
            ctx.error(std::string("\"") + what + "\" must be a list of 3 numbers, got " + json_type_name(j));
            return false;
        }
        JsonView e[3];
        int n = 0;
        for (JsonView v : j) e[n++] = v;
        if (!e[0].is_number() || !e[1].is_number() || !e[2].is_number()) {
            ctx.error(std::string("\"") + what + "\" must be a list of 3 numbers, got " + json_type_name(j));
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            std::string why;
            if (!json_to_float(e[i], out[i], why)) {
                ctx.error(std::string("\"") + what + "\": " + why);
                return false;
            }
        }
        return true;
    }

    void load_object(const JsonView& raw, GameObject* parent, const std::string& parent_path, std::size_t index,
                     std::size_t depth) {
        if (objects >= k_max_scene_objects) {
            if (!too_many)
                ctx.error("the scene holds more than " + std::to_string(k_max_scene_objects) +
                          " objects; the rest are not loaded");
            too_many = true;
            return;
        }
        // Until its name is known an object is named by its place.
        char digits[24];
        const std::string_view number(digits, std::size_t(std::to_chars(digits, digits + sizeof digits, index).ptr - digits));
        if (parent_path.empty()) ctx.push("objects[", number, "]");
        else ctx.push(parent_path, "/#", number);
        if (!raw.is_object()) {
            ctx.error("an object must be a JSON object, got " + json_type_name(raw));
            ctx.pop();
            return;
        }
        while (merged_pool.size() <= depth) merged_pool.push_back(std::make_unique<MergedObject>());
        MergedObject& obj = *merged_pool[depth];
        obj.clear();
        std::vector<std::string_view> chain;
        const bool templated = raw.contains("template");
        expand(raw, obj, false, chain);
        ctx.pop();
        // One pass over the merged members: each known one to its slot.
        JsonView slot[Slots];
        bool given[Slots] = {};
        bool unknown = false;
        for (auto& [key, value] : obj.members) {
            const ObjectSlot k = object_slot(key);
            if (k < Slots) slot[k] = value, given[k] = true;
            unknown = unknown || k == Unknown;
        }
        std::string name;
        if (given[Name] && slot[Name].is_string()) name = std::string(slot[Name].get_string());
        std::string path;
        if (name.empty()) {
            path = parent_path.empty() ? "objects[" : parent_path + "/#";
            (path += number) += parent_path.empty() ? "]" : "";
        } else if (parent_path.empty()) {
            path = name;
        } else {
            path.reserve(parent_path.size() + 1 + name.size());
            ((path += parent_path) += '/') += name;
        }
        // Messages name the template's file where it is another.
        std::string annotated;
        for (std::string_view t : chain) {
            if (!template_files) break;
            auto origin = template_files->find(t);
            if (origin != template_files->end() && origin->second != ctx.file()) {
                annotated = path + " (template \"" + std::string(t) + "\" of " + origin->second + ")";
                break;
            }
        }
        const std::string& shown = annotated.empty() ? path : annotated;
        ctx.push(shown);
        if (name.empty()) ctx.error("object has no \"name\"");
        GameObject* o = scene.create_object(name.empty() ? std::string("GameObject") : std::move(name), parent);
        ++objects;
        if (unknown)
            for (auto& [key, value] : obj.members)
                if (object_slot(key) == Unknown) ctx.error("unknown object member \"" + std::string(key) + "\"");
        if (given[Tag]) {
            if (slot[Tag].is_string()) o->set_tag(std::string(slot[Tag].get_string()));
            else ctx.error("\"tag\" must be a text");
        }
        glm::vec3 v;
        if (given[Position] && read_vec3(slot[Position], "position", v)) o->set_local_position(v);
        if (given[Rotation] && read_vec3(slot[Rotation], "rotation", v)) o->set_local_rotation(quat_from_euler(v));
        if (given[Scale] && read_vec3(slot[Scale], "scale", v)) o->set_local_scale(v);
        if (given[Active]) {
            if (slot[Active].is_boolean()) o->set_active(slot[Active].get_bool());
            else ctx.error("\"active\" must be true or false");
        }
        // An instance's own children come after its template's.
        bool has_own = false;
        const JsonView own = templated ? raw.find("children", &has_own) : JsonView();
        o->reserve(obj.has_components && obj.components_list ? obj.components.size() : 0,
                   (obj.has_children && obj.children_list ? obj.children.size() : 0) +
                       (has_own && own.is_array() ? own.size() : 0));
        if (obj.has_components) {
            if (!obj.components_list) {
                ctx.error("\"components\" must be a list");
            } else if (!obj.components.empty()) {
                const std::size_t place = places.size();
                places.push_back({shown, file_index()});
                for (auto& c : obj.components) load_component(c, *o, place);
            }
        }
        ctx.pop();
        // The template's children, then the instance's own.
        std::size_t i = 0;
        bool deep_reported = false;
        auto children = [&](bool has, bool is_list, const auto& list, bool from_template) {
            if (!has) return;
            if (!is_list) {
                ctx.push(shown);
                ctx.error("\"children\" must be a list");
                ctx.pop();
                return;
            }
            if (list.size() == 0) return;
            if (depth + 1 >= k_max_object_depth) {
                if (!deep_reported) {
                    ctx.push(shown);
                    ctx.error("children nest deeper than " + std::to_string(k_max_object_depth) +
                              " levels; the deeper ones are not loaded");
                    ctx.pop();
                }
                deep_reported = true;
                return;
            }
            const std::size_t open = open_templates.size();
            if (from_template) open_templates.insert(open_templates.end(), chain.begin(), chain.end());
            for (const JsonView& ch : list) load_object(ch, o, path, i++, depth + 1);
            open_templates.resize(open);
        };
        children(obj.has_children, obj.children_list, obj.children, templated);
        if (templated) children(has_own, own.is_array(), own, false);
    }

    void load_component(const MergedComponent& mc, GameObject& o, std::size_t place) {
        const JsonView& c = mc.last();
        bool has_type = false;
        JsonView type = c.is_object() ? c.find("type", &has_type) : JsonView();
        if (!has_type || !type.is_string()) {
            ctx.error("a component must be an object with a \"type\" text");
            return;
        }
        const std::string_view type_name = type.get_string();
        const TypeInfo* t = TypeRegistry::get().find(type_name);
        if (!t || !t->create) {
            ctx.error("unknown script type \"" + std::string(type_name) + "\"");
            return;
        }
        Component* comp = o.add_component(*t);
        loaded.push_back({comp, place});
        fields.clear();
        auto add_layer = [&](const JsonView& layer) {
            for (auto it = layer.begin(), e = layer.end(); it != e; ++it) fields.emplace_back(it.key(), *it);
        };
        add_layer(mc.first);
        for (const JsonView& layer : mc.more) add_layer(layer);
        sort_members(fields);
        for (auto& [key, value] : fields) {
            if (key == "type") continue;
            if (key == "enabled") {
                if (value.is_boolean()) comp->set_enabled(value.get_bool());
                else ctx.error(std::string(type_name) + ".enabled must be true or false");
                continue;
            }
            const FieldInfo* f = t->find_field(key);
            ctx.push(": ", type_name, ".", key);
            if (!f) ctx.error("unknown field \"" + std::string(key) + "\" of " + std::string(type_name));
            else if (f->is_static)
                ctx.error("\"" + std::string(key) + "\" is a class-level field of " + std::string(type_name) +
                          " and cannot be set per object");
            else {
                f->codec->read_view(f->locate(comp), value, ctx);
                if (f->after_set) f->after_set(comp);
            }
            ctx.pop();
        }
    }

    void check_required() {
        for (auto& [comp, place] : loaded) {
            for (auto& f : comp->type().fields) {
                if (!f.required) continue;
                if (f.codec->empty(f.locate(comp))) {
                    ctx.set_file(files[places[place].file]);
                    ctx.push(places[place].object_path, ": ", comp->type_name(), ".");
                    ctx.push(f.name);
                    ctx.error("required field is empty");
                    ctx.pop();
                    ctx.pop();
                }
            }
        }
    }
};

}  // namespace

namespace {

namespace fs = std::filesystem;

// Documents stay parsed for the whole load: the root file's templates are
// read again by the part files that use them.
using Documents = std::vector<std::unique_ptr<JsonDocument>>;

bool parse_document(std::string_view text, const std::string& label, Documents& docs, JsonView& root,
                    std::vector<std::string>& errors) {
    auto doc = std::make_unique<JsonDocument>();
    std::string why;
    if (!doc->parse(text, why)) {
        errors.push_back(label + ": " + why);
        return false;
    }
    root = doc->root();
    docs.push_back(std::move(doc));
    if (!root.is_object()) {
        errors.push_back(label + ": a scene file must be a JSON object with \"objects\"");
        return false;
    }
    return true;
}

// The real path (links resolved) of a file or folder that may not exist.
fs::path real_path(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p.empty() ? fs::path(".") : p, ec);
    fs::path real = fs::weakly_canonical(abs, ec);
    return ec ? abs.lexically_normal() : real;
}

std::string read_all(std::ifstream& in) {
    std::string text;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), size);
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

bool is_inside(const fs::path& p, const fs::path& dir) {
    auto rel = p.lexically_relative(dir);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

// The files of one scene: those being loaded (the include chain, for
// loops) and every one loaded so far (each is loaded once).
struct SceneFiles {
    struct Open {
        fs::path real;
        std::string shown;  // as the messages name it
    };
    std::vector<Open> chain;
    std::vector<fs::path> loaded;
};

// One file of a scene: its own objects, then the files it includes, in
// order. An included file is a part of the same scene: its objects are
// roots beside the including file's, it sees the including file's
// templates (its own shadow them), and references reach across files.
void load_document(const JsonView& doc, const fs::path& file, SceneLoadContext& ctx, Loader& loader,
                   const std::map<std::string, JsonView, std::less<>>& inherited_templates,
                   const std::map<std::string, std::string, std::less<>>& inherited_files, SceneFiles& files,
                   Documents& docs) {
    ctx.set_file(file.string());
    Members top;
    for (auto it = doc.begin(), e = doc.end(); it != e; ++it) top.emplace_back(it.key(), *it);
    sort_members(top);
    auto member = [&](std::string_view key, bool& found) {
        auto it = std::find_if(top.begin(), top.end(), [&](auto& m) { return m.first == key; });
        found = it != top.end();
        return found ? it->second : JsonView();
    };
    for (auto& [key, value] : top)
        if (key != "objects" && key != "templates" && key != "name" && key != "include")
            ctx.error("unknown scene member \"" + std::string(key) + "\"");
    std::map<std::string, JsonView, std::less<>> templates = inherited_templates;
    std::map<std::string, std::string, std::less<>> template_files = inherited_files;
    bool found = false;
    if (JsonView t = member("templates", found); found) {
        if (t.is_object())
            for (auto it = t.begin(), e = t.end(); it != e; ++it) {
                templates[std::string(it.key())] = *it;
                template_files[std::string(it.key())] = file.string();
            }
        else
            ctx.error("\"templates\" must be an object of named templates");
    }
    loader.templates = &templates;
    loader.template_files = &template_files;
    JsonView objects = member("objects", found);
    if (!found || !objects.is_array()) {
        ctx.error("a scene file needs an \"objects\" list");
    } else {
        std::size_t i = 0;
        for (JsonView o : objects) loader.load_object(o, nullptr, "", i++, 0);
    }
    JsonView include = member("include", found);
    if (!found) return;
    if (!include.is_array()) {
        ctx.error("\"include\" must be a list of file names");
        return;
    }
    const fs::path folder = real_path(file.parent_path());
    for (JsonView inc : include) {
        ctx.set_file(file.string());
        if (!inc.is_string()) {
            ctx.error("\"include\" must be a list of file names, got " + json_type_name(inc));
            continue;
        }
        fs::path rel(std::string(inc.get_string()));
        bool climbs = false;
        for (auto& part : rel) climbs = climbs || part == "..";
        if (rel.empty() || rel.is_absolute() || climbs) {
            ctx.error("include \"" + rel.string() + "\" must name a file beside this one or below it");
            continue;
        }
        const fs::path part = file.parent_path() / rel;
        // Compared by real path, so that "./Level.json", "Parts/../Level.json"
        // or a folder link cannot hide a loop or lead elsewhere.
        const fs::path real = real_path(part);
        if (!is_inside(real, folder)) {
            ctx.error("include \"" + rel.string() + "\" leads outside this file's folder (through a link, to " +
                      real.string() + ")");
            continue;
        }
        auto open = std::find_if(files.chain.begin(), files.chain.end(), [&](auto& o) { return o.real == real; });
        if (open != files.chain.end()) {
            if (open + 1 == files.chain.end()) ctx.error("include \"" + rel.string() + "\" includes itself");
            else
                ctx.error("include \"" + rel.string() + "\" leads back to " + open->shown + ", which includes it");
            continue;
        }
        if (std::find(files.loaded.begin(), files.loaded.end(), real) != files.loaded.end()) {
            ctx.error("include \"" + rel.string() + "\" is already part of this scene; a file is loaded once");
            continue;
        }
        if (files.chain.size() >= k_max_include_depth) {
            ctx.error("include \"" + rel.string() + "\" nests includes more than " +
                      std::to_string(k_max_include_depth) + " files deep");
            continue;
        }
        std::error_code ec;
        std::ifstream in;
        if (fs::is_regular_file(real, ec)) in.open(real, std::ios::binary);
        if (!in.is_open() || !in) {
            ctx.error("include \"" + rel.string() + "\" cannot be read");
            continue;
        }
        std::string text = read_all(in);
        JsonView part_doc;
        std::vector<std::string> parse_errors;
        files.loaded.push_back(real);
        if (!parse_document(text, part.string(), docs, part_doc, parse_errors)) {
            ctx.set_file(part.string());
            for (auto& e : parse_errors) ctx.error(e.substr(part.string().size() + 2));
            continue;
        }
        files.chain.push_back({real, part.string()});
        load_document(part_doc, part, ctx, loader, templates, template_files, files, docs);
        files.chain.pop_back();
        loader.templates = &templates;
        loader.template_files = &template_files;
    }
    ctx.set_file(file.string());
}

}  // namespace

SceneFileReport load_scene_text(std::string_view text, const std::string& file_label, Scene& scene) {
    SceneFileReport report;
    Documents docs;
    JsonView doc;
    if (!parse_document(text, file_label, docs, doc, report.errors)) return report;
    SceneLoadContext ctx(file_label, scene);
    Loader loader(ctx, scene);
    SceneFiles files;
    const fs::path root = real_path(file_label);
    files.chain.push_back({root, file_label});
    files.loaded.push_back(root);
    try {
        load_document(doc, fs::path(file_label), ctx, loader, {}, {}, files, docs);
        ctx.run_deferred();
        loader.check_required();
    } catch (const std::exception& e) {
        // Not expected from any file; the load still must not take the game down.
        ctx.error(std::string("the load stopped here: ") + e.what());
    }
    report.errors = ctx.errors();
    report.objects = loader.objects;
    report.components = std::move(loader.loaded);
    report.places = std::move(loader.places);
    report.files = std::move(loader.files);
    return report;
}

SceneFileReport load_scene_file(const std::filesystem::path& file, Scene& scene) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SceneFileReport r;
        r.errors.push_back(file.string() + ": cannot be read");
        return r;
    }
    return load_scene_text(read_all(in), file.string(), scene);
}

}  // namespace hs
