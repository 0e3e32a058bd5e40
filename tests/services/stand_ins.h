#pragma once
// Small scripts registered under the names of the screens and controllers
// the services call, so their tests need no real screens. Each registers
// its reward handlers with the ad manager as the real screens do.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/script.h"
#include "services/AdsManager.h"
#include "shell/saved_state.h"

namespace hs::test {

inline std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}
inline std::string g_failing_type;  // this stand-in's callback throws

// A screen that publishes itself and registers its one callback for the
// reward purposes it asks for, as the real screens do.
template <class Tag>
class StandIn : public Script {
public:
    static Ref<StandIn> shared;
    void awake() override {
        shared = this;
        for (const char* key : Tag::keys) AdsManager::AddRewardHandler(key, *this, &StandIn::Called, Tag::when);
    }
    void on_destroy() override { AdsManager::RemoveRewardHandlers(*this); }
    void Called() {
        if (g_failing_type == Tag::type) throw std::runtime_error("the callback broke");
        calls().push_back(std::string(Tag::type) + "." + Tag::op);
    }
    static void describe(ComponentType<StandIn>& t) {
        t.shared_instance(Tag::instance, &shared).operation(Tag::op, &StandIn::Called);
        if constexpr (requires { Tag::template more<StandIn>(t); }) Tag::template more<StandIn>(t);
    }
};
template <class Tag>
Ref<StandIn<Tag>> StandIn<Tag>::shared;

#define STAND_IN(Name, Type, Instance, Op, When, ...)                          \
    struct Name {                                                              \
        static constexpr const char* type = Type;                              \
        static constexpr const char* instance = Instance;                      \
        static constexpr const char* op = Op;                                  \
        static constexpr Presence when = Presence::When;                       \
        static constexpr const char* keys[] = {__VA_ARGS__};                   \
    }
STAND_IN(FootballTag, "GamePlay_Football", "instance", "OnLevelSkipped", Exists, "SkipLevel");
STAND_IN(DailyTag, "DailyRewadsInterface", "Instance", "Coins2xCallback", Exists, "dailyreward2x");
STAND_IN(MotherTag, "MotherSelection", "instance", "WatchAdCallback", Shown, "coin", "mom");
STAND_IN(CarTag, "CarSelectionGarage", "instance", "WatchAdCallback", Shown, "car");
STAND_IN(SpinnerTag, "GiftSpinner", "Instance", "Double_Coins", Exists, "spincoins2x");
STAND_IN(DayTag, "ZombieManager", "instance", "skipapprove", Exists, "SkipLevelDay");
STAND_IN(ModeTag, "ModeSelection", "instance", "UnlockMode", Shown, "UnlockMode");
#undef STAND_IN
// The level list also takes over its class-level fields, as the real one will.
struct LevelListTag {
    static constexpr const char* type = "LevelSelectionHandler";
    static constexpr const char* instance = "instance";
    static constexpr const char* op = "CancelAlerts";
    static constexpr Presence when = Presence::Shown;
    static constexpr const char* keys[] = {"coin"};
    template <class T>
    static void more(ComponentType<T>& t) {
        saved::LevelSelectionHandler::describe_statics(t);
    }
};

// The family level controller as the services see it: the reward it asks
// for and the panels the rating panel swaps.
class FamilyController : public Script {
public:
    static Ref<FamilyController> instance;
    Ref<GameObject> RateusPanel, AlertPanel, CompletedPanel;
    void awake() override {
        instance = this;
        AdsManager::AddRewardHandler("SkipLevel", *this, &FamilyController::OnLevelSkipped, Presence::Exists);
    }
    void on_destroy() override { AdsManager::RemoveRewardHandlers(*this); }
    void OnLevelSkipped() {
        if (g_failing_type == "Game_Controller") throw std::runtime_error("the callback broke");
        calls().push_back("Game_Controller.OnLevelSkipped");
    }
    static void describe(ComponentType<FamilyController>& t) {
        t.shared_instance("instance", &instance)
            .field("RateusPanel", &FamilyController::RateusPanel)
            .field("AlertPanel", &FamilyController::AlertPanel)
            .field("CompletedPanel", &FamilyController::CompletedPanel)
            .operation("OnLevelSkipped", &FamilyController::OnLevelSkipped);
    }
};
inline Ref<FamilyController> FamilyController::instance;

template <class Tag>
void register_stand_in() {
    register_component<StandIn<Tag>>(Tag::type);
}

inline void register_stand_ins() {
    register_component<FamilyController>("Game_Controller");
    register_stand_in<FootballTag>();
    register_stand_in<DailyTag>();
    register_stand_in<MotherTag>();
    register_stand_in<CarTag>();
    register_stand_in<SpinnerTag>();
    register_stand_in<DayTag>();
    register_stand_in<ModeTag>();
    register_stand_in<LevelListTag>();
}

}  // namespace hs::test
