#pragma once
// Draws a running game into an SDL_Renderer at any output size: the world
// from above through the active camera, then the screen layer scaled from
// the 1280 × 720 reference, then banners and the full-screen ad. The window
// and the `shot` pictures share this code; the hit tests below use the same
// layout, so what is clicked is what is drawn.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hs {

class GameHost;
class GameObject;
class Button;
class Slider;
class Scrollbar;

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
PointerTarget pointer_target_at(GameHost& host, glm::vec2 output_point, glm::ivec2 output_size);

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

struct DrawOptions {
    std::optional<glm::vec2> hover;  // the mouse, in output pixels: buttons under it light up
};

// Owns what it loads for one SDL_Renderer: fonts, text pictures, sprites.
class FrameRenderer {
public:
    FrameRenderer(SDL_Renderer* renderer, std::filesystem::path assets_dir);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws one whole frame at the renderer's output size (does not present).
    void draw(GameHost& host, const DrawOptions& options = {});

private:
    struct TextKey {
        std::string text;
        int pixel_size;
        std::uint32_t rgba;
        int wrap;
        int align;
        auto operator<=>(const TextKey&) const = default;
    };
    struct TextPicture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t last_used = 0;
    };
    struct Sprite {
        SDL_Texture* texture = nullptr;  // null: the file is missing or unreadable
        int w = 0, h = 0;
    };
    struct TintKey {
        int w, h;
        std::uint32_t rgb;
        auto operator<=>(const TintKey&) const = default;
    };
    struct Tint {
        SDL_Texture* texture = nullptr;
        std::uint64_t last_used = 0;
    };
    SDL_Texture* plain_picture(const TintKey& key, bool opaque);
    class Painter;
    struct WorldCache;  // the world as last drawn, reused while it stays the same

    TTF_Font* font(int pixel_size);
    const TextPicture* text(const std::string& s, int pixel_size, glm::vec4 color, int wrap, int align);
    const Sprite& sprite(const std::string& file);
    // A plain colour picture without alpha of that size, for translucent
    // rectangles; null when the renderer cannot make one.
    SDL_Texture* tint(int w, int h, std::uint32_t rgb);
    // An opaque band of that colour, `width` wide and a few rows high, copied
    // in pieces for large opaque rectangles; null when the renderer cannot
    // make one.
    SDL_Texture* strip(int width, std::uint32_t rgb);
    void forget_unused_texts();

    SDL_Renderer* m_renderer;
    std::filesystem::path m_assets_dir;
    std::map<int, TTF_Font*> m_fonts;
    bool m_font_missing = false;
    std::map<TextKey, TextPicture> m_texts;
    std::map<std::string, Sprite> m_sprites;
    std::map<TintKey, Tint> m_tints, m_strips;
    std::int64_t m_tint_pixels = 0;
    std::uint64_t m_frame = 0;
    std::unique_ptr<WorldCache> m_world;
};

// TTF and IMG started once for the process (a software renderer needs no
// video). False, with the reason, when they cannot start.
bool start_drawing_libraries(std::string& error);

}  // namespace hs
