#pragma once
// The family story's twelve levels as data, one record per level: the
// opening played before the objective card, what skipping it leaves on
// screen, the set-up when the card's start button is pressed (with the
// objective line), and how washing at the basin ends. Game_Controller plays
// the records; a level designer edits one place.
//
// The countdown of each level is not here: it is the scene's own setting
// (Timer.LevelsTime in GamePlay.json), shared with the football levels.
#include <string>
#include <vector>

#include "platform/object.h"

namespace hs {

class Game_Controller;

// One step of an opening, a skip or a set-up.
struct LevelStep {
    enum class Kind {
        Wait,           // `seconds` of game time (openings only)
        Shot,           // the transition flash, then the cut-scene camera onto marker `name`
        CameraTo,       // the cut-scene camera onto marker `name`, no flash
        Flash,          // the transition flash alone
        Plays,          // figure `name` plays state `text`
        StandUp,        // figure `name` placed at marker `text`, then plays "Sittostand"
        Animation,      // the animation controller of object `name` on or off
        Sound,          // the sound source of object `name` on or off
        Speech,         // the speech box says `text`
        Show,           // the controller's field `prop` shown or hidden (`on`)
        HideByName,     // the object `name` hidden, when the scene has one
        Objective,      // the objective line reads `text`
        PlaceAtStart,   // the controller's field `prop` (named `name`) placed on the level's start marker
        LevelRoot,      // the level's root object shown; skipped when unset unless `required`
        Controls,       // the player's movement controls on or off (`on`)
        ObjectiveCard,  // the objective card shown
        LevelSound,     // the level's own sound source (lvl10Sound) on or off
    };
    Kind kind = Kind::Wait;
    double seconds = 0;
    std::string name = {}, text = {};
    Ref<GameObject> Game_Controller::*prop = nullptr;
    bool on = true;
    bool required = false;
};

// How washing at the basin plays out in a level.
struct WashOutcome {
    bool washes = false;      // other levels ignore the wash button
    std::string spot = {};       // marker to stand at; empty: the controller's washposition (required)
    bool completes = false;   // the level ends once the wash clips have played
};

struct FamilyLevel {
    std::vector<LevelStep> opening = {};  // StartingAnim
    std::vector<LevelStep> skip = {};     // after the skip button has stopped the opening and shown the card
    std::vector<LevelStep> setup = {};    // Game_Start, after the player is placed and the HUD shown
    WashOutcome wash = {};
    bool card_at_start = false;      // the objective card shows on the first frame already
};

// Levels 0..11; null for a number outside them.
const FamilyLevel* family_level(int level_no);

}  // namespace hs
