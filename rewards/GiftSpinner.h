#pragma once
// The gift wheel of the menu. The spin button gives the wheel one push of a
// torque drawn between minTorque and maxTorque; the wheel turns on its hinge
// under physics until its angular drag stops it; the segment that last
// entered the fixed pointer is the prize, shown in a pop-up, where a
// rewarded ad can double it (once per ad) before it is collected as coins.
// Each install has one spin ("Spins") and nothing adds more.
#include "platform/physics.h"
#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class SpinnerItem;

class GiftSpinner : public Script {
public:
    static Ref<GiftSpinner> Instance;

    // ---- scene-set ----
    Ref<GameObject> Wheel;  // carries the Rigidbody the push goes to
    // A torque as the screen shows it: negative turns the wheel clockwise.
    float minTorque = -800, maxTorque = -1000;
    Ref<GameObject> RootObject;         // the spinner screen
    Ref<GameObject> RewardPopUpScreen;  // the prize pop-up
    Ref<GameObject> alertPanel;         // no spin left
    Ref<Image> RewardIcon;
    Ref<Text> rewardAmountText, spinsText;
    Ref<Button> spinBtn;

    // ---- state ----
    Ref<Rigidbody> rbody2D;  // the wheel's body, fetched on the first frame
    int SpinsLeft = 0;
    float torqueCalculated = 0;  // the last push
    int currentReward = 0;       // the prize on offer
    bool isSpinned = false;      // a spin is under way and may now be judged
    Ref<SpinnerItem> Item;       // the segment that last entered the pointer

    void awake() override;
    void start() override;
    void on_enable() override;
    void fixed_update() override;
    void on_destroy() override;

    void RotateWheel();
    void UpdatePopScreen(int amount, const Picture& rwrdImg);
    void WatchVideo2X();
    void Double_Coins();
    void CollectCoins();

    static void describe(ComponentType<GiftSpinner>& t);

private:
    Routine SpinUnderWay();
    void award();
    bool m_unjudged = false;  // pushed, and no prize given for it yet
};

}  // namespace hs
