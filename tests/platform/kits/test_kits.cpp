// The character motor, the follow camera, the touch sticks and the keyboard
// stick, driven frame by frame in small scenes.
#include <gtest/gtest.h>

#include <cmath>

#include "kit_fixture.h"
#include "platform/input.h"
#include "platform/kits/character.h"
#include "platform/kits/follow_camera.h"
#include "platform/kits/touch_stick.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/physics/ground_plane.h"
#include "platform/platform_types.h"
#include "platform/scene_file.h"
#include "platform/ui.h"

using namespace hs;

namespace {

class KitTest : public hs::test::KitEngineTest {
protected:
    // Reads and writes go through the shared Input::get() instance, so an axis set once stays in
    // force over the following frames, like a key held down.
    static float axis(const char* name) { return Input::get().axis(name); }
    static void set_axis(const char* name, float v) { Input::get().set_axis(name, v); }
};

// ---- the character ----------------------------------------------------------------

class KitCharacter : public KitTest {
protected:
    // These stay null until build() has run, so each test calls build() before it touches them.
    GameObject* mother = nullptr;
    CharacterMotor* motor = nullptr;
    Rigidbody* body = nullptr;

    // Mother at the origin facing +z, with a dynamic body; extra builds the rest.
    void build(std::function<void(Scene&)> extra = {}) {
        scene([&](Scene& s) {
            mother = s.create_object("Mother");
            body = mother->add_component<Rigidbody>();
            mother->add_component<CircleCollider>()->radius = 0.3f;
            motor = mother->add_component<CharacterMotor>();
            // Runs last, when mother, body and motor are already set, so a callback can parent
            // objects to mother or fill in the motor's fields.
            if (extra) extra(s);
        });
    }
};

TEST_F(KitCharacter, HoldingRightForASecondWalksMoveSpeedMetresAndFacesPlusX) {
    build();
    set_axis("Horizontal", 1);
    // Sixty frames make one second, or 50 physics steps of 0.02 s. With the first step idle, 49
    // steps at 3 m/s cover 2.94 m, which is why the distance check allows 0.1.
    frames(60);
    // 50 steps; the first runs before the motor has set a velocity.
    EXPECT_NEAR(mother->position().x, motor->move_speed, 0.1f);
    EXPECT_NEAR(mother->position().z, 0.0f, 1e-4f);
    EXPECT_NEAR(y_heading(mother->rotation()), 90.0f, 0.01f);
    EXPECT_NEAR(glm::length(body->velocity()), motor->move_speed, 1e-4f);
    EXPECT_NEAR(motor->move_direction().x, 1.0f, 1e-6f);
}

TEST_F(KitCharacter, TurnsAtTurnSpeedNotAtOnce) {
    build();
    motor->turn_speed = 90;
    set_axis("Horizontal", -1);  // wants to face -x (270)
    frames(30);                  // 25 steps of 0.02 s at 90 deg/s
    // From heading 0 to 270 the short way is 90 degrees to the left, and 25 × 0.02 × 90 = 45
    // degrees of it are done, giving 315. One step is 1.8 degrees, so the 0.5 tolerance would
    // catch a single step too many or too few.
    EXPECT_NEAR(y_heading(mother->rotation()), 360.0f - 45.0f, 0.5f);
    // Only about y, whatever it started with.
    EXPECT_NEAR(mother->up().y, 1.0f, 1e-5f);
}

TEST_F(KitCharacter, NoInputMeansExactlyZeroVelocityAndNoDrift) {
    build();
    set_axis("Horizontal", 1);
    frames(20);
    set_axis("Horizontal", 0);
    // Two frames last about 33 ms, longer than a 20 ms physics step, so at least one step falls
    // between letting go and the check.
    frames(2);
    // Compared exactly, not with a tolerance: a tiny leftover velocity would add up to visible
    // drift over the two seconds that follow.
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    const glm::vec3 stopped = mother->position();
    const float heading = y_heading(mother->rotation());
    frames(120);
    EXPECT_EQ(mother->position(), stopped);
    EXPECT_EQ(y_heading(mother->rotation()), heading);
    EXPECT_EQ(motor->move_direction(), glm::vec3(0.0f));
}

TEST_F(KitCharacter, DiagonalStickIsClampedToFullSpeed) {
    build();
    set_axis("Horizontal", 1);
    set_axis("Vertical", 1);
    frames(10);
    // The raw stick (1, 1) has length 1.41, so limiting each axis separately would still let her
    // run 41 percent too fast on diagonals. The whole vector has to be scaled down, which keeps x
    // and z equal.
    EXPECT_NEAR(glm::length(body->velocity()), motor->move_speed, 1e-4f);
    EXPECT_NEAR(body->velocity().x, body->velocity().z, 1e-4f);
}

// The heading is in degrees and the expected direction is a unit vector in world space. Its y is
// not compared.
struct RelativeCase {
    float camera_heading;
    glm::vec2 stick;
    glm::vec3 expected_direction;
};

class KitCharacterRelative : public KitCharacter, public ::testing::WithParamInterface<RelativeCase> {};

TEST_P(KitCharacterRelative, StickIsRelativeToTheCameraHeading) {
    const RelativeCase c = GetParam();
    build([&](Scene& s) {
        GameObject* cam = s.create_object("Cam");
        // The rightmost rotation applies first, so the camera is pitched by 30 degrees about its
        // own x axis and then turned to the heading. The motor must drop that pitch: a forward
        // vector merely flattened would have length cos 30 = 0.87 and miss the expected 1.
        cam->set_rotation(y_rotation(c.camera_heading) * glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
        motor->camera = cam;
    });
    set_axis("Horizontal", c.stick.x);
    set_axis("Vertical", c.stick.y);
    frames(60);
    const glm::vec3 d = motor->move_direction();
    EXPECT_NEAR(d.x, c.expected_direction.x, 1e-5f);
    EXPECT_NEAR(d.z, c.expected_direction.z, 1e-5f);
    // Normalising needs a non-zero position, which a second of walking from the origin provides.
    // The looser tolerance suits a path added up over many steps, whereas move_direction() is read
    // directly.
    const glm::vec3 travelled = glm::normalize(mother->position());
    EXPECT_NEAR(travelled.x, c.expected_direction.x, 1e-3f);
    EXPECT_NEAR(travelled.z, c.expected_direction.z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Headings, KitCharacterRelative,
                         ::testing::Values(RelativeCase{90, {0, 1}, {1, 0, 0}},    // camera faces +x: forward is +x
                                           RelativeCase{90, {1, 0}, {0, 0, -1}},   // its right is -z
                                           RelativeCase{180, {0, 1}, {0, 0, -1}},
                                           RelativeCase{0, {-1, 0}, {-1, 0, 0}}));

TEST_F(KitCharacter, WallStopsHer) {
    build([](Scene& s) {
        GameObject* wall = s.create_object("Wall");
        wall->set_position({2, 0, 0});
        wall->add_component<BoxCollider>()->size = {1, 1, 4};  // its near face at x = 1.5
    });
    set_axis("Horizontal", 1);
    // Two seconds at 3 m/s would carry her about 6 m without the wall. Her centre should rest one
    // radius before the face, at 1.5 - 0.3 = 1.2; the upper bound allows 2 cm of overlap, and the
    // lower bound proves that she got there at all.
    frames(120);
    EXPECT_LT(mother->position().x, 1.5f - 0.3f + 0.02f);
    EXPECT_GT(mother->position().x, 1.1f);
    EXPECT_NEAR(mother->position().z, 0.0f, 0.01f);
}

TEST_F(KitCharacter, OverrideWinsOverInputUntilCleared) {
    build();
    set_axis("Horizontal", 1);
    // The axis and the override point in opposite directions, so the sign of the velocity tells
    // which one won.
    motor->set_input({-1, 0});
    frames(3);
    EXPECT_NEAR(body->velocity().x, -motor->move_speed, 1e-4f);
    motor->clear_input();
    frames(1);
    EXPECT_NEAR(body->velocity().x, motor->move_speed, 1e-4f);
}

TEST_F(KitCharacter, InputDisabledIgnoresThePlayerButNotTheOverride) {
    build();
    motor->input_enabled = false;
    set_axis("Vertical", 1);
    frames(10);
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(mother->position(), glm::vec3(0.0f));
    // input_enabled gates the axes but not set_input(), so a script can still walk her while the
    // player is locked out. Half a stick gives half of move_speed.
    motor->set_input({0, 0.5f});
    frames(1);
    EXPECT_NEAR(body->velocity().z, 0.5f * motor->move_speed, 1e-4f);
}

TEST_F(KitCharacter, DrivesTheAnimatorOnAChild) {
    Animator* anim = nullptr;
    // The animator sits on a child object, so the motor has to search below its own object to find
    // it. Using mother as the parent works because the callback runs after she is created.
    build([&](Scene& s) { anim = s.create_object("Model", mother)->add_component<Animator>(); });
    set_axis("Vertical", 0.5f);
    frames(3);
    EXPECT_TRUE(anim->get_bool("Walk"));
    // Speed holds the stick's fraction, 0.5 here, and not metres per second.
    EXPECT_FLOAT_EQ(anim->get_float("Speed"), 0.5f);
    set_axis("Vertical", 0);
    frames(1);
    EXPECT_FALSE(anim->get_bool("Walk"));
    EXPECT_FLOAT_EQ(anim->get_float("Speed"), 0.0f);
}

TEST_F(KitCharacter, SwitchingTheMotorOffStopsHer) {
    Animator* anim = nullptr;
    build([&](Scene&) { anim = mother->add_component<Animator>(); });
    set_axis("Vertical", 1);
    frames(5);
    // The axis is still at 1 and the position is taken before another frame runs. Since it must
    // match exactly 30 frames later, switching off has to clear the body's velocity itself;
    // otherwise the next physics step would carry her on.
    motor->set_enabled(false);
    const glm::vec3 at = mother->position();
    frames(30);
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(mother->position(), at);
    EXPECT_FALSE(anim->get_bool("Walk"));
}

TEST_F(KitCharacter, WithoutABodyItMovesTheTransformAndSaysSo) {
    scene([&](Scene& s) {
        mother = s.create_object("Mother");
        motor = mother->add_component<CharacterMotor>();
    });
    set_axis("Horizontal", 1);
    frames(60);
    // The expected 3.0 is one second at the default move_speed, so the fallback without a body
    // covers the same ground as the physics path.
    EXPECT_NEAR(mother->position().x, 3.0f, 0.1f);
    EXPECT_TRUE(debug_log().contains("CharacterMotor on Mother: no Rigidbody"));
}

// ---- the follow camera -----------------------------------------------------------

class KitFollowCamera : public KitTest {
protected:
    GameObject* mother = nullptr;
    GameObject* cam_object = nullptr;
    FollowCamera* cam = nullptr;

    // A smoothing of 0 makes the camera follow exactly, which lets tests compare positions frame
    // by frame; larger values make it lag. No frame runs here, so the camera is not in place until
    // a test calls frames() or snap().
    void build(float smoothing) {
        scene([&](Scene& s) {
            mother = s.create_object("Mother");
            mother->set_position({1, 0, 2});
            cam_object = s.create_object("Cam");
            cam = cam_object->add_component<FollowCamera>();
            cam->target = mother;
            cam->distance = 4;
            cam->height = 2;
            cam->smoothing = smoothing;
        });
    }
    // Behind the target at heading degrees with the orbit at rest.
    glm::vec3 behind(float heading) const {
        // The 2 and 4 repeat the height and distance set in build() and must change with them. For
        // a target at (5, 0, -1) with heading 90, the offset (0, 0, -4) turns into (-4, 0, 0),
        // giving (1, 2, -1).
        return mother->position() + glm::vec3(0, 2, 0) + y_rotation(heading) * glm::vec3(0, 0, -4);
    }
};

void expect_near(glm::vec3 a, glm::vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(KitFollowCamera, SnapPlacesItBehindAndLookingAtTheTarget) {
    build(0.3f);
    mother->set_rotation(y_rotation(90));
    mother->set_position({5, 0, -1});
    cam->set_orbit(40, 30);
    // No frame runs before the checks, so snap() has to place the camera by itself, ignore the 0.3
    // smoothing and set the orbit of 40 and 30 back to zero.
    cam->snap();
    expect_near(cam_object->position(), {1, 2, -1}, 1e-5f);
    expect_near(cam_object->forward(), glm::normalize(mother->position() - cam_object->position()), 1e-5f);
    EXPECT_NEAR(y_heading(cam_object->rotation()), 90.0f, 1e-3f);
    EXPECT_EQ(cam->orbit_yaw(), 0.0f);
    EXPECT_EQ(cam->orbit_pitch(), 0.0f);
}

TEST_F(KitFollowCamera, SwingsBehindTheTargetAfterItTurns) {
    build(0.2f);
    frames(1);  // first frame places it at once
    expect_near(cam_object->position(), behind(0), 1e-5f);
    mother->set_rotation(y_rotation(120));
    frames(1);
    const float after_one = y_heading(cam_object->rotation());
    EXPECT_GT(after_one, 1.0f);     // on its way...
    EXPECT_LT(after_one, 30.0f);    // ...but smoothed
    // Three seconds is fifteen times the smoothing value of 0.2, long enough for the remaining lag
    // to fall below the tolerances.
    frames(180);
    expect_near(cam_object->position(), behind(120), 1e-3f);
    EXPECT_NEAR(y_heading(cam_object->rotation()), 120.0f, 0.01f);
}

TEST_F(KitFollowCamera, FollowsTheWalkingMotherInTheSameFrame) {
    build(0);
    mother->add_component<Rigidbody>();
    mother->add_component<CircleCollider>();
    mother->add_component<CharacterMotor>();
    set_axis("Vertical", 1);
    for (int i = 0; i < 30; ++i) {
        frames(1);
        // behind() uses the target's position after the frame, so the camera has to move later in
        // the frame than the motor and the physics. A camera one frame late would trail by about 3
        // / 60 = 0.05 m, far beyond the tolerance.
        expect_near(cam_object->position(), behind(0), 1e-5f);
    }
    // She starts at z = 2 and walks half a second at 3 m/s, ending near 3.5. Without this check
    // the loop would also pass if she never moved.
    EXPECT_GT(mother->position().z, 3.0f);
}

TEST_F(KitFollowCamera, MouseXOrbitsAtOrbitSpeed) {
    build(0);
    set_axis("Mouse X", 0.5f);
    frames(60);  // one second
    EXPECT_NEAR(cam->orbit_yaw(), 0.5f * cam->orbit_speed, 0.01f);
    // The target faces heading 0, so the camera's heading equals the orbit yaw: 0.5 × 120 degrees
    // a second × 1 s = 60.
    EXPECT_NEAR(y_heading(cam_object->rotation()), 60.0f, 0.01f);
    expect_near(cam_object->position(), behind(60), 1e-4f);
}

struct PitchCase {
    float mouse_y;
    float expected_pitch;  // with min -20, max 60
};
class KitFollowCameraPitch : public KitFollowCamera, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(KitFollowCameraPitch, MouseYTiltsAndThePitchClamps) {
    build(0);
    set_axis("Mouse Y", GetParam().mouse_y);
    // Two seconds of full deflection would tilt by 240 degrees, far past either limit, so the
    // outer cases end on the clamp.
    frames(120);
    // The pitch swings the camera on an arc of radius 4 around a point 2 above the target. At 60
    // degrees it stands 2 + 3.46 = 5.46 up and 2 back; at -20 it drops to about 0.63 up and 3.76
    // back.
    const float p = glm::radians(GetParam().expected_pitch);
    EXPECT_NEAR(cam->orbit_pitch(), GetParam().expected_pitch, 1e-4f);
    expect_near(cam_object->position(),
                mother->position() + glm::vec3(0, 2 + 4 * std::sin(p), -4 * std::cos(p)), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Directions, KitFollowCameraPitch,
                         ::testing::Values(PitchCase{1, -20},     // look up: the camera drops to min_pitch
                                           PitchCase{-1, 60},     // look down: it rises to max_pitch
                                           PitchCase{-0.1f, 24}));  // 0.1 × 120 deg/s × 2 s, inside the range

// A rig script turns the camera by turning the rig, and tilts it through the
// kit's class-level look offset; a hidden rig turns and tilts nothing.
TEST_F(KitFollowCamera, ARigTurnsItAndTheLookOffsetTiltsIt) {
    build(0);
    // Created in the running scene, because this fixture's build() takes no callback for extra
    // objects.
    GameObject* rig = engine->scenes().active_scene()->create_object("Rig");
    cam->rig = rig;
    rig->set_rotation(y_rotation(90));
    FollowCamera::look_offset = 30;
    frames(1);
    // At 30 degrees the camera rises by 4 × 0.5 = 2 and stands 3.46 back, all turned by the rig's
    // 90 degrees instead of the target's own heading.
    const float p = glm::radians(30.0f);
    expect_near(cam_object->position(),
                mother->position() + glm::vec3(0, 2, 0) + y_rotation(90) * glm::vec3(0, 4 * std::sin(p), -4 * std::cos(p)),
                1e-4f);
    EXPECT_EQ(cam->orbit_pitch(), 0.0f);  // the offset is not the orbit's own
    FollowCamera::look_offset = 500;      // kept within the camera's limits
    frames(1);
    const float top = glm::radians(60.0f);
    expect_near(cam_object->position(),
                mother->position() + glm::vec3(0, 2, 0) + y_rotation(90) * glm::vec3(0, 4 * std::sin(top), -4 * std::cos(top)),
                1e-4f);
    // look_offset is still 500 here, so the return to behind(0) shows that a hidden rig switches
    // off the tilt as well as the turn.
    rig->set_active(false);
    frames(1);
    EXPECT_NEAR(y_heading(cam_object->rotation()), 0.0f, 1e-3f);
    expect_near(cam_object->position(), behind(0), 1e-4f);
}

TEST_F(KitFollowCamera, ShownAgainItJumpsIntoPlace) {
    build(0.5f);
    frames(1);
    cam_object->set_active(false);
    // The target moves about 40 m while the camera is hidden. With 0.5 smoothing, easing from the
    // old place would leave the camera far away after one frame, so being shown again must count
    // as a first placement.
    mother->set_position({30, 0, 30});
    mother->set_rotation(y_rotation(270));
    frames(1);
    cam_object->set_active(true);
    frames(1);
    expect_near(cam_object->position(), behind(270), 1e-4f);
    EXPECT_EQ(engine->find_object_of_type<FollowCamera>(), cam);
}

// ---- the touch sticks -------------------------------------------------------------

class KitTouchStick : public KitTest {
protected:
    GameObject* pad = nullptr;
    TouchStick* stick = nullptr;
    void build(StickMode mode = StickMode::Stick) {
        scene([&](Scene& s) {
            GameObject* canvas = s.create_object("Canvas");
            // The stick needs this parent canvas, since whether it accepts a press depends on the
            // canvas being enabled.
            canvas->add_component<Canvas>();
            pad = s.create_object("MoveStick", canvas);
            stick = pad->add_component<TouchStick>();
            stick->mode = mode;
        });
    }
};

struct DragCase {
    const char* what;
    glm::vec2 offset;  // screen pixels from the press point, y down
    glm::vec2 expected;
};

class KitTouchStickDrag : public KitTouchStick, public ::testing::WithParamInterface<DragCase> {};

TEST_P(KitTouchStickDrag, WritesTheNormalisedOffset) {
    build();
    // The press point is arbitrary because the stick measures from wherever the finger lands. The
    // expected values therefore depend on the offset alone.
    const glm::vec2 at{200, 500};
    ASSERT_TRUE(stick->press(at));
    ASSERT_TRUE(stick->drag(at + GetParam().offset));
    EXPECT_NEAR(axis("Horizontal"), GetParam().expected.x, 1e-5f) << GetParam().what;
    EXPECT_NEAR(axis("Vertical"), GetParam().expected.y, 1e-5f) << GetParam().what;
    // The knob stays inside the rim even when the finger goes far beyond it; the small slack
    // covers rounding.
    EXPECT_LE(glm::length(stick->knob_offset()), stick->radius + 1e-4f);
}

// The range from dead zone to rim is stretched to 0..1, so the output starts at zero instead of
// jumping to 0.1. With a radius of 80, a drag of 40 px is 0.5 of the way out and gives 0.4 / 0.9 =
// 0.444.
const float k_half = (0.5f - 0.1f) / 0.9f;  // half way out, past a 0.1 dead zone
const float k_diag = std::sqrt(0.5f);

// The dead zone applies to the length of the offset, not to each axis: (5, -5) is 7.07 px long, or
// 0.088 of the radius, and so counts as nothing. Screen y grows downwards, which is why a drag of
// (200, 200) gives a negative vertical value.
INSTANTIATE_TEST_SUITE_P(Offsets, KitTouchStickDrag,
                         ::testing::Values(DragCase{"right at the rim", {80, 0}, {1, 0}},
                                           DragCase{"up the screen is +vertical", {0, -80}, {0, 1}},
                                           DragCase{"past the rim clamps", {400, 0}, {1, 0}},
                                           DragCase{"diagonal past the rim", {200, 200}, {k_diag, -k_diag}},
                                           DragCase{"inside the dead zone", {5, -5}, {0, 0}},
                                           DragCase{"half way, rescaled", {-40, 0}, {-k_half, 0}}));

TEST_F(KitTouchStick, ReleaseClearsAndLaterDragsAreIgnored) {
    build();
    stick->press({100, 100});
    stick->drag({180, 100});
    ASSERT_EQ(axis("Horizontal"), 1.0f);
    EXPECT_TRUE(stick->release());
    EXPECT_EQ(axis("Horizontal"), 0.0f);
    EXPECT_EQ(axis("Vertical"), 0.0f);
    // This point is above the press point and would push Vertical up if the released stick still
    // listened.
    EXPECT_FALSE(stick->drag({180, 20}));
    EXPECT_EQ(axis("Vertical"), 0.0f);
    EXPECT_FALSE(stick->held());
}

TEST_F(KitTouchStick, AStickNotHeldLeavesTheAxesToTheKeyboard) {
    build();
    set_axis("Horizontal", -1);
    // An idle stick must not write zeros each frame, or it would wipe out what the keys have just
    // set.
    frames(3);
    EXPECT_EQ(axis("Horizontal"), -1.0f);
}

TEST_F(KitTouchStick, HidingItWhileHeldClearsTheAxes) {
    build();
    stick->press({100, 100});
    stick->drag({100, 20});
    ASSERT_EQ(axis("Vertical"), 1.0f);
    // No frame runs after this, so hiding has to clear the axes at once. Otherwise Vertical would
    // stay at 1 with no finger left to release it, and she would walk on.
    pad->set_active(false);
    EXPECT_EQ(axis("Vertical"), 0.0f);
    EXPECT_FALSE(stick->held());
    EXPECT_FALSE(stick->press({100, 100}));  // hidden: takes no finger
}

TEST_F(KitTouchStick, ACanvasSwitchedOffTakesNoPress) {
    build();
    // Only the Canvas component is switched off and the pad object itself stays active, so press()
    // has to look at its canvas as well as at its own state.
    engine->find("Canvas")->get_component<Canvas>()->set_enabled(false);
    EXPECT_FALSE(stick->press({100, 100}));
    EXPECT_FALSE(stick->held());
}

TEST_F(KitTouchStick, LookPadWritesTheMovementOfEachFrame) {
    build(StickMode::LookPad);
    stick->sensitivity = 0.05f;
    // A marker value: the look pad must leave it alone both while dragging and on release.
    set_axis("Horizontal", 0.25f);
    stick->press({600, 300});
    stick->drag({605, 300});
    stick->drag({610, 296});  // both moves land in the same frame
    // The moves add up until the frame takes them: (5, 0) and (5, -4) make (10, -4), which becomes
    // 0.5 and 0.2 after scaling and flipping y.
    frames(1);
    EXPECT_NEAR(axis("Mouse X"), 10 * 0.05f, 1e-6f);
    EXPECT_NEAR(axis("Mouse Y"), 4 * 0.05f, 1e-6f);  // up the screen is +y
    // The collected movement is used up by the frame that reads it. Were it kept, a finger resting
    // on the pad would go on turning the camera.
    frames(1);  // held still
    EXPECT_EQ(axis("Mouse X"), 0.0f);
    EXPECT_EQ(axis("Mouse Y"), 0.0f);
    // Measured from the last drag point at x = 610 and not from the press at 600, hence -20.
    stick->drag({590, 300});
    frames(1);
    EXPECT_NEAR(axis("Mouse X"), -20 * 0.05f, 1e-6f);
    stick->release();
    EXPECT_EQ(axis("Mouse X"), 0.0f);
    EXPECT_EQ(axis("Horizontal"), 0.25f);  // the move axes are not its own
}

TEST_F(KitTouchStick, LookPadOrbitsTheFollowCamera) {
    build(StickMode::LookPad);
    GameObject* mother = engine->scenes().active_scene()->create_object("Mother");
    GameObject* cam_object = engine->scenes().active_scene()->create_object("Cam");
    auto* cam = cam_object->add_component<FollowCamera>();
    cam->target = mother;
    cam->smoothing = 0;
    stick->sensitivity = 0.01f;
    stick->press({600, 300});
    for (int i = 0; i < 60; ++i) {
        stick->drag({600.0f + 50 * (i + 1), 300});  // 50 px a frame -> 0.5
        // The camera has to read the axis in the same frame that the pad writes it. Each frame
        // adds one degree, so a lag of one frame would end at 59 instead of 60 and fail the check.
        frames(1);
    }
    EXPECT_NEAR(cam->orbit_yaw(), 0.5f * cam->orbit_speed, 0.01f);
}

// ---- the keyboard stick -----------------------------------------------------------

struct KeysCase {
    std::vector<Direction> held;
    glm::vec2 expected;
};

// Needs no engine or scene, because KeyboardStick turns key states into axes on its own.
class KitKeyboardStick : public ::testing::TestWithParam<KeysCase> {};

TEST_P(KitKeyboardStick, AxesWithDiagonalsNormalised) {
    KeyboardStick keys;
    for (Direction d : GetParam().held) keys.set_key(d, KeyState::Held);
    // Opposite keys cancel before the length is normalised, so Left, Right and Down together give
    // a full (0, -1). Left and Right alone leave a zero vector, which must stay zero and not
    // become a division by zero.
    const glm::vec2 v = keys.axes();
    EXPECT_NEAR(v.x, GetParam().expected.x, 1e-6f);
    EXPECT_NEAR(v.y, GetParam().expected.y, 1e-6f);
    EXPECT_LE(glm::length(v), 1.0f + 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Keys, KitKeyboardStick,
                         ::testing::Values(KeysCase{{}, {0, 0}}, KeysCase{{Direction::Up}, {0, 1}},
                                           KeysCase{{Direction::Left}, {-1, 0}},
                                           KeysCase{{Direction::Up, Direction::Right}, {k_diag, k_diag}},
                                           KeysCase{{Direction::Down, Direction::Left}, {-k_diag, -k_diag}},
                                           KeysCase{{Direction::Left, Direction::Right}, {0, 0}},
                                           KeysCase{{Direction::Left, Direction::Right, Direction::Down}, {0, -1}}));

TEST(KitKeyboardStickApply, WritesWhileHeldAndOnceOnRelease) {
    // A local Input is passed to apply(), which keeps this test apart from the shared instance.
    Input in;
    KeyboardStick keys;
    in.set_axis("Horizontal", 0.3f);  // the touch stick's
    keys.apply(in);
    EXPECT_EQ(in.axis("Horizontal"), 0.3f);
    keys.set_key(Direction::Right, KeyState::Held);
    keys.apply(in);
    EXPECT_EQ(in.axis("Horizontal"), 1.0f);
    // The first apply() after the release writes a single zero, which stops the walker. Later
    // calls write nothing, so a value the touch stick sets afterwards survives.
    keys.set_key(Direction::Right, KeyState::Released);
    keys.apply(in);
    EXPECT_EQ(in.axis("Horizontal"), 0.0f);
    in.set_axis("Horizontal", 0.3f);
    keys.apply(in);
    EXPECT_EQ(in.axis("Horizontal"), 0.3f);
}

// ---- scene files ------------------------------------------------------------------

TEST_F(KitTest, KitsReadTheirFieldsFromASceneFile) {
    SceneFileReport report;
    scene([&](Scene& s) {
        // CharacterMotor names "Cam" before that object appears in the text, so the loader can
        // resolve references only once all the objects exist.
        report = load_scene_text(R"({"objects": [
            {"name": "Mother", "components": [
                {"type": "Rigidbody"}, {"type": "CircleCollider"},
                {"type": "CharacterMotor", "move_speed": 4.5, "turn_speed": 360, "camera": "Cam", "input_enabled": false}]},
            {"name": "Cam", "components": [
                {"type": "FollowCamera", "target": "Mother", "distance": 6, "height": 3, "smoothing": 0,
                 "orbit_speed": 90, "min_pitch": -5, "max_pitch": 45, "follow_heading": false, "orbit_pitch": 80}]},
            {"name": "Look", "components": [
                {"type": "TouchStick", "mode": "LookPad", "horizontal_axis": "H", "vertical_axis": "V",
                 "look_x_axis": "LX", "look_y_axis": "LY", "radius": 100, "dead_zone": 0.2, "sensitivity": 0.5}]}
        ]})",
                                 "kits.json", s);
    });
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty error list.
    ASSERT_TRUE(report.ok()) << report.errors.front();
    auto* motor = engine->find("Mother")->get_component<CharacterMotor>();
    EXPECT_EQ(motor->move_speed, 4.5f);
    EXPECT_EQ(motor->turn_speed, 360.0f);
    EXPECT_EQ(motor->camera.get(), engine->find("Cam"));
    EXPECT_FALSE(motor->input_enabled);
    auto* cam = engine->find("Cam")->get_component<FollowCamera>();
    EXPECT_EQ(cam->target.get(), engine->find("Mother"));
    EXPECT_EQ(cam->distance, 6.0f);
    EXPECT_FALSE(cam->follow_heading);
    EXPECT_EQ(cam->max_pitch, 45.0f);
    // The file asks for an orbit_pitch of 80 with a max_pitch of 45, and the value is checked
    // after a frame in which the camera has run.
    frames(1);
    EXPECT_EQ(cam->orbit_pitch(), 45.0f);  // kept within the range
    auto* look = engine->find("Look")->get_component<TouchStick>();
    EXPECT_EQ(look->mode, StickMode::LookPad);
    EXPECT_EQ(look->look_y_axis, "LY");
    EXPECT_EQ(look->sensitivity, 0.5f);
}

TEST_F(KitTest, ASceneFileWithABadStickModeNamesTheField) {
    SceneFileReport report;
    scene([&](Scene& s) {
        report = load_scene_text(R"({"objects": [{"name": "Pad", "components": [{"type": "TouchStick", "mode": "Joystick"}]}]})",
                                 "pad.json", s);
    });
    // Stops the test unless there is exactly one error, which also protects the errors[0] reads
    // below. The message must name the file, the component's field and the rejected value, so that
    // a scene author can find the mistake.
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("pad.json"), std::string::npos);
    EXPECT_NE(report.errors[0].find("TouchStick.mode"), std::string::npos) << report.errors[0];
    EXPECT_NE(report.errors[0].find("\"Joystick\""), std::string::npos);
}

}  // namespace
