#pragma once
// What a running game calls on besides the engine: its data folder and
// preference store, the device, the ad networks, analytics, remote
// configuration and HTTP. One set per launch.
#include <filesystem>
#include <memory>

#include "platform/data_folder.h"
#include "platform/engine.h"
#include "platform/prefs_store.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/services/http.h"
#include "platform/services/main_thread_queue.h"
#include "platform/services/remote_config.h"

namespace hs {

struct Services {
    Services(const std::filesystem::path& data_dir, Device& device, const std::filesystem::path& remote_config_file);

    // The game's assets (scenes/, settings/, remote_config.json).
    std::filesystem::path assets_dir;
    DataFolder data;
    PrefsStore prefs;
    Device& device;
    AdNetworks ads;
    AnalyticsSink analytics;
    CrashReporter crash_reporter;
    RemoteConfig remote_config;
    HttpClient http;
    // Work that another thread hands back (a start-up check finishing).
    MainThreadQueue main_thread;

    // Real-time upkeep, once per frame on the main thread.
    void update(double real_dt);
};

// Shortcuts for game code.
inline Services& services() { return engine().services(); }
inline PrefsStore& prefs() { return engine().services().prefs; }
inline Device& device() { return engine().services().device; }

}  // namespace hs
