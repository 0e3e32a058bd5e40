/*
 * Brings up analytics and crash reporting, then builds event names and passes them to the
 * analytics sink. Start-up crosses threads: start launches a worker for the dependency check, and
 * the worker queues finish_start_up for the main thread, which enables collection and publishes
 * the shared instance. Events are gated by the atomic flag the worker sets.
 */
#include "services/FireBaseHandler.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services.h"

namespace hs {

Ref<FireBaseHandler> FireBaseHandler::Instance;

// Destroying a std::thread that is still joinable ends the program, so the worker is joined even
// if on_destroy never ran.
FireBaseHandler::~FireBaseHandler() { join_check(); }

void FireBaseHandler::join_check() {
    // False before the thread starts and again after the first join, so finish_start_up,
    // on_destroy and the destructor can each call this in turn.
    if (m_check.joinable()) m_check.join();
}

void FireBaseHandler::awake() {
    try {
        services().analytics.create_default_app();
    } catch (const std::exception& e) {
        debug_log().error(std::string("analytics: the default app could not be made: ") + e.what());
    }
}

void FireBaseHandler::start() {
    AnalyticsSink& sink = services().analytics;
    MainThreadQueue& main_thread = services().main_thread;
    Ref<FireBaseHandler> self = this;
    // Announced before the thread exists. The worker balances it with finish_work; if the thread
    // cannot be created, the catch below balances it with end_work.
    main_thread.begin_work();
    try {
        // The worker touches only the sink's check, the two atomics and the
        // queue; the handler outlives it (its destructor joins).
        m_check = std::thread([this, &sink, &main_thread, self] {
            const DependencyStatus status = sink.check_dependencies();
            // Stored before the flag, so a reader that sees firebaseInitialized true also sees the
            // status Available.
            dependencyStatus = status;
            if (status == DependencyStatus::Available) firebaseInitialized = true;
            main_thread.finish_work([self, status] {
                FireBaseHandler* h = self.get();
                if (!h || !Engine::current()) return;
                engine().guarded(h, "start", [&] { h->finish_start_up(status); });
            });
        });
    } catch (const std::exception& e) {
        main_thread.end_work();
        debug_log().error(std::string("analytics: the dependency check could not start: ") + e.what());
    }
}

void FireBaseHandler::finish_start_up(DependencyStatus status) {
    // Queuing this call was the worker's last step, so the join has next to nothing to wait for.
    join_check();
    if (status != DependencyStatus::Available) {
        debug_log().error("Could not resolve all analytics dependencies: " + std::string(to_string(status)));
        return;
    }
    debug_log().info("Enabling data collection.");
    AnalyticsSink& sink = services().analytics;
    sink.set_collection_enabled(true);
    sink.set_session_timeout(std::chrono::minutes(30));
    Instance = this;
    services().crash_reporter.report_uncaught_exceptions();
}

void FireBaseHandler::on_destroy() {
    join_check();
    // Clears the shared reference only if it points here; destroying another handler leaves the
    // working one in place.
    if (Instance.get() == this) Instance = nullptr;
}

std::string FireBaseHandler::LevelEventName(const std::string& key, const std::string& mode, int level,
                                            const std::string& activity) {
    // Key "game", mode "Career", level 3 and activity "Complete" give
    // "game_Career_Level_3_Complete".
    return key + "_" + mode + "_Level_" + std::to_string(level) + "_" + activity;
}

std::string FireBaseHandler::ScreenEventName(const std::string& key, const std::string& activity) {
    return key + "_" + activity;
}

void FireBaseHandler::AnalyticsEvent(const std::string& mode, int level, const std::string& _activity) {
    log_event(LevelEventName(eventKey, mode, level, _activity));
}

void FireBaseHandler::AnalyticsEvent(const std::string& _activity) { log_event(ScreenEventName(eventKey, _activity)); }

// A late view of the flag only drops the event.
void FireBaseHandler::log_event(const std::string& name) {
    if (!firebaseInitialized) return;
    try {
        services().analytics.log_event(name);
        // Reached only when the sink did not throw, so a name in the debug log means the sink took
        // the event.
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
