// The characters and animals the player does not control: the follower, the
// passer-by, the child, the pet and the cut-scene doubles of the player's
// choices, on small scenes driven frame by frame.
#include <gmock/gmock.h>

#include <glm/gtc/epsilon.hpp>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/media.h"
#include "platform/services.h"
#include "platform/value.h"
#include "shell/saved_state.h"
#include "tests/world/world_fixture.h"
#include "world/AnimalAI.h"
#include "world/Child_Anim.h"
#include "world/Civilain_Handler.h"
#include "world/CutsceneCar.h"
#include "world/CutsceneMother.h"
#include "world/DummyCharactor.h"
#include "world/NPCFollow.h"

using namespace hs;

namespace {

// Walks one unit along z and turns a quarter in every frame's update.
class Mover : public Script {
public:
    void update() override {
        // The step goes along the scene's z whatever the object's turn, so three frames end at (0,
        // 0, 3) although it has turned three times.
        game_object().translate({0, 0, 1});
        game_object().set_rotation(game_object().rotation() * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    }
    static void describe(ComponentType<Mover>&) {}
};

class CharactersTest : public test::WorldTest {
protected:
    // The world's own types are registered first; the test's walker is added to them.
    void register_types() override {
        WorldTest::register_types();
        register_component<Mover>("TestMover");
    }
    // Compares each component within 1e-4, because positions that pass through rotations are not
    // exact.
    static bool near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }
    // Makes prefix0, prefix1 and so on, all hidden, so an object found shown later was switched on
    // by the script under test, or by the test itself.
    std::vector<Ref<GameObject>> row(Scene& s, const std::string& prefix, int count) {
        std::vector<Ref<GameObject>> out;
        for (int i = 0; i < count; ++i) {
            GameObject* o = s.create_object(prefix + std::to_string(i));
            o->set_active(false);
            out.emplace_back(o);
        }
        return out;
    }
    static std::vector<bool> shown(const std::vector<Ref<GameObject>>& list) {
        std::vector<bool> out;
        for (auto& o : list) out.push_back(o->active_self());
        return out;
    }
};

// ---- follower --------------------------------------------------------------------

TEST_F(CharactersTest, FollowerKeepsItsOffsetAlongTheSceneAxesOnlyWhileFollowing) {
    // Each round launches and quits its own game, so nothing of the first follower reaches the
    // second.
    for (bool following : {true, false}) {
        SCOPED_TRACE(following ? "following" : "not following");
        GameObject *player = nullptr, *npc = nullptr;
        launch([&](Scene& s) {
            player = s.create_object("Player");
            player->set_position({10, 0, 5});
            npc = s.create_object("Child");
            // Starts hidden so that the placement happens when the test activates it, after the
            // player has been turned.
            npc->set_active(false);
            auto* f = npc->add_component<NPCFollow>();
            f->_player = player;
            f->IsFollowing = following;
            f->x = 1;
            f->y = 0;
            f->z = 2;
        });
        frames(1);
        player->set_euler_angles({0, 30, 0});
        npc->set_active(true);  // placed once, whatever IsFollowing says
        EXPECT_EQ(npc->parent(), player);
        // (10, 0, 5) + (1, 0, 2) = (11, 0, 7): the offset is added along the scene's axes although
        // the player is turned by 30 degrees.
        EXPECT_TRUE(near(npc->position(), {11, 0, 7}));
        EXPECT_NEAR(npc->euler_angles().y, 30, 1e-3);

        // The player walks and turns; a child turns its offset with it.
        player->set_position({0, 0, 0});
        // With the player at the origin, the follower's position is the offset itself, turned or
        // not.
        player->set_euler_angles({0, 120, 0});
        frames(1);
        // A plain child turns with its parent by 120 - 30 = 90 degrees about y, which takes the
        // offset (1, 0, 2) to (2, 0, -1). The following one keeps (1, 0, 2), so the two cases
        // cannot be confused.
        const glm::vec3 as_child = player->rotation() * glm::inverse(glm::quat(glm::radians(glm::vec3(0, 30, 0)))) *
                                   glm::vec3(1, 0, 2);
        EXPECT_TRUE(near(npc->position(), following ? glm::vec3(1, 0, 2) : as_child));
        // The heading is the same in both rounds: the child inherits 30 + 90, the follower takes
        // the player's 120.
        EXPECT_NEAR(npc->euler_angles().y, 120, 1e-3);
        EXPECT_EQ(errors(), "");
        host->quit();
    }
}

// Movement made during the frame's updates is caught up before the frame ends.
TEST_F(CharactersTest, FollowerIsPlacedAfterTheFramesMovement) {
    GameObject *player = nullptr, *npc = nullptr;
    launch([&](Scene& s) {
        player = s.create_object("Player");
        npc = s.create_object("Child");
        auto* f = npc->add_component<NPCFollow>();
        f->_player = player;
        f->IsFollowing = true;
        f->x = 3;
    });
    frames(1);
    player->add_component<Mover>();  // after the follower, so a follower's own update would run before the walk
    // Three frames bring the walker to z = 3 and turn it by 270 degrees. A follower placed before
    // the walk would be one step behind, at z = 2.
    frames(3);
    EXPECT_TRUE(near(player->position(), {0, 0, 3}));
    EXPECT_TRUE(near(npc->position(), {3, 0, 3}));  // a child would have turned its offset
    // The dot product of two unit quaternions is 1 when they are equal, so this compares the whole
    // rotation at once.
    EXPECT_NEAR(glm::dot(npc->rotation(), player->rotation()), 1, 1e-4);
}

// ---- passer-by -----------------------------------------------------------------

TEST_F(CharactersTest, PasserByHitByTheCarFallsAndIsGoneAfterSixThousandths) {
    Civilain_Handler* civ = nullptr;
    GameObject *sound = nullptr, *car = nullptr, *wall = nullptr;
    Animator* anim = nullptr;
    launch([&](Scene& s) {
        GameObject* o = s.create_object("Civilian");
        anim = o->add_component<Animator>();
        civ = o->add_component<Civilain_Handler>();
        sound = s.create_object("HitSound");
        sound->set_active(false);
        civ->hitSound = sound->add_component<AudioSource>();
        car = s.create_object("CarDodge");
        wall = s.create_object("CarDodgeWall");
    });
    frames(1);
    // The handle turns false once the object is destroyed; the raw pointer civ must not be used
    // after that.
    Ref<GameObject> who = &civ->game_object();
    // Slowed a thousandfold, 0.006 s of game time is 6 s of frames.
    engine().set_time_scale(0.001);
    // The wall's name begins with the car's, so a test for the start of the name would make this
    // collision count as a hit.
    engine().guarded(civ, "on_collision_enter", [&] { civ->on_collision_enter(*wall); });
    EXPECT_FALSE(anim->get_bool("Dead"));
    EXPECT_FALSE(sound->active_self());

    engine().guarded(civ, "on_collision_enter", [&] { civ->on_collision_enter(*car); });
    EXPECT_TRUE(anim->get_bool("Dead"));
    EXPECT_TRUE(sound->active_self());
    // 5.9 s of frames are 0.0059 s of game time, just under the delay; the 0.2 s that follow bring
    // it to 0.0061 s and past it.
    seconds(5.9);
    EXPECT_TRUE(who);
    seconds(0.2);
    EXPECT_FALSE(who);
    EXPECT_EQ(errors(), "");
}

TEST_F(CharactersTest, PasserByWithoutSoundStillFalls) {
    Civilain_Handler* civ = nullptr;
    GameObject* car = nullptr;
    launch([&](Scene& s) {
        // Neither a sound nor an Animator is given, so the hit has to get by without both and
        // still remove the object.
        civ = s.create_object("Civilian")->add_component<Civilain_Handler>();
        car = s.create_object("CarDodge");
    });
    frames(1);
    Ref<GameObject> who = &civ->game_object();
    engine().guarded(civ, "on_collision_enter", [&] { civ->on_collision_enter(*car); });
    // At normal speed a single frame is longer than the 0.006 s delay.
    frames(1);
    EXPECT_FALSE(who);
    EXPECT_EQ(errors(), "");
}

// ---- child -----------------------------------------------------------------------

TEST_F(CharactersTest, ChildWakesUpFromTheBedOtherStatesPlayWhereItStands) {
    Child_Anim* child = nullptr;
    GameObject* bed = nullptr;
    launch([&](Scene& s) {
        GameObject* o = s.create_object("Jerry");
        o->add_component<Animator>();
        o->set_position({1, 0, 1});
        child = o->add_component<Child_Anim>();
        // The child is given no reference to this object, so it has to find it by its name.
        bed = s.create_object("ChildsleepPos");
        bed->set_position({-4, 0.5f, 9});
        bed->set_euler_angles({0, 90, 0});
    });
    frames(1);
    // The scene does not set anim; the script must have found the Animator on its own object by
    // the end of the first frame. The lines below dereference it, so the test stops here if it is
    // missing.
    ASSERT_TRUE(child->anim);
    child->Anim_Play("Idle");
    EXPECT_EQ(child->anim->state, "Idle");
    EXPECT_TRUE(near(child->game_object().position(), {1, 0, 1}));

    const Value wake = Value::of_text("WakeUp");  // as a bound button calls it
    EXPECT_TRUE(engine().call_operation(*child, "Anim_Play", &wake));
    EXPECT_EQ(child->anim->state, "WakeUp");
    // Waking up takes both the place and the turn of the bed, whereas "Idle" above left the child
    // where it was.
    EXPECT_TRUE(near(child->game_object().position(), {-4, 0.5f, 9}));
    EXPECT_NEAR(child->game_object().euler_angles().y, 90, 1e-3);
    EXPECT_EQ(errors(), "");
}

// ---- pet -------------------------------------------------------------------------

TEST_F(CharactersTest, PetAlternatesItsClipsFirstAfterTwoSecondsThenEveryFour) {
    struct Case {
        int n;
        const char *at2, *at6, *at10;
    } cases[] = {{0, "Eat", "Idle", "Eat"}, {1, "Idle", "Eat", "Idle"}, {2, "", "", ""}};
    // n picks the clip that comes first: 0 starts with "Eat", 1 with "Idle". With 2 nothing plays
    // and no error is logged.
    for (auto c : cases) {
        SCOPED_TRACE(c.n);
        AnimalAI* pet = nullptr;
        Animation* clips = nullptr;
        launch([&](Scene& s) {
            GameObject* o = s.create_object("Dog");
            clips = o->add_component<Animation>();
            // Otherwise a clip could already be playing before the pet starts one, and the check
            // for "" would say nothing.
            clips->play_automatically = false;
            pet = o->add_component<AnimalAI>();
            pet->n = c.n;
            pet->_animtion = {"Eat", "Idle"};
        });
        frames(1);
        // The waits add up to 1.9, 2.1, 5.9, 6.1 and 10.1 s, so the changes at 2 s and 6 s are
        // checked from both sides and the one at 10 s just after it.
        seconds(1.9);
        EXPECT_EQ(clips->playing, "");
        seconds(0.2);
        EXPECT_EQ(clips->playing, c.at2);
        seconds(3.8);
        EXPECT_EQ(clips->playing, c.at2);
        seconds(0.2);
        EXPECT_EQ(clips->playing, c.at6);
        seconds(4);
        EXPECT_EQ(clips->playing, c.at10);
        EXPECT_EQ(errors(), "");
        host->quit();
    }
}

TEST_F(CharactersTest, PetWithoutItsIdleClipLogsTheMissingEntry) {
    launch([&](Scene& s) {
        GameObject* o = s.create_object("Cat");
        o->add_component<Animation>();
        o->add_component<AnimalAI>()->_animtion = {"Eat"};
    });
    // By 6.1 s the pet has had its turns at 2 s and at 6 s, and one of the two needs entry 1,
    // which this list lacks.
    seconds(6.1);
    EXPECT_THAT(errors(), testing::HasSubstr("_animtion has no entry 1"));
}

// ---- cut-scene doubles -------------------------------------------------------------

TEST_F(CharactersTest, CutsceneShowsTheChosenCarAndMother) {
    struct Case {
        int car, mother;  // -1: nothing stored yet
        std::vector<bool> cars, mothers;
    } cases[] = {{-1, -1, {true, false, false}, {true, false}}, {2, 1, {false, false, true}, {false, true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.car);
        CutsceneCar* car = nullptr;
        CutsceneMother* mom = nullptr;
        launch([&](Scene& s) {
            car = s.create_object("CutCar")->add_component<CutsceneCar>();
            car->Cars = row(s, "Car", 3);
            mom = s.create_object("CutMom")->add_component<CutsceneMother>();
            mom->mothers = row(s, "Mom", 2);
        });
        // Stored after the launch and before the first frame, so the scripts must read the choice
        // in that frame. For -1 the key stays absent, which tests the default of entry 0 rather
        // than a stored 0.
        if (c.car >= 0) prefs().set_int("SelectedCar", c.car);
        if (c.mother >= 0) prefs().set_int("SelectedMother", c.mother);
        frames(1);
        EXPECT_EQ(shown(car->Cars), c.cars);
        EXPECT_EQ(shown(mom->mothers), c.mothers);
        EXPECT_EQ(errors(), "");
        host->quit();
    }
}

TEST_F(CharactersTest, CutsceneIndexWithoutEntryIsReportedNotCrashed) {
    CutsceneCar* car = nullptr;
    launch([&](Scene& s) {
        car = s.create_object("CutCar")->add_component<CutsceneCar>();
        car->Cars = row(s, "Car", 2);
    });
    // Two cars allow the indexes 0 and 1. With 5 the script must log the bad index and leave the
    // row hidden instead of reading past its end.
    prefs().set_int("SelectedCar", 5);
    frames(1);
    EXPECT_THAT(errors(), testing::HasSubstr("Cars has no entry 5 (it holds 2)"));
    EXPECT_EQ(shown(car->Cars), (std::vector<bool>{false, false}));
}

TEST_F(CharactersTest, DoubleWearsTheChosenCharacter) {
    DummyCharactor* d = nullptr;
    Animator* anim = nullptr;
    launch([&](Scene& s) {
        GameObject* dummy = s.create_object("DummyFather");
        anim = dummy->add_component<Animator>();
        d = s.create_object("Cutscene")->add_component<DummyCharactor>();
        d->dummy_Cha = dummy;
        d->FatherModel = row(s, "Model", 3);
        // With one model already shown, the test also proves that the others are hidden and not
        // just that the chosen one appears.
        d->FatherModel[0]->set_active(true);  // the scene's default model
        d->FatherAvator = {"Avatar0", "Avatar1", "Avatar2"};
    });
    // Set between the launch and the first frame: any earlier and the start of the run would put
    // it back to 0, any later and the double would already have dressed.
    saved::Character_Selection::c_no = 2;  // the launch reset it
    frames(1);
    EXPECT_EQ(shown(d->FatherModel), (std::vector<bool>{false, false, true}));
    // One index selects from both lists, so FatherModel and FatherAvator must be kept in the same
    // order.
    EXPECT_EQ(anim->avatar, "Avatar2");
    EXPECT_EQ(errors(), "");
}

}  // namespace
