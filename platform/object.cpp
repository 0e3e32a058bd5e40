/*
 * Implements the nodes of the scene graph: ownership, activation, placement and components. A
 * parent owns its children and a scene its roots, so moving an object means taking out its owning
 * pointer and handing it on. Being active in the hierarchy is cached on each node; set_active()
 * and set_parent() send changes down through propagate_activation(), which tells the engine about
 * enabled components. World placement is not cached but worked out along the chain of parents.
 * Shared counters rise with changes, so that a reader can compare a remembered value with the
 * current one.
 */
#include "platform/object.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/transform_math.h"

namespace hs {

// ---- Component --------------------------------------------------------------

const std::string& Component::type_name() const { return m_type->name; }
const std::string& Component::name() const { return m_owner->name(); }

bool Component::is_active_and_enabled() const {
    return m_enabled && m_owner && m_owner->active_in_hierarchy();
}

void Component::set_enabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // On a hidden object only the flag changes; propagate_activation() reads it when the object is
    // shown.
    if (!m_owner || !m_owner->active_in_hierarchy()) return;
    Engine& e = engine();
    if (enabled) e.component_activated(*this);
    else e.component_deactivated(*this, false);
}

// ---- GameObject -------------------------------------------------------------

namespace {
std::uint64_t g_structure_version = 0;
std::uint64_t g_hierarchy_version = 0;
std::uint64_t g_watched_changes = 0;
}  // namespace

std::uint64_t GameObject::watched_changes() { return g_watched_changes; }

std::uint64_t GameObject::structure_version() { return g_structure_version; }
void GameObject::note_structure_changed() { ++g_structure_version; }
std::uint64_t GameObject::hierarchy_version() { return g_hierarchy_version; }
// A hierarchy change also counts as a structure change, but showing or hiding raises the structure
// version alone. Whatever depends on activation has to compare that one.
void GameObject::note_hierarchy_changed() {
    ++g_hierarchy_version;
    ++g_structure_version;
}

GameObject::GameObject(std::string name) : m_name(std::move(name)) { note_hierarchy_changed(); }

GameObject::~GameObject() {
    note_hierarchy_changed();
    if (m_watched) ++g_watched_changes;
    // Children first, then components in reverse order of adding.
    m_children.clear();
    while (!m_components.empty()) m_components.pop_back();
}

std::string GameObject::path() const {
    std::string p = m_name;
    for (const GameObject* o = m_parent; o; o = o->m_parent) p = o->m_name + "/" + p;
    return p;
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->m_parent) o = o->m_parent;
    return o;
}

bool GameObject::is_descendant_of(const GameObject* other) const {
    for (const GameObject* o = m_parent; o; o = o->m_parent)
        if (o == other) return true;
    return false;
}

GameObject* GameObject::child(std::size_t index) const {
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

// Follows a path such as "a/b" one level per part, taking the first child of each name without
// going back to try a namesake. An empty path gives null; for "a/" nothing is left after the
// slash, so the result is a.
GameObject* GameObject::find_child(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : cur->m_children)
            if (c->m_name == part) { next = c.get(); break; }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

void GameObject::set_active(bool active) {
    if (m_active_self == active) return;
    m_active_self = active;
    // A root has no parent to ask, so it counts as shown only in a live scene.
    bool parent_active = m_parent ? m_parent->m_active_in_hierarchy : (m_scene && m_scene->live());
    bool now = active && parent_active && !m_destroy_pending;
    // Under a hidden parent nothing is passed on yet; the object's own flag takes effect when the
    // parent is shown.
    if (now != m_active_in_hierarchy) propagate_activation(now);
}

void GameObject::propagate_activation(bool now_active) {
    // Set before any hook runs, so that a hook calling set_active() on this object compares
    // against the new state.
    m_active_in_hierarchy = now_active;
    note_structure_changed();
    // Without an engine the flags still pass down, but no component is told.
    Engine* e = Engine::current();
    // Components of this object, then the children, in order. Indexes are
    // re-read because hooks may add components or children.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (!e || !c->m_enabled) continue;
        if (now_active) {
            if (!m_active_in_hierarchy) break;  // a hook switched us off again
            e->component_activated(*c);
        } else {
            e->component_deactivated(*c, true);
        }
    }
    // The children as they were: a hook may move a child elsewhere (a
    // follower re-parents itself when shown), which must not make us skip
    // its next sibling. A child that left us is its new parent's business.
    std::vector<GameObject*> children;
    children.reserve(m_children.size());
    for (auto& ch : m_children) children.push_back(ch.get());
    for (GameObject* ch : children) {
        // Compares addresses only: a hook may have destroyed ch, so it must not be read until it
        // is found among the current children.
        if (std::none_of(m_children.begin(), m_children.end(), [ch](const auto& c) { return c.get() == ch; })) continue;
        // Reads this object's flag again, since a hook may have hidden it in the meantime.
        bool child_now = now_active && m_active_in_hierarchy && ch->m_active_self && !ch->m_destroy_pending;
        if (child_now != ch->m_active_in_hierarchy) ch->propagate_activation(child_now);
    }
}

void GameObject::attach_to(Scene* scene) {
    m_scene = scene;
    for (auto& c : m_children) c->attach_to(scene);
}

// Hands the owning pointer to the caller, who must store it or the object is destroyed. Leaving a
// parent keeps m_scene as it was, and set_parent() relies on that to find the scene when the
// object becomes a root.
std::unique_ptr<GameObject> GameObject::detach() {
    if (m_parent) {
        auto& sib = m_parent->m_children;
        for (auto it = sib.begin(); it != sib.end(); ++it)
            if (it->get() == this) {
                // Moved out before the erase, which would otherwise delete this object while its
                // own method runs.
                std::unique_ptr<GameObject> self = std::move(*it);
                sib.erase(it);
                m_parent = nullptr;
                return self;
            }
        return nullptr;
    }
    return m_scene ? m_scene->release_root(this) : nullptr;
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
    if (parent == m_parent) return;
    // A loop would make the walks up the parents endless and leave the objects owning one another.
    if (parent == this || (parent && parent->is_descendant_of(this)))
        throw std::runtime_error("cannot parent " + path() + " under itself");
    // Taken while the old parents still count, since detaching changes what these return.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    note_hierarchy_changed();
    std::unique_ptr<GameObject> self = detach();
    if (!self) throw std::runtime_error("object " + m_name + " is not in a scene");
    if (parent) {
        m_parent = parent;
        attach_to(parent->m_scene);
        parent->m_children.push_back(std::move(self));
    } else {
        Scene* s = m_scene;
        s->adopt_root(std::move(self));
    }
    // Only position and rotation are kept; the world scale follows the new parents. Without
    // keep_world the local values stay and the object may jump.
    if (keep_world) {
        set_position(wp);
        set_rotation(wr);
    }
    bool parent_active = m_parent ? m_parent->m_active_in_hierarchy : (m_scene && m_scene->live());
    bool now = m_active_self && parent_active && !m_destroy_pending;
    if (now != m_active_in_hierarchy) propagate_activation(now);
    // Needed without keep_world too, because the same local values under another parent mean
    // another world placement.
    moved();
}

void GameObject::moved() {
    ++m_transform_version;
    if (m_watched) ++g_watched_changes;
    // The children's world placement hangs on this object's, so their versions rise as well.
    for (auto& c : m_children) c->moved();
}

glm::quat GameObject::rotation() const {
    glm::quat q = m_local_rotation;
    // Each ancestor multiplies from the left, so the innermost rotation is applied first.
    for (const GameObject* o = m_parent; o; o = o->m_parent) q = o->m_local_rotation * q;
    return q;
}

glm::vec3 GameObject::lossy_scale() const {
    glm::vec3 s = m_local_scale;
    // Multiplies axis by axis and ignores rotations between levels, so it is only approximate
    // where a rotated object sits under an unevenly scaled one.
    for (const GameObject* o = m_parent; o; o = o->m_parent) s *= o->m_local_scale;
    return s;
}

glm::vec3 GameObject::transform_point(const glm::vec3& local) const {
    glm::vec3 p = local;
    // Each level scales, then rotates, then shifts: unrotated, with scale 2 and position (10, 0,
    // 0), the point (1, 0, 0) becomes (12, 0, 0).
    for (const GameObject* o = this; o; o = o->m_parent)
        p = o->m_local_position + o->m_local_rotation * (o->m_local_scale * p);
    return p;
}

glm::vec3 GameObject::inverse_transform_point(const glm::vec3& world) const {
    // The outermost level has to be undone first, hence the recursion before this object's own
    // step.
    glm::vec3 p = m_parent ? m_parent->inverse_transform_point(world) : world;
    glm::vec3 d = glm::inverse(m_local_rotation) * (p - m_local_position);
    // A zero scale cannot be undone; dividing by 1 keeps that axis finite, though the result no
    // longer maps back to the same point.
    auto safe = [](float s) { return s == 0.0f ? 1.0f : s; };
    return d / glm::vec3(safe(m_local_scale.x), safe(m_local_scale.y), safe(m_local_scale.z));
}

glm::vec3 GameObject::position() const {
    return m_parent ? m_parent->transform_point(m_local_position) : m_local_position;
}

void GameObject::set_position(const glm::vec3& p) {
    m_local_position = m_parent ? m_parent->inverse_transform_point(p) : p;
    moved();
}

void GameObject::set_rotation(const glm::quat& q) {
    glm::quat n = glm::normalize(q);
    // World rotation is parent times local, so the parent's inverse goes on the left.
    m_local_rotation = m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * n) : n;
    moved();
}

glm::vec3 GameObject::euler_angles() const { return euler_from_quat(rotation()); }
void GameObject::set_euler_angles(const glm::vec3& d) { set_rotation(quat_from_euler(d)); }
glm::vec3 GameObject::local_euler_angles() const { return euler_from_quat(m_local_rotation); }
void GameObject::set_local_euler_angles(const glm::vec3& d) { set_local_rotation(quat_from_euler(d)); }
glm::vec3 GameObject::forward() const { return rotation() * k_forward; }
glm::vec3 GameObject::right() const { return rotation() * k_right; }
glm::vec3 GameObject::up() const { return rotation() * k_up; }

void GameObject::look_at(const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 d = target - position();
    // Too short to give a direction, so the rotation stays as it is.
    if (glm::length(d) < 1e-6f) return;
    set_rotation(look_rotation(d, up));
}

void GameObject::rotate(const glm::vec3& degrees) {
    // Multiplying on the right turns the object about its own axes, not its parent's.
    set_local_rotation(m_local_rotation * quat_from_euler(degrees));
}

void GameObject::copy_placement(const GameObject& from) {
    set_position(from.position());
    set_rotation(from.rotation());
}

Component* GameObject::add_component(const TypeInfo& type) {
    if (!type.create) throw std::runtime_error("component type " + type.name + " cannot be created (not registered or abstract)");
    std::unique_ptr<Component> c = type.create();
    // Owner and type must be in place before activation, because name() and type_name() follow
    // them without a check.
    c->m_owner = this;
    c->m_type = &type;
    // Stays valid when the vector grows, since only the owning pointers move.
    Component* raw = c.get();
    m_components.push_back(std::move(c));
    note_hierarchy_changed();
    // On a hidden object the component waits until propagate_activation() reaches it.
    if (m_active_in_hierarchy)
        if (Engine* e = Engine::current()) e->component_activated(*raw);
    return raw;
}

// Matches the exact type, not a base of it; among duplicates the one added first wins.
Component* GameObject::get_component(const TypeInfo& type) const {
    for (auto& c : m_components)
        if (c->m_type == &type) return c.get();
    return nullptr;
}

Component* GameObject::get_component(std::string_view type_name) const {
    for (auto& c : m_components)
        if (c->m_type->name == type_name) return c.get();
    return nullptr;
}

// The engine hears of the deactivation, then of the destruction, and only then is the component
// freed. A component that is not on this object is ignored.
void GameObject::remove_component(Component* c) {
    for (auto it = m_components.begin(); it != m_components.end(); ++it)
        if (it->get() == c) {
            if (Engine* e = Engine::current()) {
                if (m_active_in_hierarchy && c->m_enabled) e->component_deactivated(*c, true);
                e->component_destroyed(*c);
            }
            m_components.erase(it);
            note_hierarchy_changed();
            return;
        }
}

}  // namespace hs
