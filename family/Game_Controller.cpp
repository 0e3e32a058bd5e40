#include "family/Game_Controller.h"

#include <stdexcept>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "family/Character_Controller.h"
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
constexpr double k_level_over = 0.001;

constexpr int k_last_level = 11;
constexpr int k_coins_per_level = 500;

void show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->set_active(shown);
}

void show_all(const std::vector<Ref<GameObject>>& list, bool shown) {
    for (auto& o : list) show(o, shown);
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
    if (!panel || panel->child_count() == 0) return;
    GameObject* box = panel->child(0);
    box->set_active(true);
    if (auto* text = box->get_component_in_children<Text>(true)) text->text = line;
}

}  // namespace

GameObject* Game_Controller::level_root() const {
    if (level_no < 0 || std::size_t(level_no) >= Levels.size()) return nullptr;
    return Levels[std::size_t(level_no)].get();
}

GameObject* Game_Controller::played_camera() const {
    const GameObject* played = Player.get();
    if (played) {
        if (played == playerfather.get() && PlayerCameraFather) return PlayerCameraFather.get();
        if (played == playerJhon.get() && PlayerCameraJhon) return PlayerCameraJhon.get();
        if (played == playerJerry.get() && PlayerCameraJerry) return PlayerCameraJerry.get();
    }
    return PlayerCamera.get();
}

void Game_Controller::player_back_at_start(int level) {
    GameObject& who = *Player.require();
    who.set_active(true);
    show(PlayerCamera, true);
    enable(PlayerCanvas, true);
    if (level < 0 || std::size_t(level) >= Player_Positions.size())
        throw std::out_of_range("Player_Positions has no start marker for level " + std::to_string(level));
    place(who, *Player_Positions[std::size_t(level)].require());
}

void Game_Controller::flash() { show(EmptyPanel, true); }

void Game_Controller::camera_to(const std::string& marker) {
    if (GameObject* m = named(marker)) StartCamera->copy_placement(*m);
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
    AdsManager::AddRewardHandler(saved::WatchVideo::SkipLevel, *this, &Game_Controller::OnLevelSkipped);
    // A level left while over (0.001) or paused reloads into this scene: play
    // runs at the normal speed from its start, unless the interstitial
    // overlay still holds the game and will hand the time back when it closes.
    AdsManager* ads = AdsManager::Instance.get();
    if (!ads || !ads->routine_running("ShowInterstitialwithDelay")) engine().set_time_scale(k_playing);

    if (Slider* s = SoundSlider.get()) s->set_value_without_notify(saved::Sound.get());
    if (Slider* s = MusicSlider.get()) s->set_value_without_notify(saved::Music.get());
    show(SoundSource, !MainMenu::IsSoundOff);
    show(MusicSource, !MainMenu::IsMusicOff);

    if (isDebug) {
        level_no = level;
        LevelSelectionHandler::Level_No = level;
    } else {
        level_no = LevelSelectionHandler::Level_No;
    }
}

void Game_Controller::start() {
    AdsManager::Request([&](AdsManager& ads) { ads.AnalyticsEvent(mode, level_no, "LevelStart"); });
    show(StartCamera, true);
    show(EmptyPanel, true);
    show(Player, false);
    show(PlayerCamera, false);
    enable(PlayerCanvas, false);
    isfailed = false;
    totalresume = 0;
    if (GameObject* root = level_root()) root->set_active(true);
    if (level_no == 5 && ObjectivePanel) ObjectivePanel->set_active(true);
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(0);
        ads.ShowBanner(0);
    });
    // After the set-up above, so that skip can stop the opening by name.
    start_routine("StartingAnim");
}

void Game_Controller::update() {
    if (Renderer* m = mother.get()) m->set_texture("_DETAIL_MULX2", m_uniform);

    GameObject* car_camera = CarCamera.get();
    if (car_camera && car_camera->active_in_hierarchy()) {
        if (FollowCamera* tp = tpCamera.get()) tp->game_object().set_active(false);
    } else if (FollowCamera* tp = tpCamera.get()) {
        if (tp->game_object().active_in_hierarchy() && car_camera) car_camera->set_active(false);
    } else {
        tpCamera = engine().find_object_of_type<FollowCamera>();
    }
}

void Game_Controller::on_destroy() {
    if (instance.get() == this) instance = nullptr;
    leave_level_seat(LevelMode::Family, *this);
    AdsManager::RemoveRewardHandlers(*this);
}

// ---- play -----------------------------------------------------------------------

void Game_Controller::Game_Start() {
    // The card can be taken before the opening has shown it.
    stop_routine("StartingAnim");
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
    show(StartCamera, false);
    show(ObjectivePanel, false);
    show(EmptyPanel, true);
    set_timer_started();

    show(Player, true);
    show(PlayerCamera, true);
    enable(PlayerCanvas, true);
    const GameObject& start_marker = *Player_Positions.at(std::size_t(level_no)).require();
    Player->set_position(start_marker.position());
    Player->set_rotation(start_marker.rotation());

    play_click();
    GlobalScripts::GameStarted = true;
    GlobalScripts::timeOver = false;
    show_all(GameUI, true);

    LevelSetUp();

    show(MusicSource, !MainMenu::IsMusicOff);
}

void Game_Controller::LevelSetUp() {
    auto hide_dummy_mom = [] {
        if (GameObject* mom = engine().find("DummyMom")) mom->set_active(false);
    };
    auto hide_dummies = [this] {
        show(DummyBoy, false);
        show(DummyPlayer, false);
    };
    switch (level_no) {
        case 0:
            hide_dummy_mom();
            write_objective("Please go to bathroom and wash your hands and mouth.");
            break;
        case 1:
            hide_dummy_mom();
            show(DummyCar, true);
            write_objective("Please go to your bedroom and wake up your husband.");
            break;
        case 2:
        case 3:
            hide_dummy_mom();
            write_objective("Please go child's room and wake them up.");
            break;
        case 4: {
            hide_dummies();
            show(DummyCar, true);
            write_objective("Please go to your room and take your bag and get into the car.");
            place(*Player, *Player_Positions.at(4).require());
            show(PlayerCamera, true);
            show(Player, true);
            break;
        }
        case 5: {
            hide_dummies();
            if (GameObject* root = level_root()) root->set_active(true);
            show(Player, false);
            show(PlayerCamera, false);
            enable(PlayerCanvas, false);
            show(Car, true);
            show(CarCamera, true);
            show(CarController, true);
            place(*Car, *Player_Positions.at(5).require());
            break;
        }
        case 7:
            hide_dummy_mom();
            show(DummyCar, true);
            write_objective("Today is your driving test, please go and get your license.");
            break;
        case 8:
        case 9:
        case 10:
            if (GameObject* root = level_root()) root->set_active(true);
            break;
        default:
            break;
    }
}

void Game_Controller::callMethod() {
    show(StartCamera, false);
    show(ObjectivePanel, false);
    show(EmptyPanel, true);
    set_timer_started();
    if (GameObject* mom = PlayerMother.get(); mom && mom->child_count() > 0) mom->child(0)->set_active(true);
    show(PlayerCamera, true);
    enable(PlayerCanvas, true);
}

void Game_Controller::skip() {
    stop_routine("StartingAnim");
    show(ObjectivePanel, true);
    switch (level_no) {
        case 0:
            camera_to("StandupPosCamera");
            enable_animation("AlarmClock", false);
            enable_sound("AlarmClockSound", false);
            break;
        case 1: camera_to("MomCookingPos_Cam"); break;
        case 2: camera_to("CamPos3"); break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7: camera_to("CamPos1"); break;
        case 8:
        case 10: Levels.at(std::size_t(level_no))->set_active(true); break;
        case 9:
            Levels.at(9)->set_active(true);
            if (AudioSource* s = lvl10Sound.get()) s->set_enabled(false);
            break;
        default: break;
    }
}

// ---- completion and failure ---------------------------------------------------------

void Game_Controller::LevelCompleted() {
    if (GameOver) return;
    const int levels = int(Levels.size());
    const int completed = saved::CompletedFamily.get();
    if (completed < levels - 1 && LevelSelectionHandler::Level_No >= completed) saved::CompletedFamily.set(completed + 1);

    AdsManager::Request([&](AdsManager& ads) {
        ads.AnalyticsEvent(mode, level_no, "Complete");
        invoke("ShowBigBanner", 0.02);
        ads.ShowInterstitialAd(false);
    });

    GameOver = true;
    engine().set_time_scale(k_level_over);

    const int unlocked = saved::UnlockFamilyLevel.get();
    if (LevelSelectionHandler::Level_No == unlocked && unlocked <= k_last_level) saved::UnlockFamilyLevel.set(unlocked + 1);

    show(LevelCompMsg, true);
    saved::Coins.add(k_coins_per_level);
    GlobalScripts::GameStarted = false;
    show_all(GameUI, false);

    // The last family level opens the day mode.
    if (LevelSelectionHandler::Level_No == k_last_level) saved::UnlockMode.set(1, 1);

    start_routine("CompletePanel");
}

Routine Game_Controller::CompletePanel() {
    co_await wait(0.003);
    show(LevelCompMsg, false);
    show(Car, false);
    show(CompletedPanel, true);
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
    if (GameOver && !overlay_up()) engine().set_time_scale(k_level_over);
    while (overlay_up()) co_await next_frame();
    if (GameOver) engine().set_time_scale(k_level_over);
}

void Game_Controller::LevelFailed() {
    if (GameOver) return;
    AdsManager::Request([&](AdsManager& ads) { ads.AnalyticsEvent(mode, level_no, "Failed"); });

    GameOver = true;
    isfailed = true;
    engine().set_time_scale(k_level_over);
    play(LevelFailedSound);
    if (Timer* timer = Timer::timemanager.get()) show(timer->HurryupSound, false);
    show(LevelfailMsg, true);
    GlobalScripts::GameStarted = false;
    show_all(GameUI, false);

    start_routine("Failed_Panel");
}

void Game_Controller::level_timed_out() {
    LevelFailed();
    if (GameObject* msg = LevelfailMsg.get())
        if (Text* t = msg->get_component_in_children<Text>(true)) t->text = "Time's up";
}

Routine Game_Controller::Failed_Panel() {
    co_await wait(0.003);
    show(Car, false);
    show(LevelfailMsg, false);
    if (totalresume < resumeTime)
        show(watchvideoPanel, true);
    else
        show(FailedPanel, true);
    show(MusicSource, false);

    co_await wait(0.001);
    AdsManager::Request([&](AdsManager& ads) {
        invoke("ShowBigBanner", 0.02);
        ads.ShowInterstitialAd(false);
    });
    co_await hold_level_over();
}

void Game_Controller::Level_Resumed() {
    // The big banner the failure asked for must not come up over the play.
    cancel_invoke("ShowBigBanner");
    isfailed = false;
    GameOver = false;
    ++totalresume;
    engine().set_time_scale(k_playing);

    show(MusicSource, !MainMenu::IsMusicOff);
    show(LevelfailMsg, false);
    show(watchvideoPanel, false);

    GlobalScripts::GameStarted = true;
    show_all(GameUI, true);

    show(Car, true);
    set_kinematic(Car, false);
    show(CarController, true);

    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
}

// ---- pause, sound and music -----------------------------------------------------

void Game_Controller::Pause() {
    engine().set_time_scale(k_menu_open);
    show(MusicSource, false);
    show(PausePanel, true);
    play_click();
    if (Slider* s = SoundSlider.get()) s->set_value_without_notify(saved::Sound.get());
    if (Slider* s = MusicSlider.get()) s->set_value_without_notify(saved::Music.get());
    // The car is frozen and put away while the menu is open.
    if (isCarActive) {
        show(Car, false);
        set_kinematic(Car, true);
        show(CarController, false);
    }
    AdsManager::Request([&](AdsManager& ads) {
        invoke("ShowBigBanner", 0.02);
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
    show(MusicSource, !MainMenu::IsMusicOff);
    show(PausePanel, false);
    play_click();
    // Pause put the car away; a drive in progress goes on where it stopped.
    if (isCarActive) {
        show(Car, true);
        set_kinematic(Car, false);
        show(CarController, true);
    }
}

void Game_Controller::Sound(Slider* _slider) {
    const float v = _slider->value();
    saved::Sound.set(v);
    IsSoundOff = v >= 1;
    show(SoundSource, v < 1);
    play_click();
}

void Game_Controller::Music(Slider* _slider) {
    const float v = _slider->value();
    saved::Music.set(v);
    IsMusicOff = v >= 1;
    show(MusicSource, v < 1);
    play_click();
}

void Game_Controller::SoundToggle() {
    MainMenu::IsSoundOff = !MainMenu::IsSoundOff;
    show(SoundSource, !MainMenu::IsSoundOff);
    play_click();
}

void Game_Controller::MusicToggle() {
    MainMenu::IsMusicOff = !MainMenu::IsMusicOff;
    show(MusicSource, !MainMenu::IsMusicOff);
    play_click();
}

// ---- leaving the level ----------------------------------------------------------

void Game_Controller::unlock_next_on_leave() {
    const int unlocked = saved::UnlockFamilyLevel.get();
    if (LevelSelectionHandler::Level_No == unlocked && unlocked <= k_last_level - 1)
        saved::UnlockFamilyLevel.set(unlocked + 1);
}

void Game_Controller::reload_level() {
    engine().scenes().load_scene(engine().scenes().active_scene()->build_index());
}

void Game_Controller::load_main_menu(const std::string& name) { engine().scenes().load_scene(name); }

void Game_Controller::NextLevel() {
    if (level_no <= k_last_level - 1) {
        unlock_next_on_leave();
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

void Game_Controller::OnLevelSkipped() {
    show(skipLevel_Panel, false);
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
    engine().set_time_scale(k_menu_open);
    play_click();
    show(skipLevel_Panel, true);
}

void Game_Controller::skipPanel_YesBtn_click() {
    saved::WatchVideoKey.set(saved::WatchVideo::SkipLevel);
    engine().set_time_scale(k_playing);
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
        ads.ShowRewardedAd();
    });
    // Offline the question stays open: nothing can be granted.
    if (device().network_reachable()) show(skipLevel_Panel, false);
}

void Game_Controller::skipPanel_NoBtn_click() {
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
    engine().set_time_scale(k_playing);
    show(skipLevel_Panel, false);
}

void Game_Controller::ShowBigBanner() {
    AdsManager::Request([](AdsManager& ads) { ads.ShowBanner(2); });
}

// ---- level actions ----------------------------------------------------------------

void Game_Controller::WashMouth() {
    switch (level_no) {
        case 0: {
            place(*Player, *washposition.require());
            auto* anim = Player->get_component<Animator>();
            if (anim) anim->play("Wash");
            // As long as the wash clips on the base layer, and a little more.
            const double clips = anim ? anim->clip_count : 0;
            invoke("LevelCompleted", clips + 2.3);
            break;
        }
        case 1:
            place(*Player, *washposition.require());
            plays(Player.get(), "Wash");
            break;
        case 2:
            if (GameObject* spot = named("HandWashPosition_Jhon")) place(*Player, *spot);
            plays(Player.get(), "Wash");
            break;
        default: break;
    }
}

void Game_Controller::Pick() {
    plays(Player.get(), "Pick");
    invoke("levelcom1", 3);
}

void Game_Controller::levelcom1() { LevelCompleted(); }

void Game_Controller::Door_open() {
    for (Door_Action* door : engine().find_objects_of_type<Door_Action>()) door->Open();
    plays(Player.get(), "DoorOpen");
}

void Game_Controller::snakeAttack() {
    if (GameObject* spot = named("MotherPos2")) place(*Player, *spot);
    plays(Player.get(), "Hit_Attack");
    invoke("snakehealthcheck", 1);
}

void Game_Controller::snakehealthcheck() {
    Image& bar = *snakeHealthBar.require();
    if (bar.fill_amount() <= 0) return;
    bar.set_fill_amount(bar.fill_amount() - 0.25f);
    if (bar.fill_amount() <= 0) {
        enable(PlayerCanvas, false);
        show(AttackBtn, false);
        invoke("LevelCompleted", 1.5);
    }
}

void Game_Controller::Fire_Btn() {
    flash();
    camera_to("CamPosFire");
    if (GameObject* spot = named("CookingPos")) place(*Player, *spot);
    show(StartCamera, true);
    show(played_camera(), false);
    enable(PlayerCanvas, false);
    start_routine("fireOn");
    plays(Player.get(), "Pick");
}

Routine Game_Controller::fireOn() {
    co_await wait(2);
    show(Fire, true);
    co_await wait(2);
    show(soup_bowl, true);
    co_await wait(2);
    flash();
    show(StartCamera, false);
    show(played_camera(), true);
    if (Character_Controller* cc = Character_Controller::instance.get()) show(cc->CookingBtn, true);
    speech_box("Please hold the button unless food is cooked.");
}

void Game_Controller::CarActive() {
    flash();
    show(Player, false);
    show(played_camera(), false);
    enable(PlayerCanvas, false);
    show(DummyCar, false);
    show(CarCamera, true);
    show(CarController, true);
    show(Car, true);
    isCarActive = true;
}

void Game_Controller::objectivehide() {
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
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
    const int n = LevelSelectionHandler::Level_No;
    if (n > 10) co_return;
    switch (n) {
        case 0:
            co_await wait(5);
            shot("CameraSleepPos");
            co_await wait(5);
            shot("CameraClockPos");
            enable_animation("AlarmClock", true);
            enable_sound("AlarmClockSound", true);
            co_await wait(3);
            flash();
            if (GameObject* mom = named("DummyMom")) {
                if (GameObject* spot = named("StandupPos")) place(*mom, *spot);
                plays(mom, "Sittostand");
            }
            camera_to("StandupPosCamera");
            enable_animation("AlarmClock", false);
            enable_sound("AlarmClockSound", false);
            co_await wait(3);
            show(ObjectivePanel, true);
            enable_animation("AlarmClock", false);
            break;
        case 1:
            figure_plays("DummyMom", "Sit");
            co_await wait(4.5);
            shot("MomCookingPos_Cam");
            co_await wait(5);
            show(ObjectivePanel, true);
            break;
        case 2:
            figure_plays("DummyMom", "Sit");
            figure_plays("DummyFather", "Sit");
            co_await wait(5);
            shot("CamPos1");
            co_await wait(4.5);
            shot("CamPos2");
            co_await wait(4.5);
            shot("CamPos3");
            figure_plays("DummyMom", "Sittostand");
            co_await wait(2.5);
            show(ObjectivePanel, true);
            break;
        case 3:
            figure_plays("DummyMom", "CookingF");
            figure_plays("DummyFather", "Sit");
            figure_plays("Jhon", "SitFist");
            figure_plays("Jerry", "SitFist");
            co_await wait(5);
            shot("CamPos1");
            co_await wait(2.5);
            show(ObjectivePanel, true);
            break;
        case 4:
            figure_plays("DummyFather", "Sit");
            figure_plays("Jhon", "SitFist");
            figure_plays("Jerry", "SitFist");
            figure_plays("DummyMom", "Talking");
            speech_box("Please take your bags and get into the car, i am waiting for you in car. ");
            show(DummyCar, true);
            co_await wait(5);
            shot("CamPos1");
            co_await wait(4);
            show(ObjectivePanel, true);
            break;
        case 5:
            camera_to("CamPos1");
            show(ObjectivePanel, true);
            break;
        case 7:
            co_await wait(4.5);
            shot("CamPos1");
            co_await wait(4);
            show(ObjectivePanel, true);
            break;
        case 8:
            figure_plays("DummyFather", "Sit");
            show(ObjectivePanel, true);
            break;
        case 9:
            show(ObjectivePanel, true);
            if (AudioSource* s = lvl10Sound.get()) s->set_enabled(true);
            break;
        default:  // 6 and 10
            show(ObjectivePanel, true);
            break;
    }
}

// ---- reflection -------------------------------------------------------------------

void Game_Controller::describe(ComponentType<Game_Controller>& t) {
    using G = Game_Controller;
    t.static_field("instance", &G::instance)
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
        .field("IsSoundOff", &G::IsSoundOff)
        .field("IsMusicOff", &G::IsMusicOff)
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
        .field("SoundSource", &G::SoundSource)
        .field("MusicSource", &G::MusicSource)
        .field("SoundSlider", &G::SoundSlider)
        .field("MusicSlider", &G::MusicSlider)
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
        .operation_with<Slider*>("Sound", [](G& g, Slider* s) { g.Sound(s); })
        .operation_with<Slider*>("Music", [](G& g, Slider* s) { g.Music(s); })
        .operation("Sound", [](G& g) { g.SoundToggle(); })
        .operation("Music", [](G& g) { g.MusicToggle(); })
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
