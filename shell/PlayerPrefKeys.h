#pragma once
// Holds the names of the two level-unlock keys; every reader and writer of
// those keys takes the name from here. Its object is kept across scene loads.
//
// The names are constants, not state, so they are not registered as fields:
// a scenario has nothing to set there.
#include <string_view>

#include "platform/script.h"

namespace hs {

class PlayerPrefKeys : public Script {
public:
    static constexpr std::string_view UnlockFamilyLevelKey = "UnlockFamilyLevel";
    static constexpr std::string_view UnlockFootballLevelKey = "UnlockFootballLevel";

    void start() override;
    static void describe(ComponentType<PlayerPrefKeys>& t);
};

}  // namespace hs
