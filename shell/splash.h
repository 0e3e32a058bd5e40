#pragma once
// The start-up scene's splash: four seconds in, the app-open ad is asked
// for (and interstitials are switched on for good); a second later the menu.
#include "platform/routine.h"
#include "platform/script.h"

namespace hs {

class splash : public Script {
public:
    void start() override;
    Routine splashoff();

    static void describe(ComponentType<splash>& t);
};

}  // namespace hs
