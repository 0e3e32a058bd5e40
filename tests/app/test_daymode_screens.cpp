// The day-mode scene as a player meets it, with the ad manager and its
// banners up: on each of its screens every control it offers lies inside the
// frame and is the control a press at its centre reaches (no panel, banner or
// other control over it), and the buttons under a question or result panel
// are out of reach while it is up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "app/renderer.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/script_lookup.h"
#include "platform/ui.h"
#include "shell/saved_state.h"
#include "tests/common/real_game_test.h"

using namespace hs;

namespace {

// Controls are looked up by the operation bound to them, so the checks hold whatever a button's
// object is called. Each check takes the rectangle the control is drawn in and asks which control
// owns its centre. Helpers that use ASSERT return void, as gtest requires, and a fatal failure in
// one ends that helper alone, not the test that called it.
class DayScreens : public test::RealGameTest {
protected:
    void SetUp() override {
        RealGameTest::SetUp();
        // The start-up scene brings the ad manager and lets interstitials run.
        ASSERT_TRUE(tick_until([&] { return scene_is("MainMenu"); }, 12));
        ticks(60);
    }

    GameObject* find(const std::string& path) { return host->engine().find(path); }
    // A path that finds nothing counts as not shown, so this can be polled while a scene is still
    // coming up.
    bool shown(const std::string& path) {
        GameObject* o = find(path);
        return o && o->active_in_hierarchy();
    }

    // Opens day level n the way the list does, and waits for its card.
    void play_level(int n) {
        // Stored before the load, since load_scene is given only the scene's name and no level
        // number.
        saved::CurrentLevel.set(n);
        host->engine().scenes().load_scene("GamePlay 1");
        ASSERT_TRUE(tick_until([&] { return shown("Panels/ObjectivePanel"); }, 10)) << "no objective card";
        ticks(200);  // the opening's banner and any interstitial are settled
    }

    // The shown buttons whose click calls ZombieManager.op or, with a
    // script, script.op.
    std::vector<Button*> buttons_for(const std::string& op, const std::string& script = "ZombieManager") {
        std::vector<Button*> out;
        // Only on_click bindings are looked at, and a button is listed once for each binding that
        // matches. The list is empty when nothing on screen calls the operation.
        for (const ScreenElement& e : screen_elements(*host))
            if (auto* b = e.object->get_component<Button>())
                for (const Binding& bind : b->on_click)
                    if (bind.operation == op && bind.script == script) out.push_back(b);
        return out;
    }

    // Edges that touch the frame pass. The last check compares the button itself, so another
    // control at the centre, or none at all, fails.
    void expect_reachable(Button* b) {
        const std::string path = b->game_object().path();
        std::optional<Rect> r = element_rect(*host, b->game_object());
        ASSERT_TRUE(r.has_value()) << path << " is not drawn";
        EXPECT_GE(r->x, 0) << path;
        EXPECT_GE(r->y, 0) << path;
        EXPECT_LE(r->x + r->w, k_reference_width) << path;
        EXPECT_LE(r->y + r->h, k_reference_height) << path;
        EXPECT_EQ(button_at(*host, r->center()), b) << path << " is covered where it is drawn";
    }
    void expect_reachable(const std::string& op, const std::string& script = "ZombieManager") {
        std::vector<Button*> bs = buttons_for(op, script);
        // An empty list must fail here, or a button that is not shown would pass without being
        // checked.
        ASSERT_FALSE(bs.empty()) << "no shown button calls " << script << "." << op;
        for (Button* b : bs) expect_reachable(b);
    }
    // The opposite of expect_reachable: an operation with no shown button, or a button with no
    // drawn rectangle, passes. Only a button that still owns its own centre fails.
    void expect_out_of_reach(const std::string& op) {
        for (Button* b : buttons_for(op)) {
            std::optional<Rect> r = element_rect(*host, b->game_object());
            if (r) {
                EXPECT_NE(button_at(*host, r->center()), b) << b->game_object().path() << " is open under a panel";
            }
        }
    }
    void expect_stick_reachable() {
        GameObject* stick = find("PlayerControls/MoveStick");
        ASSERT_NE(stick, nullptr);
        std::optional<Rect> r = element_rect(*host, *stick);
        ASSERT_TRUE(r.has_value()) << "the stick is not drawn";
        // The stick is looked up as a pointer target instead of with button_at, and both the kind
        // and the object must match.
        PointerTarget t = pointer_target_at(*host, r->center(), {k_reference_width, k_reference_height});
        EXPECT_EQ(t.kind, PointerTargetKind::Stick);
        EXPECT_EQ(t.object, stick);
    }
    void tap(const std::string& op) {
        std::vector<Button*> bs = buttons_for(op);
        ASSERT_FALSE(bs.empty()) << op;
        // The button is driven directly, without asking what lies over it, so a tap works even on
        // a covered button. Whether a player could reach it is left to expect_reachable.
        ASSERT_TRUE(bs.front()->press());
        bs.front()->release();
        bs.front()->click();
        ticks(1);
    }
    void enter(const std::string& zone_path) {
        GameObject* body = controlled_body();
        GameObject* zone = find(zone_path);
        ASSERT_TRUE(body && zone) << zone_path;
        // Only x and z come from the trigger, and the body keeps its own height. With several
        // active triggers the last one that yields a point decides where the body stands.
        for (Collider* c : zone->get_components<Collider>())
            if (c->is_trigger && c->is_active_and_enabled())
                if (std::optional<glm::vec3> p = c->inside_point()) body->set_position({p->x, body->position().y, p->z});
        // The move is made between ticks, so the game needs some ticks before it can respond to
        // the new position.
        ticks(3);
    }
};

TEST_F(DayScreens, EveryControlOfTheWalkingLevelsScreensCanBePressed) {
    // One run goes through all the screens in turn, and each block relies on the state the taps
    // before it left behind.
    play_level(3);
    {
        SCOPED_TRACE("objective card");
        expect_reachable("time");
        expect_out_of_reach("PauseButton");
        expect_out_of_reach("Skip");
    }
    tap("time");
    ticks(120);
    {
        SCOPED_TRACE("in play");
        EXPECT_EQ(banner_rects(*host).size(), 1u) << "the small banner";
        expect_reachable("PauseButton");
        expect_reachable("Skip");
        expect_stick_reachable();
    }
    tap("Skip");
    ticks(60);
    {
        SCOPED_TRACE("skip question");
        expect_reachable("skipPanel_YesBtn_click");
        expect_reachable("skipPanel_NoBtn_click");
        expect_out_of_reach("PauseButton");
    }
    // Answering no keeps the level going, which the snake steps below need.
    tap("skipPanel_NoBtn_click");
    ticks(60);
    enter("Levels/Day3/StickZone");
    enter("Levels/Day3/ToSnake/SnakeZone");
    {
        SCOPED_TRACE("at the snake");
        // This button is bound to the snakehit script, so the default ZombieManager would not find
        // it.
        expect_reachable("Hitsnake", "snakehit");
        expect_reachable("PauseButton");
    }
    tap("PauseButton");
    ticks(200);
    {
        SCOPED_TRACE("pause menu");
        for (const char* op : {"Resume", "Restart", "PauseToMainMenu"}) expect_reachable(op);
        for (const char* slider : {"Panels/PauseMenu/Card/SoundSlider", "Panels/PauseMenu/Card/MusicSlider"}) {
            std::optional<Rect> r = element_rect(*host, *find(slider));
            ASSERT_TRUE(r.has_value()) << slider;
            EXPECT_EQ(slider_at(*host, r->center()).slider, find(slider)->get_component<Slider>()) << slider;
        }
        expect_out_of_reach("PauseButton");
        expect_out_of_reach("Hitsnake");
    }
    tap("Resume");
    // tap looks only for ZombieManager operations, so its press, release and click are repeated
    // here for snakehit.
    for (Button* b : buttons_for("Hitsnake", "snakehit")) {
        ASSERT_TRUE(b->press());
        b->release();
        b->click();
    }
    ASSERT_TRUE(tick_until([&] { return shown("Panels/YouWin"); }, 8));
    ticks(240);  // past the interstitial
    {
        SCOPED_TRACE("win panel");
        EXPECT_EQ(banner_rects(*host).size(), 2u) << "the small and the big banner";
        for (const char* op : {"Next", "Restart", "Menu"}) expect_reachable(op);
        expect_out_of_reach("PauseButton");
    }
    tap("Restart");
    // Both conditions are needed: the old result has to be gone and the new card up before the
    // level is started again.
    ASSERT_TRUE(tick_until([&] { return !shown("Panels/YouWin") && shown("Panels/ObjectivePanel"); }, 10));
    ticks(200);
    tap("time");
    // The loss is called on the live script instead of being played out, since only the panel it
    // brings up is under test.
    host->engine().call_operation(*live_script("ZombieManager"), "GameLose");
    ASSERT_TRUE(tick_until([&] { return shown("Panels/YouLose"); }, 3));
    ticks(240);
    {
        SCOPED_TRACE("lose panel");
        expect_reachable("Restart");
        expect_reachable("Menu");
        expect_out_of_reach("Skip");
    }
}

TEST_F(DayScreens, TheDrivingControlsCanBePressedAtTheWheel) {
    play_level(4);
    tap("time");
    ticks(120);
    for (const char* op : {"press_left", "press_right", "press_brake", "press_gas"}) {
        SCOPED_TRACE(op);
        // Without this flag an operation that no shown button has would pass, as the loops would
        // simply find nothing.
        bool found = false;
        // The driving controls act while held, so their bindings are in on_press, which
        // buttons_for does not read.
        for (const ScreenElement& e : screen_elements(*host))
            if (auto* b = e.object->get_component<Button>())
                for (const Binding& bind : b->on_press)
                    if (bind.operation == op) {
                        found = true;
                        expect_reachable(b);
                    }
        EXPECT_TRUE(found) << "no shown pedal or steering button calls " << op;
    }
    expect_reachable("PauseButton");
    expect_reachable("Skip");
}

}  // namespace
