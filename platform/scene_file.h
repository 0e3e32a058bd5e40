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
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hs {

class Component;
class Scene;

// A component the loader built, with the object path and the file that
// wrote it (an included part file, not the scene file), so checks run after
// the load can name where to fix it. The pointer lives as long as the scene.
struct LoadedComponent {
    Component* component = nullptr;
    std::string object_path;
    std::string file;
};

struct SceneFileReport {
    std::vector<std::string> errors;  // "file: object path: Type.field: message"
    std::size_t objects = 0;
    std::vector<LoadedComponent> components;  // in load order
    bool ok() const { return errors.empty(); }
};

// Builds the file's objects into scene (which should not be live yet).
// Never throws for a bad file: every problem becomes an error line and the
// rest of the file still loads.
SceneFileReport load_scene_file(const std::filesystem::path& file, Scene& scene);
SceneFileReport load_scene_text(std::string_view text, const std::string& file_label, Scene& scene);

}  // namespace hs
