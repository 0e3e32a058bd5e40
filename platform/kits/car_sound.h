#pragma once
// The car's sounds. While the car is shown its engine loop plays, its pitch
// rising with the speed (idle_pitch at rest, top_pitch at the car's top
// speed, forwards or backwards); the horn sounds on the H key or on the
// driving panel's horn button (operation "Horn"). Both sources usually sit
// under the scene's sound-effects object, so the sound switch silences them;
// the engine starts again by itself when the sound comes back mid-drive.
#include "platform/media.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace hs {

class CarSound : public Component {
public:
    Ref<AudioSource> engine;  // a looping clip
    Ref<AudioSource> horn;
    float idle_pitch = 0.7f;
    float top_pitch = 1.8f;

    void Horn();
    void update() override;
    void on_disable() override;
    static void describe(ComponentType<CarSound>& t);
};

}  // namespace hs
