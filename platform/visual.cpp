/*
 * Works out how one world object is drawn from above, and sorts picture names into files, emoji
 * and built-in drawings. world_look() first drops inactive objects and screen elements, then takes
 * one of two paths. With a Visual, its fields are copied, gaps in the size are filled from a
 * collider, and the renderers on the object tint, replace or hide the result. Without one, the
 * look comes from an enabled collider or a ControlledBody alone. Each call reads the object afresh
 * and keeps nothing between calls.
 */
#include "platform/visual.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace hs {

void Visual::describe(ComponentType<Visual>& t) {
    t.field("shape", &Visual::shape)
        .field("size", &Visual::size)
        .field("color", &Visual::color)
        .field("label", &Visual::label)
        .field("sprite", &Visual::sprite)
        .field("layer", &Visual::layer)
        .field("facing", &Visual::facing)
        .field("pattern", &Visual::pattern)
        .field("upright", &Visual::upright)
        .field("shadow", &Visual::shadow)
        .field("swing", &Visual::swing)
        .field("caption", &Visual::caption)
        .field("walk_sprite", &Visual::walk_sprite);
}

void CountUp::describe(ComponentType<CountUp>& t) { t.field("seconds", &CountUp::seconds).field("burst", &CountUp::burst); }

// Expects the bare name: "car" is found, "draw:car" is not.
bool is_drawing_name(std::string_view name) {
    return std::find(k_drawings.begin(), k_drawings.end(), name) != k_drawings.end();
}

// The prefix alone makes a Drawing, whether or not the name after it is listed in k_drawings. A
// single non-ASCII byte makes the rest an Emoji, so a file path with an accented letter would not
// count as a File. The cast to unsigned matters where char is signed: such bytes would be negative
// and pass for ASCII.
PictureKind picture_kind(std::string_view sprite) {
    if (sprite.starts_with("draw:")) return PictureKind::Drawing;
    // Any text that is not plain ASCII and names no file is a picture of its own.
    bool ascii = std::all_of(sprite.begin(), sprite.end(), [](char c) { return (unsigned char)c < 0x80; });
    return ascii ? PictureKind::File : PictureKind::Emoji;
}

namespace {

const glm::vec4 k_zone_color{0.30f, 0.65f, 0.95f, 0.22f};
const glm::vec4 k_solid_color{0.45f, 0.45f, 0.48f, 1};
const glm::vec4 k_body_color{0.95f, 0.55f, 0.20f, 1};

// The first collider that is switched on, else the first one at all.
const Collider* main_collider(const GameObject& o, bool enabled_only) {
    const Collider* any = nullptr;
    for (auto& c : o.components()) {
        auto* col = dynamic_cast<const Collider*>(c.get());
        if (!col) continue;
        if (col->enabled()) return col;
        if (!any) any = col;
    }
    // With enabled_only set, a collider that is switched off counts as none.
    return enabled_only ? nullptr : any;
}

// Shape and size of a collider in metres of the ground plane.
void shape_of(const GameObject& o, const Collider& c, VisualShape& shape, glm::vec2& size) {
    // A mirrored object has a negative scale, which would otherwise give negative sizes. Collider
    // types other than circle and box leave shape and size as the caller set them.
    glm::vec3 s = glm::abs(o.lossy_scale());
    if (auto* circle = dynamic_cast<const CircleCollider*>(&c)) {
        shape = VisualShape::Circle;
        // The larger ground scale wins, so the disc stays round: radius 0.5 with scale 2 in x and
        // 1 in z gives a diameter of 2.
        float d = 2 * circle->radius * std::max(s.x, s.z);
        size = {d, d};
    } else if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        shape = VisualShape::Box;
        size = {box->size.x * s.x, box->size.z * s.z};
    }
}

// The nearest physics body at or above the object: it moves whatever hangs
// under it.
const Rigidbody* body_of(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (const Rigidbody* b = p->get_component<Rigidbody>()) return b;
    return nullptr;
}

bool controlled(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->get_component<ControlledBody>()) return true;
    return false;
}

glm::vec2 ground_forward(const GameObject& o) {
    glm::vec3 f = o.forward();
    glm::vec2 g{f.x, f.z};
    // The ground part of the direction is close to zero here, and dividing by its length would
    // give a meaningless direction.
    if (glm::length(g) < 1e-4f) {
        // Looking straight up or down: its top points the way it faces.
        glm::vec3 u = o.up();
        g = {u.x, u.z};
    }
    float len = glm::length(g);
    // If neither vector has a usable ground part, +z stands in, so callers get a unit vector
    // either way.
    return len < 1e-4f ? glm::vec2{0, 1} : g / len;
}

}  // namespace

std::optional<WorldLook> world_look(const GameObject& object) {
    if (!object.active_in_hierarchy()) return std::nullopt;
    if (object.get_component<RectTransform>() || object.get_component<Canvas>()) return std::nullopt;  // screen elements
    WorldLook look;
    look.center = object.position();
    look.forward = ground_forward(object);
    look.object = &object;
    const Rigidbody* body = body_of(object);
    look.moves = body || controlled(object);

    const Visual* visual = object.get_component<Visual>();
    // A disabled Visual hides the object outright; it does not fall back to the collider rules
    // below.
    if (visual && !visual->enabled()) return std::nullopt;
    if (visual) {
        if (visual->shape == VisualShape::Marker || visual->shape == VisualShape::None) return std::nullopt;
        look.shape = visual->shape;
        look.color = visual->color;
        look.label = visual->label;
        look.sprite = visual->sprite;
        look.layer = visual->layer;
        look.facing = visual->facing;
        look.size = visual->size;
        look.pattern = visual->pattern;
        look.upright = visual->upright;
        look.shadow = visual->shadow;
        look.caption = visual->caption;
        // The swing is reported only once the animator has a state; before that the leaf is drawn
        // at 0 degrees.
        if (visual->swing != 0)
            if (const Animator* a = object.get_component<Animator>(); a && !a->state.empty()) look.swing = visual->swing;
        if (look.upright && body) {
            glm::vec3 v = body->velocity();
            // Vertical speed is left out, so falling does not count as walking. A velocity of
            // (0.2, 3, 0.1) gives about 0.22, under k_walking_speed, and the standing picture
            // stays.
            look.speed = glm::length(glm::vec2(v.x, v.z));
            if (look.speed > k_walking_speed && !visual->walk_sprite.empty()) look.sprite = visual->walk_sprite;
        }
        // Disabled colliders count too, so a zone whose collider is switched off keeps its faint
        // style and its size.
        const Collider* c = main_collider(object, false);
        if (c && c->is_trigger) {
            look.style = LookStyle::Faint;
            look.caption = true;  // a place to go: its name says what for
        }
        // Each side is filled separately: size {2, 0} over an unscaled 3 by 5 box collider becomes
        // {2, 5}. Borrowing even one side also moves the centre to the collider's; with both sides
        // given, it stays at the object's position.
        if (look.size.x <= 0 || look.size.y <= 0) {
            if (c) {
                // shape_of() writes into a copy, because only the size is borrowed and the
                // Visual's own shape must stay.
                VisualShape collider_shape = look.shape;
                glm::vec2 s{1, 1};
                shape_of(object, *c, collider_shape, s);
                if (look.size.x <= 0) look.size.x = s.x;
                if (look.size.y <= 0) look.size.y = s.y;
                look.center = object.transform_point(c->center);
            } else {
                if (look.size.x <= 0) look.size.x = 1;
                if (look.size.y <= 0) look.size.y = 1;
            }
        }
        // x is the diameter, so {3, 1} becomes {3, 3}. This has to follow the filling above, which
        // may only now have set x.
        if (look.shape == VisualShape::Circle) look.size.y = look.size.x;
        // A mesh renderer on the object is its material: scripts blink it
        // (switched off, nothing shows) and tint it (a lit footstep).
        if (const Renderer* mesh = object.get_component<Renderer>()) {
            if (!mesh->enabled()) return std::nullopt;
            // Colours multiply per channel, alpha included: 0.5 tinted by 0.5 gives 0.25, and
            // white changes nothing.
            look.color *= mesh->color;
        }
        // A sprite drawer shows its picture, tinted and mirrored as scripts
        // set it (a flickering splash, a flip-book).
        if (const SpriteRenderer* flat = object.get_component<SpriteRenderer>()) {
            if (!flat->enabled()) return std::nullopt;
            // This comes after the walking choice, so a picture set on the sprite drawer also
            // replaces walk_sprite.
            if (!flat->sprite.empty()) look.sprite = flat->sprite;
            look.color *= flat->color;
            look.flip_x = flat->flip_x;
            look.flip_y = flat->flip_y;
        }
        return look;
    }

    const Collider* c = main_collider(object, true);
    // Only the object itself counts here, unlike the helper of the same name, which also searches
    // the parents. Otherwise each child collider of the player's body would be drawn as another
    // disc.
    bool controlled = object.get_component<ControlledBody>() != nullptr;
    if (!c && !controlled) return std::nullopt;  // markers, empty parents, scripts
    if (c) {
        shape_of(object, *c, look.shape, look.size);
        look.center = object.transform_point(c->center);
    }
    if (controlled) {
        // Being controlled is tested before the trigger flag, so a controlled body with a trigger
        // collider is still a solid disc.
        look.shape = VisualShape::Circle;
        if (!c) look.size = {0.8f, 0.8f};
        // The disc spans the longer side: a 0.6 by 1.8 box becomes a disc 1.8 across.
        look.size.y = look.size.x = std::max(look.size.x, look.size.y);
        look.color = k_body_color;
        look.layer = k_body_layer;
        look.facing = true;
    } else if (c->is_trigger) {
        // c cannot be null from here on, since an object with neither a collider nor a
        // ControlledBody has already returned.
        look.style = LookStyle::Faint;
        look.caption = true;
        look.color = k_zone_color;
        look.layer = k_zone_layer;
    } else {
        look.color = k_solid_color;
        look.layer = k_solid_layer;
    }
    return look;
}

}  // namespace hs
