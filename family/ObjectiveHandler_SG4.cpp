/*
 * Advances a level's objectives in two stages. InitObjeiveMech resets the counters and shows the
 * first objective's objects; Progressed, called directly or by EnemyKilled, only raises the index
 * and arms the fade. The objects are swapped later, from update, once the image is opaque.
 * Progress is thus where play has got to, while m_out trails behind as the objective whose objects
 * are still out. The hint text runs on its own timed calls and touches none of this state.
 */
#include "family/ObjectiveHandler_SG4.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine.h"
#include "shell/saved_state.h"

namespace hs {

Ref<ObjectiveHandler_SG4> ObjectiveHandler_SG4::instance;

namespace {
// How long the hint box stays up: a short hint, and the later, longer one.
constexpr double k_hint_on = 0.1, k_hint_off = 5;
constexpr double k_late_hint_on = 3, k_late_hint_off = 15;
}  // namespace

void AssociatedObject::describe(RecordType<AssociatedObject>& r) {
    r.field("DisableOnNext", &AssociatedObject::DisableOnNext).field("AObject", &AssociatedObject::AObject);
}

void Objective::describe(RecordType<Objective>& r) {
    r.field("type", &Objective::type).field("AsociatedObjects", &Objective::AsociatedObjects);
}

void Level::describe(RecordType<Level>& r) { r.field("All", &Level::All); }

void ObjectiveHandler_SG4::awake() { instance = this; }

void ObjectiveHandler_SG4::on_destroy() {
    // Another handler may have awoken in the meantime and taken over the pointer; the old one's
    // destruction must not clear it.
    if (instance.get() == this) instance = nullptr;
}

// InitObjeiveMech has to come after this: start clears Started, without which update ignores a
// fade, and it replaces the level that objectives() reads.
void ObjectiveHandler_SG4::start() {
    Started = false;
    currentLevel = saved::GlobalScripts::CurrLevelIndex;
}

const std::vector<Objective>& ObjectiveHandler_SG4::objectives() const {
    if (currentLevel < 0 || std::size_t(currentLevel) >= AllObjectives.size())
        throw std::out_of_range("ObjectiveHandler_SG4 on " + game_object().path() + ": level " +
                                std::to_string(currentLevel) + " has no objectives (AllObjectives has " +
                                std::to_string(AllObjectives.size()) + " entries)");
    return AllObjectives[std::size_t(currentLevel)].All;
}

const Objective* ObjectiveHandler_SG4::current() const {
    const auto& all = objectives();
    if (Progress < 0 || std::size_t(Progress) >= all.size()) return nullptr;
    return &all[std::size_t(Progress)];
}

void ObjectiveHandler_SG4::show_objects(const Objective& o) {
    for (const AssociatedObject& a : o.AsociatedObjects)
        if (GameObject* g = a.AObject.get()) g->set_active(true);
}

void ObjectiveHandler_SG4::InitObjeiveMech() {
    Started = true;
    Progress = 0;
    m_out = 0;
    const Objective* first = current();
    if (!first) return;  // a level without objectives
    // The count is the list's length, so an entry with an empty AObject also needs its EnemyKilled
    // report.
    if (first->type == ObjectiveTypes::Kill) Enemies = int(first->AsociatedObjects.size());
    show_objects(*first);
}

void ObjectiveHandler_SG4::Progressed() {
    ++Progress;
    // The last objective done: nothing more to switch to.
    if (std::size_t(Progress) >= objectives().size()) return;
    // update switches the image off after a completed fade, so it is turned on again here. Alpha
    // is left as it is: a call during a fade-out at 0.4 darkens on from 0.4.
    toFade.require()->game_object().set_active(true);
    fading = true;
    fadeIn = true;
    fadeOut = false;
}

void ObjectiveHandler_SG4::EnemyKilled() {
    const Objective* o = current();
    if (!o || o->type != ObjectiveTypes::Kill) return;
    // With three objects the first two reports leave 2 and 1; the third reaches 0 and moves on.
    if (--Enemies > 0) return;
    Progressed();
}

void ObjectiveHandler_SG4::set_alpha(float a) { toFade->color.a = std::clamp(a, 0.0f, 1.0f); }

void ObjectiveHandler_SG4::update() {
    if (!Started || !fading) return;
    Image& image = *toFade.require();
    const float dt = float(engine().time().delta_time);
    if (fadeIn) {
        // Alpha changes by the frame time, so each half of the fade takes about one second. With
        // frames of 0.25 s it reaches 1 on the fourth update, and the fifth makes the switch.
        if (image.color.a < 1) {
            set_alpha(image.color.a + dt);
            return;
        }
        fadeIn = false;
        fadeOut = true;
        switch_out_of_view();
    } else if (fadeOut) {
        if (image.color.a > 0) {
            set_alpha(image.color.a - dt);
            return;
        }
        fadeOut = fading = fadeIn = false;
        image.game_object().set_active(false);
    }
}

// If Progressed runs twice before the screen is dark, m_out is 0 and next is 2: objectives 0 and 1
// are put away and 2 is shown. Hiding comes before showing, so an object listed in both an old and
// the new objective ends up active.
void ObjectiveHandler_SG4::switch_out_of_view() {
    const auto& all = objectives();
    const int next = std::min(Progress, int(all.size()));
    // Every objective left since the last switch is put away, also one
    // finished while the screen was still darkening.
    for (int i = m_out; i < next; ++i)
        for (const AssociatedObject& a : all[std::size_t(i)].AsociatedObjects)
            if (a.DisableOnNext)
                if (GameObject* g = a.AObject.get()) g->set_active(false);
    // Reached when the last objective was finished during the fade: nothing replaces what was put
    // away.
    if (next >= int(all.size())) return;
    m_out = next;
    const Objective& o = all[std::size_t(next)];
    show_objects(o);
    if (o.type == ObjectiveTypes::Kill) Enemies = int(o.AsociatedObjects.size());
}

// ---- the hint ---------------------------------------------------------------------

void ObjectiveHandler_SG4::settextontext(const std::string& settext) {
    lastcheckpointtext.require()->text = settext;
    invoke(&ObjectiveHandler_SG4::on_highlightedtext, k_hint_on);
    invoke(&ObjectiveHandler_SG4::off_highlightedtext, k_hint_off);
}

void ObjectiveHandler_SG4::checklastobjective(const std::string& text) {
    lastcheckpointtext.require()->text = text;
    invoke(&ObjectiveHandler_SG4::on_highlightedtext, k_late_hint_on);
    invoke(&ObjectiveHandler_SG4::off_highlightedtext, k_late_hint_off);
}

void ObjectiveHandler_SG4::on_highlightedtext() {
    // The parent is switched, not the text itself; a text without a parent is left alone.
    if (GameObject* box = lastcheckpointtext.require()->game_object().parent()) box->set_active(true);
}

void ObjectiveHandler_SG4::off_highlightedtext() {
    if (GameObject* box = lastcheckpointtext.require()->game_object().parent()) box->set_active(false);
}

void ObjectiveHandler_SG4::describe(ComponentType<ObjectiveHandler_SG4>& t) {
    using O = ObjectiveHandler_SG4;
    t.shared_instance("instance", &O::instance)
        .field("AllObjectives", &O::AllObjectives)
        .field("toFade", &O::toFade)
        .field("lastcheckpointtext", &O::lastcheckpointtext)
        .field("currentLevel", &O::currentLevel)
        .field("Started", &O::Started)
        .field("Progress", &O::Progress)
        .field("Enemies", &O::Enemies)
        .field("fading", &O::fading)
        .field("fadeIn", &O::fadeIn)
        .field("fadeOut", &O::fadeOut)
        .operation("InitObjeiveMech", &O::InitObjeiveMech)
        .operation("Progressed", &O::Progressed)
        .operation("EnemyKilled", &O::EnemyKilled)
        .operation("settextontext", [](O& o) { o.settextontext({}); })
        .operation_with<std::string>("settextontext", [](O& o, std::string s) { o.settextontext(s); })
        .operation_with<std::string>("checklastobjective", [](O& o, std::string s) { o.checklastobjective(s); })
        .operation("on_highlightedtext", &O::on_highlightedtext)
        .operation("off_highlightedtext", &O::off_highlightedtext);
}

}  // namespace hs
