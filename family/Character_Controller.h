#pragma once
// The script on the family-mode player (the mother): owns the HUD's
// objective line, applies the chosen mother model, collects coins, runs the
// hold-to-cook stove and dispatches every zone the player walks into, by the
// zone's name, to one reaction of a fixed ordered table.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media.h"
#include "platform/routine.h"
#include "platform/script.h"
#include "platform/ui.h"
#include "world/PlayerHud.h"
#include "world/ZoneDispatcher.h"

namespace hs {

class Game_Controller;
class Hand_objects;

// One selectable mother: her model under the player and the avatar that fits it.
struct Mother {
    Ref<GameObject> model;
    std::string animAvatar;
    static void describe(RecordType<Mother>& r);
};

class Character_Controller : public Script, public PlayerHud, public ZoneDispatcher {
public:
    static Ref<Character_Controller> instance;

    Ref<Game_Controller> Scripthandler;  // every use is guarded
    std::vector<Mother> motherModels;
    Ref<GameObject> DoorButton, PickItemBtn;
    Ref<Text> NextObjective;   // the HUD's objective line
    Ref<Image> CookingSlider;  // cooking progress; its parent is the bar's frame
    Ref<GameObject> CookingBtn;
    Ref<GameObject> Food_Items;
    Ref<GameObject> DinPos1, DinPos2, DinPos3;  // serving spots: husband, son, daughter
    Ref<GameObject> kitchenPos1, KitchenPos2;   // the son's and the daughter's food
    Ref<GameObject> S_Item1, S_Item2, S_Item3;  // served plates
    Ref<GameObject> kit_Cookies, Kit_Cake;
    Ref<AudioSource> CoinsSound;  // optional
    bool trigger_hitted = false;  // debounce latch: no zone reacts while set
    bool IsCooking = false;       // while the cook button is held

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;
    void on_trigger_enter(GameObject& other) override;
    // An entry the latch let go by, into a zone of the table.
    bool ignored_entry(const GameObject& zone) const override;

    // The HUD as the household scripts reach it.
    void show_door_button(bool shown) override;
    void show_pick_button(bool shown) override;
    void write_objective(const std::string& line) override;

    void ActivateMother();
    void Cooking_Food(bool press);

    // The debounce: clears trigger_hitted 0.5 s of game time later.
    Routine trigger_False();

    // Story sequences started by name from the dispatch table.
    Routine wakeup_Father();
    Routine wakeup_Jerry();
    Routine wakeup_Jhon();
    Routine BoyDin_TrigAct();
    Routine Ask_Breakfast();
    Routine ServerdHusband();
    Routine ServerdBoy();
    Routine ServerdGirl();
    Routine BoyInsideCar();
    Routine GirlInsideCar();
    Routine MotherCar_Active();
    Routine Level_Completed();
    Routine Newpaper_Seller();
    Routine CallCutScene9();
    Routine CallCutScene10();
    // Endings run as delayed calls.
    void Level_9_EndCutSceneCall();
    void L10_EndCutSceneCall();
    void LevelCompleted_10();

    static void describe(ComponentType<Character_Controller>& t);

    // One row of the zone table: the zone names it answers and its reaction.
    struct Reaction {
        std::vector<std::string> zones;
        void (*react)(Character_Controller& self, GameObject& zone);
    };
    static const std::vector<Reaction>& reactions();
    static const Reaction* reaction_for(std::string_view zone);

private:
    // Shorthands of the reactions; the steps on the controller are skipped
    // when Scripthandler is not set.
    Game_Controller* controller() const;
    Animator* animator() const;
    void plays(const std::string& state);
    void flash();
    void cut_to(const GameObject& marker);
    // Shorthands of the story sequences.
    void cutscene_on();
    void back_to_play();
    void shot(std::string_view marker);
    void mother_talks();
    void hand_over(Ref<GameObject> Game_Controller::*who, Ref<GameObject> Game_Controller::*camera,
                   const GameObject& marker);
    void serve(std::string_view marker, std::string_view dish, GameObject& plate, const std::string& line);
    void drive();
    void carry_on();
    void carry_off();
    void hands(std::string_view slot);
    void unhand(std::string_view slot);
    void objective(const std::string& line);
    void debounce();
    void cooked();
    // A story sequence closes the zone that starts it, whoever started it.
    void close_zone(std::string_view zone);

    // The entry whose reaction set the latch: the zone, the frame and the
    // step's game time, so that the zone's own scripts can tell it apart
    // from a later one.
    Ref<GameObject> m_latched_by;
    std::uint64_t m_latched_frame = 0;
    double m_latched_time = 0;
};

}  // namespace hs
