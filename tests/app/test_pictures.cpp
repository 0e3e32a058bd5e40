// The pictures the world and the screens are drawn with, and the rules
// that decide what shows: emoji and drawn pictures made once and kept within
// a budget, words over the world only for places to go, never over a control
// and only while someone can go there, figures that walk, coin totals that
// count up, and a frame that says when it would come out the same.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/game_types.h"
#include "app/picture_cache.h"
#include "app/renderer.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/visual.h"
#include "tests/common/real_game_options.h"
#include "tests/common/software_target.h"

using namespace hs;

namespace {

struct Target : test::SoftwareTarget {
    void clear() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    // Pixels of a drawn region with any ink, and how many of them are
    // clearly coloured (not grey).
    void ink(int w, int h, int& inked, int& coloured) const {
        inked = coloured = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Uint32 p = pixel(x, y);
                int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (r + g + b > 30) ++inked;
                if (std::max({r, g, b}) - std::min({r, g, b}) > 60) ++coloured;
            }
    }
};

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(start_drawing_libraries(error)) << error;
        ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
    }
    Target target;
    PictureCache cache{target.renderer, std::filesystem::path(HS_SOURCE_DIR) / "assets"};
};

TEST_F(Pictures, EveryDrawingAndAnEmojiComeOutAsColouredPicturesOfTheirBox) {
    for (const char* name : k_drawings) {
        SCOPED_TRACE(name);
        target.clear();
        const auto& p = cache.picture(std::string("draw:") + name, {96, 128}, {0.8f, 0.2f, 0.2f, 1});
        ASSERT_NE(p.texture, nullptr);
        EXPECT_EQ(p.w, 96);
        EXPECT_EQ(p.h, 128);
        SDL_Rect dst{0, 0, p.w, p.h};
        SDL_RenderCopy(target.renderer, p.texture, nullptr, &dst);
        int inked = 0, coloured = 0;
        target.ink(p.w, p.h, inked, coloured);
        EXPECT_GT(inked, 40) << "drew next to nothing";
    }
    // The car from above is red where it was asked to be.
    target.clear();
    const auto& car = cache.picture("🚗", {100, 60}, {1, 1, 1, 1});
    ASSERT_NE(car.texture, nullptr) << "the colour emoji font (fonts-noto-color-emoji) is missing";
    // Made for the box (in size steps, the copy scales the rest), in its own shape.
    EXPECT_LE(car.w, 112);
    EXPECT_LE(car.h, 112);
    EXPECT_GT(float(car.w) / float(car.h), 1.2f) << "a car is wider than high: " << car.w << " x " << car.h;
    SDL_Rect dst{0, 0, car.w, car.h};
    SDL_RenderCopy(target.renderer, car.texture, nullptr, &dst);
    int inked = 0, coloured = 0;
    target.ink(car.w, car.h, inked, coloured);
    EXPECT_GT(coloured, car.w * car.h / 10) << "an emoji in colour, not a grey glyph";
    // Asked again a pixel larger: the same picture, not a new one.
    EXPECT_EQ(&cache.picture("🚗", {101, 61}, {1, 1, 1, 1}), &car);
}

TEST_F(Pictures, AnUnknownDrawingIsSaidOnceAndDrawsNothing) {
    debug_log().clear();
    EXPECT_EQ(cache.picture("draw:spaceship", {50, 50}, {1, 1, 1, 1}).texture, nullptr);
    EXPECT_EQ(cache.picture("draw:spaceship", {50, 50}, {1, 1, 1, 1}).texture, nullptr);
    ASSERT_EQ(debug_log().lines().size(), 1u);
    EXPECT_NE(debug_log().lines()[0].text.find("draw:spaceship"), std::string::npos);
    EXPECT_TRUE(is_drawing_name("car"));
    EXPECT_FALSE(is_drawing_name("spaceship"));
    EXPECT_EQ(picture_kind("sprites/flame0.png"), PictureKind::File);
    EXPECT_EQ(picture_kind("🐈"), PictureKind::Emoji);
    EXPECT_EQ(picture_kind("draw:bed"), PictureKind::Drawing);
}

TEST_F(Pictures, PicturesStayWithinTheirBudgetDroppingTheLeastRecentlyUsed) {
    // A colour that changes every frame would pile up a picture a frame.
    const glm::ivec2 size{640, 480};
    for (int frame = 0; frame < 40; ++frame) {
        cache.begin_frame();
        float k = float(frame) / 40;
        cache.picture("draw:table", size, {k, 0.5f, 1 - k, 1});
        cache.forget_unused();
        ASSERT_LE(cache.picture_pixels(), PictureCache::k_picture_budget + size.x * size.y) << "at frame " << frame;
    }
    EXPECT_GT(cache.picture_pixels(), PictureCache::k_picture_budget / 2) << "kept what fits";
}

// The world and its words, on the demo scene.
class WorldLooks : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(start_drawing_libraries(error)) << error;
        Input::get().reset();
        host = std::make_unique<GameHost>(test::real_game_options(m_data.path()));
        host->launch_into("Demo");
        host->tick(1.0 / 60);
        frame = std::make_unique<FrameRenderer>(target.renderer, host->options().assets_dir);
    }
    void TearDown() override {
        frame.reset();
        host.reset();
        Input::get().reset();
        m_data.remove_all();
    }
    GameObject* make(const std::string& name, glm::vec3 at, glm::vec2 size, const std::string& label) {
        GameObject* o = host->engine().scenes().active_scene()->create_object(name);
        o->set_position(at);
        auto* v = o->add_component<Visual>();
        v->size = size;
        v->label = label;
        return o;
    }
    DataFolder m_data = DataFolder::make_temporary();
    Target target;
    std::unique_ptr<GameHost> host;
    std::unique_ptr<FrameRenderer> frame;
};

TEST_F(WorldLooks, OnlyPlacesToGoCarryWordsAndNoneCoversAControl) {
    // A bed with a name says nothing; a zone with one says what it is for.
    frame->draw(*host);
    const std::size_t before = frame->painter().captions_placed().size();
    make("Bed", {-4, 0, 3}, {2, 2}, "Bed");
    host->tick(1.0 / 60);
    frame->draw(*host);
    EXPECT_EQ(frame->painter().captions_placed().size(), before) << "a thing's name floats over the world";

    GameObject* zone = make("WashZone", {-4, 0, 3}, {2, 2}, "Wash");
    zone->add_component<BoxCollider>()->is_trigger = true;
    host->tick(1.0 / 60);
    frame->draw(*host);
    ASSERT_EQ(frame->painter().captions_placed().size(), before + 1);

    // In a cut-scene (no one the player moves) places go unnamed.
    GameObject* player = controlled_body();
    ASSERT_NE(player, nullptr);
    player->set_active(false);
    host->tick(1.0 / 60);
    frame->draw(*host);
    EXPECT_TRUE(frame->painter().captions_placed().empty()) << "places named while no one can go there";
    player->set_active(true);
    host->tick(1.0 / 60);

    // Under the AddButton (bottom left, 200 × 60 about (130, 620)) its words
    // move off the button or are left out.
    const float ppm = 720.0f / 16;
    glm::vec2 at = (glm::vec2(130, 620) - glm::vec2(640, 360)) / ppm;
    zone->set_position({at.x, 0, -at.y});
    host->tick(1.0 / 60);
    frame->draw(*host);
    Rect button{30, 590, 200, 60};
    for (const Rect& r : frame->painter().captions_placed())
        EXPECT_FALSE(r.x < button.x + button.w && button.x < r.x + r.w && r.y < button.y + button.h && button.y < r.y + r.h)
            << "the words sit on the button at " << r.x << ", " << r.y;
}

TEST_F(WorldLooks, AnUprightFigureWalksWhileItsBodyMovesAndStandsStill) {
    GameObject* cat = make("Cat", {3, 0, 3}, {0.8f, 0.7f}, "");
    auto* v = cat->get_component<Visual>();
    v->sprite = "🐈";
    v->walk_sprite = "🐈‍⬛";
    v->upright = true;
    cat->add_component<CircleCollider>()->radius = 0.3f;
    auto* body = cat->add_component<Rigidbody>();
    host->tick(1.0 / 60);
    auto still = world_look(*cat);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->sprite, "🐈");
    EXPECT_TRUE(still->moves) << "a body of its own: drawn over the still world every frame";
    body->set_velocity({1.5f, 0, 0});
    auto walking = world_look(*cat);
    EXPECT_EQ(walking->sprite, "🐈‍⬛");
    EXPECT_NEAR(walking->speed, 1.5f, 1e-3);
}

TEST_F(WorldLooks, ADoorLeafSwingsOnceItsAnimatorHasPlayed) {
    GameObject* door = make("DoorLeaf", {0, 0, 4}, {2, 0.15f}, "");
    door->get_component<Visual>()->swing = 90;
    auto* anim = door->add_component<Animator>();
    EXPECT_EQ(world_look(*door)->swing, 0);
    anim->play("DoorOutside");
    EXPECT_EQ(world_look(*door)->swing, 90);
}

TEST_F(WorldLooks, ACoinTotalCountsUpWhenItGrowsAndTheFrameSaysWhenItWouldChange) {
    GameObject* label = host->engine().find("CountLabel");
    ASSERT_NE(label, nullptr);
    auto* text = label->get_component<Text>();
    text->text = "1000";
    label->add_component<CountUp>()->seconds = 1;
    frame->draw(*host);
    const std::uint64_t before = frame->fingerprint(*host);
    EXPECT_EQ(frame->fingerprint(*host), before) << "nothing changed";

    std::optional<Rect> where = element_rect(*host, *label);
    ASSERT_TRUE(where);
    auto region = [&] {
        std::vector<Uint32> px;
        for (int y = int(where->y); y < int(where->y + where->h); ++y)
            for (int x = int(where->x); x < int(where->x + where->w); ++x)
                px.push_back(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(target.surface->pixels) +
                                                           y * target.surface->pitch)[x]);
        return px;
    };
    auto at_1000 = region();
    text->text = "2000";
    EXPECT_NE(frame->fingerprint(*host), before) << "a new number is a new frame";
    frame->draw(*host);  // the count begins at 1000
    for (int i = 0; i < 30; ++i) host->tick(1.0 / 60);  // half a second on
    const std::uint64_t counting = frame->fingerprint(*host);
    host->tick(1.0 / 60);
    EXPECT_NE(frame->fingerprint(*host), counting) << "while it counts, every frame is a new one";
    frame->draw(*host);
    auto midway = region();
    for (int i = 0; i < 60; ++i) host->tick(1.0 / 60);
    frame->draw(*host);
    auto done = region();

    // A fresh renderer knows no earlier number: it shows 2000 at once.
    Target fresh_target;
    {
        FrameRenderer fresh(fresh_target.renderer, host->options().assets_dir);
        fresh.draw(*host);
    }
    std::swap(target.surface, fresh_target.surface);
    auto at_2000 = region();
    std::swap(target.surface, fresh_target.surface);
    EXPECT_NE(midway, at_1000) << "still showing the old number";
    EXPECT_NE(midway, at_2000) << "jumped straight to the new number";
    EXPECT_EQ(done, at_2000) << "once counted, the new number as a fresh drawing shows it";
}

}  // namespace
