#include "services/FireBaseHandler.h"

#include "platform/log.h"
#include "platform/services.h"

namespace hs {

Ref<FireBaseHandler> FireBaseHandler::Instance;

void FireBaseHandler::start() {
    dependencyStatus = DependencyStatus::Available;
    debug_log().info("Enabling data collection.");
    firebaseInitialized = true;
    Instance = this;
    services().crash_reporter.report_uncaught_exceptions();
}

std::string FireBaseHandler::LevelEventName(const std::string& key, const std::string& mode, int level,
                                            const std::string& activity) {
    return key + "_" + mode + "_Level_" + std::to_string(level) + "_" + activity;
}

std::string FireBaseHandler::ScreenEventName(const std::string& key, const std::string& activity) {
    return key + "_" + activity;
}

void FireBaseHandler::AnalyticsEvent(const std::string& mode, int level, const std::string& _activity) {
    log_event(LevelEventName(eventKey, mode, level, _activity));
}

void FireBaseHandler::AnalyticsEvent(const std::string& _activity) { log_event(ScreenEventName(eventKey, _activity)); }

void FireBaseHandler::log_event(const std::string& name) {
    if (!firebaseInitialized) return;
    try {
        services().analytics.log_event(name);
        debug_log().info(name);
    } catch (const std::exception& e) {
        debug_log().warning(std::string("analytics: ") + e.what());
    }
}

void FireBaseHandler::describe(ComponentType<FireBaseHandler>& t) {
    t.shared_instance("Instance", &FireBaseHandler::Instance)
        .field("dependencyStatus", &FireBaseHandler::dependencyStatus)
        .field("firebaseInitialized", &FireBaseHandler::firebaseInitialized)
        .field("eventKey", &FireBaseHandler::eventKey)
        .operation_with<std::string>("AnalyticsEvent",
                                     [](FireBaseHandler& f, const std::string& a) { f.AnalyticsEvent(a); });
}

}  // namespace hs
