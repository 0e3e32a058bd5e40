/*
 * Holds the one static seat that player_hud() reads.
 */
#include "world/PlayerHud.h"

namespace hs {

Seat<PlayerHud>& player_hud_seat() {
    static Seat<PlayerHud> seat;
    return seat;
}

}  // namespace hs
