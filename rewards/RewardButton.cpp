/*
 * Puts a day's look and scale on the button's own game object, while the calendar screen writes
 * the three texts directly.
 */
#include "rewards/RewardButton.h"

#include <stdexcept>

namespace hs {

void RewardButton::ShowPicture(const Picture& picture) {
    Image* image = game_object().get_component<Image>();
    // The Image is looked up on each call; a button without one throws with its path.
    if (!image) throw std::runtime_error("the day button " + game_object().path() + " has no Image to show its look");
    image->set_picture(picture);
}

void RewardButton::SetScale(const glm::vec3& scale) { game_object().set_local_scale(scale); }

void RewardButton::describe(ComponentType<RewardButton>& t) {
    t.field("DayText", &RewardButton::DayText)
        .field("Title", &RewardButton::Title)
        .field("AmountText", &RewardButton::AmountText);
}

}  // namespace hs
