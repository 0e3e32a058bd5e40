#include "football/GamePlay_Football.h"

#include "platform/engine.h"
#include "platform/kits/item_selector.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/show.h"
#include "services/AdsManager.h"
#include "shell/saved_state.h"
#include "world/Timer.h"

namespace hs {

Ref<GamePlay_Football> GamePlay_Football::instance;

namespace {

using saved::GlobalScripts;
using saved::LevelSelectionHandler;
using saved::MainMenu;

// Time scales of the level.
constexpr double k_playing = 1.0;
constexpr double k_finishing = 0.2;   // the last goal in slow motion
constexpr double k_menu_open = 0.01;  // pause, questions, the failed and completed panels
constexpr double k_level_over = 0.001;

constexpr int k_last_level = 19;
constexpr int k_coins_per_level = 500;
constexpr double k_keeper_delay = 1.0;   // game seconds before the keeper is set for the level
constexpr double k_finish_delay = 0.6;   // game seconds of the last goal's slow motion
constexpr double k_panel_delay = 1.8;    // before the completed panel
constexpr float k_top_difficulty = 0.99f;

void play(const Ref<AudioSource>& s) {
    if (AudioSource* a = s.get()) a->play();
}

int level() { return LevelSelectionHandler::Level_No; }

}  // namespace

// ---- lifecycle ------------------------------------------------------------------

void GamePlay_Football::awake() {
    instance = this;
    take_level_seat(LevelMode::Football, *this);
    AdsManager::AddRewardHandler(saved::WatchVideo::SkipLevel, *this, &GamePlay_Football::OnLevelSkipped);
    // Moving on from a level that ended (0.001) or was paused (0.01) reloads
    // this scene: play starts at the normal speed, unless the interstitial
    // overlay still holds the game and will hand the time back when it closes.
    AdsManager* ads = AdsManager::Instance.get();
    if (!ads || !ads->routine_running("ShowInterstitialwithDelay")) engine().set_time_scale(k_playing);

    TotalGoal = level() + 2;
    mode = saved::Mode.get();

    // The players' volumes follow the sliders as this scene reads them: the
    // default 0 plays at full volume, 1 is off. A slider moved in play takes
    // effect as a volume in the next level.
    sliders_from_store();
    set_volume(SoundSource, saved::VolumeFor(saved::Sound.get()));
    set_volume(MusicSource, saved::VolumeFor(saved::Music.get()));

    sound_as_switched(soundbar);
    music_as_switched(musicbar);

    // The character chosen in the menu; an index the lists do not have
    // (a stale choice) plays the first one rather than none.
    int chosen = SelectorManager::IndexSelected;
    if (chosen < 0 || std::size_t(chosen) >= FatherModel.size()) {
        if (!FatherModel.empty())
            debug_log().warning("GamePlay_Football: no character model " + std::to_string(chosen) +
                                "; playing character 0");
        chosen = 0;
    }
    hide_all(FatherModel);
    if (std::size_t(chosen) < FatherModel.size()) show_if_set(FatherModel[std::size_t(chosen)]);
    if (GameObject* p = Player.get())
        if (auto* animator = p->get_component<Animator>(); animator && std::size_t(chosen) < FatherAvator.size())
            animator->avatar = FatherAvator[std::size_t(chosen)];
}

void GamePlay_Football::start() {
    goaldetected();
    Timer::GameStarted = true;
    Timer::timeup = false;
    GlobalScripts::GameStarted = true;
    GlobalScripts::timeOver = false;
    if (level() == 0) show_if_set(HandT);
    start_routine(&GamePlay_Football::increse_Gk);
    AdsManager::Request([&](AdsManager& ads) { ads.AnalyticsEvent(mode, level(), "LevelStart"); });
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(0);
        ads.ShowBanner(0);
    });
}

void GamePlay_Football::on_destroy() {
    if (instance.get() == this) instance = nullptr;
    leave_level_seat(LevelMode::Football, *this);
    AdsManager::RemoveRewardHandlers(*this);
}

int GamePlay_Football::current_level() const { return level(); }

// The keeper grows with the level: from the slider's own value v, 2v plus a
// tenth of the level number (clamped by the slider at its maximum), and just
// short of the maximum in the last level.
Routine GamePlay_Football::increse_Gk() {
    co_await wait(k_keeper_delay);
    Slider* s = dif_Level.get();
    if (!s) co_return;
    const float v = s->value();
    if (level() == k_last_level && v < 1) s->set_value(k_top_difficulty);
    else if (level() > 0 && v < 1) s->set_value(v + (float(level()) / 10.0f + v));
}

// ---- goals and the finish ----------------------------------------------------------

void GamePlay_Football::goaldetected() {
    if (Text* t = CountGoalText.get()) t->text = std::to_string(countgoal) + "/" + std::to_string(TotalGoal);
    // A goal that lands while the failed panel is up finishes the level once
    // the player plays on (Level_Resumed asks again).
    if (!target_reached() || m_finishing || m_failed) return;
    m_finishing = true;
    if (Canvas* c = footballcanvas.get()) c->set_enabled(false);
    engine().set_time_scale(k_finishing);
    start_routine(&GamePlay_Football::Call_Finish);
}

Routine GamePlay_Football::Call_Finish() {
    co_await wait(k_finish_delay);
    LevelCompleted();
}

void GamePlay_Football::LevelCompleted() {
    engine().set_time_scale(k_level_over);
    const int completed = saved::CompletedFootball.get();
    if (completed < level()) saved::CompletedFootball.set(completed + 1);
    const int unlocked = saved::UnlockFootballLevel.get();
    if (level() == unlocked && unlocked <= k_last_level) saved::UnlockFootballLevel.set(unlocked + 1);

    show_if_set(LevelCompMsg);
    saved::Coins.add(k_coins_per_level);
    GlobalScripts::GameStarted = false;
    Timer::timeup = true;  // the countdown stops
    hide_all(GameUI);

    start_routine(&GamePlay_Football::CompletePanel);
    AdsManager::Request([&](AdsManager& ads) {
        ads.ShowInterstitialAd(false);
        ads.AnalyticsEvent(mode, level(), "Complete");
    });
}

// The panel comes 1.8 s of game time after the message, or 1.8 s of real
// time if that is sooner: at the level-over scale of 0.001, game time alone
// would keep the player waiting half an hour when no interstitial or shot
// reset brings the scale back.
Routine GamePlay_Football::CompletePanel() {
    const TimeState& t = engine().time();
    const double game_due = t.time + k_panel_delay - 1e-7, real_due = t.unscaled_time + k_panel_delay - 1e-7;
    while (t.time < game_due && t.unscaled_time < real_due) co_await next_frame();
    hide_if_set(LevelCompMsg);
    engine().set_time_scale(k_menu_open);
    show_if_set(CompletedPanel);
    if (level() == k_last_level) show_if_set(MissionCompletedMsg);
    hide_if_set(MusicSource);
    AdsManager::Request([](AdsManager& ads) { ads.ShowBanner(2); });
}

// ---- failure ------------------------------------------------------------------------

void GamePlay_Football::LevelFailed() {
    // The clock can run out during the last goal's slow motion: the level is
    // won already.
    if (m_finishing) return;
    m_failed = true;
    engine().set_time_scale(k_menu_open);
    play(LevelFailedSound);
    show_if_set(LevelfailMsg);
    GlobalScripts::GameStarted = false;
    hide_all(GameUI);
    start_routine(&GamePlay_Football::Failed_Panel);
    AdsManager::Request([&](AdsManager& ads) { ads.AnalyticsEvent(mode, level(), "Failed"); });
}

Routine GamePlay_Football::Failed_Panel() {
    co_await wait(0.003);
    hide_if_set(LevelfailMsg);
    hide_if_set(MusicSource);
    co_await wait(0.001);
    show_if_set(FailedPanel);
    AdsManager::Request([&](AdsManager& ads) {
        ads.ShowBanner(2);
        ads.AnalyticsEvent(mode, level(), "Fail");
        ads.ShowInterstitialAd(false);
    });
}

// Play goes on after a failure with the clock stopped: Timer.timeup stays set.
void GamePlay_Football::Level_Resumed() {
    engine().set_time_scale(k_playing);
    music_as_switched(musicbar);
    hide_if_set(LevelfailMsg);
    hide_if_set(WatchVideoPanel);
    GlobalScripts::GameStarted = true;
    show_all(GameUI);
    AdsManager::Request([](AdsManager& ads) { ads.ShowInterstitialAd(false); });
    m_failed = false;
    if (target_reached()) goaldetected();
}

// ---- pause, sound and music ---------------------------------------------------------

void GamePlay_Football::play_click() { play(ClickSound); }

void GamePlay_Football::Pause() {
    engine().set_time_scale(k_menu_open);
    hide_if_set(MusicSource);
    show_if_set(PausePanel);
    play_click();
    AdsManager::Request([&](AdsManager& ads) {
        ads.ShowBanner(2);
        ads.ShowInterstitialAd(true);
        ads.AnalyticsEvent(mode, level(), "Pause");
    });
}

void GamePlay_Football::Resume() {
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
    engine().set_time_scale(k_playing);
    music_as_switched(musicbar);
    hide_if_set(PausePanel);
    play_click();
}

void GamePlay_Football::Sound(Slider* _slider) {
    sound_slider_moved(*_slider);
    play_click();
    debug_log().info(std::string("Sound off ") + (IsSoundOff ? "true" : "false"));
}

void GamePlay_Football::Music(Slider* _slider) {
    music_slider_moved(*_slider);
    play_click();
}

void GamePlay_Football::SoundToggle() {
    toggle_sound(soundbar);
    play_click();
}

void GamePlay_Football::MusicToggle() {
    toggle_music(musicbar);
    play_click();
}

// ---- starting -----------------------------------------------------------------------

void GamePlay_Football::Game_Start() {
    play_click();
    GlobalScripts::GameStarted = true;
    GlobalScripts::timeOver = false;
    show_all(GameUI);
    music_as_switched(musicbar);
}

void GamePlay_Football::Initializing() {
    show_if_set(StartCamera);
    hide_if_set(Player);
    hide_if_set(PlayerCamera);
    if (Canvas* c = PlayerCanvas.get()) c->set_enabled(false);
}

// ---- leaving the level --------------------------------------------------------------

void GamePlay_Football::reload_level() {
    engine().scenes().load_scene(engine().scenes().active_scene()->build_index());
}

void GamePlay_Football::load_main_menu() { engine().scenes().load_scene("MainMenu"); }

// The stored key decides, not the level played: once level 19 is unlocked
// the button goes back to the menu from any level.
void GamePlay_Football::NextLevel() {
    const int unlocked = saved::UnlockFootballLevel.get();
    if (unlocked <= k_last_level - 1) {
        if (level() == unlocked) saved::UnlockFootballLevel.set(unlocked + 1);
        reload_level();
        ++LevelSelectionHandler::Level_No;
        AdsManager::Request([](AdsManager& ads) {
            ads.ShowBanner(0);
            ads.HideBanner(2);
            ads.ShowInterstitialAd(false);
        });
    } else {
        AdsManager::Request([](AdsManager& ads) { ads.HideBanner(2); });
        MainMenu::NextLevel = false;
        load_main_menu();
    }
    play_click();
}

void GamePlay_Football::OnLevelSkipped() {
    hide_if_set(skipLevel_Panel);
    if (level() < k_last_level) {
        const int unlocked = saved::UnlockFootballLevel.get();
        if (level() == unlocked && unlocked <= k_last_level - 1) saved::UnlockFootballLevel.set(unlocked + 1);
        ++LevelSelectionHandler::Level_No;
        reload_level();
    } else {
        AdsManager::Request([](AdsManager& ads) { ads.HideBanner(2); });
        MainMenu::NextLevel = false;
        load_main_menu();
    }
    play_click();
}

void GamePlay_Football::Restart() {
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
    engine().set_time_scale(k_playing);
    GlobalScripts::GameStarted = true;
    GlobalScripts::timeOver = false;
    reload_level();
    play_click();
}

void GamePlay_Football::Home() {
    AdsManager::Request([&](AdsManager& ads) {
        ads.AnalyticsEvent(mode, level(), "BacktoHome");
        ads.HideBanner(2);
        ads.ShowInterstitialAd(false);
    });
    load_main_menu();
    play_click();
}

void GamePlay_Football::PauseToMainmenu() {
    AdsManager::Request([&](AdsManager& ads) {
        ads.AnalyticsEvent(mode, level(), "BacktoHome");
        ads.HideBanner(2);
    });
    load_main_menu();
    play_click();
}

// ---- skipping by rewarded ad --------------------------------------------------------

void GamePlay_Football::SkipLevelBtn_Method() {
    AdsManager::Request([](AdsManager& ads) { ads.ShowBanner(2); });
    engine().set_time_scale(k_menu_open);
    play_click();
    show_if_set(skipLevel_Panel);
}

void GamePlay_Football::skipPanel_YesBtn_click() {
    saved::WatchVideoKey.set(saved::WatchVideo::SkipLevel);
    AdsManager::Request([](AdsManager& ads) {
        ads.ShowRewardedAd();
        ads.HideBanner(2);
    });
    engine().set_time_scale(k_playing);
}

void GamePlay_Football::skipPanel_NoBtn_click() {
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
    engine().set_time_scale(k_playing);
    hide_if_set(skipLevel_Panel);
}

// ---- reflection -----------------------------------------------------------------------

void GamePlay_Football::describe(ComponentType<GamePlay_Football>& t) {
    using G = GamePlay_Football;
    using Settings = LevelSettings<GameObject>;
    t.shared_instance("instance", &G::instance)
        // goals
        .field("TotalGoal", &G::TotalGoal)
        .field("countgoal", &G::countgoal)
        .field("CountGoalText", &G::CountGoalText)
        .field("dif_Level", &G::dif_Level)
        .field("footballcanvas", &G::footballcanvas)
        // level state
        .field("mode", &G::mode)
        .with(Settings::describe_flags<G>)
        // panels
        .field("LevelCompMsg", &G::LevelCompMsg).required()
        .field("CompletedPanel", &G::CompletedPanel).required()
        .field("MissionCompletedMsg", &G::MissionCompletedMsg)
        .field("LevelfailMsg", &G::LevelfailMsg)
        .field("FailedPanel", &G::FailedPanel)
        .field("WatchVideoPanel", &G::WatchVideoPanel)
        .field("PausePanel", &G::PausePanel)
        .field("skipLevel_Panel", &G::skipLevel_Panel)
        .field("GameUI", &G::GameUI)
        .field("HandT", &G::HandT)
        // characters and cameras
        .field("Player", &G::Player)
        .field("FatherModel", &G::FatherModel)
        .field("FatherAvator", &G::FatherAvator)
        .field("StartCamera", &G::StartCamera)
        .field("PlayerCamera", &G::PlayerCamera)
        .field("PlayerCanvas", &G::PlayerCanvas)
        // audio and settings
        .with(Settings::describe_audio<G>)
        .field("soundbar", &G::soundbar)
        .field("musicbar", &G::musicbar)
        .field("ClickSound", &G::ClickSound)
        .field("LevelFailedSound", &G::LevelFailedSound)
        // operations
        .operation("goaldetected", &G::goaldetected)
        .operation("LevelFailed", &G::LevelFailed)
        .operation("OnLevelSkipped", &G::OnLevelSkipped)
        .operation("Initializing", &G::Initializing)
        .operation("Game_Start", &G::Game_Start)
        .operation("Pause", &G::Pause)
        .operation("Resume", &G::Resume)
        .with(Settings::describe_sliders<G>)
        .with(Settings::describe_toggles<G>)
        .operation("Level_Resumed", &G::Level_Resumed)
        .operation("NextLevel", &G::NextLevel)
        .operation("Restart", &G::Restart)
        .operation("Home", &G::Home)
        .operation("PauseToMainmenu", &G::PauseToMainmenu)
        .operation("SkipLevelBtn_Method", &G::SkipLevelBtn_Method)
        .operation("skipPanel_YesBtn_click", &G::skipPanel_YesBtn_click)
        .operation("skipPanel_NoBtn_click", &G::skipPanel_NoBtn_click)
        .operation("LevelCompleted", &G::LevelCompleted)
        .routine("increse_Gk", &G::increse_Gk)
        .routine("Call_Finish", &G::Call_Finish)
        .routine("CompletePanel", &G::CompletePanel)
        .routine("Failed_Panel", &G::Failed_Panel);
}

}  // namespace hs
