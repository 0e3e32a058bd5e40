// Every screen from a fresh start to the first family level's end, drawn by
// the software renderer: on each, one known control must be drawn where its
// rectangle says, inside the frame and not covered, so a blank, misplaced or
// hidden screen fails here rather than only in a picture nobody looks at.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/game_types.h"
#include "app/renderer.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/script_lookup.h"
#include "platform/ui.h"
#include "tests/common/real_game_test.h"
#include "tests/common/software_target.h"

using namespace hs;

namespace {

// Play in the menu shows an interstitial behind a loading bar; 3 s of frames
// see both gone before the screen under them is looked at.
constexpr int k_past_the_ad = 180;

// The real game from its start-up scene (the first case's screen is the
// splash as launched), drawn into a picture in memory.
class Screens : public test::RealGameTest {
public:  // the case table below drives the flow through these
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(start_drawing_libraries(error)) << error;
        RealGameTest::SetUp();
        ASSERT_NE(m_target.surface, nullptr) << SDL_GetError();
        ASSERT_NE(m_target.renderer, nullptr) << SDL_GetError();
        frame = std::make_unique<FrameRenderer>(m_target.renderer, host->options().assets_dir);
    }

    void TearDown() override {
        frame.reset();
        RealGameTest::TearDown();
    }

    Uint32 pixel(int x, int y) const { return m_target.pixel(x, y); }

    using RealGameTest::host;
    using RealGameTest::scene_is;
    using RealGameTest::tick_until;
    using RealGameTest::ticks;

    // The shown button whose click calls script.operation (with `arg`, when given).
    Button* bound_button(const std::string& script, const std::string& operation, std::optional<long long> arg = {}) {
        for (const ScreenElement& e : screen_elements(*host)) {
            auto* b = e.object->get_component<Button>();
            if (!b) continue;
            for (const Binding& bind : b->on_click)
                if (bind.script == script && bind.operation == operation &&
                    (!arg || (bind.argument.kind == ValueKind::Int && bind.argument.i == *arg)))
                    return b;
        }
        return nullptr;
    }

    void tap(const std::string& script, const std::string& operation, std::optional<long long> arg = {}) {
        Button* b = bound_button(script, operation, arg);
        ASSERT_NE(b, nullptr) << "no shown button calls " << script << "." << operation;
        ASSERT_TRUE(b->press());
        b->release();
        b->click();
    }

    // What the scenario's `enter` does: the player's body into the zone's trigger.
    void enter(const char* zone_name) {
        GameObject* body = controlled_body();
        ASSERT_NE(body, nullptr);
        GameObject* zone = host->engine().find(zone_name);
        ASSERT_NE(zone, nullptr) << zone_name;
        std::optional<glm::vec3> inside;
        for (Collider* c : zone->get_components<Collider>())
            if (c->is_trigger && c->is_active_and_enabled()) inside = c->inside_point();
        ASSERT_TRUE(inside.has_value()) << zone_name << " has no trigger volume";
        body->set_position({inside->x, body->position().y, inside->z});
        auto steps = host->engine().physics().step_count();
        tick_until([&] { return host->engine().physics().step_count() != steps; }, 2);
    }

    std::unique_ptr<FrameRenderer> frame;

private:
    test::SoftwareTarget m_target;
};

TEST_F(Screens, EachScreenOnTheWayToTheFirstFamilyLevelDrawsItsKnownControl) {
    struct Case {
        const char* screen;
        std::function<void(Screens&)> reach;  // from the screen before
        // The control to find: a button bound to script.operation(arg), or,
        // with no operation, a shown object of that name.
        const char* script;
        const char* operation;
        std::optional<long long> arg;
    };
    const Case cases[] = {
        {"splash", [](Screens& t) { t.ticks(1); }, "Door", nullptr, {}},
        {"main menu",
         [](Screens& t) {
             ASSERT_TRUE(t.tick_until([&] { return t.host->engine().find("MainPanel") != nullptr; }, 12));
             t.ticks(1);
         },
         "MainMenu", "Play", {}},
        {"mode panel",
         [](Screens& t) {
             t.tap("MainMenu", "Play");
             t.ticks(k_past_the_ad);
         },
         "MainMenu", "SetModeIndex", 0},
        {"mother screen",
         [](Screens& t) {
             t.tap("MainMenu", "SetModeIndex", 0);
             t.tap("MainMenu", "NextFromModes");
             t.ticks(k_past_the_ad);
         },
         "MotherSelection", "SelectMom", {}},
        {"garage",
         [](Screens& t) {
             t.tap("MotherSelection", "SelectMom");
             t.ticks(k_past_the_ad);
         },
         "CarSelectionGarage", "SelectCar", {}},
        {"family level list",
         [](Screens& t) {
             t.tap("CarSelectionGarage", "SelectCar");
             t.ticks(k_past_the_ad);
         },
         "LevelSelectionHandler", "Select_Level", 0},
        {"level 0 in play",
         [](Screens& t) {
             t.tap("LevelSelectionHandler", "GameStart");
             ASSERT_TRUE(t.tick_until([&] { return t.scene_is("GamePlay"); }, 15));
             t.ticks(2);
             t.tap("Game_Controller", "skip");
             t.tap("Game_Controller", "Game_Start");
             t.ticks(30);
         },
         "Game_Controller", "Pause", {}},
        {"completed panel",
         [](Screens& t) {
             t.enter("BathroomWashZone");
             t.tap("Game_Controller", "WashMouth");
             t.ticks(7 * 60);
         },
         "Game_Controller", "NextLevel", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        c.reach(*this);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(host->running());
        host->tick(k_frame);  // what the taps opened is laid out
        frame->draw(*host);

        GameObject* object = nullptr;
        if (c.operation) {
            Button* b = bound_button(c.script, c.operation, c.arg);
            ASSERT_NE(b, nullptr) << "no shown button calls " << c.script << "." << c.operation;
            object = &b->game_object();
        } else {
            object = host->engine().find(c.script);
            ASSERT_NE(object, nullptr) << c.script;
        }
        std::optional<Rect> r = element_rect(*host, *object);
        ASSERT_TRUE(r.has_value()) << object->path() << " is not drawn";
        EXPECT_GE(r->x, 0) << object->path();
        EXPECT_GE(r->y, 0) << object->path();
        EXPECT_LE(r->x + r->w, k_reference_width) << object->path();
        EXPECT_LE(r->y + r->h, k_reference_height) << object->path();

        glm::ivec2 centre(r->center());
        // Just outside its left edge, or its right one at the frame's edge.
        glm::ivec2 outside{int(r->x) - 3, centre.y};
        if (outside.x < 0) outside.x = int(r->x + r->w) + 2;
        ASSERT_TRUE(outside.x >= 0 && outside.x < k_reference_width);
        ASSERT_TRUE(centre.x >= 0 && centre.x < k_reference_width && centre.y >= 0 && centre.y < k_reference_height);
        EXPECT_NE(pixel(centre.x, centre.y), pixel(outside.x, outside.y))
            << object->path() << " does not stand out from what is around it";
        if (auto* b = object->get_component<Button>()) {
            EXPECT_EQ(button_at(*host, r->center()), b) << object->path() << " is covered where it is drawn";
        }
    }
}

}  // namespace
