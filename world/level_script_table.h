#pragma once
// The level trigger scripts as data: every instance of the stage runner
// (LevelScript) with its scene-set fields, its entry points and its stages.
// Each instance becomes a script type of its own name.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dynamic_type.h"
#include "platform/media.h"
#include "platform/ui.h"

namespace hs {

// A scene-set field of a level script. Its type is one the reflection knows:
// an object (Ref<GameObject>), a list of objects, an animation controller
// (Ref<Animator>), a sound source (Ref<AudioSource>), an image (Ref<Image>)
// or a number (float).
struct LevelScriptField {
    std::string name;
    const FieldType* type = &FieldType::of<Ref<GameObject>>();
    FieldNeed need = FieldNeed::Required;
    float initial = 0;  // number fields (animWeight)
    template <class V>
    bool is() const { return type == &FieldType::of<V>(); }
};

enum class LevelAction {
    Show,           // fields, in order
    Hide,
    LayerOn,        // the Canvas on the field's object
    LayerOff,
    Move,           // fields[0] to the scene position of fields[1]; rotation kept
    Play,           // state `text` on the animation controller in fields[0]
    CarryWeight,    // the carrying layer of fields[0] to animWeight
    SlotOn,         // hand slots of Hand_objects.ins, by slot name
    SlotOff,
    Banner2,        // the big banner, when the ad manager exists
    DayButtonsOff,  // the day-mode controller's buttons, when there is one
    DayButtonsOn,
    Complete,       // the family level controller's level completed
    DayComplete,    // the day-mode controller's level completed, when there is one
    Schedule,       // stage `text` after `seconds` of game time
    // Used by one script each.
    PlaySound,          // the sound source in fields[0]
    SlotNamedAs,        // slot on the first of fields[1..] whose object bears fields[0]'s name
    DropSoupOrCookies,  // fields: food2, then the slots tried in order; the first carried goes down
    HideParkingSlider,  // the entering car's parking bar
    DrainFill,          // the image's fill amount lowered by 1
    StopWhenLayerOn,    // the rest of the stage is skipped when fields[0]'s layer is on
    SmallBanner,        // banner 2 off and banner 0 on, when the ad manager exists
    StartCountdown,     // Timer.GameStarted raised
    ShowCurrentLevel,   // the family level controller's current level root shown
    PlaceLocal,         // fields[0] placed at fields[1]'s local position and rotation
    ShowAll,            // every object of the list in fields[0]
    HideAll,
    RunStage,           // stage `text` now, in this frame
    HideFirstChild,     // the first child of fields[0]
    ShowIfSet,          // optional fields: skipped when empty
    HideIfSet,
    Banner2IfSet,       // banner 2 only when fields[0] is set
};

struct LevelScriptAction {
    LevelAction kind = LevelAction::Show;
    std::vector<std::string> fields;  // script fields, or hand slot names
    std::string text;                 // a state to play, a stage to schedule or run
    double seconds = 0;
};

struct LevelScriptStage {
    std::string name;
    std::vector<LevelScriptAction> actions;
};

// Entry stages carry these names; they are not operations of the script.
inline constexpr std::string_view k_first_frame_stage = "first frame";
inline constexpr std::string_view k_enter_stage = "enter";
inline constexpr std::string_view k_leave_stage = "leave";
bool is_entry_stage(std::string_view name);

struct LevelScriptDef {
    std::string name;
    std::vector<LevelScriptField> fields;
    std::vector<LevelScriptStage> stages;
    const LevelScriptField* field(std::string_view n) const;
    const LevelScriptStage* stage(std::string_view n) const;
};

// All seventy-seven instances, built once.
const std::vector<LevelScriptDef>& level_script_table();

// Mistakes in a table: undeclared or unused fields, fields of the wrong
// kind for their action, schedules to stages that do not exist, scripts
// without an entry point. `slot_exists` says whether a hand slot name is
// known. Empty when the table is sound.
std::vector<std::string> check_level_script_table(const std::vector<LevelScriptDef>& table,
                                                  bool (*slot_exists)(std::string_view));

}  // namespace hs
