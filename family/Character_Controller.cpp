/*
 * Turns a family member's walk through named trigger zones into the story of a level. A zone's
 * name picks a row in one table, and the row plays poses, swaps props, rewrites the objective or
 * starts a timed cut-scene. Cut-scenes take the view through the Game_Controller's cameras and
 * canvas, then return it, pass it to another member or end the level. Zone entries share a short
 * latch, so one reaction runs at a time, and the static instance moves along when control changes
 * hands. Cooking runs beside this: a press opens a gate and the per-frame update fills the bar.
 */
#include "family/Character_Controller.h"

#include <stdexcept>

#include "family/Game_Controller.h"
#include "platform/engine.h"
#include "platform/show.h"
#include "shell/saved_state.h"
#include "world/Hand_objects.h"
#include "world/Items_Handler.h"
#include "world/TriggerAction.h"

namespace hs {

// Holds the script that woke last until hand_over or the MotherTalkTrigger row points it at the
// member now played.
Ref<Character_Controller> Character_Controller::instance;

namespace {

// The carrying pose lives on this layer of the player's controller.
constexpr int k_carry_layer = 6;
// The debounce latch holds this long (game time).
constexpr double k_debounce = 0.5;
// A hold of this many game seconds cooks the food.
constexpr double k_cook_seconds = 6;

// Named scene objects a row touches must exist in the level of its zone.
GameObject& named(std::string_view name) {
    // A failed lookup throws with the name asked for, so a misspelt or hidden object is reported
    // here and not as a null dereference further on. Use hide_if_shown where absence is
    // acceptable.
    if (GameObject* o = engine().find(name)) return *o;
    throw std::runtime_error("no shown scene object named \"" + std::string(name) + "\"");
}

// Indexes start at 0, so child_of(o, 1) needs at least two children. The full path goes into the
// message because many rows ask for children of similar figures.
GameObject& child_of(GameObject& o, std::size_t i) {
    if (GameObject* c = o.child(i)) return *c;
    throw std::runtime_error("\"" + o.path() + "\" has no child number " + std::to_string(i));
}

// Looks below the object as well, so it accepts a root whose animator sits on a nested model.
// Callers get a reference and need no null check.
Animator& animator_of(GameObject& o) {
    if (auto* a = o.get_component_in_children<Animator>(true)) return *a;
    throw std::runtime_error("\"" + o.path() + "\" has no animation controller");
}

// The hands of whichever family member is played: the slots on the first
// child of the controller's Player.
Hand_objects& hands_of(GameObject& player) {
    // The component must sit on the first child itself; unlike animator_of, this does not look
    // deeper.
    GameObject& first = child_of(player, 0);
    if (auto* h = first.get_component<Hand_objects>()) return *h;
    throw std::runtime_error("\"" + first.path() + "\" has no Hand_objects");
}

}  // namespace

void Mother::describe(RecordType<Mother>& r) {
    r.field("model", &Mother::model).field("animAvatar", &Mother::animAvatar);
}

// ---- lifecycle ---------------------------------------------------------------

void Character_Controller::awake() {
    // With several members in a scene the last one to wake holds the instance. The HUD seat taken
    // here is left again in on_destroy, so the two calls must stay paired.
    instance = this;
    player_hud_seat().take(*this);
}

void Character_Controller::start() {
    // Both flags are also registered as fields in describe, so whatever they hold beforehand is
    // overwritten. A latch that began as true would drop zone entries, since only debounce starts
    // the routine that clears it.
    trigger_hitted = false;
    IsCooking = false;
    ActivateMother();
}

void Character_Controller::on_destroy() {
    // Clears the instance only when it still points here. After a hand-over it belongs to another
    // member, and destroying the former one must not wipe that.
    if (instance.get() == this) instance = nullptr;
    player_hud_seat().leave(*this);
}

// These three setters accept an unset button or text and then do nothing, whereas objective()
// below needs NextObjective to be set.
void Character_Controller::show_door_button(bool shown) { show_if_set(DoorButton.get(), shown); }
void Character_Controller::show_pick_button(bool shown) { show_if_set(PickItemBtn.get(), shown); }
void Character_Controller::write_objective(const std::string& line) {
    if (Text* t = NextObjective.get()) t->text = line;
}

void Character_Controller::ActivateMother() {
    // An empty list means there is no model to choose, so the avatar stays as it is. Otherwise the
    // saved choice must be a valid index: with three models 0 to 2 pass, while -1 and 3 throw.
    // Only the chosen model is switched on; the other entries keep their state.
    if (motherModels.empty()) return;
    const int chosen = saved::SelectedMother.get();
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= motherModels.size())
        throw std::out_of_range("SelectedMother " + std::to_string(chosen) + " is outside motherModels (" +
                                std::to_string(motherModels.size()) + " entries)");
    const Mother& m = motherModels[static_cast<std::size_t>(chosen)];
    animator()->avatar = m.animAvatar;
    m.model->set_active(true);
}

// ---- shorthands --------------------------------------------------------------

Game_Controller* Character_Controller::controller() const { return Scripthandler.get(); }

// The result is not null: animator_of throws when the object has no animator.
Animator* Character_Controller::animator() const { return &animator_of(game_object()); }

void Character_Controller::plays(const std::string& state) { animator()->play(state); }

// Only ever switches the panel on, and does nothing without a controller. Calling it twice in one
// reaction, as MomTriggerWithFather does, asks for the same state again.
void Character_Controller::flash() {
    if (Game_Controller* c = controller()) c->EmptyPanel->set_active(true);
}

// Moves the view for a scene that does not return it: the rows using it all go on to
// Level_Completed. It leaves PlayerCanvas alone, so a row that wants the canvas off does that
// itself, as PetFoodTrigger does.
void Character_Controller::cut_to(const GameObject& marker) {
    Game_Controller* c = controller();
    if (!c) return;
    hide_if_set(c->played_camera());
    c->StartCamera->set_active(true);
    c->StartCamera->copy_placement(marker);
}

// Swaps the walking setup for the driving one: canvas and walking camera off, then car camera, car
// controls and real car on, and the parked dummy off. Only the figure, Player's first child, is
// hidden. Player itself stays active until MotherCar_Active, started by each calling row, switches
// it off 2.5 s later.
void Character_Controller::drive() {
    flash();
    Game_Controller* c = controller();
    if (!c) return;
    c->PlayerCanvas->set_enabled(false);
    hide_if_set(c->played_camera());
    c->CarCamera->set_active(true);
    c->CarController->set_active(true);
    c->Car->set_active(true);
    c->DummyCar->set_active(false);
    child_of(*c->Player, 0).set_active(false);
}

// The weight stays until the opposite call, so a pose begun in one zone lasts through the walk to
// the next. Rows that put something down must call carry_off.
void Character_Controller::carry_on() { animator()->set_layer_weight(k_carry_layer, 1); }
void Character_Controller::carry_off() { animator()->set_layer_weight(k_carry_layer, 0); }

// Finds the slot by name on the shared Hand_objects::ins. The rows for the book and the cane go
// through hands_of instead, which starts from the controller's Player. Slots add up: showing one
// does not hide another.
void Character_Controller::hands(std::string_view slot) { (*Hand_objects::ins->slot(slot))->set_active(true); }
void Character_Controller::unhand(std::string_view slot) { (*Hand_objects::ins->slot(slot))->set_active(false); }

void Character_Controller::objective(const std::string& line) { NextObjective->text = line; }

// The latch is set before the timer starts, so a second zone touched in the same frame is already
// refused. Timers are neither merged nor restarted; that works because on_trigger_enter lets no
// further reaction through, and so no further debounce, while the latch holds.
void Character_Controller::debounce() {
    trigger_hitted = true;
    start_routine(&Character_Controller::trigger_False);
}

Routine Character_Controller::trigger_False() {
    co_await wait(k_debounce);
    trigger_hitted = false;
}

// ---- zone entry --------------------------------------------------------------

void Character_Controller::on_trigger_enter(GameObject& other) {
    // Coins count whatever the latch says.
    if (other.compare_tag("Coin")) {
        // The sound is optional; the coin is counted with or without it.
        if (AudioSource* s = CoinsSound.get()) s->play();
        engine().destroy(&other);
        saved::Coins.add(1);
    }
    // An entry during the latch is dropped, not queued. The member has to enter that zone again
    // for its row to run.
    if (trigger_hitted) return;
    if (const Reaction* r = reaction_for(other.name())) {
        r->react(*this, other);
        // The latch was clear a few lines up, so finding it set means this reaction set it. Zone,
        // frame and time are stored together so that ignored_entry can recognise this very entry.
        if (trigger_hitted) {
            const TimeState& now = engine().time();
            m_latched_by = &other;
            m_latched_frame = now.frame_count;
            m_latched_time = now.time;
        }
    }
}

const Character_Controller::Reaction* Character_Controller::reaction_for(std::string_view zone) {
    // Matching is exact, including case: the zone "Cloth_1" is found, while the hand slot
    // "cloth_1" is not a zone. The first match wins. The returned pointer stays valid because the
    // table is a static local that does not change.
    for (const Reaction& r : reactions())
        for (const std::string& name : r.zones)
            if (zone == name) return &r;
    return nullptr;
}

// Tells whether the dispatcher drops this entry, for other scripts on the same zone. Say zone A
// sets the latch in frame 100: asked about A in that frame the answer is false, since A's entry
// was accepted. Asked in frame 110, with the latch still set, the answer is true for A and for any
// other zone with a row. A zone without a row gives false.
bool Character_Controller::ignored_entry(const GameObject& zone) const {
    if (!trigger_hitted || !reaction_for(zone.name())) return false;
    // The zone's scripts may hear of the entry after this dispatcher took it.
    const TimeState& now = engine().time();
    // Comparing the times for equality works because an accepted entry is asked about while the
    // clock still shows the value that was stored. Once the clock moves on, the same zone counts
    // as a new entry.
    const bool this_entry =
        m_latched_by.get() == &zone && m_latched_frame == now.frame_count && m_latched_time == now.time;
    return !this_entry;
}

const std::vector<Character_Controller::Reaction>& Character_Controller::reactions() {
    using Self = Character_Controller;
    // The washing line: each piece of clothing taken shows where the next one lies.
    static const auto cloth = [](Self& s, int i) {
        // For i = 2 this hides Clothe_2, shows the slot cloth_2 and reveals the first child of
        // Clothe_3. For i = 5 there is no sixth piece, so AfterclothCollect_1 gets its child
        // revealed instead. The next object itself must already be findable; only its child is
        // switched on.
        const std::string n = std::to_string(i);
        s.plays("Pick_Down");
        s.hands("cloth_" + n);
        s.carry_on();
        named("Clothe_" + n).set_active(false);
        const std::string next = i < 5 ? "Clothe_" + std::to_string(i + 1) : "AfterclothCollect_1";
        child_of(named(next), 0).set_active(true);
        s.flash();
        s.debounce();
    };
    // Built once, on the first lookup. Each row receives the script as a parameter and captures
    // nothing, so one table serves every member; cloth is static so that the rows can call it
    // without a capture. Rows that only debounce, such as AttackPosTrigger and HusbandTrigger,
    // still matter: they set the latch and make their zone known to ignored_entry.
    static const std::vector<Reaction> table = {
        {{"PetFoodTrigger"}, [](Self& s, GameObject&) {
             s.plays("PetFood");
             s.game_object().copy_placement(named("PetFoodPos"));
             if (Game_Controller* c = s.controller()) {
                 c->PlayerCanvas->set_enabled(false);
                 // Reading element 0 of an empty vector is undefined, so the missing marker is
                 // reported instead.
                 if (c->Cam_Positions.empty()) throw std::runtime_error("Game_Controller.Cam_Positions is empty");
                 s.cut_to(*c->Cam_Positions[0]);
             }
             s.flash();
             s.start_routine(&Character_Controller::Level_Completed);
             s.debounce();
         }},
        {{"HusbandwakeTrigger"}, [](Self& s, GameObject&) {
             s.start_routine(&Character_Controller::wakeup_Father);  // which tells the zone's TriggerAction
             s.debounce();
         }},
        {{"NewspaperPick"}, [](Self& s, GameObject&) {
             s.plays("Pick_Down");
             s.hands("newspaper");
             s.flash();
             s.debounce();
         }},
        {{"BookPickTrigger"}, [](Self& s, GameObject&) {
             s.plays("Pick");
             named("Book").set_active(false);
             if (Game_Controller* c = s.controller()) hands_of(*c->Player).book->set_active(true);
             s.flash();
             s.debounce();
         }},
        {{"PaymentTrigger"}, [](Self& s, GameObject&) {
             s.plays("Pick");
             animator_of(named("ShopKeeper")).play("Pick_Up");
             s.flash();
             s.debounce();
         }},
        {{"NewsPaperdrop"}, [](Self& s, GameObject&) {
             s.plays("Pick");
             s.unhand("newspaper");
             s.flash();
             s.debounce();
         }},
        {{"SickChildTrigger"}, [](Self& s, GameObject&) {
             // Only the pose and the objective change here; no hand slot is switched on.
             s.flash();
             s.objective("Please take your child to the hospital.");
             s.carry_on();
             s.debounce();
         }},
        {{"MotherCarTrigger", "MotherCarTriggerPark"}, [](Self& s, GameObject&) {
             s.drive();
             s.start_routine(&Character_Controller::MotherCar_Active);
             s.debounce();
         }},
        {{"MotherCarTrigger4"}, [](Self& s, GameObject&) {
             s.drive();
             // Leaves like the row above but also hides Player's child number 2. The lookup is a
             // plain one because that child is optional; child_of would throw for a Player with
             // fewer than three children.
             if (Game_Controller* c = s.controller())
                 if (GameObject* third = c->Player->child(2)) third->set_active(false);
             s.start_routine(&Character_Controller::MotherCar_Active);
             s.debounce();
         }},
        {{"Doctor_Trigger"}, [](Self& s, GameObject& zone) {
             // The zone is hidden by hand because Level_Completed, unlike the wake-up routines,
             // does not call close_zone. GirlDin_Trigger and FatherDinning do the same for the
             // same reason.
             zone.set_active(false);
             s.flash();
             s.cut_to(named("Doctorcam_pos"));
             if (Game_Controller* c = s.controller()) child_of(*c->Player, 0).set_active(false);
             animator_of(named("Doctor_Character")).set_enabled(true);
             s.start_routine(&Character_Controller::Level_Completed);
             s.debounce();
         }},
        {{"BacktocarTrigger"}, [](Self& s, GameObject&) {
             s.drive();
             s.start_routine(&Character_Controller::MotherCar_Active);
             s.debounce();
         }},
        {{"GirlwakeTrigger"}, [](Self& s, GameObject&) {
             s.start_routine(&Character_Controller::wakeup_Jerry);  // which tells the zone's TriggerAction
             s.debounce();
         }},
        {{"BoywakeTrigger"}, [](Self& s, GameObject&) {
             s.start_routine(&Character_Controller::wakeup_Jhon);  // which tells the zone's TriggerAction
             s.debounce();
         }},
        {{"BoyDin_Trigger"}, [](Self& s, GameObject&) { s.start_routine(&Character_Controller::BoyDin_TrigAct); s.debounce(); }},
        {{"BreakfastTrigger"}, [](Self& s, GameObject&) { s.start_routine(&Character_Controller::Ask_Breakfast); s.debounce(); }},
        {{"ServedTriggerHusband"}, [](Self& s, GameObject&) { s.start_routine(&Character_Controller::ServerdHusband); s.debounce(); }},
        {{"ServedTriggerBoy"}, [](Self& s, GameObject&) { s.start_routine(&Character_Controller::ServerdBoy); s.debounce(); }},
        {{"ServedTriggerGirl"}, [](Self& s, GameObject&) { s.start_routine(&Character_Controller::ServerdGirl); s.debounce(); }},
        {{"BoyBagTrigger", "GirlBagTrigger"}, [](Self& s, GameObject&) {
             s.flash();
             s.hands("SchoolBag");
             s.debounce();
         }},
        {{"BoyCarTrigger"}, [](Self& s, GameObject&) {
             s.flash();
             s.start_routine(&Character_Controller::BoyInsideCar);
             s.debounce();
         }},
        {{"GirlCarTrigger"}, [](Self& s, GameObject&) {
             s.flash();
             s.start_routine(&Character_Controller::GirlInsideCar);
             s.debounce();
         }},
        {{"Kit_Cookies_Trigger"}, [](Self& s, GameObject&) {
             // One link in the breakfast chain, in which each step switches off its own marker and
             // switches on the next. The order is DinPos1 after cooking, kitchenPos1 once the
             // husband is served, DinPos2 here, KitchenPos2 once the boy is served, then DinPos3
             // with the cake. Skipping a switch would leave the player without the next marker.
             s.flash();
             s.kit_Cookies->set_active(false);
             s.hands("Cookies");
             s.objective("Please serve breakfast to your Son.");
             s.carry_on();
             s.kitchenPos1->set_active(false);
             s.DinPos2->set_active(true);
             s.debounce();
         }},
        {{"Kit_Cake_Trigger"}, [](Self& s, GameObject&) {
             s.flash();
             s.Kit_Cake->set_active(false);
             s.hands("Cake");
             s.objective("Please serve breakfast to your Daughter.");
             s.carry_on();
             s.KitchenPos2->set_active(false);
             s.DinPos3->set_active(true);
             s.debounce();
         }},
        {{"GirlDin_Trigger"}, [](Self& s, GameObject& zone) {
             zone.set_active(false);
             s.flash();
             s.cut_to(named("CamPos9"));
             if (Game_Controller* c = s.controller()) child_of(*c->playerJerry, 0).set_active(false);
             s.start_routine(&Character_Controller::Level_Completed);
             s.debounce();
         }},
        {{"FatherDinning"}, [](Self& s, GameObject& zone) {
             zone.set_active(false);
             s.flash();
             s.cut_to(named("Pos5cam"));
             if (Game_Controller* c = s.controller()) child_of(*c->playerfather, 0).set_active(false);
             s.start_routine(&Character_Controller::Level_Completed);
             s.debounce();
         }},
        {{"MotherTalkTrigger"}, [](Self& s, GameObject&) {
             // Makes the mother the played member without hand_over's switching: no figure is
             // activated or hidden and no camera changes. Player and instance move together so
             // that later sequences find the same person through either.
             if (Game_Controller* c = s.controller()) {
                 c->PlayerMother->copy_placement(named("MotherPos1"));
                 c->Player = c->PlayerMother;
                 if (auto* hers = c->PlayerMother->get_component<Character_Controller>()) instance = hers;
             }
             s.debounce();
         }},
        {{"canepickTrigger"}, [](Self& s, GameObject&) {
             s.plays("Pick");
             if (Game_Controller* c = s.controller()) hands_of(*c->Player).cane->set_active(true);
             s.flash();
             s.debounce();
         }},
        {{"AttackPosTrigger"}, [](Self& s, GameObject&) { s.debounce(); }},
        {{"DestbinPickTrigger"}, [](Self& s, GameObject&) {
             s.plays("Pick_Down");
             s.carry_on();
             s.hands("destbin");
             s.flash();
             s.debounce();
         }},
        {{"DestbinDropTrigger"}, [](Self& s, GameObject&) {
             // Undoes the pick-up row: pose first, then the slot. A later pick-up depends on both
             // having been reset.
             s.carry_off();
             s.unhand("destbin");
             s.flash();
             s.debounce();
         }},
        {{"Cloth_1"}, [](Self& s, GameObject&) { cloth(s, 1); }},
        {{"Cloth_2"}, [](Self& s, GameObject&) { cloth(s, 2); }},
        {{"Cloth_3"}, [](Self& s, GameObject&) { cloth(s, 3); }},
        {{"Cloth_4"}, [](Self& s, GameObject&) { cloth(s, 4); }},
        {{"Cloth_5"}, [](Self& s, GameObject&) { cloth(s, 5); }},
        {{"DestbinPickTrigger2"}, [](Self& s, GameObject&) {
             s.plays("Pick_Down");
             // Each cloth row leaves its slot switched on, so by now up to five pieces are in the
             // hands. All are put away before the bin appears; switching off a slot that was not
             // used changes nothing.
             for (const char* c : {"cloth_1", "cloth_2", "cloth_3", "cloth_4", "cloth_5"}) s.unhand(c);
             s.carry_on();
             s.hands("destbin2");
             s.flash();
             s.debounce();
         }},
        {{"DestbinDropTrigger2"}, [](Self& s, GameObject&) {
             s.carry_off();
             s.unhand("destbin2");
             s.flash();
             // The washing machine starts turning.
             animator_of(child_of(child_of(named("MachineNew"), 0), 1)).set_enabled(true);
             s.debounce();
             s.invoke(&Character_Controller::Level_9_EndCutSceneCall, 0.5);
         }},
        {{"HusbandTrigger"}, [](Self& s, GameObject&) { s.debounce(); }},
        {{"MusicRoomTrigger"}, [](Self& s, GameObject&) {
             s.flash();
             if (Game_Controller* c = s.controller()) child_of(*c->PlayerMother, 0).set_active(false);
             s.invoke(&Character_Controller::L10_EndCutSceneCall, 0.2);
             s.debounce();
         }},
        {{"MomTriggerWithFather"}, [](Self& s, GameObject&) {
             s.flash();
             if (Game_Controller* c = s.controller()) child_of(*c->PlayerMother, 0).set_active(false);
             // The mother's own figure was just hidden, and this seated dummy takes its place in
             // view. LevelCompleted_10 has no wait of its own, so the 5 s delay is given to invoke
             // here.
             GameObject& dummy = child_of(named("DummyMotherLvl10"), 0);
             dummy.set_active(true);
             animator_of(dummy).play("Sit");
             s.flash();
             s.invoke(&Character_Controller::LevelCompleted_10, 5);
             s.debounce();
         }},
    };
    return table;
}

// ---- cooking -----------------------------------------------------------------

void Character_Controller::Cooking_Food(bool press) {
    // A press only opens the gate and puts the player at the stove marker; the progress itself is
    // made in update. The button is expected to send both edges, since nothing else clears
    // IsCooking while the level runs.
    if (press) {
        IsCooking = true;
        animator()->set_float("Cooking", 1);
        game_object().copy_placement(named("CookingPos"));
    } else {
        // Letting go before the food is done loses all progress.
        IsCooking = false;
        CookingSlider->set_fill_amount(0);
        animator()->set_float("Cooking", 0);
    }
}

void Character_Controller::update() {
    if (!IsCooking) return;
    Image& fill = *CookingSlider;
    // IsCooking stays true after the food is done, as cooked() does not clear it. This check is
    // what stops cooked() from running again on each later frame of the same hold.
    if (fill.fill_amount() >= 1) return;
    // Progress is the share of the six seconds that this frame took: at 60 frames per second about
    // 0.0028 a frame, and 0.5 after a 3 s hold. It follows game time, so a paused clock adds
    // nothing.
    float next = fill.fill_amount() + static_cast<float>(engine().time().delta_time / k_cook_seconds);
    // Float sums of frame times land a hair short of 1 on the last frame of
    // an exact 6 s hold: count that frame as done.
    if (next >= 1 - 1e-4f) next = 1;
    // The rounded value is stored before cooked() runs, so the full-bar check above already holds
    // in the next frame.
    fill.set_fill_amount(next);
    if (next >= 1) cooked();
}

// Opens the breakfast chain: the bowl moves from the scene to the hand, the cooking controls go
// away, and DinPos1 marks where to serve. The steps that need the controller are skipped without
// one, while the props and markers still change.
void Character_Controller::cooked() {
    Game_Controller* c = controller();
    if (c) c->soup_bowl->set_active(false);
    hands("SoupBowl");
    CookingBtn->set_active(false);
    animator()->set_float("Cooking", 0);
    // Hides the fill's parent so that the whole bar goes, not just its coloured part. A fill
    // without a parent is left as it is.
    if (GameObject* bar = CookingSlider->game_object().parent()) bar->set_active(false);
    objective("Please serve breakfast to your Kids.");
    Food_Items->set_active(true);
    carry_on();
    DinPos1->set_active(true);
    if (c) c->PlayerCanvas->set_enabled(true);
}

// ---- story sequences ---------------------------------------------------------
// Each cut-scene takes the view from the player and either gives it back to
// the mother, hands it to another family member for the rest of the level,
// or ends the level. A controller gone mid-scene ends the scene at its next step.

namespace {

// Marker or figure that the scene places in the shown level.
void place(GameObject& x, const GameObject& marker) { x.copy_placement(marker); }

void figure_plays(GameObject& figure, const std::string& state) { animator_of(figure).play(state); }

// Tolerates a name that is not found, so a blanket already hidden or absent from this level does
// not stop the scene as named() would.
void hide_if_shown(std::string_view name) {
    if (GameObject* o = engine().find(name)) o->set_active(false);
}

}  // namespace

// A zone that cannot be found, or has no TriggerAction, is passed over. The sequences call this
// before they check the controller, so the zone is closed even when the scene then ends at once.
void Character_Controller::close_zone(std::string_view zone) {
    // Walked into, the zone's own TriggerAction has already acted (it hides
    // the zone) or acts now; started by name, the sequence does what the
    // entry would have done, so the level moves on the same way and the
    // member handed control is not put down in a live zone that starts the
    // sequence again on them.
    if (GameObject* z = engine().find(zone))
        if (auto* t = z->get_component<TriggerAction>()) t->Player_Triggered();
}

// Opens a scene that back_to_play or hand_over must close; otherwise the canvas stays off and
// StartCamera keeps the view. The camera is not placed here, so a shot follows.
void Character_Controller::cutscene_on() {
    Game_Controller* c = controller();
    if (!c) return;
    hide_if_set(c->played_camera());
    c->StartCamera->set_active(true);
    c->PlayerCanvas->set_enabled(false);
}

// Reverses cutscene_on step by step. It does nothing when the controller is gone, which lets
// ServerdHusband and ServerdBoy call it straight after their wait without a check.
void Character_Controller::back_to_play() {
    Game_Controller* c = controller();
    if (!c) return;
    c->StartCamera->set_active(false);
    show_if_set(c->played_camera());
    c->PlayerCanvas->set_enabled(true);
}

// Only moves StartCamera; it does not switch it on. The marker is looked up only when there is a
// controller, and a missing one throws.
void Character_Controller::shot(std::string_view marker) {
    if (Game_Controller* c = controller()) c->StartCamera->copy_placement(named(marker));
}

// The member and the camera come as pointers to Game_Controller fields, so the same steps serve
// the father, Jhon and Jerry. The sequences make this their last step, because it switches off the
// member played until now.
void Character_Controller::hand_over(Ref<GameObject> Game_Controller::*who, Ref<GameObject> Game_Controller::*camera,
                                     const GameObject& marker) {
    Game_Controller* c = controller();
    if (!c) return;
    GameObject& next = *(c->*who);
    // Player must still be the outgoing member at this point. Assigning first would switch off the
    // newcomer and leave the former member standing in the scene.
    c->Player->set_active(false);
    c->Player = &next;
    // Whoever is played answers for the family from now on: a sequence or
    // a control started by name reaches the played member's script.
    if (auto* theirs = next.get_component<Character_Controller>()) instance = theirs;
    c->StartCamera->set_active(false);
    next.set_active(true);
    (c->*camera)->set_active(true);
    c->PlayerCanvas->set_enabled(true);
    place(next, marker);
}

// The returning shot of the breakfast talk. It expects StartCamera to be on already and animates
// whoever is Player at that moment.
void Character_Controller::mother_talks() {
    shot("CamPos5");
    if (Game_Controller* c = controller()) figure_plays(*c->Player, "Talking");
}

// Runs for 7 s: the mother talks for 4, the father wakes for 3, then control passes to him.
// DummyFather exists for the waking pose only and is hidden just before the playable father
// appears at his own marker.
Routine Character_Controller::wakeup_Father() {
    close_zone("HusbandwakeTrigger");
    flash();
    if (!controller()) co_return;
    cutscene_on();
    shot("WakeupHusbandPos_Cam");
    figure_plays(*controller()->Player, "Talking");
    co_await wait(4);
    if (!controller()) co_return;
    flash();
    GameObject& father = named("DummyFather");
    place(father, named("FatherWakeup_Pos"));
    shot("Pos4cam");
    hide_if_shown("blankit");
    figure_plays(father, "awake");
    co_await wait(3);
    if (!controller()) co_return;
    flash();
    father.set_active(false);
    hand_over(&Game_Controller::playerfather, &Game_Controller::PlayerCameraFather, named("PlayerPosFather"));
}

Routine Character_Controller::wakeup_Jhon() {
    close_zone("BoywakeTrigger");
    Game_Controller* c = controller();
    if (!c) co_return;
    flash();
    cutscene_on();
    // Only the rotation is taken from the marker, so the mother turns towards the bed but stays
    // where she stopped.
    c->Player->set_rotation(named("MotherPos2").rotation());
    shot("CamPos4");
    figure_plays(*c->Player, "Talking");
    co_await wait(4);
    if (!controller()) co_return;
    flash();
    GameObject& jhon = named("Jhon");
    place(jhon, named("JhonWakeup_Pos"));
    shot("CamPos5");
    hide_if_shown("BoyBlankit");
    figure_plays(jhon, "awake");
    co_await wait(3);
    if (!controller()) co_return;
    flash();
    jhon.set_active(false);
    hand_over(&Game_Controller::playerJhon, &Game_Controller::PlayerCameraJhon, named("PlayerPosJhon"));
}

// Follows the same beats as the boy's scene, 4 s of talk and 3 s of waking, but control stays with
// the mother. The figure Jerry therefore remains in the scene, idling, until BoyDin_TrigAct
// replaces it with the playable one.
Routine Character_Controller::wakeup_Jerry() {
    close_zone("GirlwakeTrigger");
    Game_Controller* c = controller();
    if (!c) co_return;
    flash();
    cutscene_on();
    c->Player->set_rotation(named("MotherPos1").rotation());
    shot("CamPos6");
    figure_plays(*c->Player, "Talking");
    co_await wait(4);
    if (!controller()) co_return;
    flash();
    GameObject& jerry = named("Jerry");
    place(jerry, named("JerryWakeup_Pos"));
    shot("CamPos7");
    // This blanket has to be there: named() throws without it, while the father's and the boy's
    // scenes accept a missing one.
    named("GirlBlankit").set_active(false);
    figure_plays(jerry, "awake");
    co_await wait(3);
    if (!controller()) co_return;
    flash();
    figure_plays(jerry, "Idle");
    back_to_play();  // the mother stays played
}

// Switches the two cameras directly instead of through cutscene_on, so the canvas is not turned
// off. Only Jhon's figure is hidden at first; hand_over switches off Player three seconds later.
Routine Character_Controller::BoyDin_TrigAct() {
    close_zone("BoyDin_Trigger");
    Game_Controller* c = controller();
    if (!c) co_return;
    flash();
    c->PlayerCameraJhon->set_active(false);
    c->StartCamera->set_active(true);
    shot("CamPos8");
    child_of(*c->playerJhon, 0).set_active(false);
    co_await wait(3);
    if (!controller()) co_return;
    flash();
    // The idle figure left by wakeup_Jerry goes just before the playable Jerry is put at
    // JerryWakeup_Pos, the marker that figure was placed on. In the other order both would stand
    // there together.
    named("Jerry").set_active(false);
    hand_over(&Game_Controller::playerJerry, &Game_Controller::PlayerCameraJerry, named("JerryWakeup_Pos"));
}

// Takes 27.5 s in all: 3.5 s for the opening question, then three rounds of 4 s for the answer and
// 4 s for the mother. The controller is checked before each shot, so a level closed halfway ends
// the talk within one wait.
Routine Character_Controller::Ask_Breakfast() {
    close_zone("BreakfastTrigger");
    Game_Controller* c = controller();
    if (!c) co_return;
    flash();
    place(*c->Player, named("BreakfastaskPos"));
    cutscene_on();
    mother_talks();
    co_await wait(3.5);
    // Each family member answers, then the mother turns to the next one.
    for (const char* asked : {"CamPos2", "CamPos3", "CamPos4"}) {
        if (!controller()) co_return;
        flash();
        shot(asked);
        co_await wait(4);
        if (!controller()) co_return;
        flash();
        mother_talks();
        co_await wait(4);
    }
    if (!controller()) co_return;
    flash();
    back_to_play();
    // Reveals the way to the stove only after the view is back with the player. The parent has to
    // be findable already; just its first two children are switched on.
    GameObject& way = named("Stove_directTriger");
    child_of(way, 0).set_active(true);
    child_of(way, 1).set_active(true);
}

// The shared first half of serving: the dish leaves the hand as the plate appears on the table,
// and the carrying pose ends. It leaves the view on StartCamera, so each caller has to wait and
// then call back_to_play.
void Character_Controller::serve(std::string_view marker, std::string_view dish, GameObject& plate,
                                 const std::string& line) {
    flash();
    cutscene_on();
    shot(marker);
    unhand(dish);
    plate.set_active(true);
    objective(line);
    carry_off();
}

Routine Character_Controller::ServerdHusband() {
    close_zone("ServedTriggerHusband");
    if (!controller()) co_return;
    serve("CamPos2", "SoupBowl", *S_Item1, "Please serve breakfast to your Husband.");
    // The markers change before the wait, so the next one is already in place when the player gets
    // the view back.
    DinPos1->set_active(false);
    kitchenPos1->set_active(true);
    Food_Items->set_active(true);
    co_await wait(4);
    back_to_play();
}

Routine Character_Controller::ServerdBoy() {
    close_zone("ServedTriggerBoy");
    if (!controller()) co_return;
    serve("CamPos3", "Cookies", *S_Item2, "Please serve breakfast to your Son.");
    DinPos2->set_active(false);
    kitchenPos1->set_active(false);
    KitchenPos2->set_active(true);
    co_await wait(4);
    back_to_play();
}

Routine Character_Controller::ServerdGirl() {
    close_zone("ServedTriggerGirl");
    if (!controller()) co_return;
    serve("CamPos4", "Cake", *S_Item3, "Please serve breakfast to your Gaughter.");
    co_await wait(4);
    Game_Controller* c = controller();
    if (!c) co_return;
    // Index 3 is read below, so at least four entries are needed; with three, the last index is 2
    // and this throws.
    if (c->Cam_Positions.size() < 4) throw std::runtime_error("Cam_Positions has no fourth entry");
    c->StartCamera->copy_placement(*c->Cam_Positions[3]);
    co_await wait(1.5);
    // The panel is only the holder; its first child is the box that gets shown. The text is
    // searched for inside the box and may be absent, in which case the scene goes on without the
    // line.
    GameObject& box = child_of(named("TextPanel"), 0);
    box.set_active(true);
    if (Text* t = box.get_component_in_children<Text>(true)) t->text = "What happended son, let's go to the Doctor.";
    co_await wait(2);
    GameObject& sick = named("SickChildObj");
    child_of(sick, 0).set_active(true);
    child_of(sick, 1).set_active(true);
    back_to_play();
}

Routine Character_Controller::BoyInsideCar() {
    close_zone("BoyCarTrigger");
    Game_Controller* c = controller();
    if (!c) co_return;
    flash();
    c->PlayerCameraJhon->set_active(false);
    c->StartCamera->set_active(true);
    shot("CamPos2");
    c->PlayerCanvas->set_enabled(false);
    child_of(*c->playerJhon, 0).set_active(false);
    co_await wait(3);
    // The pointer is read again because the controller may have gone during the three seconds, and
    // the old value must not be used after that.
    c = controller();
    if (!c) co_return;
    flash();
    // The level number indexes the start markers directly, so level 4 needs at least five entries.
    // The sign is tested before the conversion to an unsigned index.
    const int level = saved::LevelSelectionHandler::Level_No;
    if (level < 0 || std::size_t(level) >= c->Player_Positions.size())
        throw std::out_of_range("Player_Positions has no start marker for level " + std::to_string(level));
    hand_over(&Game_Controller::playerJerry, &Game_Controller::PlayerCameraJerry,
              *c->Player_Positions[std::size_t(level)]);
}

// The last boarding scene: after 3 s the view goes to the car and not to another member, so the
// canvas stays off.
Routine Character_Controller::GirlInsideCar() {
    close_zone("GirlCarTrigger");
    Game_Controller* c = controller();
    if (!c) co_return;
    flash();
    c->PlayerCameraJerry->set_active(false);
    c->StartCamera->set_active(true);
    shot("CamPos3");
    c->PlayerCanvas->set_enabled(false);
    child_of(*c->playerJerry, 0).set_active(false);
    co_await wait(3);
    c = controller();
    if (!c) co_return;
    flash();
    // Does the switch itself instead of calling drive(), because here StartCamera holds the view
    // and has to be turned off. Player also goes at once, with no MotherCar_Active to follow.
    c->Player->set_active(false);
    c->StartCamera->set_active(false);
    c->PlayerCanvas->set_enabled(false);
    c->CarCamera->set_active(true);
    c->CarController->set_active(true);
    c->Car->set_active(true);
    c->DummyCar->set_active(false);
}

Routine Character_Controller::MotherCar_Active() {
    co_await wait(2.5);
    if (Game_Controller* c = controller()) {
        // Restores the figure that drive() hid before Player is switched off. Otherwise the member
        // would come back invisible the next time Player is activated.
        child_of(*c->Player, 0).set_active(true);
        c->Player->set_active(false);
    }
}

// Marks the game as no longer running at once, but reports the completed level 5 s later, which
// leaves the closing shot on screen. If the controller is gone by then, nothing is reported.
Routine Character_Controller::Level_Completed() {
    saved::GlobalScripts::GameStarted = false;
    co_await wait(5);
    if (Game_Controller* c = controller()) c->LevelCompleted();
}

// The variant without a wait, for use with invoke: GameStarted changes only when the call arrives.
void Character_Controller::LevelCompleted_10() {
    saved::GlobalScripts::GameStarted = false;
    if (Game_Controller* c = controller()) c->LevelCompleted();
}

// The closing scenes of levels 9 and 10 belong to those levels' own scripts.
void Character_Controller::Level_9_EndCutSceneCall() {
    Game_Controller* c = controller();
    if (c) {
        flash();
        child_of(*c->Player, 0).set_active(false);
        c->PlayerCanvas->set_enabled(false);
    }
    Game_Controller::instance->StartCamera->set_active(true);
    start_routine(&Character_Controller::CallCutScene9);
}

void Character_Controller::L10_EndCutSceneCall() {
    if (Game_Controller* c = controller()) c->PlayerCanvas->set_enabled(false);
    Game_Controller::instance->StartCamera->set_active(true);
    start_routine(&Character_Controller::CallCutScene10);
}

Routine Character_Controller::CallCutScene9() { co_await wait(0.01); }
Routine Character_Controller::CallCutScene10() { co_await wait(0.01); }

// Runs for 6 s: sound at 0, cut to the seller at 1, the paper's shot at 3, its animation at 4, and
// the view back at 6. The player keeps control during the first second, as the cameras switch only
// after it.
Routine Character_Controller::Newpaper_Seller() {
    Game_Controller* c = controller();
    if (!c) co_return;
    GameObject& seller = named("NewspaperSeller");
    if (auto* s = seller.get_component<AudioSource>()) s->set_enabled(true);
    co_await wait(1);
    c = controller();
    if (!c) co_return;
    hide_if_set(c->played_camera());
    c->PlayerCanvas->set_enabled(false);
    c->StartCamera->set_active(true);
    shot("CamNewspaperSellerPos");
    animator_of(seller).set_enabled(true);
    co_await wait(2);
    shot("CamNewspaperPos");
    co_await wait(1);
    animator_of(named("Newsobject")).set_enabled(true);
    co_await wait(2);
    if (!controller()) co_return;
    back_to_play();
    // The paper's handler is enabled last, once the player is back in control. The object must
    // exist, while a missing handler is accepted.
    if (auto* items = named("NewsPaper").get_component<Items_Handler>()) items->set_enabled(true);
}

// ---- reflection --------------------------------------------------------------

void Character_Controller::describe(ComponentType<Character_Controller>& t) {
    // Each string is the name a member is registered under and is separate from the C++
    // identifier. Sequences can be started by name, so renaming a method means leaving its string
    // alone, odd spellings such as "Newpaper_Seller" included. Methods that return a Routine are
    // registered with routine, plain calls with operation. Helpers such as serve and hand_over are
    // not registered, because they are only steps within a sequence.
    t.shared_instance("instance", &Character_Controller::instance)
        .field("Scripthandler", &Character_Controller::Scripthandler)
        .field("motherModels", &Character_Controller::motherModels)
        .field("DoorButton", &Character_Controller::DoorButton)
        .field("PickItemBtn", &Character_Controller::PickItemBtn)
        .field("NextObjective", &Character_Controller::NextObjective)
        .field("CookingSlider", &Character_Controller::CookingSlider)
        .field("CookingBtn", &Character_Controller::CookingBtn)
        .field("Food_Items", &Character_Controller::Food_Items)
        .field("DinPos1", &Character_Controller::DinPos1)
        .field("DinPos2", &Character_Controller::DinPos2)
        .field("DinPos3", &Character_Controller::DinPos3)
        .field("kitchenPos1", &Character_Controller::kitchenPos1)
        .field("KitchenPos2", &Character_Controller::KitchenPos2)
        .field("S_Item1", &Character_Controller::S_Item1)
        .field("S_Item2", &Character_Controller::S_Item2)
        .field("S_Item3", &Character_Controller::S_Item3)
        .field("kit_Cookies", &Character_Controller::kit_Cookies)
        .field("Kit_Cake", &Character_Controller::Kit_Cake)
        .field("CoinsSound", &Character_Controller::CoinsSound)
        .field("trigger_hitted", &Character_Controller::trigger_hitted)
        .field("IsCooking", &Character_Controller::IsCooking)
        .operation("ActivateMother", &Character_Controller::ActivateMother)
        .operation("Cooking_Food", &Character_Controller::Cooking_Food)
        .operation("Level_9_EndCutSceneCall", &Character_Controller::Level_9_EndCutSceneCall)
        .operation("L10_EndCutSceneCall", &Character_Controller::L10_EndCutSceneCall)
        .operation("LevelCompleted_10", &Character_Controller::LevelCompleted_10)
        .routine("trigger_False", &Character_Controller::trigger_False)
        .routine("wakeup_Father", &Character_Controller::wakeup_Father)
        .routine("wakeup_Jerry", &Character_Controller::wakeup_Jerry)
        .routine("wakeup_Jhon", &Character_Controller::wakeup_Jhon)
        .routine("BoyDin_TrigAct", &Character_Controller::BoyDin_TrigAct)
        .routine("Ask_Breakfast", &Character_Controller::Ask_Breakfast)
        .routine("ServerdHusband", &Character_Controller::ServerdHusband)
        .routine("ServerdBoy", &Character_Controller::ServerdBoy)
        .routine("ServerdGirl", &Character_Controller::ServerdGirl)
        .routine("BoyInsideCar", &Character_Controller::BoyInsideCar)
        .routine("GirlInsideCar", &Character_Controller::GirlInsideCar)
        .routine("MotherCar_Active", &Character_Controller::MotherCar_Active)
        .routine("Level_Completed", &Character_Controller::Level_Completed)
        .routine("Newpaper_Seller", &Character_Controller::Newpaper_Seller)
        .routine("CallCutScene9", &Character_Controller::CallCutScene9)
        .routine("CallCutScene10", &Character_Controller::CallCutScene10);
}

}  // namespace hs
