#pragma once
// Where the screen layer's elements land and what a pointer reaches there,
// without drawing anything: the window's clicks and the painter both use
// it, so what is clicked is what is drawn.
//
// Elements are laid out on a 1280 × 720 reference screen: a RectTransform's
// anchor picks a point of its parent's rectangle, its offset moves the
// element's centre from there, and the local scales of it and its screen
// ancestors shrink offsets and sizes alike. Layers (a Canvas, or a screen
// element at the top of the hierarchy) go back to front by sort order, ties
// in hierarchy order; a Canvas inside a layer that overrides the sorting is a
// layer of its own, laid out in its parent, after the top-level layers of its
// order. An element can keep clear of the ad banners (it moves beside one
// that would cover it). The reference screen is fitted into any output with
// one uniform scale, centred.
#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace hs {

class GameHost;
class GameObject;
class Button;
class Slider;
class Scrollbar;
class Toggle;
struct BannerOptions;

inline constexpr int k_reference_width = 1280;
inline constexpr int k_reference_height = 720;

// A rectangle in reference pixels, y growing downwards.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    glm::vec2 center() const { return {x + w / 2, y + h / 2}; }
};

// Reference pixels to output pixels: one uniform scale that keeps the
// aspect, the reference area centred in the output.
struct ScreenLayout {
    glm::ivec2 output{k_reference_width, k_reference_height};
    float scale = 1;
    glm::vec2 origin{0, 0};  // output pixel of the reference area's top-left corner

    static ScreenLayout for_output(glm::ivec2 output);
    glm::vec2 to_output(glm::vec2 reference) const { return origin + reference * scale; }
    glm::vec2 to_reference(glm::vec2 output_point) const { return (output_point - origin) / scale; }
};

// One shown screen element, in draw order (back to front).
struct ScreenElement {
    GameObject* object = nullptr;
    Rect rect;                  // reference pixels
    glm::vec2 scale{1, 1};      // the local scales of it and its screen ancestors
};

// Every shown screen element on a layer that is switched on: layers by
// canvas sort order (ties in hierarchy order), each layer's elements in
// hierarchy order.
std::vector<ScreenElement> screen_elements(GameHost& host);
// The rectangle of one shown element, or nullopt when it is not drawn.
std::optional<Rect> element_rect(GameHost& host, const GameObject& object);

// What a pointer lands on: the topmost raycast target under it (an image
// that takes rays, or any control), taken up to the nearest control that
// owns it. A panel over a button keeps the click from it, as on a phone.
enum class PointerTargetKind { None, Blocked, Button, Slider, Scrollbar, Toggle, Stick, Drag };
struct PointerTarget {
    PointerTargetKind kind = PointerTargetKind::None;
    GameObject* object = nullptr;  // the control's object
    Rect rect;                     // its rectangle
    glm::vec2 reference_point{0, 0};
};
// Banners take the touch as on a phone (Block), or are looked through to
// see what they hide (Ignore).
enum class BannerHits { Block, Ignore };
PointerTarget pointer_target_at(GameHost& host, glm::vec2 output_point, glm::ivec2 output_size,
                                BannerHits banners = BannerHits::Block);
// The same among elements already listed, at a reference point, with
// neither banners nor the full-screen ad in the way.
PointerTarget pointer_target_among(const std::vector<ScreenElement>& elements, glm::vec2 reference_point);

// The topmost shown, interactable button under the point; null when none,
// or when a panel, a banner or the full-screen ad covers it.
Button* button_at(GameHost& host, glm::vec2 output_point,
                  glm::ivec2 output_size = {k_reference_width, k_reference_height});

struct SliderHit {
    Slider* slider = nullptr;
    float value = 0;  // the value the point stands for
};
SliderHit slider_at(GameHost& host, glm::vec2 output_point,
                    glm::ivec2 output_size = {k_reference_width, k_reference_height});

// The value a point stands for on a control drawn in rect; points outside
// it clamp, so a drag may leave the control.
float slider_value_at(const Slider& slider, const Rect& rect, glm::vec2 reference_point);
float scrollbar_value_at(const Scrollbar& scrollbar, const Rect& rect, glm::vec2 reference_point);

// Where a shown banner of the first ad network sits, in reference pixels.
std::vector<Rect> banner_rects(GameHost& host);
// Where a banner made with these options sits when shown.
Rect banner_rect(const BannerOptions& options);

// ---- controls' geometry (reference pixels), shared by drawing and hit tests

struct SliderGeometry {
    bool horizontal = true;
    glm::vec2 start{0}, end{0};  // the handle's centre at the minimum and at the maximum
    float handle = 0;            // the handle's diameter
    float thickness = 0;         // the track's
};
SliderGeometry slider_geometry(const Rect& rect);

// A scrollbar's thumb for its size (the fraction on view) and value;
// vertical bars run bottom to top.
Rect scrollbar_thumb(const Rect& rect, float size, float value);

// Whether the control answers a pointer now (shown, enabled, interactable,
// its layer switched on).
bool slider_takes_input(const Slider& slider);
bool toggle_takes_input(const Toggle& toggle);

}  // namespace hs
