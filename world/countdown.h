#pragma once
// The every-frame step shared by the two level countdowns (Timer, Timer1):
// the text is computed from the time before this frame's subtraction.
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/show.h"
#include "platform/ui.h"
#include "world/LevelHost.h"

namespace hs {

inline const glm::vec4 k_hurry_red{1, 0, 0, 1};

// "m:ss" parts of the time left, rounded to whole seconds first so that a
// rounded-up minute carries over: 119.6 s reads "2:00", never "1:60";
// 65.4 s reads "1:05" and 9.6 s "0:10". Time past zero reads "0:00".
inline long countdown_whole_seconds(float time) { return time > 0 ? std::lround(time) : 0; }
inline std::string countdown_minutes(float time) { return std::to_string(countdown_whole_seconds(time) / 60); }
inline std::string countdown_seconds(float time) { return std::to_string(countdown_whole_seconds(time) % 60); }

// The fields of a countdown C (Timer or Timer1), declared once for both; the
// day mode's writes its display without looking, so there it is required.
template <class C>
void describe_countdown(ComponentType<C>& t, FieldNeed display) {
    t.static_field("timemanager", &C::timemanager)
        .static_field("GameStarted", &C::GameStarted)
        .static_field("timeup", &C::timeup)
        .field("TimeDisplay", &C::TimeDisplay);
    if (display == FieldNeed::Required) t.required();
    t.field("TimeupPanel", &C::TimeupPanel)
        .field("time", &C::time)
        .field("LevelsTime", &C::LevelsTime)
        .field("HurryupSound", &C::HurryupSound)
        .field("timeupSound", &C::timeupSound)
        .field("minutes", &C::minutes)
        .field("seconds", &C::seconds);
}

// One frame of a running countdown C (Timer or Timer1); the caller has
// checked that it runs.
template <class C>
void countdown_frame(C& c) {
    c.minutes = countdown_minutes(c.time);
    c.seconds = countdown_seconds(c.time);
    c.time -= static_cast<float>(engine().time().delta_time);
    Text& display = *c.TimeDisplay;
    display.text = c.minutes + (c.seconds.size() < 2 ? ":0" : ":") + c.seconds;
    if (c.time < 30 && c.time > 0.5f) display.color = k_hurry_red;
    else hide_if_set(c.HurryupSound);
    if (c.time <= 0 && !C::timeup) {
        C::timeup = true;
        show_if_set(c.TimeupPanel);
        // The family story's controller, else football's; never the day mode's.
        const LevelMode mode = level_host(LevelMode::Family) ? LevelMode::Family : LevelMode::Football;
        call_level_host(mode, "LevelFailed", [](LevelHost& h) { h.level_timed_out(); });
        show_if_set(c.timeupSound);
    }
}

}  // namespace hs
