/*
 * Browses, prices and sells characters around one shared index, c_no, which the buttons, the price
 * label and the carousel follow. The next and previous buttons either start a routine that steps
 * the index after a tiny wait or wrap around at once at the ends. After a step, CharacterCheck
 * sets the owned or locked look from saved state. Buying goes through Purchase_Alert, which picks
 * the confirmation or the video panel, and then buy_Characters, which tests the conditions again
 * before it takes coins.
 */
#include "menus/Character_Selection.h"

#include <string>

#include "menus/price_text.h"
#include "platform/log.h"
#include "platform/show.h"

namespace hs {

namespace {

// An unset reference counts as not shown.
bool shown(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g && g->active_self();
}

void set_text(const Ref<Text>& t, const std::string& s) {
    if (Text* x = t.get()) x->text = s;
}

// The price as the shop screens write it ("1,500 coins"); a price of 0
// writes nothing, as the "#,###" pattern does.
std::string price_label(int value) { return value == 0 ? "" : price_text(value); }

}  // namespace

// The 0 for a character outside 1 to 3 becomes an empty label through price_label.
int Character_Selection::price(int character) const {
    switch (character) {
        case 1: return Price1;
        case 2: return Price2;
        case 3: return Price3;
        default: return 0;
    }
}

// Character 0 counts as owned without its key being read.
bool Character_Selection::owned(int character) const {
    return character == 0 || saved::Character.get(character) == 1;
}

// ---- lifecycle ------------------------------------------------------------------

void Character_Selection::on_enable() { show_if_set(CharactersPrefebs); }

// Switches the models' holder off with the screen, so they do not stay on view once it closes.
void Character_Selection::on_disable() { hide_if_set(CharactersPrefebs); }

void Character_Selection::start() {
    show_if_set(CharactersPrefebs);
    set_text(cash, std::to_string(saved::Coins.get()));
    // c_no is static and outlives the screen, so it is checked against this scene's list. With 4
    // models last_model() is 3 and a c_no of 5 becomes 0; with none it is -1, so c_no becomes 0
    // and start stops below.
    if (c_no < 0 || c_no > last_model()) {
        debug_log().warning("Character_Selection: character " + std::to_string(c_no) + " is not on the screen (" +
                            std::to_string(Character_Model.size()) + " models); showing character 0");
        c_no = 0;
    }
    if (Character_Model.empty()) return;
    // The screen reopens on the character last viewed, alone, with the
    // buttons that fit it: one left on view while locked must not offer
    // its select button.
    show_only(c_no);
    CharacterCheck();
}

// Reads the balance at every update, so coins gained or spent elsewhere show without a
// notification.
void Character_Selection::update() { set_text(cash, std::to_string(saved::Coins.get())); }

// ---- the looks --------------------------------------------------------------------

void Character_Selection::owned_look(bool clear_price) {
    hide_if_set(BuyBtn);
    show_if_set(Selectbtn);
    hide_if_set(LockImage);
    if (clear_price) set_text(CashRequired, "");
}

// Takes the price from c_no, so c_no must already be the character on view.
void Character_Selection::locked_look() {
    show_if_set(BuyBtn);
    hide_if_set(Selectbtn);
    show_if_set(LockImage);
    set_text(CashRequired, price_label(price(c_no)));
}

// Unlike CharacterCheck, this clears the price of an owned character. An unowned index beyond 3
// leaves the look unchanged.
void Character_Selection::owned_or_locked() {
    if (c_no == 0 || saved::Character.get(c_no) != 0) owned_look(true);
    else if (c_no >= 1 && c_no <= 3) locked_look();
}

void Character_Selection::CharacterCheck() {
    // The price text stays as it was when the character is owned.
    if (owned(c_no)) owned_look(false);
    else locked_look();
}

void Character_Selection::Characters_Selected() {
    show_if_set(CharactersPrefebs);
    owned_or_locked();
}

// Sets the index and the buttons only; the models and the carousel stay as they are.
void Character_Selection::Select_Character(int Character) {
    c_no = Character;
    owned_or_locked();
}

// ---- browsing -------------------------------------------------------------------

void Character_Selection::show_model(int index, bool on) {
    // Out-of-range indexes are ignored, which covers an empty list too.
    if (index < 0 || index > last_model()) return;
    show_if_set(Character_Model[static_cast<std::size_t>(index)], on);
}

void Character_Selection::show_only(int index) {
    for (int i = 0; i <= last_model(); ++i) show_model(i, i == index);
    // Must be set before follow_carousel, which reads c_no.
    c_no = index;
    follow_carousel();
}

void Character_Selection::follow_carousel() {
    if (SelectorManager* s = Selector.get()) s->show(c_no);
}

void Character_Selection::NextModleBtn() {
    if (shown(PurchasePanel)) hide_if_set(PurchasePanel);
    if (c_no < last_model()) {
        start_routine(&Character_Selection::NextModel);
        return;
    }
    show_only(0);
    // Clears the price a locked character left behind; CharacterCheck alone would keep it, since
    // character 0 is owned.
    owned_look(true);
    CharacterCheck();
}

Routine Character_Selection::NextModel() {
    co_await wait(0.001);
    // c_no is tested again because it may have moved during the wait. With 4 models and character
    // 2 on view, two quick presses both pass the button's test: the first moves to 3, the second
    // finds the end and wraps to 0.
    if (c_no >= last_model()) {  // a second press got there first
        show_only(0);
        owned_look(true);
        CharacterCheck();
        co_return;
    }
    show_model(c_no, false);
    c_no += 1;
    show_model(c_no, true);
    follow_carousel();
    CharacterCheck();
}

void Character_Selection::PreviousModleBtn() {
    if (shown(PurchasePanel)) hide_if_set(PurchasePanel);
    if (c_no > 0) {
        start_routine(&Character_Selection::PreviousModel);
        return;
    }
    // Wraps from the first character to the last, where CharacterCheck writes the price if it is
    // locked.
    show_only(last_model());
    CharacterCheck();
}

Routine Character_Selection::PreviousModel() {
    show_model(c_no, false);
    co_await wait(0.001);
    // From character 1, two quick presses both start this routine: the first lands on 0 and the
    // second wraps to the last model, with show_only hiding character 0 again.
    if (c_no <= 0) {  // a second press got there first
        show_only(last_model());
        CharacterCheck();
        co_return;
    }
    c_no -= 1;
    show_model(c_no, true);
    follow_carousel();
    CharacterCheck();
    // CharacterCheck keeps the old price for an owned character, so arriving at 0 needs this to
    // clear what character 1 showed.
    if (c_no == 0) owned_look(true);
}

// ---- buying ---------------------------------------------------------------------

void Character_Selection::Purchase_Alert() {
    // A balance equal to the price is enough: at 1500, 1500 coins open the confirmation and 1499
    // the video panel.
    if (c_no >= 1 && c_no <= 3 && saved::Coins.get() >= price(c_no)) show_if_set(PurchaseAlertPanel);
    else show_if_set(WatchVideopanel);
}

void Character_Selection::buy_Characters() {
    // The confirmation checks again; a character already bought is not
    // sold twice (a second press of the confirmation would charge again).
    if (c_no < 1 || c_no > 3 || owned(c_no) || saved::Coins.get() < price(c_no)) return;
    saved::Coins.add(-price(c_no));
    saved::Character.set(c_no, 1);
    set_text(cash, std::to_string(saved::Coins.get()));
    // Gives the same look as owned_look(true), while the purchase panel replaces the confirmation.
    hide_if_set(BuyBtn);
    show_if_set(PurchasePanel);
    show_if_set(Selectbtn);
    hide_if_set(LockImage);
    set_text(CashRequired, "");
    hide_if_set(PurchaseAlertPanel);
}

void Character_Selection::describe(ComponentType<Character_Selection>& t) {
    using C = Character_Selection;
    // c_no is a static kept in saved::Character_Selection, so it is described from there and is
    // absent from the fields below.
    saved::Character_Selection::describe_statics(t);
    t.field("CharactersPrefebs", &C::CharactersPrefebs)
        .field("Character_Model", &C::Character_Model)
        .field("Price1", &C::Price1)
        .field("Price2", &C::Price2)
        .field("Price3", &C::Price3)
        .field("Selectbtn", &C::Selectbtn)
        .field("BuyBtn", &C::BuyBtn)
        .field("LockImage", &C::LockImage)
        .field("PurchaseAlertPanel", &C::PurchaseAlertPanel)
        .field("PurchasePanel", &C::PurchasePanel)
        .field("WatchVideopanel", &C::WatchVideopanel)
        .field("cash", &C::cash)
        .field("CashRequired", &C::CashRequired)
        .field("Selector", &C::Selector)
        .operation("Characters_Selected", &C::Characters_Selected)
        .operation("Select_Character", &C::Select_Character)
        .operation("NextModleBtn", &C::NextModleBtn)
        .operation("PreviousModleBtn", &C::PreviousModleBtn)
        .operation("CharacterCheck", &C::CharacterCheck)
        .operation("Purchase_Alert", &C::Purchase_Alert)
        .operation("buy_Characters", &C::buy_Characters)
        .routine("NextModel", &C::NextModel)
        .routine("PreviousModel", &C::PreviousModel);
}

}  // namespace hs
