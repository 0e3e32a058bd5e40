#include "app/format_tool.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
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
    fs::path relative;  // to the scene file's folder
    std::string text, formatted;
    bool readable = false, parsed = false;
};

// A scene file and every part file it includes, in load order, each
// formatted with the templates of the files that include it.
struct SceneSet {
    fs::path root;
    std::vector<SceneFile> files;
    std::vector<std::string> errors;
};

void add_file(SceneSet& set, const fs::path& path, const nlohmann::json& inherited, std::vector<fs::path>& open) {
    SceneFile f;
    f.path = path;
    f.relative = path.lexically_relative(set.root.parent_path());
    f.readable = read_text(path, f.text);
    if (!f.readable) {
        set.errors.push_back(path.string() + ": cannot be read");
        return;
    }
    FormattedScene r = format_scene_text(f.text, path.string(), inherited);
    f.parsed = r.ok();
    f.formatted = r.text;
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
        add_file(set, part, r.templates, open);
        open.pop_back();
    }
}

SceneSet read_scene(const fs::path& root) {
    SceneSet set;
    set.root = root;
    std::vector<fs::path> open{root};
    add_file(set, root, nullptr, open);
    return set;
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
    // with the templates of the scene that includes it.
    std::vector<SceneSet> scenes;
    for (auto& root : all_scenes(assets_dir)) scenes.push_back(read_scene(root));
    std::map<fs::path, std::pair<std::size_t, std::size_t>> where;  // file -> scene, index
    for (std::size_t s = 0; s < scenes.size(); ++s)
        for (std::size_t i = 0; i < scenes[s].files.size(); ++i) where[normal(scenes[s].files[i].path)] = {s, i};

    std::vector<std::vector<const SceneFile*>> targets(scenes.size());
    if (files.empty()) {
        for (std::size_t s = 0; s < scenes.size(); ++s) {
            for (auto& e : scenes[s].errors) out << e << "\n";
            reported += int(scenes[s].errors.size());
            for (auto& f : scenes[s].files) targets[s].push_back(&f);
        }
    } else {
        for (auto& named : files) {
            auto it = where.find(normal(named));
            if (it == where.end()) {
                // Not part of the game's scenes: a scene of its own.
                scenes.push_back(read_scene(named));
                targets.emplace_back();
                for (auto& e : scenes.back().errors) out << e << "\n";
                reported += int(scenes.back().errors.size());
                if (!scenes.back().files.empty()) targets.back().push_back(&scenes.back().files.front());
                continue;
            }
            const SceneFile* f = &scenes[it->second.first].files[it->second.second];
            auto& list = targets[it->second.first];
            if (std::find(list.begin(), list.end(), f) == list.end()) list.push_back(f);
        }
    }

    int changed_files = 0, checked = 0;
    for (std::size_t s = 0; s < scenes.size(); ++s) {
        std::vector<const SceneFile*> changed;
        for (const SceneFile* f : targets[s]) {
            ++checked;
            if (f->parsed && f->formatted != f->text) changed.push_back(f);
            else if (!f->parsed && files.size()) {
                // Named but unreadable as JSON: its error line was printed with the scene's.
                for (auto& e : scenes[s].errors)
                    if (e.rfind(f->path.string() + ":", 0) == 0) {
                        out << e << "\n";
                        ++reported;
                    }
            }
        }
        if (changed.empty()) continue;
        if (mode == FormatMode::Check) {
            for (const SceneFile* f : changed) out << f->path.string() << ": not in the canonical form (homesteps format)\n";
            reported += int(changed.size());
            continue;
        }
        if (std::string d = loaded_difference(scenes[s], changed); !d.empty()) {
            for (const SceneFile* f : changed)
                out << f->path.string() << ": left as it is: formatting would change the loaded scene (" << d << ")\n";
            reported += int(changed.size());
            continue;
        }
        for (const SceneFile* f : changed) {
            if (!write_text(f->path, f->formatted)) {
                out << f->path.string() << ": cannot be written\n";
                ++reported;
                continue;
            }
            out << f->path.string() << ": " << f->text.size() << " -> " << f->formatted.size() << " bytes\n";
            ++changed_files;
        }
    }
    out << checked << " files, " << (mode == FormatMode::Check ? reported : changed_files)
        << (mode == FormatMode::Check ? " not canonical" : " formatted") << "\n";
    return reported;
}

}  // namespace hs
