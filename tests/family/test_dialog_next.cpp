// The dialogue bar's "next" button on the real family scene: it reaches the
// conversation that is playing, whichever level's it is, moves on without
// the earlier line's typing or timer acting on the new line, and closes the
// conversation on its last line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "family/Conversation_Handler.h"
#include "family/Game_Controller.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "shell/saved_state.h"
#include "tests/common/family_scene_types.h"

using namespace hs;
using hs::test::register_family_scene_types;

namespace {

class DialogNextTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameOptions go;
        go.data_dir = data.path();
        go.assets_dir = std::string(HS_SOURCE_DIR) + "/assets";
        go.register_types = register_family_scene_types;
        go.before_first_scene = [] { saved::LevelSelectionHandler::Level_No = 0; };
        host = std::make_unique<GameHost>(go);
        host->launch_into("GamePlay");
        frames(2);
        ASSERT_TRUE(Game_Controller::instance);
        debug_log().clear();
    }
    void TearDown() override {
        host.reset();
        data.remove_all();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) host->tick(1.0 / 60.0);
    }

    // A level's conversation, placed under its level root as the scene does.
    Conversation_Handler* conversation(const std::string& level, std::vector<std::string> lines) {
        GameObject* root = host->engine().scenes().active_scene()->find(level, true);
        GameObject* o = host->engine().scenes().active_scene()->create_object(level + "Talk", root);
        o->set_active(false);
        auto* ch = o->add_component<Conversation_Handler>();
        ch->Dialogs = std::move(lines);
        ch->istype = true;
        return ch;
    }
    Button* next_button() {
        GameObject* b = host->engine().scenes().active_scene()->find("Canvas/DialogBar/NextButton", true);
        return b ? b->get_component<Button>() : nullptr;
    }
    const std::string& bar_text() { return Game_Controller::instance->dialogText->text; }

    DataFolder data = DataFolder::make_temporary();
    std::unique_ptr<GameHost> host;
};

TEST_F(DialogNextTest, NextMovesThePlayingConversationOnAndClosesItAfterTheLastLine) {
    ASSERT_NE(next_button(), nullptr);
    EXPECT_FALSE(next_button()->accepts_input());  // the bar is closed

    const std::string first = "Good morning, did you sleep well?";
    Conversation_Handler* ch = conversation("Level0", {first, "Yes"});
    ch->game_object().set_active(true);
    frames(4);
    ASSERT_LT(bar_text().size(), first.size());  // still typing
    ASSERT_TRUE(next_button()->click());
    EXPECT_EQ(ch->n, 1);
    // Only the new line is typed, and its own 4 s hold starts once it is.
    frames(30);
    EXPECT_EQ(bar_text(), "Yes");
    frames(4 * 60 - 40);
    EXPECT_TRUE(ch->game_object().active_self());
    EXPECT_EQ(bar_text(), "Yes");

    ASSERT_TRUE(next_button()->click());  // the last line: closes
    EXPECT_FALSE(ch->game_object().active_self());
    EXPECT_FALSE(next_button()->owner()->active_in_hierarchy());
    EXPECT_EQ(debug_log().count_errors(), 0u);
}

TEST_F(DialogNextTest, TheButtonReachesTheConversationPlayingNowNotAnEarlierOne) {
    Conversation_Handler* earlier = conversation("Level0", {"One line"});
    earlier->game_object().set_active(true);
    frames(2);
    ASSERT_TRUE(next_button()->click());
    EXPECT_FALSE(earlier->game_object().active_self());

    Conversation_Handler* later = conversation("Level0", {"Hello", "Bye"});
    later->game_object().set_active(true);
    frames(2);
    ASSERT_TRUE(next_button()->click());
    EXPECT_EQ(later->n, 1);
    EXPECT_EQ(earlier->n, 0);
    EXPECT_EQ(debug_log().count_errors(), 0u);
}

}  // namespace
