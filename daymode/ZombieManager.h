#pragma once
// The day-mode level controller of "GamePlay 1". Every level is one load of
// the scene: the stored "CurrentLevel" picks the level object to show, the
// spawn point and the objective text; the level's own trigger scripts play
// its story and finish it through levelcomplete. This script owns the frame
// around them: the objective card, pause, skip by rewarded ad, the win and
// lose panels, next level, restart and the ways back to the menu.
//
// A level ends once: after a win or a loss the other outcome, and a second
// call of the same one, change nothing, and the level clock stops.
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/routine.h"
#include "platform/script.h"
#include "platform/ui.h"
#include "shell/LevelSettings.h"
#include "world/LevelHost.h"

namespace hs {

class ZombieManager : public Script, public LevelHost, public LevelSettings<AudioSource> {
public:
    static Ref<ZombieManager> instance;

    // ---- the levels ----
    Ref<GameObject> Levels;                // child n = level n
    Ref<GameObject> PlayerSpawnPositions;  // child n = where level n starts
    std::vector<std::string> LongObjectiveArray;  // by level number
    Ref<Text> LongObjectiveText;
    Ref<GameObject> objpanel;  // the objective card; its button is `time`

    // ---- player and panels ----
    Ref<GameObject> Player, FPS_Controls;
    Ref<GameObject> Pausebtn, Skipbtn;
    Ref<GameObject> PauseMenu, YouWin, YouLose, skippan;
    Ref<GameObject> loading;  // the loading panel
    Ref<Slider> slider;       // its progress bar

    // ---- sound and music: LevelSettings (the sources are the players) ----

    // ---- state ----
    int CurrentLevel = 0;
    std::string mode;
    bool gameLose = false;   // the lose panel has been shown
    bool levelOver = false;  // won or lost: the level takes no second outcome

    void awake() override;
    void start() override;
    void on_destroy() override;

    void EnableButtons(bool value);
    void time();
    void levelcomplete();
    void GameLose();
    void PauseButton();
    void Resume();
    void Restart();
    void Next();
    void PauseToMainMenu();
    void Menu();
    void Skip();
    void skipPanel_YesBtn_click();
    void skipPanel_NoBtn_click();
    void skipapprove();
    void Sound(Slider* _slider);
    void Music(Slider* _slider);

    // Shows the loading panel, waits 1.5 s, then loads levelName with the
    // bar following the engine's progress.
    Routine Loading(std::string levelName);
    Routine LevelCompleteRoutine();
    Routine GameLoseRoutine();

    static void describe(ComponentType<ZombieManager>& t);

    // The number of level objects (children of Levels).
    int level_count() const;

    // ---- as the level scripts see it ----
    int current_level() const override { return CurrentLevel; }
    GameObject* current_level_root() const override;
    void level_completed() override { levelcomplete(); }
    void level_failed() override { GameLose(); }
    void show_level_buttons(bool shown) override { EnableButtons(shown); }

private:
    void choose_level();
    static void follow_slider(const Slider& slider, const Ref<AudioSource>& source);
    void reload_level();
    void to_main_menu_now();
    void end_level();
};

}  // namespace hs
