#pragma once
// The level list of the family story and of football: which of the two comes
// from MainMenu.familyMode at each use. Shows the unlocked levels, picks one,
// sells a locked one for coins and starts the level scene behind a loading
// bar that always takes ten seconds.
#include <memory>
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

// The background load in progress: the engine's handle plus a copy of its
// state taken each frame, so that it can be read by name like any other
// field (the copy is a view: activation is allowed on the handle).
struct AsyncOperation {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::shared_ptr<SceneLoad> load;

    explicit operator bool() const { return load != nullptr; }
    void refresh();
    static void describe(RecordType<AsyncOperation>& r);
};

class LevelSelectionHandler : public Script {
public:
    static Ref<LevelSelectionHandler> instance;
    // The level to play is class-level (saved::LevelSelectionHandler::Level_No):
    // it crosses the load into the level scene.

    // ---- scene-set ----
    std::vector<Ref<GameObject>> LevelsBtn;  // in level order
    std::vector<int> LevelsPrice;            // coins, by level number
    int lockIndex = 0;       // child of a button: its lock overlay
    int HighlightIndex = 1;  // child of a button: its selection highlight
    Ref<GameObject> PlayBtn;
    Ref<GameObject> LevelPricePanel;   // the coins are short
    Ref<GameObject> unlockAlertPanel;  // confirms buying the level
    Ref<Text> UnlockPricetext;
    Ref<GameObject> extraCrossPromo;  // football only
    Ref<Scrollbar> levelslider;
    Ref<Text> Coins;
    Ref<AudioSource> ButtonClick;
    Ref<GameObject> LoadingPanel;
    Ref<Image> loadingimg;
    // What the back button shows again: the garage's screens, or the
    // character screen in football.
    std::vector<Ref<GameObject>> BackToGarage, BackToCharacters;

    // ---- state ----
    int unlocked = 0;    // highest unlocked level of the current list
    int Completed = -1;  // highest completed level, -1 for none
    int lockedlevel = 0; // the locked level last picked
    bool IsLoading = false;
    AsyncOperation asyncOperation;

    void awake() override;
    void on_enable() override;
    void start() override;
    void update() override;
    void on_disable() override;
    void on_destroy() override;

    void level_check();
    void Select_Level(int L_No);
    void buy_Level();
    void CancelAlerts();
    void BackToSelection();
    void GameStart();

    static void describe(ComponentType<LevelSelectionHandler>& t);

private:
    void show_list_for_mode();  // step 2 of level_check, shared with the reset
    void reset_buttons();       // when disabled, for the next opening
    void hide_unlocked_locks();
    void label_unlocked();
    void label_locks();
    void mark_selected(int level);
    GameObject* button_child(int button, int child) const;
    Text* status_label(int button) const;
    int price_of(int level) const;
    int button_count() const { return static_cast<int>(LevelsBtn.size()); }
};

}  // namespace hs
