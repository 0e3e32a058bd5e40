#pragma once
// The level countdown of the day-mode levels: Timer's twin with its own
// class-level flags. It takes its time from the day-mode controller's level.
// The day-mode controller is told of a time-out through onTimeUp, bound in
// the scene (the level is lost).
#include <string>
#include <vector>

#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class Timer1 : public Script {
public:
    static Ref<Timer1> timemanager;
    static bool GameStarted;
    static bool timeup;

    Ref<Text> TimeDisplay;  // required: the countdown writes it every frame
    Ref<GameObject> TimeupPanel;
    float time = 0;
    std::vector<float> LevelsTime;
    Ref<GameObject> HurryupSound, timeupSound;
    std::string minutes, seconds;
    std::vector<Binding> onTimeUp;  // fired once, after the time-out's own steps

    void awake() override;
    void start() override;
    void update() override;

    static void describe(ComponentType<Timer1>& t);
};

}  // namespace hs
