/*
 * Drives the menu scene by showing and hiding panels in response to named operations, with most
 * buttons also playing the click sound. On start it opens the main or the mode panel, restores the
 * settings controls and puts the small banner back. The mode choice is held in two places:
 * Select_mode sets familyMode, which the level list reads, and SetModeIndex stores the mode name,
 * which NextFromModes uses to pick the next screen. Settings are written to saved preferences as
 * the sliders move, and ads and analytics go through requests to AdsManager.
 */
#include "menus/MainMenu.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/script_lookup.h"
#include "platform/services.h"
#include "platform/show.h"
#include "services/AdsManager.h"

namespace hs {

// Set in awake and cleared in on_destroy, so other screens must test it before use, as
// MotherSelection::BackToModes does.
Ref<MainMenu> MainMenu::instance;

namespace {

void interstitial() {
    AdsManager::Request([](AdsManager& ads) { ads.ShowInterstitialAd(false); });
}

void analytics(const std::string& activity) {
    AdsManager::Request([&](AdsManager& ads) { ads.AnalyticsEvent(activity); });
}

}  // namespace

void MainMenu::click() {
    if (AudioSource* s = ClickSound.get()) s->play();
}

// Switches the Canvas component and not the object, so the display disappears while the object
// itself stays active. A missing object or Canvas is ignored.
void MainMenu::daily_reward_layer(bool on) {
    if (!dailyrewardfase) return;
    if (auto* c = dailyrewardfase->get_component<Canvas>()) c->set_enabled(on);
}

// ---- lifecycle ------------------------------------------------------------------

void MainMenu::awake() {
    instance = this;
    // Reaching the menu means the player has seen the start-up: from now on
    // interstitials may be shown, in this run and the next ones.
    AdsManager::Request([](AdsManager& ads) {
        // Once the stored setting allows ads, later visits to the menu skip the call.
        if (!ads.adSetting.canShowAds) ads.adSetting.EnableInterstitialNow();
    });
}

void MainMenu::start() {
    // Restores normal speed whatever time scale the previous scene left behind.
    engine().set_time_scale(1);
    // NextLevel works once: it is cleared as it is read, so the following visit to the menu opens
    // the main panel again.
    if (NextLevel) {
        NextLevel = false;
        show_if_set(ModeSelectionPanel);
    } else {
        show_if_set(MainPanel);
    }
    SettingControls();
    AdsManager::Request([](AdsManager& ads) {
        // No panel of the menu is open yet: a big banner left on by the
        // level the player came from would cover the menu's buttons.
        ads.HideBanner(2);
        ads.HideBanner(0);
        ads.ShowBanner(0);
    });
}

void MainMenu::update() {
    const std::string coins = std::to_string(saved::Coins.get());
    // Iterates over pointers so that the label references are not copied each frame; a label that
    // is not set is skipped.
    for (const Ref<Text>* label : {&Coins, &Coinstwo, &coinsthree, &coinsfour, &coinsfive})
        if (Text* t = label->get()) t->text = coins;
}

void MainMenu::on_destroy() {
    // If another menu has already run awake, instance points to that one, and clearing it here
    // would cut other screens off from the live menu.
    if (instance.get() == this) instance = nullptr;
}

// ---- settings -------------------------------------------------------------------

void MainMenu::SettingControls() {
    // Set without notification because a normal change would run the slider's handler: Sound and
    // Music play a click and write the preference, which should happen only when the player moves
    // the knob. Both sliders must be assigned, as neither is tested for null.
    soundslider->set_value_without_notify(saved::Sound.get());
    musicslider->set_value_without_notify(saved::Music.get());
    show_if_set(SoundSource, !IsSoundOff);
    show_if_set(MusicSource, !IsMusicOff);
}

void MainMenu::SettingOn() {
    click();
    show_if_set(SettingPanel);
    // Banner 2 is up while the settings are open; SettingCancel hides it and returns to banner 0.
    AdsManager::Request([](AdsManager& ads) { ads.ShowBanner(2); });
}

void MainMenu::SettingCancel() {
    click();
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
    show_if_set(MainPanel);
    hide_if_set(SettingPanel);
}

// The stored value is how far the sound is turned down: 0 (the default, the
// knob at the right end) is full, 1 (the left end) is off. The menu reads it
// as every level does, so a setting chosen here is what play sounds like.
void MainMenu::Sound(Slider* slider) {
    click();
    const float v = slider->value();
    saved::Sound.set(v);
    // Only the far end counts as off: a stored 0.4 leaves the source shown, while 1 hides it.
    IsSoundOff = v >= 1;
    show_if_set(SoundSource, !IsSoundOff);
    debug_log().info(std::string("Sound off ") + (IsSoundOff ? "True" : "False"));
}

void MainMenu::Music(Slider* slider) {
    click();
    const float v = slider->value();
    saved::Music.set(v);
    // Follows the same inverted scale as Sound, with 1 meaning off.
    IsMusicOff = v >= 1;
    show_if_set(MusicSource, !IsMusicOff);
}

void MainMenu::Graphics(const std::string& G_no) {
    click();
    // The -1 stands for no match. Names are compared exactly, so "High" gives level 5 but "high"
    // returns below without touching the device.
    int level = -1;
    if (G_no == "Low") level = 0;
    else if (G_no == "Medium") level = 2;
    else if (G_no == "High") level = 5;
    if (level < 0) return;  // any other name changes nothing
    device().set_quality_level(level);
    debug_log().info("Graphics " + G_no + ": quality level " + std::to_string(level));
}

// ---- main panel -----------------------------------------------------------------

void MainMenu::Play() {
    click();
    AdsManager::Request([](AdsManager& ads) {
        ads.AnalyticsEvent("MainToModes");
        ads.ShowInterstitialAd(false);
    });
    // A mode must be picked again on each visit.
    hide_if_set(nextBtnOnModes);
    hide_if_set(MainPanel);
    show_if_set(ModeSelectionPanel);
    // Hidden from here on until ModtoMAin turns the layer back on.
    daily_reward_layer(false);
}

// Leaves the character panel. It differs only by letter case from backtomain, which leaves the
// mode panel, so an operation name bound with the wrong case closes the wrong one.
void MainMenu::BacktoMain() {
    click();
    show_if_set(MainPanel);
    hide_if_set(CharacterSelectionPanel);
}

void MainMenu::Exit() {
    click();
    show_if_set(ExitPanel);
}

void MainMenu::ExitYes() {
    click();
    device().request_quit();
}

void MainMenu::ExitNo() {
    click();
    show_if_set(MainPanel);
    hide_if_set(ExitPanel);
}

void MainMenu::More() {
    click();
    device().open_url(MoreGames);
}

void MainMenu::RateUS() {
    click();
    device().open_url(rateusLink);
}

void MainMenu::PrivacyPolicy() {
    click();
    device().open_url(privacyPlicyLink);
}

void MainMenu::ShareGame_Method() {
    // The share script is reached by name, which keeps this class independent of its type; a false
    // result means that no such call could be made, and the button then does nothing but log.
    if (!call_script("ShareGame", "shareImage")) debug_log().warning("MainMenu: no share button script in this scene");
}

void MainMenu::earn_coins() {
    // The key has to be written before the ad is requested, since it names the reward that the
    // handlers registered for coin answer to.
    saved::WatchVideoKey.set(saved::WatchVideo::coin);
    AdsManager::Request([](AdsManager& ads) { ads.ShowRewardedAd(); });
}

// ---- mode panel -----------------------------------------------------------------

void MainMenu::Select_mode(bool family_Mode) {
    // Sets the flag that picks the level list and its progress. NextFromModes goes by saved::Mode
    // instead, so a mode button needs SetModeIndex as well, with a matching choice.
    familyMode = family_Mode;
    show_if_set(nextBtnOnModes);
}

// An index other than 0, 1 or 2 keeps the mode stored earlier.
void MainMenu::SetModeIndex(int index) {
    switch (index) {
        case 0: saved::Mode.set(saved::MorningMode); break;
        case 1: saved::Mode.set(saved::DayMode); break;
        case 2: saved::Mode.set(saved::FootballMode); break;
        default: break;
    }
}

void MainMenu::NextFromModes() {
    hide_if_set(ModeSelectionPanel);
    // Morning and day mode share the car screen and football goes to the characters. The mode is
    // read from the preference, so a choice from an earlier visit still counts.
    const std::string mode = saved::Mode.get();
    if (mode == saved::MorningMode) {
        show_if_set(CarSelectioScreen);
        analytics("MorningModetoCars");
    } else if (mode == saved::DayMode) {
        show_if_set(CarSelectioScreen);
        analytics("DayModetoLevels");
    } else if (mode == saved::FootballMode) {
        show_if_set(CharacterSelectionPanel);
        analytics("FootballtoCharacter");
    }
    // Requested after the panels have been switched, so the next screen is already in place behind
    // the ad.
    interstitial();
}

void MainMenu::backtomain() {
    hide_if_set(ModeSelectionPanel);
    show_if_set(MainPanel);
}

// Reverses the panel switch of Play through its own pair of references, and also brings back the
// daily-reward layer and swaps banner 1 for banner 0.
void MainMenu::ModtoMAin() {
    hide_if_set(modesel);
    show_if_set(Mainmenu);
    daily_reward_layer(true);
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(1);
        ads.ShowBanner(0);
    });
}

// In spite of the name this goes back one step, to the mode selection object, and not to the main
// menu.
void MainMenu::CharacterselectiontoMainmenu() {
    hide_if_set(characteroff);
    show_if_set(modesel);
}

void MainMenu::charactertolevel() {
    hide_if_set(charaoff);
    show_if_set(levelseon);
    analytics("CharactertoLevels");
}

void MainMenu::describe(ComponentType<MainMenu>& t) {
    using M = MainMenu;
    t.shared_instance("instance", &M::instance);
    // The class-level flags are registered by the saved-state side, which owns the values that
    // familyMode, NextLevel and the sound flags refer to.
    saved::MainMenu::describe_statics(t);
    t.field("MainPanel", &M::MainPanel)
        .field("ModeSelectionPanel", &M::ModeSelectionPanel)
        .field("CarSelectioScreen", &M::CarSelectioScreen)
        .field("CharacterSelectionPanel", &M::CharacterSelectionPanel)
        .field("SettingPanel", &M::SettingPanel)
        .field("ExitPanel", &M::ExitPanel)
        .field("modesel", &M::modesel)
        .field("Mainmenu", &M::Mainmenu)
        .field("characteroff", &M::characteroff)
        .field("charaoff", &M::charaoff)
        .field("levelseon", &M::levelseon)
        .field("nextBtnOnModes", &M::nextBtnOnModes)
        .field("dailyrewardfase", &M::dailyrewardfase)
        .field("Coins", &M::Coins)
        .field("Coinstwo", &M::Coinstwo)
        .field("coinsthree", &M::coinsthree)
        .field("coinsfour", &M::coinsfour)
        .field("coinsfive", &M::coinsfive)
        .field("SoundSource", &M::SoundSource)
        .field("MusicSource", &M::MusicSource)
        .field("ClickSound", &M::ClickSound)
        .field("soundslider", &M::soundslider)
        .field("musicslider", &M::musicslider)
        .field("rateusLink", &M::rateusLink)
        .field("MoreGames", &M::MoreGames)
        .field("privacyPlicyLink", &M::privacyPlicyLink)
        .operation("SettingControls", &M::SettingControls)
        .operation("Play", &M::Play)
        .operation("BacktoMain", &M::BacktoMain)
        .operation("SettingOn", &M::SettingOn)
        .operation("SettingCancel", &M::SettingCancel)
        .operation("Sound", &M::Sound)
        .operation("Music", &M::Music)
        .operation("Graphics", &M::Graphics)
        .operation("Exit", &M::Exit)
        .operation("ExitYes", &M::ExitYes)
        .operation("ExitNo", &M::ExitNo)
        .operation("More", &M::More)
        .operation("RateUS", &M::RateUS)
        .operation("PrivacyPolicy", &M::PrivacyPolicy)
        .operation("ShareGame_Method", &M::ShareGame_Method)
        .operation("earn_coins", &M::earn_coins)
        .operation("Select_mode", &M::Select_mode)
        .operation("SetModeIndex", &M::SetModeIndex)
        .operation("NextFromModes", &M::NextFromModes)
        .operation("backtomain", &M::backtomain)
        .operation("ModtoMAin", &M::ModtoMAin)
        .operation("CharacterselectiontoMainmenu", &M::CharacterselectiontoMainmenu)
        .operation("charactertolevel", &M::charactertolevel);
}

}  // namespace hs
