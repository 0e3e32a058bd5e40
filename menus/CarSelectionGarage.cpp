/*
 * Runs the car screen from a single index, currentCar, which browsing, buying, the ad reward and
 * the final selection all act on. Opening the screen loads that index from the saved choice, and
 * ChooseCar shows its model and figures before UpdateUI picks the buttons by lock state. Buying
 * needs enough coins, otherwise the coins screen takes the place of the content, from where a
 * rewarded ad can unlock the car after a short delay. Coins, unlocks and the selection live in
 * saved state, so UpdateUI must run after they change.
 */
#include "menus/CarSelectionGarage.h"
#include "menus/price_text.h"

#include <stdexcept>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/show.h"
#include "services/AdsManager.h"
#include "services/FireBaseHandler.h"
#include "shell/saved_state.h"

namespace hs {

namespace {

// Depends on the order of a thumbnail's children in the scene: moving the mark would make
// ChooseCar switch another object.
constexpr std::size_t k_mark_child = 1;

// A label the scene leaves unset is skipped, so callers need no check.
void set_text(const Ref<Text>& t, const std::string& s) {
    if (Text* x = t.get()) x->text = s;
}

void set_fill(const Ref<Image>& img, float v) {
    if (Image* i = img.get()) i->set_fill_amount(v);
}

}  // namespace

// Its rewarded ads answer here while the screen is on view.
void CarSelectionGarage::awake() {
    AdsManager::AddRewardHandler(saved::WatchVideo::car, *this, &CarSelectionGarage::WatchAdCallback, Presence::Shown);
}

// Undoes the registration made in awake, so that no reward is sent to a garage that is gone.
void CarSelectionGarage::on_destroy() { AdsManager::RemoveRewardHandlers(*this); }

void CarSelectionGarage::Car::describe(RecordType<Car>& r) {
    r.field("Speed", &Car::Speed)
        .field("Handeling", &Car::Handeling)
        .field("Acceleration", &Car::Acceleration)
        .field("CarPrice", &Car::CarPrice)
        .field("CarModel", &Car::CarModel)
        .field("UIButton", &Car::UIButton);
}

// Rereads the saved choice at each opening, so a car that was only browsed is forgotten. A stored
// 7 in a garage of 5 shows car 0, while the stored value stays until SelectCar. An empty garage
// skips ChooseCar, whose lookup would throw.
void CarSelectionGarage::on_enable() {
    show_if_set(carRootObj);
    currentCar = saved::SelectedCar.get();
    if (currentCar < 0 || currentCar >= static_cast<int>(Car.size())) {
        // A stored choice the scene no longer has: show the first car.
        debug_log().warning("SelectedCar " + std::to_string(currentCar) + " is not in the garage (" +
                            std::to_string(Car.size()) + " cars); showing car 0");
        currentCar = 0;
    }
    if (!Car.empty()) ChooseCar(currentCar);
}

void CarSelectionGarage::ChooseCar(int index) {
    // The lookup throws on a bad index before currentCar or a model changes. The word struct is
    // needed because the member Car hides the type of that name.
    const struct Car& chosen = car(index);
    currentCar = index;
    for (std::size_t i = 0; i < Car.size(); ++i) {
        const bool on_view = static_cast<int>(i) == index;
        show_if_set(Car[i].CarModel, on_view);
        if (GameObject* thumb = Car[i].UIButton.get())
            if (GameObject* mark = thumb->child(k_mark_child)) mark->set_active(on_view);
    }
    // The price must be written before UpdateUI, which replaces it with "Purchased" for an
    // unlocked car and leaves it alone for a locked one.
    set_text(carPriceText, price_text(chosen.CarPrice));
    set_fill(speedImg, chosen.Speed);
    set_fill(handelingImg, chosen.Handeling);
    set_fill(AccImg, chosen.Acceleration);
    UpdateUI();
}

// Car 0 is open without a stored key; another car is open only when its key holds exactly 1.
bool CarSelectionGarage::locked(int index) const { return index != 0 && saved::UnlokedCar.get(index) != 1; }

void CarSelectionGarage::UpdateUI() {
    set_text(CoinsText, std::to_string(saved::Coins.get()));
    if (locked(currentCar)) {
        show_if_set(BuyBtn);
        hide_if_set(SelectBtn);
    } else {
        hide_if_set(BuyBtn);
        show_if_set(SelectBtn);
        set_text(carPriceText, "Purchased");
    }
}

void CarSelectionGarage::BuyCar() {
    const int price = car(currentCar).CarPrice;
    // Exactly enough is accepted: 500 coins buy a car at 500 and leave 0.
    if (saved::Coins.get() < price) {
        hide_if_set(carRootObj);
        show_if_set(GetCoinsScreen);
        return;
    }
    saved::Coins.add(-price);
    saved::UnlokedCar.set(currentCar, 1);
    // Saved after both changes, so the save covers the deduction and the unlock alike.
    prefs().save();
    UpdateUI();
}

void CarSelectionGarage::WatchAd() {
    // The stored purpose is the same value awake registers the reward handler under, and is set
    // before the ad is requested.
    saved::WatchVideoKey.set(saved::WatchVideo::car);
    AdsManager::Request([](AdsManager& ads) { ads.ShowRewardedAd(); });
}

void CarSelectionGarage::WatchAdCallback() { invoke(&CarSelectionGarage::DelayReward, 1); }

// Unlocks whichever car is on view when it runs.
void CarSelectionGarage::DelayReward() {
    saved::UnlokedCar.set(currentCar, 1);
    UpdateUI();
    HideWatchAdScreen();
}

// Reverses the swap BuyCar makes when coins are short; the reward path ends here too.
void CarSelectionGarage::HideWatchAdScreen() {
    hide_if_set(GetCoinsScreen);
    show_if_set(carRootObj);
}

// Relies on UpdateUI hiding SelectBtn for a locked car. The stored index is the one on_enable
// reads at the next opening.
void CarSelectionGarage::SelectCar() {
    saved::SelectedCar.set(currentCar);
    prefs().save();
    hide_if_set(carRootObj);
    if (saved::Mode.get() == saved::DayMode) show_if_set(M2LevelsScreen);
    else show_if_set(M1LevelsScreen);
    // Straight to the analytics handler: no interstitial on this step.
    AdsManager::Request([](AdsManager& ads) {
        if (FireBaseHandler* analytics = ads.fbAnalytics.get()) analytics->AnalyticsEvent("GaragetoLevels");
    });
    game_object().set_active(false);
}

void CarSelectionGarage::BackToModes() {
    hide_if_set(carRootObj);
    show_if_set(ModeSelectionScreen);
    game_object().set_active(false);
}

// Bounds-checked access for the methods that take a single car; the reference holds only while the
// list is not resized.
const struct CarSelectionGarage::Car& CarSelectionGarage::car(int index) const {
    if (index < 0 || index >= static_cast<int>(Car.size()))
        throw std::out_of_range("car " + std::to_string(index) + " is not in Car (" + std::to_string(Car.size()) +
                                " cars)");
    return Car[static_cast<std::size_t>(index)];
}

// currentCar is registered beside the scene references, but on_enable overwrites it with the saved
// choice.
void CarSelectionGarage::describe(ComponentType<CarSelectionGarage>& t) {
    t.field("Car", &CarSelectionGarage::Car)
        .field("CoinsText", &CarSelectionGarage::CoinsText)
        .field("carPriceText", &CarSelectionGarage::carPriceText)
        .field("speedImg", &CarSelectionGarage::speedImg)
        .field("handelingImg", &CarSelectionGarage::handelingImg)
        .field("AccImg", &CarSelectionGarage::AccImg)
        .field("BuyBtn", &CarSelectionGarage::BuyBtn)
        .field("SelectBtn", &CarSelectionGarage::SelectBtn)
        .field("carRootObj", &CarSelectionGarage::carRootObj)
        .field("GetCoinsScreen", &CarSelectionGarage::GetCoinsScreen)
        .field("M1LevelsScreen", &CarSelectionGarage::M1LevelsScreen)
        .field("M2LevelsScreen", &CarSelectionGarage::M2LevelsScreen)
        .field("ModeSelectionScreen", &CarSelectionGarage::ModeSelectionScreen)
        .field("currentCar", &CarSelectionGarage::currentCar)
        .operation("ChooseCar", &CarSelectionGarage::ChooseCar)
        .operation("UpdateUI", &CarSelectionGarage::UpdateUI)
        .operation("BuyCar", &CarSelectionGarage::BuyCar)
        .operation("WatchAd", &CarSelectionGarage::WatchAd)
        .operation("WatchAdCallback", &CarSelectionGarage::WatchAdCallback)
        .operation("DelayReward", &CarSelectionGarage::DelayReward)
        .operation("HideWatchAdScreen", &CarSelectionGarage::HideWatchAdScreen)
        .operation("SelectCar", &CarSelectionGarage::SelectCar)
        .operation("BackToModes", &CarSelectionGarage::BackToModes);
}

}  // namespace hs
