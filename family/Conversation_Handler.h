#pragma once
// A two-speaker conversation shown in the level controller's dialogue bar.
// Showing its object plays it: the cut-scene camera cuts to whoever speaks,
// each line is typed (or shown whole) and held 4 s, and after the last line
// the object hides itself, which restores the player's camera and applies
// the closing effects.
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace hs {

class Conversation_Handler : public Script {
public:
    static Ref<Conversation_Handler> instance;  // the most recently created

    Ref<Animator> ch_1, ch_2;  // even lines are ch_1's, odd lines ch_2's
    Ref<GameObject> ch_1CamPos, ch_2CamPos;
    Ref<GameObject> ch_1TalkPos, ch_2TalkPos;
    std::vector<std::string> Dialogs;
    bool istype = false;
    float TimePause = 0.0001f;
    bool finalDiscussion = false;
    std::vector<Ref<GameObject>> objects_enable, objects_disable;

    // ---- state ----
    int n = 0;
    std::string CharText;  // the current line's characters
    std::string Complete_Text;

    void awake() override;
    void on_enable() override;
    void start() override;
    void on_disable() override;
    void on_destroy() override;

    void ShowDlgBar(const std::string& messege);
    void next_dialog();
    Routine typeText();
    Routine nextdialog();

    static void describe(ComponentType<Conversation_Handler>& t);

private:
    void set_main_camera(bool on);
    void stop_line();
    void advance();  // next line or close, leaving running routines alone
};

}  // namespace hs
