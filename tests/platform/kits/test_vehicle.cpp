// The car kit on an open floor: throttle along the heading up to top speed,
// steering that turns the way pressed and less at speed, braking and
// reversing, sideways grip, the frozen kinematic car, and the driving panel's
// buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "kit_fixture.h"
#include "platform/kits/touch_stick.h"
#include "platform/input.h"
#include "platform/kits/character.h"
#include "platform/kits/vehicle.h"
#include "platform/physics.h"
#include "platform/physics/ground_plane.h"
#include "platform/platform_types.h"
#include "platform/ui.h"

using namespace hs;

namespace {

constexpr double k_step = 0.02;  // one physics step per frame

class VehicleTest : public hs::test::KitEngineTest {
protected:
    // The family car: 1200 kg, 1.8 × 4 m, wheels 2.6 m apart front to back.
    void build(float heading = 0) {
        scene([&](Scene& s) {
            car = s.create_object("Car");
            car->set_rotation(y_rotation(heading));
            body = car->add_component<Rigidbody>();
            body->mass = 1200;
            body->drag = 0;
            body->angular_drag = 0;
            car->add_component<BoxCollider>()->size = {1.8f, 1.4f, 4.0f};
            vc = car->add_component<VehicleController>();
            int i = 0;
            for (glm::vec3 p : {glm::vec3{-0.75f, 0, 1.3f}, glm::vec3{0.75f, 0, 1.3f}, glm::vec3{-0.75f, 0, -1.3f},
                                glm::vec3{0.75f, 0, -1.3f}}) {
                GameObject* w = s.create_object("Wheel" + std::to_string(i), car);
                w->set_local_position(p);
                wheels[i++] = w->add_component<WheelCollider>();
            }
            GameObject* canvas = s.create_object("Canvas");
            canvas->add_component<Canvas>();
            auto button = [&](const char* name, const char* press, const char* release) {
                auto* b = s.create_object(name, canvas)->add_component<Button>();
                b->on_press.push_back({car, "VehicleController", press, {}, false});
                b->on_release.push_back({car, "VehicleController", release, {}, false});
                return b;
            };
            gas = button("Gas", "press_gas", "release_gas");
            brake = button("Brake", "press_brake", "release_brake");
            left = button("Left", "press_left", "release_left");
            right = button("Right", "press_right", "release_right");
        });
        frames(1, k_step);
    }
    void drive(double seconds) { frames(int(std::lround(seconds / k_step)), k_step); }
    float heading() const { return y_heading(car->rotation()); }
    float spin() const { return body->angular_velocity().y; }
    glm::vec2 where() const { return plane_point(car->position()); }

    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* vc = nullptr;
    WheelCollider* wheels[4] = {};
    Button *gas = nullptr, *brake = nullptr, *left = nullptr, *right = nullptr;
};

TEST_F(VehicleTest, GasDrivesStraightAlongTheHeadingUpToTopSpeed) {
    for (float h : {0.0f, 90.0f, 200.0f}) {
        SCOPED_TRACE(h);
        build(h);
        gas->press();
        drive(1);
        const float after_one = vc->forward_speed();
        drive(9);
        EXPECT_GT(after_one, 4.0f);  // 0 to 4 m/s within a second
        EXPECT_GT(vc->forward_speed(), 0.97f * vc->max_speed);
        EXPECT_LE(vc->forward_speed(), vc->max_speed);
        EXPECT_NEAR(vc->sideways_speed(), 0, 1e-3);
        EXPECT_NEAR(shortest_turn(h, heading()), 0, 0.01);
        const glm::vec2 moved = where();
        const float r = glm::radians(h);
        EXPECT_NEAR(moved.x / glm::length(moved), std::sin(r), 1e-3);
        EXPECT_NEAR(moved.y / glm::length(moved), std::cos(r), 1e-3);
    }
}

TEST_F(VehicleTest, PartialThrottleCruisesAtItsShareOfTopSpeed) {
    build();
    Input::get().set_axis("Vertical", 0.3f);
    drive(10);
    EXPECT_NEAR(vc->forward_speed(), 0.3f * vc->max_speed, 0.1f);
}

// Steady turns: the turning radius speed / spin is the wheelbase over the
// tangent of the lock at that speed, the way pressed, tighter when slow, and
// wider once the wheels stand further apart (another car model).
TEST_F(VehicleTest, SteeringTurnsTheWayPressedWithTheLockOfTheSpeed) {
    struct Case {
        const char* name;
        float stick;      // "Vertical"
        bool steer_right;
        float wheelbase;  // front to rear wheels
    };
    for (const Case& k : {Case{"fast right", 1, true, 2.6f}, Case{"fast left", 1, false, 2.6f},
                          Case{"slow right", 0.3f, true, 2.6f}, Case{"backing up right", -1, true, 2.6f},
                          Case{"long car right", 0.3f, true, 5.2f}}) {
        SCOPED_TRACE(k.name);
        build();
        for (int i = 0; i < 4; ++i) {
            glm::vec3 p = wheels[i]->game_object().local_position();
            wheels[i]->game_object().set_local_position({p.x, 0, std::copysign(k.wheelbase / 2, p.z)});
        }
        Input::get().set_axis("Vertical", k.stick);
        (k.steer_right ? right : left)->press();
        drive(8);
        const float v = vc->forward_speed();
        const float radius = v / spin();
        const float lock = vc->lock_angle(v);
        // Forward with right lock turns right (heading grows); backing up
        // swings the nose the other way.
        EXPECT_EQ(spin() > 0, k.steer_right == (v > 0)) << "speed " << v << " spin " << spin();
        EXPECT_NEAR(std::fabs(radius), k.wheelbase / std::tan(glm::radians(lock)), 0.03f * std::fabs(radius));
        EXPECT_NEAR(std::fabs(vc->steer_angle()), lock, 0.1);
    }
    // The lock narrows with speed: full at rest, steer_angle_at_speed at the top.
    EXPECT_FLOAT_EQ(vc->lock_angle(0), vc->max_steer_angle);
    EXPECT_FLOAT_EQ(vc->lock_angle(vc->max_speed), vc->steer_angle_at_speed);
}

TEST_F(VehicleTest, FrontWheelsTurnWithTheSteeringAndRearWheelsStayStraight) {
    build();
    right->press();
    drive(0.5);
    EXPECT_NEAR(vc->steer_angle(), vc->max_steer_angle, 1e-3);  // at rest: full lock
    // Turning right, the right front wheel is the inner one and turns more;
    // both point square to the same centre on the rear axle's line.
    const float inner = wheels[1]->steer_angle, outer = wheels[0]->steer_angle;
    EXPECT_GT(inner, vc->max_steer_angle);
    EXPECT_LT(outer, vc->max_steer_angle);
    EXPECT_GT(outer, 0.0f);
    const float centre_x = 2.6f / std::tan(glm::radians(vc->max_steer_angle));
    EXPECT_NEAR(2.6f / std::tan(glm::radians(inner)), centre_x - 0.75f, 1e-3);
    EXPECT_NEAR(2.6f / std::tan(glm::radians(outer)), centre_x + 0.75f, 1e-3);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(shortest_turn(0, y_heading(wheels[i]->game_object().local_rotation())), wheels[i]->steer_angle,
                    0.01);
        if (i >= 2) {
            EXPECT_EQ(wheels[i]->steer_angle, 0.0f);
        }
    }
    // Standing still, a turned wheel does not turn the car.
    EXPECT_EQ(spin(), 0.0f);
    right->release();
    drive(0.5);
    EXPECT_NEAR(vc->steer_angle(), 0, 1e-3);
}

TEST_F(VehicleTest, BrakeStopsTheCarWithinItsDistanceThenReversesAndCoastsToRest) {
    build();
    gas->press();
    drive(10);
    gas->release();
    const float v0 = vc->forward_speed();
    const float from = where().y;
    brake->press();
    int steps = 0;
    while (vc->forward_speed() > vc->stop_speed && steps < 500) {
        drive(k_step);
        ++steps;
    }
    const float a = vc->brake_force / body->mass;
    EXPECT_NEAR(where().y - from, v0 * v0 / (2 * a), 0.5f);
    EXPECT_NEAR(steps * k_step, v0 / a, 0.1);
    // Still on the brake once stopped: it backs up, no faster than reverse_speed.
    drive(6);
    EXPECT_LT(vc->forward_speed(), -0.9f * vc->reverse_speed);
    EXPECT_GE(vc->forward_speed(), -vc->reverse_speed);
    brake->release();
    drive(6);
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(spin(), 0.0f);
}

TEST_F(VehicleTest, WheelsKillSidewaysSlipUpToTheirGrip) {
    struct Case {
        float grip;
        float sideways_after;  // m/s after half a second
    };
    for (const Case& k : {Case{1.2f, 0}, Case{0, 5}}) {
        SCOPED_TRACE(k.grip);
        build();
        vc->grip = k.grip;
        body->set_velocity({5, 0, 0});  // shoved to the right
        drive(0.5);
        EXPECT_NEAR(vc->sideways_speed(), k.sideways_after, 0.01f);
        EXPECT_NEAR(shortest_turn(0, heading()), 0, 0.5);  // pushed square on, it does not spin
    }
    // Over the limit it slides wide: a hard turn at top speed on a slippery
    // road turns the car far less than on a dry one.
    float turned[2] = {};
    for (int slippery = 0; slippery < 2; ++slippery) {
        build();
        vc->grip = slippery ? 0.2f : 1.2f;
        gas->press();
        drive(10);
        right->press();
        drive(1);
        turned[slippery] = shortest_turn(0, heading());
    }
    EXPECT_GT(turned[0], 30.0f);
    EXPECT_LT(turned[1], 0.5f * turned[0]);
}

TEST_F(VehicleTest, KinematicBodyFreezesTheCarWhateverIsPressed) {
    build();
    gas->press();
    right->press();
    drive(1);
    body->set_kinematic(true);
    const glm::vec3 at = car->position();
    const float h = heading();
    drive(2);
    EXPECT_EQ(car->position(), at);
    EXPECT_EQ(heading(), h);
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    body->set_kinematic(false);
    drive(1);
    EXPECT_GT(vc->forward_speed(), 1.0f);
}

TEST_F(VehicleTest, KeyboardAxesDriveUnlessSwitchedOff) {
    build();
    Input::get().set_axis("Vertical", 1);
    Input::get().set_axis("Horizontal", 1);
    drive(2);
    EXPECT_GT(vc->forward_speed(), 5.0f);
    EXPECT_GT(spin(), 0.0f);

    Input::get().reset();
    build();
    vc->keyboard_enabled = false;
    Input::get().set_axis("Vertical", 1);
    drive(2);
    EXPECT_EQ(car->position(), glm::vec3(0.0f));
}

TEST_F(VehicleTest, HidingTheCarLetsGoOfHeldPedals) {
    build();
    gas->press();
    EXPECT_TRUE(vc->control_pressed(DriveControl::Gas));
    car->set_active(false);
    car->set_active(true);
    EXPECT_FALSE(vc->control_pressed(DriveControl::Gas));
    drive(1);
    EXPECT_EQ(car->position(), glm::vec3(0.0f));
}

}  // namespace

namespace {

// The desktop keys held together drive and steer at full strength, where the
// walker's stick keeps the diagonal to length 1; Down brakes, then reverses.
TEST_F(VehicleTest, DirectionKeysHeldTogetherGiveFullThrottleAndFullLock) {
    build();
    KeyboardStick keys;
    keys.set_key(Direction::Up, KeyState::Held);
    keys.set_key(Direction::Left, KeyState::Held);
    keys.apply();
    EXPECT_NEAR(Input::get().axis("Vertical"), 0.7071f, 1e-3);  // what the walker reads
    drive(1);
    EXPECT_FLOAT_EQ(vc->drive_input(), 1);
    EXPECT_FLOAT_EQ(vc->steer_input(), -1);
    const float fast = vc->forward_speed();
    EXPECT_GT(fast, 4.0f);
    keys.release_all();
    keys.set_key(Direction::Down, KeyState::Held);
    keys.apply();
    drive(1);
    EXPECT_LT(vc->forward_speed(), fast - 5) << "Down brakes first";
    drive(3);
    EXPECT_LT(vc->forward_speed(), -1.0f) << "then reverses";
    keys.release_all();
    keys.apply();
    EXPECT_FALSE(Input::get().keys_held());
    EXPECT_FLOAT_EQ(vc->drive_input(), 0);
}

}  // namespace
