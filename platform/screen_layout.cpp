/*
 * Works out where the screen elements, ad banners and control parts lie in the reference frame,
 * and which control a touch reaches. screen_elements lays out the layers and returns the elements
 * in drawing order; pointer_target_at converts an output point to reference coordinates, lets ads
 * block it, and has pointer_target_among search those elements from the last drawn back. The
 * slider and scrollbar functions turn a value into geometry and a point back into a value, so each
 * pair has to change together. Layout is computed afresh on every call, and nothing is kept
 * between calls.
 */
#include "platform/screen_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/game_host.h"
#include "platform/kits/touch_stick.h"
#include "platform/pointer_control.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace hs {

namespace {

// Reference pixels per banner dp: the frame is a phone held sideways.
constexpr float k_banner_dp = float(k_reference_width) / float(k_screen_width_dp);

// ---- screen layout --------------------------------------------------------

glm::vec2 anchor_point(Anchor a, const Rect& p) {
    // Y grows downward, so Top is p.y and Bottom is p.y + p.h. For a parent at 0, 0 of 200 by 100,
    // Right gives 200, 50.
    switch (a) {
        case Anchor::Center:
        case Anchor::Stretch: return {p.x + p.w / 2, p.y + p.h / 2};
        case Anchor::Top: return {p.x + p.w / 2, p.y};
        case Anchor::Bottom: return {p.x + p.w / 2, p.y + p.h};
        case Anchor::Left: return {p.x, p.y + p.h / 2};
        case Anchor::Right: return {p.x + p.w, p.y + p.h / 2};
        case Anchor::TopLeft: return {p.x, p.y};
        case Anchor::TopRight: return {p.x + p.w, p.y};
        case Anchor::BottomLeft: return {p.x, p.y + p.h};
        case Anchor::BottomRight: return {p.x + p.w, p.y + p.h};
    }
    return {p.x, p.y};
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap. clear_of
// needs this: an element that exactly fills the strip beside a banner touches it and still counts
// as clear.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool under_a_banner(const Rect& r, const std::vector<Rect>& banners) {
    return std::any_of(banners.begin(), banners.end(), [&](const Rect& b) { return overlap(r, b); });
}

// The nearest place beside the banners for a rectangle one of them covers:
// the middle of the strip of the parent left, right, above or below that
// banner, where it fits and no banner covers it; as it was when none does.
Rect clear_of(const Rect& r, const Rect& parent, const std::vector<Rect>& banners) {
    if (!under_a_banner(r, banners)) return r;
    Rect best = r;
    float best_move = std::numeric_limits<float>::infinity();
    // A candidate is checked against the whole banner list, since moving away from one banner may
    // land under another. Distance is the sum of the x and y moves, and on a tie the earlier
    // candidate stays.
    auto consider = [&](Rect c) {
        float move = std::abs(c.x - r.x) + std::abs(c.y - r.y);
        if (!under_a_banner(c, banners) && move < best_move) {
            best = c;
            best_move = move;
        }
    };
    const float right = parent.x + parent.w, bottom = parent.y + parent.h;
    for (const Rect& b : banners) {
        if (!overlap(r, b)) continue;
        // With the parent at x 0, a banner starting at x 400 and an element 100 wide, room is 400
        // and the element goes to x 150. The sideways candidates keep y, and the ones above and
        // below keep x.
        if (float room = b.x - parent.x; room >= r.w) consider({parent.x + (room - r.w) / 2, r.y, r.w, r.h});
        if (float room = right - (b.x + b.w); room >= r.w) consider({b.x + b.w + (room - r.w) / 2, r.y, r.w, r.h});
        if (float room = b.y - parent.y; room >= r.h) consider({r.x, parent.y + (room - r.h) / 2, r.w, r.h});
        if (float room = bottom - (b.y + b.h); room >= r.h) consider({r.x, b.y + b.h + (room - r.h) / 2, r.w, r.h});
    }
    return best;
}

// The element's rectangle: the anchor picks a point of the parent, the
// offset moves the element's centre from there; scales of the ancestors
// shrink offsets and sizes alike, so a panel popping in from scale 0 brings
// its children with it.
Rect place(const GameObject& o, const Rect& parent, glm::vec2 parent_scale, glm::vec2& scale_out,
           const std::vector<Rect>& banners) {
    // The absolute value makes a mirrored element, with negative scale, take the same space as an
    // unmirrored one.
    glm::vec3 ls = glm::abs(o.local_scale());
    glm::vec2 own{ls.x, ls.y};
    scale_out = parent_scale * own;
    const RectTransform* rt = o.get_component<RectTransform>();
    // An object without a RectTransform passes its parent's rectangle on to its children, but its
    // scale still counts for them through scale_out, which is therefore set before this return.
    if (!rt) return parent;
    glm::vec2 c = anchor_point(rt->anchor, parent) + rt->offset * parent_scale;
    // A stretched element starts from the parent's rectangle, which already includes the
    // ancestors' scale, so only its own scale is applied. Other sizes are unscaled and take the
    // whole product: with parent scale 0.5 and own scale 0.5, a width of 200 becomes 50.
    glm::vec2 size = rt->anchor == Anchor::Stretch ? glm::vec2{parent.w, parent.h} * own : rt->size * scale_out;
    size = glm::abs(size);
    Rect r{c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
    return rt->clear_of_banners ? clear_of(r, parent, banners) : r;
}

const Rect k_reference_rect{0, 0, float(k_reference_width), float(k_reference_height)};

// The image must be enabled for modal to count; pointer_target_among then lets it catch points
// outside its rectangle as well.
bool is_modal(const GameObject& o) {
    auto* img = o.get_component<Image>();
    return img && img->enabled() && img->modal;
}

// A nested layer lies in another layer's tree; a top-level one does not.
bool inside_screen_element(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p->get_component<RectTransform>() || p->get_component<Canvas>()) return true;
    return false;
}

// Where a nested layer lies: the rectangle and scale of the element it sits in.
struct NestedLayer {
    GameObject* object;
    Rect parent;
    glm::vec2 parent_scale;
};

// One layer's elements in hierarchy order; a nested layer of its own is
// left for its own turn, with the rectangle it lies in.
void collect(GameObject& o, const Rect& parent, glm::vec2 parent_scale, const std::vector<Rect>& banners,
             std::vector<ScreenElement>& out, std::vector<NestedLayer>& nested, bool layer_root) {
    // Returning here drops the whole subtree, including nested layers, which are then never queued
    // for layout.
    if (!o.active_in_hierarchy()) return;
    if (auto* canvas = o.get_component<Canvas>(); canvas && !canvas->enabled()) return;  // the layer is off
    // layer_root is true only for the object the call started from. Without it a layer would put
    // itself off again instead of being laid out.
    if (!layer_root && is_own_layer(o)) {
        nested.push_back({&o, parent, parent_scale});
        return;
    }
    glm::vec2 scale;
    Rect r = place(o, parent, parent_scale, scale, banners);
    // The parent is added before its children, so children draw over it and a search from the back
    // meets them first.
    out.push_back({&o, r, scale});
    for (auto& child : o.children()) collect(*child, r, scale, banners, out, nested, false);
}

// Tells whether an object can stop a touch: an enabled image marked as a raycast target, or an
// enabled control. The casts also accept classes derived from the control types. Whether the
// control currently accepts input is not asked here, because one that does not still swallows the
// touch.
bool is_raycast_target(const GameObject& o) {
    if (auto* img = o.get_component<Image>(); img && img->enabled() && img->raycast_target) return true;
    for (auto& c : o.components())
        if (c->enabled() && (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const Slider*>(c.get()) ||
                             dynamic_cast<const Scrollbar*>(c.get()) || dynamic_cast<const Toggle*>(c.get()) ||
                             dynamic_cast<const TouchStick*>(c.get()) || dynamic_cast<const PointerControl*>(c.get())))
            return true;
    return false;
}

// A square scrollbar counts as horizontal. scrollbar_thumb and scrollbar_value_at both ask here,
// so they agree on the axis.
bool scrollbar_vertical(const Rect& r) { return r.h > r.w; }

}  // namespace

// ---- controls' geometry, shared by drawing and hit tests ----------------------

SliderGeometry slider_geometry(const Rect& r) {
    // The handle is as long as the short side, and the track is inset by half a handle at both
    // ends so that the handle stays inside the rectangle. A slider at x 0 of 200 by 40 has a
    // handle of 40, a thickness of 14 and a track from x 20 to x 180.
    SliderGeometry g;
    g.horizontal = r.w >= r.h;
    g.handle = g.horizontal ? r.h : r.w;
    g.thickness = g.handle * 0.35f;
    glm::vec2 c = r.center();
    if (g.horizontal) {
        g.start = {r.x + g.handle / 2, c.y};
        g.end = {r.x + r.w - g.handle / 2, c.y};
    } else {  // bottom to top
        g.start = {c.x, r.y + r.h - g.handle / 2};
        g.end = {c.x, r.y + g.handle / 2};
    }
    return g;
}

Rect scrollbar_thumb(const Rect& r, float size, float value) {
    // The lower limit keeps a thumb of at least a twentieth of the bar, so there is something to
    // see and grab even when size is 0.
    float fraction = std::clamp(size, 0.05f, 1.0f);
    if (scrollbar_vertical(r)) {  // bottom to top: value 1 is the top
        float len = r.h * fraction;
        return {r.x, r.y + (1 - value) * (r.h - len), r.w, len};
    }
    // The thumb travels over what its own length leaves free. A bar 200 wide with size 0.25 and
    // value 0.5 has a thumb of 50 that starts 75 from the left.
    float len = r.w * fraction;
    return {r.x + value * (r.w - len), r.y, len, r.h};
}

// The control's own switch, its object's state and its layer must all allow input.
// pointer_target_among uses this to tell a live toggle from one that merely blocks.
bool toggle_takes_input(const Toggle& t) {
    return t.interactable && t.is_active_and_enabled() && screen_layer_enabled(t.game_object());
}

bool slider_takes_input(const Slider& s) {
    return s.interactable && s.is_active_and_enabled() && screen_layer_enabled(s.game_object());
}

// ---- layout and hit tests -----------------------------------------------------

ScreenLayout ScreenLayout::for_output(glm::ivec2 output) {
    ScreenLayout l;
    // At least one pixel each way keeps the scale above zero, even for a minimised window with no
    // size.
    l.output = glm::max(output, glm::ivec2(1));
    // The smaller ratio fits the whole frame into the output, and origin centres it. An output of
    // the reference height but 200 pixels wider gets scale 1 and a margin of 100 on the left and
    // right.
    l.scale = std::min(float(l.output.x) / k_reference_width, float(l.output.y) / k_reference_height);
    l.origin = (glm::vec2(l.output) - glm::vec2(k_reference_width, k_reference_height) * l.scale) / 2.0f;
    return l;
}

std::vector<ScreenElement> screen_elements(GameHost& host) {
    std::vector<ScreenElement> out;
    if (!host.running()) return out;
    // Each layer is laid out on its own: a top-level one in the frame, a
    // nested one in the element it sits in (found while its parent's layer
    // is laid out); then they go out in drawing order.
    const std::vector<GameObject*> order = screen_layers(host.engine().scenes());
    // Taken once, so that every layer is laid out around the same banners.
    const std::vector<Rect> banners = banner_rects(host);
    std::map<GameObject*, std::vector<ScreenElement>> laid_out;
    std::vector<NestedLayer> todo;
    for (GameObject* layer : order)
        if (!inside_screen_element(*layer)) todo.push_back({layer, k_reference_rect, {1, 1}});
    // The list grows while it is walked, as nested layers are appended for a later turn. That is
    // why it uses an index: an iterator would not survive the insert.
    for (std::size_t i = 0; i < todo.size(); ++i) {
        const NestedLayer l = todo[i];
        std::vector<NestedLayer> nested;
        collect(*l.object, l.parent, l.parent_scale, banners, laid_out[l.object], nested, true);
        todo.insert(todo.end(), nested.begin(), nested.end());
    }
    // Layout ran parents first, which need not be the drawing order, so the output follows order
    // instead. A layer that was never reached, such as one under an inactive object, has no entry
    // and is skipped.
    for (GameObject* layer : order)
        if (auto it = laid_out.find(layer); it != laid_out.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    return out;
}

// Lays out the whole screen to find one object, so a caller that needs several rectangles does
// better to call screen_elements once. The result is empty for an object that is not laid out,
// such as an inactive one.
std::optional<Rect> element_rect(GameHost& host, const GameObject& object) {
    for (const ScreenElement& e : screen_elements(host))
        if (e.object == &object) return e.rect;
    return std::nullopt;
}

Rect banner_rect(const BannerOptions& options) {
    float w = float(options.width) * k_banner_dp, h = float(options.height) * k_banner_dp;
    const float rw = k_reference_width, rh = k_reference_height;
    // Starts from bottom centre; the cases change only the coordinates that differ from it.
    float x = (rw - w) / 2, y = rh - h;
    switch (options.position) {
        case BannerPosition::Top: y = 0; break;
        case BannerPosition::Bottom: break;
        case BannerPosition::TopLeft: x = 0; y = 0; break;
        case BannerPosition::TopRight: x = rw - w; y = 0; break;
        case BannerPosition::BottomLeft: x = 0; break;
        case BannerPosition::BottomRight: x = rw - w; break;
        case BannerPosition::Center: y = (rh - h) / 2; break;
    }
    return {x, y, w, h};
}

std::vector<Rect> banner_rects(GameHost& host) {
    std::vector<Rect> out;
    if (!host.running()) return out;
    // A banner takes up space only while it is both loaded and shown, so elements placed clear of
    // it return to their own place once it is hidden.
    for (auto& [index, slot] : host.services().ads.first().banners())
        if (slot.loaded && slot.shown) out.push_back(banner_rect(slot.options));
    return out;
}

PointerTarget pointer_target_at(GameHost& host, glm::vec2 output_point, glm::ivec2 output_size, BannerHits banners) {
    PointerTarget t;
    if (!host.running()) return t;
    ScreenLayout layout = ScreenLayout::for_output(output_size);
    glm::vec2 p = layout.to_reference(output_point);
    // Set before the early returns below, so a blocked result still tells where the touch was.
    t.reference_point = p;
    // A full overlay comes first because it blocks every point, whatever the banners argument
    // says. Banners come next, ahead of the elements they cover.
    if (host.services().ads.overlay_active()) {
        t.kind = PointerTargetKind::Blocked;
        return t;
    }
    if (banners == BannerHits::Block)
        for (const Rect& b : banner_rects(host))
            if (b.contains(p)) {
                t.kind = PointerTargetKind::Blocked;
                return t;
            }
    return pointer_target_among(screen_elements(host), p);
}

// Takes the elements in drawing order and a point in reference coordinates. The first raycast
// target met from the back decides the result, and nothing beneath it is considered. If none is
// met, the target keeps its default kind.
PointerTarget pointer_target_among(const std::vector<ScreenElement>& elements, glm::vec2 p) {
    PointerTarget t;
    t.reference_point = p;
    // Searches the whole list because the control found may be an ancestor in another layer than
    // the element that was hit. An object that is not listed gives an empty rectangle.
    auto rect_of = [&](const GameObject* o) {
        for (auto& e : elements)
            if (e.object == o) return e.rect;
        return Rect{};
    };
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        // A modal image matches any point, so elements drawn before it get no touches, while those
        // drawn after it are tried first and still work.
        if (!(it->rect.contains(p) || is_modal(*it->object)) || !is_raycast_target(*it->object)) continue;
        // Blocked is the answer unless a live control is found below. A plain image with no
        // control above it therefore stops the touch without acting on it.
        t.kind = PointerTargetKind::Blocked;
        // The event goes up to the nearest control, as a press on a button's
        // label presses the button.
        for (GameObject* o = it->object; o; o = o->parent()) {
            PointerTargetKind kind = PointerTargetKind::None;
            bool live = false;
            // Disabled components are passed over, so the climb can go on to a control further up.
            // If one object holds several enabled controls, the first in this chain wins.
            if (auto* b = o->get_component<Button>(); b && b->enabled()) {
                kind = PointerTargetKind::Button;
                live = b->accepts_input();
            } else if (auto* s = o->get_component<Slider>(); s && s->enabled()) {
                kind = PointerTargetKind::Slider;
                live = slider_takes_input(*s);
            } else if (auto* sb = o->get_component<Scrollbar>(); sb && sb->enabled()) {
                kind = PointerTargetKind::Scrollbar;
                live = sb->is_active_and_enabled() && screen_layer_enabled(*o);
            } else if (auto* tg = o->get_component<Toggle>(); tg && tg->enabled()) {
                kind = PointerTargetKind::Toggle;
                live = toggle_takes_input(*tg);
            } else if (auto* st = o->get_component<TouchStick>(); st && st->enabled()) {
                kind = PointerTargetKind::Stick;
                live = st->is_active_and_enabled() && screen_layer_enabled(*o);
            } else if (auto* pc = o->get_component<PointerControl>(); pc && pc->enabled()) {
                kind = PointerTargetKind::Drag;
                live = pc->accepts_input();
            }
            if (kind == PointerTargetKind::None) continue;
            // A press on the label of a button that accepts no input ends as Blocked with no
            // object set; it does not go on to a control further up.
            if (live) {
                t.kind = kind;
                t.object = o;
                t.rect = rect_of(o);
            }
            break;  // a control that takes no input still swallows the touch
        }
        return t;
    }
    return t;
}

// Gives null when a different kind of control, a blocker or nothing lies at the point. Only a live
// button is returned, as the target's kind is set to Button for no other.
Button* button_at(GameHost& host, glm::vec2 output_point, glm::ivec2 output_size) {
    PointerTarget t = pointer_target_at(host, output_point, output_size);
    return t.kind == PointerTargetKind::Button ? t.object->get_component<Button>() : nullptr;
}

SliderHit slider_at(GameHost& host, glm::vec2 output_point, glm::ivec2 output_size) {
    PointerTarget t = pointer_target_at(host, output_point, output_size);
    SliderHit hit;
    if (t.kind != PointerTargetKind::Slider) return hit;
    hit.slider = t.object->get_component<Slider>();
    // Uses the rectangle and reference point the hit test found, so the value matches the layout
    // that was hit.
    hit.value = slider_value_at(*hit.slider, t.rect, t.reference_point);
    return hit;
}

float slider_value_at(const Slider& slider, const Rect& rect, glm::vec2 p) {
    SliderGeometry g = slider_geometry(rect);
    glm::vec2 axis = g.end - g.start;
    float len2 = glm::dot(axis, axis);
    // Projects the point onto the track, so movement across it changes nothing and points past the
    // ends give the end values. On a track from x 20 to x 180, x 60 gives 0.25, which is 2.5 in a
    // range of 0 to 10, or 3 with whole_numbers. A track without length, as on a square slider,
    // gives min_value.
    float t = len2 > 0 ? std::clamp(glm::dot(p - g.start, axis) / len2, 0.0f, 1.0f) : 0.0f;
    float v = slider.min_value + t * (slider.max_value - slider.min_value);
    return slider.whole_numbers ? std::round(v) : v;
}

float scrollbar_value_at(const Scrollbar& scrollbar, const Rect& r, glm::vec2 p) {
    // Only the thumb's length is used, and that does not depend on the value, so 0 will do.
    Rect thumb = scrollbar_thumb(r, scrollbar.size, 0);
    if (scrollbar_vertical(r)) {
        float travel = r.h - thumb.h;
        // The inverse of scrollbar_thumb, with the thumb's centre under the point. It is flipped
        // because y grows downward while value 1 is the top. A thumb that fills the bar has no
        // travel and gives 0.
        return travel > 0 ? std::clamp(1 - (p.y - r.y - thumb.h / 2) / travel, 0.0f, 1.0f) : 0.0f;
    }
    float travel = r.w - thumb.w;
    // On a bar 200 wide with size 0.25 the thumb is 50 and the travel 150, so a point 100 from the
    // left gives (100 - 25) / 150, or 0.5.
    return travel > 0 ? std::clamp((p.x - r.x - thumb.w / 2) / travel, 0.0f, 1.0f) : 0.0f;
}

}  // namespace hs
