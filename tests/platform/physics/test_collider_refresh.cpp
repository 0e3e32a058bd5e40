// Colliders changed in code after they joined the world (a car fitted to
// another model): refresh() puts the new centre and size into the world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine_fixture.h"
#include "platform/physics.h"
#include "platform/platform_types.h"

using namespace hs;

namespace {

// Keeps the name of each object that enters instead of a bare count, so a test can check who came
// in and that nobody came in twice.
struct EnterCount : Script {
    std::vector<std::string> entered;
    void on_trigger_enter(GameObject& o) override { entered.push_back(o.name()); }
};

class ColliderRefreshTest : public hs::test::EngineTest {
protected:
    void SetUp() override {
        // The function-local static runs the registrations once per process, although SetUp runs
        // before each test.
        static const bool registered = [] {
            register_platform_types();
            register_component<EnterCount>("EnterCount");
            return true;
        }();
        (void)registered;
        EngineTest::SetUp();
    }
    // A kinematic car of 1 × 1 at the origin and a zone of 1 × 1 at x = 3.
    void build() {
        // The old engine goes before the new one is built. From here until the scene is filled,
        // car, box and zone still point into the old one.
        engine.reset();
        engine = std::make_unique<Engine>();
        scene([&](Scene& s) {
            car = s.create_object("Car");
            car->add_component<Rigidbody>()->set_kinematic(true);
            box = car->add_component<BoxCollider>();
            GameObject* z = s.create_object("Zone");
            z->set_position({3, 0, 0});
            auto* trigger = z->add_component<BoxCollider>();
            trigger->is_trigger = true;
            zone = z->add_component<EnterCount>();
        });
        // The car ends at x = 0.5 and the zone starts at 2.5, so these first steps must leave the
        // zone empty.
        frames(2, 0.02);
    }
    GameObject* car = nullptr;
    BoxCollider* box = nullptr;
    EnterCount* zone = nullptr;
};

TEST_F(ColliderRefreshTest, NewSizeOrCentreReachesTheWorldOnRefresh) {
    struct Case {
        glm::vec3 center, size;
    };
    // Either change alone reaches the zone: a width of 6 spans x -3 to 3, past the zone's near
    // face at 2.5, and a centre of 3 puts the box right on it.
    for (const Case& k : {Case{{0, 0, 0}, {6, 1, 1}}, Case{{3, 0, 0}, {1, 1, 1}}}) {
        build();
        ASSERT_TRUE(zone->entered.empty());
        box->center = k.center;
        box->size = k.size;
        frames(2, 0.02);
        EXPECT_TRUE(zone->entered.empty()) << "the world keeps the old shape until refresh";
        box->refresh();
        frames(1, 0.02);
        EXPECT_EQ(zone->entered, std::vector<std::string>{"Car"});
    }
}

TEST_F(ColliderRefreshTest, RefreshWhileHiddenWaitsForTheShow) {
    build();
    // The refresh comes while the car is hidden, so the new size has to be kept and show up as an
    // enter only once the car is active again.
    car->set_active(false);
    box->size = {6, 1, 1};
    box->refresh();
    frames(2, 0.02);
    EXPECT_TRUE(zone->entered.empty());
    car->set_active(true);
    frames(1, 0.02);
    EXPECT_EQ(zone->entered, std::vector<std::string>{"Car"});
}

}  // namespace
