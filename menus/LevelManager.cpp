/*
 * Fills the level buttons from saved progress, then records a choice and starts the gameplay
 * scene. start sets each button's lock and label once; SelectLevel later moves the highlight and
 * rewrites the labels. The chosen number reaches the next scene through saved::CurrentLevel, not
 * through the loading call, so it must be stored before play is pressed.
 */
#include "menus/LevelManager.h"

#include "platform/engine.h"
#include "platform/services.h"
#include "platform/show.h"
#include "services/AdsManager.h"
#include "shell/LoadScene.h"
#include "shell/saved_state.h"

namespace hs {

Ref<LevelManager> LevelManager::insatnce;

namespace {

// These follow the order of a level button's children in the scene and must change with it.
constexpr int k_lock_child = 0;
constexpr int k_highlight_child = 1;
constexpr int k_status_child = 3;

// Accepts null, which status_label returns when a button has no label.
void set_text(Text* t, const char* s) {
    if (t) t->text = s;
}

}  // namespace

void LevelManager::awake() {
    if (!insatnce) insatnce = this;
}

void LevelManager::start() {
    const int completed = saved::CompletedM3.get();
    // Level 0 is always open and keeps its scene look.
    for (int n = 1; n < static_cast<int>(Levels.size()); ++n) {
        GameObject* label = button_child(n, k_status_child);
        if (saved::Level.get(n) == 1) {
            if (Button* b = Levels[n]->get_component<Button>()) b->interactable = true;
            hide_if_set(button_child(n, k_lock_child));
            // With CompletedM3 at 2, unlocked levels 1 and 2 read "Complete" and an unlocked level
            // 3 reads "Unlocked".
            if (completed >= n) {
                set_text(status_label(n), "Complete");
                show_if_set(label);
            } else {
                set_text(status_label(n), "Unlocked");
            }
        } else {
            hide_if_set(label);
        }
    }
}

void LevelManager::SelectLevel(int level_num) {
    saved::CurrentLevel.set(level_num);
    for (int i = 0; i < static_cast<int>(Levels.size()); ++i) {
        hide_if_set(button_child(i, k_highlight_child));
        set_text(status_label(i), i == level_num ? "Selected" : "Complete");
    }
    // Comes after the loop, which has just hidden the highlight of each button, this one included.
    show_if_set(button_child(level_num, k_highlight_child));
}

void LevelManager::SelectedLevelPlay() {
    start_routine("Loading", Loading("GamePlay 1"));
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(1);
        ads.ShowBanner(0);
    });
}

// The name is taken by value so that the routine owns it while suspended, after the caller's
// string may be gone.
Routine LevelManager::Loading(std::string levelName) {
    co_await LoadScene::Loading(loading, std::move(levelName), slider);
}

// Gives null for a button outside Levels, and status_label passes that on.
GameObject* LevelManager::button_child(int button, int child) const {
    if (button < 0 || button >= static_cast<int>(Levels.size())) return nullptr;
    return Levels[button]->child(static_cast<std::size_t>(child));
}

// Looks on the label child itself first and then below it, so the text may sit in either place.
Text* LevelManager::status_label(int button) const {
    GameObject* label = button_child(button, k_status_child);
    if (!label) return nullptr;
    if (Text* t = label->get_component<Text>()) return t;
    return label->get_component_in_children<Text>(true);
}

void LevelManager::describe(ComponentType<LevelManager>& t) {
    t.shared_instance("insatnce", &insatnce)
        .field("Levels", &LevelManager::Levels)
        .field("loading", &LevelManager::loading)
        .field("slider", &LevelManager::slider)
        .operation("SelectLevel", &LevelManager::SelectLevel)
        .operation("SelectedLevelPlay", &LevelManager::SelectedLevelPlay)
        .operation_with<std::string>("Loading", [](LevelManager& m, const std::string& levelName) {
            // Loading only returns a Routine, so the operation hands it to start_routine, under
            // the same name SelectedLevelPlay uses.
            m.start_routine("Loading", m.Loading(levelName));
        });
}

}  // namespace hs
