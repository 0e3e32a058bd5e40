/*
 * Applies the stored slider values and the on/off state to a level's sound and music sources. The
 * overloaded helpers below hide whether a source is a scene object or an audio player, so each
 * template method is written once for both.
 */
#include "shell/LevelSettings.h"

#include "platform/show.h"

namespace hs {

namespace {

GameObject* object_of(const Ref<GameObject>& o) { return o.get(); }
// An empty reference gives null here instead of being dereferenced.
GameObject* object_of(const Ref<AudioSource>& a) { return a ? &a->game_object() : nullptr; }

AudioSource* player_of(const Ref<GameObject>& o) { return o ? o->get_component<AudioSource>() : nullptr; }
AudioSource* player_of(const Ref<AudioSource>& a) { return a.get(); }

}  // namespace

template <class Source>
void LevelSettings<Source>::sliders_from_store() const {
    if (Slider* s = SoundSlider.get()) s->set_value_without_notify(saved::Sound.get());
    if (Slider* s = MusicSlider.get()) s->set_value_without_notify(saved::Music.get());
}

template <class Source>
void LevelSettings<Source>::set_audible(const Ref<Source>& source, bool audible) {
    show_if_set(object_of(source), audible);
}

template <class Source>
void LevelSettings<Source>::set_volume(const Ref<Source>& source, float volume) {
    if (AudioSource* a = player_of(source)) a->volume = volume;
}

template <class Source>
void LevelSettings<Source>::slider_moved(const saved::FloatPref& stored, const Slider& s, bool& off,
                                         const Ref<Source>& source) {
    const float v = s.value();
    stored.set(v);
    // The scale runs towards off: 0.4 clears the flag and shows the source, 1 sets it and hides
    // the source.
    off = v >= 1;
    set_audible(source, v < 1);
}

template <class Source>
void LevelSettings<Source>::as_switched(bool off, const Ref<Source>& source, const Ref<GameObject>& off_mark) {
    set_audible(source, !off);
    show_if_set(off_mark, off);
}

// The template bodies are in this file, so another Source type needs its own line here and an
// extern one in the header.
template class LevelSettings<GameObject>;
template class LevelSettings<AudioSource>;

}  // namespace hs
