// The main menu, the mode panel and the day-mode button on the real menu
// scene: what opens first, the coin labels, the two slider readings, the
// quality levels, the links and exit, the mode choice and its next screens,
// the locks and the unlock one second after a watched ad.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "menus/MainMenu.h"
#include "menus/ModeSelection.h"
#include "menus/ThirdMode.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "services/AdsManager.h"
#include "shell/saved_state.h"
#include "tests/menus/menu_fixture.h"

using namespace hs;
using hs::test::register_menu_scene_types;

namespace {

// Checks run against a whole game kept in a temporary data folder: open() starts a host straight
// in the menu scene, and the tests then call the controller's handlers or click real buttons.
// Results are read back from three places: which panels are active, the preference store and the
// fake device. Time moves only through frames() and run(), so a delayed effect needs enough ticks
// before its check. menu(), modes() and store() go through the running host, so open() has to come
// first. The ad tests add an ad manager to the opened scene, which has none of its own.
class MenuTest : public ::testing::Test {
protected:
    // The host goes before the folder, so no running game has its files deleted beneath it.
    void TearDown() override {
        host.reset();
        data.remove_all();
    }

    // Straight into the menu scene; `before` runs once the services exist.
    void open(std::function<void()> before = {}) {
        // open() returns void because the fatal gtest assertion at its end may only be used in a
        // void function.
        GameOptions go;
        go.data_dir = data.path();
        go.assets_dir = std::string(HS_SOURCE_DIR) + "/assets";
        go.register_types = register_menu_scene_types;
        // Running before the first scene is what lets a test plant stored values and flags that
        // the menu then finds at its start.
        go.before_first_scene = std::move(before);
        host = std::make_unique<GameHost>(go);
        host->launch_into("MainMenu");
        // One tick lets the menu's start-up work happen before a test looks at it.
        frames(1);
        ASSERT_TRUE(MainMenu::instance) << "no menu controller in the menu scene";
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) host->tick(1.0 / 60.0);
    }
    // Adding 0.5 rounds to the nearest frame instead of cutting down: 0.9 s gives 54.5, so 54
    // frames, and 0.2 s gives 12.
    void run(double seconds) { frames(int(seconds * 60 + 0.5)); }

    // Looked up on each call rather than kept, so it still finds the controller after a scene
    // reload.
    MainMenu& menu() { return *MainMenu::instance.get(); }
    ModeSelection& modes() { return *menu().ModeSelectionPanel->get_component<ModeSelection>(); }
    static bool shown(const Ref<GameObject>& o) { return o->active_in_hierarchy(); }
    // Locks and highlights are found by child position under the mode button: 2 is the lock
    // overlay, 0 the highlight. Reordering those children in the scene breaks these two helpers.
    bool lock_shown(int mode) { return modes().ModeButtons[mode]->child(2)->active_in_hierarchy(); }
    bool highlight_shown(int mode) { return modes().ModeButtons[mode]->child(0)->active_in_hierarchy(); }
    PrefsStore& store() { return host->services().prefs; }
    Device& dev() { return host->device(); }

    // Declared before the host, so by reverse destruction order the folder outlives it even
    // without TearDown.
    DataFolder data = DataFolder::make_temporary();
    std::unique_ptr<GameHost> host;
};

// ---- opening ----------------------------------------------------------------------

TEST_F(MenuTest, AFreshInstallOpensOnTheMainPanelWithZeroCoinsAndSlidersAtZero) {
    open();
    EXPECT_TRUE(shown(menu().MainPanel));
    EXPECT_FALSE(shown(menu().ModeSelectionPanel));
    EXPECT_FALSE(shown(menu().SettingPanel));
    EXPECT_EQ(host->engine().time().time_scale, 1.0);
    // Pointers to the refs themselves, so that each one can be checked as set before it is
    // followed.
    for (const Ref<Text>* label :
         {&menu().Coins, &menu().Coinstwo, &menu().coinsthree, &menu().coinsfour, &menu().coinsfive}) {
        ASSERT_TRUE(*label);
        EXPECT_EQ((*label)->text, "0") << (*label)->owner()->path();
    }
    EXPECT_FLOAT_EQ(menu().soundslider->value(), 0.0f);
    EXPECT_FLOAT_EQ(menu().musicslider->value(), 0.0f);
    // Nothing stored yet: the sources follow the run's flags, which start on.
    EXPECT_TRUE(shown(menu().SoundSource));
    EXPECT_TRUE(shown(menu().MusicSource));
}

TEST_F(MenuTest, CoinLabelsFollowTheBalanceEveryFrame) {
    open([] { saved::Coins.set(1250); });
    EXPECT_EQ(menu().Coins->text, "1250");
    // Nothing tells the labels of the change; the next tick alone must bring 1250 - 250 = 1000
    // onto the screen.
    saved::Coins.add(-250);
    frames(1);
    EXPECT_EQ(menu().coinsfive->text, "1000");
}

TEST_F(MenuTest, BackFromALastLevelOpensTheModePanelAndClearsTheFlag) {
    open([] { saved::MainMenu::NextLevel = true; });
    EXPECT_TRUE(shown(menu().ModeSelectionPanel));
    EXPECT_FALSE(shown(menu().MainPanel));
    // The flag works once: left set, it would send the following menu start to the mode panel as
    // well.
    EXPECT_FALSE(MainMenu::NextLevel);
}

TEST_F(MenuTest, StoredSliderPositionsAndRunFlagsAreAppliedAtTheStart) {
    open([] {
        saved::Sound.set(0.4f);
        saved::Music.set(1.0f);
        // Flag and stored value disagree on purpose. A stored 0.4 would read as on, yet the sound
        // source must be off; music is stored at 1, which would read as off, yet its source stays
        // on. So the run's flags decide at the start, not the slider positions.
        saved::MainMenu::IsSoundOff = true;
    });
    EXPECT_FLOAT_EQ(menu().soundslider->value(), 0.4f);
    EXPECT_FLOAT_EQ(menu().musicslider->value(), 1.0f);
    EXPECT_FALSE(shown(menu().SoundSource));
    EXPECT_TRUE(shown(menu().MusicSource));
    // Fails only if the key exists with a value other than the 0.4 planted above.
    EXPECT_FALSE(store().has_key("Sound") && store().get_float("Sound", -1) != 0.4f) << "start-up stores nothing new";
}

// ---- settings ---------------------------------------------------------------------

// One reading of the stored value in the menu and in the levels: 1 (the
// knob at the left end) is off, anything less is on.
TEST_F(MenuTest, TheMenuReadsASliderAtOneAsOffAsTheLevelsDoAndStoresTheValueEitherWay) {
    open();
    menu().SettingOn();
    ASSERT_TRUE(shown(menu().SettingPanel));
    struct Case {
        float value;
        bool off;
    };
    // The two cases at 1 have lower values around them, so both sources must go off and come back
    // twice. 0.99 shows that being close to the end still counts as on.
    for (Case c : {Case{0.5f, false}, Case{1.0f, true}, Case{0.99f, false}, Case{1.0f, true}, Case{0.0f, false}}) {
        menu().soundslider->set_value(c.value);
        // The fallback of -1 matches none of the cases, so a value that was never stored cannot
        // pass.
        EXPECT_FLOAT_EQ(store().get_float("Sound", -1), c.value);
        EXPECT_EQ(MainMenu::IsSoundOff, c.off) << c.value;
        EXPECT_EQ(shown(menu().SoundSource), !c.off) << c.value;

        menu().musicslider->set_value(c.value);
        EXPECT_FLOAT_EQ(store().get_float("Music", -1), c.value);
        EXPECT_EQ(MainMenu::IsMusicOff, c.off) << c.value;
        EXPECT_EQ(shown(menu().MusicSource), !c.off) << c.value;
    }
    EXPECT_TRUE(debug_log().contains("Sound off True"));
    EXPECT_TRUE(debug_log().contains("Sound off False"));
    menu().SettingCancel();
    EXPECT_FALSE(shown(menu().SettingPanel));
    EXPECT_TRUE(shown(menu().MainPanel));
}

TEST_F(MenuTest, GraphicsNamesPickQualityLevelsZeroTwoAndFive) {
    open();
    struct Case {
        const char* name;
        int level;
    };
    // Levels 5 and 0 come first, so the 2 for Medium cannot be left over from an earlier case.
    // Names are case-sensitive, and the two unknown ones also end at 2.
    for (Case c : {Case{"High", 5}, Case{"Low", 0}, Case{"Medium", 2}, Case{"Ultra", 2}, Case{"medium", 2}}) {
        menu().Graphics(c.name);
        EXPECT_EQ(dev().quality_level(), c.level) << c.name;
    }
}

TEST_F(MenuTest, LinksOpenTheirAddressesAndExitAsksFirst) {
    open();
    menu().More();
    menu().RateUS();
    menu().PrivacyPolicy();
    // Fatal, because the lines below index three entries. The list keeps the order of the calls.
    ASSERT_EQ(dev().opened_urls().size(), 3u);
    EXPECT_EQ(dev().opened_urls()[0], menu().MoreGames);
    EXPECT_EQ(dev().opened_urls()[1], menu().rateusLink);
    EXPECT_EQ(dev().opened_urls()[2], menu().privacyPlicyLink);

    menu().Exit();
    EXPECT_TRUE(shown(menu().ExitPanel));
    menu().ExitNo();
    EXPECT_FALSE(shown(menu().ExitPanel));
    // Quitting is only recorded as a request on the device, so the test can go on, and refusing
    // must leave no such request behind.
    EXPECT_FALSE(dev().quit_requested());
    menu().Exit();
    menu().ExitYes();
    EXPECT_TRUE(dev().quit_requested());
}

TEST_F(MenuTest, ButtonsPlayTheClickSoundExceptTheSilentOnes) {
    open();
    const int before = menu().ClickSound->plays;
    menu().SetModeIndex(0);
    menu().Select_mode(true);
    menu().earn_coins();
    menu().SettingControls();
    EXPECT_EQ(menu().ClickSound->plays, before);
    menu().Exit();
    menu().ExitNo();
    // One play for Exit and one for ExitNo; the four calls before them added none.
    EXPECT_EQ(menu().ClickSound->plays, before + 2);
}

TEST_F(MenuTest, EarnCoinsNamesTheCoinRewardEvenWithoutAnAdManager) {
    open();
    // States the precondition: with no manager present, the reward key must still be written.
    ASSERT_FALSE(AdsManager::Instance);
    menu().earn_coins();
    EXPECT_EQ(store().get_string("WatchVideoKey", ""), "coin");
}

// ---- mode choice -------------------------------------------------------------------

TEST_F(MenuTest, PlayOpensTheModePanelWithOnlyModeZeroOpenAndNoNextButton) {
    open();
    // Switched on by hand, so that finding it hidden later proves Play() did it.
    menu().nextBtnOnModes->set_active(true);
    menu().Play();
    EXPECT_FALSE(shown(menu().MainPanel));
    EXPECT_TRUE(shown(menu().ModeSelectionPanel));
    EXPECT_FALSE(shown(menu().nextBtnOnModes));
    // The store was empty, so opening the panel itself must have written the key for mode 0.
    EXPECT_EQ(store().get_int("UnlockMode0", 0), 1);
    EXPECT_FALSE(lock_shown(0));
    EXPECT_TRUE(lock_shown(1));
    EXPECT_TRUE(lock_shown(2));
    // Only the Canvas component is disabled here, not its object, and ModtoMAin() has to enable it
    // again.
    EXPECT_FALSE(menu().dailyrewardfase->get_component<Canvas>()->enabled());
    menu().ModtoMAin();
    EXPECT_TRUE(shown(menu().MainPanel));
    EXPECT_FALSE(shown(menu().ModeSelectionPanel));
    EXPECT_TRUE(menu().dailyrewardfase->get_component<Canvas>()->enabled());
}

TEST_F(MenuTest, LocksAreRecomputedEachTimeThePanelOpens) {
    open();
    menu().Play();
    EXPECT_TRUE(lock_shown(2));
    menu().backtomain();
    // Changed while the panel is closed: the lock for mode 2 can only disappear if Play() reads
    // the store again.
    saved::UnlockMode.set(2, 1);
    saved::UnlockMode.set(0, 0);  // a lost key comes back on the next opening
    menu().Play();
    EXPECT_FALSE(lock_shown(2));
    EXPECT_TRUE(lock_shown(1));
    EXPECT_EQ(store().get_int("UnlockMode0", 0), 1);
}

TEST_F(MenuTest, SetModeIndexStoresTheModeNamesAndIgnoresOtherIndexes) {
    open();
    struct Case {
        int index;
        const char* stored;
    };
    // DayMode is stored right before indexes 3 and -1, so both must leave the last valid name in
    // place.
    for (Case c : {Case{2, "FootballMode"}, Case{0, "MorningMode"}, Case{1, "DayMode"}, Case{3, "DayMode"},
                   Case{-1, "DayMode"}}) {
        menu().SetModeIndex(c.index);
        EXPECT_EQ(store().get_string("Mode", ""), c.stored) << c.index;
    }
}

TEST_F(MenuTest, NextFromModesOpensEachModesNextScreen) {
    open();
    struct Case {
        const char* mode;
        bool cars, characters;
    };
    for (Case c : {Case{"MorningMode", true, false}, Case{"DayMode", true, false},
                   Case{"FootballMode", false, true}, Case{"Other", false, false}}) {
        // The previous case may have left one of these open, which would hide a screen that failed
        // to open this time.
        menu().CarSelectioScreen->set_active(false);
        menu().CharacterSelectionPanel->set_active(false);
        menu().Play();
        store().set_string("Mode", c.mode);
        // For an unknown mode the panel still closes, although neither screen opens.
        menu().NextFromModes();
        EXPECT_FALSE(shown(menu().ModeSelectionPanel)) << c.mode;
        EXPECT_EQ(shown(menu().CarSelectioScreen), c.cars) << c.mode;
        EXPECT_EQ(shown(menu().CharacterSelectionPanel), c.characters) << c.mode;
    }
}

TEST_F(MenuTest, ModeButtonsRecordTheModeHighlightAndShowNext) {
    open();
    menu().Play();
    // Goes through the button instead of calling the handler, so the scene's wiring is tested too;
    // the returned result is asserted by the callers.
    auto tap = [](GameObject& o) { return o.get_component<Button>()->click(); };
    ASSERT_TRUE(tap(*modes().ModeButtons[2]));
    EXPECT_EQ(store().get_string("Mode", ""), "FootballMode");
    EXPECT_FALSE(MainMenu::familyMode);
    EXPECT_TRUE(shown(menu().nextBtnOnModes));
    EXPECT_TRUE(highlight_shown(2));

    ASSERT_TRUE(tap(*modes().ModeButtons[0]));
    EXPECT_EQ(store().get_string("Mode", ""), "MorningMode");
    EXPECT_TRUE(MainMenu::familyMode);
    EXPECT_TRUE(highlight_shown(0));
    EXPECT_FALSE(highlight_shown(2));

    // Opening the panel again hides the next button, so its return below is owed to the day-mode
    // button and not to the earlier taps.
    menu().Play();
    ASSERT_TRUE(tap(*modes().ModeButtons[1]));
    EXPECT_EQ(store().get_string("Mode", ""), "DayMode");
    EXPECT_TRUE(shown(menu().nextBtnOnModes)) << "the day-mode button shows next through the menu";
    EXPECT_TRUE(highlight_shown(1));
}

TEST_F(MenuTest, TheLockOverlayOffersTheAdForItsMode) {
    open();
    menu().Play();
    GameObject* lock = modes().ModeButtons[2]->child(2);
    ASSERT_TRUE(lock->get_component<Button>()->click());
    // The reward key stored further down is the same for whichever mode is offered; this field is
    // what remembers which one to unlock.
    EXPECT_EQ(modes().currentMode, 2);
    EXPECT_TRUE(shown(modes().WatchAdScreen));
    modes().HideAdScreen();
    EXPECT_FALSE(shown(modes().WatchAdScreen));
    modes().WatchAdToUnlockMode();
    EXPECT_EQ(store().get_string("WatchVideoKey", ""), "UnlockMode");
}

TEST_F(MenuTest, AWatchedAdUnlocksTheModeOfferedLastOneSecondLater) {
    open();
    menu().Play();
    modes().SelectMode(2);
    // The second offer replaces the first, so mode 1 is unlocked and mode 2 stays locked.
    modes().SelectMode(1);
    modes().UnlockMode();
    run(0.9);
    EXPECT_TRUE(lock_shown(1));
    EXPECT_EQ(store().get_int("UnlockMode1", 0), 0);
    // 54 + 12 = 66 frames, or 1.1 s, so the two checks stand on either side of the one-second
    // delay.
    run(0.2);
    EXPECT_EQ(store().get_int("UnlockMode1", 0), 1);
    EXPECT_EQ(store().get_int("UnlockMode2", 0), 0);
    EXPECT_FALSE(lock_shown(1));
    EXPECT_TRUE(lock_shown(2));
    EXPECT_FALSE(shown(modes().WatchAdScreen));
}

TEST_F(MenuTest, ThirdModeOpensTheScreensAfterTheModePanel) {
    open();
    menu().Play();
    // The component sits on the button of mode 1, beside the usual button parts.
    auto* third = modes().ModeButtons[1]->get_component<ThirdMode>();
    ASSERT_TRUE(third);
    third->SelectMode();
    EXPECT_FALSE(shown(menu().ModeSelectionPanel));
    EXPECT_TRUE(shown(third->GarageScreen));
}

TEST_F(MenuTest, TheCharacterScreenLeadsToTheLevelListOrBackToTheModes) {
    open();
    menu().Play();
    store().set_string("Mode", "FootballMode");
    menu().NextFromModes();
    menu().CharacterselectiontoMainmenu();
    EXPECT_TRUE(shown(menu().ModeSelectionPanel));
    EXPECT_FALSE(shown(menu().CharacterSelectionPanel));
    // Works without another Play(), since the stored mode is still FootballMode.
    menu().NextFromModes();
    menu().charactertolevel();
    EXPECT_FALSE(shown(menu().CharacterSelectionPanel));
    EXPECT_TRUE(shown(menu().levelseon));
}

// ---- with the ad manager ----------------------------------------------------------

class MenuWithAdsTest : public MenuTest {
protected:
    void open_with_ads() {
        open();
        // Added after open(), so the menu has already started without a manager.
        GameObject* ads = host->engine().scenes().active_scene()->create_object("AdsManager");
        ads->add_component<AdsManager>();
        run(3);  // the networks start and load
        ASSERT_TRUE(AdsManager::Instance);
    }
};

TEST_F(MenuWithAdsTest, AWatchedRewardedAdUnlocksTheModeThroughTheRewardDispatch) {
    open_with_ads();
    menu().Play();
    // This click sets the mode to unlock. WatchAdToUnlockMode() then stores the reward key, and
    // the finished ad leads back to the unlock.
    modes().ModeButtons[1]->child(2)->get_component<Button>()->click();
    modes().WatchAdToUnlockMode();
    // Has to cover both the ad and the one-second delay after it.
    run(4);
    EXPECT_EQ(store().get_int("UnlockMode1", 0), 1);
    EXPECT_FALSE(lock_shown(1));
    EXPECT_FALSE(shown(modes().WatchAdScreen));
    EXPECT_EQ(store().get_string("WatchVideoKey", "absent"), "");
}

TEST_F(MenuWithAdsTest, ReachingTheMenuSwitchesInterstitialsOn) {
    open();
    host->fake_device()->set_reachability(Reachability::NotReachable);  // no network start enables them instead
    host->engine().scenes().active_scene()->create_object("AdsManager")->add_component<AdsManager>();
    frames(2);
    ASSERT_TRUE(AdsManager::Instance);
    ASSERT_FALSE(AdsManager::Instance->adSetting.canShowAds);
    // The menu starts again, this time with a manager present, and that start is what must turn
    // ads on.
    host->engine().scenes().load_scene("MainMenu");
    frames(2);
    ASSERT_TRUE(AdsManager::Instance) << "the manager is kept across the load";
    EXPECT_TRUE(AdsManager::Instance->adSetting.canShowAds);
    EXPECT_EQ(store().get_int("ShowAdsNow", 0), 1);
}

}  // namespace
