#pragma once
// The seven-day reward calendar of the menu. Once per calendar day the next
// day of the cycle can be claimed: the calendar opens by itself a second
// after the screen is shown when a reward is due; collecting shows the
// amount in a pop-up, where a rewarded ad can double it; closing the
// pop-up credits it and stores the date. Collecting alone saves nothing.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/script.h"
#include "platform/ui.h"
#include "rewards/RewardButton.h"
#include "rewards/RewardScriptable.h"
#include "rewards/TimeManager.h"

namespace hs {

class DailyRewadsInterface : public Script {
public:
    static Ref<DailyRewadsInterface> Instance;

    // ---- scene-set ----
    std::vector<RewardScriptable> DailyRewards;     // day 0 first
    std::vector<Ref<RewardButton>> DailyRewardsButton;  // same order and length
    glm::vec3 normalScale{1, 1, 1}, HighlightedScale{1.1f, 1.1f, 1};
    Ref<TimeManager> timeManager;
    Ref<GameObject> RewardsButtonsScreen;  // the calendar
    Ref<GameObject> RewardPopUpScreen;     // the claim pop-up
    Ref<GameObject> CollectButton;         // child 0 holds its label
    Ref<GameObject> Coins2xButton;
    Ref<Text> RewardPopText;

    // ---- state ----
    int reward = 0;          // the amount about to be credited
    std::string rewardName;  // the key it goes to; empty until collected in this visit

    void awake() override;
    void on_enable() override;
    void start() override;
    void on_destroy() override;

    void CheckReward();
    void CollectReward();
    void Coins2X();
    void Coins2xCallback();
    void CloseScreens();

    // The day of the cycle that is claimed next (0..6).
    int TodayIndex();

    static void describe(ComponentType<DailyRewadsInterface>& t);

private:
    void open();
    void fill_calendar();
    void collect_label(const std::string& text);
    RewardButton& button(int day);
    const RewardScriptable& day_reward(int day) const;
};

}  // namespace hs
