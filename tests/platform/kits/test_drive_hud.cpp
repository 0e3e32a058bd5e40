// The driving HUD: the speed in km/h and the arrow to the nearest shown
// route mark as the screen shows it, with its distance.
#include <gmock/gmock.h>

#include "kit_fixture.h"
#include "platform/kits/drive_hud.h"
#include "platform/media.h"
#include "platform/ui.h"

using namespace hs;

namespace {

TEST(RouteArrowText, EightDirectionsAndWholeMetres) {
    struct Case {
        float x, y, m;
        const char* text;
    } cases[] = {
        {0, 1, 12.4f, "↑ 12 m"},  {1, 1, 3, "↗ 3 m"},    {1, 0, 0.6f, "→ 1 m"},   {1, -1, 5, "↘ 5 m"},
        {0, -1, 99, "↓ 99 m"},    {-1, -1, 5, "↙ 5 m"},  {-1, 0, 5, "← 5 m"},     {-1, 1, 5, "↖ 5 m"},
        {1, 0.3f, 7, "→ 7 m"},    {0.3f, 1, 7, "↑ 7 m"},
    };
    for (const Case& c : cases) EXPECT_EQ(route_arrow_text(c.x, c.y, c.m), c.text) << c.x << "," << c.y;
}

class DriveHudTest : public hs::test::KitEngineTest {};

TEST_F(DriveHudTest, ReadoutsFollowTheCarAndTheNearestShownMark) {
    GameObject *car = nullptr, *near = nullptr, *far = nullptr;
    Text *speed = nullptr, *arrow = nullptr;
    VehicleController* vc = nullptr;
    scene([&](Scene& s) {
        car = s.create_object("Car");
        vc = car->add_component<VehicleController>();
        vc->set_enabled(false);  // no body: the test sets what the car reads
        GameObject* cam = s.create_object("Cam");
        cam->add_component<Camera>();
        cam->set_euler_angles({90, 0, 0});  // looking down, north up
        near = s.create_object("M1");
        near->set_tag("target");
        near->set_position({0, 0, 20});
        far = s.create_object("M2");
        far->set_tag("target");
        far->set_position({-30, 0, 0});
        GameObject* a = s.create_object("Speed");
        speed = a->add_component<Text>();
        a->add_component<SpeedReadout>()->car = vc;
        GameObject* b = s.create_object("Arrow");
        arrow = b->add_component<Text>();
        b->add_component<RouteArrow>()->car = car;
    });
    vc->speed = -12.5f;
    frames(1);
    EXPECT_EQ(speed->text, "45 km/h");
    EXPECT_EQ(arrow->text, "↑ 20 m");
    near->set_active(false);  // passed: the next one
    frames(1);
    EXPECT_EQ(arrow->text, "← 30 m");
    far->set_active(false);
    frames(1);
    EXPECT_EQ(arrow->text, "");
}

}  // namespace
