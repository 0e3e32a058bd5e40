#pragma once
// Scripts of the engine's demo scene: they exercise routines, delayed calls,
// time scale, buttons, sliders and zones without any game rules.
#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class DemoCounter : public Script {
public:
    static Ref<DemoCounter> instance;
    static int launches;  // class-level: counts launches within one run

    int count = 0;
    int ticks = 0;
    float volume = 0;
    Ref<Text> label;
    Ref<Text> clock;
    Ref<GameObject> banner;

    void awake() override;
    void start() override;
    void Add();
    void AddAmount(int n);
    void SetVolume(float v);
    void Pause();
    void Resume();
    void SaveCount();
    void Tick();
    void HideBanner();
    Routine Countdown();
    static void describe(ComponentType<DemoCounter>& t);

private:
    void show();
};

// Shows its panel while the player stands in its zone.
class DemoZone : public Script {
public:
    Ref<GameObject> panel;
    int entries = 0;
    void on_trigger_enter(GameObject& other) override;
    void on_trigger_exit(GameObject& other) override;
    static void describe(ComponentType<DemoZone>& t);
};

void register_demo_scripts();

}  // namespace hs
