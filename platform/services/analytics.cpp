/*
 * Turns events, log messages and exceptions into single-line JSON records, appends them to a file
 * and keeps copies in memory. Opening the file scans the old records first, so the sink and the
 * crash reporter continue numbering from the highest seq found there. Each record then takes the
 * next seq, is serialised by dump_line() and goes through JsonLinesFile::append(), whose failure
 * does not stop the in-memory copy. The crash reporter can also claim a process-wide terminate
 * slot, shared through two globals, to write one last fatal record before the process aborts.
 */
#include "platform/services/analytics.h"

#include "platform/log.h"
#include "platform/services/quote.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <system_error>

namespace hs {

namespace {

// Indent -1 keeps the object on one line, and newlines inside strings are escaped, which append()
// relies on. The replace handler substitutes U+FFFD for invalid UTF-8; the default handler would
// throw in the middle of logging.
std::string dump_line(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
    // The length is counted in bytes: 40 pass, 41 fail. The explicit ranges below do not depend on
    // the locale, so a non-ASCII letter fails on its first byte.
    if (name.empty() || name.size() > k_max_event_name_length) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// ---- JsonLinesFile ----

JsonLinesFile::JsonLinesFile(std::filesystem::path file) : m_path(std::move(file)) {
    std::error_code ec;
    if (m_path.has_parent_path()) std::filesystem::create_directories(m_path.parent_path(), ec);

    bool ends_with_newline = true;
    {
        std::ifstream in(m_path, std::ios::binary);
        std::string line;
        std::size_t number = 0, damaged = 0, first_damaged = 0;
        while (std::getline(in, line)) {
            ++number;
            // getline reaches end of file while reading a line only when that line has no newline
            // after it. A file ending in a newline, or an empty one, leaves the flag true.
            ends_with_newline = !in.eof();
            if (line.empty()) continue;
            const auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded() || !j.is_object()) {
                if (damaged++ == 0) first_damaged = number;
                continue;
            }
            const auto seq = j.find("seq");
            // Taking the maximum means the order of old lines does not matter: with seq 5, 7 and
            // then a torn line, the result is 7 and the next record gets 8. A missing, negative or
            // non-integer seq is ignored.
            if (seq != j.end() && seq->is_number_unsigned()) m_last_seq = std::max(m_last_seq, seq->get<std::uint64_t>());
        }
        if (damaged > 0)
            debug_log().warning(m_path.string() + ":" + std::to_string(first_damaged) + ": damaged record line (" +
                                std::to_string(damaged) + " in all); kept as it is, new records follow");
    }

    m_out.open(m_path, std::ios::binary | std::ios::app);
    if (!m_out.is_open()) {
        debug_log().error(m_path.string() + ": cannot open for appending; records are kept in memory only");
        return;
    }
    // A line torn by a crash gets its newline, so the next record starts clean.
    if (!ends_with_newline) m_out << '\n';
}

// The first failed write is final: later calls return false at once, so the error is logged a
// single time. Callers here ignore the result because they hold their own copy in memory.
bool JsonLinesFile::append(const std::string& line) {
    if (!m_out.is_open() || m_write_failed) return false;
    m_out << line << '\n';
    m_out.flush();
    if (!m_out) {
        m_write_failed = true;
        debug_log().error(m_path.string() + ": write failed; later records are kept in memory only");
        return false;
    }
    return true;
}

std::string_view to_string(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one cast from an int.
    return "UnavailableOther";
}

// ---- AnalyticsSink ----

AnalyticsSink::AnalyticsSink(std::filesystem::path file) : m_file(std::move(file)), m_seq(m_file.last_seq()) {
    m_file_open = m_file.is_open();
}

void AnalyticsSink::create_default_app() { m_app_created = true; }

DependencyStatus AnalyticsSink::check_dependencies() const {
    {
        std::unique_lock lock(m_hold_mutex);
        // The predicate covers spurious wake-ups and a check that starts when nothing is held. The
        // lock ends with this block, since the flags read below are atomics.
        m_hold_cv.wait(lock, [this] { return !m_held; });
    }
    if (const int answer = m_answer.load(); answer >= 0) return static_cast<DependencyStatus>(answer);
    return m_app_created && m_file_open ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
}

void AnalyticsSink::set_dependency_answer(std::optional<DependencyStatus> status) {
    // Enumerators count up from 0, so -1 cannot collide with a real status.
    m_answer = status ? static_cast<int>(*status) : -1;
}

void AnalyticsSink::hold_dependency_check() {
    std::lock_guard lock(m_hold_mutex);
    m_held = true;
}

void AnalyticsSink::release_dependency_check() {
    {
        // Changing the flag under the mutex prevents a lost wake-up: a checker cannot test the old
        // value and then fall asleep after the notification.
        std::lock_guard lock(m_hold_mutex);
        m_held = false;
    }
    m_hold_cv.notify_all();
}

void AnalyticsSink::log_event(std::string_view name) { log_event(name, {}); }

void AnalyticsSink::log_event(std::string_view name, const AnalyticsParams& params) {
    // Returning before ++m_seq means events skipped while collection is off leave no gap in the
    // numbering.
    if (!m_collecting) return;
    const bool name_ok = is_valid_event_name(name);
    if (!name_ok)
        debug_log().warning("analytics: event name " + quoted_text(name) + " is not letters, digits and underscore of at most " +
                            std::to_string(k_max_event_name_length) + " characters; recorded as given");

    nlohmann::ordered_json line;
    line["seq"] = ++m_seq;
    line["event"] = std::string(name);
    // Parameters keep the order they were given in. A repeated key keeps its first position but
    // takes the last value.
    auto& out_params = line["params"] = nlohmann::ordered_json::object();
    for (const auto& param : params)
        std::visit([&out_params, &key = param.first](const auto& v) { out_params[key] = v; }, param.second);
    if (!name_ok) line["name_ok"] = false;
    m_file.append(dump_line(line));
    m_events.emplace_back(name);
}

bool AnalyticsSink::has_event_ending_with(std::string_view suffix) const {
    // An empty suffix matches as soon as one event exists. The size test comes first because the
    // subtraction would otherwise wrap around.
    for (const auto& e : m_events)
        if (e.size() >= suffix.size() && std::string_view(e).substr(e.size() - suffix.size()) == suffix) return true;
    return false;
}

// ---- CrashReporter ----

namespace {
std::atomic<CrashReporter*> g_terminate_reporter{nullptr};
std::terminate_handler g_previous_terminate = nullptr;
}  // namespace

CrashReporter::CrashReporter(std::filesystem::path file) : m_file(std::move(file)), m_seq(m_file.last_seq()) {}

CrashReporter::~CrashReporter() {
    if (m_holds_terminate) {
        // compare_exchange_strong overwrites its expected value on failure, hence the local copy.
        // The previous handler is restored only if the slot still holds this reporter;
        // on_terminate() may have emptied it already.
        CrashReporter* self = this;
        if (g_terminate_reporter.compare_exchange_strong(self, nullptr)) std::set_terminate(g_previous_terminate);
    }
}

void CrashReporter::log(std::string_view message) {
    nlohmann::ordered_json line;
    line["seq"] = ++m_seq;
    line["kind"] = "log";
    line["message"] = std::string(message);
    std::string text = dump_line(line);
    m_file.append(text);
    m_lines.push_back(std::move(text));
    // At 20 stored messages the oldest goes first, so the 21st message pushes out the 1st.
    if (m_breadcrumbs.size() == k_breadcrumbs) m_breadcrumbs.erase(m_breadcrumbs.begin());
    m_breadcrumbs.emplace_back(message);
}

void CrashReporter::record_exception(std::string_view text) { write_exception(text, false); }

void CrashReporter::write_exception(std::string_view text, bool fatal) {
    nlohmann::ordered_json line;
    line["seq"] = ++m_seq;
    line["kind"] = "exception";
    line["fatal"] = fatal;
    line["text"] = std::string(text);
    // The breadcrumbs are copied, not consumed, so two exceptions in a row carry the same ones.
    line["breadcrumbs"] = m_breadcrumbs;
    std::string out = dump_line(line);
    m_file.append(out);
    m_lines.push_back(std::move(out));
    ++m_exceptions;
}

void CrashReporter::report_uncaught_exceptions() {
    if (m_holds_terminate) return;
    CrashReporter* expected = nullptr;
    // The slot is claimed before the handler is installed, so a second reporter is turned away
    // without overwriting g_previous_terminate.
    if (!g_terminate_reporter.compare_exchange_strong(expected, this)) {
        debug_log().warning("crash reporter: another reporter already records uncaught exceptions");
        return;
    }
    g_previous_terminate = std::set_terminate(&CrashReporter::on_terminate);
    m_holds_terminate = true;
}

void CrashReporter::on_terminate() {
    // Taking the pointer out of the slot means a further terminate during the write finds no
    // reporter and cannot start a second record.
    if (CrashReporter* reporter = g_terminate_reporter.exchange(nullptr)) {
        std::string text = "terminate called without an active exception";
        if (const auto current = std::current_exception()) {
            // Rethrowing is how the type of the exception in flight is found; both handlers catch
            // it again here.
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                text = std::string("uncaught exception: ") + e.what();
            } catch (...) {
                text = "uncaught exception of unknown type";
            }
        }
        reporter->write_exception(text, true);
    }
    // The earlier handler still gets its turn, unless it is this same function, which would
    // recurse. The abort covers a missing handler or one that returns, as a terminate handler must
    // not return.
    if (g_previous_terminate && g_previous_terminate != &CrashReporter::on_terminate) g_previous_terminate();
    std::abort();
}

}  // namespace hs
