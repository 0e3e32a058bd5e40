/*
 * Steps a small physics world by hand and checks what comes out: contact events, motion, joints,
 * ground plane mapping, id handling, bad input and queries. The fixture holds one fresh world per
 * test; make() puts a body with one shape into it, run() steps it and writes each step's events as
 * a string, and fold() shortens those strings so that a whole pass can be compared at once. Events
 * are gathered after each step, so changes made between two steps show up in the next string.
 * Refused input is checked through the debug log, which is cleared before each fixture test.
 */
#include "platform/physics/physics_world.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/physics/ground_plane.h"

namespace hs {
namespace {

// 50 steps make a second, so a body at speed 5 moves 0.1 a step. The step counts and distances
// expected below rest on this value.
constexpr float k_dt = 0.02f;
constexpr float k_pi = 3.14159265358979f;

// Takes half extents: box({1, 1}) is 2 by 2 and reaches one unit from its centre on each axis.
ShapeDef box(glm::vec2 half, bool trigger = false) {
    ShapeDef s;
    s.kind = ShapeDef::Kind::Box;
    s.half_extents = half;
    s.trigger = trigger;
    return s;
}

ShapeDef circle(float radius, bool trigger = false) {
    ShapeDef s;
    s.kind = ShapeDef::Kind::Circle;
    s.radius = radius;
    s.trigger = trigger;
    return s;
}

const char* name_of(ContactKind k) {
    switch (k) {
        case ContactKind::Enter: return "Enter";
        case ContactKind::Stay: return "Stay";
        case ContactKind::Exit: return "Exit";
        case ContactKind::CollisionEnter: return "CollisionEnter";
    }
    // Reached only by a value outside the cases above, which then shows up as "?" in the compared
    // string.
    return "?";
}

// Body keys are shape key / 10, so events can be checked for both at once.
class PhysicsWorldTest : public ::testing::Test {
protected:
    PhysicsWorld world;

    // The log is reached through a free function and is not part of the fixture, so lines from an
    // earlier test could satisfy a contains() check if they were left in.
    void SetUp() override { debug_log().clear(); }

    // Shape key 200 gives body key 20, and a further shape 201 added to that body still divides to
    // 20. Two bodies whose shape keys share the same tens would get the same body key, so tests
    // keep the keys apart.
    BodyId make(BodyKind kind, glm::vec2 at, std::uint64_t shape_key, const ShapeDef& shape, float linear_drag = 0) {
        BodyDef def;
        def.kind = kind;
        def.position = at;
        def.linear_drag = linear_drag;
        BodyId id = world.create_body(def, shape_key / 10);
        // A non-fatal check, since ASSERT cannot be used in a function that returns a value. Tests
        // of refused shapes create their body directly instead of through make().
        EXPECT_TRUE(world.add_shape(id, shape, shape_key));
        return id;
    }

    // One string per step, e.g. "Enter 100/200", for the steps' events.
    std::vector<std::string> run(int steps) {
        // Holds one entry per step, and a quiet step gives an empty string, so the index tells in
        // which step something happened.
        std::vector<std::string> out;
        for (int i = 0; i < steps; ++i) {
            world.step(k_dt);
            std::string line;
            for (const ContactEvent& e : world.events()) {
                // Several events in one step are joined in the order the world reports them, so
                // the comparisons also pin that order, as in "Exit 100/200, Enter 100/200".
                if (!line.empty()) line += ", ";
                line += std::string(name_of(e.kind)) + " " + std::to_string(e.first_shape) + "/" +
                        std::to_string(e.second_shape);
                EXPECT_EQ(e.first_body, e.first_shape / 10);
                EXPECT_EQ(e.second_body, e.second_shape / 10);
            }
            out.push_back(line);
        }
        return out;
    }

    // Drops the quiet steps and folds repeats: {"Enter", "Stay x24", "Exit"}.
    static std::vector<std::string> fold(const std::vector<std::string>& steps) {
        std::vector<std::string> out;
        std::string last;
        int repeats = 0;
        // Writes out the finished run of equal strings. It is called when the string changes and
        // once more after the loop, or the last run would be lost; before the first event last is
        // empty and nothing is written.
        auto flush = [&] {
            if (!last.empty()) out.push_back(repeats > 1 ? last + " x" + std::to_string(repeats) : last);
        };
        for (const std::string& s : steps) {
            // A quiet step does not end a run: "Stay", "", "Stay" folds to "Stay x2". Where the
            // exact step matters, tests compare the result of run() itself.
            if (s.empty()) continue;
            if (s == last) {
                ++repeats;
                continue;
            }
            flush();
            last = s;
            repeats = 1;
        }
        flush();
        return out;
    }
};

// --- triggers ---------------------------------------------------------------

TEST_F(PhysicsWorldTest, TriggerBodyPassingThroughEntersStaysAndExitsInOrder) {
    make(BodyKind::Static, {0, 0}, 100, box({1, 1}, true));
    // The circle first touches the box at x = -1.25, 1.75 units away or 0.35 s at speed 5, and is
    // clear of it at x = 1.25 after 0.85 s. The 100 steps cover 2 s, enough for the whole pass.
    BodyId walker = make(BodyKind::Dynamic, {-3, 0}, 200, circle(0.25f));
    world.set_linear_velocity(walker, {5, 0});

    std::vector<std::string> steps = run(100);
    std::vector<std::string> folded = fold(steps);
    ASSERT_EQ(folded.size(), 3u) << ::testing::PrintToString(folded);
    EXPECT_EQ(folded[0], "Enter 100/200");
    EXPECT_EQ(folded[2], "Exit 100/200");
    // Overlap lasts (2 + 2 * 0.25) / 5 = 0.5 s = 25 steps; stay fills every
    // step between enter and exit.
    EXPECT_EQ(folded[1].rfind("Stay 100/200 x", 0), 0u);
    // The text after the only 'x' is the repeat count, so "Stay 100/200 x24" gives 24. The bounds
    // below leave a few steps for where the step times fall against the edges.
    int stays = std::stoi(folded[1].substr(folded[1].find('x') + 1));
    EXPECT_GE(stays, 22);
    EXPECT_LE(stays, 26);
    EXPECT_GT(world.position(walker).x, 1.25f);
}

// The ways a touching pair can end without the mover travelling out: either side is hidden,
// destroyed or loses its shape.
enum class Gone { DisableMover, DestroyMover, RemoveMoverShape, DisableTrigger, DestroyTrigger, RemoveTriggerShape };

// Takes the parameter through WithParamInterface because PhysicsWorldTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class PhysicsTriggerExit : public PhysicsWorldTest, public ::testing::WithParamInterface<Gone> {};

TEST_P(PhysicsTriggerExit, ExitIsDeliveredOnceWhenEitherSideLeavesTheWorld) {
    BodyId zone = make(BodyKind::Static, {0, 0}, 100, box({2, 2}, true));
    BodyId mover = make(BodyKind::Dynamic, {0.5f, 0}, 200, circle(0.5f));
    // Makes sure the pair is touching before anything is removed; without a running contact there
    // would be no exit to look for.
    ASSERT_EQ(fold(run(3)), (std::vector<std::string>{"Enter 100/200", "Stay 100/200 x2"}));

    switch (GetParam()) {
        case Gone::DisableMover: world.disable(mover); break;
        case Gone::DestroyMover: world.destroy_body(mover); break;
        case Gone::RemoveMoverShape: world.remove_shape(200); break;
        case Gone::DisableTrigger: world.disable(zone); break;
        case Gone::DestroyTrigger: world.destroy_body(zone); break;
        case Gone::RemoveTriggerShape: world.remove_shape(100); break;
    }
    // The exit has to come with the very first step after the change, even when the body or shape
    // it names is already gone. Both keys must therefore still be known to the event.
    std::vector<std::string> after = run(5);
    EXPECT_EQ(after[0], "Exit 100/200");
    EXPECT_EQ(fold(after).size(), 1u) << ::testing::PrintToString(after);
}

INSTANTIATE_TEST_SUITE_P(PhysicsTriggerExit, PhysicsTriggerExit,
                         ::testing::Values(Gone::DisableMover, Gone::DestroyMover, Gone::RemoveMoverShape,
                                           Gone::DisableTrigger, Gone::DestroyTrigger, Gone::RemoveTriggerShape));

TEST_F(PhysicsWorldTest, TriggerShowingAHiddenBodyInsideEntersAgain) {
    make(BodyKind::Static, {0, 0}, 100, box({2, 2}, true));
    BodyId mover = make(BodyKind::Dynamic, {0, 0}, 200, circle(0.5f));
    run(2);

    // Hiding reports nothing by itself; the exit arrives with the next step, and the two steps
    // after it are quiet.
    world.disable(mover);
    EXPECT_EQ(run(3), (std::vector<std::string>{"Exit 100/200", "", ""}));
    world.enable(mover);
    EXPECT_EQ(run(2), (std::vector<std::string>{"Enter 100/200", "Stay 100/200"}));

    // Hidden and shown again between two steps: the pair still ends and restarts.
    world.disable(mover);
    world.enable(mover);
    EXPECT_EQ(run(1), (std::vector<std::string>{"Exit 100/200, Enter 100/200"}));
}

TEST_F(PhysicsWorldTest, TriggerShapeReplacedUnderTheSameKeyExitsAndEntersAgain) {
    make(BodyKind::Static, {0, 0}, 100, box({2, 2}, true));
    BodyId mover = make(BodyKind::Dynamic, {0, 0}, 200, circle(0.5f));
    run(2);
    // The key is the same before and after, but the shape is a new one. A contact tracked by key
    // alone would carry on as Stay and hide the swap.
    world.remove_shape(200);
    ASSERT_TRUE(world.add_shape(mover, circle(0.25f), 200));
    EXPECT_EQ(run(2), (std::vector<std::string>{"Exit 100/200, Enter 100/200", "Stay 100/200"}));
}

TEST_F(PhysicsWorldTest, TriggerTeleportingIntoAZoneEntersOnTheNextStep) {
    make(BodyKind::Static, {10, 10}, 100, box({1, 1}, true));
    BodyId mover = make(BodyKind::Dynamic, {0, 0}, 200, circle(0.25f));
    run(30);  // long enough at rest for a sleeping engine to have put it to sleep
    // The target is asked from the zone itself, so the jump lands inside whatever the world holds
    // for shape 100. Nothing is swept between the two places: one step enters, the next exits.
    std::optional<glm::vec2> inside = world.inside_point(100);
    ASSERT_TRUE(inside);
    world.set_transform(mover, *inside, 0);
    EXPECT_EQ(run(1), (std::vector<std::string>{"Enter 100/200"}));
    world.set_transform(mover, {0, 0}, 0);
    EXPECT_EQ(run(1), (std::vector<std::string>{"Exit 100/200"}));
}

TEST_F(PhysicsWorldTest, TriggerShownOntoARestingBodyEnters) {
    BodyDef hidden;
    // The zone is created hidden and gets its shape while hidden, so the mover lies inside it for
    // 50 steps without an event.
    hidden.enabled = false;
    BodyId zone = world.create_body(hidden, 10);
    ASSERT_TRUE(world.add_shape(zone, box({2, 2}, true), 100));
    make(BodyKind::Dynamic, {0, 0}, 200, circle(0.5f));
    EXPECT_EQ(fold(run(50)), std::vector<std::string>{});
    // The mover has been at rest for a second and does not move now either; showing the zone alone
    // has to start the contact.
    world.enable(zone);
    EXPECT_EQ(run(1), (std::vector<std::string>{"Enter 100/200"}));
}

TEST_F(PhysicsWorldTest, TriggerTwoTriggersOnOneBodyEachReport) {
    make(BodyKind::Static, {0, 0}, 100, box({2, 2}, true));
    BodyId mover = make(BodyKind::Dynamic, {0, 0}, 200, circle(0.5f));
    ShapeDef hand = circle(0.2f, true);
    // The hand spans x 0.3 to 0.7 and so overlaps its own body's circle of radius 0.5. No 200/201
    // event is expected, as shapes of one body do not report each other.
    hand.offset = {0.5f, 0};
    ASSERT_TRUE(world.add_shape(mover, hand, 201));
    // Solid 200 is in the zone; trigger 201 is in the zone; both come from zone first.
    EXPECT_EQ(run(1), (std::vector<std::string>{"Enter 100/200, Enter 100/201"}));
}

// Body a sits at the origin with a box that is a trigger or solid, body b comes from the left with
// a solid circle, and contacts says whether events are expected at all.
struct KindPair {
    BodyKind a, b;
    bool trigger;
    bool contacts;
};

class PhysicsContactKinds : public PhysicsWorldTest, public ::testing::WithParamInterface<KindPair> {};

TEST_P(PhysicsContactKinds, OnlyPairsWithADynamicBodyTouch) {
    const KindPair& k = GetParam();
    make(k.a, {0, 0}, 100, box({1, 1}, k.trigger));
    BodyId mover = make(k.b, {-3, 0}, 200, circle(0.5f));
    // At speed 4 a freely moving body gets from x = -3 to 5 in 100 steps, right across the box,
    // which it first touches at x = -1.5.
    world.set_linear_velocity(mover, {4, 0});
    std::vector<std::string> events = fold(run(100));
    if (k.contacts)
        EXPECT_FALSE(events.empty());
    else
        EXPECT_EQ(events, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsContactKinds, PhysicsContactKinds,
    ::testing::Values(KindPair{BodyKind::Static, BodyKind::Kinematic, true, false},
                      KindPair{BodyKind::Static, BodyKind::Kinematic, false, false},
                      KindPair{BodyKind::Kinematic, BodyKind::Kinematic, true, false},
                      KindPair{BodyKind::Kinematic, BodyKind::Kinematic, false, false},
                      KindPair{BodyKind::Static, BodyKind::Static, true, false},
                      KindPair{BodyKind::Kinematic, BodyKind::Dynamic, true, true},
                      KindPair{BodyKind::Static, BodyKind::Dynamic, true, true},
                      KindPair{BodyKind::Static, BodyKind::Dynamic, false, true}));

// --- collisions -------------------------------------------------------------

TEST_F(PhysicsWorldTest, CollisionSolidBodiesReportOneEnterPerTouch) {
    make(BodyKind::Static, {0, 0}, 300, box({0.5f, 3}));     // wall
    BodyId ball = make(BodyKind::Dynamic, {-3, 0}, 200, circle(0.5f));
    world.set_linear_velocity(ball, {5, 0});
    // A solid pair gives a single CollisionEnter, with no Stay or Exit like a trigger. The ball's
    // 200 comes before the wall's 300 although the wall was made first.
    std::vector<std::string> events = fold(run(60));
    EXPECT_EQ(events, std::vector<std::string>{"CollisionEnter 200/300"});
    // The wall's face is at x = -0.5 and the radius is 0.5, so the ball's centre stops near -1;
    // the bound leaves 0.1 for the solver.
    EXPECT_LT(world.position(ball).x, -0.9f);  // stopped by the wall, not through it
}

TEST_F(PhysicsWorldTest, CollisionTwoDynamicBodies) {
    ShapeDef bouncy = circle(0.5f);
    // Full restitution makes the balls part again. The gap of 3 closes at speed 6 in 0.5 s, or 25
    // steps, so the 60 steps run well past the bounce.
    bouncy.restitution = 1;
    BodyId left = make(BodyKind::Dynamic, {-2, 0}, 400, bouncy);
    BodyId right = make(BodyKind::Dynamic, {2, 0}, 300, bouncy);
    world.set_linear_velocity(left, {3, 0});
    world.set_linear_velocity(right, {-3, 0});
    // As with the wall, the lower key stands first, although 400 was created first and comes from
    // the left.
    EXPECT_EQ(fold(run(60)), std::vector<std::string>{"CollisionEnter 300/400"});
    EXPECT_LT(world.linear_velocity(left).x, 0);  // bounced apart
    EXPECT_GT(world.linear_velocity(right).x, 0);
}

// --- motion -----------------------------------------------------------------

TEST_F(PhysicsWorldTest, MotionKinematicSwitchFreezesAndDynamicMovesAgain) {
    BodyId car = make(BodyKind::Dynamic, {0, 0}, 200, box({1, 2}));
    // A fixed mass in place of the one from the shape's density. It makes the impulse further down
    // easy to check and has to last through both kind switches.
    world.set_mass(car, 5);
    world.set_linear_velocity(car, {3, 0});
    world.set_angular_velocity(car, 1);
    run(10);
    // Ten steps at speed 3 cover 0.6. This proves the car was really moving, or the freeze below
    // would show nothing.
    ASSERT_GT(world.position(car).x, 0.5f);

    // The switch itself clears both velocities, before any step. Forces on a kinematic body do
    // nothing, so position and angle can be compared exactly afterwards.
    world.set_kind(car, BodyKind::Kinematic);
    EXPECT_EQ(world.kind(car), BodyKind::Kinematic);
    EXPECT_EQ(world.linear_velocity(car), glm::vec2(0, 0));
    EXPECT_EQ(world.angular_velocity(car), 0.0f);
    glm::vec2 frozen = world.position(car);
    float frozen_angle = world.angle(car);
    world.apply_force(car, {1000, 0});
    world.apply_torque(car, 1000);
    run(10);
    EXPECT_EQ(world.position(car), frozen);
    EXPECT_EQ(world.angle(car), frozen_angle);

    world.set_kind(car, BodyKind::Dynamic);
    EXPECT_FLOAT_EQ(world.mass(car), 5);  // the fixed mass survives the switch
    world.apply_force(car, {0, 50}, ForceMode::Impulse);
    // An impulse changes velocity at once by impulse over mass, 50 / 5 = 10, with no step needed.
    // Had the mass gone back to the density, the number would differ.
    EXPECT_FLOAT_EQ(world.linear_velocity(car).y, 10);
    run(10);
    // Ten steps at speed 10 carry the car about 2 units; a leftover of the kinematic state would
    // keep it in place.
    EXPECT_GT(world.position(car).y, frozen.y + 1);
}

TEST_F(PhysicsWorldTest, MotionBodyMadeKinematicLeavesAStaticTrigger) {
    make(BodyKind::Static, {0, 0}, 100, box({2, 2}, true));
    BodyId mover = make(BodyKind::Dynamic, {0, 0}, 200, circle(0.5f));
    run(2);
    // Nothing moves here. The pair ends because a static and a kinematic body make no contact, and
    // it starts again as soon as one side is dynamic.
    world.set_kind(mover, BodyKind::Kinematic);
    EXPECT_EQ(run(2), (std::vector<std::string>{"Exit 100/200", ""}));
    world.set_kind(mover, BodyKind::Dynamic);
    EXPECT_EQ(run(1), (std::vector<std::string>{"Enter 100/200"}));
}

TEST_F(PhysicsWorldTest, MotionTorqueSpinsAndAngularDragStopsAtExactlyZero) {
    BodyDef def;
    def.kind = BodyKind::Dynamic;
    def.angular_drag = 2;
    BodyId wheel = world.create_body(def, 1);
    ASSERT_TRUE(world.add_shape(wheel, circle(1), 10));

    // A positive turn about +y, as the engine would ask for it.
    for (int i = 0; i < 25; ++i) {
        world.apply_torque(wheel, plane_torque(20));
        world.step(k_dt);
    }
    // The two signs differ on purpose: a positive turn about +y is a negative angle in the plane,
    // so the degrees grow while the plane's angular velocity falls below zero.
    EXPECT_GT(y_degrees(world.angle(wheel)), 10.0f);
    EXPECT_LT(world.angular_velocity(wheel), -1.0f);

    int steps = 0;
    // Drag only scales the spin down and would leave a small rest for very long, so the loop
    // compares with exactly zero. The limit of 1000 steps ends it if the spin never stops.
    while (world.angular_velocity(wheel) != 0.0f && steps < 1000) {
        world.step(k_dt);
        ++steps;
    }
    EXPECT_EQ(world.angular_velocity(wheel), 0.0f);
    EXPECT_LT(steps, 300);  // drag 2 halves the spin in about a third of a second
    // With the spin at exactly zero the angle must not change by even the last bit, hence the
    // exact comparison after ten more steps.
    float rest = world.angle(wheel);
    run(10);
    EXPECT_EQ(world.angle(wheel), rest);
}

// A hinge keeps the anchor where it was: pushed, the wheel swings about it;
// held at its centre, it only turns.
TEST_F(PhysicsWorldTest, HingeHoldsTheBodyToItsAnchor) {
    // The arm spans x 1 to 3 and the pin at (1, 0) sits on its left end, so the arm's centre,
    // which position() gives, is one unit from the pin.
    BodyId arm = make(BodyKind::Dynamic, {2, 0}, 10, box({1, 0.2f}));
    // An empty partner id holds the body to the world itself; a second body's id would hold the
    // two together.
    JointId pin = world.create_hinge(arm, {}, HingeDef{{1, 0}});
    ASSERT_TRUE(world.joint_alive(pin));
    for (int i = 0; i < 30; ++i) {
        // The force pushes along the plane's y. It is given anew before each step because a plain
        // force acts for one step only, unlike the impulses used on the wheel.
        world.apply_force(arm, {0, 5});
        world.step(k_dt);
        // The arm's far end stays one unit from the pin, wherever it swings.
        EXPECT_NEAR(glm::length(world.position(arm) - glm::vec2(1, 0)), 1.0f, 0.01f);
    }
    EXPECT_GT(world.position(arm).y, 0.3f);
    EXPECT_GT(world.hinge_angle(pin), 0.3f);  // turned +x towards +z

    BodyId wheel = make(BodyKind::Dynamic, {5, 5}, 20, circle(1));
    // The pin is at the wheel's own centre, so the joint has to take up the whole sideways impulse
    // and only the torque is left to act, as a spin.
    ASSERT_TRUE(world.joint_alive(world.create_hinge(wheel, {}, HingeDef{{5, 5}})));
    world.apply_force(wheel, {50, 0}, ForceMode::Impulse);
    world.apply_torque(wheel, 3, ForceMode::Impulse);
    run(20);
    EXPECT_NEAR(world.position(wheel).x, 5.0f, 1e-3f);
    EXPECT_NEAR(world.position(wheel).y, 5.0f, 1e-3f);
    EXPECT_GT(world.angle(wheel), 0.5f);
}

TEST_F(PhysicsWorldTest, HingeBetweenTwoBodiesKeepsThemTogether) {
    BodyId door = make(BodyKind::Dynamic, {0, 0}, 10, box({0.5f, 0.1f}));
    BodyId post = make(BodyKind::Dynamic, {-0.8f, 0}, 20, box({0.3f, 0.3f}));
    // The pin lies where the two meet: the door's left edge and the post's right edge are both at
    // x = -0.5.
    ASSERT_TRUE(world.joint_alive(world.create_hinge(door, post, HingeDef{{-0.5f, 0}})));
    world.set_linear_velocity(post, {3, 0});
    run(10);
    // The door went along with the post, its edge still on the pin.
    EXPECT_GT(world.position(door).x, 0.2f);
    EXPECT_GT(world.position(post).x, -0.6f);
    // The centres start 0.5 + 0.3 = 0.8 apart. Folding at the pin can only bring them nearer, so
    // more than 0.81 would mean the pin has given way.
    EXPECT_LT(glm::length(world.position(door) - world.position(post)), 0.81f);
}

TEST_F(PhysicsWorldTest, HingeGoesWithEitherBodyAndStaleJointsAreHarmless) {
    BodyId a = make(BodyKind::Dynamic, {0, 0}, 10, circle(0.5f));
    BodyId b = make(BodyKind::Dynamic, {2, 0}, 20, circle(0.5f));
    JointId world_pin = world.create_hinge(a, {}, HingeDef{});
    // Here a is the partner and not the hinged body, so destroying it shows that a joint goes with
    // either side.
    JointId pair = world.create_hinge(b, a, HingeDef{{1, 0}});
    EXPECT_EQ(world.joint_count(), 2u);
    world.destroy_body(a);  // takes both joints with it
    EXPECT_FALSE(world.joint_alive(world_pin));
    EXPECT_FALSE(world.joint_alive(pair));
    EXPECT_EQ(world.joint_count(), 0u);

    JointId fresh = world.create_hinge(b, {}, HingeDef{{2, 0}});
    EXPECT_TRUE(fresh.index == world_pin.index || fresh.index == pair.index);  // a freed slot, a new generation
    EXPECT_TRUE(world.joint_alive(fresh));
    // Two ids of removed joints, a default id and an index that was never handed out. One of the
    // first two shares its slot with fresh, so only the generation keeps destroy_joint from
    // removing the live joint.
    for (JointId stale : {world_pin, pair, JointId{}, JointId{777, 1}}) {
        world.destroy_joint(stale);
        EXPECT_FALSE(world.joint_alive(stale));
        EXPECT_EQ(world.hinge_angle(stale), 0.0f);
    }
    EXPECT_TRUE(world.joint_alive(fresh));
    world.destroy_joint(fresh);
    world.destroy_joint(fresh);  // twice is harmless
    EXPECT_EQ(world.joint_count(), 0u);
    // Steps once more with body b left over, to show that the world still runs after its joints
    // and one of its bodies were removed.
    run(3);
}

TEST_F(PhysicsWorldTest, HingeWithBadPartsIsRefusedWithALine) {
    // Shape key 10 makes this body's key 1, which is the number the refusal for holding a body to
    // itself has to name.
    BodyId a = make(BodyKind::Dynamic, {0, 0}, 10, circle(0.5f));
    BodyId gone = make(BodyKind::Dynamic, {3, 0}, 20, circle(0.5f));
    world.destroy_body(gone);
    struct Case {
        BodyId body, partner;
        glm::vec2 anchor;
        const char* line;
    } cases[] = {
        {gone, {}, {0, 0}, "physics: hinge: its body no longer exists"},
        {a, gone, {0, 0}, "physics: hinge: the body it is held to no longer exists"},
        {a, a, {0, 0}, "physics: hinge: body 1 cannot be held to itself"},
        {a, {}, {NAN, 0}, "physics: hinge: anchor (nan, 0) is not a number"},
    };
    for (const Case& c : cases) {
        // Cleared before each case, so a line found afterwards was written by that case and not by
        // an earlier one.
        debug_log().clear();
        EXPECT_FALSE(world.joint_alive(world.create_hinge(c.body, c.partner, HingeDef{c.anchor})));
        EXPECT_TRUE(debug_log().contains(c.line)) << c.line;
    }
    EXPECT_EQ(world.joint_count(), 0u);
}

TEST_F(PhysicsWorldTest, MotionLinearDragStopsAtExactlyZero) {
    BodyId puck = make(BodyKind::Dynamic, {0, 0}, 10, circle(0.5f), /*linear_drag=*/1.5f);
    world.set_linear_velocity(puck, {4, -2});
    // Eight seconds at drag 1.5. Drag alone would leave a tiny speed, so the exact zero checked
    // next needs the body to be brought to a stop.
    run(400);
    EXPECT_EQ(world.linear_velocity(puck), glm::vec2(0, 0));
    glm::vec2 rest = world.position(puck);
    run(10);
    EXPECT_EQ(world.position(puck), rest);
}

TEST_F(PhysicsWorldTest, MotionUndampedBodiesKeepTheirSpeedUntilTheyCreep) {
    BodyId fast = make(BodyKind::Dynamic, {0, 0}, 10, circle(0.5f));
    // Ten units away, so the two bodies never touch: the fast one covers only 1.6 units along x in
    // 40 steps.
    BodyId creeping = make(BodyKind::Dynamic, {0, 10}, 20, circle(0.5f));
    world.set_linear_velocity(fast, {2, 0});
    world.set_linear_velocity(creeping, {0.004f, 0});
    world.set_angular_drag(creeping, 0);
    run(10);
    EXPECT_EQ(world.linear_velocity(fast), glm::vec2(2, 0));      // no drag, no slow-down
    EXPECT_EQ(world.linear_velocity(creeping).x, 0.004f);        // not yet at rest long enough
    // With the 10 steps before, this makes 0.8 s, past the half second a slow body needs before it
    // is stopped.
    run(30);
    EXPECT_EQ(world.linear_velocity(creeping), glm::vec2(0, 0));  // at rest for half a second
    EXPECT_EQ(world.linear_velocity(fast), glm::vec2(2, 0));
}

TEST_F(PhysicsWorldTest, MotionADrivenSlowBodyIsNotStopped) {
    BodyId walker = make(BodyKind::Dynamic, {0, 0}, 10, circle(0.5f), /*linear_drag=*/5);
    // The 60 steps last 1.2 s, longer than a creeping body is given before it is stopped, but the
    // speed is set anew before each one. That moves it up to 60 * 0.0001 = 0.006; the bound of
    // 0.004 leaves room for what the drag takes.
    for (int i = 0; i < 60; ++i) {
        world.set_linear_velocity(walker, {0.005f, 0});
        world.step(k_dt);
    }
    EXPECT_GT(world.position(walker).x, 0.004f);
}

TEST_F(PhysicsWorldTest, MotionMassComesFromDensityOrStaysFixed) {
    ShapeDef heavy = box({1, 0.5f});
    heavy.density = 3;
    BodyId crate = make(BodyKind::Dynamic, {0, 0}, 10, heavy);
    // Density times area: half extents of 1 and 0.5 make a box of 2 by 1, so the mass is 3 * 2 =
    // 6.
    EXPECT_NEAR(world.mass(crate), 3 * 2 * 1, 1e-4);

    // While a mass is set, adding or removing shapes does not change it.
    world.set_mass(crate, 7);
    ASSERT_TRUE(world.add_shape(crate, circle(1), 11));
    EXPECT_FLOAT_EQ(world.mass(crate), 7);
    world.remove_shape(11);
    EXPECT_FLOAT_EQ(world.mass(crate), 7);
    // Zero is no mass of its own but gives the body back the mass from its shapes. Getting 6 again
    // also shows that the circle no longer counts.
    world.set_mass(crate, 0);
    EXPECT_NEAR(world.mass(crate), 6, 1e-4);
}

// --- ground plane -----------------------------------------------------------

struct TurnCase {
    // Degrees about +y and radians in the (x, z) plane run in opposite directions: 90 degrees is
    // -pi / 2. The values are not wrapped, so 270 stays -3 * pi / 2 and does not become pi / 2.
    float y_degrees;
    float plane_radians;
    glm::vec2 forward;  // where +z points after the turn, in (x, z)
};

// Needs no world fixture, as the mapping functions are free functions; the test builds its own
// world for the last part.
class PhysicsGroundPlane : public ::testing::TestWithParam<TurnCase> {};

TEST_P(PhysicsGroundPlane, YTurnsMapToPlaneAnglesThatAgreeWithTheWorld) {
    const TurnCase& c = GetParam();
    EXPECT_NEAR(plane_angle(c.y_degrees), c.plane_radians, 1e-5);
    // The way back must give the same number and not just the same direction: 270 has to return as
    // 270, not as -90.
    EXPECT_NEAR(y_degrees(plane_angle(c.y_degrees)), c.y_degrees, 1e-4);

    // The 3D turn and the Box2D turn send forward to the same place.
    glm::vec3 forward3 = y_rotation(c.y_degrees) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward3.x, c.forward.x, 1e-5);
    EXPECT_NEAR(forward3.z, c.forward.y, 1e-5);
    // The plane's forward is (0, 1), which a turn by a sends to (-sin a, cos a). For 90 degrees a
    // is -pi / 2 and the result is (1, 0), the same as in 3D.
    float a = plane_angle(c.y_degrees);
    glm::vec2 forward2{-std::sin(a), std::cos(a)};  // Box2D rotation of (0, 1)
    EXPECT_NEAR(forward2.x, c.forward.x, 1e-5);
    EXPECT_NEAR(forward2.y, c.forward.y, 1e-5);

    // Brings negative turns into 0 to 360 first, so -45 becomes 315.
    float heading = std::fmod(c.y_degrees + 360.0f, 360.0f);
    float read = y_heading(y_rotation(c.y_degrees));
    // Compares around the circle, so 359.999 counts as close to 0: 359.999 - 0 + 540 is 899.999,
    // which leaves 179.999 after the modulo and -0.001 after taking off 180. A plain difference
    // would fail there.
    EXPECT_NEAR(std::fmod(read - heading + 540.0f, 360.0f) - 180.0f, 0.0f, 1e-3) << read;

    // A body turned that way carries a shape two units in front of it.
    PhysicsWorld world;
    BodyDef def;
    def.position = {5, -1};
    def.angle = plane_angle(c.y_degrees);
    BodyId id = world.create_body(def, 1);
    ShapeDef nose;
    nose.kind = ShapeDef::Kind::Circle;
    nose.radius = 0.1f;
    // Two units along the body's own forward axis. Turned by 90 degrees at (5, -1), the shape's
    // centre must be at (7, -1).
    nose.offset = {0, 2};
    ASSERT_TRUE(world.add_shape(id, nose, 10));
    // Asked without a step, so placement and turn have to count as soon as the shape is added.
    std::optional<glm::vec2> at = world.inside_point(10);
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->x, 5 + 2 * c.forward.x, 1e-4);
    EXPECT_NEAR(at->y, -1 + 2 * c.forward.y, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(PhysicsGroundPlane, PhysicsGroundPlane,
                         ::testing::Values(TurnCase{0, 0, {0, 1}}, TurnCase{90, -k_pi / 2, {1, 0}},
                                           TurnCase{180, -k_pi, {0, -1}}, TurnCase{-90, k_pi / 2, {-1, 0}},
                                           TurnCase{270, -3 * k_pi / 2, {-1, 0}},
                                           TurnCase{30, -k_pi / 6, {0.5f, 0.8660254f}},
                                           TurnCase{-45, k_pi / 4, {-0.7071068f, 0.7071068f}}));

TEST(PhysicsGroundPlaneHeading, TiltIsIgnoredAndPointsMap) {
    // The right factor acts first: the body is pitched by 30 degrees about its own x axis and then
    // turned by 90. The pitch must not show in the heading.
    glm::quat tilted = y_rotation(90) * glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    EXPECT_NEAR(y_heading(tilted), 90, 1e-3);
    // Pitched straight down: its top points where it was heading.
    glm::quat down = y_rotation(90) * glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    // Forward now points straight down and has no horizontal part to read a heading from, hence
    // the fallback to the top and the looser tolerance.
    EXPECT_NEAR(y_heading(down), 90, 1e-2);
    // The mapping drops the height, (1, 2, 3) to (1, 3), so the way back needs it as a separate
    // argument.
    EXPECT_EQ(plane_point({1, 2, 3}), glm::vec2(1, 3));
    EXPECT_EQ(world_point({1, 3}, 2), glm::vec3(1, 2, 3));
}

// --- ids and bad input ------------------------------------------------------

TEST_F(PhysicsWorldTest, IdsStaleAndDefaultIdsAreHarmless) {
    BodyId old = make(BodyKind::Dynamic, {1, 1}, 10, circle(0.5f));
    world.destroy_body(old);
    BodyId reused = make(BodyKind::Dynamic, {7, 7}, 20, circle(0.5f));
    // The rest of the test depends on this reuse: only when old and reused share a slot do the
    // calls below show that the generation protects the new body.
    ASSERT_EQ(reused.index, old.index);  // the slot is reused, the id is not
    EXPECT_FALSE(world.alive(old));
    EXPECT_TRUE(world.alive(reused));

    // A destroyed id, a default one and an index that was never handed out, each sent through the
    // setters, the getters and add_shape.
    for (BodyId stale : {old, BodyId{}, BodyId{12345, 1}}) {
        world.set_transform(stale, {0, 0}, 1);
        world.set_linear_velocity(stale, {9, 9});
        world.set_angular_velocity(stale, 9);
        world.apply_force(stale, {9, 9});
        world.apply_torque(stale, 9, ForceMode::Impulse);
        world.set_kind(stale, BodyKind::Static);
        world.set_mass(stale, 9);
        world.set_linear_drag(stale, 9);
        world.disable(stale);
        world.enable(stale);
        world.destroy_body(stale);
        // Getters answer a dead id with zeros or false, so callers cannot tell a body at the
        // origin from a missing one by position; alive() does that.
        EXPECT_EQ(world.position(stale), glm::vec2(0, 0));
        EXPECT_EQ(world.linear_velocity(stale), glm::vec2(0, 0));
        EXPECT_EQ(world.angular_velocity(stale), 0.0f);
        EXPECT_EQ(world.body_key(stale), 0u);
        EXPECT_FALSE(world.enabled(stale));
        EXPECT_FALSE(world.add_shape(stale, circle(1), 99));
    }
    EXPECT_FALSE(world.has_shape(99));
    EXPECT_EQ(world.body_count(), 1u);
    run(5);
    // The calls above used other values, such as velocity 9 and kind Static, so any that reached
    // the shared slot would show in one of these checks.
    EXPECT_EQ(world.position(reused), glm::vec2(7, 7));
    EXPECT_EQ(world.linear_velocity(reused), glm::vec2(0, 0));
    EXPECT_EQ(world.kind(reused), BodyKind::Dynamic);
    // Made with shape key 20, so its body key is 2; the destroyed body had 1.
    EXPECT_EQ(world.body_key(reused), 2u);
    EXPECT_TRUE(debug_log().contains("physics: shape 99: its body no longer exists"));
}

// One refused shape: what names the test case, and log is the reason expected after the "physics:
// shape 42: " prefix.
struct BadShape {
    const char* what;
    ShapeDef def;
    const char* log;
};

// Works on its own copy and returns it, so a case can be written as one expression in the list
// below. The edit is a plain function pointer, which only lambdas without captures convert to.
ShapeDef with(ShapeDef s, void (*edit)(ShapeDef&)) {
    edit(s);
    return s;
}

class PhysicsBadShape : public PhysicsWorldTest, public ::testing::WithParamInterface<BadShape> {};

TEST_P(PhysicsBadShape, IsRefusedWithALineNamingTheShape) {
    // Created directly because make() expects its shape to be accepted.
    BodyId id = world.create_body(BodyDef{}, 1);
    EXPECT_FALSE(world.add_shape(id, GetParam().def, 42));
    EXPECT_FALSE(world.has_shape(42));
    EXPECT_TRUE(debug_log().contains(std::string("physics: shape 42: ") + GetParam().log))
        << (debug_log().lines().empty() ? "no log line" : debug_log().lines().back().text);
    EXPECT_TRUE(world.add_shape(id, circle(1), 42));  // the key is still free
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsBadShape, PhysicsBadShape,
    ::testing::Values(
        BadShape{"flat box", box({0, 1}), "box half extents must be at least 0.001"},
        BadShape{"negative box", box({-1, 1}), "box half extents must be at least 0.001"},
        BadShape{"nan box", box({NAN, 1}), "box half extents must be at least 0.001"},
        BadShape{"point circle", circle(0), "circle radius must be at least 0.001"},
        BadShape{"infinite circle", circle(INFINITY), "circle radius must be at least 0.001"},
        BadShape{"negative density", with(circle(1), [](ShapeDef& s) { s.density = -1; }),
                 "density, friction and restitution must be >= 0"},
        BadShape{"nan offset", with(circle(1), [](ShapeDef& s) { s.offset.x = NAN; }),
                 "offset (nan, 0) or angle 0 is not a number"}),
    [](const auto& info) {
        // gtest allows only letters, digits and underscores in these names, so "flat box" becomes
        // "flat_box". The names must also differ from case to case.
        std::string n = info.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(PhysicsWorldTest, BadInputIsReportedAndIgnored) {
    BodyId ball = make(BodyKind::Dynamic, {1, 2}, 10, circle(0.5f));
    // A shape key may be used once at a time, even on the same body; the first shape keeps it.
    EXPECT_FALSE(world.add_shape(ball, circle(1), 10));
    EXPECT_TRUE(debug_log().contains("physics: shape 10: key already in use"));

    // A refused setter leaves the old value as it was and does not clamp the new one, so the ball
    // stays at (1, 2), at rest and with the angular drag it was created with.
    world.set_transform(ball, {NAN, 0}, 0);
    world.set_linear_velocity(ball, {INFINITY, 0});
    world.set_angular_drag(ball, -1);
    EXPECT_EQ(world.position(ball), glm::vec2(1, 2));
    EXPECT_EQ(world.linear_velocity(ball), glm::vec2(0, 0));
    EXPECT_FLOAT_EQ(world.angular_drag(ball), 0.05f);
    EXPECT_TRUE(debug_log().contains("physics: body 1: set_transform"));
    EXPECT_TRUE(debug_log().contains("physics: body 1: angular drag must be >= 0, got -1; ignored"));

    // Gives the ball a speed, so that a step taken in spite of its bad time would move it away
    // from (1, 2).
    world.set_linear_velocity(ball, {1, 0});
    world.step(-0.02f);
    world.step(NAN);
    EXPECT_EQ(world.position(ball), glm::vec2(1, 2));
    EXPECT_TRUE(debug_log().contains("physics: step time must be >= 0, got -0.02; not stepped"));

    // Creation differs from the setters: there is no earlier value to keep, so the body is still
    // made, with the origin and zero drag in place of the bad values.
    BodyDef odd;
    odd.position = {NAN, 1};
    odd.linear_drag = -3;
    BodyId placed = world.create_body(odd, 7);
    EXPECT_EQ(world.position(placed), glm::vec2(0, 0));
    EXPECT_EQ(world.linear_drag(placed), 0.0f);
    EXPECT_TRUE(debug_log().contains("physics: body 7: linear drag must be >= 0, got -3; using 0"));
}

// --- queries ----------------------------------------------------------------

TEST_F(PhysicsWorldTest, QueriesFindTriggersOfShownBodiesOnly) {
    BodyDef turned;
    turned.position = {10, 0};
    // Forward becomes +x, so the offset of 4 puts the zone's centre at (14, 0), and its longer
    // side covers x 11 to 17 while y runs from -1 to 1.
    turned.angle = plane_angle(90);
    BodyId zone = world.create_body(turned, 1);
    ShapeDef long_zone = box({1, 3}, true);  // 3 along z before the turn: along x after
    long_zone.offset = {0, 4};                 // in front of the body: +x after the turn
    ASSERT_TRUE(world.add_shape(zone, long_zone, 10));
    make(BodyKind::Static, {0, 0}, 20, box({1, 1}));  // solid: never a trigger

    std::optional<glm::vec2> inside = world.inside_point(10);
    ASSERT_TRUE(inside);
    EXPECT_NEAR(inside->x, 14, 1e-4);
    EXPECT_NEAR(inside->y, 0, 1e-4);
    std::optional<Aabb> bounds = world.shape_aabb(10);
    ASSERT_TRUE(bounds);
    // The bounds may be slightly larger than the shape itself, so they are compared with more
    // tolerance than the centre.
    EXPECT_NEAR(bounds->lower.x, 11, 0.02);
    EXPECT_NEAR(bounds->upper.x, 17, 0.02);
    EXPECT_NEAR(bounds->lower.y, -1, 0.02);
    EXPECT_NEAR(bounds->upper.y, 1, 0.02);

    using Keys = std::vector<std::uint64_t>;
    EXPECT_EQ(world.triggers_at(*inside), Keys{10});
    EXPECT_EQ(world.triggers_at({16.5f, 0.5f}), Keys{10});
    EXPECT_EQ(world.triggers_at({14, 1.5f}), Keys{});  // inside the AABB's slack only
    EXPECT_EQ(world.triggers_at({0, 0}), Keys{});       // the solid box
    // The zone's corner is at (17, 1). This area starts 0.1 inside it and the next one 0.1
    // outside, so the pair pins the edge closely.
    EXPECT_EQ(world.triggers_overlapping({{16.9f, 0.9f}, {20, 5}}), Keys{10});
    EXPECT_EQ(world.triggers_overlapping({{17.1f, 1.1f}, {20, 5}}), Keys{});
    // Covers the whole solid box at the origin, which area queries must leave out just as point
    // queries do.
    EXPECT_EQ(world.triggers_overlapping({{-5, -5}, {5, 5}}), Keys{});

    // Hiding takes effect on queries at once, with no step in between, while the shape's own data
    // can still be read by key.
    world.disable(zone);
    EXPECT_EQ(world.triggers_at(*inside), Keys{});
    EXPECT_TRUE(world.inside_point(10));  // still known while hidden
    // An unknown key gives an empty optional, not a point or box at the origin that could pass for
    // a real one.
    EXPECT_FALSE(world.inside_point(999));
    EXPECT_FALSE(world.shape_aabb(999));
}

}  // namespace
}  // namespace hs
