#pragma once
// The level countdown of the family and football levels. It runs only while
// Timer::GameStarted is raised by the level controller, shows "m:ss" and
// fails the level once when the time runs out.
#include <string>
#include <vector>

#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class Timer : public Script {
public:
    static Ref<Timer> timemanager;  // the live countdown
    static bool GameStarted;        // the countdown runs only while set
    static bool timeup;             // set once when the time has run out

    Ref<Text> TimeDisplay;
    Ref<GameObject> TimeupPanel;
    float time = 0;                 // seconds left
    std::vector<float> LevelsTime;  // seconds allowed per level number
    Ref<GameObject> HurryupSound, timeupSound;
    std::string minutes, seconds;   // the last texts shown

    void awake() override;
    void start() override;
    void update() override;

    static void describe(ComponentType<Timer>& t);
};

}  // namespace hs
