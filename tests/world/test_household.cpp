// Doors, pick-ups, the configurable trigger, event triggers, self-hiding
// panels, the footstep trail, the arrow and the study table, on small scenes
// with the real level controller and player script.
#include <gmock/gmock.h>

#include <glm/gtc/epsilon.hpp>
#include <string>
#include <vector>

#include "family/Character_Controller.h"
#include "family/Game_Controller.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "shell/saved_state.h"
#include "tests/world/world_fixture.h"
#include "world/DestoryObject.h"
#include "world/Direction_Arroq.h"
#include "world/DisableObject.h"
#include "world/Door_Action.h"
#include "world/FootStepHighlight.h"
#include "world/Hand_objects.h"
#include "world/ItemTrigger.h"
#include "world/Items_Handler.h"
#include "world/Table_Obj.h"
#include "world/TriggerAction.h"
#include "world/Uniformchange.h"

using namespace hs;

namespace {

// Each test builds a small scene through launch_house(), which supplies a player with a hand, the
// player script and the level controller, and lets the test add the script it is about. The test
// then plays the part of the physics step by calling enter() and leave() itself, moves time on
// with frames() or seconds(), and reads the result from the objects, the HUD fields of cc and the
// state of gc. The tag of the object handed to enter() matters, since some scripts answer to
// "Player" and others to "Hand".
class HouseholdTest : public test::WorldTest {
protected:
    // The player (tag "Player") with its hand (tag "Hand") and hand slots,
    // the player script with its HUD, the level controller, and whatever the
    // test adds.
    void launch_house(std::function<void(Scene&)> more = {}) {
        // `more` is copied into the builder, but the lambdas the tests pass capture their own
        // locals by reference. The builder must therefore not run again once those locals are
        // gone.
        launch([this, more](Scene& s) {
            player = s.create_object("Mother");
            player->set_tag("Player");
            player->add_component<Animator>();
            GameObject* model = s.create_object("Model", player);
            slots = model->add_component<Hand_objects>();
            // Only these two slots are filled, because the pick-up test looks at no others. slot()
            // gives the address of the reference, hence the double dereference.
            for (const char* n : {"petfood", "cane"}) {
                *slots->slot(n) = s.create_object(n, model);
                (*slots->slot(n))->set_active(false);
            }
            hand = s.create_object("Hand", model);
            hand->set_tag("Hand");
            cc = player->add_component<Character_Controller>();
            cc->DoorButton = s.create_object("DoorButton");
            cc->DoorButton->set_active(false);
            cc->PickItemBtn = s.create_object("PickItemBtn");
            cc->NextObjective = s.create_object("Objective")->add_component<Text>();
            gc = s.create_object("GameController")->add_component<Game_Controller>();
            gc->EmptyPanel = s.create_object("EmptyPanel");
            gc->EmptyPanel->set_active(false);
            // Runs last, so the test's additions can use player, hand, cc and gc, and are in place
            // before the first frame.
            if (more) more(s);
        });
        // The first frame lets the scripts start before the player is handed to the controller.
        // The second lets them run once with the player present, so a test begins two frames into
        // the scene, which matters where it counts time from the launch.
        frames(1);
        gc->Player = player;
        player->set_active(true);  // play has started
        frames(1);
    }
    // A collider meets a script's trigger volume, as the physics step reports it.
    template <class S>
    void enter(S* script, GameObject* other) {
        // Calls the handler directly, so no overlap or physics step is needed. `other` must not be
        // null because it is passed on as a reference. Going through the engine's guard, with the
        // handler's name, makes the call the way the engine would.
        engine().guarded(script, "on_trigger_enter", [&] { script->on_trigger_enter(*other); });
    }
    template <class S>
    void leave(S* script, GameObject* other) {
        // Works without an earlier enter(), and also when the entry has switched the script's
        // collider off.
        engine().guarded(script, "on_trigger_exit", [&] { script->on_trigger_exit(*other); });
    }
    GameObject* make(const std::string& name, bool shown = true) {
        GameObject* o = engine().scenes().active_scene()->create_object(name);
        o->set_active(shown);
        return o;
    }

    GameObject *player = nullptr, *hand = nullptr;
    Hand_objects* slots = nullptr;
    Character_Controller* cc = nullptr;
    Game_Controller* gc = nullptr;
};

// ---- doors -----------------------------------------------------------------------

struct DoorParts {
    // The trigger object that carries the script. It is hidden when the door opens.
    Door_Action* door = nullptr;
    // Sits on an object of its own, so its state can still be read after the trigger object is
    // hidden.
    Animator* leaf = nullptr;
};

// `inner` tells which side the trigger is on, and so which state the leaf plays: true gives
// "DoorInside", false gives "DoorOutside". Objects to switch and a knob are left to the test.
DoorParts make_door(Scene& s, const std::string& name, bool inner) {
    DoorParts d;
    d.leaf = s.create_object(name + "Leaf")->add_component<Animator>();
    d.door = s.create_object(name)->add_component<Door_Action>();
    d.door->_door = d.leaf;
    d.door->innertriger = inner;
    return d;
}

// Follows three doors through one press of the button. The first is entered and left, the second
// entered, the third touched only by the hand. Open() is called on them all, so the _this flag
// alone decides which of them react.
TEST_F(HouseholdTest, ArmedDoorsStayArmedAfterLeavingAndOpenTogether) {
    DoorParts a, b, c;
    GameObject *lamp = nullptr, *curtain = nullptr;
    launch_house([&](Scene& s) {
        a = make_door(s, "KitchenDoor", true);
        b = make_door(s, "BathDoor", false);
        c = make_door(s, "GarageDoor", false);
        lamp = s.create_object("Lamp");
        lamp->set_active(false);
        curtain = s.create_object("Curtain");
        a.door->ActiveObjs = {lamp};
        a.door->DeactiveObjs = {curtain};
    });
    enter(a.door, player);
    EXPECT_TRUE(a.door->_this);
    EXPECT_TRUE(cc->DoorButton->active_self());
    // Leaving takes the button away but keeps _this set, so the door still opens when Open() is
    // called later.
    leave(a.door, player);
    EXPECT_FALSE(cc->DoorButton->active_self());
    EXPECT_TRUE(a.door->_this);
    enter(b.door, player);
    enter(c.door, hand);  // only the body arms a door
    EXPECT_FALSE(c.door->_this);

    for (Door_Action* d : {a.door, b.door, c.door}) d->Open();  // the door button reaches every door
    // The listed objects switch inside Open() itself, before any frame runs; only the leaf waits.
    EXPECT_TRUE(lamp->active_self());
    EXPECT_FALSE(curtain->active_self());
    // The leaf starts one second after Open(): nothing has played at 0.9 s, and both armed doors
    // have at 1.1 s.
    seconds(0.9);
    EXPECT_EQ(a.leaf->state, "");
    seconds(0.2);
    EXPECT_EQ(a.leaf->state, "DoorInside");
    EXPECT_EQ(b.leaf->state, "DoorOutside");
    EXPECT_EQ(c.leaf->state, "");
    EXPECT_FALSE(a.door->game_object().active_self());
    EXPECT_FALSE(b.door->game_object().active_self());
    EXPECT_TRUE(c.door->game_object().active_self());
    EXPECT_EQ(errors(), "");
}

TEST_F(HouseholdTest, TiltedPlayerStandsUprightFacingTheKnob) {
    DoorParts d;
    launch_house([&](Scene& s) {
        d = make_door(s, "Door", true);
        d.door->door_knob = s.create_object("Knob");
        // Seen from the origin this is straight along x, a yaw of 90 degrees. The knob is also 1
        // up over a distance of 5, so looking right at it would pitch the player by about 11
        // degrees; the height has to be left out.
        d.door->door_knob->set_position({5, 1, 0});  // to the right, above the player's middle
    });
    // Both the pitch of 12 and the yaw of 200 are wrong for the result, so a turn that kept either
    // would show.
    player->set_euler_angles({12, 200, 0});  // on a slope
    enter(d.door, player);
    d.door->Open();
    glm::vec3 e = player->euler_angles();
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.y, 90, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
}

// ---- pick-ups ----------------------------------------------------------------------

TEST_F(HouseholdTest, PickUpsByName) {
    struct Case {
        const char* name;
        // True when the item stays in the scene after the hand reaches it, as it does for an empty
        // or unknown name.
        bool stays;
        const char* objective;
        // Null when no hand slot is expected to fill.
        const char* slot;
    } cases[] = {{"PetFood", false, "Please go to the lawn and feed your pets.", "petfood"},
                 {"SnakeCatcher", false, "please go and kill the snake.", "cane"},
                 {"Book", false, "", nullptr},
                 {"", true, "", nullptr},
                 {"Teapot", true, "", nullptr}};
    // Every case starts a scene of its own, since a pick-up hides objects and writes the
    // objective. "Book" goes without setting an objective or a slot. "Teapot" is unknown and
    // stays, yet its lists of objects to show and hide are still carried out.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        Items_Handler* item = nullptr;
        GameObject *next = nullptr, *old = nullptr;
        launch_house([&](Scene& s) {
            item = s.create_object("Item")->add_component<Items_Handler>();
            item->Item_Name = c.name;
            item->game_object().add_component<Renderer>();
            next = s.create_object("Next");
            next->set_active(false);
            old = s.create_object("Old");
            item->nextActiveobjects = {next};
            item->DeactiveObjects = {old};
        });
        enter(item, player);  // the body is not the hand
        // The body only brings up the button. The item itself waits for the hand, which then takes
        // the button away again.
        EXPECT_TRUE(cc->PickItemBtn->active_self());
        enter(item, hand);
        EXPECT_FALSE(cc->PickItemBtn->active_self());
        EXPECT_TRUE(next->active_self());
        EXPECT_FALSE(old->active_self());
        EXPECT_EQ(item->game_object().active_self(), c.stays);
        EXPECT_EQ(cc->NextObjective->text, c.objective);
        // Keeps a null name from reaching slot().
        if (c.slot) {
            EXPECT_TRUE((*slots->slot(c.slot))->active_self());
        }
        EXPECT_EQ(errors(), "");
        host->quit();
    }
}

TEST_F(HouseholdTest, ItemsBlinkEveryHalfSecondOnceSwitchedOn) {
    Items_Handler* paper = nullptr;
    launch_house([&](Scene& s) {
        paper = s.create_object("NewsPaper")->add_component<Items_Handler>();
        // A disabled script must not blink, which the full second below checks: two half-second
        // changes would fit into it.
        paper->set_enabled(false);  // until the newspaper sequence switches it on
    });
    // Added after the scene has run two frames, so the script has to find its renderer once it is
    // switched on, not when the scene loads.
    Renderer* mesh = paper->game_object().add_component<Renderer>();
    seconds(1);
    EXPECT_TRUE(mesh->enabled());
    paper->set_enabled(true);
    // Gives the script its first enabled frame, so the half seconds are counted from there. The
    // mesh starts drawn, hence off, on, off, on at 0.5, 1.0, 1.5 and 2.0 s.
    frames(1);
    std::vector<bool> drawn;
    for (int i = 0; i < 4; ++i) {
        seconds(0.5);
        drawn.push_back(mesh->enabled());
    }
    EXPECT_THAT(drawn, ::testing::ElementsAre(false, true, false, true));
}

TEST_F(HouseholdTest, UniformChangesEveryModelWearingTheMaterial) {
    Uniformchange* u = nullptr;
    Renderer *mom = nullptr, *dummy = nullptr, *other = nullptr;
    launch_house([&](Scene& s) {
        u = s.create_object("Uniform")->add_component<Uniformchange>();
        u->Uniform = "school_uniform";
        // Renderers are chosen by this material name, not by object: MomBody and DummyMom match,
        // the sofa with "Fabric" does not.
        u->_material = "MomClothes";
        u->next_Task = "Now go to the car.";
        mom = s.create_object("MomBody")->add_component<Renderer>();
        mom->material = "MomClothes";
        GameObject* d = s.create_object("DummyMom");
        dummy = d->add_component<Renderer>();
        dummy->material = "MomClothes";
        // Hidden on purpose. The search must reach inactive objects too, or this model would keep
        // the old clothes when it is shown later.
        d->set_active(false);
        other = s.create_object("Sofa")->add_component<Renderer>();
        other->material = "Fabric";
    });
    enter(u, hand);
    EXPECT_EQ(mom->get_texture("_MainTex"), "school_uniform");
    EXPECT_EQ(dummy->get_texture("_MainTex"), "school_uniform");
    EXPECT_EQ(other->get_texture("_MainTex"), "");
    EXPECT_TRUE(gc->EmptyPanel->active_self());
    EXPECT_FALSE(cc->PickItemBtn->active_self());
    EXPECT_EQ(cc->NextObjective->text, "Now go to the car.");
    EXPECT_FALSE(u->game_object().active_self());
}

// ---- the configurable trigger ----------------------------------------------------------

TEST_F(HouseholdTest, SpokenLinesAtTwoTenthsThenEveryFourSecondsOncePerScene) {
    TriggerAction* ta = nullptr;
    Text* line = nullptr;
    GameObject* box = nullptr;
    launch_house([&](Scene& s) {
        GameObject* panel = s.create_object("TextPanel");
        box = s.create_object("Box", panel);
        // Hidden until the first line is spoken, so its appearance marks the start of the
        // sequence.
        box->set_active(false);
        line = s.create_object("Line", box)->add_component<Text>();
        ta = s.create_object("HusbandwakeTrigger")->add_component<TriggerAction>();
        ta->Isspeaking = true;
        ta->speakdialog = {"Wake up!", "The kids are late.", "Hurry."};
    });
    // The test never sets textPanel; the script has found the panel by itself during the first
    // frames.
    EXPECT_EQ(ta->textPanel.get(), box->parent());
    enter(ta, player);
    // The argument is time to add, not a moment on the clock. The notes beside the calls give the
    // running total since the entry.
    auto at = [&](double t) { seconds(t); };
    // The samples lie 0.05 s either side of each change, at 0.2, 4.2 and 8.2 s, which leaves room
    // for frame rounding without letting a wrong delay pass.
    at(0.15);
    EXPECT_FALSE(box->active_self());
    at(0.1);  // 0.25
    EXPECT_TRUE(box->active_self());
    EXPECT_EQ(line->text, "Wake up!");
    at(3.9);  // 4.15
    EXPECT_EQ(line->text, "Wake up!");
    at(0.1);  // 4.25
    EXPECT_EQ(line->text, "The kids are late.");
    at(3.9);  // 8.15
    EXPECT_EQ(line->text, "The kids are late.");
    at(0.1);  // 8.25
    EXPECT_EQ(line->text, "Hurry.");
    // The repeat is still pending after the third line. It is the following call, at 12.2 s, that
    // finds no line left and cancels it, leaving n at 3 and the box showing.
    EXPECT_TRUE(ta->is_invoking("startspeak"));
    at(4);  // 12.25
    EXPECT_FALSE(ta->is_invoking("startspeak"));
    EXPECT_EQ(ta->n, 3);
    EXPECT_TRUE(box->active_self());

    // Blanking the text makes a repeat visible: a second run would write "Wake up!" within 0.2 s
    // of the new entry.
    line->text = "";
    enter(ta, player);
    at(5);
    EXPECT_EQ(line->text, "");
    EXPECT_FALSE(ta->is_invoking("startspeak"));
}

TEST_F(HouseholdTest, TriggerSwitchesObjectsOnEntryAndExit) {
    TriggerAction* ta = nullptr;
    GameObject *on = nullptr, *off = nullptr, *self_off = nullptr, *extra = nullptr, *exit_on = nullptr;
    Animator* anim = nullptr;
    Text* task = nullptr;
    launch_house([&](Scene& s) {
        GameObject* z = s.create_object("Zone");
        ta = z->add_component<TriggerAction>();
        // Added after the script and not assigned to it, so _animation has to be looked up on the
        // script's own object when the scene starts.
        anim = z->add_component<Animator>();
        z->add_component<BoxCollider>()->is_trigger = true;
        ta->IsAnimated = true;
        // Used as the name of a bool parameter on the animator, not as a state to play.
        ta->AnimationName = "open";
        ta->IsTriggerObj = true;
        ta->IsExitAction = true;
        on = s.create_object("On");
        on->set_active(false);
        off = s.create_object("Off");
        self_off = s.create_object("SelfOff");
        extra = s.create_object("Extra");
        extra->set_active(false);
        exit_on = s.create_object("ExitOn");
        exit_on->set_active(false);
        task = s.create_object("Task")->add_component<Text>();
        ta->Enable_Obj = {on};
        ta->Disable_Obj = {off};
        ta->Trigger_Deactive = self_off;
        ta->Trig_ActiveObj = extra;
        ta->TastText = task;
        ta->NextTask = "Find the keys.";
        ta->Enable_Objts = {exit_on};
        // `on` is in the entry's show list and in the exit's hide list, so it has to change twice:
        // shown when the player enters, hidden when the player leaves.
        ta->Disable_Objts = {on};
    });
    EXPECT_EQ(ta->_animation.get(), anim);
    enter(ta, hand);  // not the player
    EXPECT_FALSE(on->active_self());
    enter(ta, player);
    EXPECT_TRUE(anim->get_bool("open"));
    // The entry switches the collider off. leave() calls the handler directly, so the exit half
    // can still be checked.
    EXPECT_FALSE(ta->get_component<BoxCollider>()->enabled());
    EXPECT_TRUE(on->active_self());
    EXPECT_TRUE(extra->active_self());
    EXPECT_FALSE(off->active_self());
    EXPECT_FALSE(self_off->active_self());
    EXPECT_EQ(task->text, "Find the keys.");
    leave(ta, player);
    EXPECT_TRUE(exit_on->active_self());
    EXPECT_FALSE(on->active_self());
    EXPECT_EQ(errors(), "");
}

// ---- event triggers, hiding and timing ------------------------------------------------

TEST_F(HouseholdTest, ItemTriggerRaisesItsEventsForTheTargetTagOnly) {
    ItemTrigger* it = nullptr;
    GameObject *panel = nullptr, *junk = nullptr;
    launch_house([&](Scene& s) {
        GameObject* z = s.create_object("Zone");
        it = z->add_component<ItemTrigger>();
        panel = s.create_object("Panel");
        // Far longer than the test, so if the panel disappears it was the event that hid it and
        // not the panel's own timer.
        panel->add_component<DisableObject>()->DisableTime = 100;
        junk = s.create_object("Junk");
        // A binding names the target object, the script on it, the operation and its argument.
        // DisablePanel takes none, so its value is empty.
        Binding hide{panel, "DisableObject", "DisablePanel", {}, false};
        // The trigger changes its own tag through its exit event. The player's exit is still
        // matched against the old tag; "Hand" counts from then on.
        Binding retag{z, "ItemTrigger", "SetTargetTag", Value::of_text("Hand"), false};
        it->onTriggerEnter = {hide};
        it->onTriggerExit = {retag};
        it->onTriggerStay = {Binding{z, "ItemTrigger", "DestroyObject", Value::of_object(junk), false}};
    });
    // Nobody has set TargetTag, so this shows that a hand is turned away by default while the
    // player below is accepted.
    enter(it, hand);
    EXPECT_TRUE(panel->active_self());
    enter(it, player);
    EXPECT_FALSE(panel->active_self());
    engine().guarded(it, "on_trigger_stay", [&] { it->on_trigger_stay(*player); });
    // A Ref turns false once its object is destroyed, so it can be tested afterwards, when the
    // plain pointer `junk` may no longer be used.
    Ref<GameObject> gone = junk;
    // DestroyObject waits half a second: the object is there after 0.4 s and gone after 0.6 s.
    seconds(0.4);
    EXPECT_TRUE(gone);
    seconds(0.2);
    EXPECT_FALSE(gone);
    leave(it, player);
    EXPECT_EQ(it->TargetTag, "Hand");
    EXPECT_EQ(errors(), "");
}

TEST_F(HouseholdTest, DestoryObjectHidesWhatCarriesItsTag) {
    DestoryObject* d = nullptr;
    launch_house([&](Scene& s) {
        d = s.create_object("Bin")->add_component<DestoryObject>();
        // Compared with the tag of whatever enters, so the player passes and the hand is hidden.
        d->TagName = "Hand";
    });
    enter(d, player);
    EXPECT_TRUE(player->active_self());
    enter(d, hand);
    EXPECT_FALSE(hand->active_self());
}

TEST_F(HouseholdTest, SelfHidingPanelHidesAfterEachShowing) {
    GameObject* msg = nullptr;
    launch_house([&](Scene& s) {
        msg = s.create_object("Message");
        msg->add_component<DisableObject>()->DisableTime = 2;
        // Starts hidden, so the two seconds begin with the showing in the loop and not with the
        // scene.
        msg->set_active(false);
    });
    // The second round is the point of the test: the delay must start again at every showing, not
    // just the first time.
    for (int round = 0; round < 2; ++round) {
        msg->set_active(true);
        seconds(1.9);
        EXPECT_TRUE(msg->active_self());
        seconds(0.2);
        EXPECT_FALSE(msg->active_self());
    }
}

TEST_F(HouseholdTest, FootstepTrailLightsTheStepsInTurn) {
    // Four steps show the order and the wrap. A single step shows that moving on to the next one
    // stays inside the list.
    for (int count : {4, 1}) {
        SCOPED_TRACE(count);
        FootStepHighlight* trail = nullptr;
        launch_house([&](Scene& s) {
            trail = s.create_object("Trail")->add_component<FootStepHighlight>();
            trail->directionspeed = 0.25f;
            for (int i = 0; i < count; ++i)
                trail->footsprite.push_back(s.create_object("Step" + std::to_string(i))->add_component<Renderer>());
        });
        std::vector<int> lit;
        // Takes off the two frames launch_house() has already run, so the loop begins right at the
        // first change.
        seconds(0.5 - 2.0 / 60);  // the first step at 0.5 s after the trail's first frame
        for (int i = 0; i < 5; ++i) {
            // The first 0.05 s moves the samples just past the changes, to about 0.55, 0.80, 1.05,
            // 1.30 and 1.55 s.
            seconds(i == 0 ? 0.05 : 0.25);
            // Stays -1 if no step is green, which matches neither expected list.
            int green = -1;
            for (int k = 0; k < count; ++k)
                if (trail->footsprite[k]->color == glm::vec4(0, 1, 0, 1)) green = k;
            lit.push_back(green);
        }
        // The index is moved on before a step is lit, so step 1 comes first and step 0 only after
        // the wrap. With one step the next index is 0 again each time.
        if (count == 4) EXPECT_THAT(lit, ::testing::ElementsAre(1, 2, 3, 0, 1));
        else EXPECT_THAT(lit, ::testing::ElementsAre(0, 0, 0, 0, 0));
        host->quit();
    }
}

TEST_F(HouseholdTest, ArrowFollowsTheTaggedTargetEvenWhenHidden) {
    Direction_Arroq* arrow = nullptr;
    GameObject* goal = nullptr;
    launch_house([&](Scene& s) {
        arrow = s.create_object("Arrow")->add_component<Direction_Arroq>();
        goal = s.create_object("Goal");
        goal->set_tag("target");
        // Along x from the arrow at the origin, so the arrow has to turn to a yaw of 90.
        goal->set_position({5, 0, 0});
    });
    frames(1);
    EXPECT_EQ(arrow->target.get(), goal);
    EXPECT_NEAR(arrow->game_object().euler_angles().y, 90, 1e-3);
    // A search by tag in every frame could lose a hidden object. The arrow has to keep the target
    // it found and follow it to the new place.
    goal->set_active(false);
    goal->set_position({0, 0, 5});
    frames(1);
    // Folds a yaw reported as 360 back to 0, as both mean straight ahead.
    EXPECT_NEAR(std::fmod(arrow->game_object().euler_angles().y + 360, 360), 0, 1e-3);
}

TEST_F(HouseholdTest, StudyTableCompletesTheLevelTwoSecondsLater) {
    Table_Obj* table = nullptr;
    launch_house([&](Scene& s) {
        table = s.create_object("Table")->add_component<Table_Obj>();
        table->keyboard = s.create_object("Keyboard");
        table->keyboard->set_active(false);
    });
    // Set first, so that the check below shows the routines clearing it at once, before any frame
    // has run.
    saved::GlobalScripts::GameStarted = true;
    table->start_routine("keyboard_On");
    table->start_routine("Level_Completed");
    EXPECT_FALSE(saved::GlobalScripts::GameStarted);
    // At 1.05 s the keyboard is out but the level still runs; the second more brings the
    // two-second routine to its end.
    seconds(1.05);
    EXPECT_TRUE(table->keyboard->active_self());
    EXPECT_FALSE(gc->GameOver);
    seconds(1);
    EXPECT_TRUE(gc->GameOver);
}

}  // namespace
