#pragma once
// The star-rating panel beside the family level's completed panel. Each star
// button calls review(n); submit sends four or five stars to the store page
// and anything less to the alert panel, then returns to the completed panel
// after a short game-time delay and remembers that the player has reviewed.
// The panels are the family level controller's (RateusPanel, AlertPanel,
// CompletedPanel), reached through its shared instance.
#include <string>
#include <vector>

#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class RateUs_Panel : public Script {
public:
    int stars = 0;  // chosen; 0 until a star is pressed
    Ref<Button> submitbtn;
    std::vector<Ref<Button>> starButtons;  // from the first star
    std::string whitestar, yellowstar;     // the empty and the filled star's sprites
    std::string GameLink;                  // opened for a good rating (the store link)

    void review(int _stars);
    void submit();
    void Cancel();
    void panelactive();

    static void describe(ComponentType<RateUs_Panel>& t);
};

}  // namespace hs
