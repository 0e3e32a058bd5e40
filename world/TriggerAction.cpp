/*
 * Reacts to a player entering a zone in up to three configured ways: a bool set on an animator,
 * objects and a task text switched, and lines spoken on a repeating timer. The trigger event and
 * direct callers meet in Player_Triggered, which drops a repeat of the same entry. start fills in
 * the animator and text panel that those later steps rely on.
 */
#include "world/TriggerAction.h"

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/show.h"
#include "world/ZoneDispatcher.h"

namespace hs {

void TriggerAction::start() {
    if (IsAnimated && !_animation) _animation = get_component<Animator>();
    // With a panel set in the scene this block is skipped, so a configured n stays as the first
    // line to speak.
    if (Isspeaking && !textPanel) {
        textPanel = engine().find("TextPanel");
        n = 0;
    }
}

void TriggerAction::on_trigger_enter(GameObject& other) {
    // An entry that the player's own dispatcher ignored must not act here, or the box would be
    // switched off before an entry that counts.
    if (other.compare_tag("Player") && zone_entry_counts(game_object(), other)) Player_Triggered();
}

void TriggerAction::Player_Triggered() {
    // One entry acts once, whether its news comes from the zone itself, from
    // the player's dispatcher, or from the story sequence the zone starts.
    const TimeState& now = engine().time();
    // Frame and game time must both match for a call to be a repeat. m_acted is needed as well,
    // because the initial zeros would otherwise match a first entry at frame 0 and time 0.
    if (m_acted && m_acted_frame == now.frame_count && m_acted_time == now.time) return;
    m_acted = true;
    m_acted_frame = now.frame_count;
    m_acted_time = now.time;
    if (IsAnimated) {
        _animation->set_bool(AnimationName, true);
        // Fires once.
        if (BoxCollider* box = get_component<BoxCollider>()) box->set_enabled(false);
    }
    // The first line comes after 0.2 s and the next ones 4 s apart. Three lines from n = 0 are
    // written at 0.2, 4.2 and 8.2 s, and the call at 12.2 s stops the timer.
    if (Isspeaking) invoke_repeating(&TriggerAction::startspeak, 0.2, 4);
    if (IsTriggerObj) {
        // Showing comes before hiding, so an object named on both sides ends up hidden.
        show_if_set(Trig_ActiveObj);
        show_all(Enable_Obj);
        hide_all(Disable_Obj);
        hide_if_set(Trigger_Deactive);
        if (Text* t = TastText.get()) t->text = NextTask;
    }
}

void TriggerAction::on_trigger_exit(GameObject& other) {
    // Leaving has no repeat guard and does not ask the dispatcher: each exit of the player applies
    // the two lists again.
    if (!other.compare_tag("Player") || !IsExitAction) return;
    show_all(Enable_Objts);
    hide_all(Disable_Objts);
}

void TriggerAction::startspeak() {
    // n is never reset: the lines are spoken once per scene.
    if (n >= static_cast<int>(speakdialog.size())) {
        // An empty list ends here on the first call, before the panel is touched.
        cancel_invoke(&TriggerAction::startspeak);
        return;
    }
    GameObject* box = textPanel->child(0);
    if (!box) throw std::runtime_error("TextPanel \"" + textPanel->path() + "\" has no child for the lines");
    // The search takes in hidden children, so the line is already written when the box is shown
    // below.
    if (Text* t = box->get_component_in_children<Text>(true)) t->text = speakdialog[static_cast<std::size_t>(n)];
    ++n;
    box->set_active(true);
}

void TriggerAction::describe(ComponentType<TriggerAction>& t) {
    t.field("IsAnimated", &TriggerAction::IsAnimated)
        .field("_animation", &TriggerAction::_animation)
        .field("AnimationName", &TriggerAction::AnimationName)
        .field("IsTriggerObj", &TriggerAction::IsTriggerObj)
        .field("Trigger_Deactive", &TriggerAction::Trigger_Deactive)
        .field("Trig_ActiveObj", &TriggerAction::Trig_ActiveObj)
        .field("Disable_Obj", &TriggerAction::Disable_Obj)
        .field("Enable_Obj", &TriggerAction::Enable_Obj)
        .field("TastText", &TriggerAction::TastText)
        .field("NextTask", &TriggerAction::NextTask)
        .field("IsExitAction", &TriggerAction::IsExitAction)
        .field("Disable_Objts", &TriggerAction::Disable_Objts)
        .field("Enable_Objts", &TriggerAction::Enable_Objts)
        .field("Isspeaking", &TriggerAction::Isspeaking)
        .field("textPanel", &TriggerAction::textPanel)
        .field("n", &TriggerAction::n)
        .field("speakdialog", &TriggerAction::speakdialog)
        .operation("Player_Triggered", &TriggerAction::Player_Triggered)
        .operation("startspeak", &TriggerAction::startspeak);
}

}  // namespace hs
