#include "app/format_tool.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <unistd.h>

#include "app/game_types.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/scene_file.h"
#include "platform/scene_format.h"
#include "platform/scene_snapshot.h"

namespace hs {

namespace fs = std::filesystem;

namespace {

bool read_text(const fs::path& p, std::string& text) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

bool write_text(const fs::path& p, const std::string& text) {
    fs::path tmp = p;
    tmp += ".formatting";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

fs::path normal(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : c;
}

// One file of a scene: what it says now and in the canonical form.
struct SceneFile {
    fs::path path;      // as the loader names it
    fs::path key;       // the same file however it is named
    fs::path relative;  // to the scene file's folder
    std::string text, formatted;
    nlohmann::json inherited;  // the templates of the files that include it
    bool parsed = false;
};

// A scene file and every part file it includes, in load order, each
// formatted with the templates of the files that include it.
struct SceneSet {
    fs::path root;
    std::vector<SceneFile> files;
    std::vector<std::string> errors;
};

// The templates a part file shared by several scenes is formatted with:
// those every scene gives it alike.
using SharedTemplates = std::map<fs::path, nlohmann::json>;

void add_file(SceneSet& set, const fs::path& path, nlohmann::json inherited, const SharedTemplates& shared,
              std::vector<fs::path>& open) {
    SceneFile f;
    f.path = path;
    f.key = normal(path);
    f.relative = path.lexically_relative(set.root.parent_path());
    if (!read_text(path, f.text)) {
        set.errors.push_back(path.string() + ": cannot be read");
        return;
    }
    if (auto it = shared.find(f.key); it != shared.end()) inherited = it->second;
    FormattedScene r = format_scene_text(f.text, path.string(), inherited);
    f.parsed = r.ok();
    f.formatted = r.text;
    f.inherited = std::move(inherited);
    for (auto& e : r.errors) set.errors.push_back(e);
    set.files.push_back(std::move(f));
    if (!r.ok()) return;
    for (auto& inc : r.includes) {
        fs::path rel(inc);
        bool climbs = false;
        for (auto& part : rel) climbs = climbs || part == "..";
        if (rel.empty() || rel.is_absolute() || climbs) continue;  // the loader reports these
        fs::path part = path.parent_path() / rel;
        if (std::find(open.begin(), open.end(), part) != open.end()) continue;
        std::string probe;
        if (!read_text(part, probe)) continue;
        open.push_back(part);
        add_file(set, part, r.templates, shared, open);
        open.pop_back();
    }
}

SceneSet read_scene(const fs::path& root, const SharedTemplates& shared) {
    SceneSet set;
    set.root = root;
    std::vector<fs::path> open{root};
    add_file(set, root, nullptr, shared, open);
    return set;
}

// For each part file that several scenes include, the templates they all
// give it alike (same name, same definition), so that its canonical form
// is one and loads the same in each.
SharedTemplates shared_templates(const std::vector<SceneSet>& scenes) {
    std::map<fs::path, std::vector<const nlohmann::json*>> seen;
    for (auto& s : scenes)
        for (auto& f : s.files) seen[f.key].push_back(&f.inherited);
    SharedTemplates out;
    for (auto& [key, all] : seen) {
        if (all.size() < 2) continue;
        nlohmann::json common = nlohmann::json::object();
        if (all.front()->is_object())
            for (auto it = all.front()->begin(); it != all.front()->end(); ++it) {
                bool everywhere = true;
                for (auto* other : all)
                    everywhere = everywhere && other->is_object() && other->contains(it.key()) && (*other)[it.key()] == it.value();
                if (everywhere) common[it.key()] = it.value();
            }
        out[key] = std::move(common);
    }
    return out;
}

// The loaded tree and the load's messages, with the folder taken out of
// file names so that two copies of a scene compare.
struct Loaded {
    nlohmann::ordered_json tree;
    std::vector<std::string> errors;
};

Loaded load(const fs::path& root) {
    Scene scene(root.stem().string());
    SceneFileReport r = load_scene_file(root, scene);
    Loaded l;
    l.tree = snapshot_scene(scene);
    std::string folder = root.parent_path().string() + "/";
    for (auto e : r.errors) {
        for (std::size_t at; (at = e.find(folder)) != std::string::npos;) e.erase(at, folder.size());
        l.errors.push_back(e);
    }
    return l;
}

// Loads the scene as written and as formatted (in a folder of its own) and
// says how they differ, or nothing.
std::string loaded_difference(const SceneSet& set, const std::vector<const SceneFile*>& changed) {
    fs::path dir = fs::temp_directory_path() / ("homesteps-format-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    for (auto& f : set.files) {
        fs::path to = dir / f.relative;
        fs::create_directories(to.parent_path(), ec);
        bool formatted = std::find(changed.begin(), changed.end(), &f) != changed.end();
        if (!write_text(to, formatted ? f.formatted : f.text)) return "cannot write the trial copy " + to.string();
    }
    Loaded before = load(set.root);
    Loaded after = load(dir / set.files.front().relative);
    fs::remove_all(dir, ec);
    if (std::string d = first_difference(before.tree, after.tree); !d.empty()) return d;
    if (before.errors != after.errors) return "the load's messages differ";
    return {};
}

std::vector<fs::path> all_scenes(const fs::path& assets_dir) {
    std::vector<fs::path> roots;
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(assets_dir / "scenes", ec)) {
        auto p = entry.path();
        if (entry.is_regular_file() && p.extension() == ".json" && p.filename() != "build.json") roots.push_back(p);
    }
    std::sort(roots.begin(), roots.end());
    return roots;
}

}  // namespace

int format_scenes(const std::vector<fs::path>& files, const fs::path& assets_dir, FormatMode mode, std::ostream& out) {
    register_game_types();
    Engine engine;  // scripts may reach the engine while their fields are read
    int reported = 0;

    // Every scene of the game, so that a part file named alone is formatted
    // with the templates of the scenes that include it; and a named file
    // outside them as a scene of its own.
    std::vector<fs::path> roots = all_scenes(assets_dir);
    std::vector<SceneSet> scenes;
    for (auto& root : roots) scenes.push_back(read_scene(root, {}));
    std::set<fs::path> known;
    for (auto& s : scenes)
        for (auto& f : s.files) known.insert(f.key);
    for (auto& named : files)
        if (!known.count(normal(named))) {
            roots.push_back(named);
            scenes.push_back(read_scene(named, {}));
            for (auto& f : scenes.back().files) known.insert(f.key);
        }
    if (SharedTemplates shared = shared_templates(scenes); !shared.empty()) {
        scenes.clear();
        for (auto& root : roots) scenes.push_back(read_scene(root, shared));
    }

    // The files to look at, each once, by the scenes it is part of.
    std::set<fs::path> wanted;
    for (auto& named : files) wanted.insert(normal(named));
    std::map<fs::path, const SceneFile*> targets;
    for (auto& s : scenes)
        for (auto& f : s.files)
            if (files.empty() || wanted.count(f.key)) targets.emplace(f.key, &f);
    // What could not be read: all of it, or what concerns the named files.
    std::vector<std::string> prefixes;
    for (auto& named : files) prefixes.push_back(named.string() + ":");
    for (auto& [key, f] : targets) prefixes.push_back(f->path.string() + ":");
    std::set<std::string> errors;
    for (auto& s : scenes)
        for (auto& e : s.errors)
            if (files.empty() || std::any_of(prefixes.begin(), prefixes.end(),
                                             [&](const std::string& p) { return e.rfind(p, 0) == 0; }))
                errors.insert(e);
    for (auto& e : errors) out << e << "\n";
    reported += int(errors.size());

    std::set<fs::path> changed;
    for (auto& [key, f] : targets)
        if (f->parsed && f->formatted != f->text) changed.insert(key);
    if (mode == FormatMode::Check) {
        for (auto& key : changed) out << targets[key]->path.string() << ": not in the canonical form (homesteps format)\n";
        reported += int(changed.size());
        out << targets.size() << " files, " << changed.size() << " not canonical\n";
        return reported;
    }

    // Every scene a changed file is part of must load as it did.
    std::set<fs::path> refused;
    for (auto& s : scenes) {
        std::vector<const SceneFile*> mine;
        for (auto& f : s.files)
            if (changed.count(f.key)) mine.push_back(&f);
        if (mine.empty()) continue;
        if (std::string d = loaded_difference(s, mine); !d.empty()) {
            for (const SceneFile* f : mine) {
                out << f->path.string() << ": left as it is: formatting would change how " << s.root.filename().string()
                    << " loads (" << d << ")\n";
                refused.insert(f->key);
            }
        }
    }
    reported += int(refused.size());
    int written = 0;
    for (auto& key : changed) {
        if (refused.count(key)) continue;
        const SceneFile* f = targets[key];
        if (!write_text(f->path, f->formatted)) {
            out << f->path.string() << ": cannot be written\n";
            ++reported;
            continue;
        }
        out << f->path.string() << ": " << f->text.size() << " -> " << f->formatted.size() << " bytes\n";
        ++written;
    }
    out << targets.size() << " files, " << written << " formatted\n";
    return reported;
}

}  // namespace hs
