#pragma once
// A top-down rigid-body world on Box2D, in the ground plane (see
// ground_plane.h for the (x, z) and angle conventions). It knows nothing of
// scene objects: every body carries an opaque body key and every shape a shape
// key, which the engine maps back to its objects and colliders.
//
// Units are Box2D's: plane positions, plane angles in radians (positive turns
// +x toward +z, i.e. a negative turn about +y), rad/s, torques in the same
// sense. Gravity is zero.
//
// Time: the engine calls step(0.02f) once per physics step of game time; the
// world does no accumulation of its own.
//
// Contacts: Box2D only makes contacts where at least one body is dynamic, so
// two static or kinematic bodies never touch, and a body switched to kinematic
// leaves the static triggers it was in. Events are gathered while a step runs
// and read afterwards through events(); nothing is called back from inside
// Box2D.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace hs {

enum class BodyKind { Static, Dynamic, Kinematic };

struct BodyDef {
    BodyKind kind = BodyKind::Static;
    glm::vec2 position{0.0f};
    float angle = 0;            // plane radians
    float linear_drag = 0;      // Box2D linear damping, >= 0
    float angular_drag = 0.05f; // Box2D angular damping, >= 0
    float mass = 0;             // > 0 fixes the mass; 0 takes it from the shapes' density
    bool fixed_rotation = false;
    bool enabled = true;
};

struct ShapeDef {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    glm::vec2 half_extents{0.5f};  // box, along the body's x and z; each >= 0.001
    float radius = 0.5f;           // circle, >= 0.001
    glm::vec2 offset{0.0f};        // centre in body space
    float angle = 0;               // box, plane radians in body space
    bool trigger = false;          // a sensor: reports overlap, never pushes
    float density = 1, friction = 0.3f, restitution = 0;
};

// A body handle: slot index plus generation. Every call checks it, so an id
// whose body was destroyed is ignored (getters read zero), never undefined.
struct BodyId {
    static constexpr std::uint32_t k_none = 0xffffffffu;
    std::uint32_t index = k_none;
    std::uint32_t generation = 0;
    friend bool operator==(const BodyId&, const BodyId&) = default;
};

// A joint handle, checked like a body's: a joint that is gone (destroyed, or
// taken with one of its bodies) reads as not alive and is ignored.
struct JointId {
    static constexpr std::uint32_t k_none = 0xffffffffu;
    std::uint32_t index = k_none;
    std::uint32_t generation = 0;
    friend bool operator==(const JointId&, const JointId&) = default;
};

// A hinge (Box2D's revolute joint): two bodies, or a body and the world,
// held together at one plane point that both turn about. Nothing limits or
// drives the turn; the bodies' own angular drag slows it.
struct HingeDef {
    glm::vec2 anchor{0.0f};        // world plane point, where both bodies are now
    bool collide_connected = false;  // whether the two bodies still touch each other
};

enum class ContactKind {
    Enter,          // a trigger and another shape began to overlap
    Stay,           // ... were overlapping before this step and still are
    Exit,           // ... stopped overlapping, or one was removed or disabled
    CollisionEnter, // two solid shapes began to touch
};

// For trigger events the trigger shape comes first (both triggers: the smaller
// key first); for collisions, the smaller shape key first.
struct ContactEvent {
    ContactKind kind;
    std::uint64_t first_shape;
    std::uint64_t second_shape;
    std::uint64_t first_body;   // body keys of the two shapes
    std::uint64_t second_body;
    friend bool operator==(const ContactEvent&, const ContactEvent&) = default;
};

enum class ForceMode { Force, Impulse };

struct Aabb {
    glm::vec2 lower{0.0f};
    glm::vec2 upper{0.0f};
};

// A shape as it stands now, in world plane coordinates: a polygon's
// corners in order, or a circle.
struct ShapeOutline {
    std::uint64_t shape_key = 0;
    std::uint64_t body_key = 0;
    BodyKind body_kind = BodyKind::Static;
    ShapeDef::Kind kind = ShapeDef::Kind::Box;
    bool trigger = false;
    std::vector<glm::vec2> corners;  // box
    glm::vec2 centre{0.0f};          // circle
    float radius = 0;                // circle
};

// Movable (a moved-from world may only be destroyed or assigned to), not
// copyable.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(PhysicsWorld&&) noexcept;
    PhysicsWorld& operator=(PhysicsWorld&&) noexcept;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Bad values (non-finite, negative drag or mass) are logged and replaced
    // by the defaults; the body is still made.
    BodyId create_body(const BodyDef& def, std::uint64_t body_key);
    // Removes the body and its shapes; their open trigger pairs exit in the
    // next step's events.
    void destroy_body(BodyId id);
    bool alive(BodyId id) const;
    std::uint64_t body_key(BodyId id) const;
    std::size_t body_count() const;

    // False (with an error line) for a stale body, a shape key already in use
    // or a bad size; the shape is not added then.
    bool add_shape(BodyId id, const ShapeDef& def, std::uint64_t shape_key);
    // Unknown keys are ignored. Open trigger pairs exit in the next step.
    void remove_shape(std::uint64_t shape_key);
    bool has_shape(std::uint64_t shape_key) const;

    // Dynamic <-> kinematic (or static) at run time. Velocities are zeroed
    // when the body stops being dynamic; an explicit mass is kept.
    void set_kind(BodyId id, BodyKind kind);
    BodyKind kind(BodyId id) const;

    // Hidden objects' bodies are disabled: they neither move nor touch, and
    // their open trigger pairs exit in the next step. Enabling brings them back.
    void enable(BodyId id);
    void disable(BodyId id);
    bool enabled(BodyId id) const;

    // Teleport. Velocities are kept; contacts follow on the next step.
    void set_transform(BodyId id, glm::vec2 position, float angle);
    glm::vec2 position(BodyId id) const;
    float angle(BodyId id) const;

    void set_linear_velocity(BodyId id, glm::vec2 velocity);
    glm::vec2 linear_velocity(BodyId id) const;
    void set_angular_velocity(BodyId id, float radians_per_second);
    float angular_velocity(BodyId id) const;

    // At the centre of mass; Force acts over the next step, Impulse at once.
    void apply_force(BodyId id, glm::vec2 force, ForceMode mode = ForceMode::Force);
    void apply_torque(BodyId id, float torque, ForceMode mode = ForceMode::Force);

    // Pins body a to body b, or to the world when b is a default BodyId. An
    // empty id (with an error line) when a or b is stale, a and b are the
    // same body, or the anchor is not a number.
    // Destroying either body destroys the joint with it.
    JointId create_hinge(BodyId a, BodyId b, const HingeDef& def);
    void destroy_joint(JointId id);  // unknown or stale ids are ignored
    bool joint_alive(JointId id) const;
    std::size_t joint_count() const;
    // How far body a has turned relative to its partner since the hinge was
    // made, plane radians (0 for a stale id).
    float hinge_angle(JointId id) const;

    void set_linear_drag(BodyId id, float drag);
    void set_angular_drag(BodyId id, float drag);
    float linear_drag(BodyId id) const;
    float angular_drag(BodyId id) const;
    // mass > 0 fixes it (kept across shape changes); 0 goes back to density.
    void set_mass(BodyId id, float mass);
    float mass(BodyId id) const;

    // One physics step of dt seconds (8 velocity, 3 position iterations).
    // Afterwards a damped, undriven body slower than Box2D's sleep
    // tolerances reads exactly zero velocity.
    void step(float dt);
    // The events of the last step: exits first, then enters and collisions,
    // then stays.
    const std::vector<ContactEvent>& events() const;

    // Trigger shapes (of enabled bodies) that contain the point or overlap
    // the box.
    std::vector<std::uint64_t> triggers_at(glm::vec2 point) const;
    std::vector<std::uint64_t> triggers_overlapping(const Aabb& box) const;
    // A point well inside the shape (its centroid), in world plane
    // coordinates; empty for an unknown key.
    std::optional<glm::vec2> inside_point(std::uint64_t shape_key) const;
    std::optional<Aabb> shape_aabb(std::uint64_t shape_key) const;
    std::optional<ShapeOutline> shape_outline(std::uint64_t shape_key) const;

    // The solid shapes (of enabled bodies) whose bounds meet the box: what a
    // walker or a car has to find its way round.
    std::vector<ShapeOutline> solid_shapes(const Aabb& box) const;
    // Whether a circle there would overlap a solid shape of any body but
    // `ignore` (a walker asking about the room ahead of it).
    bool circle_hits_solid(glm::vec2 centre, float radius, BodyId ignore = {}) const;
    // The normals (unit, pointing from the other shape to this body) of the
    // solid shapes the body touches after the last step.
    std::vector<glm::vec2> contact_normals(BodyId id) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace hs
