#pragma once
// Scenes: a named tree of objects. Scenes are registered by name and build
// index; a load replaces the current scene at the end of the frame, keeping
// the objects marked to survive loads.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace hs {

// True when the object is named by path: its own name, then its ancestors'
// ("Level3/CamPos1" matches CamPos1 under any Level3).
bool object_matches_path(const GameObject& o, std::string_view path);

class Scene {
public:
    explicit Scene(std::string name, int build_index = -1) : m_name(std::move(name)), m_build_index(build_index) {}
    ~Scene();

    const std::string& name() const { return m_name; }
    int build_index() const { return m_build_index; }
    bool live() const { return m_live; }

    // A new object at the root or under parent. In a live scene it is active
    // at once (awake and enable run when components are added).
    GameObject* create_object(std::string name, GameObject* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return m_roots; }

    // First object, in hierarchy order, with this name or whose path ends
    // with this path ("Level3/CamPos1"). Only objects active in the hierarchy
    // unless include_inactive.
    GameObject* find(std::string_view name_or_path, bool include_inactive = false) const;
    void for_each(const std::function<void(GameObject&)>& fn) const;  // hierarchy order, all objects
    std::size_t object_count() const;

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneManager;
    void adopt_root(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> release_root(GameObject* object);
    void go_live();

    std::string m_name;
    int m_build_index;
    bool m_live = false;
    std::vector<std::unique_ptr<GameObject>> m_roots;
};

// A background load (the engine's async operation).
class SceneLoad {
public:
    float progress() const { return m_progress; }
    bool is_done() const { return m_done; }
    bool allow_scene_activation = true;
    const std::string& scene_name() const { return m_name; }

private:
    friend class SceneManager;
    std::string m_name;
    int m_index = -1;
    float m_progress = 0;
    bool m_done = false;
    int m_frames = 0;
    std::unique_ptr<Scene> m_prepared;
};

struct SceneEntry {
    std::string name;
    std::filesystem::path file;                 // a scene file, or
    std::function<void(Scene&)> build;          // a builder in code (tests)
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    // The build list: index = position of registration.
    int register_scene(SceneEntry entry);
    // Registers every scene of a build list file (a JSON array of
    // {"name", "file"}), files relative to the list's folder.
    void register_build_list(const std::filesystem::path& list_file);
    void clear_registry();
    std::optional<int> index_of(std::string_view name) const;  // letter case ignored
    const std::vector<SceneEntry>& entries() const { return m_entries; }

    // Requests: the change happens at the end of the current frame (or at
    // once when no frame is running and apply_pending() is called).
    void load_scene(std::string_view name);
    void load_scene(int build_index);
    std::shared_ptr<SceneLoad> load_scene_async(std::string_view name);
    std::shared_ptr<SceneLoad> load_scene_async(int build_index);

    Scene* active_scene() const { return m_active.get(); }
    Scene& persistent_scene() { return *m_persistent; }
    const Scene& persistent_scene() const { return *m_persistent; }
    // Keep a root object across loads.
    void dont_destroy_on_load(GameObject* object);

    // Called by the engine.
    void update_loads();          // background progress, each frame
    bool apply_pending();         // end of frame: replace the scene if asked
    void unload_all();            // shutdown: destroy every scene object
    // Builds a scene from its entry without activating it. Errors go to the log.
    std::unique_ptr<Scene> build(int index);

private:
    int resolve(std::string_view name) const;
    void activate(std::unique_ptr<Scene> scene);

    std::vector<SceneEntry> m_entries;
    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_persistent;
    int m_pending_index = -1;
    std::vector<std::shared_ptr<SceneLoad>> m_loads;
};

}  // namespace hs
