#include "world/Timer.h"

#include "platform/show.h"
#include "shell/saved_state.h"
#include "world/countdown.h"

namespace hs {

Ref<Timer> Timer::timemanager;
bool Timer::GameStarted = false;
bool Timer::timeup = false;

void Timer::awake() {
    timemanager = this;
    timeup = false;
}

void Timer::start() {
    // A list shorter than the level number keeps the scene's own time.
    const int level = saved::LevelSelectionHandler::Level_No;
    if (level >= 0 && static_cast<std::size_t>(level) < LevelsTime.size()) time = LevelsTime[level];
    hide_if_set(HurryupSound);
    hide_if_set(timeupSound);
    // Each level starts stopped until its controller raises the flag.
    GameStarted = false;
}

void Timer::update() {
    if (timeup || !GameStarted || !TimeDisplay) return;
    countdown_frame(*this);
}

void Timer::describe(ComponentType<Timer>& t) { describe_countdown(t, FieldNeed::Optional); }

}  // namespace hs
