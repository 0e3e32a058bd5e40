// What one renderer keeps between frames (the world picture reused while the
// world stands still, plain-colour pictures for translucent bars) must never
// show in the picture: every frame equals the same frame drawn by a renderer
// that has kept nothing, on the busiest screen, the family scene in play.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/game_types.h"
#include "app/renderer.h"
#include "platform/data_folder.h"
#include "platform/engine.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/script_lookup.h"
#include "tests/common/real_game_options.h"
#include "tests/common/software_target.h"

using namespace hs;

namespace {

struct Target : test::SoftwareTarget {
    // Pixels that differ from another target's, and where the first is.
    int differences(const Target& o, int& x, int& y) const {
        int n = 0;
        for (int line = 0; line < surface->h; ++line) {
            const Uint32* a = row(line);
            const Uint32* b = o.row(line);
            if (std::memcmp(a, b, std::size_t(surface->w) * 4) == 0) continue;
            for (int col = 0; col < surface->w; ++col)
                if (a[col] != b[col] && n++ == 0) {
                    x = col;
                    y = line;
                }
        }
        return n;
    }
};

class FrameReuse : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(start_drawing_libraries(error)) << error;
        GameOptions go = test::real_game_options(m_data.path());
        go.before_first_scene = [] { test::choose_level(0); };
        Input::get().reset();
        host = std::make_unique<GameHost>(std::move(go));
        host->launch_into("GamePlay");
        host->tick(1.0 / 60);
        for (const char* op : {"skip", "Game_Start"})
            if (Component* c = live_script("Game_Controller")) host->engine().call_operation(*c, op);
        for (int i = 0; i < 30; ++i) host->tick(1.0 / 60);
        ASSERT_NE(kept.renderer, nullptr) << SDL_GetError();
        keeper = std::make_unique<FrameRenderer>(kept.renderer, host->options().assets_dir);
    }
    void TearDown() override {
        keeper.reset();
        host.reset();
        Input::get().reset();
        m_data.remove_all();
    }

    // Draws the frame with the keeping renderer and with a fresh one.
    void expect_same_as_fresh(const char* when) {
        SCOPED_TRACE(when);
        keeper->draw(*host);
        Target fresh;
        {
            FrameRenderer once(fresh.renderer, host->options().assets_dir);
            once.draw(*host);
        }
        int x = -1, y = -1;
        EXPECT_EQ(kept.differences(fresh, x, y), 0) << "first at " << x << ", " << y;
    }

    DataFolder m_data = DataFolder::make_temporary();
    std::unique_ptr<GameHost> host;
    Target kept;
    std::unique_ptr<FrameRenderer> keeper;
};

TEST_F(FrameReuse, EveryFrameEqualsAFreshDrawingStillOrMoving) {
    expect_same_as_fresh("first frame");
    host->tick(1.0 / 60);
    expect_same_as_fresh("the world unchanged: drawn into its picture");
    host->tick(1.0 / 60);
    expect_same_as_fresh("the world unchanged: its picture copied");

    GameObject* player = host->engine().find("PlayerMother");
    ASSERT_NE(player, nullptr);
    player->set_position(player->position() + glm::vec3(1.5f, 0, 0.5f));
    host->tick(1.0 / 60);
    expect_same_as_fresh("the player moved");
    host->tick(1.0 / 60);
    expect_same_as_fresh("still again");
    host->tick(1.0 / 60);
    expect_same_as_fresh("still, copied");
}

}  // namespace
