// The family/football level list and the day-mode level list, on small
// scenes built in code over a running game with a fresh preference store.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "menus/LevelManager.h"
#include "menus/LevelSelectionHandler.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/services.h"
#include "shell/saved_state.h"
#include "tests/menus/menu_fixture.h"

namespace hs::test {
namespace {

using MenuGame = MenuSceneTest;

// ---- the family and football list ----------------------------------------------------

constexpr int k_lock = 0, k_highlight = 1, k_status = 3;

// Tests two level lists of the menu, the family/football one and the day-mode one, each on a scene
// built in code. LevelList and DayList keep raw pointers to what the builders create, so checks
// can read a tile's parts by child position. A test sets mode, keys and coins in the launch hook,
// runs a frame so the list reads them, then calls the list's methods and looks at tiles, panels
// and stored values. Tests that launch in a loop quit the host before the next round.
struct LevelList {
    GameObject* panel = nullptr;
    LevelSelectionHandler* list = nullptr;
    std::vector<GameObject*> buttons;
    GameObject *play = nullptr, *pricePanel = nullptr, *alertPanel = nullptr, *promo = nullptr, *loadingPanel = nullptr;
    Scrollbar* slider = nullptr;
    Image* bar = nullptr;
    Text *coins = nullptr, *priceText = nullptr;

    // These helpers ask for a part's own flag, not its visibility, so they still answer when the
    // whole panel is hidden.
    bool locked(int i) const { return buttons[i]->child(k_lock)->active_self(); }
    bool highlighted(int i) const { return buttons[i]->child(k_highlight)->active_self(); }
    bool labelled(int i) const { return buttons[i]->child(k_status)->active_self(); }
    const std::string& lock_label(int i) const { return buttons[i]->child(k_lock)->child(0)->get_component<Text>()->text; }
    const std::string& label(int i) const { return buttons[i]->child(k_status)->get_component<Text>()->text; }
    // Counting the lit tiles lets a test show that the old highlight went out as well as that the
    // new one came on.
    int highlights() const {
        int n = 0;
        for (std::size_t i = 0; i < buttons.size(); ++i) n += highlighted(static_cast<int>(i));
        return n;
    }
};

// Twenty buttons as the menu has them: lock, highlight, number, status label.
// Level n costs 100 × n coins.
LevelList make_level_list(Scene& s, int count = 20) {
    LevelList l;
    GameObject* canvas = s.create_object("Canvas");
    l.panel = s.create_object("LevelsPanel", canvas);
    l.list = l.panel->add_component<LevelSelectionHandler>();
    for (int i = 0; i < count; ++i) {
        GameObject* b = s.create_object("Level" + std::to_string(i), l.panel);
        b->add_component<Button>();
        // The order in which the children are created fixes their positions: lock 0, highlight 1,
        // number 2, status 3. The k_ constants rely on it. The "?" texts show whether the list has
        // written to a label.
        s.create_object("Label", s.create_object("Lock", b))->add_component<Text>()->text = "?";
        s.create_object("Highlight", b)->set_active(false);
        s.create_object("Number", b)->add_component<Text>()->text = std::to_string(i + 1);
        s.create_object("Status", b)->add_component<Text>()->text = "?";
        l.buttons.push_back(b);
        l.list->LevelsBtn.push_back(b);
        // Prices follow the index, not the number on the tile: the tile at index 5 reads 6 and
        // costs 500.
        l.list->LevelsPrice.push_back(100 * i);
    }
    l.list->lockIndex = k_lock;
    l.list->HighlightIndex = k_highlight;
    // The starting states matter: the promo starts shown and the alert panels hidden, so a test
    // can see the list change them.
    auto make = [&](const char* name, bool active) {
        GameObject* o = s.create_object(name, canvas);
        o->set_active(active);
        return o;
    };
    l.play = make("PlayBtn", true);
    l.pricePanel = make("LevelPricePanel", false);
    l.alertPanel = make("unlockAlertPanel", false);
    l.promo = make("extraCrossPromo", true);
    l.loadingPanel = make("LoadingPanel", false);
    l.priceText = s.create_object("UnlockPricetext", l.pricePanel)->add_component<Text>();
    l.coins = s.create_object("Coins", l.panel)->add_component<Text>();
    l.slider = s.create_object("Scrollbar", l.panel)->add_component<Scrollbar>();
    l.bar = s.create_object("Bar", l.loadingPanel)->add_component<Image>();
    // Empties the bar, so any fill seen later comes from loading.
    l.bar->set_fill_amount(0);
    l.list->PlayBtn = l.play;
    l.list->LevelPricePanel = l.pricePanel;
    l.list->unlockAlertPanel = l.alertPanel;
    l.list->UnlockPricetext = l.priceText;
    l.list->extraCrossPromo = l.promo;
    l.list->levelslider = l.slider;
    l.list->Coins = l.coins;
    l.list->ButtonClick = s.create_object("Click", canvas)->add_component<AudioSource>();
    l.list->LoadingPanel = l.loadingPanel;
    l.list->loadingimg = l.bar;
    return l;
}

using LevelSelection = MenuGame;

TEST_F(LevelSelection, FreshFamilyListOpensLevelZeroAndHidesTheFootballButtons) {
    LevelList l;
    launch([] { saved::MainMenu::familyMode = true; }, [&](Scene& s) { l = make_level_list(s); });
    EXPECT_EQ(saved::LevelSelectionHandler::Level_No, 19);  // until the list has had its first frame
    frames(1);
    EXPECT_EQ(saved::LevelSelectionHandler::Level_No, 0);
    EXPECT_FALSE(l.locked(0));
    EXPECT_TRUE(l.labelled(0));
    EXPECT_EQ(l.label(0), "Unlocked");
    EXPECT_TRUE(l.highlighted(0));
    EXPECT_EQ(l.highlights(), 1);
    // The family list has 12 levels, indices 0 to 11. The other eight buttons are switched off,
    // not merely locked.
    for (int i = 1; i <= 11; ++i) {
        EXPECT_TRUE(l.buttons[i]->active_in_hierarchy()) << i;
        EXPECT_TRUE(l.locked(i)) << i;
        EXPECT_FALSE(l.labelled(i)) << i;
    }
    for (int i = 12; i < 20; ++i) EXPECT_FALSE(l.buttons[i]->active_self()) << i;
    EXPECT_FALSE(l.promo->active_self());
    EXPECT_EQ(l.coins->text, "0");
}

// Each list reads its own key pair and shows its own buttons.
TEST_F(LevelSelection, EachListReadsItsOwnKeys) {
    struct Case {
        bool family;
        int shown_buttons;
        bool promo;
    };
    // The list's own keys get 3 and 1 and the other list's get 9 and 8, so reading the wrong pair
    // would give other numbers in every check.
    for (const Case c : {Case{true, 12, false}, Case{false, 20, true}}) {
        SCOPED_TRACE(c.family ? "family" : "football");
        LevelList l;
        launch(
            [&] {
                saved::MainMenu::familyMode = c.family;
                // The other list's keys are set too, to show they are not read.
                (c.family ? saved::UnlockFamilyLevel : saved::UnlockFootballLevel).set(3);
                (c.family ? saved::CompletedFamily : saved::CompletedFootball).set(1);
                (c.family ? saved::UnlockFootballLevel : saved::UnlockFamilyLevel).set(9);
                (c.family ? saved::CompletedFootball : saved::CompletedFamily).set(8);
            },
            [&](Scene& s) { l = make_level_list(s); });
        frames(1);
        EXPECT_EQ(l.list->unlocked, 3);
        EXPECT_EQ(l.list->Completed, 1);
        EXPECT_EQ(saved::LevelSelectionHandler::Level_No, 3);
        // Completed is 1, so tiles 0 and 1 read as completed. Tiles 2 and 3 are within the unlock
        // of 3 but not completed.
        const std::vector<std::string> labels = {"Completed", "Completed", "Unlocked", "Unlocked"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(l.locked(i)) << i;
            EXPECT_EQ(l.label(i), labels[i]) << i;
        }
        EXPECT_TRUE(l.locked(4));
        EXPECT_FALSE(l.labelled(4));
        EXPECT_TRUE(l.highlighted(3));
        int shown = 0;
        for (auto* b : l.buttons) shown += b->active_self();
        EXPECT_EQ(shown, c.shown_buttons);
        EXPECT_EQ(l.promo->active_self(), c.promo);
        host->quit();
    }
}

TEST_F(LevelSelection, ScrollbarJumpsToTheEndFromLevelTwelveAndNothingIsIndexedPastTheLastButton) {
    struct Case {
        int unlocked;
        float slider;
        int highlight;  // -1: none
    };
    // An unlock of 11 leaves the scrollbar at 0, and 12 and 19 send it to 1. Values of 20 and 35
    // lie past the last index, 19: no tile is highlighted and the scrollbar stays at 0.
    for (const Case c : {Case{11, 0, 11}, Case{12, 1, 12}, Case{19, 1, 19}, Case{20, 0, -1}, Case{35, 0, -1}}) {
        SCOPED_TRACE("UnlockFootballLevel " + std::to_string(c.unlocked));
        LevelList l;
        launch([&] { saved::UnlockFootballLevel.set(c.unlocked); }, [&](Scene& s) { l = make_level_list(s); });
        frames(2);
        EXPECT_FLOAT_EQ(l.slider->value(), c.slider);
        EXPECT_EQ(l.highlights(), c.highlight < 0 ? 0 : 1);
        if (c.highlight >= 0) {
            EXPECT_TRUE(l.highlighted(c.highlight));
        }
        // The unlock value is itself an open level: with 11 stored, tile 11 is open and tile 12
        // locked. With 20 or 35, no tile is locked.
        for (int i = 0; i < 20; ++i) EXPECT_EQ(l.locked(i), i > c.unlocked) << i;
        if (c.unlocked >= 19) {
            // The last tile can still be picked when the stored value is larger than its index.
            l.list->Select_Level(19);
            EXPECT_EQ(l.label(19), "Selected");
        }
        EXPECT_EQ(debug_log().count_errors(), 0u);
        host->quit();
    }
}

TEST_F(LevelSelection, ShortCoinsOpenThePriceMessage) {
    LevelList l;
    launch(
        [] {
            saved::MainMenu::familyMode = true;
            // One coin short of the 500 that level 5 costs.
            saved::Coins.set(499);
        },
        [&](Scene& s) { l = make_level_list(s); });
    frames(1);
    l.list->Select_Level(5);
    // Picking a locked level already makes it the current one. lockedlevel records which level the
    // purchase is about.
    EXPECT_EQ(saved::LevelSelectionHandler::Level_No, 5);
    EXPECT_EQ(l.list->lockedlevel, 5);
    EXPECT_EQ(l.priceText->text, "You need 500 coins to unlock this level, you can watch video to earn coins.");
    EXPECT_TRUE(l.pricePanel->active_self());
    EXPECT_FALSE(l.play->active_self());
    EXPECT_FALSE(l.alertPanel->active_self());
    // Buying anyway changes nothing.
    l.list->buy_Level();
    EXPECT_EQ(saved::Coins.get(), 499);
    // The refused purchase must not write the key at all, not even with its old value.
    EXPECT_FALSE(saved::UnlockFamilyLevel.present());
    l.list->CancelAlerts();
    EXPECT_FALSE(l.pricePanel->active_self());
    EXPECT_FALSE(l.alertPanel->active_self());
}

// Locked tiles say what the shop charges, in the form every price takes.
TEST_F(LevelSelection, LockedTilesAndThePriceMessageWritePricesInCoinsWithThousandsSeparated) {
    LevelList l;
    launch(
        [] {
            saved::MainMenu::familyMode = false;
            // Leaves tiles 0 to 3 open, so tile 3 is the last whose lock text stays untouched and
            // tile 4 the first with a price.
            saved::UnlockFootballLevel.set(3);
        },
        [&](Scene& s) { l = make_level_list(s); });
    frames(1);
    EXPECT_EQ(l.lock_label(4), "Locked\n400 coins");
    EXPECT_EQ(l.lock_label(15), "Locked\n1,500 coins");
    EXPECT_EQ(l.lock_label(19), "Locked\n1,900 coins");
    EXPECT_EQ(l.lock_label(3), "?") << "an unlocked tile's lock is left alone";
    // No coins are stored, so picking level 12 leads to the price message and not to the purchase
    // question.
    l.list->Select_Level(12);
    EXPECT_EQ(l.priceText->text, "You need 1,200 coins to unlock this level, you can watch video to earn coins.");
}

TEST_F(LevelSelection, BuyingLevelFiveUnlocksEveryLevelUpToIt) {
    LevelList l;
    launch(
        [] {
            saved::MainMenu::familyMode = true;
            saved::UnlockFamilyLevel.set(2);
            saved::Coins.set(700);
        },
        [&](Scene& s) { l = make_level_list(s); });
    frames(1);
    l.list->Select_Level(5);
    // 700 coins cover the price of 500, so the question opens in place of the price message.
    EXPECT_TRUE(l.alertPanel->active_self());
    EXPECT_FALSE(l.pricePanel->active_self());
    EXPECT_TRUE(l.play->active_self());  // left as it was
    l.list->buy_Level();
    EXPECT_EQ(saved::UnlockFamilyLevel.get(), 5);
    // Only level 5 is paid for, 700 - 500 = 200. Levels 3 and 4 open with it at no extra charge.
    EXPECT_EQ(saved::Coins.get(), 200);
    EXPECT_EQ(l.coins->text, "200");
    // Locks go in the same step as the labels come: no tile is drawn with both.
    for (int i = 3; i <= 5; ++i) EXPECT_FALSE(l.locked(i)) << i;
    // No frame has run since the purchase, so this would catch a lock that is removed only in a
    // later update.
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(l.locked(i) && l.labelled(i)) << i;
    EXPECT_FALSE(l.alertPanel->active_self());
    EXPECT_TRUE(l.play->active_self());
    EXPECT_EQ(l.list->unlocked, 5);
    EXPECT_EQ(saved::LevelSelectionHandler::Level_No, 5);
    // The bought tile reads as the one Play starts; the ones it unlocked say so.
    EXPECT_EQ(l.label(5), "Selected");
    EXPECT_TRUE(l.highlighted(5));
    EXPECT_EQ(l.highlights(), 1);
    for (int i = 3; i <= 4; ++i) {
        EXPECT_TRUE(l.labelled(i)) << i;
        EXPECT_EQ(l.label(i), "Unlocked") << i;
    }
    EXPECT_FALSE(l.labelled(6));
    // After another frame the state must be the same: 3 and 4 open, 6 still locked.
    frames(1);
    EXPECT_FALSE(l.locked(3));
    EXPECT_FALSE(l.locked(4));
    EXPECT_TRUE(l.locked(6));
    // A second buy of the same level is refused once it is no longer the one picked.
    saved::LevelSelectionHandler::Level_No = 4;
    l.list->buy_Level();
    EXPECT_EQ(saved::Coins.get(), 200);
}

TEST_F(LevelSelection, PickingAnUnlockedLevelMarksItSelected) {
    LevelList l;
    launch(
        [] {
            saved::MainMenu::familyMode = true;
            saved::UnlockFamilyLevel.set(3);
            saved::CompletedFamily.set(1);
        },
        [&](Scene& s) { l = make_level_list(s); });
    frames(1);
    // Opened by hand, so that the check below can see Select_Level close it.
    l.pricePanel->set_active(true);
    l.list->Select_Level(1);
    EXPECT_EQ(l.label(0), "Completed");
    // Level 1 is completed, but being picked takes the place of that label. Tile 0 keeps
    // "Completed", and the highlight moves here from tile 3.
    EXPECT_EQ(l.label(1), "Selected");
    EXPECT_EQ(l.label(2), "Unlocked");
    EXPECT_TRUE(l.highlighted(1));
    EXPECT_EQ(l.highlights(), 1);
    EXPECT_TRUE(l.play->active_self());
    EXPECT_FALSE(l.pricePanel->active_self());
    EXPECT_EQ(saved::LevelSelectionHandler::Level_No, 1);
}

TEST_F(LevelSelection, HidingTheListResetsItForTheNextOpening) {
    LevelList l;
    launch(
        [] {
            saved::MainMenu::familyMode = true;
            saved::UnlockFamilyLevel.set(2);
        },
        [&](Scene& s) { l = make_level_list(s); });
    frames(1);
    // Hiding the panel does the reset at once; the checks follow without a frame in between.
    l.panel->set_active(false);
    EXPECT_TRUE(debug_log().contains("Unlockedf2"));
    for (int i = 0; i <= 2; ++i) EXPECT_TRUE(l.locked(i)) << i;
    EXPECT_FALSE(l.highlighted(2));
    // Football next time: the reset already shows its buttons; opening reads its keys.
    saved::MainMenu::familyMode = false;
    // Written before the panel is shown again, because opening is when the key is read.
    saved::UnlockFootballLevel.set(0);
    l.panel->set_active(true);
    EXPECT_TRUE(l.buttons[15]->active_self());
    EXPECT_TRUE(l.promo->active_self());
    // Level 0 is open at an unlock of 0. The reset had locked it, so this lock was taken off by
    // the reopening.
    EXPECT_FALSE(l.locked(0));
    EXPECT_TRUE(l.locked(1));
    EXPECT_TRUE(l.highlighted(0));
}

// The bar fills in ten seconds of game time however fast the scene loads.
TEST_F(LevelSelection, PlayHoldsTheLevelSceneBackUntilTheBarIsFull) {
    for (bool family : {true, false}) {
        SCOPED_TRACE(family ? "family" : "football");
        LevelList l;
        launch([&] { saved::MainMenu::familyMode = family; }, [&](Scene& s) { l = make_level_list(s); });
        frames(1);
        l.list->GameStart();
        EXPECT_TRUE(l.loadingPanel->active_self());
        EXPECT_TRUE(l.list->IsLoading);
        // 540 frames are 9 s at 60 frames a second, nine tenths of the bar's ten seconds.
        frames(60 * 9);
        EXPECT_EQ(scene_name(), "Menu");
        EXPECT_NEAR(l.bar->fill_amount(), 0.9, 0.01);
        // Progress stops at 0.9 while activation is not allowed, so this value means the load is
        // waiting, not still working.
        EXPECT_NEAR(l.list->asyncOperation.progress, 0.9, 0.001);  // loaded, held back
        EXPECT_FALSE(l.list->asyncOperation.allowSceneActivation);
        // 602 frames in all, just over ten seconds, which leaves a little room for the scene
        // change itself.
        frames(62);
        EXPECT_EQ(scene_name(), family ? "GamePlay" : "Football_Mode");
        host->quit();
    }
}

// ---- the day-mode list ----------------------------------------------------------------

struct DayList {
    LevelManager* list = nullptr;
    std::vector<GameObject*> buttons;
    GameObject* loading = nullptr;
    Image* bar = nullptr;
    // b is the tile and c the position of its part, the same order as in the other list, so the k_
    // constants serve both.
    GameObject* child(int b, int c) const { return buttons[b]->child(c); }
    const std::string& label(int b) const { return child(b, k_status)->get_component<Text>()->text; }
};

DayList make_day_list(Scene& s, int count = 5) {
    DayList d;
    GameObject* panel = s.create_object("DayLevels");
    d.list = panel->add_component<LevelManager>();
    for (int i = 0; i < count; ++i) {
        GameObject* b = s.create_object("DayLevel" + std::to_string(i), panel);
        // Only level 0 starts clickable and without a lock. The list is expected to open the
        // others from their keys.
        b->add_component<Button>()->interactable = i == 0;
        s.create_object("Lock", b)->set_active(i != 0);
        s.create_object("Highlight", b)->set_active(false);
        s.create_object("Number", b)->add_component<Text>();
        s.create_object("Status", b)->add_component<Text>()->text = "Locked";
        d.buttons.push_back(b);
        d.list->Levels.push_back(b);
    }
    d.loading = s.create_object("Loading");
    d.loading->set_active(false);
    d.bar = s.create_object("Bar", d.loading)->add_component<Image>();
    d.bar->set_fill_amount(0);
    d.list->loading = d.loading;
    d.list->slider = d.bar;
    return d;
}

using DayModeList = MenuGame;

TEST_F(DayModeList, LabelsFollowTheUnlockAndCompletedKeys) {
    DayList d;
    launch(
        [] {
            // Level 3 gets no key, so one row covers a level that stays locked between open ones.
            saved::Level.set(1, 1);
            saved::Level.set(2, 1);
            saved::CompletedM3.set(2);
            saved::Level.set(4, 1);
        },
        [&](Scene& s) {
            d = make_day_list(s);
            d.child(4, k_status)->set_active(false);  // a hidden "Unlocked" label stays hidden
        });
    // The class-level instance is already set when the launch returns, before the first frame.
    EXPECT_EQ(LevelManager::insatnce.get(), d.list);
    frames(1);
    struct Row {
        bool clickable, locked, label_shown;
        const char* label;
    };
    // The tiles start out reading "Locked". Row 0 still does although it is clickable, because the
    // list leaves it alone. With CompletedM3 at 2, rows 1 and 2 become "Complete". Row 4 changes
    // its text without showing the label that was hidden.
    const Row rows[] = {
        {true, false, true, "Locked"},      // level 0: never touched
        {true, false, true, "Complete"},    // 1 ≤ CompletedM3
        {true, false, true, "Complete"},    // 2 ≤ CompletedM3
        {false, true, false, "Locked"},     // no key: label hidden
        {true, false, false, "Unlocked"},   // unlocked, not completed: label left hidden
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("day level " + std::to_string(i));
        EXPECT_EQ(d.buttons[i]->get_component<Button>()->interactable, rows[i].clickable);
        EXPECT_EQ(d.child(i, k_lock)->active_self(), rows[i].locked);
        EXPECT_EQ(d.child(i, k_status)->active_self(), rows[i].label_shown);
        EXPECT_EQ(d.label(i), rows[i].label);
    }
}

TEST_F(DayModeList, SelectingStoresTheLevelAndMovesTheHighlight) {
    DayList d;
    // An empty first argument means no preparation: no level key is stored here.
    launch({}, [&](Scene& s) { d = make_day_list(s); });
    frames(1);
    d.list->SelectLevel(1);
    // The second choice must undo the first, or tiles 1 and 3 would both be lit. Level 3 can be
    // chosen by this call although it has no key.
    d.list->SelectLevel(3);
    EXPECT_EQ(saved::CurrentLevel.get(), 3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.child(i, k_highlight)->active_self(), i == 3) << i;
        // Selecting writes "Complete" on all the other tiles, whether or not they were ever
        // completed.
        EXPECT_EQ(d.label(i), i == 3 ? "Selected" : "Complete") << i;
    }
}

TEST_F(DayModeList, PlayShowsThePanelAndLoadsTheDayModeScene) {
    DayList d;
    launch({}, [&](Scene& s) { d = make_day_list(s); });
    frames(1);
    d.list->SelectedLevelPlay();
    EXPECT_TRUE(d.loading->active_self());
    // 60 frames are 1 s, still inside the wait, so the bar is empty and the menu scene active.
    // Another 60 bring it to 2 s, past the wait and the load.
    frames(60);  // the 1.5 s before the load starts
    EXPECT_EQ(scene_name(), "Menu");
    EXPECT_FLOAT_EQ(d.bar->fill_amount(), 0.0f);
    frames(60);
    EXPECT_EQ(scene_name(), "GamePlay 1");
}

}  // namespace
}  // namespace hs::test
