#pragma once
// The level controller of a mode (the family story's, the day mode's,
// football's) as the household and level scripts of this folder see it: the
// level being played and its two endings. The controllers live in later
// folders and implement this; each takes its mode's seat when it wakes and
// leaves it when destroyed:
//
//   class Game_Controller : public Script, public LevelHost { ... };
//   void Game_Controller::awake() { take_level_seat(LevelMode::Family, *this); }
//   void Game_Controller::on_destroy() { leave_level_seat(LevelMode::Family, *this); }
//
// A mode without a controller in the scene is simply absent: the callers
// skip, as the game expects of a scene that is not that mode's.
#include <string_view>

#include "platform/engine.h"
#include "platform/seat.h"

namespace hs {

enum class LevelMode { Family, Day, Football };

class LevelHost {
public:
    virtual ~LevelHost() = default;

    // The level number being played, 0-based.
    virtual int current_level() const = 0;
    // Its root object, or null when the scene has none for that number.
    virtual GameObject* current_level_root() const = 0;
    virtual void level_completed() = 0;
    virtual void level_failed() = 0;
    // The level countdown ran out; a controller that says why overrides it.
    virtual void level_timed_out() { level_failed(); }
    // The level's own buttons (pause, skip), hidden around cut-scenes by
    // controllers that have them.
    virtual void show_level_buttons(bool /*shown*/) {}
};

Seat<LevelHost>& level_seat(LevelMode mode);

// The controller of a mode, or null.
inline LevelHost* level_host(LevelMode mode) { return level_seat(mode).get(); }

template <class S>
void take_level_seat(LevelMode mode, S& controller) {
    level_seat(mode).take(controller);
}
inline void leave_level_seat(LevelMode mode, const Component& controller) { level_seat(mode).leave(controller); }

// Runs fn(host) on the controller of `mode` inside the engine's catch: a
// failure is one error line naming the controller and `operation` (the
// controller's own name for the step), and the caller goes on. False when
// the mode has no controller or the step failed.
template <class F>
bool call_level_host(LevelMode mode, std::string_view operation, F&& fn) {
    Seat<LevelHost>& seat = level_seat(mode);
    LevelHost* host = seat.get();
    if (!host) return false;
    return engine().guarded(seat.holder(), operation, [&] { fn(*host); });
}

}  // namespace hs
