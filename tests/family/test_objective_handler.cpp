// The objective display on a small scene built in code: the fade that hides
// each switch, "kill" objectives moving on by themselves, the calls that
// come after the last objective or in the middle of a fade, and the hint
// box's timers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "family/ObjectiveHandler_SG4.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "tests/world/world_fixture.h"

using namespace hs;

namespace {

class ObjectiveHandlerTest : public test::WorldTest {
protected:
    // Objectives as (type, objects put away on leaving, objects kept), each
    // object hidden until its objective comes.
    struct Step {
        ObjectiveTypes type;
        int put_away, kept;
    };
    void launch_with(const std::vector<Step>& steps) {
        launch([this, steps](Scene& s) {
            GameObject* canvas = s.create_object("Canvas");
            GameObject* fade = s.create_object("Fade", canvas);
            fade->set_active(false);
            image = fade->add_component<Image>();
            image->color = {0, 0, 0, 0};
            box = s.create_object("HintBox", canvas);
            box->set_active(false);
            hint = s.create_object("Hint", box)->add_component<Text>();

            oh = s.create_object("Objectives")->add_component<ObjectiveHandler_SG4>();
            oh->toFade = image;
            oh->lastcheckpointtext = hint;
            Level level;
            objects.assign(steps.size(), {});
            for (std::size_t i = 0; i < steps.size(); ++i) {
                Objective o;
                o.type = steps[i].type;
                for (int k = 0; k < steps[i].put_away + steps[i].kept; ++k) {
                    GameObject* g = s.create_object("O" + std::to_string(i) + "_" + std::to_string(k));
                    g->set_active(false);
                    objects[i].push_back(g);
                    o.AsociatedObjects.push_back({k < steps[i].put_away, g});
                }
                level.All.push_back(o);
            }
            oh->AllObjectives.push_back(level);
        });
        frames(1);
    }
    bool shown(int objective, int k) { return objects.at(std::size_t(objective)).at(std::size_t(k))->active_self(); }
    float alpha() const { return image->color.a; }

    ObjectiveHandler_SG4* oh = nullptr;
    Image* image = nullptr;
    GameObject* box = nullptr;
    Text* hint = nullptr;
    std::vector<std::vector<GameObject*>> objects;
};

TEST_F(ObjectiveHandlerTest, EachSwitchHappensBehindAFadeOfAboutOneSecondEachWay) {
    launch_with({{ObjectiveTypes::Secure, 1, 1}, {ObjectiveTypes::Secure, 1, 0}, {ObjectiveTypes::Rescue, 1, 0}});
    EXPECT_FALSE(shown(0, 0));  // idle until started
    oh->InitObjeiveMech();
    EXPECT_TRUE(shown(0, 0) && shown(0, 1));
    EXPECT_FALSE(shown(1, 0));

    oh->Progressed();
    EXPECT_EQ(oh->Progress, 1);
    EXPECT_TRUE(image->game_object().active_self());
    EXPECT_TRUE(oh->fading && oh->fadeIn && !oh->fadeOut);
    seconds(0.5);
    EXPECT_NEAR(alpha(), 0.5, 0.03);
    EXPECT_TRUE(shown(0, 0)) << "switched before the screen was covered";
    EXPECT_FALSE(shown(1, 0));
    seconds(0.55);  // full cover reached: the switch
    EXPECT_FALSE(shown(0, 0));
    EXPECT_TRUE(shown(0, 1)) << "an object without DisableOnNext stays";
    EXPECT_TRUE(shown(1, 0));
    EXPECT_TRUE(oh->fadeOut && !oh->fadeIn);
    seconds(1.05);
    EXPECT_FLOAT_EQ(alpha(), 0);
    EXPECT_FALSE(image->game_object().active_self());
    EXPECT_FALSE(oh->fading || oh->fadeIn || oh->fadeOut);

    oh->Progressed();
    seconds(2.2);
    EXPECT_TRUE(shown(2, 0));
    // The last objective finished: no fade, nothing switched.
    oh->Progressed();
    EXPECT_EQ(oh->Progress, 3);
    EXPECT_FALSE(image->game_object().active_self());
    seconds(2);
    EXPECT_TRUE(shown(2, 0));
    EXPECT_EQ(errors(), "");
}

TEST_F(ObjectiveHandlerTest, KillObjectiveMovesOnWhenEveryObjectIsDealtWith) {
    launch_with({{ObjectiveTypes::Secure, 0, 1}, {ObjectiveTypes::Kill, 3, 0}, {ObjectiveTypes::Secure, 0, 1}});
    oh->InitObjeiveMech();
    oh->EnemyKilled();  // not a kill objective: nothing
    EXPECT_EQ(oh->Progress, 0);
    EXPECT_FALSE(oh->fading);
    oh->Progressed();
    seconds(2.2);
    EXPECT_EQ(oh->Enemies, 3);
    oh->EnemyKilled();
    oh->EnemyKilled();
    EXPECT_EQ(oh->Progress, 1) << "moved on at the second of three";
    EXPECT_FALSE(oh->fading);
    oh->EnemyKilled();
    EXPECT_EQ(oh->Progress, 2);
    EXPECT_TRUE(oh->fading);
    seconds(1.1);
    EXPECT_FALSE(shown(1, 0) || shown(1, 1) || shown(1, 2));
    EXPECT_TRUE(shown(2, 0));
    // Past the end of the list nothing looks at an objective that is not there.
    oh->Progressed();
    oh->EnemyKilled();
    EXPECT_EQ(oh->Progress, 3);
    EXPECT_EQ(errors(), "");
}

TEST_F(ObjectiveHandlerTest, KillObjectiveFirstCountsItsObjectsAtTheStart) {
    launch_with({{ObjectiveTypes::Kill, 2, 0}, {ObjectiveTypes::Secure, 0, 1}});
    oh->InitObjeiveMech();
    EXPECT_EQ(oh->Enemies, 2);
    oh->EnemyKilled();
    oh->EnemyKilled();
    EXPECT_EQ(oh->Progress, 1);
    seconds(1.1);
    EXPECT_TRUE(shown(1, 0));
}

// A second objective finished while the screen is still darkening: the fade
// goes on from where it is, and the switch lands on the newest objective,
// putting away both finished ones; one finished at the end of the list
// during a fade switches to nothing beyond it.
TEST_F(ObjectiveHandlerTest, ProgressDuringAFadeRestartsItFromTheCurrentAlpha) {
    launch_with({{ObjectiveTypes::Secure, 1, 0}, {ObjectiveTypes::Secure, 1, 0}, {ObjectiveTypes::Secure, 1, 0}});
    oh->InitObjeiveMech();
    oh->Progressed();
    seconds(0.5);
    const float half = alpha();
    oh->Progressed();
    EXPECT_EQ(oh->Progress, 2);
    EXPECT_NEAR(alpha(), half, 1e-6);
    EXPECT_TRUE(oh->fadeIn);
    seconds(0.6);
    EXPECT_FALSE(shown(0, 0));
    EXPECT_FALSE(shown(1, 0));
    EXPECT_TRUE(shown(2, 0));
    // Fading out, the last objective is done: it stays out, and the fade ends.
    oh->Progressed();
    EXPECT_EQ(oh->Progress, 3);
    seconds(1.2);
    EXPECT_TRUE(shown(2, 0));
    EXPECT_FALSE(image->game_object().active_self());
    EXPECT_EQ(errors(), "");
}

TEST_F(ObjectiveHandlerTest, HintBoxComesAndGoesOnItsTimers) {
    launch_with({{ObjectiveTypes::Secure, 0, 0}});
    oh->settextontext("Take the stick from the shed.");
    EXPECT_EQ(hint->text, "Take the stick from the shed.");
    EXPECT_FALSE(box->active_self());
    seconds(0.15);
    EXPECT_TRUE(box->active_self());
    seconds(1.85);  // 2 s: a second hint changes the text at once
    oh->settextontext("Hit it four times.");
    EXPECT_EQ(hint->text, "Hit it four times.");
    seconds(2.95);  // 4.95 s
    EXPECT_TRUE(box->active_self());
    seconds(0.1);   // 5.05 s: the first hint's hide
    EXPECT_FALSE(box->active_self());
    seconds(2);     // 7.05 s: the second hint's hide comes too
    EXPECT_FALSE(box->active_self());

    // The later, longer hint, reached by name.
    Value line = Value::of_text("Nearly there.");
    ASSERT_TRUE(engine().call_operation(*oh, "checklastobjective", &line));
    seconds(2.9);
    EXPECT_FALSE(box->active_self());
    seconds(0.2);
    EXPECT_TRUE(box->active_self());
    EXPECT_EQ(hint->text, "Nearly there.");
    seconds(11.8);  // 14.9 s
    EXPECT_TRUE(box->active_self());
    seconds(0.2);
    EXPECT_FALSE(box->active_self());
}

TEST_F(ObjectiveHandlerTest, LevelWithoutObjectivesIsNamedInTheLog) {
    launch_with({});
    oh->AllObjectives.clear();
    engine().call_operation(*oh, "InitObjeiveMech", nullptr);
    EXPECT_NE(errors().find("level 0 has no objectives"), std::string::npos) << errors();
}

}  // namespace
