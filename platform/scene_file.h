#pragma once
// Scene files: one JSON document per scene.
//
//   {
//     "templates": { "Coin": { "tag": "Coin", "components": [ {"type": "BoxCollider", "trigger": true} ] } },
//     "objects": [
//       { "name": "Canvas", "children": [ { "name": "PausePanel", "active": false } ] },
//       { "name": "Controller", "components": [
//           { "type": "Game_Controller", "PausePanel": "Canvas/PausePanel", "resumeTime": 1 } ] },
//       { "template": "Coin", "name": "Coin1", "position": [1, 0, 2] }
//     ]
//   }
//
// Object members: name, template, tag, active, position, rotation (Euler
// degrees), scale, components, children. A component names its "type" and
// may say "enabled"; every other member sets the field of that name.
// References are object paths from a root ("Canvas/PausePanel"). An instance
// of a template overrides its members; its components merge with the
// template's by type; its children follow the template's.
//
// A scene may be split over several files: "include": ["GamePlay/Level03.json"]
// loads each named file (a path relative to the including file, never
// above it) after the including file's own objects. A part file has the same
// form; its objects are further roots of the same scene, it sees the
// including file's templates, and references reach across all the files.
// Messages name the file they come from.
//
// `homesteps format` writes every scene in one canonical form of this
// format (platform/scene_format.h); the loader reads any form.
//
// Bounds, each reported in one line naming the file and the place, the rest
// of the scene still loading: JSON nested deeper than 256 levels (the whole
// file is refused), children more than 64 levels below a root (the deeper
// ones are skipped), a template made from more than 16 templates in a row,
// more than 100,000 objects in a scene, includes more than 16 files deep.
// A template that uses itself, directly or through others, or through its
// children, is one error naming the loop; the object loads without it. An
// include is found by its real path (links resolved): it must stay inside
// the including file's folder, a file that includes itself or one of its
// includers is refused, and a file is loaded at most once per scene.
// Numbers must fit the field: 1e308 is no float, 1e10 no int.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hs {

inline constexpr std::size_t k_max_object_depth = 64;
inline constexpr std::size_t k_max_template_chain = 16;
inline constexpr std::size_t k_max_scene_objects = 100000;
inline constexpr std::size_t k_max_include_depth = 16;

class Component;
class Scene;

// A component the loader built, with the place of its object: the object
// path and the file that wrote it (an included part file, not the scene
// file), read through SceneFileReport::object_path() and file(), so checks
// run after the load can name where to fix it. The pointer lives as long as
// the scene.
struct LoadedComponent {
    Component* component = nullptr;
    std::size_t place = 0;  // its object's entry in SceneFileReport::places
};

// An object with components, as messages name it, and the file it is
// written in (an entry of SceneFileReport::files).
struct LoadPlace {
    std::string object_path;
    std::size_t file = 0;
};

struct SceneFileReport {
    std::vector<std::string> errors;  // "file: object path: Type.field: message"
    std::size_t objects = 0;
    std::vector<LoadedComponent> components;  // in load order
    std::vector<LoadPlace> places;
    std::vector<std::string> files;
    bool ok() const { return errors.empty(); }
    const std::string& object_path(const LoadedComponent& c) const { return places[c.place].object_path; }
    const std::string& file(const LoadedComponent& c) const { return files[places[c.place].file]; }
};

// Builds the file's objects into scene (which should not be live yet).
// Never throws for a bad file: every problem becomes an error line and the
// rest of the file still loads.
SceneFileReport load_scene_file(const std::filesystem::path& file, Scene& scene);
SceneFileReport load_scene_text(std::string_view text, const std::string& file_label, Scene& scene);

}  // namespace hs
