/*
 * Refreshes two text readouts every frame from the car's state: its speed, and an arrow with the
 * distance to the nearest tagged mark. RouteArrow picks the mark by ground distance, projects the
 * offset onto the drawing camera's right and up axes, and route_arrow_text turns that pair into
 * one of eight arrows.
 */
#include "platform/kits/drive_hud.h"

#include <cmath>
#include <limits>

#include "platform/engine.h"
#include "platform/media.h"
#include "platform/ui.h"

namespace hs {

namespace {

void write(Component& c, const std::string& s) {
    // Assigns only on a change, so an unchanged readout leaves the Text alone.
    if (Text* t = c.game_object().get_component<Text>(); t && t->text != s) t->text = s;
}

// The shown camera the window draws through: the highest depth wins.
const Camera* drawing_camera() {
    const Camera* best = nullptr;
    for (const Camera* c : engine().find_objects_of_type<Camera>())
        if (c->enabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

}  // namespace

void SpeedReadout::update() {
    const VehicleController* v = car.get();
    // Metres per second times 3.6 gives km/h, so 10 reads 36; no car gives an empty text.
    write(*this, v ? std::to_string(int(std::lround(std::fabs(v->speed) * 3.6f))) + " km/h" : std::string());
}

void SpeedReadout::describe(ComponentType<SpeedReadout>& t) { t.field("car", &SpeedReadout::car); }

std::string route_arrow_text(float x, float y, float metres) {
    static const char* arrows[8] = {"→", "↗", "↑", "↖", "←", "↙", "↓", "↘"};
    const float turn = std::atan2(y, x) / (2 * 3.14159265f) * 8;
    // Eighths of a turn run from -4 to 4; the double modulo wraps them to 0..7. Straight down
    // gives -2, which becomes 6, the down arrow.
    const int i = ((int(std::lround(turn)) % 8) + 8) % 8;
    return std::string(arrows[i]) + " " + std::to_string(int(std::lround(metres))) + " m";
}

void RouteArrow::update() {
    const GameObject* c = car.get();
    if (!c || !c->active_in_hierarchy()) return write(*this, "");
    const glm::vec3 from = c->position();
    const GameObject* next = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const GameObject* m : engine().find_all_with_tag(tag)) {
        glm::vec3 d = m->position() - from;
        float dist = std::hypot(d.x, d.z);
        if (dist < best) best = dist, next = m;
    }
    if (!next) return write(*this, "");
    const glm::vec3 d = next->position() - from;
    // The screen's right and up on the ground, from the camera looking down.
    glm::vec3 right{1, 0, 0}, up{0, 0, 1};
    if (const Camera* cam = drawing_camera()) {
        const glm::quat q = cam->game_object().rotation();
        right = q * glm::vec3(1, 0, 0);
        up = q * glm::vec3(0, 1, 0);
    }
    write(*this, route_arrow_text(d.x * right.x + d.z * right.z, d.x * up.x + d.z * up.z, best));
}

void RouteArrow::describe(ComponentType<RouteArrow>& t) { t.field("car", &RouteArrow::car).field("tag", &RouteArrow::tag); }

}  // namespace hs
