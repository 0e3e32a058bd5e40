#pragma once
// The family level controller: turns the chosen level number into a prepared
// scene, plays or skips the level's opening, starts play, and owns pause,
// sound and music, completion and failure with their panels, the saved
// unlock progress and coin reward, skipping by rewarded ad, and leaving the
// level. The other family scripts reach it through Game_Controller::instance.
#include <string>
#include <vector>

#include "platform/kits/follow_camera.h"
#include "platform/media.h"
#include "platform/routine.h"
#include "platform/script.h"
#include "platform/ui.h"
#include "shell/LevelSettings.h"
#include "world/LevelHost.h"
#include "world/StoryHost.h"

namespace hs {

class Game_Controller : public Script, public LevelHost, public StoryHost, public LevelSettings<GameObject> {
public:
    // ---- class-level ----
    static Ref<Game_Controller> instance;
    static bool isfailed;     // from a failure until the next resume
    static bool isCarActive;  // while the player drives the car

    // ---- level state ----
    bool GameOver = false;  // latch: completion and failure run once
    int level_no = 0;
    std::string mode;
    int resumeTime = 0;  // scene-set: resumes allowed after a failure
    int totalresume = 0;
    bool isDebug = false;  // scene-set: `level` replaces the chosen level
    int level = 0;
    // IsSoundOff, IsMusicOff: LevelSettings

    // ---- panels ----
    Ref<GameObject> ObjectivePanel, EmptyPanel;
    Ref<GameObject> LevelCompMsg, CompletedPanel;
    Ref<GameObject> LevelfailMsg, FailedPanel, watchvideoPanel;
    Ref<GameObject> PausePanel, skipLevel_Panel;
    Ref<GameObject> RateusPanel, AlertPanel, UICanvas;
    std::vector<Ref<GameObject>> GameUI;
    Ref<Text> dialogText;
    Ref<Image> snakeHealthBar;
    Ref<GameObject> AttackBtn;
    Ref<GameObject> objfalse, objfalsseven;  // carry canvases with special objective cards

    // ---- characters and cameras ----
    Ref<GameObject> Player;  // the one controlled now
    Ref<GameObject> PlayerMother, playerfather, playerJhon, playerJerry;
    Ref<GameObject> PlayerCamera, PlayerCameraFather, PlayerCameraJhon, PlayerCameraJerry;
    Ref<Canvas> PlayerCanvas;  // movement controls: enabled, not shown
    Ref<GameObject> StartCamera;  // the cut-scene camera, moved onto markers
    Ref<FollowCamera> tpCamera;   // looked up at run time
    Ref<GameObject> DummyPlayer, DummyBoy;

    // ---- car ----
    Ref<GameObject> Car, CarCamera, CarController, DummyCar;

    // ---- scene props ----
    std::vector<Ref<GameObject>> Levels;            // one root per level
    std::vector<Ref<GameObject>> Player_Positions;  // one start marker per level
    std::vector<Ref<GameObject>> Cam_Positions;
    Ref<GameObject> washposition, Fire, soup_bowl;
    Ref<AudioSource> lvl10Sound;
    Ref<Renderer> mother;  // the mother's material
    std::string m_uniform;  // texture put on it every frame

    // ---- audio and settings (the sources and sliders: LevelSettings) ----
    Ref<AudioSource> ClickSound, LevelFailedSound;

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

    // ---- play ----
    void Game_Start();
    void callMethod();
    void skip();
    void LevelCompleted();
    void LevelFailed();
    void Level_Resumed();
    void Pause();
    void Resume();
    void Sound(Slider* _slider);
    void Music(Slider* _slider);
    void SoundToggle();  // registered as "Sound" without argument
    void MusicToggle();  // registered as "Music" without argument
    void NextLevel();
    void Restart();
    void Home();
    void PauseToMainmenu();
    void SkipLevelBtn_Method();
    void skipPanel_YesBtn_click();
    void skipPanel_NoBtn_click();
    void OnLevelSkipped();
    void ShowBigBanner();

    // ---- level actions ----
    void WashMouth();
    void Pick();
    void levelcom1();
    void Door_open();
    void snakeAttack();
    void snakehealthcheck();
    void Fire_Btn();
    void CarActive();
    void objectivehide();
    void objlevelseven();

    // ---- timed routines ----
    Routine CompletePanel();
    Routine Failed_Panel();
    Routine StartingAnim();
    Routine fireOn();

    static void describe(ComponentType<Game_Controller>& t);

    // ---- the level host, as world/ sees it ----
    int current_level() const override { return level_no; }
    GameObject* current_level_root() const override { return level_root(); }
    void level_completed() override { LevelCompleted(); }
    void level_failed() override { LevelFailed(); }
    void level_timed_out() override;  // fails the level and says "Time's up"
    GameObject* played_character() const override { return Player.get(); }
    GameObject* cutscene_camera() const override { return StartCamera.get(); }
    void flash() override;  // the transition panel (it hides itself)
    StoryCar story_car() const override { return {Car.get(), DummyCar.get(), CarController.get(), CarCamera.get()}; }
    void set_car_active(bool active) override { isCarActive = active; }
    void player_back_at_start(int level) override;

    // The follow camera of whoever is played now: PlayerCamera is the
    // mother's, and after a hand-over the played member's own camera is the
    // one a return to play must show.
    GameObject* played_camera() const;

private:
    void LevelSetUp();  // the per-level part of Game_Start
    void run_step(const struct LevelStep& step);
    void shot(const std::string& marker);  // flash, then the camera onto the marker
    void camera_to(const std::string& marker);
    void unlock_next_on_leave();
    void reload_level();
    void load_main_menu(const std::string& name);
    void play_click();
    void set_timer_started();
    Routine hold_level_over();
    GameObject* level_root() const;
};

}  // namespace hs
