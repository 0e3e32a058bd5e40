#pragma once
// The garage: one car model on view at a time with its price and three
// performance bars; buy it with coins, unlock it by a rewarded ad, or
// select it and go on to the level list of the chosen mode. Each thumbnail
// chooses its car directly.
#include <vector>

#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class CarSelectionGarage : public Script {
public:
    // One car in the garage.
    struct Car {
        // Bar fills, 0..1.
        float Speed = 0.15f;
        float Handeling = 0.15f;
        float Acceleration = 0.15f;
        int CarPrice = 0;  // coins
        Ref<GameObject> CarModel;
        Ref<GameObject> UIButton;  // the thumbnail; child 1 is its selection mark
        static void describe(RecordType<Car>& r);
    };

    // ---- scene-set ----
    std::vector<struct Car> Car;  // index = car index ("SelectedCar")
    Ref<Text> CoinsText, carPriceText;
    Ref<Image> speedImg, handelingImg, AccImg;
    Ref<GameObject> BuyBtn, SelectBtn;
    Ref<GameObject> carRootObj;  // the screen's content
    Ref<GameObject> GetCoinsScreen;
    Ref<GameObject> M1LevelsScreen;  // the family level list
    Ref<GameObject> M2LevelsScreen;  // the day-mode level list
    Ref<GameObject> ModeSelectionScreen;

    // ---- state ----
    int currentCar = 0;

    void awake() override;
    void on_enable() override;
    void on_destroy() override;

    void ChooseCar(int index);
    void UpdateUI();
    void BuyCar();
    void WatchAd();
    void WatchAdCallback();
    void DelayReward();
    void HideWatchAdScreen();
    void SelectCar();
    void BackToModes();

    bool locked(int index) const;

    static void describe(ComponentType<CarSelectionGarage>& t);

private:
    const struct Car& car(int index) const;
};

}  // namespace hs
