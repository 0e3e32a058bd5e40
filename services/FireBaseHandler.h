#pragma once
// The analytics service: forwards the game's named events to the platform's
// analytics sink. Events before start-up has finished are dropped (there is
// no queue); a failure while logging is written to the debug log and never
// reaches the caller.
//
// Start-up is minimal for now: our sink needs no dependency check, so the
// check answers Available on the first frame.
#include <array>
#include <string>

#include "platform/script.h"

namespace hs {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
template <>
struct EnumNames<DependencyStatus> {
    static constexpr std::array names{"Available",          "UnavailableDisabled",      "UnavailableInvalid",
                                      "UnavailableMissing", "UnavailablePermission",    "UnavailableUpdating",
                                      "UnavailableUpdaterequired", "UnavailableOther"};
};

class FireBaseHandler : public Script {
public:
    static Ref<FireBaseHandler> Instance;  // set once start-up has succeeded

    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
    bool firebaseInitialized = false;
    std::string eventKey;  // copied from AdSetting.Eventkey by the ad manager

    void start() override;

    // eventKey + "_" + mode + "_Level_" + level + "_" + activity; the level
    // arrives counted from 1.
    void AnalyticsEvent(const std::string& mode, int level, const std::string& _activity);
    // eventKey + "_" + activity.
    void AnalyticsEvent(const std::string& _activity);

    static std::string LevelEventName(const std::string& key, const std::string& mode, int level,
                                      const std::string& activity);
    static std::string ScreenEventName(const std::string& key, const std::string& activity);

    static void describe(ComponentType<FireBaseHandler>& t);

private:
    void log_event(const std::string& name);
};

}  // namespace hs
