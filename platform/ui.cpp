/*
 * Runs the screen controls: it loads and fires their bindings, works out which layers are drawn
 * over which, and finds the button the back key reaches. A control's setter stores the new value
 * and then calls fire_bindings(), which finds the target script and hands the operation to the
 * engine. For the back key, screen_layers() lists the layers from back to front, and
 * last_back_button() walks them in that order with one shared result, so a later button replaces
 * an earlier one and a covering panel clears it.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/script_lookup.h"

namespace hs {

namespace {

// Binding arguments in scene files: a number, true/false, a text, or
// {"object": "Path/To/Object"}.
class ValueCodec final : public Codec {
public:
    ValueKind kind() const override { return ValueKind::Record; }
    std::string describe() const override { return "an argument (number, bool, text or {\"object\": path})"; }
    HS_CODEC_READERS
    template <class J>
    void read(void* p, const J& j, LoadContext& ctx) const {
        Value& a = *static_cast<Value*>(p);
        // The order of the tests matters: is_number() is true for integers as well, so integers
        // are taken first. 1 loads as Int and 1.5 as Float.
        if (j.is_null()) a = Value::none();
        else if (j.is_boolean()) a = Value::of_bool(j.template get<bool>());
        else if (j.is_number_integer()) {
            long long i = 0;
            std::string why;
            if (json_to_int(j, i, why)) a = Value::of_int(i);
            else ctx.error(why);
        }
        else if (j.is_number()) a = Value::of_float(j.template get<double>());
        else if (j.is_string()) a = Value::of_text(j.template get<std::string>());
        else if (j.is_object() && j.size() == 1 && j.contains("object") && j["object"].is_string()) {
            a.kind = ValueKind::Object;
            a.object = nullptr;  // until the path is resolved, and when it names nothing
            // The callback casts its pointer back to Value, so what is handed over is the address
            // of the whole Value, not of its object field.
            ctx.defer_path(p, j["object"].template get<std::string>(),
                           [](void* ref, GameObject& o, std::string_view, LoadContext&) {
                               static_cast<Value*>(ref)->object = &o;
                           });
        } else {
            ctx.error("expected " + describe() + ", got " + json_type_name(j));
        }
    }
    nlohmann::ordered_json write_json(const void* p) const override {
        const Value& a = *static_cast<const Value*>(p);
        // Mirrors read(), so a written argument loads back as the same kind. An Object without a
        // target keeps its kind by writing an empty path; a kind that has no JSON form here is
        // written as null.
        switch (a.kind) {
            case ValueKind::None: return nullptr;
            case ValueKind::Bool: return a.b;
            case ValueKind::Int: return a.i;
            case ValueKind::Float: return a.f;
            case ValueKind::Text: return a.s;
            case ValueKind::Object: return {{"object", a.object ? a.object->path() : std::string()}};
            default: return nullptr;
        }
    }
    Value get(const void* p) const override { return *static_cast<const Value*>(p); }
};

// A script on the object by its addressable name: the type name, or a data
// script's own name.
Component* find_script(GameObject& o, std::string_view name) {
    // When several components match, the first in component order wins.
    for (auto& c : o.components())
        if (c->type_name() == name || c->script_name() == name) return c.get();
    return nullptr;
}

}  // namespace

const Codec& value_codec() {
    static const ValueCodec c;
    return c;
}

void Binding::describe(RecordType<Binding>& t) {
    t.field("target", &Binding::target)
        .field("script", &Binding::script)
        .field("operation", &Binding::operation)
        .field("argument", &Binding::argument)
        .field("pass_value", &Binding::pass_value)
        .field("reach", &Binding::reach);
}

// Runs the bindings in list order. One that cannot be resolved is reported against source and
// skipped, so the rest still run. value is what the control passes on, such as a slider's number;
// it is null for a button.
void fire_bindings(const std::vector<Binding>& bindings, const Component& source, const Value* value) {
    Engine& e = engine();
    // Copy: a handler may reload data that owns the list.
    std::vector<Binding> copy = bindings;
    for (const Binding& b : copy) {
        Component* script = nullptr;
        if (b.reach == BindingReach::LiveScript) {
            // The names are checked before a shown script is looked for, so a call that is not
            // registered is reported with its own reason and not as a script that is not shown.
            if (auto why = unregistered_call(b.script, b.operation)) {
                e.report(&source, b.operation, *why);
                continue;
            }
            script = live_script(b.script, Presence::Shown);
            if (!script) {
                e.report(&source, b.operation, "no shown " + b.script + " for the binding");
                continue;
            }
        } else {
            GameObject* target = b.target.get();
            if (!target) {
                e.report(&source, b.operation, "binding target is missing");
                continue;
            }
            if (b.script.empty() && b.operation == "SetActive") {
                // The object itself, as designers show and hide things from a control.
                const Value* shown = b.pass_value ? value : &b.argument;
                // A binding with pass_value on a button ends up here, because a click passes no
                // value. Numbers are refused too: 1 does not stand for true.
                if (!shown || shown->kind != ValueKind::Bool) {
                    e.report(&source, b.operation, "SetActive on " + target->path() + " needs true or false");
                    continue;
                }
                // Takes effect at once, so later bindings in the same list already see the object
                // shown or hidden.
                target->set_active(shown->b);
                continue;
            }
            script = find_script(*target, b.script);
            if (!script) {
                e.report(&source, b.operation, "binding target " + target->path() + " has no script " + b.script);
                continue;
            }
        }
        // An argument of kind None is passed as a null pointer, the same as a control that has no
        // value to pass.
        const Value* arg = b.pass_value ? value : (b.argument.kind == ValueKind::None ? nullptr : &b.argument);
        e.call_operation(*script, b.operation, arg);
    }
}

// Starts at the object itself and goes up to the root; one disabled Canvas anywhere on the way
// switches off everything beneath it. An object with no Canvas above it counts as enabled.
bool screen_layer_enabled(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (auto* c = p->get_component<Canvas>())
            if (!c->enabled()) return false;
    return true;
}

// A Canvas without a parent is not counted, because find_layer_roots() already collects it as a
// top-level layer; counting it here would make last_back_button() treat it as nested.
bool is_own_layer(const GameObject& o) {
    const auto* c = o.get_component<Canvas>();
    return c && c->override_sorting && o.parent();
}

namespace {

bool is_screen_element(const GameObject& o) { return o.get_component<RectTransform>() || o.get_component<Canvas>(); }

struct LayerRoot {
    GameObject* object;
    int sort_order;
};

// Stops at the first screen element on each branch, so a Canvas further down is not listed as a
// root; find_nested_layers() picks it up if it sorts on its own. A root with just a RectTransform
// sorts as 0.
void find_layer_roots(GameObject& o, std::vector<LayerRoot>& out) {
    if (!o.active_in_hierarchy()) return;
    if (is_screen_element(o)) {
        auto* c = o.get_component<Canvas>();
        out.push_back({&o, c ? c->sort_order : 0});
        return;
    }
    for (auto& child : o.children()) find_layer_roots(*child, out);
}

// A shown panel that fills the screen and takes touches hides every control
// drawn before it: the back key must not reach a screen the player cannot see
// (the level list under its loading bar).
bool covers_screen(const GameObject& o) {
    const auto* img = o.get_component<Image>();
    return img && img->enabled() && img->raycast_target;
}

// An object without a RectTransform passes on its parent's answer. Otherwise one miss is enough to
// say no: a stretched panel at scale 0.5, or one inside a parent that does not fill the screen,
// does not count.
bool fills_screen(const GameObject& o, bool parent_full) {
    const auto* rt = o.get_component<RectTransform>();
    if (!rt) return parent_full;
    const glm::vec3 s = o.local_scale();
    return parent_full && rt->anchor == Anchor::Stretch && rt->offset == glm::vec2(0) && s.x >= 1 && s.y >= 1;
}

// The layers nested in o's layer, each found where it lies in the tree.
void find_nested_layers(GameObject& o, std::vector<LayerRoot>& out) {
    if (!o.active_in_hierarchy()) return;
    if (auto* c = o.get_component<Canvas>(); c && !c->enabled()) return;  // its nested layers are off too
    for (auto& child : o.children()) {
        if (is_own_layer(*child) && child->active_in_hierarchy())
            out.push_back({child.get(), child->get_component<Canvas>()->sort_order});
        // Goes into the child even when it was just added, so a layer inside a nested layer gets
        // its own entry too.
        find_nested_layers(*child, out);
    }
}

// Whether what a layer lies in fills the screen all the way up (a top-level
// layer's does).
bool lies_in_full_screen(const GameObject& layer) {
    std::vector<const GameObject*> up;
    for (const GameObject* p = layer.parent(); p; p = p->parent()) up.push_back(p);
    bool full = true;
    // The parents were gathered from the bottom up but are judged from the top down, since
    // fills_screen() needs the answer for the parent first.
    for (auto it = up.rbegin(); it != up.rend(); ++it) full = fills_screen(**it, full);
    return full;
}

// Visits parents before children and children in order. found carries over from the layers already
// walked, so after the last layer it holds the button nearest the front that nothing covers.
// parent_full says whether the parent fills the screen; layer_root lets the walk enter the layer
// it was started on.
void last_back_button(GameObject& o, bool parent_full, Button*& found, bool layer_root) {
    if (!o.active_in_hierarchy()) return;
    if (!layer_root && is_own_layer(o)) return;  // searched in its own turn
    if (auto* c = o.get_component<Canvas>(); c && !c->enabled()) return;
    const bool full = fills_screen(o, parent_full);
    // Comes before the button test, so a full-screen panel that is itself the back button clears
    // what lies behind it and is then found.
    if (full && covers_screen(o)) found = nullptr;
    if (auto* b = o.get_component<Button>(); b && b->back_key && b->accepts_input()) found = b;
    for (auto& child : o.children()) last_back_button(*child, full, found, false);
}

}  // namespace

// Returns the layers from back to front. Equal sort orders keep the order of collection: active
// scene, persistent scene, nested layers. With A at 0 and B at 5 in the scene, P at 0 in the
// persistent scene and N at 5 nested in A, the result is A, P, B, N.
std::vector<GameObject*> screen_layers(SceneManager& scenes) {
    std::vector<LayerRoot> roots;
    if (Scene* s = scenes.active_scene())
        for (auto& r : s->roots()) find_layer_roots(*r, roots);
    for (auto& r : scenes.persistent_scene().roots()) find_layer_roots(*r, roots);
    // The count is taken before nested layers are appended to the same vector.
    // find_nested_layers() already descends through whole subtrees, so visiting the appended
    // entries as well would list deeper layers twice.
    const std::size_t top = roots.size();
    for (std::size_t i = 0; i < top; ++i) find_nested_layers(*roots[i].object, roots);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const LayerRoot& a, const LayerRoot& b) { return a.sort_order < b.sort_order; });
    std::vector<GameObject*> out;
    out.reserve(roots.size());
    for (const LayerRoot& r : roots) out.push_back(r.object);
    return out;
}

Button* back_control() {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    Button* found = nullptr;
    for (GameObject* layer : screen_layers(e->scenes())) last_back_button(*layer, lies_in_full_screen(*layer), found, true);
    return found;
}

// False means that no button took the key, so the caller can act on it in another way.
bool press_back_control() {
    Button* b = back_control();
    return b && b->click();
}

void RectTransform::describe(ComponentType<RectTransform>& t) {
    t.field("anchor", &RectTransform::anchor)
        .field("offset", &RectTransform::offset)
        .field("size", &RectTransform::size)
        .field("clear_of_banners", &RectTransform::clear_of_banners);
}

void Canvas::describe(ComponentType<Canvas>& t) {
    t.field("sort_order", &Canvas::sort_order).field("override_sorting", &Canvas::override_sorting);
}

void Text::describe(ComponentType<Text>& t) {
    t.field("text", &Text::text)
        .field("color", &Text::color)
        .field("font_size", &Text::font_size)
        .field("alignment", &Text::alignment);
}

void Image::set_fill_amount(float v) {
    if (!(v >= 0)) v = 0;  // NaN too
    m_fill_amount = std::min(v, 1.0f);
}

void Picture::describe(RecordType<Picture>& r) {
    r.field("sprite", &Picture::sprite).field("color", &Picture::color);
}

void CameraView::describe(ComponentType<CameraView>& t) { t.field("camera", &CameraView::camera); }

// The fill is loaded straight into m_fill_amount, bypassing set_fill_amount(), which is why
// clamp_fill is hooked in after it.
void Image::describe(ComponentType<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("filled", &Image::filled)
        .field("raycast_target", &Image::raycast_target)
        .field("modal", &Image::modal)
        .field("fillAmount", &Image::m_fill_amount)
        .after_set(&Image::clamp_fill);
}

// Bounds given in reverse are put in order first, and NaN becomes the lower one because it fails v
// >= lo. With 0 to 10 and whole numbers, 12.4 gives 10 and 3.6 gives 4.
float Slider::clamp(float v) const {
    float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
    if (!(v >= lo)) v = lo;
    if (v > hi) v = hi;
    return whole_numbers ? std::round(v) : v;
}

void Slider::set_value_without_notify(float v) { m_value = clamp(v); }

void Slider::set_value(float v) {
    float n = clamp(v);
    // Compares the clamped value: at 10 in a range of 0 to 10, setting 15 changes nothing and
    // fires nothing. This also ends the recursion when a handler sets the same value again.
    if (n == m_value) return;
    // Stored before the bindings run, so a handler that reads the slider sees the new value.
    m_value = n;
    Value value = Value::of_float(n);
    fire_bindings(on_value_changed, *this, &value);
}

// Equal bounds give 0 instead of a division by zero. Reversed bounds work as well: from 10 to 0,
// the value 5 gives -5 / -10 = 0.5.
float Slider::normalized_value() const {
    return max_value == min_value ? 0.0f : (m_value - min_value) / (max_value - min_value);
}

void Slider::describe(ComponentType<Slider>& t) {
    t.field("min_value", &Slider::min_value)
        .field("max_value", &Slider::max_value)
        .field("whole_numbers", &Slider::whole_numbers)
        .field("interactable", &Slider::interactable)
        .field("value", &Slider::m_value)
        .after_set(&Slider::clamp_value)
        .field("on_value_changed", &Slider::on_value_changed);
}

bool Button::accepts_input() const {
    return interactable && is_active_and_enabled() && screen_layer_enabled(game_object());
}

// Does not depend on press() or release(), which is what lets the back key click a button
// directly.
bool Button::click() {
    if (!accepts_input()) return false;
    fire_bindings(on_click, *this);
    return true;
}

bool Button::press() {
    if (!accepts_input()) return false;
    // Set before the bindings run, so a handler that calls release() finds the press to end.
    m_pressed = true;
    fire_bindings(on_press, *this);
    return true;
}

bool Button::release() {
    // A release always ends a press, even if the button was hidden meanwhile.
    if (!m_pressed) return false;
    m_pressed = false;
    // Being hidden suppresses the bindings but not the end of the press. interactable is not
    // asked, so a button disabled while held still fires on_release.
    if (owner() && owner()->active_in_hierarchy()) fire_bindings(on_release, *this);
    return true;
}

void Button::describe(ComponentType<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("back_key", &Button::back_key)
        .field("on_click", &Button::on_click)
        .field("on_press", &Button::on_press)
        .field("on_release", &Button::on_release);
}

// std::clamp hands NaN back unchanged, because its comparisons with NaN are false, so NaN is
// replaced by 0 first.
void Scrollbar::clamp_value() { m_value = std::clamp(std::isnan(m_value) ? 0.0f : m_value, 0.0f, 1.0f); }

void Scrollbar::set_value(float v) {
    float n = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
    if (n == m_value) return;
    m_value = n;
    Value value = Value::of_float(n);
    fire_bindings(on_value_changed, *this, &value);
}

void Scrollbar::describe(ComponentType<Scrollbar>& t) {
    t.field("size", &Scrollbar::size)
        .field("value", &Scrollbar::m_value)
        .after_set(&Scrollbar::clamp_value)
        .field("on_value_changed", &Scrollbar::on_value_changed);
}

// Does not ask interactable, so code can flip a toggle that is closed to input. The new state is
// stored before the bindings run, and setting the current state again fires nothing.
void Toggle::set_on(bool on) {
    if (on == m_on) return;
    m_on = on;
    Value value = Value::of_bool(on);
    fire_bindings(on_value_changed, *this, &value);
}

void Toggle::describe(ComponentType<Toggle>& t) {
    t.field("interactable", &Toggle::interactable)
        .field("is_on", &Toggle::m_on)
        .field("on_value_changed", &Toggle::on_value_changed);
}

}  // namespace hs
