// The player interaction script on a small family scene built in code: the
// zone table's rows that need no story sequence, the debounce, coins, the
// hold-to-cook stove and the mother model.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "family/Character_Controller.h"
#include "family/Game_Controller.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "shell/saved_state.h"
#include "tests/world/world_fixture.h"
#include "world/Hand_objects.h"
#include "world/TriggerAction.h"

using namespace hs;

namespace {

// Slot names as Hand_objects::slot expects them. The fixture writes through the pointer that call
// returns, so a name added here must be one it knows.
constexpr const char* k_slots[] = {"petfood", "SoupBowl", "Cookies",  "Cake",    "SchoolBag", "newspaper",
                                   "book",    "cane",     "destbin",  "destbin2", "cloth_1",  "cloth_2",
                                   "cloth_3", "cloth_4",  "cloth_5",  "sickBoy"};

// Drives the interaction script without physics: a test creates an object with the right name and
// hands it straight to the trigger handler. The pointers below are filled by launch_family, except
// that gc stays null when the level controller is left out.
class CharacterControllerTest : public test::WorldTest {
protected:
    // The family scene: the level controller, the mother with her hands, the
    // HUD, the kitchen and laundry props and the markers the rows use.
    void launch_family(bool with_controller = true) {
        launch([this, with_controller](Scene& s) {
            auto obj = [&](const std::string& name, GameObject* parent = nullptr, bool shown = true) {
                GameObject* o = s.create_object(name, parent);
                o->set_active(shown);
                return o;
            };
            mother = obj("Mother");
            mother->set_tag("Player");
            anim = mother->add_component<Animator>();
            coin_sound = mother->add_component<AudioSource>();
            // Creation order matters under the mother: Model is child 0, Cap is child 1 and
            // Backpack is child 2. The car rows are checked against the first and the third.
            GameObject* model = obj("Model", mother);
            hand = model->add_component<Hand_objects>();
            // Each slot gets a hidden object of its own, so an item counts as held once its object
            // is shown.
            for (const char* slot : k_slots) *hand->slot(slot) = obj(std::string("Hand_") + slot, model, false);
            obj("Cap", mother);
            third = obj("Backpack", mother);

            GameObject* hud = obj("HUD");
            objective = obj("Objective", hud)->add_component<Text>();
            // The fill sits inside a bar object because finishing the cooking hides the parent,
            // not just the fill.
            GameObject* bar = obj("CookBar", hud);
            fill = obj("CookFill", bar)->add_component<Image>();
            fill->set_fill_amount(0);
            cook_btn = obj("CookingBtn", hud);

            cc = mother->add_component<Character_Controller>();
            cc->NextObjective = objective;
            cc->CookingSlider = fill;
            cc->CookingBtn = cook_btn;
            cc->CoinsSound = coin_sound;
            // The last column is the starting visibility. The dining spots begin hidden because
            // each is revealed by an earlier step of the breakfast, while the kitchen spots begin
            // shown and are hidden as they are used.
            for (auto [field, name, shown] : std::vector<std::tuple<Ref<GameObject> Character_Controller::*, const char*, bool>>{
                     {&Character_Controller::Food_Items, "Food_Items", false},
                     {&Character_Controller::DinPos1, "DinPos1", false},
                     {&Character_Controller::DinPos2, "DinPos2", false},
                     {&Character_Controller::DinPos3, "DinPos3", false},
                     {&Character_Controller::kitchenPos1, "kitchenPos1", true},
                     {&Character_Controller::KitchenPos2, "KitchenPos2", true},
                     {&Character_Controller::kit_Cookies, "kit_Cookies", true},
                     {&Character_Controller::Kit_Cake, "Kit_Cake", true}})
                cc->*field = obj(name, nullptr, shown);

            // Each named object is shown from the start and holds a hidden child. It is the child
            // that appears when the piece before it is taken.
            for (const char* name : {"Clothe_1", "Clothe_2", "Clothe_3", "Clothe_4", "Clothe_5", "AfterclothCollect_1"})
                obj("Pile", obj(name), false);
            GameObject* body = obj("Body", obj("MachineNew"));
            obj("Door", body);
            machine = obj("Drum", body)->add_component<Animator>();
            // Starts switched off, so that dropping the laundry bin can be seen to start the
            // machine.
            machine->set_enabled(false);
            obj("MotherPos1")->set_position({3, 0, 4});
            obj("CookingPos")->set_position({-2, 0, 1});

            // Stops before any controller exists, leaving Scripthandler unset. This is the scene
            // for testing rows that must do without it.
            if (!with_controller) return;
            GameObject* gco = obj("GameController");
            gc = gco->add_component<Game_Controller>();
            gc->EmptyPanel = obj("EmptyPanel", nullptr, false);
            gc->PlayerCamera = obj("PlayerCamera");
            gc->StartCamera = obj("StartCamera", nullptr, false);
            canvas = obj("PlayerCanvas")->add_component<Canvas>();
            gc->PlayerCanvas = canvas;
            // The driving objects start hidden and the dummy car shown, the reverse of what a car
            // row has to produce, so each switch is visible.
            gc->Car = obj("Car", nullptr, false);
            gc->CarCamera = obj("CarCamera", nullptr, false);
            gc->CarController = obj("CarController", nullptr, false);
            gc->DummyCar = obj("DummyCar");
            gc->soup_bowl = obj("Pot");
            gc->playerfather = obj("Father");
            cc->Scripthandler = gc;
        });
        // The first frame lets the scripts start before the playing state is set below, so their
        // start-up steps come before it and not after.
        frames(1);
        // As the objective card's start would: the mother is played.
        if (gc) {
            gc->Player = mother;
            gc->PlayerMother = mother;
            mother->set_active(true);
            gc->PlayerCamera->set_active(true);
            gc->StartCamera->set_active(false);
            gc->EmptyPanel->set_active(false);
            canvas->set_enabled(true);
        }
        frames(1);  // the mother's first frame
    }

    // A bare object is enough: no collider is needed, as the handler is called directly. The name
    // picks the row, and the neutral tag keeps it from being taken for a coin.
    GameObject* zone(const std::string& name) {
        GameObject* z = engine().scenes().active_scene()->create_object(name);
        z->set_tag("Untagged");
        return z;
    }
    // The player's trigger volume meets the zone, as the physics step reports it.
    void enter(GameObject* z) {
        // Calls the handler through the engine under its event name, the same way ZoneLatchTest
        // calls the zone's own script, so both entries take the same path.
        engine().guarded(cc, "on_trigger_enter", [&] { cc->on_trigger_enter(*z); });
    }
    void enter(const std::string& name) { enter(zone(name)); }
    // Shown or hidden.
    GameObject* any(const std::string& name) { return engine().scenes().active_scene()->find(name, true); }
    // Looks at the object's own flag and ignores its parents, so hiding the mother's model does
    // not make a held item look dropped.
    bool shown(const char* slot) { return (*hand->slot(slot))->active_self(); }

    GameObject *mother = nullptr, *cook_btn = nullptr, *third = nullptr;
    Animator *anim = nullptr, *machine = nullptr;
    AudioSource* coin_sound = nullptr;
    Hand_objects* hand = nullptr;
    Text* objective = nullptr;
    Image* fill = nullptr;
    Canvas* canvas = nullptr;
    Character_Controller* cc = nullptr;
    Game_Controller* gc = nullptr;
};

// The 0.6 s wait between the two zones outlasts the half-second latch; without it the drop would
// be ignored and the paper would stay in hand.
TEST_F(CharacterControllerTest, NewspaperIsPickedUpAndDroppedWithTheTransitionPanel) {
    launch_family();
    enter("NewspaperPick");
    EXPECT_EQ(anim->state, "Pick_Down");
    EXPECT_TRUE(shown("newspaper"));
    EXPECT_TRUE(gc->EmptyPanel->active_self());
    seconds(0.6);
    enter("NewsPaperdrop");
    EXPECT_EQ(anim->state, "Pick");
    EXPECT_FALSE(shown("newspaper"));
    EXPECT_EQ(errors(), "");
}

TEST_F(CharacterControllerTest, LaundryRowsHandEachPieceAndShowTheNextPile) {
    launch_family();
    const std::vector<std::string> piles = {"Clothe_1", "Clothe_2", "Clothe_3", "Clothe_4", "Clothe_5",
                                            "AfterclothCollect_1"};
    // Taking piece i hides its own pile and reveals the child of the next. For i = 1, Clothe_1
    // goes and the child of Clothe_2 appears; for i = 5, the next one is AfterclothCollect_1.
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        const std::string n = std::to_string(i);
        enter("Cloth_" + n);
        EXPECT_TRUE(shown(("cloth_" + n).c_str()));
        EXPECT_EQ(anim->state, "Pick_Down");
        // Layer 6 has weight 1 while she carries laundry or a bin, and goes back to 0 when the bin
        // is put down.
        EXPECT_EQ(anim->layer_weight(6), 1);
        EXPECT_FALSE(any(piles[i - 1])->active_self());
        EXPECT_TRUE(engine().find(piles[i])->child(0)->active_self());
        seconds(0.6);
    }
    enter("DestbinPickTrigger2");
    // Lifting the full bin empties the hands of all five pieces in one step, yet the carrying
    // layer stays on because the bin is now held.
    for (const char* c : {"cloth_1", "cloth_2", "cloth_3", "cloth_4", "cloth_5"}) EXPECT_FALSE(shown(c));
    EXPECT_TRUE(shown("destbin2"));
    EXPECT_EQ(anim->layer_weight(6), 1);
    seconds(0.6);
    enter("DestbinDropTrigger2");
    EXPECT_FALSE(shown("destbin2"));
    EXPECT_EQ(anim->layer_weight(6), 0);
    EXPECT_TRUE(machine->enabled());
    // The ending is merely scheduled at this point, so the test checks for the pending call and
    // does not wait for it to run.
    EXPECT_TRUE(cc->is_invoking("Level_9_EndCutSceneCall"));
    EXPECT_EQ(errors(), "");
}

// The simple form of the laundry bin: picking up shows the item and raises the carrying layer, and
// dropping reverses both. The pause in between lets the latch run out.
TEST_F(CharacterControllerTest, BinIsCarriedAndPutDown) {
    launch_family();
    enter("DestbinPickTrigger");
    EXPECT_TRUE(shown("destbin"));
    EXPECT_EQ(anim->layer_weight(6), 1);
    seconds(0.6);
    enter("DestbinDropTrigger");
    EXPECT_FALSE(shown("destbin"));
    EXPECT_EQ(anim->layer_weight(6), 0);
}

// Cooking, then the two kitchen rows: only one breakfast spot is live at a time.
TEST_F(CharacterControllerTest, BreakfastChainHandsTheSpotsOnInOrder) {
    launch_family();
    cc->Cooking_Food(true);
    // Just past the 6 s needed to fill the bar, so the soup is done and the first dining spot is
    // open before the button is let go.
    seconds(6.05);
    EXPECT_TRUE(cc->DinPos1->active_self());
    EXPECT_TRUE(shown("SoupBowl"));
    cc->Cooking_Food(false);

    cc->DinPos1->set_active(false);  // served (the serving sequence's step)
    enter("Kit_Cookies_Trigger");
    EXPECT_FALSE(cc->kit_Cookies->active_self());
    EXPECT_TRUE(shown("Cookies"));
    EXPECT_EQ(objective->text, "Please serve breakfast to your Son.");
    // Each kitchen row closes its own spot and opens a dining spot: cookies close kitchenPos1 and
    // open DinPos2, then the cake closes KitchenPos2 and opens DinPos3.
    EXPECT_FALSE(cc->kitchenPos1->active_self());
    EXPECT_TRUE(cc->DinPos2->active_self());
    seconds(0.6);
    enter("Kit_Cake_Trigger");
    EXPECT_FALSE(cc->Kit_Cake->active_self());
    EXPECT_TRUE(shown("Cake"));
    EXPECT_EQ(objective->text, "Please serve breakfast to your Daughter.");
    EXPECT_FALSE(cc->KitchenPos2->active_self());
    EXPECT_TRUE(cc->DinPos3->active_self());
    EXPECT_EQ(anim->layer_weight(6), 1);
    EXPECT_EQ(errors(), "");
}

// Four zone names lead to the same switch. Each runs in a fresh scene, since one switch hides the
// player's view and leaves nothing for the next row to prove.
TEST_F(CharacterControllerTest, CarRowsSwitchToTheCar) {
    for (const char* row : {"MotherCarTrigger", "MotherCarTriggerPark", "MotherCarTrigger4", "BacktocarTrigger"}) {
        SCOPED_TRACE(row);
        launch_family();
        enter(row);
        EXPECT_TRUE(gc->EmptyPanel->active_self());
        EXPECT_FALSE(canvas->enabled());
        EXPECT_FALSE(gc->PlayerCamera->active_self());
        EXPECT_TRUE(gc->CarCamera->active_self());
        EXPECT_TRUE(gc->CarController->active_self());
        EXPECT_TRUE(gc->Car->active_self());
        EXPECT_FALSE(gc->DummyCar->active_self());
        // Child 0 is the visible model. The mother object itself carries the script, so it is her
        // model that is hidden. The third child goes too, but just for MotherCarTrigger4.
        EXPECT_FALSE(mother->child(0)->active_self());
        EXPECT_EQ(third->active_self(), std::string(row) != "MotherCarTrigger4");
        // Entering the car row does not by itself mark the car as being driven; right after the
        // switch the flag is still down.
        EXPECT_FALSE(Game_Controller::isCarActive);
        EXPECT_EQ(errors(), "");
        // Ends this game so that the next round can launch its own scene.
        host->quit();
    }
}

TEST_F(CharacterControllerTest, MotherTalkTriggerMakesTheMotherThePlayerAgain) {
    launch_family();
    // The father is made the player first; otherwise the mother would hold that place already and
    // the row would have nothing to change.
    gc->Player = gc->playerfather;
    enter("MotherTalkTrigger");
    EXPECT_EQ(gc->Player.get(), mother);
    // This is where the fixture put MotherPos1, so the row also moves her to that marker.
    EXPECT_EQ(mother->position(), glm::vec3(3, 0, 4));
    EXPECT_TRUE(cc->trigger_hitted);
}

// Without the level controller a row still does its own steps.
TEST_F(CharacterControllerTest, MissingControllerSkipsOnlyItsSteps) {
    // Hand items and the latch belong to the interaction script and its own references, so they
    // must work with no controller. The talk row needs the controller for its player switch, yet
    // it still has to latch and raise no error.
    launch_family(false);
    enter("NewspaperPick");
    EXPECT_TRUE(shown("newspaper"));
    enter("AttackPosTrigger");  // latched: nothing
    seconds(0.6);
    enter("MotherTalkTrigger");
    EXPECT_TRUE(cc->trigger_hitted);
    EXPECT_EQ(errors(), "");
}

// The latch runs from the first accepted entry. Ignored entries at 0 and 0.45 s do not extend it:
// it is open again by 0.55 s, and the third attempt drops the paper.
TEST_F(CharacterControllerTest, DebounceRunsOnlyTheFirstZoneForHalfASecond) {
    launch_family();
    enter("NewspaperPick");
    enter("NewsPaperdrop");  // within the latch: ignored
    EXPECT_TRUE(shown("newspaper"));
    seconds(0.45);
    enter("NewsPaperdrop");
    EXPECT_TRUE(shown("newspaper"));
    seconds(0.1);
    EXPECT_FALSE(cc->trigger_hitted);
    enter("NewsPaperdrop");
    EXPECT_FALSE(shown("newspaper"));
}

// Rows 28 and 38 only latch; a visible zone reacts again after the latch.
TEST_F(CharacterControllerTest, LatchOnlyRowsAndReentry) {
    launch_family();
    for (const char* row : {"AttackPosTrigger", "HusbandTrigger"}) {
        SCOPED_TRACE(row);
        enter(row);
        EXPECT_TRUE(cc->trigger_hitted);
        // Checks at 0.45 and 0.55 s bracket the half second from both sides.
        seconds(0.45);
        EXPECT_TRUE(cc->trigger_hitted);
        seconds(0.1);
        EXPECT_FALSE(cc->trigger_hitted);
    }
    // The same zone object is kept for both entries, because the point is that it works again and
    // not that a second zone of that name does.
    GameObject* cloth = zone("Cloth_1");
    enter(cloth);
    // Puts the scene back by hand, so the second entry has something to do and its effect can be
    // seen.
    hand->cloth_1->set_active(false);
    any("Clothe_1")->set_active(true);
    seconds(0.6);
    enter(cloth);
    EXPECT_TRUE(shown("cloth_1"));

    // A name with no row neither sets nor clears the latch. The first try finds it still up from
    // the cloth; after the wait, the second try leaves it down.
    enter("NoSuchZone");
    EXPECT_TRUE(cc->trigger_hitted);  // still the cloth's latch
    seconds(0.6);
    enter("NoSuchZone");
    EXPECT_FALSE(cc->trigger_hitted);
}

// Coins are handled ahead of the latch, so one picked up right after another zone is not lost. The
// tag makes it a coin, not the name, which is why Coin8 adds nothing.
TEST_F(CharacterControllerTest, CoinDuringTheDebounceStillCounts) {
    launch_family();
    enter("NewspaperPick");
    GameObject* coin = zone("Coin7");
    coin->set_tag("Coin");
    enter(coin);
    EXPECT_EQ(saved::Coins.get(), 1);
    EXPECT_EQ(coin_sound->plays, 1);
    // The reference turns false once the object is destroyed, which has happened by the next
    // frame.
    Ref<GameObject> gone = coin;
    frames(1);
    EXPECT_FALSE(gone);
    enter(zone("Coin8"));  // untagged: not a coin
    EXPECT_EQ(saved::Coins.get(), 1);
}

TEST_F(CharacterControllerTest, HusbandZoneTellsItsTriggerAction) {
    launch_family();
    GameObject* z = zone("HusbandwakeTrigger");
    auto* ta = z->add_component<TriggerAction>();
    // The blanket is listed as something this action hides. As the test calls just the player's
    // handler, a hidden blanket proves that the row passed the entry on to the zone's script.
    ta->IsTriggerObj = true;
    GameObject* blanket = engine().scenes().active_scene()->create_object("Blanket");
    ta->Disable_Obj = {blanket};
    enter(z);
    EXPECT_FALSE(blanket->active_self());
    EXPECT_TRUE(cc->trigger_hitted);
}

// A zone's own TriggerAction sees the entries the dispatcher sees, whichever
// of the two hears of an entry first in the physics step: an entry the latch
// let go by leaves the zone as it was, for the next walk-in.
class ZoneLatchTest : public CharacterControllerTest, public ::testing::WithParamInterface<bool> {};

// Runs once for each order of delivery. Both scripts hear of the same entry, and the outcome must
// not depend on which one hears first.
TEST_P(ZoneLatchTest, ZoneScriptFollowsTheDispatchersLatch) {
    const bool zone_hears_first = GetParam();
    launch_family();
    GameObject* drop = zone("DestbinDropTrigger");
    auto* ta = drop->add_component<TriggerAction>();
    ta->IsTriggerObj = true;
    // The zone is set to hide itself when its action runs, so its own visibility tells whether an
    // entry was accepted.
    ta->Trigger_Deactive = drop;
    ta->Isspeaking = true;
    ta->speakdialog = {"one", "two"};
    GameObject* panel = zone("TextPanel");
    ta->textPanel = panel;
    GameObject* box = zone("Box");
    box->set_parent(panel);
    box->add_component<Text>();
    frames(1);
    // One walk-in reported to both sides: the zone's script receives the mother, and the player's
    // script receives the zone.
    auto walk_in = [&] {
        if (zone_hears_first) engine().guarded(ta, "on_trigger_enter", [&] { ta->on_trigger_enter(*mother); });
        enter(drop);
        if (!zone_hears_first) engine().guarded(ta, "on_trigger_enter", [&] { ta->on_trigger_enter(*mother); });
    };
    // Picking up the bin starts the latch that the first walk-in then runs into.
    enter("DestbinPickTrigger");
    ASSERT_TRUE(hand->destbin->active_self());
    frames(6);  // within the half second
    walk_in();
    EXPECT_TRUE(drop->active_self()) << "the zone acted on an entry the dispatcher ignored";
    EXPECT_TRUE(hand->destbin->active_self());
    // Added to the six frames already spent, this takes the clock past the half second, so the
    // next entry is accepted by both scripts.
    seconds(0.5);
    walk_in();
    EXPECT_FALSE(drop->active_self());
    EXPECT_FALSE(hand->destbin->active_self());
    // One entry, one act: the lines come one at a time.
    seconds(0.25);
    EXPECT_EQ(ta->n, 1);
    EXPECT_EQ(errors(), "");
}
// Names the two runs after the side that hears first, so a failure shows which order broke.
INSTANTIATE_TEST_SUITE_P(EitherOrder, ZoneLatchTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "ZoneFirst" : "DispatcherFirst"; });

// Letting go at any fill below 1 loses everything.
TEST_F(CharacterControllerTest, ReleasingTheCookButtonEarlyLosesAllProgress) {
    launch_family();
    // Fill is time held divided by 6, so these give about 0.02, 0.5 and 0.98. The last comes close
    // to done and still has to fall back to nothing.
    for (double held : {0.1, 3.0, 5.9}) {
        SCOPED_TRACE(held);
        cc->Cooking_Food(true);
        EXPECT_TRUE(cc->IsCooking);
        EXPECT_EQ(anim->get_float("Cooking"), 1);
        // Pressing the button also puts the mother on the CookingPos marker.
        EXPECT_EQ(mother->position(), glm::vec3(-2, 0, 1));
        seconds(held);
        EXPECT_NEAR(fill->fill_amount(), held / 6, 0.01);
        cc->Cooking_Food(false);
        EXPECT_FALSE(cc->IsCooking);
        EXPECT_EQ(fill->fill_amount(), 0);
        EXPECT_EQ(anim->get_float("Cooking"), 0);
        // One more second without the button shows that the bar does not go on filling by itself.
        seconds(1);
        EXPECT_EQ(fill->fill_amount(), 0);
    }
    // The three tries add up to 9 s, more than the 6 s needed, so an empty hand here proves that
    // time is not carried from one press to the next.
    EXPECT_FALSE(shown("SoupBowl"));
    EXPECT_TRUE(cook_btn->active_self());
}

TEST_F(CharacterControllerTest, HoldingTheCookButtonSixSecondsCooksOnce) {
    launch_family();
    // The canvas is switched off by hand, so that the finish has to switch it back on.
    canvas->set_enabled(false);
    cc->Cooking_Food(true);
    // At 5.95 s nothing may have happened yet; the next 0.05 s completes the 6 s and brings every
    // result at once.
    seconds(5.95);
    EXPECT_FALSE(shown("SoupBowl"));
    seconds(0.05);
    EXPECT_EQ(fill->fill_amount(), 1);
    EXPECT_TRUE(shown("SoupBowl"));
    EXPECT_FALSE(gc->soup_bowl->active_self());
    EXPECT_FALSE(cook_btn->active_self());
    EXPECT_FALSE(fill->game_object().parent()->active_self());
    EXPECT_EQ(anim->get_float("Cooking"), 0);
    EXPECT_EQ(objective->text, "Please serve breakfast to your Kids.");
    EXPECT_TRUE(cc->Food_Items->active_self());
    EXPECT_TRUE(cc->DinPos1->active_self());
    EXPECT_EQ(anim->layer_weight(6), 1);
    EXPECT_TRUE(canvas->enabled());

    // Still held: nothing happens again.
    objective->text = "later";
    hand->SoupBowl->set_active(false);
    seconds(2);
    EXPECT_EQ(objective->text, "later");
    EXPECT_FALSE(shown("SoupBowl"));
    EXPECT_EQ(errors(), "");
}

// Builds a small scene of its own, with three hidden models under the mother. The stored choice
// picks by index, so 1 means the second model and the avatar paired with it.
TEST_F(CharacterControllerTest, ChosenMotherModelAndAvatar) {
    launch([this](Scene& s) {
        GameObject* m = s.create_object("Mother");
        anim = m->add_component<Animator>();
        anim->avatar = "SceneAvatar";
        cc = m->add_component<Character_Controller>();
        for (int i = 0; i < 3; ++i) {
            GameObject* model = s.create_object("Model" + std::to_string(i), m);
            model->set_active(false);
            cc->motherModels.push_back({model, "Avatar" + std::to_string(i)});
        }
    });
    // Set after the launch but before the first frame, which is early enough because the script
    // applies the choice during that frame.
    prefs().set_int("SelectedMother", 1);
    frames(1);
    EXPECT_EQ(anim->avatar, "Avatar1");
    EXPECT_FALSE(cc->motherModels[0].model->active_self());
    EXPECT_TRUE(cc->motherModels[1].model->active_self());
    EXPECT_FALSE(cc->motherModels[2].model->active_self());
    EXPECT_EQ(Character_Controller::instance.get(), cc);
}

// With an empty model list there is nothing to choose from, so the avatar set in the scene must
// survive the start, and the missing entry must not raise an error.
TEST_F(CharacterControllerTest, NoMotherModelsKeepsTheSceneAvatar) {
    launch([this](Scene& s) {
        GameObject* m = s.create_object("Mother");
        anim = m->add_component<Animator>();
        anim->avatar = "SceneAvatar";
        cc = m->add_component<Character_Controller>();
    });
    frames(1);
    EXPECT_EQ(anim->avatar, "SceneAvatar");
    EXPECT_EQ(errors(), "");
}

}  // namespace
