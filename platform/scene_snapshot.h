#pragma once
// The loaded form of a scene as one JSON tree: every object's name, tag,
// own active flag and local transform, and every component's type, enabled
// flag and every field read back through reflection, with children in
// order. Two scene files that load the same have equal snapshots, however
// they are written (templates, defaults left out, key order, layout), which
// is what the scene formatter is checked against.
#include <nlohmann/json.hpp>
#include <string>

namespace hs {

class Scene;

nlohmann::ordered_json snapshot_scene(const Scene& scene);

// Where two snapshots first differ ("Level4/Step1: Visual.color: [1,1,1,1]
// against [1,1,1,0.5]"), or empty when they are equal.
std::string first_difference(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b);

}  // namespace hs
