// The back key presses the topmost shown back control: later layers and
// later siblings win, hidden, switched-off and uninteractable ones are
// passed over, and a full-screen panel covers what is drawn before it.
#include <gmock/gmock.h>

#include "engine_fixture.h"
#include "platform/input.h"
#include "platform/platform_types.h"
#include "platform/ui.h"

using namespace hs;
using hs::test::EngineTest;

namespace {

struct Clicks : Script {
    std::vector<std::string> calls;
    void Pressed(std::string who) { calls.push_back(std::move(who)); }
    static void describe(ComponentType<Clicks>& t) { t.operation("Pressed", &Clicks::Pressed); }
};

class BackKeyTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        register_platform_types();
        register_component<Clicks>("Clicks");
        scene([this](Scene& s) {
            clicks = s.create_object("Clicks")->add_component<Clicks>();
            // Drawn over the screen layer below: a higher sort order, though first in the hierarchy.
            popups = s.create_object("Popups");
            popups->add_component<Canvas>()->sort_order = 5;
            screen = s.create_object("Screen");
            screen->add_component<Canvas>();
            back = button(screen, "Back", true);
            other = button(screen, "Other", false);
            pause = button(screen, "Pause", true);
            close = button(popups, "Close", true);
            close->set_active(false);
        });
    }
    GameObject* button(GameObject* parent, const std::string& name, bool is_back) {
        // The scene being built is not the active one yet: the parent knows its scene.
        GameObject* o = parent->scene()->create_object(name, parent);
        o->add_component<RectTransform>();
        auto* b = o->add_component<Button>();
        b->back_key = is_back;
        Binding bd;
        bd.target = clicks->owner();
        bd.script = "Clicks";
        bd.operation = "Pressed";
        bd.argument = Value::of_text(name);
        b->on_click.push_back(bd);
        return o;
    }
    std::string press() {
        clicks->calls.clear();
        Input::get().press_back();
        frames(1);
        return clicks->calls.empty() ? "nothing" : clicks->calls.front();
    }
    Clicks* clicks = nullptr;
    GameObject *popups = nullptr, *screen = nullptr, *back = nullptr, *other = nullptr, *pause = nullptr,
               *close = nullptr;
};

TEST_F(BackKeyTest, TheTopmostShownBackControlIsPressedOncePerPress) {
    EXPECT_EQ(press(), "Pause");  // the later of the two on its layer; "Other" is not marked
    EXPECT_EQ(clicks->calls.size(), 1u);
    frames(3);
    EXPECT_TRUE(clicks->calls.size() == 1u) << "a press acts on one frame only";
    close->set_active(true);
    EXPECT_EQ(press(), "Close");  // its layer sorts above
}

TEST_F(BackKeyTest, ControlsThatTakeNoInputArePassedOver) {
    struct Case {
        const char* what;
        std::function<void()> off;
    } cases[] = {
        {"hidden", [&] { pause->set_active(false); }},
        {"not interactable", [&] { pause->get_component<Button>()->interactable = false; }},
        {"component off", [&] { pause->get_component<Button>()->set_enabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.off();
        EXPECT_EQ(press(), "Back");
        pause->set_active(true);
        pause->get_component<Button>()->interactable = true;
        pause->get_component<Button>()->set_enabled(true);
    }
    screen->get_component<Canvas>()->set_enabled(false);  // the whole layer switched off
    EXPECT_EQ(press(), "nothing");
    EXPECT_EQ(back_control(), nullptr);
}

TEST_F(BackKeyTest, AFullScreenPanelCoversTheControlsDrawnBeforeIt) {
    GameObject* panel = engine->scenes().active_scene()->create_object("Loading", screen);
    panel->add_component<RectTransform>()->anchor = Anchor::Stretch;
    Image* img = panel->add_component<Image>();
    EXPECT_EQ(press(), "nothing");
    // a panel that lets touches through, or only part of the screen, covers nothing
    img->raycast_target = false;
    EXPECT_EQ(press(), "Pause");
    img->raycast_target = true;
    panel->get_component<RectTransform>()->anchor = Anchor::Center;
    EXPECT_EQ(press(), "Pause");
    // a back control on the panel itself is the one pressed
    panel->get_component<RectTransform>()->anchor = Anchor::Stretch;
    button(panel, "Cancel", true);
    EXPECT_EQ(press(), "Cancel");
}

// A panel nested in the screen's layer that sorts as a layer of its own (a
// result panel over the level's pop-ups) is searched at its own order.
TEST_F(BackKeyTest, ANestedLayerOfItsOwnSortsAtItsOwnOrder) {
    GameObject* result = engine->scenes().active_scene()->create_object("Result", screen);
    result->add_component<RectTransform>();
    Canvas* own = result->add_component<Canvas>();
    own->sort_order = 10;
    own->override_sorting = true;
    button(result, "Home", true);
    close->set_active(true);
    EXPECT_EQ(press(), "Home") << "above the pop-ups' layer, though inside the screen's";
    own->override_sorting = false;
    EXPECT_EQ(press(), "Close") << "without the override it is part of the screen's layer";
    own->override_sorting = true;
    screen->get_component<Canvas>()->set_enabled(false);
    EXPECT_EQ(press(), "Close") << "a layer switched off takes its nested layers with it";
}

}  // namespace
