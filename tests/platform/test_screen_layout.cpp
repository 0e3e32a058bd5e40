// The screen layer laid out and hit without drawing: where elements land
// for their anchors, offsets and scales, the order of layers, and what a
// pointer reaches at any output size.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/kits/touch_stick.h"
#include "platform/platform_types.h"
#include "platform/scene.h"
#include "platform/screen_layout.h"
#include "platform/ui.h"
#include "tests/common/game_host_test.h"

using namespace hs;
using ::testing::ElementsAre;

namespace {

class ScreenLayoutTest : public hs::test::GameHostTest {
protected:
    void register_types() override {
        register_platform_types();
        register_component<TouchStick>("TouchStick");
    }
    void register_scenes(SceneManager& scenes) override {
        scenes.register_scene({"Screen", {}, [this](Scene& s) {
                                   m_scene = &s;
                                   if (m_build) m_build();
                               }});
    }
    // Builds the scene with `build` and starts it.
    void start(std::function<void()> build) {
        m_build = std::move(build);
        host->launch_into("Screen");
        frames(1);
    }

    GameObject* layer(const std::string& name, int sort_order) {
        GameObject* o = m_scene->create_object(name);
        o->add_component<Canvas>()->sort_order = sort_order;
        o->add_component<RectTransform>()->anchor = Anchor::Stretch;
        return o;
    }
    GameObject* element(const std::string& name, GameObject* parent, Anchor anchor, glm::vec2 offset, glm::vec2 size) {
        GameObject* o = m_scene->create_object(name, parent);
        auto* rt = o->add_component<RectTransform>();
        rt->anchor = anchor;
        rt->offset = offset;
        rt->size = size;
        return o;
    }
    Rect rect_of(const char* path) {
        GameObject* o = m_scene->find(path, true);
        EXPECT_NE(o, nullptr) << path;
        auto r = o ? element_rect(*host, *o) : std::nullopt;
        EXPECT_TRUE(r.has_value()) << path << " is not laid out";
        return r.value_or(Rect{});
    }

    Scene* m_scene = nullptr;
    std::function<void()> m_build;
};

void expect_rect(const Rect& r, Rect want) {
    EXPECT_FLOAT_EQ(r.x, want.x);
    EXPECT_FLOAT_EQ(r.y, want.y);
    EXPECT_FLOAT_EQ(r.w, want.w);
    EXPECT_FLOAT_EQ(r.h, want.h);
}

}  // namespace

TEST_F(ScreenLayoutTest, ElementsLandWhereAnchorOffsetAndScalesSay) {
    start([&] {
        GameObject* ui = layer("UI", 0);
        element("TopLeft", ui, Anchor::TopLeft, {100, 50}, {200, 60});
        element("BottomRight", ui, Anchor::BottomRight, {-100, -50}, {200, 60});
        element("Top", ui, Anchor::Top, {0, 40}, {300, 80});
        GameObject* panel = element("Panel", ui, Anchor::Center, {0, 0}, {400, 200});
        element("Fill", panel, Anchor::Stretch, {0, 0}, {1, 1});
        element("Corner", panel, Anchor::TopLeft, {20, 10}, {40, 20});
        GameObject* half = element("Half", ui, Anchor::Center, {0, 0}, {400, 200});
        half->set_local_scale({0.5f, 0.5f, 1});
        element("Inner", half, Anchor::TopLeft, {20, 10}, {40, 20});
        element("Hidden", ui, Anchor::Center, {0, 0}, {10, 10})->set_active(false);
    });
    struct Case {
        const char* path;
        Rect want;
    };
    for (Case c : {Case{"UI", {0, 0, 1280, 720}}, Case{"UI/TopLeft", {0, 20, 200, 60}},
                   Case{"UI/BottomRight", {1080, 640, 200, 60}}, Case{"UI/Top", {490, 0, 300, 80}},
                   Case{"UI/Panel/Fill", {440, 260, 400, 200}}, Case{"UI/Panel/Corner", {440, 260, 40, 20}},
                   // A scaled parent shrinks its children's offsets and sizes alike.
                   Case{"UI/Half", {540, 310, 200, 100}}, Case{"UI/Half/Inner", {540, 310, 20, 10}}}) {
        SCOPED_TRACE(c.path);
        expect_rect(rect_of(c.path), c.want);
    }
    EXPECT_FALSE(element_rect(*host, *m_scene->find("UI/Hidden", true)));
}

TEST_F(ScreenLayoutTest, LayersGoBackToFrontBySortOrderThenHierarchy) {
    start([&] {
        element("Front", layer("Top", 2), Anchor::Center, {0, 0}, {10, 10});
        element("First", layer("Base A", 0), Anchor::Center, {0, 0}, {10, 10});
        element("Second", layer("Base B", 0), Anchor::Center, {0, 0}, {10, 10});
        layer("Off", 5)->get_component<Canvas>()->set_enabled(false);
    });
    std::vector<std::string> order;
    for (const ScreenElement& e : screen_elements(*host)) order.push_back(e.object->name());
    EXPECT_THAT(order, ElementsAre("Base A", "First", "Base B", "Second", "Top", "Front"));
}

// A canvas nested in a layer, sorting as a layer of its own, is laid out in
// its parent and drawn and hit at its own order: the HUD's result panel over
// a level's pop-up layer.
TEST_F(ScreenLayoutTest, ANestedLayerOfItsOwnIsLaidOutInItsParentAndSortedAtItsOwnOrder) {
    start([&] {
        GameObject* hud = layer("HUD", 0);
        GameObject* corner = element("Corner", hud, Anchor::TopLeft, {200, 100}, {400, 200});
        GameObject* result = element("Result", corner, Anchor::Center, {0, 0}, {100, 50});
        Canvas* own = result->add_component<Canvas>();
        own->sort_order = 10;
        own->override_sorting = true;
        result->add_component<Image>();
        result->add_component<Button>();
        element("After", hud, Anchor::Center, {0, 0}, {10, 10});
        GameObject* popup = element("Popup", layer("Level", 2), Anchor::TopLeft, {200, 100}, {400, 200});
        popup->add_component<Image>();
    });
    std::vector<std::string> order;
    for (const ScreenElement& e : screen_elements(*host)) order.push_back(e.object->name());
    EXPECT_THAT(order, ElementsAre("HUD", "Corner", "After", "Level", "Popup", "Result"));
    expect_rect(rect_of("HUD/Corner/Result"), {150, 75, 100, 50});
    EXPECT_EQ(button_at(*host, {200, 100}), m_scene->find("HUD/Corner/Result", true)->get_component<Button>());
    m_scene->find("HUD/Corner/Result", true)->get_component<Canvas>()->override_sorting = false;
    EXPECT_EQ(button_at(*host, {200, 100}), nullptr) << "under the level's pop-up, as part of the HUD";
}

// Each control sits in its own column; a point in one reaches it (or its
// owner), at the reference size and at twice that.
TEST_F(ScreenLayoutTest, APointerReachesTheNearestControlThatOwnsWhatIsUnderIt) {
    start([&] {
        GameObject* ui = layer("UI", 0);
        GameObject* button = element("Button", ui, Anchor::TopLeft, {100, 100}, {160, 60});
        button->add_component<Image>();
        button->add_component<Button>();
        element("Icon", button, Anchor::Center, {0, 0}, {40, 40})->add_component<Image>();
        element("Slider", ui, Anchor::TopLeft, {300, 100}, {160, 30})->add_component<Slider>();
        element("Scrollbar", ui, Anchor::TopLeft, {500, 100}, {30, 160})->add_component<Scrollbar>();
        element("Toggle", ui, Anchor::TopLeft, {700, 100}, {60, 30})->add_component<Toggle>();
        element("Stick", ui, Anchor::TopLeft, {900, 100}, {160, 160})->add_component<TouchStick>();
        element("Dead", ui, Anchor::TopLeft, {1100, 100}, {100, 40})->add_component<Slider>()->interactable = false;
        element("Glass", ui, Anchor::TopLeft, {100, 400}, {100, 100})->add_component<Image>()->raycast_target = false;
        element("Wall", ui, Anchor::TopLeft, {300, 400}, {100, 100})->add_component<Image>();
    });
    struct Case {
        glm::vec2 point;
        PointerTargetKind kind;
        const char* object;  // the control reached, or null
    };
    for (int k : {1, 2}) {
        SCOPED_TRACE(k == 1 ? "1280 x 720" : "2560 x 1440");
        for (Case c : {Case{{100, 100}, PointerTargetKind::Button, "Button"},  // on its icon
                       Case{{300, 100}, PointerTargetKind::Slider, "Slider"},
                       Case{{500, 100}, PointerTargetKind::Scrollbar, "Scrollbar"},
                       Case{{700, 100}, PointerTargetKind::Toggle, "Toggle"},
                       Case{{900, 100}, PointerTargetKind::Stick, "Stick"},
                       // A control that takes no input still swallows the touch.
                       Case{{1100, 100}, PointerTargetKind::Blocked, nullptr},
                       Case{{100, 400}, PointerTargetKind::None, nullptr},  // an image that lets rays through
                       Case{{300, 400}, PointerTargetKind::Blocked, nullptr},
                       Case{{640, 650}, PointerTargetKind::None, nullptr}}) {
            SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
            PointerTarget t = pointer_target_at(*host, c.point * float(k), {1280 * k, 720 * k});
            EXPECT_EQ(t.kind, c.kind);
            EXPECT_EQ(t.object ? t.object->name() : "", c.object ? c.object : "");
            EXPECT_FLOAT_EQ(t.reference_point.x, c.point.x);
        }
    }
}

TEST_F(ScreenLayoutTest, ScrollbarPointsStandForValuesAndClampOutsideIt) {
    Scrollbar bar;
    bar.size = 0.25f;  // the thumb is a quarter of the track
    struct Case {
        Rect rect;
        glm::vec2 point;
        float value;
    };
    // Horizontal: 400 wide, a 100 px thumb, its centre travels 50..350.
    // Vertical: bottom to top.
    for (Case c : {Case{{0, 0, 400, 20}, {50, 10}, 0}, Case{{0, 0, 400, 20}, {200, 10}, 0.5f},
                   Case{{0, 0, 400, 20}, {350, 10}, 1}, Case{{0, 0, 400, 20}, {-80, 500}, 0},
                   Case{{0, 0, 400, 20}, {900, -3}, 1}, Case{{0, 0, 20, 400}, {10, 350}, 0},
                   Case{{0, 0, 20, 400}, {10, 50}, 1}, Case{{0, 0, 20, 400}, {10, 125}, 0.75f}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y << " on " << c.rect.w << " x " << c.rect.h);
        EXPECT_NEAR(scrollbar_value_at(bar, c.rect, c.point), c.value, 1e-5);
        // What is clicked is what is drawn: the thumb at that value is under the point.
        if (c.rect.contains(c.point)) {
            EXPECT_TRUE(scrollbar_thumb(c.rect, bar.size, c.value).contains(c.point));
        }
    }
}

// A slider set to run from 1 at its left end to 0 at its right (the game's
// volume sliders: 0 is loud) takes a press where it draws its knob.
TEST_F(ScreenLayoutTest, ASliderThatRunsDownwardsTakesAPressWhereItsKnobIsDrawn) {
    const Rect rect{0, 0, 400, 40};  // a 40 px knob: its centre travels 20..380
    const SliderGeometry g = slider_geometry(rect);
    for (bool downwards : {false, true}) {
        Slider s;
        if (downwards) std::swap(s.min_value, s.max_value);
        struct Case {
            float x;
            float value;  // running upwards; downwards it is 1 - value
        };
        for (Case c : {Case{20, 0}, Case{200, 0.5f}, Case{290, 0.75f}, Case{380, 1}, Case{-50, 0}, Case{900, 1}}) {
            SCOPED_TRACE(testing::Message() << (downwards ? "downwards, x " : "upwards, x ") << c.x);
            const float v = downwards ? 1 - c.value : c.value;
            EXPECT_NEAR(slider_value_at(s, rect, {c.x, 20}), v, 1e-5);
            s.set_value_without_notify(v);
            EXPECT_NEAR(glm::mix(g.start, g.end, s.normalized_value()).x, std::clamp(c.x, 20.0f, 380.0f), 1e-3)
                << "the knob is drawn under the press";
        }
    }
}

// A result panel keeps clear of the ad banners: centred while none covers
// it, beside the one that would, and a tap on its button lands where it is
// drawn.
TEST_F(ScreenLayoutTest, APanelClearOfBannersMovesBesideTheBannerThatWouldCoverIt) {
    start([&] {
        GameObject* ui = layer("UI", 0);
        GameObject* panel = element("Panel", ui, Anchor::Center, {0, 0}, {640, 420});
        panel->get_component<RectTransform>()->clear_of_banners = true;
        GameObject* next = element("Next", panel, Anchor::Bottom, {0, -60}, {190, 64});
        next->add_component<Image>();
        next->add_component<Button>();
        element("Wide", ui, Anchor::Center, {0, 0}, {1000, 600})->get_component<RectTransform>()->clear_of_banners =
            true;
        element("Plain", ui, Anchor::Center, {0, 0}, {640, 420});
    });
    AdNetwork& ads = host->services().ads.first();
    ads.initialize([](const AdEvent&) {});
    frames(1);
    auto show_banner = [&](int index, int w, int h, BannerPosition where) {
        ads.load_banner(index, {"unit", w, h, where}, [](const AdEvent&) {});
        frames(1);
        ASSERT_TRUE(ads.is_banner_shown(index));
    };
    expect_rect(rect_of("UI/Panel"), {320, 150, 640, 420});
    // The small banner at the top (640 × 100 reference pixels) leaves it alone.
    show_banner(0, 320, 50, BannerPosition::Top);
    expect_rect(rect_of("UI/Panel"), {320, 150, 640, 420});
    // The big one at the bottom left (600 × 500) pushes it into the 680
    // pixels on its right, its children with it.
    show_banner(2, 300, 250, BannerPosition::BottomLeft);
    expect_rect(rect_of("UI/Panel"), {620, 150, 640, 420});
    expect_rect(rect_of("UI/Panel/Next"), {845, 478, 190, 64});
    EXPECT_EQ(button_at(*host, {940, 510}), m_scene->find("UI/Panel/Next", true)->get_component<Button>());
    // What fits nowhere beside it, and what does not ask, stay put.
    expect_rect(rect_of("UI/Wide"), {140, 60, 1000, 600});
    expect_rect(rect_of("UI/Plain"), {320, 150, 640, 420});
    ads.hide_banner(2);
    expect_rect(rect_of("UI/Panel"), {320, 150, 640, 420});
}
