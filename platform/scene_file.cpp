#include "platform/scene_file.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/json_text.h"
#include "platform/transform_math.h"

namespace hs {

using nlohmann::json;

namespace {

class SceneLoadContext final : public LoadContext {
public:
    SceneLoadContext(std::string file, Scene& scene) : LoadContext(std::move(file)), m_scene(scene) {}
    // A reference is resolved once every file of the scene is loaded; its
    // message still names the file it was written in.
    void defer_reference(std::function<void(LoadContext&)> fixup) override {
        m_fixups.push_back([fixup = std::move(fixup), file = file()](LoadContext& ctx) {
            std::string current = ctx.file();
            ctx.set_file(file);
            fixup(ctx);
            ctx.set_file(current);
        });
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
    Scene& m_scene;
};

const std::set<std::string, std::less<>> k_object_keys = {"name",  "template",   "tag",     "active", "position",
                                                          "rotation", "scale", "components", "children"};

struct Loader {
    SceneLoadContext& ctx;
    Scene& scene;
    const json* templates = nullptr;
    // The file each visible template is written in, so that a problem in a
    // template another file uses names where to mend it.
    const std::map<std::string, std::string>* template_files = nullptr;
    std::size_t objects = 0;
    std::vector<LoadedComponent> loaded;  // for required checks, then the report
    // Templates whose own children are being loaded, outermost first.
    std::vector<std::string> open_templates;
    bool too_many = false;  // the object limit was reported
    std::set<std::string> reported_loops;  // template loops and chains too long, once a file

    // The object with its template merged in, built in `merged`. An object
    // without a template is used as written: copying it would copy its whole
    // subtree at every level, which was most of a large scene's load time.
    // The instance's own children are never copied; load_object reads them
    // from the instance after the template's. `chain` receives the
    // templates used, outermost first (a template may itself name one).
    const json& expand(const json& obj, json& merged, bool instance_children, std::vector<std::string>& chain) {
        auto it_t = obj.find("template");
        if (it_t == obj.end()) return obj;
        auto without_template = [&]() -> const json& {
            merged = json::object();
            for (auto it = obj.begin(); it != obj.end(); ++it)
                if (it.key() != "template" && (instance_children || it.key() != "children")) merged[it.key()] = it.value();
            return merged;
        };
        if (!it_t->is_string()) {
            ctx.error("\"template\" must be a text naming a template");
            return without_template();
        }
        const std::string& name = it_t->get_ref<const std::string&>();
        if (!templates || !templates->contains(name)) {
            ctx.error("unknown template \"" + name + "\"");
            return without_template();
        }
        // A template made from itself, or holding an object made from itself
        // (at any remove), would never end.
        auto in_chain = std::find(chain.begin(), chain.end(), name);
        auto in_open = std::find(open_templates.begin(), open_templates.end(), name);
        if (in_chain != chain.end() || in_open != open_templates.end()) {
            std::vector<std::string> loop;
            if (in_chain != chain.end()) {
                loop.assign(in_chain, chain.end());
            } else {
                loop.assign(in_open, open_templates.end());
                loop.insert(loop.end(), chain.begin(), chain.end());
            }
            loop.push_back(name);
            std::string shown;
            for (auto& n : loop) shown += (shown.empty() ? "" : " > ") + n;
            // One line for a loop, however many objects are made from it.
            if (reported_loops.insert(ctx.file() + ": " + shown).second)
                ctx.error("template \"" + name + "\" uses itself (" + shown + "); the object is loaded without it");
            return without_template();
        }
        if (chain.size() >= k_max_template_chain) {
            if (reported_loops.insert(ctx.file() + ": chain " + name).second)
                ctx.error("template \"" + name + "\" is made from more than " + std::to_string(k_max_template_chain) +
                          " templates in a row");
            return without_template();
        }
        chain.push_back(name);
        json base_store;
        const json& base = expand((*templates)[name], base_store, true, chain);
        if (!base.is_object()) {
            ctx.error("template \"" + name + "\" must be an object");
            return without_template();
        }
        merged = base;
        json& out = merged;
        out.erase("template");
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (it.key() == "template") continue;
            if (it.key() == "children" && !instance_children) continue;
            if (it.key() == "components" && it->is_array() && out.contains("components") && out["components"].is_array()) {
                json& comps = out["components"];
                std::vector<bool> used(comps.size(), false);
                for (auto& c : *it) {
                    bool merged_one = false;
                    if (c.is_object() && c.contains("type"))
                        for (std::size_t i = 0; i < comps.size(); ++i)
                            if (!used[i] && comps[i].is_object() && comps[i].value("type", json()) == c["type"]) {
                                for (auto m = c.begin(); m != c.end(); ++m) comps[i][m.key()] = m.value();
                                used[i] = merged_one = true;
                                break;
                            }
                    if (!merged_one) comps.push_back(c);
                }
            } else if (it.key() == "children" && it->is_array() && out.contains("children") && out["children"].is_array()) {
                for (auto& c : *it) out["children"].push_back(c);
            } else {
                out[it.key()] = it.value();
            }
        }
        return out;
    }

    bool read_vec3(const json& j, const char* what, glm::vec3& out) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
            ctx.error(std::string("\"") + what + "\" must be a list of 3 numbers, got " + json_type_name(j));
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            std::string why;
            if (!json_to_float(j[i], out[i], why)) {
                ctx.error(std::string("\"") + what + "\": " + why);
                return false;
            }
        }
        return true;
    }

    void load_object(const json& raw, GameObject* parent, const std::string& parent_path, std::size_t index,
                     std::size_t depth) {
        if (objects >= k_max_scene_objects) {
            if (!too_many)
                ctx.error("the scene holds more than " + std::to_string(k_max_scene_objects) +
                          " objects; the rest are not loaded");
            too_many = true;
            return;
        }
        std::string provisional = parent_path.empty() ? "objects[" + std::to_string(index) + "]"
                                                      : parent_path + "/#" + std::to_string(index);
        if (!raw.is_object()) {
            ctx.push(provisional);
            ctx.error("an object must be a JSON object, got " + json_type_name(raw));
            ctx.pop();
            return;
        }
        ctx.push(provisional);
        json merged;
        std::vector<std::string> chain;
        const json& obj = expand(raw, merged, false, chain);
        ctx.pop();
        std::string name;
        if (obj.contains("name") && obj["name"].is_string()) name = obj["name"].get<std::string>();
        std::string path = name.empty() ? provisional : (parent_path.empty() ? name : parent_path + "/" + name);
        std::string shown = path;
        for (const std::string& t : chain) {
            if (!template_files) break;
            auto origin = template_files->find(t);
            if (origin != template_files->end() && origin->second != ctx.file()) {
                shown += " (template \"" + t + "\" of " + origin->second + ")";
                break;
            }
        }
        ctx.push(shown);
        if (name.empty()) ctx.error("object has no \"name\"");
        GameObject* o = scene.create_object(name.empty() ? "GameObject" : name, parent);
        ++objects;
        for (auto it = obj.begin(); it != obj.end(); ++it)
            if (!k_object_keys.count(it.key())) ctx.error("unknown object member \"" + it.key() + "\"");
        if (obj.contains("tag")) {
            if (obj["tag"].is_string()) o->set_tag(obj["tag"].get<std::string>());
            else ctx.error("\"tag\" must be a text");
        }
        glm::vec3 v;
        if (obj.contains("position") && read_vec3(obj["position"], "position", v)) o->set_local_position(v);
        if (obj.contains("rotation") && read_vec3(obj["rotation"], "rotation", v)) o->set_local_rotation(quat_from_euler(v));
        if (obj.contains("scale") && read_vec3(obj["scale"], "scale", v)) o->set_local_scale(v);
        if (obj.contains("active")) {
            if (obj["active"].is_boolean()) o->set_active(obj["active"].get<bool>());
            else ctx.error("\"active\" must be true or false");
        }
        if (obj.contains("components")) {
            if (!obj["components"].is_array()) ctx.error("\"components\" must be a list");
            else
                for (auto& c : obj["components"]) load_component(c, *o);
        }
        ctx.pop();
        // The template's children, then the instance's own.
        std::size_t i = 0;
        bool deep_reported = false;
        auto children = [&](const json& holder, bool from_template) {
            auto list = holder.find("children");
            if (list == holder.end()) return;
            if (!list->is_array()) {
                ctx.push(shown);
                ctx.error("\"children\" must be a list");
                ctx.pop();
                return;
            }
            if (list->empty()) return;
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
            for (auto& ch : *list) load_object(ch, o, path, i++, depth + 1);
            open_templates.resize(open);
        };
        children(obj, &obj != &raw);
        if (&obj != &raw) children(raw, false);
    }

    void load_component(const json& c, GameObject& o) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx.error("a component must be an object with a \"type\" text");
            return;
        }
        std::string type_name = c["type"].get<std::string>();
        const TypeInfo* t = TypeRegistry::get().find(type_name);
        if (!t || !t->create) {
            ctx.error("unknown script type \"" + type_name + "\"");
            return;
        }
        Component* comp = o.add_component(*t);
        loaded.push_back({comp, ctx.where(), ctx.file()});
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            if (key == "enabled") {
                if (it->is_boolean()) comp->set_enabled(it->get<bool>());
                else ctx.error(type_name + ".enabled must be true or false");
                continue;
            }
            const FieldInfo* f = t->find_field(key);
            ctx.push(": " + type_name + "." + key);
            if (!f) ctx.error("unknown field \"" + key + "\" of " + type_name);
            else if (f->is_static) ctx.error("\"" + key + "\" is a class-level field of " + type_name + " and cannot be set per object");
            else {
                f->codec->read_json(f->locate(comp), it.value(), ctx);
                if (f->after_set) f->after_set(comp);
            }
            ctx.pop();
        }
    }

    void check_required() {
        for (auto& [comp, where, file] : loaded) {
            for (auto& f : comp->type().fields) {
                if (!f.required) continue;
                if (f.codec->empty(f.locate(comp))) {
                    ctx.set_file(file);
                    ctx.push(where + ": " + comp->type_name() + "." + f.name);
                    ctx.error("required field is empty");
                    ctx.pop();
                }
            }
        }
    }
};

}  // namespace

namespace {

namespace fs = std::filesystem;

bool parse_document(std::string_view text, const std::string& label, json& doc, std::vector<std::string>& errors) {
    std::string why;
    if (!parse_json_text(text, doc, why)) {
        errors.push_back(label + ": " + why);
        return false;
    }
    if (!doc.is_object()) {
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
void load_document(const json& doc, const fs::path& file, SceneLoadContext& ctx, Loader& loader,
                   const json& inherited_templates, const std::map<std::string, std::string>& inherited_files,
                   SceneFiles& files) {
    ctx.set_file(file.string());
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "templates" && it.key() != "name" && it.key() != "include")
            ctx.error("unknown scene member \"" + it.key() + "\"");
    json templates = inherited_templates;
    std::map<std::string, std::string> template_files = inherited_files;
    if (doc.contains("templates")) {
        if (doc["templates"].is_object())
            for (auto it = doc["templates"].begin(); it != doc["templates"].end(); ++it) {
                templates[it.key()] = it.value();
                template_files[it.key()] = file.string();
            }
        else
            ctx.error("\"templates\" must be an object of named templates");
    }
    loader.templates = &templates;
    loader.template_files = &template_files;
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        ctx.error("a scene file needs an \"objects\" list");
    } else {
        std::size_t i = 0;
        for (auto& o : doc["objects"]) loader.load_object(o, nullptr, "", i++, 0);
    }
    if (!doc.contains("include")) return;
    if (!doc["include"].is_array()) {
        ctx.error("\"include\" must be a list of file names");
        return;
    }
    const fs::path folder = real_path(file.parent_path());
    for (auto& inc : doc["include"]) {
        ctx.set_file(file.string());
        if (!inc.is_string()) {
            ctx.error("\"include\" must be a list of file names, got " + json_type_name(inc));
            continue;
        }
        fs::path rel(inc.get<std::string>());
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
        std::ostringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        json part_doc;
        std::vector<std::string> parse_errors;
        files.loaded.push_back(real);
        if (!parse_document(text, part.string(), part_doc, parse_errors)) {
            ctx.set_file(part.string());
            for (auto& e : parse_errors) ctx.error(e.substr(part.string().size() + 2));
            continue;
        }
        files.chain.push_back({real, part.string()});
        load_document(part_doc, part, ctx, loader, templates, template_files, files);
        files.chain.pop_back();
        loader.templates = &templates;
        loader.template_files = &template_files;
    }
    ctx.set_file(file.string());
}

}  // namespace

SceneFileReport load_scene_text(std::string_view text, const std::string& file_label, Scene& scene) {
    SceneFileReport report;
    json doc;
    if (!parse_document(text, file_label, doc, report.errors)) return report;
    SceneLoadContext ctx(file_label, scene);
    Loader loader{ctx, scene, nullptr, nullptr, 0, {}, {}, false, {}};
    SceneFiles files;
    const fs::path root = real_path(file_label);
    files.chain.push_back({root, file_label});
    files.loaded.push_back(root);
    try {
        load_document(doc, fs::path(file_label), ctx, loader, json::object(), {}, files);
        ctx.run_fixups();
        loader.check_required();
    } catch (const std::exception& e) {
        // Not expected from any file; the load still must not take the game down.
        ctx.error(std::string("the load stopped here: ") + e.what());
    }
    report.errors = ctx.errors();
    report.objects = loader.objects;
    report.components = std::move(loader.loaded);
    return report;
}

SceneFileReport load_scene_file(const std::filesystem::path& file, Scene& scene) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SceneFileReport r;
        r.errors.push_back(file.string() + ": cannot be read");
        return r;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return load_scene_text(ss.str(), file.string(), scene);
}

}  // namespace hs
