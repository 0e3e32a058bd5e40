// The driving script on a small family scene built in code: the parking
// outcomes of each level, the parking bar, the "CarEnter" stop that hands
// over to the walker, music while driving, the chosen car model, the
// wrong-way alert and route markers, and the car's own level ending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "family/Car_Controller.h"
#include "family/Character_Controller.h"
#include "family/Game_Controller.h"
#include "platform/engine.h"
#include "platform/kits/vehicle.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "shell/saved_state.h"
#include "tests/world/world_fixture.h"
#include "world/Hand_objects.h"
#include "world/Walk_Handler.h"

using namespace hs;

namespace {

// Each zone and marker has a place of its own, well apart.
const char* const k_parkings[] = {"ParkingCarPark", "ParkingCarHome", "ParkingCarSuperMart",
                                  "ParkingCar_D1",  "ParkingCar_D2"};
// The order fixes where each marker stands, because the fixture hands out x positions by walking
// this list. All seven are plain objects at z = 5, and the two MotherPos entries also get a
// switched-off box collider.
const char* const k_markers[] = {"PlayerPos_Park", "PlayerPos_Home", "PlayerPos_market", "MotherPos1",
                                 "MotherPos2",     "CamPos4",        "TP_L6_Pos"};

// Start options for one game. Tests fill them by position, as in {1, 0, music_off}, so the order
// of the fields is part of their use. The defaults mean level 1, the first car and music on.
struct Drive {
    int level = 1;
    int selected_car = 0;
    bool music_off = false;
};

// Builds the whole scene for each launch and keeps raw pointers into it. The pointers belong to
// the current launch: a second launch_level call replaces the game, so anything a test saved from
// the earlier one must be fetched again.
class CarControllerTest : public test::WorldTest {
protected:
    // A fresh game each time (a table runs several in one test).
    void launch_level(Drive o) {
        // A first launch in a test finds nothing running and skips this. Later rounds of a table
        // close the old game and set the fixture up anew, so counters and hidden zones from one
        // level do not leak into the next.
        if (host->running()) {
            TearDown();
            SetUp();
        }
        // The vector is filled with push_back, so without this a second launch would leave indices
        // 0 to 3 pointing at the wheels of the previous game.
        wheels.clear();
        launch([this, o](Scene& s) {
            // The saved choices are written while the scene is being built, ahead of the first
            // frame, so that scripts reading them as they start see the values of this launch.
            saved::LevelSelectionHandler::Level_No = o.level;
            saved::SelectedCar.set(o.selected_car);
            saved::MainMenu::IsMusicOff = o.music_off;
            auto obj = [&](const std::string& name, GameObject* parent = nullptr, bool shown = true) {
                GameObject* g = s.create_object(name, parent);
                g->set_active(shown);
                return g;
            };
            // Makes a trigger box 6 wide and 8 deep around its centre. Zones are centred 20 apart
            // along x, which leaves 14 between neighbours, so a car placed in one cannot touch the
            // next.
            auto zone = [&](const std::string& name, const std::string& tag, glm::vec3 at) {
                GameObject* z = obj(name);
                z->set_tag(tag);
                z->set_position(at);
                auto* box = z->add_component<BoxCollider>();
                box->is_trigger = true;
                box->size = {6, 1, 8};
                return z;
            };

            gc = obj("GameController")->add_component<Game_Controller>();
            // Pairs each reference on the controller with an object name, so that one loop creates
            // and wires them all. They start shown; the lines after the first frame hide those
            // that play would have hidden.
            for (auto [field, name] : std::vector<std::pair<Ref<GameObject> Game_Controller::*, const char*>>{
                     {&Game_Controller::UICanvas, "UICanvas"},
                     {&Game_Controller::EmptyPanel, "EmptyPanel"},
                     {&Game_Controller::StartCamera, "StartCamera"},
                     {&Game_Controller::PlayerCamera, "PlayerCamera"},
                     {&Game_Controller::CarCamera, "CarCamera"},
                     {&Game_Controller::CarController, "DrivingControls"},
                     {&Game_Controller::MusicSource, "MusicSource"},
                     {&Game_Controller::LevelCompMsg, "LevelCompMsg"},
                     {&Game_Controller::DummyCar, "DummyCar"}})
                gc->*field = obj(name);
            canvas = obj("PlayerCanvas")->add_component<Canvas>();
            gc->PlayerCanvas = canvas;
            gc->PlayerMother = obj("Mother");
            gc->Player = obj("Father");
            GameObject* hand = obj("Hand", gc->PlayerMother.get());
            // The bag starts hidden in the mother's hand, so that the second parking of level 4
            // can be seen to bring it out.
            obj("SchoolBag", hand, false);
            hand->add_component<Hand_objects>()->SchoolBag = hand->find_child("SchoolBag");
            objective = obj("ObjectiveLine")->add_component<Text>();
            // A known text that no parking writes. It lets the table tell a line that was left
            // alone from one that was set to an empty string.
            objective->text = "before";
            obj("Objectives")->add_component<Character_Controller>()->NextObjective = objective;

            // The car, with three models whose wheels stand apart by 2.4, 2.6 and 2.8 m.
            car = obj("Car");
            gc->Car = car;
            body = car->add_component<Rigidbody>();
            body->mass = 1200;
            car->add_component<BoxCollider>();
            car->add_component<VehicleController>();
            cc = car->add_component<Car_Controller>();
            // One set of four wheel colliders hangs on the car itself and is shared by all three
            // models. Fitting a model therefore means moving and resizing these wheels, not
            // swapping them.
            for (int w = 0; w < 4; ++w) wheels.push_back(obj("Wheel" + std::to_string(w), car)->add_component<WheelCollider>());
            // Sizes differ a little from model to model, so fitting the wrong one shows up in the
            // numbers. Model 2, for instance, has a wheel radius of 0.32 and a box of 2.0 by 1.4
            // by 4.2.
            for (int m = 0; m < 3; ++m) {
                VehicalSetting v;
                v.carName = "Car" + std::to_string(m);
                v.wheelRadius = 0.3f + 0.01f * m;
                v.SusDistance = 0.1f + 0.01f * m;
                v.carBody = obj("Body" + std::to_string(m), car);
                v.offSet_y = 0.5f;
                v.offSet_z = 0.1f * m;
                v.ColSize_x = 1.8f + 0.1f * m;
                v.ColSize_y = 1.4f;
                v.ColSize_z = 4.0f + 0.1f * m;
                for (int w = 0; w < 4; ++w) {
                    v.wheelColliders.push_back(&wheels[w]->game_object());
                    v.Tyres.push_back(&wheels[w]->game_object());
                    // Tyre and tyre position are created in turn under the body, so its children
                    // run Tyre0, TyrePos0, Tyre1, TyrePos1 and so on. The fitting test relies on
                    // this to find tyre w as child 2 * w.
                    v.TyresModels.push_back(obj("Tyre" + std::to_string(w), v.carBody.get()));
                    GameObject* at = obj("TyrePos" + std::to_string(w), v.carBody.get());
                    // Even wheels sit on the left and odd ones on the right; the first two are at
                    // the front. For model 1, wheel 0 lands at (-0.8, 0, 1.3) and wheel 3 at (0.8,
                    // 0, -1.3), which gives 2.6 between the axles.
                    at->set_local_position({w % 2 ? 0.8f : -0.8f, 0, (w < 2 ? 1 : -1) * (1.2f + 0.1f * m)});
                    v.tyrePositions.push_back(at);
                }
                cc->Cars.push_back(v);
            }
            // Frame and fill are separate objects, both hidden at first. Leaving a zone hides just
            // the fill, so the tests have to look at the two apart.
            GameObject* bar = obj("ParkingBar", nullptr, false);
            fill = obj("ParkingFill", bar, false)->add_component<Image>();
            fill->filled = true;
            fill->set_fill_amount(0);
            cc->ParkingSlider = fill;
            cc->Direction_Arrow = obj("WrongWayAlert", nullptr, false);

            // The step is added before use, so the parkings stand at x = 40 to 120, the CarEnter
            // zones at 140 and 160, the wrong-way zone at 180, the route marker at 200 and the
            // plain markers from 220 to 340.
            float x = 20;
            for (const char* p : k_parkings) zone(p, "Parking", {x += 20, 0, 0});
            zone("CarEnterA", "CarEnter", {x += 20, 0, 0});
            zone("CarEnterB", "CarEnter", {x += 20, 0, 0});
            zone("WrongWayZone", "WrongWay", {x += 20, 0, 0});
            zone("RouteMarker", "target", {x += 20, 0, 0});
            for (const char* m : k_markers) obj(m)->set_position({x += 20, 0, 5});
            // Switched off here so that the level 7 parkings can be seen to switch them on.
            for (const char* m : {"MotherPos1", "MotherPos2"})
                s.find(m, true)->add_component<BoxCollider>()->set_enabled(false);
        });
        // Scripts get their first frame before the state below is set by hand; in the other order,
        // their start-up steps could overwrite it.
        frames(1);
        // Play has begun: the mother is driving.
        gc->StartCamera->set_active(false);
        gc->EmptyPanel->set_active(false);
        gc->UICanvas->set_active(false);
        gc->LevelCompMsg->set_active(false);
        gc->DummyCar->set_active(false);
        gc->PlayerCamera->set_active(false);
        canvas->set_enabled(false);
        Game_Controller::isCarActive = true;
        frames(1);
    }

    // Back at the wheel, as the story's drive does.
    void drive() {
        // Undoes the switch to walking that a parking makes, so that a second parking in the same
        // game can begin. It leaves parkedcount and isParked alone, since the tests check what the
        // script does with those.
        gc->Car->set_active(true);
        gc->CarCamera->set_active(true);
        gc->CarController->set_active(true);
        gc->DummyCar->set_active(false);
        Game_Controller::isCarActive = true;
    }
    // The car stands in the zone (as a scenario's `enter` puts it there);
    // two frames hold at least one physics step.
    void enter(const std::string& zone) {
        car->set_position(any(zone)->position());
        frames(2);
    }
    void leave() {
        // Well clear of everything: the zones reach from z = -4 to 4 and begin at x = 37.
        car->set_position({0, 0, -50});
        frames(2);
    }
    // Stands in the zone until the bar is full.
    void park_in(const std::string& zone) {
        // Waits for the count to move instead of for a fixed time, so it returns right after the
        // bar fills and later waits can be timed from there. The loop stops after 200 frames, and
        // a failed assertion here leaves this helper but not the calling test.
        const int before = cc->parkedcount;
        enter(zone);
        for (int i = 0; i < 200 && cc->parkedcount == before; ++i) frames(1);
        ASSERT_EQ(cc->parkedcount, before + 1) << errors();
    }
    // The second argument makes the search include hidden objects. That is needed because parkings
    // hide zones whose state and position are checked afterwards.
    GameObject* any(const std::string& name) { return engine().scenes().active_scene()->find(name, true); }
    bool shown(const std::string& name) { return any(name)->active_in_hierarchy(); }
    bool shown(const Ref<GameObject>& o) { return o->active_in_hierarchy(); }
    // Exact comparison is intended: a character is put on the marker's own position, so even a
    // small offset should fail.
    bool at(const GameObject& o, const std::string& marker) { return o.position() == any(marker)->position(); }

    Game_Controller* gc = nullptr;
    Car_Controller* cc = nullptr;
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;
    Image* fill = nullptr;
    Text* objective = nullptr;
    Canvas* canvas = nullptr;
};

// ---- parking ----------------------------------------------------------------------

struct Parking {
    // One expected result. The zone name both places the car and is looked up again afterwards to
    // check that it was hidden.
    const char* zone;
    const char* player_at;  // where she gets out
    const char* objective;  // null: the line is left alone
    const char* collider;   // a marker whose box collider comes on, or null
    // True when isParked is down again after the parking, so that another one may follow; false
    // when the flag stays up.
    bool rearmed;
    bool walker;            // Walk_Handler.IsMove raised
};
struct LevelParkings {
    // Rows of one level run in order within a single game, so parkedcount carries over from row to
    // row. Swapping two rows would change what is being tested.
    int level;
    std::vector<Parking> parkings;
};

// Every parking that leaves the car: the car becomes the dummy where it
// stood, the driving view and controls go, the player is back on foot at the
// level's marker, and the zone is gone.
TEST_F(CarControllerTest, ParkingOutcomesOfEachLevel) {
    // An empty objective and a null one differ: the first parking of level 7 clears the line,
    // while the second must leave it as it was.
    const std::vector<LevelParkings> levels = {
        {1,
         {{"ParkingCarPark", "PlayerPos_Park", "Lets start jogging.", nullptr, true, false},
          {"ParkingCarHome", "PlayerPos_Home", "Lets wake up your husband.", nullptr, false, false}}},
        {4, {{"ParkingCarSuperMart", "PlayerPos_market", "Please purchase a book for your kid.", nullptr, true, false}}},
        {5, {{"ParkingCarHome", "TP_L6_Pos", nullptr, nullptr, true, true}}},
        {7,
         {{"ParkingCar_D1", "MotherPos1", "", "MotherPos1", true, false},
          {"ParkingCar_D2", "MotherPos2", nullptr, "MotherPos2", false, false}}},
    };
    for (const LevelParkings& l : levels) {
        // Counts the parkings made in this launch. It decides when the car must be handed back and
        // is the value parkedcount has to match.
        int n = 0;
        launch_level({l.level});
        for (const Parking& p : l.parkings) {
            SCOPED_TRACE("level " + std::to_string(l.level) + " parking " + std::to_string(n + 1));
            // The launch already leaves the mother at the wheel, so just the second and later rows
            // need the car given back.
            if (n++ > 0) drive();
            // Lowered before each row, so that a raised flag can come from this parking alone.
            Walk_Handler::IsMove = false;
            enter(p.zone);
            // The bar takes 2 s to fill. At 1.9 s the car must still be there, and at 2.1 s the
            // whole change to walking must be done.
            seconds(1.9);
            EXPECT_TRUE(shown(gc->Car)) << "parked before the bar was full";
            EXPECT_TRUE(shown("ParkingBar"));
            seconds(0.2);
            ASSERT_FALSE(shown(gc->Car)) << errors();
            // The car was placed exactly on the zone's centre, so the zone's position, still
            // readable once it is hidden, tells where the dummy has to stand.
            const glm::vec3 parked_at = any(p.zone)->position();
            EXPECT_EQ(gc->DummyCar->position(), parked_at);
            EXPECT_TRUE(shown(gc->DummyCar));
            EXPECT_FALSE(shown(gc->CarController));
            EXPECT_FALSE(shown(gc->CarCamera));
            EXPECT_FALSE(Game_Controller::isCarActive);
            EXPECT_TRUE(shown(gc->UICanvas));
            EXPECT_FALSE(fill->game_object().active_self());
            EXPECT_EQ(fill->fill_amount(), 0.0f);
            EXPECT_EQ(cc->parkedcount, n);

            // Level 4 hands the game back to the mother.
            GameObject* player = l.level == 4 ? gc->PlayerMother.get() : any("Father");
            EXPECT_EQ(gc->Player.get(), player);
            EXPECT_TRUE(player->active_self());
            EXPECT_TRUE(at(*player, p.player_at));
            EXPECT_TRUE(shown(gc->PlayerCamera));
            EXPECT_TRUE(canvas->enabled());
            EXPECT_EQ(objective->text, p.objective ? p.objective : "before");
            // Puts the known text back, so a following row with a null objective can again prove
            // that nothing was written.
            if (p.objective) objective->text = "before";
            EXPECT_FALSE(any(p.zone)->active_self());
            if (p.collider) {
                EXPECT_TRUE(any(p.collider)->get_component<BoxCollider>()->enabled());
            }
            EXPECT_EQ(Car_Controller::isParked, !p.rearmed);
            EXPECT_EQ(Walk_Handler::IsMove, p.walker);
        }
    }
    EXPECT_EQ(errors(), "");
}

// Here the message comes up as soon as the bar is full, without the further 2 s that level 4
// takes. The time scale drops to 0.001, which all but stops the game clock.
TEST_F(CarControllerTest, LevelThreeCompletesOnItsParking) {
    launch_level({3});
    enter("ParkingCarPark");
    seconds(2.1);
    EXPECT_TRUE(shown(gc->UICanvas));
    EXPECT_TRUE(shown(gc->LevelCompMsg));
    EXPECT_DOUBLE_EQ(engine().time().time_scale, 0.001);
    EXPECT_TRUE(shown(gc->Car));  // the level ends with her still at the wheel
}

// The second parking of level 4: the children walk to school while the camera
// watches from "CamPos4"; the level ends 2 s later.
TEST_F(CarControllerTest, LevelFourSecondParkingSendsTheChildrenOffAndEndsTheLevel) {
    launch_level({4});
    park_in("ParkingCarSuperMart");
    drive();
    // Music is hidden and GameStarted raised by hand, so that the parking has to show the one, and
    // the later drop of the other can be seen.
    gc->MusicSource->set_active(false);
    saved::GlobalScripts::GameStarted = true;
    park_in("ParkingCarHome");
    EXPECT_TRUE(shown(gc->EmptyPanel));
    EXPECT_TRUE(Walk_Handler::IsMove);
    EXPECT_TRUE(any("SchoolBag")->active_self());
    EXPECT_TRUE(shown(gc->StartCamera));
    EXPECT_TRUE(at(*gc->StartCamera, "CamPos4"));
    EXPECT_TRUE(shown(gc->UICanvas));
    // Being kinematic, the body is no longer moved by forces. This holds the car still while it
    // stays visible, unlike the parkings that replace it with the dummy.
    EXPECT_TRUE(body->is_kinematic());
    EXPECT_TRUE(shown(gc->Car));
    EXPECT_FALSE(shown(gc->CarController));
    EXPECT_FALSE(Game_Controller::isCarActive);
    EXPECT_TRUE(shown(gc->MusicSource));
    EXPECT_TRUE(Car_Controller::isParked);

    // Level_Completed: 1 s, the game stops counting; 1 s more, the level ends.
    seconds(0.95);
    EXPECT_TRUE(saved::GlobalScripts::GameStarted);
    seconds(0.1);
    EXPECT_FALSE(saved::GlobalScripts::GameStarted);
    EXPECT_FALSE(shown(gc->LevelCompMsg));
    seconds(0.85);
    EXPECT_FALSE(shown(gc->LevelCompMsg));
    seconds(0.1);
    EXPECT_TRUE(shown(gc->LevelCompMsg));
    EXPECT_EQ(errors(), "");
}

// The first parking still counts and hides the fill, but isParked stays up. A stay of 5 s in
// another zone, more than twice the filling time, then leaves bar, count and zone untouched.
TEST_F(CarControllerTest, ALevelWithoutOutcomeParksOnceAndNeverAgain) {
    launch_level({2});
    enter("ParkingCarPark");
    seconds(2.1);
    EXPECT_EQ(cc->parkedcount, 1);
    EXPECT_TRUE(Car_Controller::isParked);
    EXPECT_TRUE(shown(gc->Car));
    EXPECT_FALSE(fill->game_object().active_self());
    enter("ParkingCarHome");
    seconds(5);
    EXPECT_EQ(cc->parkedcount, 1);
    EXPECT_EQ(fill->fill_amount(), 0.0f);
    EXPECT_TRUE(shown(gc->Car));
    EXPECT_TRUE(any("ParkingCarHome")->active_self());
}

// One second of the two fills half the bar. The second visit also has to end at 0.5: had the first
// half been kept, the bar would be full by then and parkedcount would be 1.
TEST_F(CarControllerTest, LeavingTheZoneBeforeTheBarIsFullStartsItAgainFromNothing) {
    launch_level({1});
    enter("ParkingCarPark");
    seconds(1);
    EXPECT_NEAR(fill->fill_amount(), 0.5f, 0.02f);
    EXPECT_TRUE(shown("ParkingFill"));
    leave();
    EXPECT_EQ(fill->fill_amount(), 0.0f);
    EXPECT_FALSE(fill->game_object().active_self());
    EXPECT_TRUE(any("ParkingBar")->active_self()) << "the frame stays";
    enter("ParkingCarPark");
    seconds(1);
    EXPECT_NEAR(fill->fill_amount(), 0.5f, 0.02f);
    EXPECT_EQ(cc->parkedcount, 0);
}

// ---- the walker's stop ----------------------------------------------------------

TEST_F(CarControllerTest, CarEnterStopsTheCarOnceAfterTwoSecondsInsideSuchZones) {
    // The waiting time adds up over zones: 1.2 s in the first and 0.6 s in the second stay under 2
    // s, and another 0.5 s passes it. Unlike the parking bar, leaving does not reset it.
    launch_level({4});
    enter("CarEnterA");
    seconds(1.2);
    leave();
    enter("CarEnterB");
    seconds(0.6);
    EXPECT_FALSE(Walk_Handler::IsMove);
    EXPECT_FALSE(body->is_kinematic());
    EXPECT_TRUE(shown(gc->CarController));
    seconds(0.5);
    EXPECT_TRUE(Walk_Handler::IsMove);
    EXPECT_TRUE(body->is_kinematic());
    EXPECT_FALSE(shown(gc->CarController));
    // The car has been inside for longer than this by now, so the value also shows that counting
    // ends at 2 s.
    EXPECT_NEAR(cc->waitngtime, 2.0f, 1e-3f);

    // Once per level: driving on and standing in a zone again stops nothing.
    Walk_Handler::IsMove = false;
    // Lifts the stop by hand, so that a second one would show. The 3 s that follow would be long
    // enough to earn it.
    body->set_kinematic(false);
    gc->CarController->set_active(true);
    enter("CarEnterA");
    seconds(3);
    EXPECT_FALSE(Walk_Handler::IsMove);
    EXPECT_FALSE(body->is_kinematic());
    EXPECT_TRUE(shown(gc->CarController));
}

// ---- music and the chosen car -----------------------------------------------------

TEST_F(CarControllerTest, DrivingMutesTheMusicAndHidingTheCarBringsItBackWhenMusicIsOn) {
    // Each round starts a new game, because the music setting goes in at launch. Driving silences
    // the music in both rounds; the setting matters just when the car is hidden.
    for (bool music_off : {false, true}) {
        SCOPED_TRACE(music_off ? "music off" : "music on");
        launch_level({1, 0, music_off});
        EXPECT_FALSE(shown(gc->MusicSource));
        car->set_active(false);  // the pause menu hides the car
        EXPECT_EQ(shown(gc->MusicSource), !music_off);
        car->set_active(true);
        EXPECT_FALSE(shown(gc->MusicSource));
    }
}

TEST_F(CarControllerTest, TheChosenCarIsFittedAndTheOthersHidden) {
    // The last value is one past the end of the three models. CurrentCar still takes it, and every
    // body and tyre has to end up hidden.
    for (int chosen : {0, 1, 2, 3}) {
        SCOPED_TRACE(chosen);
        launch_level({1, chosen});
        EXPECT_EQ(cc->CurrentCar, chosen);
        for (int m = 0; m < 3; ++m) {
            GameObject* model = any("Body" + std::to_string(m));
            EXPECT_EQ(model->active_self(), m == chosen) << "Body" << m;
            for (int w = 0; w < 4; ++w) EXPECT_EQ(model->child(std::size_t(2 * w))->active_self(), m == chosen);
        }
        if (chosen > 2) continue;  // out of range: no model at all
        const VehicalSetting& v = cc->Cars[std::size_t(chosen)];
        auto* box = car->get_component<BoxCollider>();
        // Centre and size come from the model's own offsets and sizes; for model 2 the centre is
        // (0, 0.5, 0.2). Exact equality holds because the same float expressions built the model.
        EXPECT_EQ(box->center, glm::vec3(0, 0.5f, 0.1f * chosen));
        EXPECT_EQ(box->size, glm::vec3(1.8f + 0.1f * chosen, 1.4f, 4.0f + 0.1f * chosen));
        for (int w = 0; w < 4; ++w) {
            EXPECT_EQ(wheels[w]->radius, v.wheelRadius);
            EXPECT_EQ(wheels[w]->suspension_distance, v.SusDistance);
            // World positions are compared, since the wheels are children of the car and the tyre
            // positions are children of the model. The tolerance allows for rounding on the way
            // through the parents.
            EXPECT_LT(glm::length(wheels[w]->game_object().position() - v.tyrePositions[w]->position()), 1e-5f);
        }
    }
}

// ---- alerts and markers -----------------------------------------------------------

TEST_F(CarControllerTest, WrongWayShowsTheAlertWhileInsideAndRouteMarkersGoASecondLater) {
    launch_level({1});
    enter("WrongWayZone");
    EXPECT_TRUE(cc->Direction_Arrow->active_self());
    leave();
    EXPECT_FALSE(cc->Direction_Arrow->active_self());

    enter("RouteMarker");
    seconds(0.9);
    // The lookup also finds hidden objects, so a null result later means the marker was destroyed
    // and not merely hidden. The checks at about 0.9 and 1.1 s bracket the one-second delay.
    EXPECT_NE(any("RouteMarker"), nullptr);
    seconds(0.2);
    EXPECT_EQ(any("RouteMarker"), nullptr);
}

}  // namespace
