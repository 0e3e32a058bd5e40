/*
 * Drives one family level from its opening to its result. awake settles the level number, start
 * prepares the scene and launches StartingAnim, and Game_Start or skip cuts that opening short.
 * Play then lasts until LevelCompleted or LevelFailed; GameOver lets just one of them through
 * until Level_Resumed clears it. Menus and results slow the engine's time scale, and the delays
 * after them are measured in that slowed time. Opening, set-up and skip sequences are data from
 * the level's record, carried out step by step by run_step. The static Level_No carries the chosen
 * level across scene loads.
 */
#include "family/Game_Controller.h"

#include <stdexcept>

#include "family/Character_Controller.h"
#include "family/family_levels.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/show.h"
#include "services/AdsManager.h"
#include "shell/saved_state.h"
#include "world/Door_Action.h"
#include "world/Timer.h"

namespace hs {

Ref<Game_Controller> Game_Controller::instance;
bool Game_Controller::isfailed = false;
bool Game_Controller::isCarActive = false;

namespace {

using saved::GlobalScripts;
using saved::LevelSelectionHandler;
using saved::MainMenu;

// Time scales of the level: playing, a menu or question open, level over.
constexpr double k_playing = 1.0;
constexpr double k_menu_open = 0.01;
// Nearly stopped but not zero, so that waits counted in game time still end: at 0.001 a
// wait(0.003) takes about 3 real seconds.
constexpr double k_level_over = 0.001;

// Counted from 0, like the index into Levels, so this is the twelfth level. The saved unlock value
// can go one past it, to 12, when that level is completed.
constexpr int k_last_level = 11;
constexpr int k_coins_per_level = 500;

// The countdown's "Time's up" badge goes with the failure message it
// stands beside: it must not sit over the panel that follows, nor over play
// resumed after it.
void hide_time_up_badge() {
    if (Timer* t = Timer::timemanager.get()) hide_if_set(t->TimeupPanel);
}

void play(const Ref<AudioSource>& s) {
    if (AudioSource* a = s.get()) a->play();
}

void enable(const Ref<Canvas>& c, bool on) {
    if (Canvas* k = c.get()) k->set_enabled(on);
}

void place(GameObject& who, const GameObject& marker) {
    who.set_position(marker.position());
    who.set_rotation(marker.rotation());
}

void set_kinematic(const Ref<GameObject>& car, bool kinematic) {
    if (GameObject* c = car.get())
        if (auto* body = c->get_component<Rigidbody>()) body->set_kinematic(kinematic);
}

void plays(GameObject* who, const std::string& state) {
    // A null figure is accepted, so that figure_plays can hand over the result of named unchecked.
    if (!who) return;
    if (auto* a = who->get_component<Animator>()) a->play(state);
}

// A figure or marker of the shown level, by name; a missing one is a scene
// fault worth a line in the log, not the end of the opening.
GameObject* named(const std::string& name) {
    GameObject* o = engine().find(name);
    if (!o) debug_log().warning("Game_Controller: no object named \"" + name + "\" in the scene");
    return o;
}

void figure_plays(const std::string& name, const std::string& state) { plays(named(name), state); }

void enable_animation(const std::string& name, bool on) {
    if (GameObject* o = named(name))
        if (auto* a = o->get_component<Animator>()) a->set_enabled(on);
}

void enable_sound(const std::string& name, bool on) {
    if (GameObject* o = named(name))
        if (auto* s = o->get_component<AudioSource>()) s->set_enabled(on);
}

// The objective line of the player script, when the scene has one.
void write_objective(const std::string& line) {
    if (Character_Controller* cc = Character_Controller::instance.get())
        if (Text* text = cc->NextObjective.get()) text->text = line;
}

void speech_box(const std::string& line) {
    GameObject* panel = named("TextPanel");
    // The box is taken to be the panel's first child. A panel without children is left alone,
    // since child(0) would have nothing to return.
    if (!panel || panel->child_count() == 0) return;
    GameObject* box = panel->child(0);
    box->set_active(true);
    if (auto* text = box->get_component_in_children<Text>(true)) text->text = line;
}

}  // namespace

GameObject* Game_Controller::level_root() const {
    // Answers null for a number outside Levels as well as for an unset entry, so callers need just
    // one test. The negative check comes first because the cast to size_t would turn -1 into a
    // huge index.
    if (level_no < 0 || std::size_t(level_no) >= Levels.size()) return nullptr;
    return Levels[std::size_t(level_no)].get();
}

GameObject* Game_Controller::played_camera() const {
    // The figure being played is recognised by comparing Player with the three other family
    // members. PlayerCamera is the fallback for everyone else, for an unset Player, and for a
    // member whose own camera is not set.
    const GameObject* played = Player.get();
    if (played) {
        if (played == playerfather.get() && PlayerCameraFather) return PlayerCameraFather.get();
        if (played == playerJhon.get() && PlayerCameraJhon) return PlayerCameraJhon.get();
        if (played == playerJerry.get() && PlayerCameraJerry) return PlayerCameraJerry.get();
    }
    return PlayerCamera.get();
}

void Game_Controller::player_back_at_start(int level) {
    GameObject& who = *Player.require("Player");
    who.set_active(true);
    show_if_set(PlayerCamera);
    enable(PlayerCanvas, true);
    // Checked by hand, unlike the at() calls elsewhere, so that the exception names the level that
    // has no start marker.
    if (level < 0 || std::size_t(level) >= Player_Positions.size())
        throw std::out_of_range("Player_Positions has no start marker for level " + std::to_string(level));
    place(who, *Player_Positions[std::size_t(level)].require("Player_Positions[" + std::to_string(level) + "]"));
}

void Game_Controller::flash() { show_if_set(EmptyPanel); }

void Game_Controller::camera_to(const std::string& marker) {
    // With no such marker the camera keeps its last placement; named has already logged the miss.
    // StartCamera itself is required only once a marker was found.
    if (GameObject* m = named(marker)) StartCamera.require("StartCamera")->copy_placement(*m);
}

void Game_Controller::shot(const std::string& marker) {
    flash();
    camera_to(marker);
}

void Game_Controller::play_click() { play(ClickSound); }

void Game_Controller::set_timer_started() { Timer::GameStarted = true; }

// ---- lifecycle ------------------------------------------------------------------

void Game_Controller::awake() {
    mode = saved::Mode.get();
    GameOver = false;
    instance = this;
    take_level_seat(LevelMode::Family, *this);
    // Registers OnLevelSkipped under the same key that skipPanel_YesBtn_click stores before it
    // asks for the ad. on_destroy removes the handler again, because it is bound to this object.
    AdsManager::AddRewardHandler(saved::WatchVideo::SkipLevel, *this, &Game_Controller::OnLevelSkipped);
    // A level left while over (0.001) or paused reloads into this scene: play
    // runs at the normal speed from its start, unless the interstitial
    // overlay still holds the game and will hand the time back when it closes.
    AdsManager* ads = AdsManager::Instance.get();
    if (!ads || !ads->routine_running("ShowInterstitialwithDelay")) engine().set_time_scale(k_playing);

    sliders_from_store();
    sound_as_switched();
    music_as_switched();

    // Both branches leave level_no and the static Level_No equal. They have to agree: StartingAnim
    // picks its record by the static one, while run_step and the start markers go by the member.
    if (isDebug) {
        level_no = level;
        LevelSelectionHandler::Level_No = level;
    } else {
        level_no = LevelSelectionHandler::Level_No;
    }
}

void Game_Controller::start() {
    AdsManager::Request([&](AdsManager& ads) { ads.AnalyticsEvent(mode, level_no, "LevelStart"); });
    show_if_set(StartCamera);
    show_if_set(EmptyPanel);
    hide_if_set(Player);
    hide_if_set(PlayerCamera);
    enable(PlayerCanvas, false);
    // A static outlives a scene reload, so the failure of the previous attempt has to be cleared
    // here.
    isfailed = false;
    totalresume = 0;
    if (GameObject* root = level_root()) root->set_active(true);
    if (const FamilyLevel* l = family_level(level_no); l && l->card_at_start) show_if_set(ObjectivePanel);
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(0);
        ads.ShowBanner(0);
    });
    // After the set-up above, so that skip can stop the opening by name.
    start_routine(&Game_Controller::StartingAnim);
}

void Game_Controller::update() {
    if (Renderer* m = mother.get()) m->set_texture("_DETAIL_MULX2", m_uniform);

    GameObject* car_camera = CarCamera.get();
    // Keeps the car camera and the follow camera from showing together, with the car camera taking
    // precedence. When the car camera is not showing, an active follow camera also clears the car
    // camera's own active flag. The scene is searched for a follow camera only while none is known
    // and the car camera is off.
    if (car_camera && car_camera->active_in_hierarchy()) {
        if (FollowCamera* tp = tpCamera.get()) tp->game_object().set_active(false);
    } else if (FollowCamera* tp = tpCamera.get()) {
        if (tp->game_object().active_in_hierarchy() && car_camera) car_camera->set_active(false);
    } else {
        tpCamera = engine().find_object_of_type<FollowCamera>();
    }
}

void Game_Controller::on_destroy() {
    // The next scene's controller may already have set instance in its awake; clearing it
    // unconditionally would wipe out the new one.
    if (instance.get() == this) instance = nullptr;
    leave_level_seat(LevelMode::Family, *this);
    AdsManager::RemoveRewardHandlers(*this);
}

// ---- play -----------------------------------------------------------------------

void Game_Controller::Game_Start() {
    // The card can be taken before the opening has shown it.
    stop_routine(&Game_Controller::StartingAnim);
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
    hide_if_set(StartCamera);
    hide_if_set(ObjectivePanel);
    show_if_set(EmptyPanel);
    set_timer_started();

    show_if_set(Player);
    show_if_set(PlayerCamera);
    enable(PlayerCanvas, true);
    // at() throws for a level_no without an entry, negative numbers included, since the cast makes
    // them huge. Play therefore cannot begin at an undefined spot.
    const GameObject& start_marker =
        *Player_Positions.at(std::size_t(level_no)).require("Player_Positions[" + std::to_string(level_no) + "]");
    place(*Player.require("Player"), start_marker);

    play_click();
    GlobalScripts::GameStarted = true;
    GlobalScripts::timeOver = false;
    show_all(GameUI, true);

    // Comes after the player, camera and controls are shown and the player is placed, so that a
    // level's own steps can still move, hide or replace them.
    LevelSetUp();

    music_as_switched();
}

void Game_Controller::LevelSetUp() {
    // A level without a record has no set-up steps, and the general start made by Game_Start
    // stands as it is.
    if (const FamilyLevel* l = family_level(level_no))
        for (const LevelStep& step : l->setup) run_step(step);
}

void Game_Controller::callMethod() {
    hide_if_set(StartCamera);
    hide_if_set(ObjectivePanel);
    show_if_set(EmptyPanel);
    set_timer_started();
    // Shows the first child of PlayerMother instead of Player. Unlike Game_Start, this entry
    // places nobody, runs no level set-up and leaves GlobalScripts untouched.
    if (GameObject* mom = PlayerMother.get(); mom && mom->child_count() > 0) mom->child(0)->set_active(true);
    show_if_set(PlayerCamera);
    enable(PlayerCanvas, true);
}

void Game_Controller::skip() {
    // The opening must stop before the skip steps run; otherwise it would resume from its current
    // wait and go on moving the camera and figures over the state those steps set.
    stop_routine(&Game_Controller::StartingAnim);
    show_if_set(ObjectivePanel);
    if (const FamilyLevel* l = family_level(level_no))
        for (const LevelStep& step : l->skip) run_step(step);
}

// ---- completion and failure ---------------------------------------------------------

void Game_Controller::LevelCompleted() {
    // Completion can be asked for from several places, such as a delayed call, a conversation's
    // end or a story sequence. GameOver makes the first one count, so coins and progress are
    // granted once, and it also keeps a failed level from being completed.
    if (GameOver) return;
    const int levels = int(Levels.size());
    const int completed = saved::CompletedFamily.get();
    // Progress grows by one step at a time and stops at the last index. With 12 levels and 3
    // stored, finishing level 3 or a later one stores 4, replaying level 2 changes nothing, and a
    // stored 11 stays.
    if (completed < levels - 1 && LevelSelectionHandler::Level_No >= completed) saved::CompletedFamily.set(completed + 1);

    AdsManager::Request([&](AdsManager& ads) {
        ads.AnalyticsEvent(mode, level_no, "Complete");
        invoke(&Game_Controller::ShowBigBanner, 0.02);
        ads.ShowInterstitialAd(false);
    });

    GameOver = true;
    engine().set_time_scale(k_level_over);

    const int unlocked = saved::UnlockFamilyLevel.get();
    // Only finishing the newest unlocked level opens another: with 4 stored, level 4 raises it to
    // 5 and a replay of level 2 leaves it. NextLevel then finds 4 against 5 in
    // unlock_next_on_leave and does not raise it a second time.
    if (LevelSelectionHandler::Level_No == unlocked && unlocked <= k_last_level) saved::UnlockFamilyLevel.set(unlocked + 1);

    show_if_set(LevelCompMsg);
    saved::Coins.add(k_coins_per_level);
    GlobalScripts::GameStarted = false;
    show_all(GameUI, false);

    // The last family level opens the day mode.
    if (LevelSelectionHandler::Level_No == k_last_level) saved::UnlockMode.set(1, 1);

    start_routine(&Game_Controller::CompletePanel);
}

Routine Game_Controller::CompletePanel() {
    // Measured in slowed time, this leaves the completion message up for about 3 real seconds. If
    // the interstitial hands the time scale back to 1 meanwhile, the rest passes at once.
    co_await wait(0.003);
    hide_if_set(LevelCompMsg);
    hide_if_set(Car);
    show_if_set(CompletedPanel);
    co_await hold_level_over();
}

// The interstitial of a finished level hands the time scale back to 1 when
// it closes: a result panel stops the world again when it comes up, and once
// more when an overlay still up closes, unless the level went on meanwhile.
Routine Game_Controller::hold_level_over() {
    auto overlay_up = [] {
        AdsManager* ads = AdsManager::Instance.get();
        return ads && ads->routine_running("ShowInterstitialwithDelay");
    };
    // With no overlay up the world is stopped straight away, and the loop below ends without
    // waiting. With one up, nothing is touched until it has closed, because its closing would undo
    // the change.
    if (GameOver && !overlay_up()) engine().set_time_scale(k_level_over);
    while (overlay_up()) co_await next_frame();
    // GameOver is read again after the wait: if Level_Resumed ran while the overlay was up, it is
    // false and the time scale stays at normal speed.
    if (GameOver) engine().set_time_scale(k_level_over);
}

void Game_Controller::LevelFailed() {
    if (GameOver) return;
    AdsManager::Request([&](AdsManager& ads) { ads.AnalyticsEvent(mode, level_no, "Failed"); });

    GameOver = true;
    // Static, so other scripts can ask about the failure without holding a controller.
    // Level_Resumed and the next start clear it.
    isfailed = true;
    engine().set_time_scale(k_level_over);
    play(LevelFailedSound);
    if (Timer* timer = Timer::timemanager.get()) hide_if_set(timer->HurryupSound);
    show_if_set(LevelfailMsg);
    GlobalScripts::GameStarted = false;
    show_all(GameUI, false);

    start_routine(&Game_Controller::Failed_Panel);
}

void Game_Controller::level_timed_out() {
    // The failure runs first and brings the message up; its text is then replaced, so a single
    // message object serves both a timeout and the other failures.
    LevelFailed();
    if (GameObject* msg = LevelfailMsg.get())
        if (Text* t = msg->get_component_in_children<Text>(true)) t->text = "Time's up";
}

Routine Game_Controller::Failed_Panel() {
    co_await wait(0.003);
    hide_if_set(Car);
    hide_if_set(LevelfailMsg);
    hide_time_up_badge();
    // A resume is offered while some are left. With resumeTime at 1, the first failure shows the
    // video panel, Level_Resumed raises totalresume to 1, and the second failure shows
    // FailedPanel.
    if (totalresume < resumeTime)
        show_if_set(watchvideoPanel);
    else
        show_if_set(FailedPanel);
    hide_if_set(MusicSource);

    // The panel is up before the interstitial is requested, about one real second earlier at the
    // 0.001 scale, so the result is already in place when the ad closes.
    co_await wait(0.001);
    AdsManager::Request([&](AdsManager& ads) {
        invoke(&Game_Controller::ShowBigBanner, 0.02);
        ads.ShowInterstitialAd(false);
    });
    co_await hold_level_over();
}

void Game_Controller::Level_Resumed() {
    // The big banner the failure asked for must not come up over the play.
    cancel_invoke("ShowBigBanner");
    isfailed = false;
    GameOver = false;
    // Counted when the resume actually happens, not when it is offered, so turning the offer down
    // uses nothing up. start sets the count back to 0.
    ++totalresume;
    engine().set_time_scale(k_playing);

    music_as_switched();
    hide_if_set(LevelfailMsg);
    hide_if_set(watchvideoPanel);
    hide_time_up_badge();

    GlobalScripts::GameStarted = true;
    show_all(GameUI, true);

    show_if_set(Car);
    set_kinematic(Car, false);
    show_if_set(CarController);

    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
}

// ---- pause, sound and music -----------------------------------------------------

void Game_Controller::Pause() {
    engine().set_time_scale(k_menu_open);
    hide_if_set(MusicSource);
    show_if_set(PausePanel);
    play_click();
    // Reads the stored settings back into the sliders, so that the menu opens with values changed
    // elsewhere, for example by the toggles.
    sliders_from_store();
    // The car is frozen and put away while the menu is open.
    if (isCarActive) {
        hide_if_set(Car);
        set_kinematic(Car, true);
        hide_if_set(CarController);
    }
    // The banner is called for with a short delay, and Resume cancels that call, so a quick pause
    // and resume does not leave the big banner over the play.
    AdsManager::Request([&](AdsManager& ads) {
        invoke(&Game_Controller::ShowBigBanner, 0.02);
        ads.ShowInterstitialAd(true);
    });
}

void Game_Controller::Resume() {
    // A resume within the pause's banner delay: the big banner stays away.
    cancel_invoke("ShowBigBanner");
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
    engine().set_time_scale(k_playing);
    music_as_switched();
    hide_if_set(PausePanel);
    play_click();
    // Pause put the car away; a drive in progress goes on where it stopped.
    if (isCarActive) {
        show_if_set(Car);
        set_kinematic(Car, false);
        show_if_set(CarController);
    }
}

void Game_Controller::Sound(Slider* _slider) {
    // The slider is dereferenced without a test, so whatever control calls this has to pass one.
    // Music has the same precondition.
    sound_slider_moved(*_slider);
    play_click();
}

void Game_Controller::Music(Slider* _slider) {
    music_slider_moved(*_slider);
    play_click();
}

void Game_Controller::SoundToggle() {
    toggle_sound();
    play_click();
}

void Game_Controller::MusicToggle() {
    toggle_music();
    play_click();
}

// ---- leaving the level ----------------------------------------------------------

void Game_Controller::unlock_next_on_leave() {
    const int unlocked = saved::UnlockFamilyLevel.get();
    // Raises the saved value to 11 at most, since it serves only the move to a following level. It
    // does nothing if LevelCompleted has already raised it, but after a skip by ad this is where
    // the next level opens.
    if (LevelSelectionHandler::Level_No == unlocked && unlocked <= k_last_level - 1)
        saved::UnlockFamilyLevel.set(unlocked + 1);
}

void Game_Controller::reload_level() {
    engine().scenes().load_scene(engine().scenes().active_scene()->build_index());
}

void Game_Controller::load_main_menu(const std::string& name) { engine().scenes().load_scene(name); }

void Game_Controller::NextLevel() {
    // A big banner the completion asked for and not yet shown stays away.
    cancel_invoke(&Game_Controller::ShowBigBanner);
    // Levels 0 to 10 lead on to the following one; level 11 has none and goes to the menu, with
    // MainMenu::NextLevel telling the menu how it was reached.
    if (level_no <= k_last_level - 1) {
        unlock_next_on_leave();
        // Must be raised before the reload: the same scene is loaded again, and the new
        // controller's awake reads this static to learn its level.
        ++LevelSelectionHandler::Level_No;
        reload_level();
        AdsManager::Request([](AdsManager& ads) {
            ads.HideBanner(2);
            ads.ShowInterstitialAd(false);
        });
    } else {
        AdsManager::Request([](AdsManager& ads) { ads.HideBanner(2); });
        MainMenu::NextLevel = true;
        load_main_menu("Mainmenu");
    }
    play_click();
}

// Reached through the reward handler that awake registered. It follows NextLevel's path but asks
// for no interstitial, as the player has just watched an ad.
void Game_Controller::OnLevelSkipped() {
    hide_if_set(skipLevel_Panel);
    if (level_no <= k_last_level - 1) {
        unlock_next_on_leave();
        ++LevelSelectionHandler::Level_No;
        reload_level();
    } else {
        MainMenu::NextLevel = true;
        load_main_menu("Mainmenu");
    }
    play_click();
}

void Game_Controller::Restart() {
    AdsManager::Request([](AdsManager& ads) { ads.HideBanner(2); });
    reload_level();
    play_click();
}

void Game_Controller::Home() {
    AdsManager::Request([&](AdsManager& ads) {
        ads.AnalyticsEvent(mode, level_no, "BacktoHome");
        ads.HideBanner(2);
        ads.ShowInterstitialAd(false);
    });
    load_main_menu("MainMenu");
    play_click();
}

void Game_Controller::PauseToMainmenu() {
    AdsManager::Request([&](AdsManager& ads) {
        ads.AnalyticsEvent(mode, level_no, "BacktoHome");
        ads.HideBanner(2);
    });
    load_main_menu("MainMenu");
    play_click();
}

// ---- skipping by rewarded ad ------------------------------------------------------

void Game_Controller::SkipLevelBtn_Method() {
    AdsManager::Request([](AdsManager& ads) { ads.ShowBanner(2); });
    // Slowed, not ended: GameOver stays false, so the level goes on from here once either answer
    // restores the speed.
    engine().set_time_scale(k_menu_open);
    play_click();
    show_if_set(skipLevel_Panel);
}

void Game_Controller::skipPanel_YesBtn_click() {
    // Stored before the ad is requested, so that the kind of reward is on record by the time it
    // can be granted.
    saved::WatchVideoKey.set(saved::WatchVideo::SkipLevel);
    engine().set_time_scale(k_playing);
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
        ads.ShowRewardedAd();
    });
    // Offline the question stays open: nothing can be granted.
    if (device().network_reachable()) hide_if_set(skipLevel_Panel);
}

void Game_Controller::skipPanel_NoBtn_click() {
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
    engine().set_time_scale(k_playing);
    hide_if_set(skipLevel_Panel);
}

void Game_Controller::ShowBigBanner() {
    AdsManager::Request([](AdsManager& ads) { ads.ShowBanner(2); });
}

// ---- level actions ----------------------------------------------------------------

void Game_Controller::WashMouth() {
    const FamilyLevel* l = family_level(level_no);
    if (!l || !l->wash.washes) return;
    GameObject& player = *Player.require("Player");
    // An empty spot name means the shared washposition, which then has to be set. A named spot
    // that is missing from the scene leaves the player in place, and the washing still plays.
    if (l->wash.spot.empty()) place(player, *washposition.require("washposition"));
    else if (GameObject* spot = named(l->wash.spot)) place(player, *spot);
    auto* anim = player.get_component<Animator>();
    if (anim) anim->play("Wash");
    // As long as the wash clips on the base layer, and a little more.
    if (l->wash.completes) invoke(&Game_Controller::LevelCompleted, (anim ? anim->clip_count : 0) + 2.3);
}

void Game_Controller::Pick() {
    plays(Player.get(), "Pick");
    // The completion is held back 3 s to give the pick-up animation time to be seen.
    // LevelCompleted's own GameOver test absorbs a second press in between.
    invoke(&Game_Controller::levelcom1, 3);
}

void Game_Controller::levelcom1() { LevelCompleted(); }

void Game_Controller::Door_open() {
    // Acts on the doors of the whole scene and not just the nearest, collecting them anew at each
    // press, so no list has to be kept up to date.
    for (Door_Action* door : engine().find_objects_of_type<Door_Action>()) door->Open();
    plays(Player.get(), "DoorOpen");
}

void Game_Controller::snakeAttack() {
    if (GameObject* spot = named("MotherPos2")) place(*Player, *spot);
    plays(Player.get(), "Hit_Attack");
    // The damage is applied 1 s after the press, so several blows may be pending at once;
    // snakehealthcheck has to cope with ones that arrive after the last.
    invoke(&Game_Controller::snakehealthcheck, 1);
}

void Game_Controller::snakehealthcheck() {
    Image& bar = *snakeHealthBar.require("snakeHealthBar");
    // A blow still pending when the bar reached zero ends here, which keeps the ending from being
    // scheduled twice.
    if (bar.fill_amount() <= 0) return;
    // From a full bar of 1 it takes four blows: 0.75, 0.5, 0.25, 0. Quarters are exact in binary
    // floating point, so the fourth lands on zero and not just above it.
    bar.set_fill_amount(bar.fill_amount() - 0.25f);
    if (bar.fill_amount() <= 0) {
        enable(PlayerCanvas, false);
        hide_if_set(AttackBtn);
        invoke(&Game_Controller::LevelCompleted, 1.5);
    }
}

void Game_Controller::Fire_Btn() {
    flash();
    camera_to("CamPosFire");
    if (GameObject* spot = named("CookingPos")) place(*Player, *spot);
    show_if_set(StartCamera);
    // Asks played_camera, not PlayerCamera, because another family member may be the one cooking.
    // fireOn uses the same call to bring that camera back, so Player should not change in between.
    hide_if_set(played_camera());
    enable(PlayerCanvas, false);
    start_routine(&Game_Controller::fireOn);
    plays(Player.get(), "Pick");
}

Routine Game_Controller::fireOn() {
    // From the press, the fire appears at 2 s, the soup bowl at 4 s, and at 6 s the view returns
    // to the player together with the cook button. The button comes last so that cooking cannot
    // begin during the cut-scene.
    co_await wait(2);
    show_if_set(Fire);
    co_await wait(2);
    show_if_set(soup_bowl);
    co_await wait(2);
    flash();
    hide_if_set(StartCamera);
    show_if_set(played_camera());
    if (Character_Controller* cc = Character_Controller::instance.get()) show_if_set(cc->CookingBtn);
    speech_box("Please hold the button unless food is cooked.");
}

void Game_Controller::CarActive() {
    flash();
    hide_if_set(Player);
    // Player must still be the figure that was played, since the camera to hide is worked out from
    // it.
    hide_if_set(played_camera());
    enable(PlayerCanvas, false);
    hide_if_set(DummyCar);
    show_if_set(CarCamera);
    show_if_set(CarController);
    show_if_set(Car);
    // Tells Pause and Resume that there is a drive to freeze and pick up again; without it they
    // leave the car objects alone.
    isCarActive = true;
}

void Game_Controller::objectivehide() {
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
    // Just the canvas is switched off. The card object stays active, so scripts on it keep running
    // and it is not seen as disabled.
    if (GameObject* card = objfalse.get())
        if (auto* canvas = card->get_component<Canvas>()) canvas->set_enabled(false);
    set_timer_started();
}

void Game_Controller::objlevelseven() {
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
    if (GameObject* card = objfalsseven.get())
        if (auto* canvas = card->get_component<Canvas>()) canvas->set_enabled(false);
    set_timer_started();
}

// ---- the openings -----------------------------------------------------------------

Routine Game_Controller::StartingAnim() {
    const FamilyLevel* l = family_level(LevelSelectionHandler::Level_No);
    // A level without a record has no opening; the scene then stays as start left it until
    // Game_Start or skip is called.
    if (!l) co_return;
    for (const LevelStep& step : l->opening) {
        // Waits are taken here because only a routine can suspend. The steps between two waits run
        // in one go, so a camera cut and the pose belonging to it appear together.
        if (step.kind == LevelStep::Kind::Wait) co_await wait(step.seconds);
        else run_step(step);
    }
}

// One step of a level's record (family/family_levels.cpp).
void Game_Controller::run_step(const LevelStep& step) {
    using K = LevelStep::Kind;
    switch (step.kind) {
        // A wait that turns up in a set-up or skip list is passed over, as those lists are run
        // straight through by plain functions.
        case K::Wait: break;  // only the opening waits
        case K::Shot: shot(step.name); break;
        case K::CameraTo: camera_to(step.name); break;
        case K::Flash: flash(); break;
        case K::Plays: figure_plays(step.name, step.text); break;
        case K::StandUp:
            // The figure's absence drops the whole step, but a missing spot drops just the move:
            // the figure then stands up where it is.
            if (GameObject* who = named(step.name)) {
                if (GameObject* spot = named(step.text)) place(*who, *spot);
                plays(who, "Sittostand");
            }
            break;
        case K::Animation: enable_animation(step.name, step.on); break;
        case K::Sound: enable_sound(step.name, step.on); break;
        case K::Speech: speech_box(step.text); break;
        // prop is a pointer to a member of this class, so the record can name a controller field
        // without knowing the object. on decides between showing and hiding.
        case K::Show: show_if_set(this->*step.prop, step.on); break;
        case K::HideByName:
            // Uses the engine's search directly and not named, so an object that is already gone
            // is passed over without a warning in the log.
            if (GameObject* o = engine().find(step.name)) o->set_active(false);
            break;
        case K::Objective: write_objective(step.text); break;
        case K::PlaceAtStart: {
            const std::string n = std::to_string(level_no);
            // Both the marker and the figure are demanded here, unlike in the other placement
            // steps: a player put at no defined start would leave the level unplayable.
            GameObject& marker = *Player_Positions.at(std::size_t(level_no)).require("Player_Positions[" + n + "]");
            place(*(this->*step.prop).require(step.name), marker);
            break;
        }
        case K::LevelRoot:
            // A required root makes an absent entry an error, and at() throws for a bad number.
            // Otherwise level_root answers null for these cases and the step does nothing.
            if (step.required) Levels.at(std::size_t(level_no)).require("Levels[" + std::to_string(level_no) + "]")->set_active(true);
            else show_if_set(level_root());
            break;
        case K::Controls: enable(PlayerCanvas, step.on); break;
        case K::ObjectiveCard: show_if_set(ObjectivePanel); break;
        case K::LevelSound:
            if (AudioSource* a = lvl10Sound.get()) a->set_enabled(step.on);
            break;
    }
}

// ---- reflection -------------------------------------------------------------------

void Game_Controller::describe(ComponentType<Game_Controller>& t) {
    using G = Game_Controller;
    using Settings = LevelSettings<GameObject>;
    // The names are spelled exactly like the members. ShowBigBanner is also written as text in the
    // cancel_invoke calls of Pause's and the failure's resume, so renaming it means changing the
    // text there too.
    t.shared_instance("instance", &G::instance)
        .static_field("isfailed", &G::isfailed)
        .static_field("isCarActive", &G::isCarActive)
        // level state
        .field("GameOver", &G::GameOver)
        .field("level_no", &G::level_no)
        .field("mode", &G::mode)
        .field("resumeTime", &G::resumeTime)
        .field("totalresume", &G::totalresume)
        .field("isDebug", &G::isDebug)
        .field("level", &G::level)
        .with(Settings::describe_flags<G>)
        // panels
        .field("ObjectivePanel", &G::ObjectivePanel).required()
        .field("EmptyPanel", &G::EmptyPanel).required()
        .field("LevelCompMsg", &G::LevelCompMsg).required()
        .field("CompletedPanel", &G::CompletedPanel).required()
        .field("LevelfailMsg", &G::LevelfailMsg)
        .field("FailedPanel", &G::FailedPanel)
        .field("watchvideoPanel", &G::watchvideoPanel)
        .field("PausePanel", &G::PausePanel)
        .field("skipLevel_Panel", &G::skipLevel_Panel)
        .field("RateusPanel", &G::RateusPanel)
        .field("AlertPanel", &G::AlertPanel)
        .field("UICanvas", &G::UICanvas)
        .field("GameUI", &G::GameUI)
        .field("dialogText", &G::dialogText)
        .field("snakeHealthBar", &G::snakeHealthBar)
        .field("AttackBtn", &G::AttackBtn)
        .field("objfalse", &G::objfalse)
        .field("objfalsseven", &G::objfalsseven)
        // characters and cameras
        .field("Player", &G::Player).required()
        .field("PlayerMother", &G::PlayerMother)
        .field("playerfather", &G::playerfather)
        .field("playerJhon", &G::playerJhon)
        .field("playerJerry", &G::playerJerry)
        .field("PlayerCamera", &G::PlayerCamera).required()
        .field("PlayerCameraFather", &G::PlayerCameraFather)
        .field("PlayerCameraJhon", &G::PlayerCameraJhon)
        .field("PlayerCameraJerry", &G::PlayerCameraJerry)
        .field("PlayerCanvas", &G::PlayerCanvas)
        .field("StartCamera", &G::StartCamera).required()
        .field("tpCamera", &G::tpCamera)
        .field("DummyPlayer", &G::DummyPlayer)
        .field("DummyBoy", &G::DummyBoy)
        // car
        .field("Car", &G::Car)
        .field("CarCamera", &G::CarCamera)
        .field("CarController", &G::CarController)
        .field("DummyCar", &G::DummyCar)
        // scene props
        .field("Levels", &G::Levels).required()
        .field("Player_Positions", &G::Player_Positions).required()
        .field("Cam_Positions", &G::Cam_Positions)
        .field("washposition", &G::washposition)
        .field("Fire", &G::Fire)
        .field("soup_bowl", &G::soup_bowl)
        .field("lvl10Sound", &G::lvl10Sound)
        .field("mother", &G::mother)
        .field("m_uniform", &G::m_uniform)
        // audio and settings
        .with(Settings::describe_audio<G>)
        .field("ClickSound", &G::ClickSound)
        .field("LevelFailedSound", &G::LevelFailedSound)
        // operations
        .operation("Game_Start", &G::Game_Start)
        .operation("callMethod", &G::callMethod)
        .operation("skip", &G::skip)
        .operation("LevelCompleted", &G::LevelCompleted)
        .operation("LevelFailed", &G::LevelFailed)
        .operation("Level_Resumed", &G::Level_Resumed)
        .operation("Pause", &G::Pause)
        .operation("Resume", &G::Resume)
        .with(Settings::describe_sliders<G>)
        .with(Settings::describe_toggles<G>)
        .operation("NextLevel", &G::NextLevel)
        .operation("Restart", &G::Restart)
        .operation("Home", &G::Home)
        .operation("PauseToMainmenu", &G::PauseToMainmenu)
        .operation("SkipLevelBtn_Method", &G::SkipLevelBtn_Method)
        .operation("skipPanel_YesBtn_click", &G::skipPanel_YesBtn_click)
        .operation("skipPanel_NoBtn_click", &G::skipPanel_NoBtn_click)
        .operation("OnLevelSkipped", &G::OnLevelSkipped)
        .operation("ShowBigBanner", &G::ShowBigBanner)
        .operation("WashMouth", &G::WashMouth)
        .operation("Pick", &G::Pick)
        .operation("levelcom1", &G::levelcom1)
        .operation("Door_open", &G::Door_open)
        .operation("snakeAttack", &G::snakeAttack)
        .operation("snakehealthcheck", &G::snakehealthcheck)
        .operation("Fire_Btn", &G::Fire_Btn)
        .operation("CarActive", &G::CarActive)
        .operation("objectivehide", &G::objectivehide)
        .operation("objlevelseven", &G::objlevelseven)
        .routine("CompletePanel", &G::CompletePanel)
        .routine("Failed_Panel", &G::Failed_Panel)
        .routine("StartingAnim", &G::StartingAnim)
        .routine("fireOn", &G::fireOn);
}

}  // namespace hs
