#pragma once
// The analytics service: starts the analytics and crash-reporting platform
// and forwards the game's named events to it. Events before start-up has
// finished are dropped (there is no queue); a failure while logging is
// written to the debug log and never reaches the caller.
//
// Start-up: the default app is made when the script is created; the
// dependency check runs on a worker thread from the first frame. The worker
// sets dependencyStatus and firebaseInitialized (both atomic, read by the
// main thread before each event); the rest of the start-up (the log line,
// collection, the crash reporter, the shared instance) is handed back to the
// main thread.
#include <array>
#include <atomic>
#include <string>
#include <thread>

#include "platform/script.h"
#include "platform/services/analytics.h"

namespace hs {

template <>
struct EnumNames<DependencyStatus> {
    static constexpr std::array names{"Available",          "UnavailableDisabled",      "UnavailableInvalid",
                                      "UnavailableMissing", "UnavailablePermission",    "UnavailableUpdating",
                                      "UnavailableUpdaterequired", "UnavailableOther"};
};

class FireBaseHandler : public Script {
public:
    static Ref<FireBaseHandler> Instance;  // set once start-up has succeeded

    std::atomic<DependencyStatus> dependencyStatus{DependencyStatus::UnavailableOther};
    std::atomic<bool> firebaseInitialized{false};
    std::string eventKey;  // copied from AdSetting.Eventkey by the ad manager

    FireBaseHandler() = default;
    ~FireBaseHandler() override;

    void awake() override;
    void start() override;
    void on_destroy() override;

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
    void finish_start_up(DependencyStatus status);
    void join_check();
    std::thread m_check;
};

}  // namespace hs
