#include "rewards/GiftSpinner.h"

#include "platform/log.h"
#include "platform/random.h"
#include "platform/show.h"
#include "services/AdsManager.h"
#include "shell/saved_state.h"
#include "rewards/SpinnerItem.h"

namespace hs {

Ref<GiftSpinner> GiftSpinner::Instance;

void GiftSpinner::awake() {
    Instance = this;
    AdsManager::AddRewardHandler(saved::WatchVideo::spincoins2x, *this, &GiftSpinner::Double_Coins);
}

void GiftSpinner::on_destroy() {
    AdsManager::RemoveRewardHandlers(*this);
    if (Instance.get() == this) Instance = nullptr;
}

void GiftSpinner::start() {
    rbody2D = Wheel->get_component<Rigidbody>();
    if (!rbody2D) debug_log().error("GiftSpinner: the wheel " + Wheel->path() + " has no Rigidbody to push");
}

void GiftSpinner::on_enable() {
    hide_if_set(RewardPopUpScreen);
    SpinsLeft = saved::Spins.get();
    spinsText->text = std::to_string(SpinsLeft);
    hide_if_set(alertPanel);
    // A spin cut short by leaving the screen (which stops the wheel) is
    // judged as soon as the screen is back: the push is not lost.
    if (m_unjudged) isSpinned = true;
}

void GiftSpinner::RotateWheel() {
    if (SpinsLeft <= 0) {
        show_if_set(alertPanel);
        return;
    }
    SpinsLeft -= 1;
    spinsText->text = std::to_string(SpinsLeft);
    saved::Spins.set(SpinsLeft);
    torqueCalculated = random_range(minTorque, maxTorque);
    // The engine turns a positive torque about +y clockwise as the camera
    // above the wheel sees it; the designers' torques are the screen's own,
    // where positive turns counter-clockwise.
    rbody2D->add_torque({0, -torqueCalculated, 0});
    m_unjudged = true;
    start_routine(&GiftSpinner::SpinUnderWay);
}

Routine GiftSpinner::SpinUnderWay() {
    co_await wait(0.5);
    isSpinned = true;
}

void GiftSpinner::fixed_update() {
    Rigidbody* body = rbody2D.get();
    if (!body) return;
    const bool still = body->angular_velocity().y == 0.0f;
    if (still && isSpinned) {
        isSpinned = false;
        m_unjudged = false;
        award();
    }
    // No second spin while the wheel turns.
    if (Button* b = spinBtn.get()) b->interactable = still;
}

void GiftSpinner::award() {
    SpinnerItem* item = Item.get();
    if (!item) {
        debug_log().error("Failed to Get Script SpinnerItem");
        return;
    }
    item->AddReward();
    debug_log().info("Gifting User");
}

void GiftSpinner::UpdatePopScreen(int amount, const Picture& rwrdImg) {
    currentReward = amount;
    rewardAmountText->text = std::to_string(amount);
    // The picture at its own size: a sprite brings its size, a plain colour
    // keeps the icon's.
    RewardIcon->set_picture(rwrdImg);
    show_if_set(RewardPopUpScreen);
}

void GiftSpinner::WatchVideo2X() {
    saved::WatchVideoKey.set(saved::WatchVideo::spincoins2x);
    AdsManager::Request([](AdsManager& ads) { ads.ShowRewardedAd(); });
}

void GiftSpinner::Double_Coins() {
    currentReward *= 2;
    rewardAmountText->text = std::to_string(currentReward);
    debug_log().info("Coins now 2x : " + std::to_string(currentReward));
}

void GiftSpinner::CollectCoins() {
    saved::Coins.add(currentReward);
    hide_if_set(RootObject);
}

void GiftSpinner::describe(ComponentType<GiftSpinner>& t) {
    using G = GiftSpinner;
    t.shared_instance("Instance", &G::Instance)
        .field("Wheel", &G::Wheel)
        .field("minTorque", &G::minTorque)
        .field("maxTorque", &G::maxTorque)
        .field("RootObject", &G::RootObject)
        .field("RewardPopUpScreen", &G::RewardPopUpScreen)
        .field("alertPanel", &G::alertPanel)
        .field("RewardIcon", &G::RewardIcon)
        .field("rewardAmountText", &G::rewardAmountText)
        .field("spinsText", &G::spinsText)
        .field("spinBtn", &G::spinBtn)
        .field("rbody2D", &G::rbody2D)
        .field("SpinsLeft", &G::SpinsLeft)
        .field("torqueCalculated", &G::torqueCalculated)
        .field("currentReward", &G::currentReward)
        .field("isSpinned", &G::isSpinned)
        .field("Item", &G::Item)
        .operation("RotateWheel", &G::RotateWheel)
        .operation("WatchVideo2X", &G::WatchVideo2X)
        .operation("Double_Coins", &G::Double_Coins)
        .operation("CollectCoins", &G::CollectCoins)
        .routine("SpinUnderWay", &G::SpinUnderWay);
}

}  // namespace hs
