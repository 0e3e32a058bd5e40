// The football character screen where the menu scene does not go: prices of
// other sizes, a confirmation pressed twice, a class-level index the screen
// does not have.
#include <gtest/gtest.h>

#include "menus/Character_Selection.h"
#include "platform/kits/item_selector.h"
#include "platform/log.h"
#include "shell/saved_state.h"
#include "tests/menus/menu_fixture.h"

namespace hs::test {
namespace {

// Tests the football character screen on a scene of four models, built by make_screen and launched
// through the menu fixture. Class-level fields and coins are set in the launch hook, one frame
// lets the screen open, and then its methods are called as its buttons would call them.
// CharacterScreen hands the tests the component and raw pointers to the models, which belong to
// the scene and are of use only while that game runs.
struct CharacterScreen {
    Character_Selection* screen = nullptr;
    std::vector<GameObject*> models;
};

// Each model goes into both the screen's list and the carousel's in the same order, so one index
// means the same character in both.
CharacterScreen make_screen(Scene& s) {
    CharacterScreen c;
    GameObject* root = s.create_object("CharacterPanel");
    c.screen = root->add_component<Character_Selection>();
    GameObject* holder = s.create_object("Carousel", root);
    c.screen->CharactersPrefebs = holder;
    SelectorManager* carousel = holder->add_component<SelectorManager>();
    for (int i = 0; i < 4; ++i) {
        c.models.push_back(s.create_object("Player" + std::to_string(i), holder));
        c.screen->Character_Model.emplace_back(c.models.back());
        carousel->items.emplace_back(c.models.back());
    }
    c.screen->Selector = carousel;
    // These parts need only exist and be switched on or off, so plain objects under one name will
    // do.
    for (auto* field : {&c.screen->Selectbtn, &c.screen->BuyBtn, &c.screen->LockImage, &c.screen->PurchaseAlertPanel,
                        &c.screen->PurchasePanel, &c.screen->WatchVideopanel})
        *field = s.create_object("Part", root);
    c.screen->cash = s.create_object("Cash", root)->add_component<Text>();
    c.screen->CashRequired = s.create_object("Price", root)->add_component<Text>();
    c.screen->Price1 = 1500;
    c.screen->Price2 = 2500;
    c.screen->Price3 = 4000;
    return c;
}

class CharacterSelectionTest : public MenuSceneTest {};

TEST_F(CharacterSelectionTest, PricesAreWrittenInCoinsWithThousandsSeparatedAndZeroAsNothing) {
    struct Case {
        int price;
        const char* shown;
    } cases[] = {{1500, "1,500 coins"}, {999, "999 coins"}, {1000, "1,000 coins"}, {1234567, "1,234,567 coins"}, {0, ""}};
    for (const Case& c : cases) {
        CharacterScreen cs;
        launch({}, [&](Scene& s) { cs = make_screen(s); });
        frames(1);
        // Price2 is what character 2 costs. It is replaced after the first frame, so the text must
        // be made when the character is selected.
        cs.screen->Price2 = c.price;
        cs.screen->Select_Character(2);
        EXPECT_EQ(cs.screen->CashRequired->text, c.shown) << c.price;
        // A price of 0 empties the text but does not unlock the character.
        EXPECT_TRUE(cs.screen->LockImage->active_self());
        host->quit();
    }
}

TEST_F(CharacterSelectionTest, TheConfirmationPressedTwiceChargesOnce) {
    CharacterScreen cs;
    launch([] { saved::Coins.set(5000); }, [&](Scene& s) { cs = make_screen(s); });
    frames(1);
    cs.screen->Select_Character(1);
    cs.screen->Purchase_Alert();
    cs.screen->buy_Characters();
    // The first call takes 1,500 of the 5,000 coins; the second must find nothing left to buy, or
    // the balance would be 2,000.
    cs.screen->buy_Characters();
    EXPECT_EQ(saved::Coins.get(), 3500);
    EXPECT_EQ(saved::Character.get(1), 1);
}

TEST_F(CharacterSelectionTest, AnIndexTheScreenDoesNotHaveOpensOnCharacterZero) {
    CharacterScreen cs;
    launch([] { saved::Character_Selection::c_no = 9; }, [&](Scene& s) { cs = make_screen(s); });
    frames(1);
    // The class-level index itself is corrected to 0, not just the model on display.
    EXPECT_EQ(Character_Selection::c_no, 0);
    EXPECT_TRUE(debug_log().contains("Character_Selection: character 9 is not on the screen (4 models)"));
    EXPECT_TRUE(cs.models[0]->active_self());
    EXPECT_FALSE(cs.models[1]->active_self());
    // Choosing one outside the four shows nothing new.
    cs.screen->Select_Character(7);
    EXPECT_TRUE(cs.models[0]->active_self());
    EXPECT_TRUE(cs.screen->Selectbtn->active_self());
}

}  // namespace
}  // namespace hs::test
