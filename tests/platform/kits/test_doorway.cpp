// The mother pushed at a slant into a wall with a doorway: she slides along
// the wall and goes through the doorway, whatever the slant, instead of
// sticking to the wall or sliding past the opening.
#include <gtest/gtest.h>

#include <cmath>

#include "kit_fixture.h"
#include "platform/input.h"
#include "platform/kits/character.h"
#include "platform/physics.h"

using namespace hs;

namespace {

constexpr float k_wall_z = 2.0f;      // the wall runs along x, 0.3 m thick
constexpr float k_door_half = 0.55f;  // a 1.1 m doorway round x = 0

class KitDoorway : public hs::test::KitEngineTest {
protected:
    GameObject* mother = nullptr;

    // She stands touching the wall's face at x, with the scene's default
    // friction on her collider (the motor takes it off).
    void build(float x, bool with_door = true) {
        scene([&](Scene& s) {
            mother = s.create_object("Mother");
            mother->set_position({x, 0, k_wall_z - 0.15f - 0.36f});
            auto* body = mother->add_component<Rigidbody>();
            body->mass = 60;
            body->freeze_rotation = true;
            mother->add_component<CircleCollider>()->radius = 0.35f;
            mother->add_component<CharacterMotor>();
            auto wall = [&](float x0, float x1) {
                GameObject* w = s.create_object("Wall");
                w->set_position({(x0 + x1) / 2, 0, k_wall_z});
                w->add_component<BoxCollider>()->size = {x1 - x0, 2.5f, 0.3f};
            };
            if (with_door) {
                wall(-8, -k_door_half);
                wall(k_door_half, 8);
            } else {
                wall(-8, 8);
            }
        });
    }

    // Pushes the stick at `degrees` from the wall (towards it and towards
    // the doorway) for `seconds`; returns where she crossed the wall's line,
    // if she did.
    std::optional<float> push(float degrees, float towards_x, double seconds) {
        const float a = glm::radians(degrees);
        Input::get().set_axis("Horizontal", towards_x * std::cos(a));
        Input::get().set_axis("Vertical", std::sin(a));
        std::optional<float> crossed;
        for (int i = 0; i < int(seconds * 60); ++i) {
            float before = mother->position().z;
            frames(1);
            if (before < k_wall_z && mother->position().z >= k_wall_z && !crossed) crossed = mother->position().x;
        }
        return crossed;
    }
};

struct Slant {
    float start_x;
    float degrees;  // 90 is straight at the wall
};

class KitDoorwaySlant : public KitDoorway, public ::testing::WithParamInterface<Slant> {};

TEST_P(KitDoorwaySlant, PushedAtASlantSheGoesThroughTheDoorway) {
    const Slant c = GetParam();
    build(c.start_x);
    const float towards = c.start_x < 0 ? 1.0f : -1.0f;
    auto crossed = push(c.degrees, towards, 6.0);
    ASSERT_TRUE(crossed) << "stuck at " << mother->position().x << ", " << mother->position().z;
    EXPECT_LT(std::fabs(*crossed), k_door_half) << "crossed at x " << *crossed;
    EXPECT_GT(mother->position().z, k_wall_z + 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Slants, KitDoorwaySlant,
                         ::testing::Values(Slant{-2.5f, 15}, Slant{-2.5f, 30}, Slant{-2.5f, 45}, Slant{-2.5f, 60},
                                           Slant{-2.5f, 75}, Slant{-1.0f, 45}, Slant{2.0f, 30}, Slant{2.0f, 80}));

TEST_F(KitDoorway, AlongAPlainWallSheSlidesAndStaysOnHerSide) {
    build(-2.5f, false);
    EXPECT_FALSE(push(75, 1.0f, 2.0));
    // Nearly straight at it still slides her along the wall, at the part of
    // her speed that runs along it.
    EXPECT_NEAR(mother->position().x, -2.5f + 3.0f * std::cos(glm::radians(75.0f)) * 2.0f, 0.2f);
    EXPECT_LT(mother->position().z, k_wall_z);
}

TEST_F(KitDoorway, HerOwnColliderNoLongerGripsWalls) {
    build(0);
    frames(1);
    EXPECT_EQ(mother->get_component<CircleCollider>()->friction, 0.0f);
}

}  // namespace
