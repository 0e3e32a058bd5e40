/*
 * Runs the conversation as a chain: ShowDlgBar sets up line n and starts typeText, or puts the
 * whole text up and starts nextdialog; nextdialog waits and calls advance, which raises n and
 * calls ShowDlgBar again. When no line follows, advance deactivates the script's own object and
 * on_disable does the clean-up, so closing goes through one place. The text, its bar and the
 * cut-scene camera belong to Game_Controller and are looked up at each use, with missing ones
 * skipped. n, CharText and Complete_Text carry the state from step to step.
 */
#include "family/Conversation_Handler.h"

#include "family/Game_Controller.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace hs {

Ref<Conversation_Handler> Conversation_Handler::instance;

namespace {

constexpr double k_line_hold = 4;  // game seconds a finished line stays

Game_Controller* controller() { return Game_Controller::instance.get(); }

// The bar is the parent of the controller's dialogue text.
GameObject* dialog_bar() {
    Game_Controller* gc = controller();
    if (!gc || !gc->dialogText) return nullptr;
    return gc->dialogText->game_object().parent();
}

void set_bar_text(const std::string& s) {
    if (Game_Controller* gc = controller())
        if (Text* t = gc->dialogText.get()) t->text = s;
}

void place(GameObject& who, GameObject& marker) {
    who.set_position(marker.position());
    who.set_rotation(marker.rotation());
}

}  // namespace

void Conversation_Handler::awake() { instance = this; }

void Conversation_Handler::on_destroy() {
    // A newer conversation may have taken instance over in its awake, so it is cleared only while
    // it still refers to this one.
    if (instance.get() == this) instance = nullptr;
}

void Conversation_Handler::set_main_camera(bool on) {
    if (GameObject* cam = engine().find_with_tag("MainCamera"))
        if (auto* c = cam->get_component<Camera>()) c->set_enabled(on);
}

void Conversation_Handler::on_enable() {
    set_main_camera(false);
    if (Game_Controller* gc = controller())
        if (GameObject* sc = gc->StartCamera.get()) sc->set_active(true);
    if (GameObject* bar = dialog_bar()) bar->set_active(true);
}

void Conversation_Handler::start() {
    if (Dialogs.empty()) {
        debug_log().error("Conversation_Handler on \"" + game_object().path() + "\": Dialogs holds no line");
        return;
    }
    n = 0;
    ShowDlgBar(Dialogs[0]);
}

void Conversation_Handler::ShowDlgBar(const std::string& messege) {
    // A conversation always runs at normal speed, even inside a slowed moment.
    engine().set_time_scale(1);
    CharText = messege;
    Complete_Text.clear();
    Game_Controller* gc = controller();
    if (gc && gc->dialogText) {
        gc->dialogText->text.clear();
        gc->dialogText->set_enabled(true);
    }
    if (GameObject* bar = dialog_bar()) bar->set_active(true);

    if (ch_1CamPos && ch_2CamPos && gc) {
        bool first = n % 2 == 0;
        GameObject* cam_marker = first ? ch_1CamPos.get() : ch_2CamPos.get();
        GameObject* talk_marker = first ? ch_1TalkPos.get() : ch_2TalkPos.get();
        Animator* speaker = first ? ch_1.get() : ch_2.get();
        if (GameObject* sc = gc->StartCamera.get()) place(*sc, *cam_marker);
        if (speaker) {
            if (talk_marker) place(speaker->game_object(), *talk_marker);
            speaker->play("Talking");
        }
    }

    if (istype) {
        start_routine(&Conversation_Handler::typeText);
    } else {
        set_bar_text(Dialogs.at(std::size_t(n)));
        start_routine(&Conversation_Handler::nextdialog);
    }
}

Routine Conversation_Handler::typeText() {
    // The loop takes one turn past the last character, which adds only a pause: "Hi" gives three
    // waits of TimePause, and an empty line still gets one. CharText is walked byte by byte.
    for (std::size_t i = 0; i <= CharText.size(); ++i) {
        if (i < CharText.size()) {
            Complete_Text += CharText[i];
            set_bar_text(Complete_Text);
        }
        co_await wait(TimePause);
    }
    start_routine(&Conversation_Handler::nextdialog);
}

Routine Conversation_Handler::nextdialog() {
    co_await wait(k_line_hold);
    // Goes to advance and not to next_dialog, because next_dialog stops nextdialog, the very
    // routine running here.
    advance();
}

// A "next" control may call this mid-line: the earlier line's typing and
// timer must not go on acting on the new line.
void Conversation_Handler::stop_line() {
    stop_routine(&Conversation_Handler::typeText);
    stop_routine(&Conversation_Handler::nextdialog);
}

void Conversation_Handler::next_dialog() {
    stop_line();
    advance();
}

void Conversation_Handler::advance() {
    // With three lines n goes 0, 1, 2, and the call made at n = 2 closes the bar. The size becomes
    // an int before the subtraction, so an empty list gives -1 and closes as well instead of
    // wrapping round.
    if (n < int(Dialogs.size()) - 1) {
        set_bar_text(Dialogs[std::size_t(n)]);
        ++n;
        ShowDlgBar(Dialogs[std::size_t(n)]);
        return;
    }
    if (GameObject* bar = dialog_bar()) bar->set_active(false);
    if (Game_Controller* gc = controller())
        if (GameObject* sc = gc->StartCamera.get()) sc->set_active(false);
    game_object().set_active(false);
}

void Conversation_Handler::on_disable() {
    set_main_camera(true);
    Game_Controller* gc = controller();
    if (gc)
        if (GameObject* sc = gc->StartCamera.get()) sc->set_active(false);
    // Completion comes before the two object lists, so the lists have the last word on an object
    // that both switch.
    if (finalDiscussion && gc) gc->LevelCompleted();
    for (auto& o : objects_enable)
        if (o) o->set_active(true);
    for (auto& o : objects_disable)
        if (o) o->set_active(false);
}

void Conversation_Handler::describe(ComponentType<Conversation_Handler>& t) {
    using C = Conversation_Handler;
    t.shared_instance("instance", &C::instance)
        .field("ch_1", &C::ch_1)
        .field("ch_2", &C::ch_2)
        .field("ch_1CamPos", &C::ch_1CamPos)
        .field("ch_2CamPos", &C::ch_2CamPos)
        .field("ch_1TalkPos", &C::ch_1TalkPos)
        .field("ch_2TalkPos", &C::ch_2TalkPos)
        .field("Dialogs", &C::Dialogs)
        .field("istype", &C::istype)
        .field("TimePause", &C::TimePause)
        .field("finalDiscussion", &C::finalDiscussion)
        .field("objects_enable", &C::objects_enable)
        .field("objects_disable", &C::objects_disable)
        .field("n", &C::n)
        .field("CharText", &C::CharText)
        .field("Complete_Text", &C::Complete_Text)
        .operation("ShowDlgBar", &C::ShowDlgBar)
        .operation("next_dialog", &C::next_dialog)
        .routine("typeText", &C::typeText)
        .routine("nextdialog", &C::nextdialog);
}

}  // namespace hs
