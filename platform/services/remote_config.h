#pragma once
// Remote configuration, read from a local JSON file: one flat object of
// key -> value (string, number or bool).
//
//   {"AndroidUpdateVersion": "1.6", "AppTitle": "Home Steps", "IsFlexibleUpdate": true}
//
// It behaves like a remote service towards the game: fetch_and_activate()
// starts a fetch, and the fetched values become active, and the completion
// callback runs, only inside the next update() on the main thread. Until
// then every getter answers from the defaults (or the previous activation).
//
// A missing file activates the defaults alone. A damaged file, or one whose
// top level is not an object, gives one error line naming the file, the line
// and the column, and activates the defaults alone. A value that is an array
// or an object is skipped with a warning naming the key.
// Main thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace hs {

using RemoteValue = std::variant<bool, int, double, std::string>;

enum class FetchStatus {
    Success,   // the file was read
    NoFile,    // no file: defaults only
    Failure,   // the file is damaged: defaults only
};

class RemoteConfig {
public:
    explicit RemoteConfig(std::filesystem::path file);

    // A file that, when it exists at a fetch, is read instead of the main
    // one: on the desktop, values published for this one install (the data
    // folder's remote_config.json) without touching the game's assets.
    void set_override_file(std::filesystem::path file) { m_override = std::move(file); }

    void set_defaults(std::map<std::string, RemoteValue> defaults);

    using FetchCallback = std::function<void(FetchStatus)>;
    // Reads the file now; activates and calls on_done in the next update().
    // A second fetch before that update replaces the first (one activation,
    // both callbacks, in order).
    void fetch_and_activate(FetchCallback on_done = {});
    void update();

    bool fetch_pending() const { return m_pending; }
    // True once a fetch has been activated (whatever its status).
    bool fetch_completed() const { return m_completed; }
    FetchStatus last_status() const { return m_status; }

    // The active value of the key, else its default, else the fallback
    // given here. A value of another type converts where that is lossless
    // ("12" -> 12, 3 -> "3", "true" -> true, 1 -> true); otherwise the default
    // is used.
    std::string get_string(std::string_view key, std::string_view fallback = "") const;
    int get_int(std::string_view key, int fallback = 0) const;
    double get_double(std::string_view key, double fallback = 0.0) const;
    bool get_bool(std::string_view key, bool fallback = false) const;
    bool has_key(std::string_view key) const;  // active or default

    const std::filesystem::path& path() const { return m_path; }
    // The file the next fetch reads: the override when it exists.
    std::filesystem::path source_path() const;

private:
    using Values = std::map<std::string, nlohmann::json, std::less<>>;
    const nlohmann::json* find_active(std::string_view key) const;
    const nlohmann::json* find_default(std::string_view key) const;

    std::filesystem::path m_path;
    std::filesystem::path m_override;
    Values m_defaults;
    Values m_active;
    Values m_fetched;
    FetchStatus m_status = FetchStatus::NoFile;
    FetchStatus m_fetched_status = FetchStatus::NoFile;
    std::vector<FetchCallback> m_callbacks;
    bool m_pending = false;
    bool m_completed = false;
};

}  // namespace hs
