// The dialogue bar's conversations: typing speed, the 4 s hold of each line,
// speakers taking turns, the closing effects, the final conversation that
// completes the level, and a "next" control pressed mid-line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "family/Conversation_Handler.h"
#include "family/Game_Controller.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/ui.h"
#include "shell/saved_state.h"
#include "tests/world/world_fixture.h"

using namespace hs;

namespace {

// Drives one Conversation_Handler in a small hand-built scene and reads the results back from the
// dialogue bar, the cameras, the speakers and the Game_Controller. launch_conversation has to come
// first, because it fills the pointers that the helpers and the tests share. A test may still
// change fields of ch after that, until show() activates the conversation object and so starts its
// lines. Time moves on through frames() and seconds(), so a check made straight after show() or
// next_dialog sees what that call did by itself. A conversation that ends hides its own object,
// which is what open() reads.
class ConversationTest : public test::WorldTest {
protected:
    // A level controller with its bar and cut-scene camera, a player camera,
    // two speakers with their markers, and a hidden conversation.
    void launch_conversation(std::vector<std::string> lines, bool typed, bool final_one = false) {
        launch([=, this](Scene& s) {
            gc = s.create_object("GameController")->add_component<Game_Controller>();
            gc->Levels.resize(3);
            bar = s.create_object("DialogBar");
            gc->dialogText = s.create_object("DialogText", bar)->add_component<Text>();
            bar->set_active(false);
            start_camera = s.create_object("StartCamera");
            start_camera->add_component<Camera>();
            start_camera->set_active(false);
            gc->StartCamera = start_camera;
            GameObject* main = s.create_object("PlayerCamera");
            main->set_tag("MainCamera");
            main_camera = main->add_component<Camera>();

            GameObject* convo = s.create_object("Conversation");
            ch = convo->add_component<Conversation_Handler>();
            for (int i = 0; i < 2; ++i) {
                speakers[i] = s.create_object("Speaker" + std::to_string(i))->add_component<Animator>();
                cam_pos[i] = s.create_object("CamPos" + std::to_string(i));
                // The markers get different coordinates, cameras at x = 10 and 20 and talking
                // places at z = 5 and 10, so comparing positions tells which speaker has the turn.
                cam_pos[i]->set_position({10.0f * (i + 1), 2, 0});
                talk_pos[i] = s.create_object("TalkPos" + std::to_string(i));
                talk_pos[i]->set_position({0, 0, 5.0f * (i + 1)});
            }
            ch->ch_1 = speakers[0];
            ch->ch_2 = speakers[1];
            ch->ch_1CamPos = cam_pos[0];
            ch->ch_2CamPos = cam_pos[1];
            ch->ch_1TalkPos = talk_pos[0];
            ch->ch_2TalkPos = talk_pos[1];
            ch->Dialogs = lines;
            ch->istype = typed;
            ch->finalDiscussion = final_one;
            shown = s.create_object("ShownAfter");
            shown->set_active(false);
            hidden = s.create_object("HiddenAfter");
            ch->objects_enable = {shown};
            ch->objects_disable = {hidden};
            // Hidden last, when lines, speakers and markers are all set, so that show() starts a
            // fully prepared conversation.
            convo->set_active(false);
        });
        frames(1);
    }

    void show() { ch->game_object().set_active(true); }
    bool open() const { return ch->game_object().active_in_hierarchy(); }
    const std::string& bar_text() const { return gc->dialogText->text; }
    // Frames until the bar shows `line` in full (at most `limit`).
    int frames_until_typed(const std::string& line, int limit = 600) {
        // The text is compared before a frame is run, so a line already in full returns 0. At the
        // limit the failure is recorded without stopping the test, and the limit itself is
        // returned.
        for (int f = 0; f < limit; ++f) {
            if (bar_text() == line) return f;
            frames(1);
        }
        ADD_FAILURE() << "\"" << line << "\" never finished typing; bar shows \"" << bar_text() << "\"";
        return limit;
    }

    // Closes a one-line conversation and checks the level's completion;
    // anything else hiding it afterwards runs the closing steps again, and
    // the controller's latch keeps the level from being paid twice.
    void check_completion(bool final_one) {
        saved::CompletedFamily.set(0);
        saved::LevelSelectionHandler::Level_No = 0;
        show();
        // The line is shown whole, so its 4 s hold starts at once: at 3.5 s it is still up, and at
        // 4.5 s it has closed.
        seconds(3.5);
        EXPECT_FALSE(gc->GameOver);
        seconds(1);
        EXPECT_FALSE(open());
        EXPECT_EQ(gc->GameOver, final_one);
        EXPECT_EQ(saved::CompletedFamily.get(), final_one ? 1 : 0);
        // A second show and hide goes through the closing steps again. For a final conversation
        // the saved value must stay at 1 and not reach 2.
        show();
        ch->game_object().set_active(false);
        EXPECT_EQ(saved::CompletedFamily.get(), final_one ? 1 : 0);
    }

    Game_Controller* gc = nullptr;
    Conversation_Handler* ch = nullptr;
    GameObject *bar = nullptr, *start_camera = nullptr, *shown = nullptr, *hidden = nullptr;
    Camera* main_camera = nullptr;
    Animator* speakers[2]{};
    GameObject *cam_pos[2]{}, *talk_pos[2]{};
};

// No frame is run after show(), so the camera switch and the opening of the bar must happen within
// the activation itself.
TEST_F(ConversationTest, ShowingSwitchesToTheCutSceneCameraAndOpensTheBar) {
    launch_conversation({"Hello"}, true);
    EXPECT_FALSE(bar->active_in_hierarchy());
    show();
    EXPECT_FALSE(main_camera->enabled());
    EXPECT_TRUE(start_camera->active_in_hierarchy());
    EXPECT_TRUE(bar->active_in_hierarchy());
    EXPECT_EQ(errors(), "");
}

TEST_F(ConversationTest, DefaultPauseTypesOneCharacterPerFrame) {
    launch_conversation({"Good morning"}, true);
    show();
    frames(1);
    // The count is taken after the first frame instead of being assumed. If it is 1, the next five
    // frames must give 2, 3, 4, 5 and 6 characters.
    std::size_t before = bar_text().size();
    ASSERT_GE(before, 1u);
    for (int f = 0; f < 5; ++f) {
        frames(1);
        EXPECT_EQ(bar_text().size(), before + f + 1);
    }
    EXPECT_EQ(bar_text(), std::string("Good morning").substr(0, bar_text().size()));
    EXPECT_EQ(ch->Complete_Text, bar_text());
}

TEST_F(ConversationTest, OneLineClosesFourSecondsAfterItIsTyped) {
    launch_conversation({"Hi mom"}, true);
    show();
    // The hold is measured from the last typed character, not from show(). The checks at 3.9 s and
    // 4.1 s lie on either side of its end.
    frames_until_typed("Hi mom");
    seconds(3.9);
    EXPECT_TRUE(open());
    EXPECT_TRUE(bar->active_in_hierarchy());
    EXPECT_EQ(bar_text(), "Hi mom");
    seconds(0.2);
    EXPECT_FALSE(open());
    EXPECT_FALSE(bar->active_in_hierarchy());
    EXPECT_FALSE(start_camera->active_in_hierarchy());
    EXPECT_TRUE(main_camera->enabled());
    EXPECT_TRUE(shown->active_in_hierarchy());
    EXPECT_FALSE(hidden->active_in_hierarchy());
    EXPECT_FALSE(gc->GameOver);  // not a final conversation
    EXPECT_EQ(errors(), "");
}

TEST_F(ConversationTest, SpeakersAlternateAndWholeLinesHoldExactlyFourSeconds) {
    launch_conversation({"Line A", "Line B", "Line C"}, false);
    // At 0.3 a 4 s hold would take 4 / (0.3 / 60) = 800 frames instead of 240, so the frame counts
    // below would also reveal a scale that was not put back.
    engine().set_time_scale(0.3);  // a slowed moment: the conversation runs at normal speed
    show();
    frames(1);
    EXPECT_DOUBLE_EQ(engine().time().time_scale, 1.0);
    struct Case {
        const char* text;
        int speaker;
    } cases[] = {{"Line A", 0}, {"Line B", 1}, {"Line C", 0}};
    // One frame has already run since show(). Later lines count from 0, because the frame that
    // ends a line is counted for that line and also brings up the next.
    int line_frames = 1;  // the frame that showed line 0
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(ch->n, i);
        EXPECT_EQ(bar_text(), c.text);
        EXPECT_EQ(start_camera->position(), cam_pos[c.speaker]->position());
        EXPECT_EQ(speakers[c.speaker]->game_object().position(), talk_pos[c.speaker]->position());
        EXPECT_EQ(speakers[c.speaker]->state, "Talking");
        // Ends when the line changes, when the conversation closes, or at 600 frames, so a line
        // that never ends fails the count instead of hanging the run.
        while (open() && ch->n == i && line_frames < 600) {
            frames(1);
            ++line_frames;
        }
        EXPECT_NEAR(line_frames, 240, 1);  // 4 s at 60 frames a second
        line_frames = 0;
    }
    EXPECT_FALSE(open());
    EXPECT_EQ(speakers[0]->history, (std::vector<std::string>{"Talking", "Talking"}));
    EXPECT_EQ(speakers[1]->history, (std::vector<std::string>{"Talking"}));
}

TEST_F(ConversationTest, FinalConversationCompletesTheLevelOnceWhenItCloses) {
    launch_conversation({"Bye"}, false, true);
    check_completion(true);
}

TEST_F(ConversationTest, OtherConversationsLeaveTheLevelRunning) {
    launch_conversation({"Bye"}, false, false);
    check_completion(false);
}

TEST_F(ConversationTest, NextWhileTypingStopsTheEarlierLine) {
    launch_conversation({"A long first line", "Second"}, true);
    show();
    frames(3);
    ASSERT_LT(bar_text().size(), std::string("A long first line").size());
    // The operation is called by its name on the component, and n must have moved on before
    // another frame runs.
    engine().call_operation(*ch, "next_dialog");
    EXPECT_EQ(ch->n, 1);
    // Only the new line's characters reach the bar: the old typing is gone.
    int typed_in = frames_until_typed("Second");
    // Six characters at one per frame take about six frames; 8 leaves a little slack.
    EXPECT_LE(typed_in, 8);
    // Some 14 of the first line's 17 characters were still untyped, so 20 frames are enough for
    // leftover typing to spoil the bar.
    frames(20);
    EXPECT_EQ(bar_text(), "Second");
    EXPECT_EQ(ch->Complete_Text, "Second");
    EXPECT_EQ(ch->CharText, "Second");
}

TEST_F(ConversationTest, NextDuringTheTimerGivesTheNewLineItsFullFourSeconds) {
    launch_conversation({"One", "Two"}, false);
    show();
    seconds(3);
    engine().call_operation(*ch, "next_dialog");
    EXPECT_EQ(bar_text(), "Two");
    seconds(3.9);  // the first line's timer would have ended this line by now
    EXPECT_TRUE(open());
    EXPECT_EQ(bar_text(), "Two");
    seconds(0.2);
    EXPECT_FALSE(open());
}

TEST_F(ConversationTest, WithoutCameraMarkersLinesStillShow) {
    launch_conversation({"Hey", "Ho"}, false);
    // Just the second speaker's marker is removed, yet the first speaker's line must also leave
    // the camera in place and start no talking state. The text still appears.
    ch->ch_2CamPos = nullptr;
    glm::vec3 cam_before = start_camera->position();
    show();
    frames(1);
    EXPECT_EQ(bar_text(), "Hey");
    EXPECT_EQ(start_camera->position(), cam_before);
    EXPECT_TRUE(speakers[0]->history.empty());
}

TEST_F(ConversationTest, NoLinesIsLoggedAndNothingBreaks) {
    launch_conversation({}, true);
    show();
    frames(2);
    EXPECT_NE(errors().find("Dialogs holds no line"), std::string::npos) << errors();
}

}  // namespace
