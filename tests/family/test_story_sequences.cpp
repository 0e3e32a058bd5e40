// The story sequences on a small family scene built in code: their timings,
// who is played after each, and the texts they leave.
#include <gtest/gtest.h>

#include <string>

#include "family/Character_Controller.h"
#include "family/Game_Controller.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/ui.h"
#include "shell/saved_state.h"
#include "tests/world/world_fixture.h"
#include "world/Hand_objects.h"

using namespace hs;

namespace {

// Plays the scripted cut-scenes by name on a scene built in code and checks, at chosen moments,
// which camera, body and text are showing. Tests build the scene with launch_family, start a
// routine on a Character_Controller, let simulated time pass with seconds(), then read the result
// from Game_Controller and from objects looked up by name. Checks just before and just after an
// expected moment bracket the timings. Waits add up within a test, so changing one shifts the
// later checks.
class StorySequencesTest : public test::WorldTest {
protected:
    // Builds the scene inside the launch callback, runs a frame, then sets the starting state by
    // hand and runs another. Must come first in a test, because it fills the pointers that the
    // others read.
    void launch_family() {
        launch([this](Scene& s) {
            auto obj = [&](const std::string& name, GameObject* parent = nullptr, bool shown = true) {
                GameObject* o = s.create_object(name, parent);
                o->set_active(shown);
                return o;
            };
            // A playable family member: body with an animation controller and a model child.
            auto member = [&](const std::string& name, bool shown) {
                // The model must be the first child: the hand slots are attached through child(0),
                // and the car test checks child(0) to see the boy's model vanish.
                GameObject* m = obj(name, nullptr, shown);
                m->add_component<Animator>();
                obj(name + "Model", m);
                return m;
            };
            mother = member("Mother", true);
            GameObject* model = mother->child(0);
            hand = model->add_component<Hand_objects>();
            // slot() gives access to the reference stored under a name, so it is filled here and
            // read back the same way in the serving test. The items start shown, which gives the
            // later checks that they were put away something to detect.
            for (const char* slot : {"SoupBowl", "Cookies", "Cake"})
                *hand->slot(slot) = obj(std::string("Hand_") + slot, model, true);
            objective = obj("Objective")->add_component<Text>();
            cc = mother->add_component<Character_Controller>();
            cc->NextObjective = objective;
            // A table of member pointers paired with names, so each field gets an object of its
            // own name. All start hidden, so a spot seen active later was switched on by a
            // sequence or by the test itself.
            for (auto [field, name] : std::vector<std::pair<Ref<GameObject> Character_Controller::*, const char*>>{
                     {&Character_Controller::Food_Items, "Food_Items"},
                     {&Character_Controller::DinPos1, "DinPos1"},
                     {&Character_Controller::DinPos2, "DinPos2"},
                     {&Character_Controller::kitchenPos1, "kitchenPos1"},
                     {&Character_Controller::KitchenPos2, "KitchenPos2"},
                     {&Character_Controller::S_Item1, "S_Item1"},
                     {&Character_Controller::S_Item2, "S_Item2"},
                     {&Character_Controller::S_Item3, "S_Item3"}})
                cc->*field = obj(name, nullptr, false);

            GameObject* gco = obj("GameController");
            gc = gco->add_component<Game_Controller>();
            gc->EmptyPanel = obj("EmptyPanel", nullptr, false);
            gc->PlayerCamera = obj("PlayerCamera");
            gc->PlayerCameraFather = obj("PlayerCameraFather", nullptr, false);
            gc->PlayerCameraJhon = obj("PlayerCameraJhon", nullptr, false);
            gc->PlayerCameraJerry = obj("PlayerCameraJerry", nullptr, false);
            gc->StartCamera = obj("StartCamera", nullptr, false);
            canvas = obj("PlayerCanvas")->add_component<Canvas>();
            gc->PlayerCanvas = canvas;
            gc->playerfather = member("Father", false);
            gc->playerJhon = member("PlayerJhon", false);
            gc->playerJerry = member("PlayerJerry", false);
            for (const char* name : {"Car", "CarCamera", "CarController"}) obj(name, nullptr, false);
            // These objects were just created hidden, so the lookup has to include inactive ones,
            // which is what the second argument asks for.
            gc->Car = s.find("Car", true);
            gc->CarCamera = s.find("CarCamera", true);
            gc->CarController = s.find("CarController", true);
            gc->DummyCar = obj("DummyCar");
            for (int i = 0; i < 4; ++i) gc->Cam_Positions.push_back(obj("CamSlot" + std::to_string(i)));
            // Off the line of markers, which all have y and z at 0, so the camera reaching this
            // slot cannot be mistaken for a marker shot.
            gc->Cam_Positions[3]->set_position({9, 2, 9});
            gc->Player_Positions.push_back(obj("Start0"));
            gc->Player_Positions[0]->set_position({1, 0, 7});
            cc->Scripthandler = gc;

            // Markers, each at its own place so that a shot can be told apart.
            int n = 0;
            // The counter is raised before use, so the first marker stands at x = 1 and the last
            // of the seventeen at x = 17. CamPos2 is at x = 7 and CamPos5 at x = 10, for example.
            // New names are best added at the end, though only distinctness matters.
            for (const char* name : {"WakeupHusbandPos_Cam", "FatherWakeup_Pos", "Pos4cam", "PlayerPosFather", "MotherPos1",
                                     "MotherPos2", "CamPos2", "CamPos3", "CamPos4", "CamPos5", "CamPos6", "CamPos7",
                                     "CamPos8", "JhonWakeup_Pos", "JerryWakeup_Pos", "PlayerPosJhon", "BreakfastaskPos"})
                obj(name)->set_position({float(++n), 0, 0});
            // These are the sleeping figures, separate objects from the playable members: "Jhon"
            // lies in bed while "PlayerJhon" is the body that gets played.
            for (const char* name : {"DummyFather", "Jhon", "Jerry"}) obj(name)->add_component<Animator>();
            for (const char* name : {"blankit", "BoyBlankit", "GirlBlankit"}) obj(name);
            GameObject* way = obj("Stove_directTriger");
            obj("Way1", way, false);
            obj("Way2", way, false);
            GameObject* panel = obj("TextPanel");
            obj("SpeechText", obj("SpeechBox", panel, false))->add_component<Text>();
            GameObject* sick = obj("SickChildObj");
            obj("Sick1", sick, false);
            obj("Sick2", sick, false);
        });
        frames(1);
        // Set after the first frame, so the tests begin from this state whatever the components
        // did while starting up.
        gc->Player = mother;
        gc->PlayerMother = mother;
        gc->PlayerCamera->set_active(true);
        gc->StartCamera->set_active(false);
        gc->EmptyPanel->set_active(false);
        canvas->set_enabled(true);
        frames(1);
    }

    // Finds hidden objects too, which the tests need: Way1 and Sick1 are looked up while still
    // inactive.
    GameObject* any(const std::string& name) { return engine().scenes().active_scene()->find(name, true); }
    // Still in the cut-scene: the camera is the cut-scene's and the controls are off.
    bool in_cutscene() const { return gc->StartCamera->active_self() && !canvas->enabled(); }
    // Compares position only; a wrong rotation would go unnoticed.
    bool at(const GameObject& o, const std::string& marker) { return o.position() == any(marker)->position(); }

    // Plain pointers into the launched scene, refilled by each launch_family. After a TearDown
    // they must not be used until the next launch.
    GameObject* mother = nullptr;
    Hand_objects* hand = nullptr;
    Text* objective = nullptr;
    Canvas* canvas = nullptr;
    Character_Controller* cc = nullptr;
    Game_Controller* gc = nullptr;
};

// The wake-ups: who is played once each ends, and the camera it hands over to.
TEST_F(StorySequencesTest, WakeUpsHandOverOrKeepTheMother) {
    // Holds member pointers rather than objects, because the table is built before the first
    // launch, when gc is still null, and each case then gets a new controller. They are resolved
    // against the current gc inside the loop.
    struct Case {
        const char* routine;
        Ref<GameObject> Game_Controller::*played;  // null: the mother keeps control
        Ref<GameObject> Game_Controller::*camera;
        const char* marker;
        const char* figure;  // the sleeping figure
    };
    for (const Case& k : {Case{"wakeup_Father", &Game_Controller::playerfather, &Game_Controller::PlayerCameraFather,
                               "PlayerPosFather", "DummyFather"},
                          Case{"wakeup_Jhon", &Game_Controller::playerJhon, &Game_Controller::PlayerCameraJhon,
                               "PlayerPosJhon", "Jhon"},
                          Case{"wakeup_Jerry", nullptr, &Game_Controller::PlayerCamera, nullptr, "Jerry"}}) {
        SCOPED_TRACE(k.routine);
        launch_family();
        cc->start_routine(k.routine);
        // No time has passed since the start, so the routine must do its opening steps within the
        // call itself.
        EXPECT_TRUE(gc->EmptyPanel->active_self());
        EXPECT_TRUE(in_cutscene());
        EXPECT_EQ(mother->get_component<Animator>()->state, "Talking");
        seconds(4.1);
        EXPECT_EQ(any(k.figure)->get_component<Animator>()->state, "awake");
        EXPECT_TRUE(in_cutscene());
        // 4.1 + 2.8 = 6.9 s, just short of the end; the 0.3 s below makes 7.2 s, so the hand-back
        // has to fall between the two.
        seconds(2.8);
        EXPECT_TRUE(in_cutscene()) << "the figure wakes for 3 s";
        seconds(0.3);
        EXPECT_TRUE(canvas->enabled());
        EXPECT_FALSE(gc->StartCamera->active_self());
        EXPECT_TRUE((gc->*k.camera)->active_self());
        // On a hand-over the mother and the sleeping figure both disappear and the playable body
        // stands at its marker. Otherwise the mother stays in play and the figure remains, back in
        // its idle state.
        if (k.played) {
            GameObject* now = (gc->*k.played).get();
            EXPECT_EQ(gc->Player.get(), now);
            EXPECT_TRUE(now->active_self());
            EXPECT_FALSE(mother->active_self());
            EXPECT_TRUE(at(*now, k.marker));
            EXPECT_FALSE(any(k.figure)->active_self());
        } else {
            EXPECT_EQ(gc->Player.get(), mother);
            EXPECT_TRUE(mother->active_self());
            EXPECT_EQ(any(k.figure)->get_component<Animator>()->state, "Idle");
        }
        EXPECT_EQ(errors(), "");
        // Each case needs a fresh world within one test body. The closing SetUp also leaves a
        // world for the TearDown that gtest runs after the last case.
        TearDown();
        SetUp();
    }
}

TEST_F(StorySequencesTest, AskBreakfastGivesControlBackAfterTwentySevenAndAHalfSeconds) {
    launch_family();
    cc->start_routine("Ask_Breakfast");
    EXPECT_TRUE(at(*mother, "BreakfastaskPos"));
    EXPECT_TRUE(at(*gc->StartCamera, "CamPos5"));
    seconds(3.6);
    EXPECT_TRUE(at(*gc->StartCamera, "CamPos2"));
    seconds(4);
    EXPECT_TRUE(at(*gc->StartCamera, "CamPos5"));
    // Two waits have used 3.6 + 4 = 7.6 s, so this one stops at 27.4 s, and the next 0.2 s crosses
    // the 27.5 s mark. The way markers must stay hidden until then.
    seconds(27.4 - 7.6);
    EXPECT_TRUE(in_cutscene());
    EXPECT_FALSE(any("Way1")->active_self());
    seconds(0.2);
    EXPECT_FALSE(in_cutscene());
    EXPECT_TRUE(canvas->enabled());
    EXPECT_TRUE(gc->PlayerCamera->active_self());
    EXPECT_TRUE(any("Way1")->active_self());
    EXPECT_TRUE(any("Way2")->active_self());
    EXPECT_EQ(errors(), "");
}

TEST_F(StorySequencesTest, ServingTheFamilyMovesTheSpotsAndEndsAtTheSickSon) {
    launch_family();
    // The scene creates this spot hidden, so without this line the check that serving the husband
    // hides it would pass even if nothing happened.
    cc->DinPos1->set_active(true);
    cc->start_routine("ServerdHusband");
    EXPECT_FALSE((*hand->slot("SoupBowl"))->active_self());
    EXPECT_TRUE(cc->S_Item1->active_self());
    EXPECT_FALSE(cc->DinPos1->active_self());
    EXPECT_TRUE(cc->kitchenPos1->active_self());
    EXPECT_TRUE(cc->Food_Items->active_self());
    EXPECT_EQ(objective->text, "Please serve breakfast to your Husband.");
    EXPECT_TRUE(in_cutscene());
    seconds(4.1);
    EXPECT_FALSE(in_cutscene());

    // Continues from the state the husband's step left: kitchenPos1 was switched on there and must
    // now give way to KitchenPos2.
    cc->start_routine("ServerdBoy");
    EXPECT_FALSE((*hand->slot("Cookies"))->active_self());
    EXPECT_TRUE(cc->S_Item2->active_self());
    EXPECT_FALSE(cc->kitchenPos1->active_self());
    EXPECT_TRUE(cc->KitchenPos2->active_self());
    EXPECT_EQ(objective->text, "Please serve breakfast to your Son.");
    seconds(4.1);

    cc->start_routine("ServerdGirl");
    EXPECT_TRUE(cc->S_Item3->active_self());
    seconds(4.1);
    // The girl's step does not end at 4 s like the other two but moves on to a further shot.
    // Counted from its start, the speech is checked at 5.6 s with the sick-child objects still
    // hidden, and at 7.6 s they are shown and control is back.
    EXPECT_EQ(gc->StartCamera->position(), gc->Cam_Positions[3]->position());
    seconds(1.5);
    EXPECT_EQ(any("SpeechText")->get_component<Text>()->text, "What happended son, let's go to the Doctor.");
    EXPECT_FALSE(any("Sick1")->active_self());
    seconds(2);
    EXPECT_TRUE(any("Sick1")->active_self());
    EXPECT_TRUE(any("Sick2")->active_self());
    EXPECT_FALSE(in_cutscene());
    EXPECT_EQ(objective->text, "Please serve breakfast to your Gaughter.");
    EXPECT_EQ(errors(), "");
}

TEST_F(StorySequencesTest, ChildrenIntoTheCarHandOverToTheDaughterThenTheDrive) {
    launch_family();
    // Shared state outside the scene, so it is set here rather than left to whatever ran before.
    // Start0, where the daughter must appear, is the only start position in the scene.
    saved::LevelSelectionHandler::Level_No = 0;
    // Puts the son in play directly, without running his wake-up first.
    gc->Player = gc->playerJhon;
    gc->playerJhon->set_active(true);
    cc->start_routine("BoyInsideCar");
    EXPECT_FALSE(gc->playerJhon->child(0)->active_self());
    seconds(3.1);
    EXPECT_EQ(gc->Player.get(), gc->playerJerry.get());
    EXPECT_TRUE(at(*gc->playerJerry, "Start0"));
    EXPECT_TRUE(gc->PlayerCameraJerry->active_self());

    cc->start_routine("GirlInsideCar");
    seconds(3.1);
    EXPECT_FALSE(gc->playerJerry->active_self());
    EXPECT_TRUE(gc->Car->active_self());
    EXPECT_TRUE(gc->CarCamera->active_self());
    EXPECT_FALSE(gc->DummyCar->active_self());
    // Here the player canvas stays off after the sequence, as the car and its camera take over
    // instead of a family member.
    EXPECT_FALSE(canvas->enabled());
    EXPECT_EQ(errors(), "");
}

TEST_F(StorySequencesTest, BoyAtTheTableHandsOverToTheDaughter) {
    launch_family();
    gc->Player = gc->playerJhon;
    cc->start_routine("BoyDin_TrigAct");
    EXPECT_TRUE(at(*gc->StartCamera, "CamPos8"));
    seconds(3.1);
    EXPECT_EQ(gc->Player.get(), gc->playerJerry.get());
    // At the table she takes over where her figure was, at JerryWakeup_Pos, and the figure is
    // hidden; in the car sequence she appears at Start0.
    EXPECT_TRUE(at(*gc->playerJerry, "JerryWakeup_Pos"));
    EXPECT_FALSE(any("Jerry")->active_self());
    EXPECT_EQ(errors(), "");
}

TEST_F(StorySequencesTest, LevelCompletedFinishesFiveSecondsLaterOnce) {
    launch_family();
    // Set to true first, so that finding it false right after the call shows the routine cleared
    // it.
    saved::GlobalScripts::GameStarted = true;
    cc->start_routine("Level_Completed");
    EXPECT_FALSE(saved::GlobalScripts::GameStarted);
    seconds(4.9);
    EXPECT_FALSE(gc->GameOver);
    seconds(0.2);
    EXPECT_TRUE(gc->GameOver);
}

TEST_F(StorySequencesTest, WithoutAControllerASequenceDoesNothing) {
    launch_family();
    cc->Scripthandler = nullptr;
    for (const char* r : {"wakeup_Father", "Ask_Breakfast", "ServerdHusband", "BoyInsideCar"}) cc->start_routine(r);
    // Longer than the longest of these sequences, 27.5 s, so a late step of any of them would have
    // shown itself by now.
    seconds(30);
    EXPECT_EQ(gc->Player.get(), mother);
    EXPECT_FALSE(gc->EmptyPanel->active_self());
    EXPECT_EQ(errors(), "");
}

}  // namespace

// A cut-scene played after a hand-over returns to the played member's own
// camera, not the mother's.
TEST_F(StorySequencesTest, ACutSceneAfterAHandOverReturnsToThePlayedMembersCamera) {
    launch_family();
    // Only this sequence needs the seller and his props, so they are added to the running scene
    // instead of to launch_family.
    Scene& s = *engine().scenes().active_scene();
    GameObject* seller = s.create_object("NewspaperSeller");
    seller->add_component<AudioSource>()->set_enabled(false);
    seller->add_component<Animator>()->set_enabled(false);
    s.create_object("Newsobject")->add_component<Animator>()->set_enabled(false);
    for (const char* name : {"CamNewspaperSellerPos", "CamNewspaperPos", "NewsPaper"}) s.create_object(name);
    cc->start_routine("wakeup_Father");
    seconds(7.1);
    // Stops the test here if the hand-over failed, since everything after it depends on the father
    // being in play.
    ASSERT_EQ(gc->Player.get(), gc->playerfather.get());
    ASSERT_TRUE(gc->PlayerCameraFather->active_self());
    // The father's body was built with only an Animator, so he gets a controller of his own. It
    // needs Scripthandler set before the start, because a sequence without one does nothing.
    auto* fathers = gc->playerfather->add_component<Character_Controller>();
    fathers->Scripthandler = gc;
    fathers->start_routine("Newpaper_Seller");
    seconds(1.1);
    EXPECT_FALSE(gc->PlayerCameraFather->active_self());
    EXPECT_TRUE(gc->StartCamera->active_self());
    seconds(5);
    EXPECT_TRUE(gc->PlayerCameraFather->active_self());
    // The mother's camera has to stay off as well: a return that switched on both cameras would
    // pass the check above but fail here.
    EXPECT_FALSE(gc->PlayerCamera->active_self());
    EXPECT_FALSE(gc->StartCamera->active_self());
    EXPECT_EQ(errors(), "");
}
