#pragma once
// Analytics and crash records, kept where a developer can read them: one JSON
// object per line in a file of the data folder, appended and flushed at each
// write, so a crash loses nothing already logged.
//
//   {"seq":7,"event":"HS_DayMode_Level_1_Failed","params":{}}
//
// seq counts on across launches (the sink reads the highest one already in
// the file when it opens it), so the file reads in order even after many runs.
//
// Event names. The service accepts letters, digits and underscore, at most
// 40 characters. A name that breaks this is still kept exactly as given, in
// memory and on disk (the line gets "name_ok":false), and a warning line
// names it: the game's own name building is what is wrong, and the record
// shows what it sent. Nothing is silently renamed or dropped.
//
// Main thread only, but for the start-up check (marked).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace hs {

// The answer of the platform's start-up check (the names its kind of
// service uses); anything but Available keeps events off for the launch.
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
std::string_view to_string(DependencyStatus status);

using AnalyticsValue = std::variant<int, double, std::string>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

inline constexpr std::size_t k_max_event_name_length = 40;
bool is_valid_event_name(std::string_view name);

// An append-only JSON-lines file. A file that cannot be opened gives one
// error line naming it; the records are then kept in memory only.
class JsonLinesFile {
public:
    explicit JsonLinesFile(std::filesystem::path file);
    // Appends one line (no newline inside it) and flushes.
    bool append(const std::string& line);
    // The highest "seq" member of the lines already in the file (0 if none).
    // A damaged line gives one warning naming the file and the line number.
    std::uint64_t last_seq() const { return m_last_seq; }
    const std::filesystem::path& path() const { return m_path; }
    bool is_open() const { return m_out.is_open(); }

private:
    std::filesystem::path m_path;
    std::ofstream m_out;
    std::uint64_t m_last_seq = 0;
    bool m_write_failed = false;
};

class AnalyticsSink {
public:
    explicit AnalyticsSink(std::filesystem::path file);  // e.g. <data>/analytics.jsonl

    // The platform's default app, made when the service starts (asking again
    // gives the same one).
    void create_default_app();
    bool default_app_created() const { return m_app_created.load(); }

    // The start-up check: Available once the default app exists and the
    // record file is open for appending, UnavailableMissing otherwise. Safe
    // from any thread (it reads only flags); blocks while a test holds it.
    DependencyStatus check_dependencies() const;
    // Tests: every later check answers `status`; nullopt goes back to the
    // real answer. Any thread.
    void set_dependency_answer(std::optional<DependencyStatus> status);
    // Tests: checks wait until released, so "an event before the check has
    // finished" can be shown. Any thread.
    void hold_dependency_check();
    void release_dependency_check();

    // Collection off: events are neither kept nor written. On by default.
    void set_collection_enabled(bool on) { m_collecting = on; }
    bool collection_enabled() const { return m_collecting; }
    // The idle time after which a new visit is counted (kept for the record).
    void set_session_timeout(std::chrono::seconds timeout) { m_session_timeout = timeout; }
    std::chrono::seconds session_timeout() const { return m_session_timeout; }

    void log_event(std::string_view name);
    void log_event(std::string_view name, const AnalyticsParams& params);

    // Names logged since construction or the last clear_events(), in order.
    const std::vector<std::string>& events() const { return m_events; }
    bool has_event_ending_with(std::string_view suffix) const;
    // The runner clears at each launch, for `expect event` "since the last launch".
    void clear_events() { m_events.clear(); }

    std::uint64_t last_seq() const { return m_seq; }
    const std::filesystem::path& path() const { return m_file.path(); }

private:
    JsonLinesFile m_file;
    std::uint64_t m_seq = 0;
    std::vector<std::string> m_events;
    bool m_collecting = true;
    std::chrono::seconds m_session_timeout{1800};
    std::atomic<bool> m_app_created{false};
    std::atomic<bool> m_file_open{false};
    std::atomic<int> m_answer{-1};  // a DependencyStatus set by a test, or -1
    mutable std::mutex m_hold_mutex;
    mutable std::condition_variable m_hold_cv;
    bool m_held = false;
};

// A small crash reporter: breadcrumbs (log) and recorded exceptions, written
// as JSON lines to its own file (e.g. <data>/crashes.jsonl). An exception
// record carries the last breadcrumbs, as a crash report would.
//
//   {"seq":3,"kind":"log","message":"scene MainMenu loaded"}
//   {"seq":4,"kind":"exception","fatal":false,"text":"...","breadcrumbs":[...]}
class CrashReporter {
public:
    explicit CrashReporter(std::filesystem::path file);
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    void log(std::string_view message);
    void record_exception(std::string_view text);

    // From now on an exception that escapes (std::terminate) is written as a
    // fatal record before the process aborts. One reporter at a time holds
    // this; the destructor gives it back.
    void report_uncaught_exceptions();

    // Every line written this launch, as written.
    const std::vector<std::string>& lines() const { return m_lines; }
    std::size_t exception_count() const { return m_exceptions; }
    const std::filesystem::path& path() const { return m_file.path(); }

    static constexpr std::size_t k_breadcrumbs = 20;

private:
    void write_exception(std::string_view text, bool fatal);
    static void on_terminate();

    JsonLinesFile m_file;
    std::uint64_t m_seq = 0;
    std::vector<std::string> m_breadcrumbs;  // the last k_breadcrumbs messages
    std::vector<std::string> m_lines;
    std::size_t m_exceptions = 0;
    bool m_holds_terminate = false;
};

}  // namespace hs
