// The bridge between scene objects and the physics world: trigger and
// collision hooks on both objects, bodies moved by velocity or by their
// transform, hiding and destroying inside a zone, kinematic bodies, spin and
// drag, colliders on children, and physics on game time.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/physics.h"
#include "platform/platform_types.h"

using namespace hs;
using hs::test::EngineTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// One physics step per frame keeps the step count readable in the tests.
constexpr double k_step = 0.02;

// Logs every contact hook with the other object's name (and tag, when set).
struct ContactLog : Script {
    std::vector<std::string> events;
    void on_trigger_enter(GameObject& o) override { events.push_back("enter " + who(o)); }
    void on_trigger_stay(GameObject& o) override { events.push_back("stay " + who(o)); }
    void on_trigger_exit(GameObject& o) override { events.push_back("exit " + who(o)); }
    void on_collision_enter(GameObject& o) override { events.push_back("collide " + who(o)); }
    static std::string who(const GameObject& o) { return o.tag() == "Untagged" ? o.name() : o.name() + "#" + o.tag(); }

    // Runs of the same event folded into one, so the order reads plainly.
    std::vector<std::string> folded() const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (out.empty() || out.back() != e) out.push_back(e);
        return out;
    }
    long count(const std::string& e) const { return std::count(events.begin(), events.end(), e); }
};

// A pick-up that hides itself when something enters it, as coins do.
struct HideOnEnter : Script {
    void on_trigger_enter(GameObject&) override { game_object().set_active(false); }
};

// A zone script whose hook fails.
struct FailingZone : Script {
    void on_trigger_enter(GameObject&) override { throw std::runtime_error("zone broke"); }
};

class PhysicsBridgeTest : public EngineTest {
protected:
    void SetUp() override {
        static const bool registered = [] {
            register_platform_types();
            register_component<ContactLog>("ContactLog");
            register_component<HideOnEnter>("HideOnEnter");
            register_component<FailingZone>("FailingZone");
            return true;
        }();
        (void)registered;
        EngineTest::SetUp();
    }

    void steps(int n) { frames(n, k_step); }

    // A static trigger zone of the given size centred at pos.
    static GameObject* zone(Scene& s, const std::string& name, glm::vec3 pos, glm::vec3 size) {
        GameObject* z = s.create_object(name);
        z->set_position(pos);
        auto* box = z->add_component<BoxCollider>();
        box->is_trigger = true;
        box->size = size;
        z->add_component<ContactLog>();
        return z;
    }
    // A dynamic ball of radius 0.5 without drag.
    static GameObject* ball(Scene& s, const std::string& name, glm::vec3 pos) {
        GameObject* b = s.create_object(name);
        b->set_position(pos);
        b->add_component<Rigidbody>()->drag = 0;
        b->add_component<CircleCollider>()->radius = 0.5f;
        b->add_component<ContactLog>();
        return b;
    }
    static ContactLog& log_of(GameObject* o) { return *o->get_component<ContactLog>(); }
    static Rigidbody& body_of(GameObject* o) { return *o->get_component<Rigidbody>(); }
};

TEST_F(PhysicsBridgeTest, BodyMovedByVelocityThroughZoneTellsBothSidesEnterStayExit) {
    GameObject *z = nullptr, *b = nullptr;
    scene([&](Scene& s) {
        z = zone(s, "Zone", {0, 0, 0}, {2, 1, 2});
        b = ball(s, "Ball", {-3, 0, 0});
    });
    // Set before the first step, as a start() would.
    body_of(b).set_velocity({5, 0, 0});

    steps(14);  // the ball's edge reaches the zone after 15 steps of 0.1
    EXPECT_THAT(log_of(z).events, IsEmpty());
    steps(66);

    EXPECT_THAT(log_of(z).folded(), ElementsAre("enter Ball", "stay Ball", "exit Ball"));
    EXPECT_THAT(log_of(b).folded(), ElementsAre("enter Zone", "stay Zone", "exit Zone"));
    EXPECT_EQ(log_of(z).count("enter Ball"), 1);
    EXPECT_EQ(log_of(z).count("exit Ball"), 1);
    // Inside from x = -1.5 to x = 1.5: about 30 steps.
    EXPECT_NEAR(log_of(z).count("stay Ball"), 29, 2);
    EXPECT_EQ(log_of(z).count("stay Ball"), log_of(b).count("stay Zone"));
    // The body wrote its placement back: 80 steps of 0.1.
    EXPECT_NEAR(b->position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(body_of(b).velocity().x, 5.0f, 1e-4f);
}

TEST_F(PhysicsBridgeTest, SetPositionIntoZoneEntersOnTheNextStep) {
    GameObject *z = nullptr, *b = nullptr;
    scene([&](Scene& s) {
        z = zone(s, "Zone", {0, 0, 0}, {2, 1, 2});
        b = ball(s, "Ball", {-10, 0, 0});
    });
    steps(3);
    b->set_position({0, 0, 0.5f});
    EXPECT_THAT(log_of(z).events, IsEmpty());
    steps(1);
    EXPECT_THAT(log_of(z).events, ElementsAre("enter Ball"));
    EXPECT_THAT(log_of(b).events, ElementsAre("enter Zone"));
    // The hand-set placement holds: a still body is not pulled back.
    EXPECT_EQ(b->position(), glm::vec3(0, 0, 0.5f));

    steps(1);
    EXPECT_THAT(log_of(z).events, ElementsAre("enter Ball", "stay Ball"));
    b->set_position({10, 0, 0});
    steps(1);
    EXPECT_THAT(log_of(z).events, ElementsAre("enter Ball", "stay Ball", "exit Ball"));
    EXPECT_THAT(log_of(b).events, ElementsAre("enter Zone", "stay Zone", "exit Zone"));
}

TEST_F(PhysicsBridgeTest, FramesShorterThanAStepDeliverEnterOnlyWithTheStep) {
    GameObject *z = nullptr, *b = nullptr;
    scene([&](Scene& s) {
        z = zone(s, "Zone", {0, 0, 0}, {2, 1, 2});
        b = ball(s, "Ball", {-10, 0, 0});
    });
    frames(1, 0.015);  // no step yet: 0.015 of game time
    b->set_position({0, 0, 0});
    frames(1, 0.004);  // 0.019: still no step
    EXPECT_THAT(log_of(z).events, IsEmpty());
    frames(1, 0.002);  // 0.021: the first step
    EXPECT_THAT(log_of(z).events, ElementsAre("enter Ball"));
}

TEST_F(PhysicsBridgeTest, HidingTheMoverInsideGivesTheZoneAnExitAndTheMoverNothing) {
    GameObject *z = nullptr, *b = nullptr;
    scene([&](Scene& s) {
        z = zone(s, "Zone", {0, 0, 0}, {4, 1, 4});
        b = ball(s, "Ball", {0, 0, 0});
    });
    steps(2);
    ASSERT_THAT(log_of(z).events, ElementsAre("enter Ball", "stay Ball"));
    const auto mover_before = log_of(b).events;

    b->set_active(false);
    steps(3);
    EXPECT_THAT(log_of(z).events, ElementsAre("enter Ball", "stay Ball", "exit Ball"));
    EXPECT_EQ(log_of(b).events, mover_before);

    // Shown again where it was: both sides enter again.
    b->set_active(true);
    steps(1);
    EXPECT_THAT(log_of(z).events, ElementsAre("enter Ball", "stay Ball", "exit Ball", "enter Ball"));
    EXPECT_EQ(log_of(b).events.back(), "enter Zone");
}

TEST_F(PhysicsBridgeTest, HidingTheZoneGivesTheMoverAnExit) {
    GameObject *z = nullptr, *b = nullptr;
    scene([&](Scene& s) {
        z = zone(s, "Zone", {0, 0, 0}, {4, 1, 4});
        b = ball(s, "Ball", {0, 0, 0});
    });
    steps(1);
    z->set_active(false);
    steps(2);
    EXPECT_THAT(log_of(b).events, ElementsAre("enter Zone", "exit Zone"));
    EXPECT_THAT(log_of(z).events, ElementsAre("enter Ball"));
}

TEST_F(PhysicsBridgeTest, DestroyingTheMoverInsideGivesTheZoneAnExitNamingIt) {
    GameObject *z = nullptr, *b = nullptr;
    scene([&](Scene& s) {
        z = zone(s, "Zone", {0, 0, 0}, {4, 1, 4});
        b = ball(s, "Ball", {0, 0, 0});
        b->set_tag("Player");
    });
    body_of(b).set_velocity({0.5f, 0, 0});  // still inside after the steps below
    steps(2);
    Ref<GameObject> gone = b;
    engine->destroy(b);
    steps(1);  // the destroy happens at the end of this frame
    EXPECT_FALSE(gone);
    steps(2);
    EXPECT_THAT(log_of(z).folded(), ElementsAre("enter Ball#Player", "stay Ball#Player", "exit Ball#Player"));
    EXPECT_EQ(log_of(z).count("exit Ball#Player"), 1);
    EXPECT_EQ(debug_log().count_errors(), 0u);
}

TEST_F(PhysicsBridgeTest, PickUpHiddenByItsOwnEnterStillGivesTheMoverAnExit) {
    GameObject *coin = nullptr, *b = nullptr;
    scene([&](Scene& s) {
        coin = zone(s, "Coin", {0, 0, 0}, {1, 1, 1});
        coin->add_component<HideOnEnter>();
        b = ball(s, "Ball", {-10, 0, 0});
    });
    steps(1);
    b->set_position({0, 0, 0});
    steps(1);
    EXPECT_FALSE(coin->active_self());
    EXPECT_THAT(log_of(coin).events, ElementsAre("enter Ball"));
    steps(2);
    EXPECT_THAT(log_of(b).events, ElementsAre("enter Coin", "exit Coin"));
}

TEST_F(PhysicsBridgeTest, FailingHookIsLoggedAndTheOtherSideStillHearsIt) {
    GameObject *z = nullptr, *b = nullptr;
    scene([&](Scene& s) {
        z = zone(s, "Zone", {0, 0, 0}, {2, 1, 2});
        z->add_component<FailingZone>();
        b = ball(s, "Ball", {0, 0, 0});
    });
    steps(2);
    EXPECT_THAT(log_of(z).events, ElementsAre("enter Ball", "stay Ball"));
    EXPECT_THAT(log_of(b).events, ElementsAre("enter Zone", "stay Zone"));
    EXPECT_EQ(debug_log().count_errors(), 1u);
    EXPECT_TRUE(debug_log().contains("FailingZone.on_trigger_enter on Zone: zone broke"));
}

TEST_F(PhysicsBridgeTest, KinematicBodyFollowsItsTransformIntoStaticZonesAndReadsNoVelocity) {
    GameObject *z = nullptr, *b = nullptr;
    scene([&](Scene& s) {
        z = zone(s, "Zone", {0, 0, 0}, {2, 1, 2});
        b = ball(s, "Hand", {-5, 0, 0});
    });
    body_of(b).set_kinematic(true);
    body_of(b).set_velocity({-3, 0, 0});  // a kinematic body is not driven
    steps(5);
    EXPECT_EQ(b->position(), glm::vec3(-5, 0, 0));
    EXPECT_EQ(body_of(b).velocity(), glm::vec3(0.0f));

    // Moved by hand 0.3 per step: the edge crosses x = -1 on the 12th step.
    for (int i = 0; i < 11; ++i) {
        b->translate({0.3f, 0, 0});
        steps(1);
    }
    EXPECT_THAT(log_of(z).events, IsEmpty());
    b->translate({0.3f, 0, 0});
    steps(1);
    EXPECT_THAT(log_of(z).events, ElementsAre("enter Hand"));
    EXPECT_THAT(log_of(b).events, ElementsAre("enter Zone"));
    EXPECT_EQ(body_of(b).velocity(), glm::vec3(0.0f));
    EXPECT_NEAR(b->position().x, -1.4f, 1e-5f);

    // Driven again; switching mode inside the zone is not leaving it.
    body_of(b).set_kinematic(false);
    body_of(b).set_velocity({5, 0, 0});
    steps(30);
    EXPECT_NEAR(b->position().x, -1.4f + 3.0f, 1e-3f);
    steps(1);  // out since the last step; contacts see it on this one
    EXPECT_NEAR(body_of(b).velocity().x, 5.0f, 1e-4f);
    EXPECT_THAT(log_of(z).folded(), ElementsAre("enter Hand", "stay Hand", "exit Hand"));
    EXPECT_EQ(log_of(z).count("enter Hand"), 1);
}

TEST_F(PhysicsBridgeTest, TorqueSpinsTheBodyAndAngularDragStopsItExactly) {
    GameObject* b = nullptr;
    scene([&](Scene& s) { b = ball(s, "Wheel", {0, 0, 0}); });
    body_of(b).angular_drag = 3;
    body_of(b).add_torque({0, 2, 0});
    steps(1);
    const float spin = body_of(b).angular_velocity().y;
    EXPECT_GT(spin, 0.0f);  // positive about +y turns +z towards +x
    steps(1);
    const float heading = b->euler_angles().y;
    EXPECT_GT(heading, 0.0f);
    EXPECT_LT(heading, 90.0f);
    EXPECT_LT(body_of(b).angular_velocity().y, spin);  // drag at work, no torque left

    steps(250);
    EXPECT_EQ(body_of(b).angular_velocity().y, 0.0f);
    const glm::quat resting = b->rotation();
    steps(10);
    EXPECT_EQ(b->rotation(), resting);
    EXPECT_EQ(b->position(), glm::vec3(0.0f));
}

// A dynamic ball thrown at a solid body: both scripts hear one collision.
TEST_F(PhysicsBridgeTest, CollisionEnterReachesBothSolidBodiesOnce) {
    enum class Body { None, Dynamic, Kinematic };
    struct Case {
        const char* other;
        Body body;
    };
    for (const Case& c : {Case{"Wall", Body::None}, Case{"Crate", Body::Dynamic}, Case{"Door", Body::Kinematic}}) {
        SCOPED_TRACE(c.other);
        engine.reset();
        engine = std::make_unique<Engine>();
        GameObject *b = nullptr, *o = nullptr;
        scene([&](Scene& s) {
            b = ball(s, "Ball", {-3, 0, 0});
            o = s.create_object(c.other);
            o->set_position({1, 0, 0});
            if (c.body != Body::None) o->add_component<Rigidbody>()->set_kinematic(c.body == Body::Kinematic);
            o->add_component<BoxCollider>()->size = {1, 1, 4};
            o->add_component<ContactLog>();
        });
        body_of(b).set_velocity({6, 0, 0});
        steps(50);
        EXPECT_THAT(log_of(b).events, ElementsAre(std::string("collide ") + c.other));
        EXPECT_THAT(log_of(o).events, ElementsAre("collide Ball"));
        // Solid: the ball never went into the box (radius 0.5, half width 0.5).
        EXPECT_LT(b->position().x, o->position().x - 0.99f);
        if (c.body == Body::Dynamic) {
            EXPECT_GT(o->position().x, 1.0f);  // pushed
        } else {
            // Neither a wall nor a kinematic door gives way.
            EXPECT_EQ(o->position(), glm::vec3(1, 0, 0));
            EXPECT_NEAR(b->position().x, 0.0f, 0.02f);
        }
    }
}

TEST_F(PhysicsBridgeTest, ColliderOnAChildMovesWithTheParentBody) {
    GameObject *z = nullptr, *cart = nullptr, *bumper = nullptr;
    scene([&](Scene& s) {
        z = zone(s, "Gate", {2, 0, 1}, {1, 1, 1});
        cart = s.create_object("Cart");
        cart->add_component<Rigidbody>()->drag = 0;
        cart->add_component<ContactLog>();
        bumper = s.create_object("Bumper", cart);
        bumper->set_local_position({2, 0, 0});
        bumper->add_component<CircleCollider>()->radius = 0.25f;
        bumper->add_component<ContactLog>();
    });
    body_of(cart).set_velocity({0, 0, 5});

    // The bumper's edge reaches the gate (z = 0.5) once the cart passes
    // z = 0.25, during the 3rd step of 0.1. Box2D finds contacts from the
    // placements at the start of a step, so the enter comes with the 4th.
    steps(3);
    EXPECT_THAT(log_of(z).events, IsEmpty());
    steps(1);
    EXPECT_THAT(log_of(z).events, ElementsAre("enter Bumper"));
    EXPECT_THAT(log_of(bumper).events, ElementsAre("enter Gate"));
    EXPECT_THAT(log_of(cart).events, ElementsAre("enter Gate"));  // the body's owner hears it too
    EXPECT_NEAR(cart->position().z, 0.4f, 1e-4f);
    EXPECT_NEAR(bumper->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(bumper->position().z, 0.4f, 1e-4f);
    EXPECT_EQ(bumper->local_position(), glm::vec3(2, 0, 0));

    steps(20);  // past z = 1.75 the bumper has left
    EXPECT_EQ(log_of(z).folded().back(), "exit Bumper");
    EXPECT_EQ(log_of(cart).folded().back(), "exit Gate");
}

// A wheel on an axle: a push only turns it, a sensor on its rim passes a
// fixed pointer zone, and drag brings it to rest at exactly 0.
// Steps in which no static collider moved visit the moving bodies alone; a
// zone moved afterwards through its parent, or a drag set then, still
// reaches the world at the next step.
TEST_F(PhysicsBridgeTest, ZoneMovedThroughItsParentAfterQuietStepsMeetsAStillBall) {
    GameObject *holder = nullptr, *z = nullptr, *b = nullptr;
    scene([&](Scene& s) {
        holder = s.create_object("Holder");
        holder->set_position({10, 0, 0});
        z = zone(s, "Zone", {10, 0, 0}, {2, 1, 2});
        z->set_parent(holder);
        b = ball(s, "Ball", {0, 0, 0});
    });
    steps(10);
    EXPECT_THAT(log_of(z).events, IsEmpty());
    holder->set_position({0, 0, 0});
    steps(1);
    EXPECT_THAT(log_of(z).events, ElementsAre("enter Ball"));

    body_of(b).set_velocity({2, 0, 0});
    steps(2);
    const float before = body_of(b).velocity().x;
    EXPECT_NEAR(before, 2.0f, 1e-4f);
    body_of(b).drag = 5;  // 1 / (1 + 0.02 * 5) a step
    steps(5);
    EXPECT_NEAR(body_of(b).velocity().x, before * std::pow(1 / 1.1f, 5.0f), 1e-3f);
}

TEST_F(PhysicsBridgeTest, HingedWheelTurnsInPlaceAndItsRimPassesAPointer) {
    GameObject *wheel = nullptr, *notch = nullptr, *pointer = nullptr;
    scene([&](Scene& s) {
        wheel = s.create_object("Wheel");
        wheel->set_position({10, 0, 0});
        Rigidbody* rb = wheel->add_component<Rigidbody>();
        rb->angular_drag = 1.5f;
        wheel->add_component<CircleCollider>()->radius = 1;
        wheel->add_component<HingeJoint>()->anchor = {0, 0, 0};
        notch = s.create_object("Notch", wheel);
        notch->set_local_position({0, 0, 2});
        auto* c = notch->add_component<BoxCollider>();
        c->is_trigger = true;
        c->size = {0.4f, 1, 0.4f};
        pointer = zone(s, "Pointer", {12, 0, 0}, {0.2f, 1, 0.2f});  // a quarter turn clockwise from the notch
    });
    steps(1);
    EXPECT_TRUE(wheel->get_component<HingeJoint>()->connected());
    body_of(wheel).add_force({500, 0, 300});  // would throw it off its axle
    body_of(wheel).add_torque({0, 40, 0});
    steps(1);
    EXPECT_GT(body_of(wheel).angular_velocity().y, 0.0f);
    int stepped = 1;
    while (body_of(wheel).angular_velocity().y != 0.0f && stepped < 2000) {
        steps(1);
        ++stepped;
        EXPECT_NEAR(wheel->position().x, 10.0f, 1e-3f);
        EXPECT_NEAR(wheel->position().z, 0.0f, 1e-3f);
    }
    EXPECT_LT(stepped, 2000);
    EXPECT_GT(wheel->get_component<HingeJoint>()->angle(), 90.0f);  // past the pointer at least once
    EXPECT_EQ(log_of(pointer).folded().front(), "enter Notch");
    EXPECT_GE(log_of(pointer).count("enter Notch"), 1);
    EXPECT_EQ(body_of(wheel).angular_velocity().y, 0.0f);
}

TEST_F(PhysicsBridgeTest, HingeComesBackWhenItsBodyIsShownAgainAndAFaultIsSaidOnce) {
    GameObject *wheel = nullptr, *loose = nullptr;
    scene([&](Scene& s) {
        wheel = ball(s, "Wheel", {0, 0, 0});
        wheel->add_component<HingeJoint>();
        loose = s.create_object("Loose");
        loose->set_position({5, 0, 5});
        loose->add_component<CircleCollider>();
        loose->add_component<HingeJoint>();
    });
    steps(1);
    HingeJoint* hinge = wheel->get_component<HingeJoint>();
    EXPECT_TRUE(hinge->connected());
    wheel->set_active(false);
    EXPECT_FALSE(hinge->connected());
    wheel->set_active(true);
    steps(1);
    EXPECT_TRUE(hinge->connected());
    body_of(wheel).set_velocity({5, 0, 0});
    steps(5);
    EXPECT_NEAR(wheel->position().x, 0.0f, 1e-3f);

    steps(5);
    EXPECT_FALSE(loose->get_component<HingeJoint>()->connected());
    EXPECT_TRUE(debug_log().contains("physics: HingeJoint on Loose: the object has no Rigidbody to turn"));
    EXPECT_EQ(debug_log().count_errors(), 1u);
    wheel->remove_component(hinge);
    steps(1);
    body_of(wheel).set_velocity({5, 0, 0});
    steps(5);
    EXPECT_GT(wheel->position().x, 0.4f);  // free again
}

TEST_F(PhysicsBridgeTest, AtTimeScaleOneThousandthPhysicsCoversOneThousandthOfTheDistance) {
    GameObject* b = nullptr;
    scene([&](Scene& s) { b = ball(s, "Ball", {0, 0, 0}); });
    body_of(b).set_velocity({1, 0, 0});

    engine->set_time_scale(0.001);
    frames(1200);  // 20 s of real time at 60 frames a second
    const float slow = b->position().x;

    engine->set_time_scale(1);
    frames(1200);
    const float fast = b->position().x - slow;

    EXPECT_NEAR(fast, 20.0f, 1e-2f);
    EXPECT_NEAR(slow, fast / 1000, 1e-5f);
    EXPECT_GT(slow, 0.0f);
}

}  // namespace

// The player's hand: a trigger on a child of her body, with a kinematic
// body of its own so it follows her and can reach out on its own.
TEST_F(PhysicsBridgeTest, AHandWithItsOwnKinematicBodyFollowsItsOwnerAndReachesAZone) {
    GameObject *z = nullptr, *player = nullptr, *hand = nullptr;
    scene([&](Scene& s) {
        z = zone(s, "Shelf", {3, 0, 0}, {1, 1, 1});
        player = ball(s, "Player", {0, 0, 0});
        hand = s.create_object("Hand", player);
        hand->set_tag("Hand");
        hand->set_local_position({0.3f, 0, 0});
        hand->add_component<Rigidbody>()->set_kinematic(true);
        auto* c = hand->add_component<CircleCollider>();
        c->radius = 0.1f;
        c->is_trigger = true;
    });
    steps(2);
    EXPECT_THAT(log_of(z).events, IsEmpty());
    // She walks 1 m towards the shelf; the hand comes along.
    body_of(player).set_velocity({1, 0, 0});
    steps(50);
    body_of(player).set_velocity({0, 0, 0});
    EXPECT_NEAR(hand->position().x, 1.3f, 0.05f);
    EXPECT_THAT(log_of(z).events, IsEmpty());
    // The pick animation brings the hand to the shelf.
    hand->set_position({3, 0, 0});
    steps(1);
    EXPECT_THAT(log_of(z).folded(), ElementsAre("enter Hand#Hand"));
    hand->set_local_position({0.3f, 0, 0});
    steps(2);
    EXPECT_THAT(log_of(z).folded(), ElementsAre("enter Hand#Hand", "exit Hand#Hand"));
}
