/*
 * Each frame turns the car's speed into the pitch of its engine loop and keeps that loop running,
 * plays the horn on its input, and stops the engine when the component is disabled.
 */
#include "platform/kits/car_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/kits/vehicle.h"

namespace hs {

void CarSound::Horn() {
    if (AudioSource* h = horn.get()) h->play();
}

void CarSound::update() {
    if (Input::get().key_pressed("Horn")) Horn();
    AudioSource* e = engine.get();
    if (!e) return;
    float k = 0;
    if (auto* car = game_object().get_component<VehicleController>())
        k = std::clamp(std::fabs(car->speed) / std::max(0.1f, car->max_speed), 0.0f, 1.0f);
    // At half of max_speed k is 0.5, so the default pitches 0.7 and 1.8 give 1.25.
    e->pitch = idle_pitch + (top_pitch - idle_pitch) * k;
    if (!e->is_playing() && e->audible()) e->play();
}

void CarSound::on_disable() {
    if (AudioSource* e = engine.get()) e->stop();
}

void CarSound::describe(ComponentType<CarSound>& t) {
    t.field("engine", &CarSound::engine)
        .field("horn", &CarSound::horn)
        .field("idle_pitch", &CarSound::idle_pitch)
        .field("top_pitch", &CarSound::top_pitch)
        .operation("Horn", &CarSound::Horn);
}

}  // namespace hs
