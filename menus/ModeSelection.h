#pragma once
// The mode panel: which modes are locked, the selection highlight, and the
// unlock of a mode for a watched rewarded ad.
#include <vector>

#include "platform/script.h"

namespace hs {

class ModeSelection : public Script {
public:
    // One per mode in mode-index order; child 0 is the selection highlight,
    // child 2 the lock overlay.
    std::vector<Ref<GameObject>> ModeButtons;
    Ref<GameObject> WatchAdScreen;  // offers the rewarded ad that unlocks a mode
    int currentMode = 0;            // the mode last offered for unlocking

    void awake() override;
    void on_enable() override;
    void on_destroy() override;

    void CheckUnlockMode();
    void SetSelected(int index);
    void SelectMode(int index);
    void WatchAdToUnlockMode();
    void UnlockMode();
    void delay();
    void HideAdScreen();

    static void describe(ComponentType<ModeSelection>& t);

private:
    static constexpr int k_highlight = 0;
    static constexpr int k_lock = 2;
};

}  // namespace hs
