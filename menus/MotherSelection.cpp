/*
 * Shows one mother at a time and lets the player browse, buy, unlock by ad or select her. Browsing
 * goes through ChooseMom, which sets currentMom, shows the matching model and has UpdateUI choose
 * between the buy and select buttons. currentMom is the shared state: buying, the delayed ad
 * reward and selecting act on it. The choice reaches the saved preference only in SelectMom, so
 * leaving by BackToModes discards mere browsing.
 */
#include "menus/MotherSelection.h"
#include "menus/price_text.h"

#include <stdexcept>
#include <string>

#include "menus/MainMenu.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/show.h"
#include "services/AdsManager.h"
#include "shell/saved_state.h"

namespace hs {

namespace {

void set_text(const Ref<Text>& t, const std::string& s) {
    if (Text* x = t.get()) x->text = s;
}

}  // namespace

// Its rewarded ads answer here while the screen is on view.
void MotherSelection::awake() {
    AdsManager::AddRewardHandler(saved::WatchVideo::coin, *this, &MotherSelection::WatchAdCallback, Presence::Shown);
    AdsManager::AddRewardHandler(saved::WatchVideo::mom, *this, &MotherSelection::WatchAdCallback, Presence::Shown);
}

void MotherSelection::on_destroy() { AdsManager::RemoveRewardHandlers(*this); }

void MomSelection::describe(RecordType<MomSelection>& r) {
    r.field("model", &MomSelection::model).field("price", &MomSelection::price);
}

void MotherSelection::on_enable() {
    show_if_set(momRootObj);
    currentMom = saved::SelectedMother.get();
    if (currentMom < 0 || currentMom >= static_cast<int>(Mothers.size())) {
        // A stored choice the scene no longer has: show the first mother.
        debug_log().warning("SelectedMother " + std::to_string(currentMom) + " is not on the mother screen (" +
                            std::to_string(Mothers.size()) + " mothers); showing mother 0");
        // The fallback changes only what is on view; the stored choice stays until SelectMom
        // writes a new one.
        currentMom = 0;
    }
    // With no mothers in the scene even index 0 is out of range, and ChooseMom would throw.
    if (!Mothers.empty()) ChooseMom(currentMom);
}

void MotherSelection::ChooseMom(int index) {
    // Looked up first because it throws on a bad index, which leaves currentMom and the models
    // unchanged.
    const MomSelection& chosen = mom(index);
    currentMom = index;
    for (std::size_t i = 0; i < Mothers.size(); ++i) show_if_set(Mothers[i].model, static_cast<int>(i) == index);
    // Has to precede UpdateUI, which replaces the price with "Purchased" for an owned mother; the
    // other way round she would show a price.
    set_text(momPriceText, price_text(chosen.price));
    UpdateUI();
}

void MotherSelection::NextObj() {
    // Without this the remainder below would divide by zero.
    if (Mothers.empty()) return;
    ChooseMom((currentMom + 1) % static_cast<int>(Mothers.size()));
}

void MotherSelection::PrevObj() {
    if (Mothers.empty()) return;
    const int n = static_cast<int>(Mothers.size());
    // Adding n keeps the left side from going negative: with 3 mothers, stepping back from 0 gives
    // (0 - 1 + 3) % 3 = 2, whereas -1 % 3 is -1 in C++ and mom would throw.
    ChooseMom((currentMom - 1 + n) % n);
}

// Mother 0 is open without looking at the preference; for the others only a stored 1 counts as
// unlocked.
bool MotherSelection::locked(int index) const { return index != 0 && saved::UnlokedMom.get(index) != 1; }

void MotherSelection::UpdateUI() {
    set_text(coinsText, std::to_string(saved::Coins.get()));
    if (locked(currentMom)) {
        show_if_set(BuyBtn);
        hide_if_set(SelectBtn);
    } else {
        hide_if_set(BuyBtn);
        show_if_set(SelectBtn);
        set_text(momPriceText, "Purchased");
    }
}

void MotherSelection::BuyMom() {
    const int price = mom(currentMom).price;
    // Having exactly the price is enough. When coins are short the mother view gives way to the
    // coin screen, and HideWatchAdScreen swaps them back.
    if (saved::Coins.get() < price) {
        hide_if_set(momRootObj);
        show_if_set(GetCoinsScreen);
        return;
    }
    saved::Coins.add(-price);
    saved::UnlokedMom.set(currentMom, 1);
    // Saved after both writes, so the payment and the unlock are stored together.
    prefs().save();
    UpdateUI();
}

void MotherSelection::WatchAd() {
    // Names the reward before the ad is requested, so that the handler registered for mom in awake
    // is the one that answers.
    saved::WatchVideoKey.set(saved::WatchVideo::mom);
    AdsManager::Request([](AdsManager& ads) { ads.ShowRewardedAd(); });
}

// The unlock waits one second after the reward arrives; the mother is read from currentMom then,
// not at this call.
void MotherSelection::WatchAdCallback() { invoke(&MotherSelection::DelayReward, 1); }

// Unlocks whichever mother is on view when it runs.
void MotherSelection::DelayReward() {
    saved::UnlokedMom.set(currentMom, 1);
    UpdateUI();
    HideWatchAdScreen();
}

void MotherSelection::HideWatchAdScreen() {
    hide_if_set(GetCoinsScreen);
    show_if_set(momRootObj);
}

void MotherSelection::SelectMom() {
    saved::SelectedMother.set(currentMom);
    prefs().save();
    hide_if_set(momRootObj);
    show_if_set(garageScreen);
    AdsManager::Request([](AdsManager& ads) {
        ads.AnalyticsEvent("MomSelectToGarage");
        ads.ShowInterstitialAd(false);
    });
    // Deactivates this screen last, once the choice is saved and the garage is shown.
    game_object().set_active(false);
}

void MotherSelection::BackToModes() {
    // Hides the menu's next button so that a mode has to be picked again; without a live menu the
    // step is skipped.
    if (MainMenu* menu = MainMenu::instance.get()) hide_if_set(menu->nextBtnOnModes);
    hide_if_set(momRootObj);
    show_if_set(ModeSelectionScreen);
    game_object().set_active(false);
}

// The bounds check that ChooseMom and BuyMom rely on; in BuyMom it throws before coins are spent.
const MomSelection& MotherSelection::mom(int index) const {
    if (index < 0 || index >= static_cast<int>(Mothers.size()))
        throw std::out_of_range("mother " + std::to_string(index) + " is not in Mothers (" +
                                std::to_string(Mothers.size()) + " mothers)");
    return Mothers[static_cast<std::size_t>(index)];
}

void MotherSelection::describe(ComponentType<MotherSelection>& t) {
    t.field("Mothers", &MotherSelection::Mothers)
        .field("coinsText", &MotherSelection::coinsText)
        .field("momPriceText", &MotherSelection::momPriceText)
        .field("BuyBtn", &MotherSelection::BuyBtn)
        .field("SelectBtn", &MotherSelection::SelectBtn)
        .field("momRootObj", &MotherSelection::momRootObj)
        .field("GetCoinsScreen", &MotherSelection::GetCoinsScreen)
        .field("garageScreen", &MotherSelection::garageScreen)
        .field("ModeSelectionScreen", &MotherSelection::ModeSelectionScreen)
        .field("currentMom", &MotherSelection::currentMom)
        .operation("ChooseMom", &MotherSelection::ChooseMom)
        .operation("NextObj", &MotherSelection::NextObj)
        .operation("PrevObj", &MotherSelection::PrevObj)
        .operation("UpdateUI", &MotherSelection::UpdateUI)
        .operation("BuyMom", &MotherSelection::BuyMom)
        .operation("WatchAd", &MotherSelection::WatchAd)
        .operation("WatchAdCallback", &MotherSelection::WatchAdCallback)
        .operation("DelayReward", &MotherSelection::DelayReward)
        .operation("HideWatchAdScreen", &MotherSelection::HideWatchAdScreen)
        .operation("SelectMom", &MotherSelection::SelectMom)
        .operation("BackToModes", &MotherSelection::BackToModes);
}

}  // namespace hs
