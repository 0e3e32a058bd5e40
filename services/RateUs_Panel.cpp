#include "services/RateUs_Panel.h"

#include <algorithm>

#include "platform/services.h"
#include "platform/script_lookup.h"
#include "shell/saved_state.h"

namespace hs {

namespace {

void show_controller_panel(const char* field, bool on) {
    if (GameObject* panel = script_field_object("Game_Controller", field)) panel->set_active(on);
}

}  // namespace

// A count beyond the buttons fills them all; below 1 fills none.
void RateUs_Panel::review(int _stars) {
    stars = _stars;
    const int filled = std::clamp(_stars, 0, static_cast<int>(starButtons.size()));
    for (std::size_t i = 0; i < starButtons.size(); ++i)
        if (Button* b = starButtons[i].get())
            if (auto* picture = b->owner()->get_component<Image>())
                picture->sprite = static_cast<int>(i) < filled ? yellowstar : whitestar;
    if (submitbtn) submitbtn->interactable = true;
}

// At the completion screen's time scale of 0.01 the delays are 0.6 and
// 0.9 s of real time.
void RateUs_Panel::submit() {
    double delay;
    if (stars < 4) {
        show_controller_panel("AlertPanel", true);
        show_controller_panel("RateusPanel", false);
        delay = 0.006;
    } else {
        device().open_url(GameLink);
        delay = 0.009;
    }
    invoke(&RateUs_Panel::panelactive, delay);
    saved::Reviewed.set(1);
}

// The alert of a low rating goes with the rating panel: left up, it would sit
// over the completed panel for the rest of the level.
void RateUs_Panel::panelactive() {
    show_controller_panel("RateusPanel", false);
    show_controller_panel("AlertPanel", false);
    show_controller_panel("CompletedPanel", true);
}

void RateUs_Panel::Cancel() { panelactive(); }

void RateUs_Panel::describe(ComponentType<RateUs_Panel>& t) {
    using R = RateUs_Panel;
    t.field("stars", &R::stars)
        .field("submitbtn", &R::submitbtn)
        .field("starButtons", &R::starButtons)
        .field("whitestar", &R::whitestar)
        .field("yellowstar", &R::yellowstar)
        .field("GameLink", &R::GameLink)
        .operation("review", &R::review)
        .operation("submit", &R::submit)
        .operation("Cancel", &R::Cancel)
        .operation("panelactive", &R::panelactive);
}

}  // namespace hs
