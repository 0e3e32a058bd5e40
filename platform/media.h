#pragma once
// Records the game drives and the window draws or plays: animation
// controllers, legacy animations, sound sources and renderers.
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace hs {

class Animator : public Component {
public:
    std::string controller;
    std::string avatar;
    float speed = 1;
    std::string state;                    // the state last played
    std::vector<std::string> history;     // every state played, in order
    std::vector<float> layer_weights{1};
    int clip_count = 0;

    void play(const std::string& s);
    void set_bool(const std::string& name, bool v) { m_bools[name] = v; }
    bool get_bool(const std::string& name) const;
    void set_float(const std::string& name, float v) { m_floats[name] = v; }
    float get_float(const std::string& name) const;
    void set_integer(const std::string& name, int v) { m_ints[name] = v; }
    int get_integer(const std::string& name) const;
    void set_trigger(const std::string& name) { m_triggers.push_back(name); }
    const std::vector<std::string>& triggers() const { return m_triggers; }
    void set_layer_weight(int layer, float w);
    float layer_weight(int layer) const;
    static void describe(ComponentType<Animator>& t);

private:
    std::map<std::string, bool> m_bools;
    std::map<std::string, float> m_floats;
    std::map<std::string, int> m_ints;
    std::vector<std::string> m_triggers;
};

// A clip player without a state machine.
class Animation : public Component {
public:
    std::vector<std::string> clips;
    std::string playing;
    bool play_automatically = true;
    void play(const std::string& clip = {});
    void stop() { playing.clear(); }
    bool is_playing() const { return !playing.empty(); }
    void awake() override;
    static void describe(ComponentType<Animation>& t);
};

// A sound player. Heard while it plays on a shown object with the
// component enabled and not muted: hiding the object (the scenes' sound and
// music switches hide a parent) silences it, as does disabling it, and
// showing it again starts a play_on_awake source afresh. Every audible start
// goes to the engine's sound log (platform/sound_log.h), which the window's
// mixer plays; a start that nobody could hear is not a sound and is not logged.
class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1;
    float pitch = 1;  // playback rate: 2 is an octave up (the car's engine)
    bool loop = false;
    bool mute = false;
    bool play_on_awake = false;
    int plays = 0;                      // how many times play() ran
    std::vector<std::string> one_shots; // clips played with play_one_shot
    bool is_playing() const { return m_playing; }
    void play();
    void stop() { m_playing = false; }
    void pause() { m_playing = false; }
    void play_one_shot(const std::string& c);
    // Shown, enabled and not muted: a start now would be heard.
    bool audible() const;
    // The volume a listener hears now from its looping or current clip: 0
    // unless audible, else the volume kept within 0..1 times the volumes of
    // the sources on the objects above it (a group's level).
    float heard_volume() const;
    void on_enable() override;
    void on_disable() override { m_playing = false; }
    static void describe(ComponentType<AudioSource>& t);

private:
    void log_start(const std::string& c, bool one_shot) const;
    bool m_playing = false;
};

// How an object looks: colour, texture and named texture properties of its
// material (for example a uniform texture put on a detail slot).
class Renderer : public Component {
public:
    std::string material;
    glm::vec4 color{1, 1, 1, 1};
    std::string texture;
    std::map<std::string, std::string> texture_properties;
    void set_texture(const std::string& property, const std::string& tex) { texture_properties[property] = tex; }
    std::string get_texture(const std::string& property) const;
    static void describe(ComponentType<Renderer>& t);
};

// A flat picture in the world (a splash, a flip-book frame): which sprite,
// its tint and whether it is drawn mirrored. Drawn in place of the object's
// Visual shape and sprite.
class SpriteRenderer : public Component {
public:
    std::string sprite;
    glm::vec4 color{1, 1, 1, 1};
    bool flip_x = false;  // mirrored left to right
    bool flip_y = false;  // mirrored top to bottom
    static void describe(ComponentType<SpriteRenderer>& t);
};

// A camera; the window draws through the active one with the highest depth.
class Camera : public Component {
public:
    float depth = 0;
    float view_size = 12;  // metres of the ground plane shown top to bottom
    static void describe(ComponentType<Camera>& t);
};

}  // namespace hs
