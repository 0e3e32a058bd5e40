/*
 * Checks and carries out what the game asks of its device: dates, opening addresses, quitting, and
 * package or share intents. Device holds the shared part: it validates, logs and records each
 * request, and leaves the actual effect to hooks such as launch_url() and query_package().
 * DesktopDevice answers from the real system and starts an opener process for an address, keeping
 * its pid until it has been reaped. FakeDevice answers from a clock and a package list set by the
 * caller, and its setters reject impossible dates, leaving the clock as it was.
 */
#include "platform/services/device.h"

#include "platform/log.h"
#include "platform/services/quote.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program. launch_url() passes it on so the opener inherits
// this process's environment.
extern char** environ;

namespace hs {

namespace {

// Folds only A to Z, independent of the locale; other bytes must match exactly.
bool iequals_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The month must already be 1 to 12, as it indexes the table. Century years are leap only when
// divisible by 400: February has 28 days in 1900, 29 in 2000 and 29 in 2024.
int days_in_month(int year, int month) {
    static constexpr int k_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return k_days[month - 1];
}

bool parse_digits(std::string_view text, int& out) {
    if (text.empty()) return false;
    // from_chars would accept a leading minus, so each character is checked first. A number too
    // large for int is then refused through ec.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

bool is_valid_date(const LocalDate& date) {
    if (date.year < 1 || date.year > 9999) return false;
    // This test must precede the day test, which calls days_in_month() with the month.
    if (date.month < 1 || date.month > 12) return false;
    return date.day >= 1 && date.day <= days_in_month(date.year, date.month);
}

std::optional<LocalDate> parse_iso_date(std::string_view text) {
    // The fixed length and dash positions make the substr calls below safe and demand zero
    // padding: "2024-2-9" fails here, while "2023-02-29" gets through and fails the calendar
    // check.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    LocalDate d;
    if (!parse_digits(text.substr(0, 4), d.year) || !parse_digits(text.substr(5, 2), d.month) ||
        !parse_digits(text.substr(8, 2), d.day))
        return std::nullopt;
    if (!is_valid_date(d)) return std::nullopt;
    return d;
}

// No padding: 5 March 2024 gives "3/5/2024".
std::string short_date_text(const LocalDate& date) {
    return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" + std::to_string(date.year);
}

bool is_openable_url(std::string_view url) {
    // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative and
    // count as control characters. As written, they pass.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    const auto colon = url.find("://");
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = url.substr(0, colon);
    if (!iequals_ascii(scheme, "http") && !iequals_ascii(scheme, "https") && !iequals_ascii(scheme, "market"))
        return false;
    // Something must follow the scheme: a host, or the store's "details?id=".
    return url.size() > colon + 3;
}

LocalDateTime system_local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    LocalDateTime out;
    // struct tm counts years from 1900 and months from 0.
    out.date = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = std::min(tm.tm_sec, 59);  // a leap second reads as :59
    return out;
}

// ---- Device ----

std::string_view Device::quality_level_name() const {
    return k_quality_level_names[static_cast<std::size_t>(m_quality_level)];
}

void Device::set_quality_level(int index) {
    const int last = static_cast<int>(k_quality_level_names.size()) - 1;
    if (index < 0 || index > last) {
        debug_log().warning("quality level " + std::to_string(index) + " is outside 0.." + std::to_string(last) +
                            "; clamped");
        // Keeps m_quality_level a valid index into the name table, which quality_level_name()
        // reads unchecked; -1 becomes 0.
        index = std::clamp(index, 0, last);
    }
    m_quality_level = index;
}

bool Device::open_url(std::string_view url) {
    if (!is_openable_url(url)) {
        debug_log().error("open url refused: " + quoted_text(url) +
                          " (only http://, https:// and market:// addresses without spaces or control characters)");
        return false;
    }
    std::string text(url);
    // Only an address whose launch succeeded is recorded, so opened addresses never include
    // refused or failed ones.
    if (!launch_url(text)) return false;
    debug_log().info("open url " + quoted_text(text));
    m_opened_urls.push_back(std::move(text));
    return true;
}

void Device::request_quit() {
    // Repeated requests are harmless: the flag stays set and the log line appears once.
    if (!m_quit_requested) debug_log().info("quit requested");
    m_quit_requested = true;
}

bool Device::is_package_installed(std::string_view package) {
    const bool installed = query_package(package);
    debug_log().info("intent: query package " + quoted_text(package) + (installed ? " (installed)" : " (not installed)"));
    // The query is recorded whatever the answer, so the intent list shows what was asked, not what
    // was found.
    m_intents.push_back({IntentKind::QueryPackage, std::string(package), {}, {}});
    return installed;
}

void Device::launch_package(std::string_view package) {
    debug_log().info("intent: launch package " + quoted_text(package));
    // Recorded before the hook runs, so the intent is kept even on a device whose start_package()
    // does nothing.
    m_intents.push_back({IntentKind::LaunchPackage, std::string(package), {}, {}});
    start_package(package);
}

void Device::share_text(std::string_view subject, std::string_view text) {
    debug_log().info("intent: share text " + quoted_text(text) + " subject " + quoted_text(subject));
    m_intents.push_back({IntentKind::ShareText, {}, std::string(subject), std::string(text)});
    send_share(subject, text);
}

void Device::clear_records() {
    m_opened_urls.clear();
    m_intents.clear();
}

// ---- DesktopDevice ----

DesktopDevice::DesktopDevice(std::string opener_program) : m_opener(std::move(opener_program)) {}

// Does not wait: an opener that is still running must not hold up shutdown.
DesktopDevice::~DesktopDevice() { reap_openers(ReapMode::NoWait); }

// Looks for one IPv4 or IPv6 interface that is up, running and not loopback. It reads interface
// state only and sends nothing, so the result says a link exists, not that a server answers. A
// failed query counts as not reachable.
Reachability DesktopDevice::reachability() const {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Reachability::NotReachable;
    Reachability result = Reachability::NotReachable;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // getifaddrs() may list an interface without an address.
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = a->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
            result = Reachability::ViaLocalArea;
            break;
        }
    }
    freeifaddrs(list);
    return result;
}

LocalDateTime DesktopDevice::local_now() const { return system_local_now(); }

bool DesktopDevice::launch_url(const std::string& url) {
    // Collects openers that finished since the last call, so they do not pile up as zombies.
    reap_openers(ReapMode::NoWait);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener reads end of file on standard input instead of sharing the game's.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The address is one argv element: no shell ever sees it.
    std::string program = m_opener;
    // argv needs writable char pointers, so both strings are copied into locals that live until
    // the spawn returns.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp() returns the error number itself and need not set errno, so rc goes to
    // strerror(). Success means that the opener was started, not that it showed the address.
    if (rc != 0) {
        debug_log().error("open url: could not start " + quoted_text(m_opener) + ": " + std::strerror(rc));
        return false;
    }
    m_children.push_back(pid);
    return true;
}

void DesktopDevice::reap_openers(ReapMode mode) {
    const int flags = mode == ReapMode::Wait ? 0 : WNOHANG;
    std::erase_if(m_children, [flags](pid_t pid) {
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid, &status, flags);
        } while (r < 0 && errno == EINTR);
        // With WNOHANG, 0 means the child is still running, so its pid stays for a later pass. A
        // positive result means it was reaped, and an error such as ECHILD means there is nothing
        // left to wait for.
        return r != 0;  // exited, or no longer ours to wait for
    });
}

// The desktop has no packages to query, start or share to; Device still logs and records the
// intents.
bool DesktopDevice::query_package(std::string_view) { return false; }
void DesktopDevice::start_package(std::string_view) {}
void DesktopDevice::send_share(std::string_view, std::string_view) {}

// ---- FakeDevice ----

FakeDevice::FakeDevice() : m_now(system_local_now()) {}

FakeDevice::FakeDevice(LocalDateTime now) : m_now(now) {
    // Only the date is checked and replaced here; the time of day is kept as given.
    if (!is_valid_date(now.date)) {
        debug_log().error("fake device: impossible start date " + std::to_string(now.date.year) + "-" +
                          std::to_string(now.date.month) + "-" + std::to_string(now.date.day) + "; using 1970-01-01");
        m_now.date = LocalDate{};
    }
}

bool FakeDevice::set_date(const LocalDate& date) {
    if (!is_valid_date(date)) {
        debug_log().error("date " + std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
                          std::to_string(date.day) + " is not a calendar day; the date is unchanged");
        return false;
    }
    // The time of day is untouched, so moving to another day keeps the hour.
    m_now.date = date;
    return true;
}

bool FakeDevice::set_date(std::string_view iso_text) {
    const auto date = parse_iso_date(iso_text);
    if (!date) {
        debug_log().error("date " + quoted_text(iso_text) + " is not a YYYY-MM-DD calendar day; the date is unchanged");
        return false;
    }
    m_now.date = *date;
    return true;
}

void FakeDevice::set_local_now(const LocalDateTime& now) {
    const bool time_ok = now.hour >= 0 && now.hour < 24 && now.minute >= 0 && now.minute < 60 && now.second >= 0 &&
                         now.second < 60;
    // The time is tested first so that a bad one stops set_date() from running and changing half
    // the clock. With a good time, set_date() checks the date and logs its own error, which is why
    // only the time error is logged below.
    if (!time_ok || !set_date(now.date)) {
        if (!time_ok) debug_log().error("fake device: impossible time of day; the clock is unchanged");
        return;
    }
    m_now = now;
}

void FakeDevice::set_package_installed(std::string_view package) { m_installed.emplace(package); }

// Answers true only for names given to set_package_installed(), matched exactly.
bool FakeDevice::query_package(std::string_view package) { return m_installed.contains(package); }

}  // namespace hs
