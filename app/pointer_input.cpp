/*
 * Routes each pointer to the control it landed on. down() runs the hit test, gives the control its
 * first contact and, if that is accepted, records a grab in m_grabs. move() and up() then work
 * from that grab and not from what lies under the pointer, so a drag may leave the control. up()
 * and let_go() end grabs, and an ad overlay blocks new presses and movement.
 */
#include "app/pointer_input.h"

#include "platform/game_host.h"
#include "platform/kits/touch_stick.h"
#include "platform/pointer_control.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace hs {

void PointerRouter::down(PointerId id, glm::vec2 p, glm::ivec2 output_size) {
    if (m_host.services().ads.overlay_active()) return;
    PointerTarget t = pointer_target_at(m_host, p, output_size);
    if (!t.object) return;
    switch (t.kind) {
        case PointerTargetKind::Button:
            // A refused press leaves no grab, so the later move and lift of this pointer find
            // nothing and no click can follow.
            if (!t.object->get_component<Button>()->press()) return;
            break;
        case PointerTargetKind::Slider: {
            auto* s = t.object->get_component<Slider>();
            // The value jumps to the touched spot at once, and later moves go on from there.
            s->set_value(slider_value_at(*s, t.rect, t.reference_point));
            break;
        }
        case PointerTargetKind::Scrollbar: {
            auto* s = t.object->get_component<Scrollbar>();
            s->set_value(scrollbar_value_at(*s, t.rect, t.reference_point));
            break;
        }
        case PointerTargetKind::Stick:
            if (!t.object->get_component<TouchStick>()->press(t.reference_point)) return;
            break;
        case PointerTargetKind::Drag:
            if (!t.object->get_component<PointerControl>()->pointer_down(t.reference_point)) return;
            break;
        case PointerTargetKind::Toggle: break;  // switches on release, over it
        default: return;
    }
    m_grabs[id] = {t.kind, t.object};
}

void PointerRouter::move(PointerId id, glm::vec2 p, glm::ivec2 output_size) {
    auto it = m_grabs.find(id);
    if (it == m_grabs.end() || m_host.services().ads.overlay_active()) return;
    // The object may have gone since the press. The entry then stays until up() or let_go() takes
    // it out.
    GameObject* o = it->second.object.get();
    if (!o) return;
    glm::vec2 ref = ScreenLayout::for_output(output_size).to_reference(p);
    switch (it->second.kind) {
        case PointerTargetKind::Slider:
            // The rectangle is measured again on each move, so a slider that shifts under the
            // finger still maps the point correctly. One switched off in mid-drag stops following.
            if (auto r = element_rect(m_host, *o)) {
                auto* s = o->get_component<Slider>();
                if (s && s->interactable) s->set_value(slider_value_at(*s, *r, ref));
            }
            break;
        case PointerTargetKind::Scrollbar:
            if (auto r = element_rect(m_host, *o))
                if (auto* s = o->get_component<Scrollbar>()) s->set_value(scrollbar_value_at(*s, *r, ref));
            break;
        case PointerTargetKind::Stick:
            if (auto* s = o->get_component<TouchStick>()) s->drag(ref);
            break;
        case PointerTargetKind::Drag:
            if (auto* c = o->get_component<PointerControl>()) c->pointer_move(ref);
            break;
        default: break;
    }
}

void PointerRouter::up(PointerId id, glm::vec2 p, glm::ivec2 output_size) {
    auto it = m_grabs.find(id);
    if (it == m_grabs.end()) return;
    Grab g = it->second;
    // Copied and erased before any control is called, so a click handler that comes back into the
    // router finds this pointer already free.
    m_grabs.erase(it);
    GameObject* o = g.object.get();
    if (!o) return;
    const bool free = !m_host.services().ads.overlay_active();
    // A lift counts as over only if the hit test gives the very object that was grabbed. Under an
    // ad nothing counts.
    bool over = free && pointer_target_at(m_host, p, output_size).object == o;
    switch (g.kind) {
        case PointerTargetKind::Button:
            if (auto* b = o->get_component<Button>()) {
                b->release();
                if (over) b->click();  // a press that slid off the button is no click
            }
            break;
        case PointerTargetKind::Toggle:
            if (auto* t = o->get_component<Toggle>(); t && over) t->set_on(!t->is_on());
            break;
        case PointerTargetKind::Stick:
            if (auto* s = o->get_component<TouchStick>()) s->release();
            break;
        case PointerTargetKind::Drag:
            // A swipe ends where the finger lifts, on the pad or off it.
            if (auto* c = o->get_component<PointerControl>()) {
                if (free) c->pointer_up(ScreenLayout::for_output(output_size).to_reference(p));
                else c->pointer_cancel();
            }
            break;
        default: break;
    }
}

void PointerRouter::let_go() {
    for (auto& [id, g] : m_grabs) {
        (void)id;
        GameObject* o = g.object.get();
        if (!o) continue;
        // Sliders, scrollbars and toggles hold no pressed state here, so dropping their grab is
        // enough.
        if (g.kind == PointerTargetKind::Button) {
            if (auto* b = o->get_component<Button>()) b->release();
        } else if (g.kind == PointerTargetKind::Stick) {
            if (auto* s = o->get_component<TouchStick>()) s->release();
        } else if (g.kind == PointerTargetKind::Drag) {
            if (auto* c = o->get_component<PointerControl>()) c->pointer_cancel();
        }
    }
    m_grabs.clear();
}

}  // namespace hs
