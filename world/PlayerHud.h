#pragma once
// The player script's part of the HUD as the household scripts see it: the
// door and pick-up prompts and the objective line. The family player script
// implements it and takes the seat when it wakes.
#include <string>

#include "platform/seat.h"

namespace hs {

class PlayerHud {
public:
    virtual ~PlayerHud() = default;
    virtual void show_door_button(bool shown) = 0;
    virtual void show_pick_button(bool shown) = 0;
    virtual void write_objective(const std::string& line) = 0;
};

Seat<PlayerHud>& player_hud_seat();
inline PlayerHud* player_hud() { return player_hud_seat().get(); }

}  // namespace hs
