/*
 * Two small scripts: a counter kept in the preferences, with a countdown and timed calls, and a
 * zone that shows a panel. awake() restores the count before start() sets the timers going. Timers
 * and routines are started by name, and those names are the ones describe() lists, so a renamed
 * method must change in both places.
 */
#include "app/demo_scripts.h"

#include "platform/engine.h"
#include "platform/services.h"

namespace hs {

Ref<DemoCounter> DemoCounter::instance;
int DemoCounter::launches = 0;

// The newest counter to wake becomes the shared instance; launches is static and goes on counting
// across instances.
void DemoCounter::awake() {
    instance = this;
    ++launches;
    count = prefs().get_int("DemoCount", 0);
    show();
}

void DemoCounter::start() {
    start_routine("Countdown");
    invoke("HideBanner", 2);
    invoke_repeating("Tick", 1, 1);
}

void DemoCounter::show() {
    if (label) label->text = "Count: " + std::to_string(count);
}

void DemoCounter::Add() { AddAmount(1); }

// Sets the preference at each change, while prefs().save() is left to SaveCount. A negative n
// counts down, with no lower limit.
void DemoCounter::AddAmount(int n) {
    count += n;
    prefs().set_int("DemoCount", count);
    show();
}

void DemoCounter::SetVolume(float v) {
    volume = v;
    prefs().set_float("DemoVolume", v);
}

// Slows time to a hundredth instead of stopping it; Resume sets 1 whatever the scale was before.
void DemoCounter::Pause() { engine().set_time_scale(0.01); }
void DemoCounter::Resume() { engine().set_time_scale(1); }
void DemoCounter::SaveCount() { prefs().save(); }
void DemoCounter::Tick() { ++ticks; }

void DemoCounter::HideBanner() {
    if (banner) banner->set_active(false);
}

// Shows 5, 4, 3, 2, 1, a wait(1) after each, then "Go!". The clock is tested anew after every
// wait.
Routine DemoCounter::Countdown() {
    for (int left = 5; left > 0; --left) {
        if (clock) clock->text = std::to_string(left);
        co_await wait(1);
    }
    if (clock) clock->text = "Go!";
}

void DemoCounter::describe(ComponentType<DemoCounter>& t) {
    t.shared_instance("instance", &DemoCounter::instance)
        .static_field("launches", &DemoCounter::launches)
        .field("count", &DemoCounter::count)
        .field("ticks", &DemoCounter::ticks)
        .field("volume", &DemoCounter::volume)
        .field("label", &DemoCounter::label)
        .required()
        .field("clock", &DemoCounter::clock)
        .field("banner", &DemoCounter::banner)
        .operation("Add", &DemoCounter::Add)
        .operation("AddAmount", &DemoCounter::AddAmount)
        .operation("SetVolume", &DemoCounter::SetVolume)
        .operation("Pause", &DemoCounter::Pause)
        .operation("Resume", &DemoCounter::Resume)
        .operation("SaveCount", &DemoCounter::SaveCount)
        .operation("Tick", &DemoCounter::Tick)
        .operation("HideBanner", &DemoCounter::HideBanner)
        .routine("Countdown", &DemoCounter::Countdown);
}

void DemoZone::on_trigger_enter(GameObject& other) {
    if (!other.compare_tag("Player")) return;
    // Counted even with no panel set, and not lowered on exit.
    ++entries;
    if (panel) panel->set_active(true);
}

void DemoZone::on_trigger_exit(GameObject& other) {
    if (!other.compare_tag("Player")) return;
    if (panel) panel->set_active(false);
}

void DemoZone::describe(ComponentType<DemoZone>& t) {
    t.field("panel", &DemoZone::panel).field("entries", &DemoZone::entries);
}

void register_demo_scripts() {
    register_component<DemoCounter>("DemoCounter");
    register_component<DemoZone>("DemoZone");
}

}  // namespace hs
