#pragma once
// The football character screen: four character models, one on view at a
// time; character 0 is free, 1 to 3 are bought with coins and stay bought
// ("Character1" to "Character3"). The carousel on the screen is the item
// selector kit; this script keeps it on the character in view, and the
// select button chooses it there for the football scene.
#include <vector>

#include "platform/kits/item_selector.h"
#include "platform/script.h"
#include "platform/ui.h"
#include "shell/saved_state.h"

namespace hs {

class Character_Selection : public Script {
public:
    // The character on view; lives in the saved-state registry so the
    // family scene's cut-scene double can read it without this folder.
    static inline int& c_no = saved::Character_Selection::c_no;

    // ---- scene-set ----
    Ref<GameObject> CharactersPrefebs;            // holds the models; shown with the screen
    std::vector<Ref<GameObject>> Character_Model;  // index 0..3
    int Price1 = 0, Price2 = 0, Price3 = 0;        // coins, characters 1..3
    Ref<GameObject> Selectbtn, BuyBtn, LockImage;
    Ref<GameObject> PurchaseAlertPanel;  // buy confirmation
    Ref<GameObject> PurchasePanel;       // after a purchase
    Ref<GameObject> WatchVideopanel;     // coins short
    Ref<Text> cash, CashRequired;        // coin label, price label
    Ref<SelectorManager> Selector;       // the carousel of the same models

    void on_enable() override;
    void start() override;
    void update() override;
    void on_disable() override;

    void Characters_Selected();
    void Select_Character(int Character);
    void NextModleBtn();
    void PreviousModleBtn();
    void CharacterCheck();
    void Purchase_Alert();
    void buy_Characters();

    int price(int character) const;  // 0 outside 1..3
    bool owned(int character) const;  // 0, or its key is 1

    static void describe(ComponentType<Character_Selection>& t);

private:
    Routine NextModel();
    Routine PreviousModel();
    void owned_or_locked();  // the look of c_no, price text cleared when owned
    void owned_look(bool clear_price);
    void locked_look();
    void show_model(int index, bool shown);
    void show_only(int index);  // c_no = index, that model alone on view
    void follow_carousel();
    int last_model() const { return static_cast<int>(Character_Model.size()) - 1; }
};

}  // namespace hs
