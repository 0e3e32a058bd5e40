#pragma once
// Plays a sound when something happens to its object, so that a moment the
// scene already shows (a message appearing, an item in the hand, a door
// swinging) is heard without code of its own:
//   Shown    each time the object is shown; with stop_on_hide a looping
//            sound (the stove's sizzle under the cooking bar) stops when it
//            is hidden again.
//   State    each time the object's Animator plays `state` (any state when
//            empty): a door leaf's swing.
// The sound is a source elsewhere, usually under the scene's sound-effects
// object, so the sound switch silences cues too.
#include <array>
#include <cstddef>
#include <string>

#include "platform/media.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace hs {

enum class CueWhen { Shown, State };
template <> struct EnumNames<CueWhen> {
    static constexpr std::array names{"shown", "state"};
};

class SoundCue : public Component {
public:
    Ref<AudioSource> sound;
    CueWhen when = CueWhen::Shown;
    std::string state;
    bool stop_on_hide = false;

    void on_enable() override;
    void on_disable() override;
    void update() override;
    static void describe(ComponentType<SoundCue>& t);

private:
    std::size_t m_seen = 0;  // animator states already answered
};

}  // namespace hs
