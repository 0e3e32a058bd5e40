#pragma once
// A configurable trigger: on the player's entry it sets an animation flag,
// switches objects, writes the next task and speaks lines one by one; on
// leaving it can switch further objects.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class TriggerAction : public Script {
public:
    bool IsAnimated = false;
    Ref<Animator> _animation;  // the object's own when not set
    std::string AnimationName;  // the bool parameter set on entry
    bool IsTriggerObj = false;
    Ref<GameObject> Trigger_Deactive, Trig_ActiveObj;  // optional
    std::vector<Ref<GameObject>> Disable_Obj, Enable_Obj;
    Ref<Text> TastText;  // optional
    std::string NextTask;
    bool IsExitAction = false;
    std::vector<Ref<GameObject>> Disable_Objts, Enable_Objts;
    bool Isspeaking = false;
    Ref<GameObject> textPanel;  // "TextPanel" when not set
    int n = 0;                  // the next line to speak
    std::vector<std::string> speakdialog;

    void start() override;
    void on_trigger_enter(GameObject& other) override;
    void on_trigger_exit(GameObject& other) override;
    // The same steps as the player's entry (the husband woken from the
    // player script).
    void Player_Triggered();
    void startspeak();

    static void describe(ComponentType<TriggerAction>& t);

private:
    bool m_acted = false;  // when it last acted: the frame and the step's game time
    std::uint64_t m_acted_frame = 0;
    double m_acted_time = 0;
};

}  // namespace hs
