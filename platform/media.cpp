/*
 * Keeps the state that game code sets on animation, sound and rendering components, and lists in
 * each describe() the fields offered to reflection. Playing an animation only changes that state;
 * starting a sound also goes through log_start(), which hands it to the current engine's sound log
 * if it can be heard. Looking up a name that was never set gives a neutral default instead of an
 * error.
 */
#include "platform/media.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/sound_log.h"

namespace hs {

void Animator::play(const std::string& s) {
    state = s;
    history.push_back(s);
}

bool Animator::get_bool(const std::string& name) const {
    auto it = m_bools.find(name);
    return it != m_bools.end() && it->second;
}

float Animator::get_float(const std::string& name) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? 0.0f : it->second;
}

int Animator::get_integer(const std::string& name) const {
    auto it = m_ints.find(name);
    return it == m_ints.end() ? 0 : it->second;
}

void Animator::set_layer_weight(int layer, float w) {
    if (layer < 0) return;
    // Layers passed over get weight 0: setting layer 3 on the initial single layer grows the list
    // to four, with layers 1 and 2 at zero.
    if (std::size_t(layer) >= layer_weights.size()) layer_weights.resize(layer + 1, 0.0f);
    layer_weights[layer] = w;
}

float Animator::layer_weight(int layer) const {
    return layer >= 0 && std::size_t(layer) < layer_weights.size() ? layer_weights[layer] : 0.0f;
}

void Animator::describe(ComponentType<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("avatar", &Animator::avatar)
        .field("speed", &Animator::speed)
        .field("state", &Animator::state)
        .field("layer_weights", &Animator::layer_weights)
        .field("clip_count", &Animator::clip_count);
}

void Animation::play(const std::string& clip) {
    // An empty name stands for the first clip; with no clips either, whatever was playing stays.
    if (!clip.empty()) playing = clip;
    else if (!clips.empty()) playing = clips.front();
}

void Animation::awake() {
    if (play_automatically) play();
}

void Animation::describe(ComponentType<Animation>& t) {
    t.field("clips", &Animation::clips).field("play_automatically", &Animation::play_automatically);
}

void AudioSource::play() {
    m_playing = true;
    // Counts starts that nobody can hear as well, unlike the log entry below.
    ++plays;
    log_start(clip, false);
}

void AudioSource::play_one_shot(const std::string& c) {
    // An empty name falls back to the source's own clip. That may be empty too, and log_start()
    // then drops it.
    one_shots.push_back(c.empty() ? clip : c);
    ++plays;
    log_start(one_shots.back(), true);
}

bool AudioSource::audible() const { return !mute && owner() && is_active_and_enabled(); }

float AudioSource::heard_volume() const {
    // Written as a negation so that a NaN volume also ends here.
    if (!audible() || !(volume > 0)) return 0;
    float v = std::min(volume, 1.0f);
    // A source above it in the hierarchy sets the level of its group (a
    // scene's sound or music player over its effects).
    for (const GameObject* o = game_object().parent(); o && v > 0; o = o->parent())
        if (const auto* group = o->get_component<AudioSource>(); group && group->enabled())
            v *= std::clamp(group->volume, 0.0f, 1.0f);
    // A volume of 0.8 under an enabled parent source at 0.5 gives 0.4. For the sources above, only
    // the enabled flag counts, not mute.
    return v;
}

void AudioSource::log_start(const std::string& c, bool one_shot) const {
    Engine* e = Engine::current();
    if (!e || c.empty() || heard_volume() <= 0) return;
    e->sounds().record(*this, c, one_shot, e->time().unscaled_time);
}

void AudioSource::on_enable() {
    if (play_on_awake) play();
}

void AudioSource::describe(ComponentType<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("play_on_awake", &AudioSource::play_on_awake);
}

std::string Renderer::get_texture(const std::string& property) const {
    auto it = texture_properties.find(property);
    return it == texture_properties.end() ? std::string() : it->second;
}

void Renderer::describe(ComponentType<Renderer>& t) {
    t.field("material", &Renderer::material).field("color", &Renderer::color).field("texture", &Renderer::texture);
}

void SpriteRenderer::describe(ComponentType<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flip_x", &SpriteRenderer::flip_x)
        .field("flip_y", &SpriteRenderer::flip_y);
}

void Camera::describe(ComponentType<Camera>& t) { t.field("depth", &Camera::depth).field("view_size", &Camera::view_size); }

}  // namespace hs
