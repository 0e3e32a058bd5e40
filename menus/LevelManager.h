#pragma once
// The day-mode level list: shows the levels unlocked so far, stores the
// chosen one in "CurrentLevel" and loads "GamePlay 1" behind a progress bar.
#include <string>
#include <vector>

#include "platform/routine.h"
#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class LevelManager : public Script {
public:
    static Ref<LevelManager> insatnce;  // the first list created keeps it

    // ---- scene-set ----
    // In level order. Each has a Button; child 0 the lock overlay, child 1
    // the selection highlight, child 3 the status label.
    std::vector<Ref<GameObject>> Levels;
    Ref<GameObject> loading;  // the loading panel
    Ref<Image> slider;        // its progress bar

    void awake() override;
    void start() override;

    void SelectLevel(int level_num);
    void SelectedLevelPlay();
    // Shows the panel, waits 1.5 s, then loads levelName with the bar
    // following the engine's progress.
    Routine Loading(std::string levelName);

    static void describe(ComponentType<LevelManager>& t);

private:
    GameObject* button_child(int button, int child) const;
    Text* status_label(int button) const;
};

}  // namespace hs
