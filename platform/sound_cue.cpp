/*
 * Turns an object's showing, or its Animator's history, into plays of one AudioSource. m_seen
 * counts the history entries already handled: on_enable() moves it to the end, and update() goes
 * on from there.
 */
#include "platform/sound_cue.h"

namespace hs {

void SoundCue::on_enable() {
    if (when == CueWhen::Shown) {
        if (AudioSource* s = sound.get()) s->play();
    } else if (const Animator* a = game_object().get_component<Animator>()) {
        m_seen = a->history.size();  // what it played before it was shown is not news
    }
}

void SoundCue::on_disable() {
    if (when == CueWhen::Shown && stop_on_hide)
        if (AudioSource* s = sound.get()) s->stop();
}

void SoundCue::update() {
    if (when != CueWhen::State) return;
    const Animator* a = game_object().get_component<Animator>();
    if (!a) return;
    const std::size_t n = a->history.size();
    // After the history shrinks, a mark left beyond its end would keep the cue mute until the
    // history outgrew it.
    if (m_seen > n) m_seen = n;
    // With m_seen 2 and n 4, entries 2 and 3 are tested, so two matches between updates play
    // twice.
    for (; m_seen < n; ++m_seen)
        if (state.empty() || a->history[m_seen] == state)
            if (AudioSource* s = sound.get()) s->play();
}

void SoundCue::describe(ComponentType<SoundCue>& t) {
    t.field("sound", &SoundCue::sound)
        .field("when", &SoundCue::when)
        .field("state", &SoundCue::state)
        .field("stop_on_hide", &SoundCue::stop_on_hide);
}

}  // namespace hs
