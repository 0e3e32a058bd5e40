#pragma once
// What a player can reach on the screen the window lays out now: every
// control on show, its rectangle, and the check that each is inside the
// frame, clear of every other and takes a click (or, a press control, a
// press) at its middle; with a panel up, that nothing outside it does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/renderer.h"
#include "platform/game_host.h"
#include "platform/pointer_control.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace hs::testing_screens {

inline bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct Control {
    GameObject* object;
    Rect rect;
};

// The last element drawn under the point that is not the control or inside
// it: what covers it, for the message.
inline std::string drawn_over(GameHost& host, const Control& c) {
    std::string name = "a banner or the full-screen ad";
    const glm::vec2 p = c.rect.center();
    for (const ScreenElement& e : screen_elements(host))
        if (e.object != c.object && !e.object->is_descendant_of(c.object) && !c.object->is_descendant_of(e.object) &&
            p.x >= e.rect.x && p.x < e.rect.x + e.rect.w && p.y >= e.rect.y && p.y < e.rect.y + e.rect.h)
            name = e.object->path();
    return name;
}

// Every control on show now, with its rectangle.
inline std::vector<Control> controls(GameHost& host) {
    std::vector<Control> out;
    for (const ScreenElement& e : screen_elements(host)) {
        const GameObject& o = *e.object;
        auto* b = o.get_component<Button>();
        auto* s = o.get_component<Slider>();
        auto* p = o.get_component<PointerControl>();
        if ((b && b->accepts_input()) || (s && s->interactable) || (p && p->accepts_input()))
            out.push_back({e.object, e.rect});
    }
    return out;
}

// In play every control counts; with a panel up (`panel`), its own, and the
// rest must be out of reach behind it. `must` names (path endings) have to be
// among those on show.
inline void expect_all_reachable(GameHost& host, const char* state, const std::vector<std::string>& must,
                                 GameObject* panel = nullptr) {
    SCOPED_TRACE(state);
    host.tick(1.0 / 60);
    const glm::vec2 frame{k_reference_width, k_reference_height};
    std::vector<Control> shown;
    for (const Control& c : controls(host)) {
        if (!panel || c.object->is_descendant_of(panel)) {
            shown.push_back(c);
            continue;
        }
        PointerTarget t = pointer_target_at(host, c.rect.center(), frame);
        EXPECT_NE(t.object, c.object) << c.object->path() << " takes a touch behind " << panel->path();
    }
    for (const Control& c : shown) {
        SCOPED_TRACE(c.object->path());
        EXPECT_GE(c.rect.x, 0);
        EXPECT_GE(c.rect.y, 0);
        EXPECT_LE(c.rect.x + c.rect.w, k_reference_width);
        EXPECT_LE(c.rect.y + c.rect.h, k_reference_height);
        PointerTarget t = pointer_target_at(host, c.rect.center(), frame);
        EXPECT_EQ(t.object, c.object) << "covered at its middle by "
                                      << (t.object ? t.object->path() : drawn_over(host, c));
        for (const Control& other : shown) {
            if (&other == &c || c.object->is_descendant_of(other.object) || other.object->is_descendant_of(c.object))
                continue;
            EXPECT_FALSE(overlap(c.rect, other.rect)) << "overlaps " << other.object->path();
        }
    }
    for (const std::string& name : must) {
        bool found = false;
        for (const Control& c : shown) found = found || c.object->path().ends_with(name);
        EXPECT_TRUE(found) << name << " is not on show";
    }
}

}  // namespace hs::testing_screens
