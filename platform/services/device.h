#pragma once
// What the game asks of the phone it runs on: reachability, the local date
// and time, the graphics quality level, opening an address, quitting, and the
// package manager and share intents.
//
// The base class holds the rules every device shares (which addresses may be
// opened, the quality table, the records the runner reads back); the desktop
// and fake devices only differ in how they reach the outside world.
// Main thread only.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

namespace hs {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    bool operator==(const LocalDate&) const = default;
};

struct LocalDateTime {
    LocalDate date;
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
    bool operator==(const LocalDateTime&) const = default;
};

bool is_valid_date(const LocalDate& date);
// Strictly "YYYY-MM-DD" with a real calendar day; nullopt otherwise.
std::optional<LocalDate> parse_iso_date(std::string_view text);
// The engine's short date text: month/day/year without leading zeros,
// "12/23/2026", "1/5/2026".
std::string short_date_text(const LocalDate& date);

// Quality levels by index: the usual six-step table, so "Medium" is 2. The
// game's settings panel picks levels 0, 2 and 5 by index.
inline constexpr std::array<std::string_view, 6> k_quality_level_names = {
    "Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
inline constexpr int k_default_quality_level = 2;

// Only these schemes may be opened: the browser and the store app. Anything
// else (file:, javascript:, intent:, a bare command) is refused, as is any
// address with white space or control characters.
bool is_openable_url(std::string_view url);

enum class IntentKind { QueryPackage, LaunchPackage, ShareText };

struct IntentRecord {
    IntentKind kind;
    std::string package;  // QueryPackage, LaunchPackage
    std::string subject;  // ShareText
    std::string text;     // ShareText
};

class Device {
public:
    virtual ~Device() = default;

    virtual Reachability reachability() const = 0;
    bool network_reachable() const { return reachability() != Reachability::NotReachable; }

    virtual LocalDateTime local_now() const = 0;
    LocalDate today() const { return local_now().date; }
    std::string short_date_text() const { return hs::short_date_text(today()); }

    int quality_level() const { return m_quality_level; }
    std::string_view quality_level_name() const;
    // An index outside the table is clamped to it, with a warning line.
    void set_quality_level(int index);

    // Checks the address (is_openable_url), then hands it to the system.
    // A refused address writes an error line and opens nothing.
    bool open_url(std::string_view url);
    const std::vector<std::string>& opened_urls() const { return m_opened_urls; }

    void request_quit();
    bool quit_requested() const { return m_quit_requested; }

    // The phone's package manager and share intents. Each call writes an
    // "intent: ..." info line and is kept in intents().
    bool is_package_installed(std::string_view package);
    void launch_package(std::string_view package);
    void share_text(std::string_view subject, std::string_view text);
    // Whether a share reaches a system share sheet. The desktop and the fake
    // device have none: the text is only logged, and the game opens its link.
    virtual bool has_share_sheet() const { return false; }
    const std::vector<IntentRecord>& intents() const { return m_intents; }

    // The runner clears the records at each launch ("since the last launch").
    void clear_records();

protected:
    // The address has passed the check. Returns whether it was handed over.
    virtual bool launch_url(const std::string& url) = 0;
    virtual bool query_package(std::string_view package) = 0;
    virtual void start_package(std::string_view package) = 0;
    virtual void send_share(std::string_view subject, std::string_view text) = 0;

private:
    int m_quality_level = k_default_quality_level;
    bool m_quit_requested = false;
    std::vector<std::string> m_opened_urls;
    std::vector<IntentRecord> m_intents;
};

// The desktop: real clock, interfaces for reachability, an opener program
// (xdg-open) started directly with the address as its one argument, never
// through a shell. The package manager has nothing installed; intents are
// only logged.
class DesktopDevice : public Device {
public:
    explicit DesktopDevice(std::string opener_program = "xdg-open");
    ~DesktopDevice() override;  // reaps openers that have finished; never waits
    DesktopDevice(const DesktopDevice&) = delete;
    DesktopDevice& operator=(const DesktopDevice&) = delete;

    Reachability reachability() const override;
    LocalDateTime local_now() const override;

    enum class ReapMode { NoWait, Wait };
    // Collects opener processes that have exited (Wait: blocks until all
    // have). open_url reaps without waiting before each start.
    void reap_openers(ReapMode mode = ReapMode::NoWait);
    std::size_t running_openers() const { return m_children.size(); }

protected:
    bool launch_url(const std::string& url) override;
    bool query_package(std::string_view package) override;
    void start_package(std::string_view package) override;
    void send_share(std::string_view subject, std::string_view text) override;

private:
    std::string m_opener;
    std::vector<pid_t> m_children;
};

// Tests and the scenario runner: everything is set by hand and nothing leaves
// the process. The clock stands still unless set.
class FakeDevice : public Device {
public:
    FakeDevice();  // today's local date and time, read once
    explicit FakeDevice(LocalDateTime now);

    Reachability reachability() const override { return m_reachability; }
    void set_reachability(Reachability r) { m_reachability = r; }

    LocalDateTime local_now() const override { return m_now; }
    // An impossible date is refused with an error line; the date stays.
    bool set_date(const LocalDate& date);
    bool set_date(std::string_view iso_text);  // "YYYY-MM-DD", for `date`
    void set_local_now(const LocalDateTime& now);

    void set_package_installed(std::string_view package);

protected:
    bool launch_url(const std::string&) override { return true; }
    bool query_package(std::string_view package) override;
    void start_package(std::string_view) override {}
    void send_share(std::string_view, std::string_view) override {}

private:
    Reachability m_reachability = Reachability::ViaLocalArea;
    LocalDateTime m_now;
    std::set<std::string, std::less<>> m_installed;
};

// The system's local time now, from the real clock.
LocalDateTime system_local_now();

}  // namespace hs
