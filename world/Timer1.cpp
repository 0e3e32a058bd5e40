#include "world/Timer1.h"

#include "platform/show.h"
#include "world/LevelHost.h"
#include "world/countdown.h"

namespace hs {

Ref<Timer1> Timer1::timemanager;
bool Timer1::GameStarted = false;
bool Timer1::timeup = false;

void Timer1::awake() {
    timeup = false;
    // Only a countdown that found its day-mode level registers itself.
    const LevelHost* day = level_host(LevelMode::Day);
    if (const int n = day ? day->current_level() : -1; n >= 0 && static_cast<std::size_t>(n) < LevelsTime.size()) {
        time = LevelsTime[static_cast<std::size_t>(n)];
        timemanager = this;
    }
}

void Timer1::start() {
    hide_if_set(HurryupSound);
    hide_if_set(timeupSound);
    GameStarted = false;
}

void Timer1::update() {
    if (timeup || !GameStarted) return;
    countdown_frame(*this);
    if (timeup) fire_bindings(onTimeUp, *this);
}

void Timer1::describe(ComponentType<Timer1>& t) {
    describe_countdown(t, FieldNeed::Required);
    // The day clock also tells the scene when it runs out.
    t.field("onTimeUp", &Timer1::onTimeUp);
}

}  // namespace hs
