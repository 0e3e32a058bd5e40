/*
 * Runs one day-mode level from scene load to the way out. awake takes the level number from the
 * store and places the player, and levelcomplete or GameLose ends the play: both go through
 * end_level, whose levelOver flag lets one outcome in, and leave the delayed panel work to a
 * routine. The ways out either load the menu or reload this scene, and the stored CurrentLevel
 * tells the fresh scene which level to show. The time scale is shared by all of this: pausing and
 * winning lower it, and Resume, Restart, Next and the menu buttons set it back to 1.
 */
#include "daymode/ZombieManager.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/show.h"
#include "services/AdsManager.h"
#include "shell/LoadScene.h"
#include "shell/saved_state.h"
#include "world/Timer1.h"

namespace hs {

Ref<ZombieManager> ZombieManager::instance;

namespace {

using saved::MainMenu;

// Time scales of the level: playing, paused, won.
constexpr double k_playing = 1.0;
// The paused world creeps rather than stops: 100 real seconds pass as 1 s of scaled time.
constexpr double k_paused = 0.01;
constexpr double k_won = 0.0;

// Levels won after this one return to the menu rather than loading the next.
constexpr int k_last_reloaded_level = 5;

constexpr double k_win_panel_delay = 0.2;
constexpr double k_lose_panel_delay = 1.5;

// An unset reference counts as hidden, and so does an active object under an inactive parent.
bool shown(const Ref<GameObject>& o) {
    const GameObject* g = o.get();
    return g && g->active_in_hierarchy();
}

// The counterpart of big_banner, which asks for banner 2 without asking for banner 0 to go.
void small_banner_back() {
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
}

void big_banner() {
    AdsManager::Request([](AdsManager& ads) { ads.ShowBanner(2); });
}

void interstitial() {
    AdsManager::Request([](AdsManager& ads) { ads.ShowInterstitialAd(false); });
}

}  // namespace

// Without Levels the count is 0, which puts every level number out of range for the callers.
int ZombieManager::level_count() const {
    const GameObject* levels = Levels.get();
    return levels ? int(levels->child_count()) : 0;
}

// Gives null for a number outside 0..count - 1. The same check covers an unset Levels, whose count
// is 0, so the dereference below is not reached without it.
GameObject* ZombieManager::current_level_root() const {
    if (CurrentLevel < 0 || CurrentLevel >= level_count()) return nullptr;
    return Levels->child(std::size_t(CurrentLevel));
}

// ---- set-up -----------------------------------------------------------------------

void ZombieManager::awake() {
    // The instance, the level seat and the reward handler taken here are each given back in
    // on_destroy; a further registration needs its release there too.
    instance = this;
    take_level_seat(LevelMode::Day, *this);
    AdsManager::AddRewardHandler(saved::WatchVideo::SkipLevelDay, *this, &ZombieManager::skipapprove);

    // The sliders from the store, the players' volumes from the sliders.
    sliders_from_store();
    if (const Slider* s = SoundSlider.get()) follow_slider(*s, SoundSource);
    if (const Slider* s = MusicSlider.get()) follow_slider(*s, MusicSource);
    // The stored setting holds from the level's start, not only once the
    // slider moves again: 1 or more is off in this scene.
    IsSoundOff = saved::Sound.get() >= 1;
    IsMusicOff = saved::Music.get() >= 1;
    set_audible(SoundSource, !IsSoundOff);
    set_audible(MusicSource, !IsMusicOff);

    mode = saved::Mode.get();
    // Everything below indexes by CurrentLevel, so the stored number has to be checked first.
    choose_level();

    // Spawn points are checked apart from the levels, as the two lists may differ in length: with
    // 8 levels and 6 spawn points, level 6 is shown but the player stays where the scene put him.
    if (const GameObject* spawns = PlayerSpawnPositions.get();
        spawns && CurrentLevel >= 0 && std::size_t(CurrentLevel) < spawns->child_count()) {
        if (GameObject* player = Player.get()) player->copy_placement(*spawns->child(std::size_t(CurrentLevel)));
    }
    // Still needed after choose_level: in a scene with no levels it settles on 0, and 0 < 0 fails
    // here.
    if (CurrentLevel >= 0 && CurrentLevel < level_count()) {
        Levels->child(std::size_t(CurrentLevel))->set_active(true);
        if (Text* t = LongObjectiveText.get()) {
            const std::size_t n = std::size_t(CurrentLevel);
            // A level past the end of the array clears the text instead of leaving the scene's
            // placeholder on the card.
            t->text = n < LongObjectiveArray.size() ? LongObjectiveArray[n] : std::string();
        }
    }
}

// A damaged or old store may name a level this scene does not have: the
// player starts at the first level rather than in an empty scene.
void ZombieManager::choose_level() {
    CurrentLevel = saved::CurrentLevel.get();
    const int count = level_count();
    if (CurrentLevel >= 0 && CurrentLevel < count) return;
    debug_log().warning("ZombieManager: stored CurrentLevel " + std::to_string(CurrentLevel) +
                        " is not a level of this scene (0.." + std::to_string(count - 1) + "); starting level 0");
    CurrentLevel = 0;
    // Written back as well, so that the next load does not read the bad number again: with 6
    // levels, a stored 9 or -1 becomes 0 both here and in the store.
    saved::CurrentLevel.set(0);
}

void ZombieManager::start() {
    AdsManager::Request([this](AdsManager& ads) {
        ads.AnalyticsEvent(mode, CurrentLevel, "LevelStart");
        ads.HideBanner(0);
        ads.ShowBanner(0);
    });
}

void ZombieManager::on_destroy() {
    // Another manager may have put itself here in its own awake before this one is destroyed;
    // clearing without the test would take that one away.
    if (instance.get() == this) instance = nullptr;
    leave_level_seat(LevelMode::Day, *this);
    AdsManager::RemoveRewardHandlers(*this);
}

// ---- play ---------------------------------------------------------------------------

void ZombieManager::EnableButtons(bool value) {
    show_if_set(Pausebtn, value);
    show_if_set(Skipbtn, value);
}

void ZombieManager::time() {
    hide_if_set(objpanel);
    // The level clock starts when the objective card is dismissed, not when the scene loads;
    // end_level stops it through the same flag.
    Timer1::GameStarted = true;
    small_banner_back();
}

// ---- the end of a level ---------------------------------------------------------------

void ZombieManager::end_level() {
    // Set at once, ahead of the routines and their delays: a loss 0.1 s after a win is already
    // refused, although the win panel is not up until 0.2 s.
    levelOver = true;
    Timer1::GameStarted = false;
}

void ZombieManager::levelcomplete() {
    if (levelOver) return;
    end_level();
    start_routine(&ZombieManager::LevelCompleteRoutine);
    AdsManager::Request([this](AdsManager& ads) { ads.AnalyticsEvent(mode, CurrentLevel, "Complete"); });
}

Routine ZombieManager::LevelCompleteRoutine() {
    const int levels = level_count();
    const int completed = saved::CompletedM3.get();
    // CompletedM3 moves one step at a time, only for a level at or beyond it, and stops at levels
    // - 1. With 10 levels and 3 stored, winning level 3 or level 5 gives 4, replaying level 1
    // changes nothing, and a stored 9 stays 9.
    if (completed < levels - 1 && CurrentLevel >= completed) saved::CompletedM3.set(completed + 1);
    // The last level opens the football mode.
    if (CurrentLevel + 1 == levels) saved::UnlockMode.set(2, 1);

    co_await wait(k_win_panel_delay);

    hide_if_set(Player);
    engine().set_time_scale(k_won);
    show_if_set(YouWin);
    // The entry is one ahead of the level just won: winning level 0 sets entry 1.
    saved::Level.set(CurrentLevel + 1, 1);
    AdsManager::Request([](AdsManager& ads) {
        ads.ShowBanner(2);
        ads.ShowInterstitialAd(false);
    });
    // The interstitial hands the time scale back to 1 when it closes: the
    // win panel stops the world again, unless the player has moved on.
    auto overlay_up = [] {
        // With no AdsManager there is no overlay to wait for, so the loop below ends at once.
        AdsManager* ads = AdsManager::Instance.get();
        return ads && ads->routine_running("ShowInterstitialwithDelay");
    };
    while (overlay_up()) co_await next_frame();
    // Next hides YouWin before it leaves, and that is what this test sees; without it the world
    // could be stopped again while the next level loads.
    if (shown(YouWin)) engine().set_time_scale(k_won);
}

void ZombieManager::GameLose() {
    if (levelOver) return;
    end_level();
    start_routine(&ZombieManager::GameLoseRoutine);
    AdsManager::Request([this](AdsManager& ads) { ads.AnalyticsEvent(mode, CurrentLevel, "Failed"); });
}

// The time scale stays as it is: the lose panel is shown over a live scene.
Routine ZombieManager::GameLoseRoutine() {
    // GameLose already lets a single loss through. This check covers the routine being started by
    // its registered name once the panel has been shown.
    if (gameLose) co_return;
    // Controls and pause button go at once, so that they are out of reach during the 1.5 s before
    // the panel.
    hide_if_set(FPS_Controls);
    hide_if_set(Pausebtn);
    co_await wait(k_lose_panel_delay);
    hide_if_set(Player);
    gameLose = true;
    show_if_set(YouLose);
    AdsManager::Request([](AdsManager& ads) {
        ads.ShowBanner(2);
        ads.ShowInterstitialAd(false);
    });
}

// ---- pause --------------------------------------------------------------------------

void ZombieManager::PauseButton() {
    // A second press while the menu is up would ask for the banner and the interstitial again.
    if (shown(PauseMenu)) return;
    big_banner();
    engine().set_time_scale(k_paused);
    hide_if_set(FPS_Controls);
    show_if_set(PauseMenu);
    AdsManager::Request([](AdsManager& ads) { ads.ShowInterstitialAd(true); });
}

void ZombieManager::Resume() {
    // Without this test a stray call would set the time scale to 1 and start the world moving
    // behind the win panel.
    if (!shown(PauseMenu)) return;
    small_banner_back();
    engine().set_time_scale(k_playing);
    show_if_set(FPS_Controls);
    hide_if_set(PauseMenu);
}

// ---- leaving the level -----------------------------------------------------------------

void ZombieManager::reload_level() {
    // The same scene is loaded again, so a caller that wants another level must store CurrentLevel
    // first, as Next and skipapprove do. Restart stores nothing and gets the same level.
    Scene* active = engine().scenes().active_scene();
    if (!active) throw std::runtime_error("no active scene to reload");
    start_routine("Loading", Loading(active->name()));
}

void ZombieManager::to_main_menu_now() {
    // Set before the load, while this scene is still there to do it. PauseToMainMenu and Menu
    // leave this flag alone and go through the loading panel instead.
    MainMenu::NextLevel = true;
    LoadScene::Now("Mainmenu");
}

void ZombieManager::Restart() {
    small_banner_back();
    // The scale is put back before the load starts, because Loading runs as a routine inside this
    // scene, which may be paused or stopped.
    engine().set_time_scale(k_playing);
    reload_level();
}

void ZombieManager::Next() {
    engine().set_time_scale(k_playing);
    // The store never names a level past the last one: after it the player
    // goes back to the menu, whatever its number.
    const bool last = CurrentLevel + 1 >= level_count();
    if (!last) saved::CurrentLevel.set(CurrentLevel + 1);
    hide_if_set(YouWin);
    // With 10 levels: winning level 5 stores 6 and reloads the scene, winning level 6 stores 7 but
    // goes to the menu, and winning level 9 stores nothing and goes to the menu.
    if (CurrentLevel > k_last_reloaded_level || last) {
        big_banner();
        to_main_menu_now();
    } else {
        small_banner_back();
        reload_level();
    }
    interstitial();
}

void ZombieManager::PauseToMainMenu() {
    engine().set_time_scale(k_playing);
    AdsManager::Request([this](AdsManager& ads) {
        ads.HideBanner(2);
        ads.AnalyticsEvent(mode, CurrentLevel, "BacktoHome");
    });
    start_routine("Loading", Loading("MainMenu"));
}

// Differs from PauseToMainMenu in asking for an interstitial; on that other way PauseButton has
// already asked for one when the pause menu opened.
void ZombieManager::Menu() {
    engine().set_time_scale(k_playing);
    AdsManager::Request([this](AdsManager& ads) {
        ads.HideBanner(2);
        ads.AnalyticsEvent(mode, CurrentLevel, "BacktoHome");
        ads.ShowInterstitialAd(false);
    });
    start_routine("Loading", Loading("MainMenu"));
}

// ---- skipping -------------------------------------------------------------------------

void ZombieManager::Skip() {
    // The time scale is not touched, so the level keeps running behind the question.
    show_if_set(skippan);
    big_banner();
}

void ZombieManager::skipPanel_YesBtn_click() {
    // Stored before the ad is requested, so that the key is in place when the reward arrives;
    // awake registers skipapprove under the same key.
    saved::WatchVideoKey.set(saved::WatchVideo::SkipLevelDay);
    small_banner_back();
    hide_if_set(skippan);
    AdsManager::Request([](AdsManager& ads) { ads.ShowRewardedAd(); });
}

void ZombieManager::skipPanel_NoBtn_click() {
    small_banner_back();
    hide_if_set(skippan);
}

void ZombieManager::skipapprove() {
    // Skipping the last level leaves nothing to load: back to the menu, as
    // after winning it.
    if (CurrentLevel + 1 >= level_count()) {
        to_main_menu_now();
        return;
    }
    // A skip moves the stored level on without raising CompletedM3, so it does not count as a win:
    // skipping level 3 stores 4 and leaves the completed count as it was.
    saved::CurrentLevel.set(CurrentLevel + 1);
    reload_level();
}

// ---- sound and music ----------------------------------------------------------------------

// The player's volume follows the slider as the level controllers read it:
// 0 (the default) is full volume, 1 is off.
void ZombieManager::follow_slider(const Slider& slider, const Ref<AudioSource>& source) {
    set_volume(source, saved::VolumeFor(slider.value()));
}

void ZombieManager::Sound(Slider* _slider) {
    sound_slider_moved(*_slider);
    follow_slider(*_slider, SoundSource);
    debug_log().info(std::string("Sound off ") + (IsSoundOff ? "True" : "False"));
}

void ZombieManager::Music(Slider* _slider) {
    music_slider_moved(*_slider);
    follow_slider(*_slider, MusicSource);
}

// The name is taken by value because the routine outlives the call that starts it; a reference to
// a caller's temporary could dangle after the first wait.
Routine ZombieManager::Loading(std::string levelName) {
    co_await LoadScene::Loading(loading, std::move(levelName), slider);
}

// ---- reflection -------------------------------------------------------------------------

void ZombieManager::describe(ComponentType<ZombieManager>& t) {
    using Z = ZombieManager;
    using Settings = LevelSettings<AudioSource>;
    // Optional objects such as objpanel and FPS_Controls may stay unset, since the code touches
    // them through show_if_set and hide_if_set.
    t.shared_instance("instance", &Z::instance)
        .field("Levels", &Z::Levels).required()
        .field("PlayerSpawnPositions", &Z::PlayerSpawnPositions).required()
        .field("LongObjectiveArray", &Z::LongObjectiveArray)
        .field("LongObjectiveText", &Z::LongObjectiveText)
        .field("objpanel", &Z::objpanel)
        .field("Player", &Z::Player).required()
        .field("FPS_Controls", &Z::FPS_Controls)
        .field("Pausebtn", &Z::Pausebtn)
        .field("Skipbtn", &Z::Skipbtn)
        .field("PauseMenu", &Z::PauseMenu)
        .field("YouWin", &Z::YouWin).required()
        .field("YouLose", &Z::YouLose).required()
        .field("skippan", &Z::skippan)
        .field("loading", &Z::loading)
        .field("slider", &Z::slider)
        .with(Settings::describe_audio<Z>)
        .field("CurrentLevel", &Z::CurrentLevel)
        .field("mode", &Z::mode)
        .field("gameLose", &Z::gameLose)
        .field("levelOver", &Z::levelOver)
        .with(Settings::describe_flags<Z>)
        .operation("EnableButtons", &Z::EnableButtons)
        .operation("time", &Z::time)
        .operation("levelcomplete", &Z::levelcomplete)
        .operation("GameLose", &Z::GameLose)
        .operation("PauseButton", &Z::PauseButton)
        .operation("Resume", &Z::Resume)
        .operation("Restart", &Z::Restart)
        .operation("Next", &Z::Next)
        .operation("PauseToMainMenu", &Z::PauseToMainMenu)
        .operation("Menu", &Z::Menu)
        .operation("Skip", &Z::Skip)
        .operation("skipPanel_YesBtn_click", &Z::skipPanel_YesBtn_click)
        .operation("skipPanel_NoBtn_click", &Z::skipPanel_NoBtn_click)
        .operation("skipapprove", &Z::skipapprove)
        .with(Settings::describe_sliders<Z>)
        .operation_with<std::string>("Loading", [](Z& z, const std::string& levelName) {
            // Uses the same routine name as reload_level and the menu buttons, so a load begun
            // from here is known by that name too.
            z.start_routine("Loading", z.Loading(levelName));
        })
        .routine("LevelCompleteRoutine", &Z::LevelCompleteRoutine)
        .routine("GameLoseRoutine", &Z::GameLoseRoutine);
}

}  // namespace hs
