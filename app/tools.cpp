#include "app/tools.h"

#include <algorithm>
#include <ostream>

#include "app/game_types.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/scene_file.h"

namespace hs {

int validate_scenes(std::vector<std::filesystem::path> files, const std::filesystem::path& assets_dir, std::ostream& out) {
    register_game_types();
    int problems = 0;
    if (files.empty()) {
        auto list = assets_dir / "scenes" / "build.json";
        Engine engine;
        try {
            engine.scenes().register_build_list(list);
            for (auto& e : engine.scenes().entries()) files.push_back(e.file);
        } catch (const std::exception& e) {
            out << e.what() << "\n";
            ++problems;
        }
        for (auto& entry : std::filesystem::directory_iterator(assets_dir / "scenes")) {
            auto p = entry.path();
            if (p.extension() == ".json" && p.filename() != "build.json" &&
                std::find(files.begin(), files.end(), p) == files.end())
                files.push_back(p);
        }
    }
    for (auto& f : files) {
        Engine engine;  // scripts may reach the engine while their fields are read
        Scene scene(f.stem().string());
        SceneFileReport r = load_scene_file(f, scene);
        for (auto& e : r.errors) out << e << "\n";
        problems += int(r.errors.size());
        out << f.string() << ": " << r.objects << " objects, " << (r.ok() ? "ok" : std::to_string(r.errors.size()) + " problems")
            << "\n";
    }
    return problems;
}

bool describe_types(const std::string& only, std::ostream& out) {
    register_game_types();
    bool found = false;
    for (const TypeInfo* t : TypeRegistry::get().all()) {
        if (!only.empty() && t->name != only) continue;
        found = true;
        out << t->name << "\n";
        for (auto& f : t->fields) out << "  field " << f.name << ": " << f.codec->describe() << (f.required ? " (required)" : "") << "\n";
        for (auto& f : t->static_fields) out << "  class field " << f.name << ": " << f.codec->describe() << "\n";
        for (auto& o : t->operations) out << "  operation " << o.name << (o.arg == OperationInfo::Arg::None ? "()" : "(arg)") << "\n";
        for (auto& r : t->routines) out << "  routine " << r.name << "\n";
    }
    return found;
}

}  // namespace hs
