#pragma once
// Physics components and the bridge between scene objects and the Box2D
// world of the ground plane.
//
// A collider belongs to the body of the nearest Rigidbody on its object or
// an ancestor; without one it gets a static body of its own. A kinematic
// Rigidbody follows its object's transform (it is still a dynamic body to
// Box2D, so it keeps touching trigger zones); a non-kinematic one is moved by
// velocity and forces and writes its placement back after each step. Moving
// any object by its transform teleports its body before the next step.
// Hiding an object removes its colliders from the world; open trigger pairs
// then exit, and the exit still reaches the other side.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/object.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect.h"

namespace hs {

class Engine;
class Rigidbody;

class Collider : public Component {
public:
    bool is_trigger = false;
    glm::vec3 center{0.0f};
    float friction = 0.3f;
    void on_enable() override;
    void on_disable() override;
    // Puts changed shape fields (centre, size, radius, trigger, friction)
    // into the world: a car fitted to another model. A set by name does it
    // itself. The shape is rebuilt, so trigger zones it was in see an exit
    // and a new enter.
    void refresh();
    // A point well inside this collider, in world space (the ground plane at
    // the object's height).
    std::optional<glm::vec3> inside_point() const;
    virtual ShapeDef shape_def(const glm::vec3& scale) const = 0;
    static void describe(ComponentType<Collider>& t);
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};
    ShapeDef shape_def(const glm::vec3& scale) const override;
    static void describe(ComponentType<BoxCollider>& t);
};

class CircleCollider : public Collider {
public:
    float radius = 0.5f;
    ShapeDef shape_def(const glm::vec3& scale) const override;
    static void describe(ComponentType<CircleCollider>& t);
};

class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;
    float angular_drag = 0.05f;
    bool freeze_rotation = false;

    bool is_kinematic() const { return m_kinematic; }
    void set_kinematic(bool kinematic);
    glm::vec3 velocity() const;
    void set_velocity(const glm::vec3& v);
    // Spin about +y in radians per second (positive turns +z towards +x).
    glm::vec3 angular_velocity() const;
    void set_angular_velocity(const glm::vec3& w);
    void add_force(const glm::vec3& f);
    void add_torque(const glm::vec3& torque);  // about +y
    void on_enable() override;
    void on_disable() override;
    static void describe(ComponentType<Rigidbody>& t);

private:
    void kinematic_changed();
    bool m_kinematic = false;
};

// Holds its object's body to one point that it turns about: a wheel on its
// axle, a gate on its post. The object carries the Rigidbody (and colliders,
// so that it has a body); `anchor` is in the object's own space;
// `connected_body`, when set, is the object whose Rigidbody it is held to,
// else it is held to the world. The joint joins the world at the next
// physics step once both bodies are there, and comes back by itself when a
// body is rebuilt (hidden and shown again).
class HingeJoint : public Component {
public:
    Ref<GameObject> connected_body;
    glm::vec3 anchor{0.0f};
    bool enable_collision = false;  // the two bodies still touch each other

    bool connected() const;  // the joint is in the world now
    float angle() const;     // degrees turned about +y since it joined (0 when not connected)
    void on_enable() override;
    void on_disable() override;
    static void describe(ComponentType<HingeJoint>& t);
};

class Physics {
public:
    Physics();
    ~Physics();
    PhysicsWorld& world() { return m_world; }

    void step(Engine& engine, float dt);
    std::uint64_t step_count() const { return m_steps; }
    void object_destroyed(GameObject& object);

    // Called by the components.
    void collider_enabled(Collider& c);
    void collider_disabled(Collider& c);
    void body_changed(GameObject& owner);  // a Rigidbody appeared or left
    BodyId body_of(const GameObject& owner) const;
    // The body a Rigidbody on owner drives, made now if its colliders are
    // still waiting for the next step.
    BodyId driven_body(GameObject& owner);
    std::optional<glm::vec2> inside_point(const Collider& c) const;
    // The collider's shape as it stands in the world; empty before it joins.
    std::optional<ShapeOutline> outline(const Collider& c) const;
    // The object whose Rigidbody (or static collider) a world body stands
    // for, by the body key shapes report; null when it is gone.
    GameObject* body_object(std::uint64_t body_key) const;
    void hinge_enabled(HingeJoint& h);
    void hinge_disabled(HingeJoint& h);
    JointId joint_of(const HingeJoint& h) const;

private:
    struct HingeRecord {
        Ref<HingeJoint> hinge;
        JointId joint;
        BodyId body, partner;  // what the joint was made between
        bool reported = false;  // its fault has had its error line
    };
    struct BodyRecord {
        Ref<GameObject> owner;
        Ref<Rigidbody> rigidbody;  // none for a static body; a change of it rebuilds the body
        BodyId id;
        std::uint32_t synced_version = 0;
        bool driven_by_physics = false;  // a non-kinematic Rigidbody
        bool has_rigidbody = false;      // made for one; a static body never reads it
        float linear_drag = 0, angular_drag = 0;  // as last handed to the world
        std::vector<std::uint64_t> shapes;
    };
    struct ShapeRecord {
        Ref<Collider> collider;
        Ref<GameObject> object;  // the collider's object
        Ref<GameObject> body_owner;
        std::string name, tag;   // kept for exits after the object is gone
    };
    static std::uint64_t key_of(const Object& o);
    void sync(Engine& engine);
    void sync_hinges();
    void attach(Collider& c);
    void detach_shape(std::uint64_t shape_key);
    BodyRecord& body_for(GameObject& owner);
    void destroy_body(std::uint64_t owner_key);
    void dispatch(const ContactEvent& e, const std::unordered_map<std::uint64_t, ShapeRecord>& buried);
    void deliver(const ShapeRecord& self, const ShapeRecord& other, ContactKind kind);

    PhysicsWorld m_world;
    std::unordered_map<std::uint64_t, BodyRecord> m_bodies;    // by owner object key
    std::unordered_map<std::uint64_t, ShapeRecord> m_shapes;   // by collider key
    std::unordered_map<std::uint64_t, ShapeRecord> m_graveyard;  // removed since the last step; their exits still come
    std::vector<Ref<Collider>> m_pending;                      // enabled, not yet in the world
    std::vector<Ref<Collider>> m_joining;                      // m_pending as sync takes it in
    std::vector<BodyRecord*> m_driven;                         // this step's moving bodies, in map order
    // The bodies with a Rigidbody, in the map's order. A step in which no
    // static body's object moved or went, and no shape left, visits only
    // these; any change to the map makes the next step visit all again.
    std::vector<std::pair<std::uint64_t, BodyRecord*>> m_rigid;
    bool m_rigid_stale = true, m_static_stale = true;
    std::uint64_t m_watched_seen = 0;
    std::vector<ContactEvent> m_events;                        // this step's events, as hooks get them
    std::unordered_map<std::uint64_t, HingeRecord> m_hinges;   // by hinge component key
    std::uint64_t m_steps = 0;
};

}  // namespace hs
