// The mother screen, the garage and the turning display model, on small
// scenes built in code over a running game with a fresh preference store.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "menus/CarSelectionGarage.h"
#include "menus/ItemRotationScript.h"
#include "menus/price_text.h"
#include "menus/MotherSelection.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/prefs_store.h"
#include "platform/services.h"
#include "shell/saved_state.h"
#include "tests/menus/menu_fixture.h"

namespace hs::test {
namespace {

// Small menu scenes are built by hand and driven through their public methods. launch() takes two
// callbacks, one that plants stored values and one that builds the scene; make_mom_screen() and
// make_garage() do the building and hand back plain pointers for the checks. Those pointers belong
// to one launch, so the looping tests quit the host and build anew for each case. Saved results
// are checked twice where it matters, in the live store and in the file on disk. The price text is
// tested on its own, without a scene.
class Selection : public MenuSceneTest {
protected:
    // What a later launch would read: the store's file as last flushed.
    int flushed_int(const std::string& key) {
        // A second store opened on the same file sees only what was flushed, not values still held
        // in memory by the running game. The fallback of -100 is not a value the game stores here,
        // so a missing key shows up as a failure.
        PrefsStore reread(prefs().file());
        return reread.get_int(key, -100);
    }
};

// For pop-ups and screens that a test expects to be opened: they start inactive, so finding one
// active proves that the call opened it.
GameObject* hidden(Scene& s, const char* name, GameObject* parent = nullptr) {
    GameObject* o = s.create_object(name, parent);
    o->set_active(false);
    return o;
}

// ---- the mother screen -----------------------------------------------------------------

struct MomScreen {
    GameObject* screen = nullptr;
    MotherSelection* mom = nullptr;
    std::vector<GameObject*> models;
    GameObject *root = nullptr, *buy = nullptr, *select = nullptr, *coinsPopup = nullptr, *garage = nullptr,
               *modes = nullptr;
    Text *coins = nullptr, *price = nullptr;
};

// Mother n costs 300 × n coins.
MomScreen make_mom_screen(Scene& s, int count = 3) {
    MomScreen m;
    m.screen = s.create_object("MotherScreen");
    m.mom = m.screen->add_component<MotherSelection>();
    m.root = s.create_object("MomRoot", m.screen);
    for (int i = 0; i < count; ++i) {
        m.models.push_back(s.create_object("Mom" + std::to_string(i), m.root));
        // With three mothers the prices are 0, 300 and 600, so mother 0 costs nothing.
        m.mom->Mothers.push_back({m.models.back(), 300 * i});
    }
    m.coins = s.create_object("Coins", m.screen)->add_component<Text>();
    m.price = s.create_object("Price", m.screen)->add_component<Text>();
    m.buy = s.create_object("BuyBtn", m.screen);
    m.select = s.create_object("SelectBtn", m.screen);
    // The pop-up and the two other screens get no parent, so hiding the mother screen or its model
    // root does not touch them.
    m.coinsPopup = hidden(s, "GetCoinsScreen");
    m.garage = hidden(s, "Garage");
    m.modes = hidden(s, "Modes");
    m.mom->coinsText = m.coins;
    m.mom->momPriceText = m.price;
    m.mom->BuyBtn = m.buy;
    m.mom->SelectBtn = m.select;
    m.mom->momRootObj = m.root;
    m.mom->GetCoinsScreen = m.coinsPopup;
    m.mom->garageScreen = m.garage;
    m.mom->ModeSelectionScreen = m.modes;
    return m;
}

void expect_on_view(const MomScreen& m, int index) {
    // Checks that the model at the index is active and the others are not. It reads each model's
    // own state, so a hidden parent does not disturb the result.
    for (std::size_t i = 0; i < m.models.size(); ++i)
        EXPECT_EQ(m.models[i]->active_self(), static_cast<int>(i) == index) << "model " << i;
}

TEST_F(Selection, FirstStartShowsMotherZeroPurchasedAndTheOthersForSale) {
    MomScreen m;
    launch({}, [&](Scene& s) { m = make_mom_screen(s); });
    EXPECT_EQ(m.mom->currentMom, 0);
    expect_on_view(m, 0);
    EXPECT_EQ(m.price->text, "Purchased");
    EXPECT_EQ(m.coins->text, "0");
    EXPECT_TRUE(m.select->active_self());
    EXPECT_FALSE(m.buy->active_self());
    m.mom->NextObj();
    expect_on_view(m, 1);
    // Mother 1 at 300 × 1; not being owned swaps the select button for the buy button.
    EXPECT_EQ(m.price->text, "300 coins");
    EXPECT_TRUE(m.buy->active_self());
    EXPECT_FALSE(m.select->active_self());
}

TEST_F(Selection, NextAndPreviousWrapAround) {
    struct Case {
        int mothers, from;
        bool next;
        int to;
    };
    // Covers a step inside the list and a wrap at both ends: from 2 the next of three is 0, and
    // from 0 the previous is 2. With a single mother both directions must stay at 0.
    const Case cases[] = {
        {3, 0, true, 1}, {3, 2, true, 0}, {3, 0, false, 2}, {3, 2, false, 1}, {1, 0, true, 0}, {1, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mothers) + " mothers, " + (c.next ? "next" : "previous") + " from " +
                     std::to_string(c.from));
        MomScreen m;
        // The starting index comes from the stored choice, which has to be set before the screen
        // is built and started.
        launch([&] { saved::SelectedMother.set(c.from); }, [&](Scene& s) { m = make_mom_screen(s, c.mothers); });
        EXPECT_EQ(m.mom->currentMom, c.from);
        c.next ? m.mom->NextObj() : m.mom->PrevObj();
        EXPECT_EQ(m.mom->currentMom, c.to);
        expect_on_view(m, c.to);
        // Ends this game before the next case launches another; the pointers in m are not used
        // after this.
        host->quit();
    }
}

TEST_F(Selection, BuyingWithExactlyThePriceLeavesZeroAndIsFlushed) {
    MomScreen m;
    // Mother 2 costs 300 × 2 = 600, exactly the balance, so a comparison that demanded more than
    // the price would refuse the sale.
    launch([] { saved::Coins.set(600); }, [&](Scene& s) { m = make_mom_screen(s); });
    m.mom->ChooseMom(2);
    m.mom->BuyMom();
    EXPECT_EQ(saved::Coins.get(), 0);
    EXPECT_EQ(saved::UnlokedMom.get(2), 1);
    // The unlock and the reduced balance must both reach the file, or a later launch could find
    // the mother without the payment, or the reverse.
    EXPECT_EQ(flushed_int("UnlokedMom2"), 1);
    EXPECT_EQ(flushed_int("Coins"), 0);
    EXPECT_EQ(m.price->text, "Purchased");
    EXPECT_TRUE(m.select->active_self());
    EXPECT_FALSE(m.buy->active_self());
    EXPECT_EQ(m.coins->text, "0");
}

TEST_F(Selection, ShortCoinsOpenThePopupAndStoreNothing) {
    MomScreen m;
    // One coin short of the 300 for mother 1.
    launch([] { saved::Coins.set(299); }, [&](Scene& s) { m = make_mom_screen(s); });
    m.mom->ChooseMom(1);
    m.mom->BuyMom();
    EXPECT_EQ(saved::Coins.get(), 299);
    // A fallback of -1 tells a key that was never written from one written as 0.
    EXPECT_EQ(prefs().get_int("UnlokedMom1", -1), -1);
    EXPECT_TRUE(m.coinsPopup->active_self());
    // The models are hidden while the pop-up is open, and closing it has to bring them back.
    EXPECT_FALSE(m.root->active_self());
    m.mom->HideWatchAdScreen();
    EXPECT_FALSE(m.coinsPopup->active_self());
    EXPECT_TRUE(m.root->active_self());
}

// The delayed unlock takes whichever mother is on view a second later.
TEST_F(Selection, AWatchedAdUnlocksTheMotherOnViewOneSecondLater) {
    MomScreen m;
    launch({}, [&](Scene& s) { m = make_mom_screen(s); });
    m.mom->ChooseMom(1);
    m.mom->WatchAd();
    EXPECT_EQ(saved::WatchVideoKey.get(), "mom");
    // Opened by hand, so that the callback has something to close.
    m.coinsPopup->set_active(true);
    m.mom->WatchAdCallback();
    frames(30);
    // Moves from mother 1 to mother 2 halfway through the wait; the unlock must therefore land on
    // 2 and leave 1 locked.
    m.mom->NextObj();
    EXPECT_EQ(saved::UnlokedMom.get(2), 0);
    // 30 + 31 = 61 frames, just past the second.
    frames(31);
    EXPECT_EQ(saved::UnlokedMom.get(2), 1);
    EXPECT_EQ(saved::UnlokedMom.get(1), 0);
    // The balance was 0 from the start, so the ad unlock neither needs coins nor takes them.
    EXPECT_EQ(saved::Coins.get(), 0);
    EXPECT_EQ(m.price->text, "Purchased");
    EXPECT_FALSE(m.coinsPopup->active_self());
    EXPECT_TRUE(m.root->active_self());
}

TEST_F(Selection, SelectingAMotherStoresItAndOpensTheGarage) {
    MomScreen m;
    // Mother 1 is owned beforehand, so she can be selected without a purchase.
    launch([] { saved::UnlokedMom.set(1, 1); }, [&](Scene& s) { m = make_mom_screen(s); });
    m.mom->NextObj();
    m.mom->SelectMom();
    EXPECT_EQ(saved::SelectedMother.get(), 1);
    EXPECT_EQ(flushed_int("SelectedMother"), 1);
    EXPECT_FALSE(m.root->active_self());
    EXPECT_TRUE(m.garage->active_self());
    EXPECT_FALSE(m.screen->active_self());
    // Opening again starts from the stored choice.
    m.mom->ChooseMom(2);
    // ChooseMom(2) changed only the view. Activating the screen again must read the stored choice,
    // which is still 1.
    m.screen->set_active(true);
    EXPECT_EQ(m.mom->currentMom, 1);
    expect_on_view(m, 1);
    m.mom->BackToModes();
    EXPECT_TRUE(m.modes->active_self());
    EXPECT_FALSE(m.screen->active_self());
}

// ---- the garage -----------------------------------------------------------------------

struct Garage {
    GameObject* screen = nullptr;
    CarSelectionGarage* garage = nullptr;
    std::vector<GameObject*> models, marks;
    GameObject *root = nullptr, *buy = nullptr, *select = nullptr, *coinsPopup = nullptr, *family = nullptr,
               *dayMode = nullptr;
    Text* price = nullptr;
    Image *speed = nullptr, *handling = nullptr, *acc = nullptr;
};

// Car n costs 1000 × n coins and has bars of 0.2, 0.4, 0.6 shifted by n/10.
Garage make_garage(Scene& s, int count = 3) {
    Garage g;
    g.screen = s.create_object("GarageScreen");
    g.garage = g.screen->add_component<CarSelectionGarage>();
    g.root = s.create_object("CarRoot", g.screen);
    GameObject* thumbs = s.create_object("Thumbs", g.screen);
    for (int i = 0; i < count; ++i) {
        // The struct keyword is needed: the class also has a data member named Car, which hides
        // the type of the same name.
        struct CarSelectionGarage::Car c;
        c.CarModel = s.create_object("Car" + std::to_string(i), g.root);
        GameObject* thumb = s.create_object("Thumb" + std::to_string(i), thumbs);
        s.create_object("Picture", thumb);
        // The garage is given only the thumb, not the mark, so it has to reach the mark through
        // the thumb. Picture is created first, which makes the mark the second child; keep that
        // order.
        g.marks.push_back(s.create_object("Mark", thumb));
        c.UIButton = thumb;
        c.CarPrice = 1000 * i;
        c.Speed = 0.2f + 0.1f * i;
        c.Handeling = 0.4f + 0.1f * i;
        c.Acceleration = 0.6f + 0.1f * i;
        g.models.push_back(c.CarModel.get());
        // Added only once the entry is completely filled in.
        g.garage->Car.push_back(c);
    }
    g.garage->CoinsText = s.create_object("Coins", g.screen)->add_component<Text>();
    g.price = s.create_object("Price", g.screen)->add_component<Text>();
    g.garage->carPriceText = g.price;
    g.speed = s.create_object("Speed", g.screen)->add_component<Image>();
    g.handling = s.create_object("Handling", g.screen)->add_component<Image>();
    g.acc = s.create_object("Acc", g.screen)->add_component<Image>();
    g.garage->speedImg = g.speed;
    g.garage->handelingImg = g.handling;
    g.garage->AccImg = g.acc;
    g.buy = s.create_object("BuyBtn", g.screen);
    g.select = s.create_object("SelectBtn", g.screen);
    g.coinsPopup = hidden(s, "GetCoinsScreen");
    g.family = hidden(s, "M1Levels");
    g.dayMode = hidden(s, "M2Levels");
    g.garage->BuyBtn = g.buy;
    g.garage->SelectBtn = g.select;
    g.garage->carRootObj = g.root;
    g.garage->GetCoinsScreen = g.coinsPopup;
    g.garage->M1LevelsScreen = g.family;
    g.garage->M2LevelsScreen = g.dayMode;
    g.garage->ModeSelectionScreen = hidden(s, "Modes");
    return g;
}

TEST_F(Selection, ChoosingACarShowsItsModelMarkAndBars) {
    Garage g;
    launch([] { saved::SelectedCar.set(1); }, [&](Scene& s) { g = make_garage(s); });
    EXPECT_EQ(g.garage->currentCar, 1);
    g.garage->ChooseCar(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.models[i]->active_self(), i == 2) << i;
        EXPECT_EQ(g.marks[i]->active_self(), i == 2) << i;
    }
    // For car 2 the shift is 0.1 × 2, giving 0.2 + 0.2 = 0.4 for speed, then 0.6 and 0.8 for the
    // other two bars.
    EXPECT_FLOAT_EQ(g.speed->fill_amount(), 0.4f);
    EXPECT_FLOAT_EQ(g.handling->fill_amount(), 0.6f);
    EXPECT_FLOAT_EQ(g.acc->fill_amount(), 0.8f);
    EXPECT_EQ(g.price->text, "2,000 coins");
    EXPECT_TRUE(g.buy->active_self());
    EXPECT_FALSE(g.select->active_self());
}

TEST_F(Selection, BuyingAndAdUnlockingCars) {
    Garage g;
    // 1500 is too little for car 2 at 2000 but enough for car 1 at 1000, which leaves 500.
    launch([] { saved::Coins.set(1500); }, [&](Scene& s) { g = make_garage(s); });
    g.garage->ChooseCar(2);
    g.garage->BuyCar();  // short: the pop-up
    EXPECT_TRUE(g.coinsPopup->active_self());
    EXPECT_FALSE(g.root->active_self());
    EXPECT_EQ(saved::Coins.get(), 1500);
    // Closes the pop-up left by the refused purchase before the next car is tried.
    g.garage->HideWatchAdScreen();
    g.garage->ChooseCar(1);
    g.garage->BuyCar();
    EXPECT_EQ(saved::Coins.get(), 500);
    EXPECT_EQ(flushed_int("UnlokedCar1"), 1);
    EXPECT_EQ(g.price->text, "Purchased");
    g.garage->ChooseCar(2);
    g.garage->WatchAd();
    EXPECT_EQ(saved::WatchVideoKey.get(), "car");
    g.garage->WatchAdCallback();
    // Still locked after 59 frames; the two that follow bring it to 61, past the one-second delay.
    frames(59);
    EXPECT_EQ(saved::UnlokedCar.get(2), 0);
    frames(2);
    EXPECT_EQ(saved::UnlokedCar.get(2), 1);
    // The same 500 as before the ad, so this unlock was not charged.
    EXPECT_EQ(saved::Coins.get(), 500);
    EXPECT_TRUE(g.select->active_self());
}

TEST_F(Selection, SelectingACarOpensTheLevelListOfTheMode) {
    struct Case {
        const char* mode;
        bool day_list;
    };
    // Only DayMode leads to the M2Levels screen; the other cases must fall through to M1Levels.
    for (const Case c : {Case{"DayMode", true}, Case{"MorningMode", false}, Case{"", false}}) {
        SCOPED_TRACE(std::string("Mode \"") + c.mode + "\"");
        Garage g;
        launch([&] { saved::Mode.set(c.mode); }, [&](Scene& s) { g = make_garage(s); });
        g.garage->SelectCar();
        EXPECT_EQ(g.dayMode->active_self(), c.day_list);
        EXPECT_EQ(g.family->active_self(), !c.day_list);
        EXPECT_FALSE(g.root->active_self());
        EXPECT_FALSE(g.screen->active_self());
        // Car 0 is the current one without any choice being made. Because flushed_int() falls back
        // to -100, reading 0 proves that the selection was written.
        EXPECT_EQ(flushed_int("SelectedCar"), 0);
        host->quit();
    }
}

// ---- the turning display model ------------------------------------------------------

TEST_F(Selection, DisplayModelTurnsAboutTheWorldUpAxis) {
    GameObject* model = nullptr;
    launch({}, [&](Scene& s) {
        model = s.create_object("Model");
        // Tilted, so that a turn about its own axis would differ.
        model->set_euler_angles({30, 0, 0});
        model->add_component<ItemRotationScript>();
    });
    const glm::quat before = model->rotation();
    // 50 steps of 0.02 s make one second, and the 50 degrees expected below come to one degree for
    // each step.
    for (int i = 0; i < 50; ++i) host->tick(0.02);  // one physics step each: one second
    // Multiplying by the inverse on the right gives the turn in world axes; the other order would
    // give it in the model's own axes.
    const glm::quat turn = model->rotation() * glm::inverse(before);
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 50.0f, 0.01f);
    // The absolute value accepts either direction of turn. About the model's own axis, tilted by
    // 30 degrees, y would be cos 30, roughly 0.87, far outside the tolerance.
    EXPECT_NEAR(std::abs(glm::axis(turn).y), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace hs::test

TEST(PriceText, ThousandsSeparatedWithTheUnit) {
    struct Case {
        long long coins;
        const char* text;
    } cases[] = {{0, "0 coins"}, {300, "300 coins"}, {1000, "1,000 coins"}, {2500, "2,500 coins"},
                 {1234567, "1,234,567 coins"}, {-1500, "-1,500 coins"}};
    // The cases reach from no separator at 300 to two at 1,234,567; for -1500 the sign stays in
    // front and is not counted as a digit.
    for (const Case& c : cases) EXPECT_EQ(hs::price_text(c.coins), c.text);
}
