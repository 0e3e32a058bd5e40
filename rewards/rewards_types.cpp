/*
 * Registers the reward scripts with the engine, each under a string equal to its class name.
 */
#include "rewards/rewards_types.h"

#include "platform/reflect.h"
#include "rewards/DailyRewadsInterface.h"
#include "rewards/GiftSpinner.h"
#include "rewards/RewardButton.h"
#include "rewards/SpinnerItem.h"
#include "rewards/SpinnerPointer.h"
#include "rewards/TimeManager.h"

namespace hs {

// A new script in this folder needs a line here and its header above; RewardScriptable is a plain
// record, so it is not listed as a component.
void register_rewards_types() {
    register_component<TimeManager>("TimeManager");
    register_component<RewardButton>("RewardButton");
    register_component<DailyRewadsInterface>("DailyRewadsInterface");
    register_component<SpinnerItem>("SpinnerItem");
    register_component<GiftSpinner>("GiftSpinner");
    register_component<SpinnerPointer>("SpinnerPointer");
}

}  // namespace hs
