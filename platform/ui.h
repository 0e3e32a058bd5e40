#pragma once
// Screen widgets. Each is a component; controls fire bindings, which are
// data: a target object (or the live instance of a script type), a script
// type on it, an operation and an optional argument.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/value.h"

namespace hs {

class SceneManager;

// Where a binding finds the script it calls.
enum class BindingReach {
    // The script `script` on the object `target`.
    Object,
    // The live instance of `script` when the control fires (live_script in
    // platform/script_lookup.h, shown ones only): its shared instance if
    // shown, else the first shown one. For controls that serve whichever
    // copy is playing, such as the dialogue bar's "next" over the per-level
    // conversations. `target` stays empty. In a scene file:
    //   {"reach": "live_script", "script": "Conversation_Handler", "operation": "next_dialog"}
    LiveScript,
};
template <> struct EnumNames<BindingReach> {
    static constexpr std::array names{"object", "live_script"};
};

struct Binding {
    Ref<GameObject> target;
    std::string script;     // a script type (or a data script's own name) on target;
                            // empty with operation "SetActive" (true/false): the target itself
    std::string operation;  // its operation or routine
    Value argument;         // none, a number, bool, text, or {"object": "path"}
    bool pass_value = false;  // pass the control's value (sliders, scrollbars, toggles)
    BindingReach reach = BindingReach::Object;
    static void describe(RecordType<Binding>& t);
};

// Calls every binding in order inside the engine's catch. A live-script
// binding whose script has no shown instance is reported and skipped.
void fire_bindings(const std::vector<Binding>& bindings, const Component& source, const Value* value = nullptr);

enum class Anchor { Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight, Stretch };
template <> struct EnumNames<Anchor> {
    static constexpr std::array names{"center", "top", "bottom", "left", "right", "top-left",
                                      "top-right", "bottom-left", "bottom-right", "stretch"};
};

// Layout of a screen element in reference pixels (1280 × 720), relative to
// its parent's rectangle: the anchor picks a point of the parent, offset
// moves from there, size is the element's own.
class RectTransform : public Component {
public:
    Anchor anchor = Anchor::Center;
    glm::vec2 offset{0, 0};
    glm::vec2 size{100, 40};
    // A panel that must never sit under an ad banner: while a shown banner
    // would cover it, it moves to the middle of the widest strip of its
    // parent that the banner leaves, and is centred as laid out otherwise.
    bool clear_of_banners = false;
    static void describe(ComponentType<RectTransform>& t);
};

// A screen layer. Switched off (component disabled), it is not drawn and
// takes no input while its object stays shown. A canvas inside another is
// part of that layer, unless it overrides the sorting: then it is a layer of
// its own at its own sort order, laid out inside its parent (a result panel
// kept above the level's own layers while it stays in the HUD's tree).
class Canvas : public Component {
public:
    int sort_order = 0;
    bool override_sorting = false;
    static void describe(ComponentType<Canvas>& t);
};

// A canvas nested in a layer that sorts as a layer of its own.
bool is_own_layer(const GameObject& o);

class Text : public Component {
public:
    std::string text;
    glm::vec4 color{1, 1, 1, 1};
    int font_size = 24;
    std::string alignment = "center";
    static void describe(ComponentType<Text>& t);
};

// A picture an Image can show: a sprite file under assets/ and the tint it
// is drawn with; without a sprite the image is filled with the tint. Screens
// swap pictures whole (a day of the reward calendar claimed, not yet due,
// due today).
struct Picture {
    std::string sprite;
    glm::vec4 color{1, 1, 1, 1};
    bool operator==(const Picture&) const = default;
    static void describe(RecordType<Picture>& r);
};

class Image : public Component {
public:
    void set_picture(const Picture& p) {
        sprite = p.sprite;
        color = p.color;
    }
    Picture picture() const { return {sprite, color}; }
    std::string sprite;
    glm::vec4 color{1, 1, 1, 1};
    bool filled = false;  // drawn as a bar or dial by fill_amount
    bool raycast_target = true;
    // A panel that covers the play area: while it is shown, the screen
    // behind it is dimmed and takes no touches (a touch outside the panel
    // lands on the panel and goes nowhere).
    bool modal = false;
    float fill_amount() const { return m_fill_amount; }
    void set_fill_amount(float v);  // clamped to 0..1
    static void describe(ComponentType<Image>& t);

private:
    void clamp_fill() { set_fill_amount(m_fill_amount); }
    float m_fill_amount = 1.0f;
};

// A screen element that shows what a camera sees of the world, fitted to
// its rectangle (the camera's view_size spans its height): a prize wheel
// turning under physics inside a menu panel. A camera named by a view is
// not the one the whole screen is drawn from.
class CameraView : public Component {
public:
    Ref<Camera> camera;
    static void describe(ComponentType<CameraView>& t);
};

class Slider : public Component {
public:
    float min_value = 0, max_value = 1;
    bool whole_numbers = false;
    bool interactable = true;
    std::vector<Binding> on_value_changed;
    float value() const { return m_value; }
    // Sets the value (clamped); fires the change bindings when it changed.
    void set_value(float v);
    void set_value_without_notify(float v);
    float normalized_value() const;
    static void describe(ComponentType<Slider>& t);

private:
    float clamp(float v) const;
    void clamp_value() { m_value = clamp(m_value); }
    float m_value = 0;
};

class Button : public Component {
public:
    bool interactable = true;
    // The screen's back control: the phone's back key (Escape on the
    // desktop) presses the topmost shown, interactable one (a pop-up's close,
    // a screen's back, the pause button in play, the pause menu's resume, the
    // main menu's exit). See press_back_control().
    bool back_key = false;
    std::vector<Binding> on_click, on_press, on_release;
    bool pressed() const { return m_pressed; }
    // Input from the pointer; ignored unless shown, enabled and interactable.
    bool click();
    bool press();
    bool release();
    bool accepts_input() const;
    static void describe(ComponentType<Button>& t);

private:
    bool m_pressed = false;
};

class Scrollbar : public Component {
public:
    float size = 0.2f;
    std::vector<Binding> on_value_changed;
    float value() const { return m_value; }
    void set_value(float v);  // clamped to 0..1
    static void describe(ComponentType<Scrollbar>& t);

private:
    void clamp_value();
    float m_value = 0;
};

class Toggle : public Component {
public:
    bool interactable = true;
    std::vector<Binding> on_value_changed;
    bool is_on() const { return m_on; }
    void set_on(bool on);
    static void describe(ComponentType<Toggle>& t);

private:
    bool m_on = false;
};

// True when the object and every ancestor canvas let input through.
bool screen_layer_enabled(const GameObject& o);

// The screen layers of the current scene and the kept objects, in the order
// they are drawn: the outermost shown objects with a RectTransform or Canvas,
// and the canvases nested in them that sort as layers of their own, by canvas
// sort order (ties in hierarchy order, the current scene first, nested layers
// after the top ones).
std::vector<GameObject*> screen_layers(SceneManager& scenes);

// The back key's button: of the buttons marked back_key that take input, the
// one drawn last (on top): the screen layers in order, each in hierarchy
// order, as the window draws them. A shown panel that fills the screen and
// takes touches (a stretched, unscaled Image that is a raycast target, in a
// part of the tree that fills the screen) covers the buttons drawn before it.
// Null when none is shown.
Button* back_control();
// Clicks back_control(); false when there is none (the key does nothing).
bool press_back_control();

}  // namespace hs
