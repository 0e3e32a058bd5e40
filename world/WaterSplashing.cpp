/*
 * Mirrors a sprite on a repeating timer and destroys the whole object after a fixed life. The life
 * is counted from on_enable and the flicker from start, so the two run independently until
 * Water_Off ends both.
 */
#include "world/WaterSplashing.h"

#include "platform/engine.h"

namespace hs {

namespace {
constexpr double k_flicker = 0.1;   // seconds between mirrorings
constexpr double k_lifetime = 4;    // seconds shown before it goes
}  // namespace

void WaterSplashing::on_enable() { start_routine(&WaterSplashing::Water_Off); }

void WaterSplashing::start() {
    watersprite = get_component<SpriteRenderer>();
    invoke_repeating(&WaterSplashing::splashing, k_flicker, k_flicker);
}

void WaterSplashing::splashing() {
    // The reference is filled in start, which has to run before the first mirroring.
    SpriteRenderer& s = *watersprite.require();
    s.flip_x = !s.flip_x;
}

Routine WaterSplashing::Water_Off() {
    co_await wait(k_lifetime);
    // The timer is stopped before its object goes.
    cancel_invoke(&WaterSplashing::splashing);
    engine().destroy(&game_object());
}

void WaterSplashing::describe(ComponentType<WaterSplashing>& t) {
    t.field("watersprite", &WaterSplashing::watersprite)
        .operation("splashing", &WaterSplashing::splashing)
        .routine("Water_Off", &WaterSplashing::Water_Off);
}

}  // namespace hs
