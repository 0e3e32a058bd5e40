#pragma once
// The sound and music settings of a level's pause panel, one copy for the
// family, football and day controllers (a controller derives from it):
//  - each setting has a slider whose value is stored ("Sound", "Music"); the
//    level controllers read 1 or more as off, and a slider left there hides
//    the setting's source;
//  - the family and football panels also have a button per setting that
//    flips the menu's switch (MainMenu.IsSoundOff, MainMenu.IsMusicOff) and
//    shows the source, and the football panel's "off" mark, to match.
// A source is the object that plays the setting (hidden = silent): a scene
// object, or the player component itself in the day scene. The controller
// keeps what else a change does (its click, its log line, the volume) in its
// own handlers, and declares the fields and operations below through
// ComponentType::with, where its lists had them.
#include "platform/media.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "shell/saved_state.h"

namespace hs {

template <class Source>
class LevelSettings {
public:
    Ref<Source> SoundSource, MusicSource;  // shown = audible
    Ref<Slider> SoundSlider, MusicSlider;
    bool IsSoundOff = false;  // the sound slider was last left at off
    bool IsMusicOff = false;

    // "IsSoundOff", "IsMusicOff".
    template <class T>
    static void describe_flags(ComponentType<T>& t) {
        t.field("IsSoundOff", member<T>(&LevelSettings::IsSoundOff))
            .field("IsMusicOff", member<T>(&LevelSettings::IsMusicOff));
    }
    // "SoundSource", "MusicSource", "SoundSlider", "MusicSlider".
    template <class T>
    static void describe_audio(ComponentType<T>& t) {
        t.field("SoundSource", member<T>(&LevelSettings::SoundSource))
            .field("MusicSource", member<T>(&LevelSettings::MusicSource))
            .field("SoundSlider", member<T>(&LevelSettings::SoundSlider))
            .field("MusicSlider", member<T>(&LevelSettings::MusicSlider));
    }
    // "Sound" and "Music" with the slider that moved: T::Sound, T::Music.
    template <class T>
    static void describe_sliders(ComponentType<T>& t) {
        t.template operation_with<Slider*>("Sound", [](T& c, Slider* s) { c.Sound(s); })
            .template operation_with<Slider*>("Music", [](T& c, Slider* s) { c.Music(s); });
    }
    // "Sound" and "Music" without an argument: T::SoundToggle, T::MusicToggle.
    template <class T>
    static void describe_toggles(ComponentType<T>& t) {
        t.operation("Sound", [](T& c) { c.SoundToggle(); }).operation("Music", [](T& c) { c.MusicToggle(); });
    }

protected:
    // Both sliders show the stored values, without running their handlers.
    void sliders_from_store() const;

    // A slider moved: its value is stored, the flag says whether it is off
    // and the source is shown while it is not.
    void sound_slider_moved(const Slider& s) { slider_moved(saved::Sound, s, IsSoundOff, SoundSource); }
    void music_slider_moved(const Slider& s) { slider_moved(saved::Music, s, IsMusicOff, MusicSource); }

    // The source as the menu's switch has it, and the off mark (if any) the
    // other way round.
    void sound_as_switched(const Ref<GameObject>& off_mark = {}) const {
        as_switched(saved::MainMenu::IsSoundOff, SoundSource, off_mark);
    }
    void music_as_switched(const Ref<GameObject>& off_mark = {}) const {
        as_switched(saved::MainMenu::IsMusicOff, MusicSource, off_mark);
    }

    // The menu's switch flipped, and shown.
    void toggle_sound(const Ref<GameObject>& off_mark = {}) const {
        saved::MainMenu::IsSoundOff = !saved::MainMenu::IsSoundOff;
        sound_as_switched(off_mark);
    }
    void toggle_music(const Ref<GameObject>& off_mark = {}) const {
        saved::MainMenu::IsMusicOff = !saved::MainMenu::IsMusicOff;
        music_as_switched(off_mark);
    }

    static void set_audible(const Ref<Source>& source, bool audible);
    // The volume of the source's player (0 to 1), when it has one.
    static void set_volume(const Ref<Source>& source, float volume);

private:
    template <class T, class V>
    static V T::*member(V LevelSettings::*m) {
        return static_cast<V T::*>(m);
    }
    static void slider_moved(const saved::FloatPref& stored, const Slider& s, bool& off, const Ref<Source>& source);
    static void as_switched(bool off, const Ref<Source>& source, const Ref<GameObject>& off_mark);
};

extern template class LevelSettings<GameObject>;
extern template class LevelSettings<AudioSource>;

}  // namespace hs
