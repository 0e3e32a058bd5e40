/*
 * Runs one visit to the daily-reward calendar: opening resets the pending reward and fills the
 * buttons, and a delayed CheckReward marks the claimed days and shows the calendar if a reward is
 * due. CollectReward only puts an amount and a key name into reward and rewardName; an ad callback
 * may double the amount, and CloseScreens credits it and stores the date. Whether a reward is due,
 * and which day it is, is asked of timeManager on each call, so the answer stays the same from
 * collecting until closing.
 */
#include "rewards/DailyRewadsInterface.h"

#include <stdexcept>

#include "platform/log.h"
#include "platform/services.h"
#include "platform/show.h"
#include "services/AdsManager.h"
#include "shell/saved_state.h"

namespace hs {

Ref<DailyRewadsInterface> DailyRewadsInterface::Instance;

namespace {

// The cycle is seven days long, whatever the list holds.
constexpr int k_cycle_days = 7;

}  // namespace

void DailyRewadsInterface::awake() {
    Instance = this;
    // Coins2xCallback is tied to the dailyreward2x value that Coins2X writes before it asks for an
    // ad. on_destroy takes the registration back, so no handler outlives this object.
    AdsManager::AddRewardHandler(saved::WatchVideo::dailyreward2x, *this, &DailyRewadsInterface::Coins2xCallback);
}

void DailyRewadsInterface::on_destroy() {
    AdsManager::RemoveRewardHandlers(*this);
    // Cleared only while it still points here: a newer screen may have put itself in Instance
    // already, and must stay there.
    if (Instance.get() == this) Instance = nullptr;
}

void DailyRewadsInterface::on_enable() { open(); }
void DailyRewadsInterface::start() { open(); }

// Each showing of the screen is a visit of its own: what was collected in an
// earlier one and never closed is not credited by this one.
void DailyRewadsInterface::open() {
    reward = 0;
    rewardName.clear();
    fill_calendar();
    hide_if_set(Coins2xButton);
    hide_if_set(RewardPopUpScreen);
    // CheckReward has to run after fill_calendar, which resets every button to its not-yet-due
    // look and normal scale; in the other order the claimed and due marks would be lost.
    invoke(&DailyRewadsInterface::CheckReward, 1);
}

void DailyRewadsInterface::fill_calendar() {
    // With unequal lists the buttons keep the texts and pictures they had. CheckReward still runs
    // later and relies on the bounds checks in button() and day_reward().
    if (DailyRewards.size() != DailyRewardsButton.size()) {
        debug_log().error("List Size didn't match");
        return;
    }
    for (int k = 0; k < static_cast<int>(DailyRewards.size()); ++k) {
        const RewardScriptable& r = day_reward(k);
        RewardButton& b = button(k);
        b.DayText->text = r.DayName;
        b.Title->text = r.RewardName;
        b.AmountText->text = std::to_string(r.RewardAmount);
        b.ShowPicture(r.unClaimedBtn);
        b.SetScale(normalScale);
    }
}

int DailyRewadsInterface::TodayIndex() {
    // No earlier claim gives -1, so the index is 0; a last claimed day of 2 gives 3; day 6 gives
    // 7, which wraps to 0.
    int i = timeManager->GetPreviousDay() + 1;
    // After the last day the cycle starts again; so does a damaged index.
    if (i >= k_cycle_days || i < 0) i = 0;
    return i;
}

void DailyRewadsInterface::collect_label(const std::string& text) {
    GameObject* label = CollectButton->child(0);
    Text* t = label ? label->get_component<Text>() : nullptr;
    if (!t) throw std::runtime_error("CollectButton " + CollectButton->path() + " has no label text in its first child");
    t->text = text;
}

// Marks the days before today's index as claimed, then treats today's button by availability. With
// day 2 claimed last and a reward due, buttons 0 to 2 read "Claimed" and button 3 is highlighted.
void DailyRewadsInterface::CheckReward() {
    const int today = TodayIndex();
    for (int k = 0; k < today; ++k) {
        button(k).DayText->text = "Claimed";
        button(k).ShowPicture(day_reward(k).ClaimedBtn);
    }
    if (timeManager->CheckRewardAvailability()) {
        RewardButton& b = button(today);
        b.DayText->text = "Today Reward";
        b.ShowPicture(day_reward(today).AvailableBtn);
        b.SetScale(HighlightedScale);
        // The calendar is shown only in this branch, so it does not open by itself when nothing is
        // due.
        show_if_set(RewardsButtonsScreen);
        debug_log().info("Reward is Available Now!");
        collect_label("Claim");
    } else {
        debug_log().info("Reward is not Available! Come back tomorrow.");
        hide_if_set(Coins2xButton);
        collect_label("Claimed");
    }
}

// Prepares the claim without crediting it. The date is not stored here, so availability still
// holds when CloseScreens asks again.
void DailyRewadsInterface::CollectReward() {
    if (timeManager->CheckRewardAvailability()) {
        const int today = TodayIndex();
        const RewardScriptable& r = day_reward(today);
        RewardButton& b = button(today);
        b.DayText->text = "Claimed";
        b.ShowPicture(r.ClaimedBtn);
        b.SetScale(normalScale);
        collect_label("Claimed");
        debug_log().info("Updated");
        debug_log().info("collect reward " + std::to_string(today));
        // Assigned, not added: a second press before closing starts again from the day's amount
        // and cannot pile rewards up.
        reward = r.RewardAmount;
        rewardName = r.RewardName;
        show_if_set(Coins2xButton);
        RewardPopText->text = "You Got " + std::to_string(reward) + " " + rewardName + " !";
    } else {
        RewardPopText->text = "Reward is Not Available, Come Tomorrow !";
        hide_if_set(Coins2xButton);
    }
    show_if_set(RewardPopUpScreen);
}

void DailyRewadsInterface::Coins2X() {
    // The key is set before the request, so it already names this reward when the ad is shown.
    saved::WatchVideoKey.set(saved::WatchVideo::dailyreward2x);
    AdsManager::Request([](AdsManager& ads) { ads.ShowRewardedAd(); });
}

void DailyRewadsInterface::Coins2xCallback() {
    // Changes only the pending amount, so 100 becomes 200 and CloseScreens credits 200. After
    // closing, reward is 0 and doubling it has no effect.
    reward *= 2;
    debug_log().info("Coins 2x : " + std::to_string(reward));
    hide_if_set(Coins2xButton);
    RewardPopText->text = "Congratulations! Your Reward is " + std::to_string(reward);
}

void DailyRewadsInterface::CloseScreens() {
    // Nothing collected in this visit: nothing to credit, no date to store.
    if (timeManager && !rewardName.empty() && timeManager->CheckRewardAvailability()) {
        // The credit is saved before the date is stored: a stop between the two leaves the reward
        // due again instead of lost. RewardName must not be empty, since an empty name counts as
        // nothing collected.
        saved::AddToRewardKey(rewardName, reward);
        prefs().save();
        timeManager->SetNewDate();
    }
    // Clearing the name makes a second close credit nothing.
    reward = 0;
    rewardName.clear();
    hide_if_set(RewardPopUpScreen);
    hide_if_set(RewardsButtonsScreen);
}

// Throws on a day outside the list, so a calendar with too few buttons fails with a message naming
// the day and the count.
RewardButton& DailyRewadsInterface::button(int day) {
    if (day < 0 || day >= static_cast<int>(DailyRewardsButton.size()))
        throw std::out_of_range("day " + std::to_string(day) + " has no button in DailyRewardsButton (" +
                                std::to_string(DailyRewardsButton.size()) + " buttons)");
    return *DailyRewardsButton[static_cast<std::size_t>(day)];
}

const RewardScriptable& DailyRewadsInterface::day_reward(int day) const {
    if (day < 0 || day >= static_cast<int>(DailyRewards.size()))
        throw std::out_of_range("day " + std::to_string(day) + " has no entry in DailyRewards (" +
                                std::to_string(DailyRewards.size()) + " days)");
    return DailyRewards[static_cast<std::size_t>(day)];
}

void DailyRewadsInterface::describe(ComponentType<DailyRewadsInterface>& t) {
    using D = DailyRewadsInterface;
    // The strings are the names these members are registered under; renaming a C++ member does not
    // change them.
    t.shared_instance("Instance", &D::Instance)
        .field("DailyRewards", &D::DailyRewards)
        .field("DailyRewardsButton", &D::DailyRewardsButton)
        .field("normalScale", &D::normalScale)
        .field("HighlightedScale", &D::HighlightedScale)
        .field("timeManager", &D::timeManager)
        .field("RewardsButtonsScreen", &D::RewardsButtonsScreen)
        .field("RewardPopUpScreen", &D::RewardPopUpScreen)
        .field("CollectButton", &D::CollectButton)
        .field("Coins2xButton", &D::Coins2xButton)
        .field("RewardPopText", &D::RewardPopText)
        .field("reward", &D::reward)
        .field("rewardName", &D::rewardName)
        .operation("CheckReward", &D::CheckReward)
        .operation("CollectReward", &D::CollectReward)
        .operation("Coins2X", &D::Coins2X)
        .operation("Coins2xCallback", &D::Coins2xCallback)
        .operation("CloseScreens", &D::CloseScreens);
}

}  // namespace hs
