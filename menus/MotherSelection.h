#pragma once
// The mother screen: one mother model on view at a time with her price;
// buy her with coins, unlock her by a rewarded ad, or select her and go on
// to the garage.
#include <vector>

#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

// One mother on the screen.
struct MomSelection {
    Ref<GameObject> model;
    int price = 0;  // coins
    static void describe(RecordType<MomSelection>& r);
};

class MotherSelection : public Script {
public:
    // ---- scene-set ----
    std::vector<MomSelection> Mothers;  // index = mother index ("SelectedMother")
    Ref<Text> coinsText, momPriceText;
    Ref<GameObject> BuyBtn, SelectBtn;
    Ref<GameObject> momRootObj;      // the screen's content
    Ref<GameObject> GetCoinsScreen;  // coins short: offers the rewarded ad
    Ref<GameObject> garageScreen, ModeSelectionScreen;

    // ---- state ----
    int currentMom = 0;

    void awake() override;
    void on_enable() override;
    void on_destroy() override;

    void ChooseMom(int index);
    void NextObj();
    void PrevObj();
    void UpdateUI();
    void BuyMom();
    void WatchAd();
    void WatchAdCallback();
    void DelayReward();
    void HideWatchAdScreen();
    void SelectMom();
    void BackToModes();

    bool locked(int index) const;

    static void describe(ComponentType<MotherSelection>& t);

private:
    const MomSelection& mom(int index) const;
};

}  // namespace hs
