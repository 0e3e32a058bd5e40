/*
 * Holds the family levels as data: for each level number, the steps of its opening, of skipping
 * that opening and of its setup, plus how washing works there. Small helpers build the steps, the
 * table lists them in order, and family_level looks a level up. Nothing here touches the scene: a
 * step only records a kind and its arguments, and Game_Controller has a run_step that takes such a
 * record.
 */
#include "family/family_levels.h"

#include "family/Game_Controller.h"

namespace hs {

namespace {

using K = LevelStep::Kind;
using G = Game_Controller;

// Each helper sets just the fields its kind uses. shot, flash and level_root share names with
// Game_Controller methods, yet calling them here shows nothing; they return a record. Designated
// initializers must follow the field order of LevelStep to compile.
LevelStep wait_for(double seconds) { return {.kind = K::Wait, .seconds = seconds}; }
LevelStep shot(std::string marker) { return {.kind = K::Shot, .name = std::move(marker)}; }
LevelStep camera(std::string marker) { return {.kind = K::CameraTo, .name = std::move(marker)}; }
LevelStep flash() { return {.kind = K::Flash}; }
// The figure goes into name and the state into text; stand_up stores its marker in text likewise.
// Both arguments are strings, so swapping them still compiles.
LevelStep plays(std::string figure, std::string state) {
    return {.kind = K::Plays, .name = std::move(figure), .text = std::move(state)};
}
LevelStep stand_up(std::string figure, std::string marker) {
    return {.kind = K::StandUp, .name = std::move(figure), .text = std::move(marker)};
}
LevelStep animation(std::string object, bool on) { return {.kind = K::Animation, .name = std::move(object), .on = on}; }
LevelStep sound(std::string object, bool on) { return {.kind = K::Sound, .name = std::move(object), .on = on}; }
LevelStep speech(std::string line) { return {.kind = K::Speech, .text = std::move(line)}; }
// The step stores a pointer to a member, not an object, so the table can be built without a
// controller and the field is picked from whichever one runs the step. show and hide share a kind
// and differ only in `on`.
LevelStep show(Ref<GameObject> G::*prop) { return {.kind = K::Show, .prop = prop, .on = true}; }
LevelStep hide(Ref<GameObject> G::*prop) { return {.kind = K::Show, .prop = prop, .on = false}; }
LevelStep hide_named(std::string object) { return {.kind = K::HideByName, .name = std::move(object)}; }
LevelStep objective(std::string line) { return {.kind = K::Objective, .text = std::move(line)}; }
// Takes the field twice, as pointer and as text, and the compiler does not check that they agree:
// &G::Car goes with "Car".
LevelStep place_at_start(Ref<GameObject> G::*prop, std::string field) {
    return {.kind = K::PlaceAtStart, .name = std::move(field), .prop = prop};
}
LevelStep level_root() { return {.kind = K::LevelRoot}; }
LevelStep required_level_root() { return {.kind = K::LevelRoot, .required = true}; }
LevelStep controls(bool on) { return {.kind = K::Controls, .on = on}; }
LevelStep objective_card() { return {.kind = K::ObjectiveCard}; }
LevelStep level_sound(bool on) { return {.kind = K::LevelSound, .on = on}; }

const std::vector<FamilyLevel>& levels() {
    // A row's position is its level number, so inserting one renumbers those after it. The skip
    // lists contain no waits: level 0's opening waits 5 + 5 + 3 + 3 = 16 seconds, while its skip
    // goes straight to the opening's last camera marker and turns off the alarm that may already
    // be ringing. A change to how an opening ends therefore usually needs the matching change in
    // its skip list.
    static const std::vector<FamilyLevel> table = {
        // 0: the alarm opening; get up and wash in the bathroom.
        {.opening = {wait_for(5), shot("CameraSleepPos"), wait_for(5), shot("CameraClockPos"),
                     animation("AlarmClock", true), sound("AlarmClockSound", true), wait_for(3), flash(),
                     stand_up("DummyMom", "StandupPos"), camera("StandupPosCamera"), animation("AlarmClock", false),
                     sound("AlarmClockSound", false), wait_for(3), objective_card(), animation("AlarmClock", false)},
         .skip = {camera("StandupPosCamera"), animation("AlarmClock", false), sound("AlarmClockSound", false)},
         .setup = {hide_named("DummyMom"), objective("Please go to bathroom and wash your hands and mouth.")},
         .wash = {.washes = true, .completes = true}},
        // 1: wake the husband; the paper from the seller at the gate.
        {.opening = {plays("DummyMom", "Sit"), wait_for(4.5), shot("MomCookingPos_Cam"), wait_for(5), objective_card()},
         .skip = {camera("MomCookingPos_Cam")},
         .setup = {hide_named("DummyMom"), show(&G::DummyCar),
                   objective("Please go to your bedroom and wake up your husband.")},
         .wash = {.washes = true}},
        // 2: wake the children; the son washes, the daughter feeds the pets.
        {.opening = {plays("DummyMom", "Sit"), plays("DummyFather", "Sit"), wait_for(5), shot("CamPos1"), wait_for(4.5),
                     shot("CamPos2"), wait_for(4.5), shot("CamPos3"), plays("DummyMom", "Sittostand"), wait_for(2.5),
                     objective_card()},
         .skip = {camera("CamPos3")},
         .setup = {hide_named("DummyMom"), objective("Please go child's room and wake them up.")},
         .wash = {.washes = true, .spot = "HandWashPosition_Jhon"}},
        // 3: breakfast; the ill son to the hospital.
        {.opening = {plays("DummyMom", "CookingF"), plays("DummyFather", "Sit"), plays("Jhon", "SitFist"),
                     plays("Jerry", "SitFist"), wait_for(5), shot("CamPos1"), wait_for(2.5), objective_card()},
         .skip = {camera("CamPos1")},
         .setup = {hide_named("DummyMom"), objective("Please go child's room and wake them up.")}},
        // 4: the school run.
        {.opening = {plays("DummyFather", "Sit"), plays("Jhon", "SitFist"), plays("Jerry", "SitFist"),
                     plays("DummyMom", "Talking"),
                     speech("Please take your bags and get into the car, i am waiting for you in car. "),
                     show(&G::DummyCar), wait_for(5), shot("CamPos1"), wait_for(4), objective_card()},
         .skip = {camera("CamPos1")},
         .setup = {hide(&G::DummyBoy), hide(&G::DummyPlayer), show(&G::DummyCar),
                   objective("Please go to your room and take your bag and get into the car."), place_at_start(&G::Player, "Player"),
                   show(&G::PlayerCamera), show(&G::Player)}},
        // 5: at the wheel from the start: the objective card is up on the first frame.
        {.opening = {camera("CamPos1"), objective_card()},
         .skip = {camera("CamPos1")},
         .setup = {hide(&G::DummyBoy), hide(&G::DummyPlayer), level_root(), hide(&G::Player), hide(&G::PlayerCamera),
                   controls(false), show(&G::Car), show(&G::CarCamera), show(&G::CarController),
                   place_at_start(&G::Car, "Car")},
         .card_at_start = true},
        // 6: the father's morning.
        {.opening = {objective_card()}, .skip = {camera("CamPos1")}},
        // 7: the driving test.
        {.opening = {wait_for(4.5), shot("CamPos1"), wait_for(4), objective_card()},
         .skip = {camera("CamPos1")},
         .setup = {hide_named("DummyMom"), show(&G::DummyCar),
                   objective("Today is your driving test, please go and get your license.")}},
        // 8: the children get ready; the laundry.
        {.opening = {plays("DummyFather", "Sit"), objective_card()}, .skip = {required_level_root()}, .setup = {level_root()}},
        // 9: the music room; the husband's breakfast.
        {.opening = {objective_card(), level_sound(true)},
         .skip = {required_level_root(), level_sound(false)},
         .setup = {level_root()}},
        // 10: the sick son to the doctor.
        {.opening = {objective_card()}, .skip = {required_level_root()}, .setup = {level_root()}},
        // 11: the snake; the level's own scripts play its opening.
        {},
    };
    // Built on the first call and kept until the program ends, so pointers handed out by
    // family_level stay valid.
    return table;
}

}  // namespace

// Gives nullptr outside 0 to 11. Level 11 is in range but its row sets nothing, so a non-null
// result does not mean there are steps to run.
const FamilyLevel* family_level(int level_no) {
    const auto& t = levels();
    if (level_no < 0 || static_cast<std::size_t>(level_no) >= t.size()) return nullptr;
    return &t[static_cast<std::size_t>(level_no)];
}

}  // namespace hs
