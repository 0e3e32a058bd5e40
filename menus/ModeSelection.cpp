#include "menus/ModeSelection.h"

#include <stdexcept>

#include "services/AdsManager.h"
#include "shell/saved_state.h"

namespace hs {

namespace {

GameObject& part(const Ref<GameObject>& button, int index) {
    GameObject* c = button->child(static_cast<std::size_t>(index));
    if (!c) throw std::runtime_error("mode button " + button->path() + " has no child " + std::to_string(index));
    return *c;
}

}  // namespace

// Its rewarded ads answer here while the screen is on view.
void ModeSelection::awake() {
    AdsManager::AddRewardHandler(saved::WatchVideo::UnlockMode, *this, &ModeSelection::UnlockMode, Presence::Shown);
}

void ModeSelection::on_destroy() { AdsManager::RemoveRewardHandlers(*this); }

// Mode 0 is always open; writing it on every opening means a lost key has no
// lasting effect.
void ModeSelection::on_enable() {
    saved::UnlockMode.set(0, 1);
    CheckUnlockMode();
}

void ModeSelection::CheckUnlockMode() {
    for (std::size_t i = 0; i < ModeButtons.size(); ++i)
        part(ModeButtons[i], k_lock).set_active(saved::UnlockMode.get(static_cast<int>(i)) != 1);
}

void ModeSelection::SetSelected(int index) {
    for (auto& b : ModeButtons) part(b, k_highlight).set_active(false);
    if (index < 0 || static_cast<std::size_t>(index) >= ModeButtons.size())
        throw std::out_of_range("no mode button " + std::to_string(index));
    part(ModeButtons[static_cast<std::size_t>(index)], k_highlight).set_active(true);
}

void ModeSelection::SelectMode(int index) {
    currentMode = index;
    WatchAdScreen->set_active(true);
    AdsManager::Request([](AdsManager& ads) { ads.ShowBanner(2); });
}

void ModeSelection::WatchAdToUnlockMode() {
    saved::WatchVideoKey.set(saved::WatchVideo::UnlockMode);
    AdsManager::Request([](AdsManager& ads) { ads.ShowRewardedAd(); });
}

// The reward dispatch calls this once the ad has been watched; the unlock
// lands a second later, after the ad's overlay has gone.
void ModeSelection::UnlockMode() { invoke(&ModeSelection::delay, 1); }

void ModeSelection::delay() {
    saved::UnlockMode.set(currentMode, 1);
    HideAdScreen();
    CheckUnlockMode();
}

void ModeSelection::HideAdScreen() {
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
    WatchAdScreen->set_active(false);
}

void ModeSelection::describe(ComponentType<ModeSelection>& t) {
    using M = ModeSelection;
    t.field("ModeButtons", &M::ModeButtons)
        .field("WatchAdScreen", &M::WatchAdScreen)
        .field("currentMode", &M::currentMode)
        .operation("CheckUnlockMode", &M::CheckUnlockMode)
        .operation("SetSelected", &M::SetSelected)
        .operation("SelectMode", &M::SelectMode)
        .operation("WatchAdToUnlockMode", &M::WatchAdToUnlockMode)
        .operation("UnlockMode", &M::UnlockMode)
        .operation("delay", &M::delay)
        .operation("HideAdScreen", &M::HideAdScreen);
}

}  // namespace hs
