/*
 * Stores the day mode as the chosen mode, brings up the main menu's next button and logs an
 * analytics event. A separate operation swaps the mode panel for the garage screen.
 */
#include "menus/ThirdMode.h"

#include "menus/MainMenu.h"
#include "services/AdsManager.h"
#include "shell/saved_state.h"

namespace hs {

void ThirdMode::ModeThree() {
    saved::Mode.set(saved::DayMode);
    // Without a live main menu the mode is still saved.
    if (MainMenu* menu = MainMenu::instance.get()) menu->nextBtnOnModes->set_active(true);
    AdsManager::Request([](AdsManager& ads) { ads.AnalyticsEvent("DayModetoLevels"); });
}

void ThirdMode::SelectMode() {
    modepaneloff->set_active(false);
    GarageScreen->set_active(true);
}

void ThirdMode::describe(ComponentType<ThirdMode>& t) {
    t.field("modepaneloff", &ThirdMode::modepaneloff)
        .field("GarageScreen", &ThirdMode::GarageScreen)
        .operation("ModeThree", &ThirdMode::ModeThree)
        .operation("SelectMode", &ThirdMode::SelectMode);
}

}  // namespace hs
