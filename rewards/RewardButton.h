#pragma once
// One day's button on the reward calendar: its three texts, and its own
// image, which shows the day's look (claimed, not yet due, due today).
#include <glm/glm.hpp>

#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class RewardButton : public Script {
public:
    Ref<Text> DayText, Title, AmountText;

    void ShowPicture(const Picture& picture);
    void SetScale(const glm::vec3& scale);

    static void describe(ComponentType<RewardButton>& t);
};

}  // namespace hs
