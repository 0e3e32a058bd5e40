#pragma once
// Scene objects and components.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"

namespace hs {

class GameObject;
class Scene;
class TypeInfo;
class ContactInfo;

// Base of everything attached to a scene object. Lifecycle hooks are virtual
// and empty; the engine calls only the frame hooks a class overrides (see
// ComponentType in reflect.h).
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& game_object() const { return *m_owner; }
    GameObject* owner() const { return m_owner; }
    const TypeInfo& type() const { return *m_type; }
    const std::string& type_name() const;
    // The name scenarios and bindings address this script by: its type's,
    // except for data-driven scripts that carry a name of their own.
    virtual const std::string& script_name() const { return type_name(); }

    bool enabled() const { return m_enabled; }
    void set_enabled(bool enabled);
    // Enabled and on an object active in the hierarchy.
    bool is_active_and_enabled() const;

    // Lifecycle, in the order the engine calls them.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixed_update() {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    // Physics: the other collider's object.
    virtual void on_trigger_enter(GameObject& /*other*/) {}
    virtual void on_trigger_stay(GameObject& /*other*/) {}
    virtual void on_trigger_exit(GameObject& /*other*/) {}
    virtual void on_collision_enter(GameObject& /*other*/) {}

    // Shortcuts to the owner.
    template <class T> T* get_component() const;
    const std::string& name() const;

private:
    friend class GameObject;
    friend class Engine;
    friend class HookLists;
    GameObject* m_owner = nullptr;
    const TypeInfo* m_type = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false;  // on_enable delivered and on_disable not yet
    int m_hook_slot[3] = {-1, -1, -1};
};

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // Changes whenever any object anywhere is created, destroyed, moved to
    // another parent, shown or hidden, or gains or loses a component: what a
    // search over the scene may cache its answer against.
    static std::uint64_t structure_version();
    static void note_structure_changed();
    // Changes whenever any object is created, destroyed, renamed, re-tagged
    // or moved to another parent, or gains or loses a component (not when one
    // is shown or hidden): what an index of the scene by name, tag or script
    // may be kept against. Each such change also changes structure_version.
    static std::uint64_t hierarchy_version();
    static void note_hierarchy_changed();

    // Identity.
    const std::string& name() const { return m_name; }
    void set_name(std::string name) {
        m_name = std::move(name);
        note_hierarchy_changed();
    }
    const std::string& tag() const { return m_tag; }
    void set_tag(std::string tag) {
        m_tag = std::move(tag);
        note_hierarchy_changed();
    }
    bool compare_tag(std::string_view tag) const { return m_tag == tag; }
    Scene* scene() const { return m_scene; }
    std::string path() const;  // names from the root, joined by '/'

    // Activity.
    bool active_self() const { return m_active_self; }
    bool active_in_hierarchy() const { return m_active_in_hierarchy; }
    void set_active(bool active);
    bool destroy_pending() const { return m_destroy_pending; }

    // Hierarchy.
    GameObject* parent() const { return m_parent; }
    void set_parent(GameObject* parent, bool keep_world = true);
    std::size_t child_count() const { return m_children.size(); }
    GameObject* child(std::size_t index) const;
    // A child by name, or a path of names ("Panel/Button").
    GameObject* find_child(std::string_view name_or_path) const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return m_children; }
    GameObject* root();
    bool is_descendant_of(const GameObject* other) const;

    // Transform. Rotations are quaternions; Euler angles are degrees.
    glm::vec3 local_position() const { return m_local_position; }
    void set_local_position(const glm::vec3& p) { m_local_position = p; moved(); }
    glm::quat local_rotation() const { return m_local_rotation; }
    void set_local_rotation(const glm::quat& q) { m_local_rotation = glm::normalize(q); moved(); }
    glm::vec3 local_scale() const { return m_local_scale; }
    void set_local_scale(const glm::vec3& s) { m_local_scale = s; moved(); }
    glm::vec3 position() const;
    void set_position(const glm::vec3& p);
    glm::quat rotation() const;
    void set_rotation(const glm::quat& q);
    glm::vec3 euler_angles() const;
    void set_euler_angles(const glm::vec3& degrees);
    glm::vec3 local_euler_angles() const;
    void set_local_euler_angles(const glm::vec3& degrees);
    glm::vec3 lossy_scale() const;
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    void look_at(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});
    void look_at(const GameObject& target) { look_at(target.position()); }
    void translate(const glm::vec3& delta) { set_position(position() + delta); }
    void rotate(const glm::vec3& degrees);  // about the object's own axes
    glm::vec3 transform_point(const glm::vec3& local) const;
    glm::vec3 inverse_transform_point(const glm::vec3& world) const;
    // Copy position and rotation from another object (the cut-scene camera
    // jumping to a marker).
    void copy_placement(const GameObject& from);
    // Bumped at every transform change of this object; physics reads it to
    // know when a body was moved by hand.
    std::uint32_t transform_version() const { return m_transform_version; }
    // Physics watches the objects whose bodies stand still unless moved by
    // hand (static colliders); a move or the end of any watched object
    // changes this count, so a step in which it stayed can skip them all.
    void set_watched(bool watched) { m_watched = watched; }
    static std::uint64_t watched_changes();

    // Components.
    template <class T> T* add_component();
    Component* add_component(const TypeInfo& type);
    template <class T> T* get_component() const;
    template <class T> std::vector<T*> get_components() const;
    template <class T> T* get_component_in_children(bool include_inactive = false) const;
    template <class T> std::vector<T*> get_components_in_children(bool include_inactive = false) const;
    template <class T> T* get_component_in_parent() const;
    Component* get_component(const TypeInfo& type) const;
    Component* get_component(std::string_view type_name) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    // Room for what a loader is about to add, so the lists grow once.
    void reserve(std::size_t components, std::size_t children) {
        m_components.reserve(m_components.size() + components);
        m_children.reserve(m_children.size() + children);
    }
    void remove_component(Component* c);

private:
    friend class Engine;
    friend class Scene;
    friend class Component;
    friend class SceneManager;
    void moved();
    void propagate_activation(bool now_active);
    void attach_to(Scene* scene);
    std::unique_ptr<GameObject> detach();

    std::string m_name;
    std::string m_tag = "Untagged";
    bool m_active_self = true;
    bool m_active_in_hierarchy = false;
    bool m_destroy_pending = false;
    Scene* m_scene = nullptr;
    GameObject* m_parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    glm::vec3 m_local_position{0.0f};
    glm::quat m_local_rotation{1, 0, 0, 0};
    glm::vec3 m_local_scale{1.0f};
    std::uint32_t m_transform_version = 0;
    bool m_watched = false;
};

}  // namespace hs

#include "platform/object_inl.h"
