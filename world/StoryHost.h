#pragma once
// What the family story's level controller offers the household scripts
// beyond the level itself: the family member played now, the transition
// flash shown at every camera switch, and the car the family boards. The
// controller implements it next to LevelHost; story_host() is the family
// mode's controller when it does.
#include "platform/object.h"
#include "world/LevelHost.h"

namespace hs {

// The drivable car and what goes with it; any of them may be unset.
struct StoryCar {
    GameObject* car = nullptr;       // the car that is driven
    GameObject* parked = nullptr;    // the stand-in parked where the family boards
    GameObject* controls = nullptr;  // the driving panel
    GameObject* camera = nullptr;    // the car's follow camera
};

class StoryHost {
public:
    virtual ~StoryHost() = default;
    virtual GameObject* played_character() const = 0;
    virtual GameObject* cutscene_camera() const = 0;
    virtual void flash() = 0;
    virtual StoryCar story_car() const = 0;
    // Raised while the player drives the car.
    virtual void set_car_active(bool active) = 0;
    // After a scene round the car: the played member and the mother's follow
    // camera shown, the movement controls on, the member at the start
    // marker of `level`.
    virtual void player_back_at_start(int level) = 0;
};

inline StoryHost* story_host() { return dynamic_cast<StoryHost*>(level_host(LevelMode::Family)); }

}  // namespace hs
