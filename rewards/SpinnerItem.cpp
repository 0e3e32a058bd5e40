/*
 * Hands a wheel segment's prize to the shared GiftSpinner, which shows it in the pop-up.
 */
#include "rewards/SpinnerItem.h"

#include "platform/log.h"
#include "rewards/GiftSpinner.h"

namespace hs {

void SpinnerItem::AddReward() {
    if (GiftType == 0) debug_log().info("Coins Reward : " + std::to_string(RewardAmount) + " Added");
    // Nothing is credited here; CollectCoins does that later. Instance must be set, so GiftSpinner
    // has to be awake first.
    GiftSpinner::Instance->UpdatePopScreen(RewardAmount, RewardImage);
}

void SpinnerItem::describe(ComponentType<SpinnerItem>& t) {
    t.field("GiftType", &SpinnerItem::GiftType)
        .field("RewardImage", &SpinnerItem::RewardImage)
        .field("RewardAmount", &SpinnerItem::RewardAmount)
        .operation("AddReward", &SpinnerItem::AddReward);
}

}  // namespace hs
