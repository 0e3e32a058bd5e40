// The family member who walks to the parked car: a fixed step per frame
// whatever the frame rate, and the hand-over to driving on reaching the
// "DummyCar".
#include <gtest/gtest.h>

#include <string>

#include "family/Game_Controller.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/physics/ground_plane.h"
#include "tests/world/world_fixture.h"
#include "world/Walk_Handler.h"

using namespace hs;

namespace {

// Keeps plain pointers into the scene it builds. They are filled while the scene is built, so they
// are null before launch_walk() and stale once the host is torn down; a restarted test must call
// launch_walk() again.
class WalkHandlerTest : public test::WorldTest {
protected:
    // The walker at the origin, the parked car `gap` metres ahead along +x.
    void launch_walk(float gap = 10) {
        // gap is captured by value because WorldTest keeps this builder in a member, where it
        // outlives the call to launch_walk().
        launch([this, gap](Scene& s) {
            auto obj = [&](const std::string& name, bool shown = true) {
                GameObject* g = s.create_object(name);
                g->set_active(shown);
                return g;
            };
            // Starting from true gives the later check for false its meaning: a flag that was
            // already false would pass without being cleared.
            Walk_Handler::IsMove = true;  // the first frame clears it
            gc = obj("GameController")->add_component<Game_Controller>();
            gc->Car = obj("Car", false);
            gc->Car->add_component<Rigidbody>()->set_kinematic(true);  // frozen by the pick-up zone
            gc->CarController = obj("DrivingControls", false);
            gc->CarCamera = obj("CarCamera", false);
            gc->StartCamera = obj("StartCamera");
            dummy = obj("DummyCar");
            dummy->set_position({gap, 0, 0});
            dummy->set_rotation(y_rotation(180));
            // The half turn leaves the 1.8 m width along x, so the near side is 0.9 m before the
            // car's centre.
            dummy->add_component<BoxCollider>()->size = {1.8f, 1.4f, 4};
            gc->DummyCar = dummy;

            walker = obj("Jhon");
            walker->add_component<Rigidbody>()->set_kinematic(true);
            auto* feet = walker->add_component<CircleCollider>();
            feet->is_trigger = true;
            feet->radius = 0.3f;
            anim = walker->add_component<Animator>();
            walk = walker->add_component<Walk_Handler>();
            walk->target = dummy;
            walk->Obj_Active.push_back(obj("SchoolGate", false));
            walk->ObjectDiactive.push_back(obj("WalkingCamera"));
        });
        frames(1);
        // The opening's view is over: the walk is watched from the cut-scene camera.
        gc->StartCamera->set_active(true);
        // Static, so it outlives a scene: the hand-over test ends with it true, and the standing
        // test needs it false at the start.
        Game_Controller::isCarActive = false;
    }

    Game_Controller* gc = nullptr;
    GameObject* walker = nullptr;
    GameObject* dummy = nullptr;
    Animator* anim = nullptr;
    Walk_Handler* walk = nullptr;
};

TEST_F(WalkHandlerTest, StandsUntilRaisedThenStepsTheSameDistanceEachFrame) {
    struct Case {
        double fps;
        float metres_in_a_second;
    };
    // Both rates come to 0.005 m a frame: 60 frames make 0.3 m, 30 make 0.15 m. A step scaled by
    // time would cover the same distance in both cases.
    for (const Case& k : {Case{60, 0.3f}, Case{30, 0.15f}}) {
        SCOPED_TRACE(k.fps);
        launch_walk();
        EXPECT_FALSE(Walk_Handler::IsMove) << "cleared on the first frame";
        frames(10);
        EXPECT_EQ(walker->position(), glm::vec3(0.0f));

        Walk_Handler::IsMove = true;
        frames(int(k.fps), 1 / k.fps);
        EXPECT_NEAR(walker->position().x, k.metres_in_a_second, 1e-4f);
        EXPECT_NEAR(walker->position().z, 0, 1e-6f);
        EXPECT_NEAR(y_heading(walker->rotation()), 90, 0.01f);  // facing the car
        EXPECT_TRUE(anim->get_bool("Walk"));
        // A fresh world for the next rate. The test framework calls TearDown() once more after the
        // body, which pairs with the last SetUp().
        TearDown();
        SetUp();
    }
}

TEST_F(WalkHandlerTest, ReachingTheDummyCarHandsOverToDriving) {
    launch_walk(1.5f);
    Walk_Handler::IsMove = true;
    // 1.5 m less the car's half width and her feet: about 0.3 m, 60 frames.
    for (int i = 0; i < 600 && Walk_Handler::IsMove; ++i) frames(1);
    ASSERT_FALSE(Walk_Handler::IsMove) << "never reached the car " << errors();
    EXPECT_LT(walker->position().x, 0.7f);

    EXPECT_TRUE(gc->Car->active_self());
    EXPECT_EQ(gc->Car->position(), dummy->position());
    EXPECT_NEAR(y_heading(gc->Car->rotation()), 180, 0.01f);
    EXPECT_FALSE(dummy->active_self());
    EXPECT_TRUE(gc->CarController->active_self());
    EXPECT_FALSE(gc->Car->get_component<Rigidbody>()->is_kinematic()) << "the car can be driven on";
    EXPECT_TRUE(Game_Controller::isCarActive);
    EXPECT_TRUE(gc->CarCamera->active_self());
    EXPECT_FALSE(gc->StartCamera->active_self());
    EXPECT_TRUE(engine().scenes().active_scene()->find("SchoolGate", true)->active_self());
    EXPECT_FALSE(engine().scenes().active_scene()->find("WalkingCamera", true)->active_self());
    EXPECT_TRUE(anim->get_bool("Walk")) << "left walking";

    // She has stopped.
    const glm::vec3 stood = walker->position();
    // Walking on for these 30 frames would move her another 0.15 m.
    frames(30);
    EXPECT_EQ(walker->position(), stood);
    EXPECT_EQ(errors(), "");
}

// IsMove stays false here, so putting her inside the dummy's collider must not start the
// hand-over; three frames give the overlap time to be reported.
TEST_F(WalkHandlerTest, TheDummyCarMeansNothingWhileStanding) {
    launch_walk();
    walker->set_position(dummy->position());
    frames(3);
    EXPECT_FALSE(gc->Car->active_self());
    EXPECT_TRUE(dummy->active_self());
    EXPECT_FALSE(Game_Controller::isCarActive);
    EXPECT_TRUE(gc->StartCamera->active_self());
}

}  // namespace
