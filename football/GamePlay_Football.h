#pragma once
// The football level controller. A level is a run of shots at a goal against
// the goalkeeper; it is won by scoring TotalGoal (the level number + 2) goals
// before the countdown (Timer) runs out. The football kit shoots, flies the
// ball, judges it and counts each goal into countgoal; this controller owns
// the rest: the counter on screen, the keeper's difficulty for the level,
// pause, sound and music, the completed and failed flows with their panels,
// coins and unlocks, skipping by rewarded ad and leaving the level.
// The kit, the countdown and the reward dispatch reach it through
// GamePlay_Football::instance.
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/routine.h"
#include "platform/script.h"
#include "platform/ui.h"
#include "shell/LevelSettings.h"
#include "world/LevelHost.h"

namespace hs {

class GamePlay_Football : public Script, public LevelHost, public LevelSettings<GameObject> {
public:
    static Ref<GamePlay_Football> instance;

    // ---- goals ----
    int TotalGoal = 0;
    int countgoal = 0;  // raised by the football kit
    Ref<Text> CountGoalText;
    Ref<Slider> dif_Level;  // the keeper's difficulty, 0..1
    Ref<Canvas> footballcanvas;  // the kit's shooting controls

    // ---- level state ----
    std::string mode;
    // IsSoundOff, IsMusicOff: LevelSettings

    // ---- panels ----
    Ref<GameObject> LevelCompMsg, CompletedPanel, MissionCompletedMsg;
    Ref<GameObject> LevelfailMsg, FailedPanel, WatchVideoPanel;
    Ref<GameObject> PausePanel, skipLevel_Panel;
    std::vector<Ref<GameObject>> GameUI;
    Ref<GameObject> HandT;

    // ---- characters and cameras ----
    Ref<GameObject> Player;
    std::vector<Ref<GameObject>> FatherModel;
    std::vector<std::string> FatherAvator;
    Ref<GameObject> StartCamera, PlayerCamera;
    Ref<Canvas> PlayerCanvas;

    // ---- audio and settings (the sources and sliders: LevelSettings) ----
    Ref<GameObject> soundbar, musicbar;  // shown while off
    Ref<AudioSource> ClickSound, LevelFailedSound;

    void awake() override;
    void start() override;
    void on_destroy() override;

    void goaldetected();
    void LevelFailed();
    void OnLevelSkipped();
    void Initializing();
    void Game_Start();
    void Pause();
    void Resume();
    void Sound(Slider* _slider);
    void Music(Slider* _slider);
    void SoundToggle();  // registered as "Sound" without argument
    void MusicToggle();  // registered as "Music" without argument
    void Level_Resumed();
    void NextLevel();
    void Restart();
    void Home();
    void PauseToMainmenu();
    void SkipLevelBtn_Method();
    void skipPanel_YesBtn_click();
    void skipPanel_NoBtn_click();
    void LevelCompleted();

    Routine increse_Gk();
    Routine Call_Finish();
    Routine CompletePanel();
    Routine Failed_Panel();

    // The level host the countdown and the household scripts reach.
    int current_level() const override;
    GameObject* current_level_root() const override { return nullptr; }  // one pitch for every level
    void level_completed() override { LevelCompleted(); }
    void level_failed() override { LevelFailed(); }

    static void describe(ComponentType<GamePlay_Football>& t);

private:
    void play_click();
    void reload_level();
    void load_main_menu();
    bool target_reached() const { return countgoal >= TotalGoal; }

    bool m_finishing = false;  // the target is reached: the clock can no longer fail the level
    bool m_failed = false;     // from a failure until Level_Resumed
};

}  // namespace hs
