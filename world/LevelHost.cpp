/*
 * Holds one static seat per mode, indexed by the enum's value.
 */
#include "world/LevelHost.h"

namespace hs {

Seat<LevelHost>& level_seat(LevelMode mode) {
    static Seat<LevelHost> seats[3];
    return seats[static_cast<int>(mode)];
}

}  // namespace hs
