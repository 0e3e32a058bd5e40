// Crash durability of saved progress (`make crashtest`).
//
// Kill series: the whole-story scenario runs in a child process and is killed
// with SIGKILL at a random moment. The child's preference store reports every
// change and every commit down a pipe, so after each kill the parent knows
// what the game had and what it had been told was saved. It then checks, as
// the next launch would see it, that the store opens with integrity_check ok
// and without an error line, that it holds exactly the state of the last
// commit (or of the one in flight), and that no level progress went
// backwards, and counts the levels and coins the game had that the store
// lost.
//
// Power-cut series: random saves through a VFS that drops the writes not yet
// synced at the moment of the cut (tests/common/power_trials.h).
//
//   crashtest [--kills N] [--power N] [--seed S] [--as-before]
//
// --as-before turns off saving as earned (only the game's own Save() calls
// and quit write), to measure what that used to lose.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenario_runner.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "tests/common/power_trials.h"

namespace fs = std::filesystem;
using hs::PrefValue;

namespace {

// Nanoseconds on the monotonic clock. It is shared by every process on the machine and unmoved by
// changes of the wall clock, so times the child stamps on its lines can be subtracted from times
// the parent takes.
std::int64_t now_ns() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Makes a key or text safe as one field of a pipe line: blanks, control bytes, % and everything
// from 0x7f up become % and two hex digits, so no field holds a space or a newline. "a b" becomes
// "a%20b". A real % becomes "%25", which leaves the lone % free to stand for the empty text; an
// empty field would vanish when the parent splits the line on blanks.
std::string encode(std::string_view s) {
    static constexpr char k_hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        if (c <= 0x20 || c == '%' || c >= 0x7f) {
            out += '%';
            out += k_hex[c >> 4];
            out += k_hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out.empty() ? "%" : out;  // a lone % is the empty text
}

// The inverse of encode(). The lone % has to be tested first, since the loop would copy it through
// as an ordinary character.
std::string decode(const std::string& s) {
    if (s == "%") return {};
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // An escape needs three characters from i on. Skipping two here and one in the loop header
        // steps over all of them: in "a%20b" the % at 1 is followed by the b at 4.
        if (s[i] == '%' && i + 3 <= s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// ---- the child's side --------------------------------------------------------

class PipeObserver final : public hs::PrefsObserver {
public:
    explicit PipeObserver(int fd) : m_fd(fd) {}
    // One line per change: S, number, time, key, then d for a deletion or a type letter and the
    // value. parse_line() reads the fields back in this order, so the two must change together.
    void changed(std::uint64_t seq, std::string_view key, const PrefValue* v) override {
        std::string line = "S " + std::to_string(seq) + " " + std::to_string(now_ns()) + " " + encode(key);
        if (!v) {
            line += " d";
        } else if (auto* i = std::get_if<int>(v)) {
            line += " i " + std::to_string(*i);
        } else if (auto* f = std::get_if<float>(v)) {
            char buf[64];
            // %a prints the float in hexadecimal, so it comes back from strtod with the same bits
            // (0.5 is 0x1p-1). Rounded decimals would make the bitwise comparison in same() report
            // a difference that the store does not have.
            std::snprintf(buf, sizeof buf, " f %a", static_cast<double>(*f));
            line += buf;
        } else {
            line += " s " + encode(std::get<std::string>(*v));
        }
        send(line);
    }
    void cleared(std::uint64_t seq) override { send("X " + std::to_string(seq) + " " + std::to_string(now_ns())); }
    void writing(std::uint64_t upto) override { send("B " + std::to_string(upto) + " " + std::to_string(now_ns())); }
    void committed(std::uint64_t upto) override {
        send("C " + std::to_string(upto) + " " + std::to_string(now_ns()));
    }

private:
    // One write per line, so lines from the two threads never interleave.
    void send(std::string line) {
        line += '\n';
        // POSIX keeps a pipe write whole only up to PIPE_BUF bytes, newline included. T is a kind
        // parse_line() does not know, so it marks the trace broken.
        if (line.size() > PIPE_BUF) line = "T\n";  // too long to stay whole: the parent gives up on this trial
        const char* p = line.data();
        std::size_t left = line.size();
        while (left > 0) {
            ssize_t n = ::write(m_fd, p, left);
            if (n <= 0) return;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    int m_fd;
};

// The forked process's whole life. The observer is set before the scenario runs so that the trace
// starts with the first change, and the runner's report goes into a string nobody reads. It leaves
// through _exit, which skips the exit handlers and the stdio buffers inherited from the parent.
[[noreturn]] void child(int fd, const fs::path& data, const fs::path& story, bool as_before) {
    PipeObserver observer(fd);
    hs::PrefsStore::observe(&observer);
    hs::PrefsStore::set_save_as_earned(!as_before);
    hs::RunnerOptions opts;
    opts.data_dir = data;
    opts.keep = true;
    opts.assets_dir = fs::path(HS_SOURCE_DIR) / "assets";
    std::ostringstream sink;
    hs::run_scenarios({story}, opts, sink);
    hs::PrefsStore::observe(nullptr);
    ::_exit(0);
}

// ---- the parent's side ---------------------------------------------------------

struct Change {
    // An empty value with clear unset is a deletion; with clear set, key and value are unused.
    std::uint64_t seq = 0;
    std::int64_t at = 0;
    bool clear = false;
    std::string key;
    std::optional<PrefValue> value;
};

// What the lines from one child add up to. Numbers are the store's change numbers: a B or C line
// with number n covers the changes up to and including n. begun greater than committed therefore
// means that the child died, or was last heard of, between the start of a commit and its report.
struct Trace {
    std::vector<Change> changes;
    std::uint64_t begun = 0, committed = 0;  // the last B and C lines
    std::vector<std::uint64_t> commits;
    std::int64_t begun_at = 0;
    std::vector<double> commit_ms;  // how long each commit took
    std::int64_t first_at = 0;
    bool broken = false;  // a line the parent could not read
};

// Adds one whole line to the trace. For type d no value is read and c.value stays empty, which
// state_at() takes as a deletion.
void parse_line(const std::string& line, Trace& t) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "S" || kind == "X") {
        Change c;
        in >> c.seq >> c.at;
        if (kind == "X") {
            c.clear = true;
        } else {
            std::string key, type, value;
            in >> key >> type;
            c.key = decode(key);
            if (type == "i") {
                in >> value;
                c.value = std::stoi(value);
            } else if (type == "f") {
                in >> value;
                c.value = static_cast<float>(std::strtod(value.c_str(), nullptr));
            } else if (type == "s") {
                in >> value;
                c.value = decode(value);
            }
        }
        // Numbers must rise strictly, because state_at() stops at the first one that is too high.
        // A repeated or lower number means that the counting began again, and changes from two
        // counts cannot be replayed as one.
        if (!t.changes.empty() && c.seq <= t.changes.back().seq) t.broken = true;  // a second store
        t.changes.push_back(std::move(c));
    } else if (kind == "B") {
        in >> t.begun >> t.begun_at;
    } else if (kind == "C") {
        std::int64_t at = 0;
        in >> t.committed >> at;
        t.commits.push_back(t.committed);
        // Pairs the C line with the latest B line: begun at 5,000,000 ns and committed at
        // 12,000,000 ns gives 7 ms.
        if (t.begun_at) t.commit_ms.push_back(double(at - t.begun_at) / 1e6);
    } else {
        t.broken = true;
    }
}

using State = std::map<std::string, PrefValue>;

// Replays the changes up to and including number upto over an empty store. Starting from nothing
// is right because the data folder is removed before each run. UINT64_MAX gives everything the
// game had, committed or not.
State state_at(const Trace& t, std::uint64_t upto) {
    State s;
    for (const Change& c : t.changes) {
        if (c.seq > upto) break;
        if (c.clear) s.clear();
        else if (c.value) s.insert_or_assign(c.key, *c.value);
        else s.erase(c.key);
    }
    return s;
}

// The type counts as well as the value, so int 1 is not float 1. Floats are compared by their
// bits: 0.0 and -0.0 differ, while a NaN equals its own copy, which == would deny.
bool same(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a)) return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
    return a == b;
}

// Both maps are sorted by key, so once the sizes agree one walk in step finds any difference.
bool same(const State& a, const State& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || !same(ia->second, ib->second)) return false;
    return true;
}

// A missing key and a value of another type both give the fallback.
int int_of(const State& s, const std::string& key, int fallback) {
    auto it = s.find(key);
    if (it == s.end()) return fallback;
    const int* i = std::get_if<int>(&it->second);
    return i ? *i : fallback;
}

struct Run {
    Trace trace;
    std::int64_t started = 0, killed = 0;  // killed: 0 when the story ended first
    double seconds = 0;
};

// Runs the story in a child, killing it `kill_after` seconds after the fork
// (never, when negative).
Run run_story(const fs::path& data, const fs::path& story, double kill_after, bool as_before) {
    int fds[2];
    if (::pipe(fds) != 0) {
        std::perror("crashtest: pipe");
        std::exit(2);
    }
    // Text still in the buffer at the fork would be copied into the child and could be printed
    // twice.
    std::cout.flush();
    Run run;
    run.started = now_ns();
    pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("crashtest: fork");
        std::exit(2);
    }
    if (pid == 0) {
        ::close(fds[0]);
        child(fds[1], data, story, as_before);
    }
    ::close(fds[1]);
    // In nanoseconds on the now_ns() clock; a negative kill_after puts the deadline out of reach.
    const std::int64_t deadline = kill_after < 0 ? INT64_MAX : run.started + std::int64_t(kill_after * 1e9);
    std::string buffer;
    // Turns false when read() reports the end of the pipe. That can happen only because the parent
    // has closed its own copy of the write end: then the child's end is the last one, and it
    // closes when the child dies.
    bool open = true;
    // Waits for output and takes at most one chunk. A timeout leaves open as it is. The pipe has
    // to be emptied throughout the run, as a full one would block the child in write() and shift
    // the moments being measured.
    auto drain = [&](int timeout_ms) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0) return;
        char chunk[65536];
        ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n <= 0) {
            open = false;
            return;
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
    };
    while (open) {
        const std::int64_t left = deadline - now_ns();
        if (left <= 0) break;
        // The added 1 keeps the last fraction of a millisecond from becoming a poll of 0 and a
        // busy loop: 300,000 ns left waits 1 ms. The cap of 50 also keeps a run without a deadline
        // within the range of int.
        drain(static_cast<int>(std::min<std::int64_t>(left / 1'000'000 + 1, 50)));
    }
    // Still open means that the deadline came first. If the child closed the pipe by ending,
    // killed stays 0 and the caller does not count the run as a kill.
    if (open) {
        ::kill(pid, SIGKILL);
        // Lines written before the signal outlive the writer in the pipe, so reading goes on to
        // its end. Without that, a commit already reported could be missing from the trace.
        run.killed = now_ns();
        while (open) drain(1000);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    run.seconds = double(now_ns() - run.started) / 1e9;
    // Only text that ends in a newline is parsed; a tail cut off by the kill is left in the
    // buffer.
    std::size_t start = 0;
    for (std::size_t nl; (nl = buffer.find('\n', start)) != std::string::npos; start = nl + 1)
        parse_line(buffer.substr(start, nl - start), run.trace);
    return run;
}

// What the next launch finds: integrity_check ok, and the store's own open
// without an error line. Empty state and a reason when it does not.
std::optional<State> open_as_next_launch(const fs::path& file, std::string& why) {
    if (!fs::exists(file)) return State{};  // killed before the first commit
    sqlite3* db = nullptr;
    std::string answer;
    // Read-write, so that SQLite can recover from the journal the killed process may have left
    // behind. If the open fails, answer stays empty and is refused below like any other text than
    // "ok".
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        else
            answer = sqlite3_errmsg(db);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    if (answer != "ok") {
        why = "integrity_check: " + answer;
        return std::nullopt;
    }
    // Emptied first so that the error count below belongs to this open alone. The store lives in
    // its own block and is closed before the count, so errors logged while closing are included.
    hs::debug_log().clear();
    State out;
    {
        hs::PrefsStore store(file);
        for (const auto& k : store.keys()) out.emplace(k, *store.get(k));
    }
    if (hs::debug_log().count_errors() != 0) {
        why = hs::debug_log().lines().back().text;
        return std::nullopt;
    }
    return out;
}

std::string fixed(double v, int digits) {
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(digits);
    o << v;
    return o.str();
}

// Keys whose value only ever grows in play.
const std::vector<std::string> k_progress_keys = {"UnlockFamilyLevel", "CompletedFamily", "UnlockMode1"};

// Returns 0 when every check held, 1 when a store was unreadable, wrong or behind, and 2 when the
// series could not be run at all.
int kill_series(int kills, std::uint32_t seed, bool as_before) {
    const fs::path story = fs::path(HS_SOURCE_DIR) / "tests/scenarios/flows/family_story.scn";
    char tmpl[] = "/tmp/hs-crashtest-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        std::perror("crashtest: mkdtemp");
        return 2;
    }
    const fs::path root = tmpl;
    const fs::path data = root / "data";

    // Whole runs first: how long the story takes (the middle of three, the
    // machine may be busy), and what it earns.
    std::vector<Run> wholes;
    for (int i = 0; i < 3; ++i) {
        std::error_code ec;
        fs::remove_all(data, ec);
        wholes.push_back(run_story(data, story, -1, as_before));
    }
    // Sorted by duration, the second of the three is the median; its length sets the range of kill
    // moments and its trace supplies the totals printed.
    std::sort(wholes.begin(), wholes.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    const Run& whole = wholes[1];
    const State end = state_at(whole.trace, UINT64_MAX);
    std::cout << "whole story: " << fixed(whole.seconds, 2) << " s, " << whole.trace.changes.size()
              << " changes, " << whole.trace.commits.size() << " commits, ends with " << int_of(end, "UnlockFamilyLevel", 0)
              << " levels and " << int_of(end, "Coins", 0) << " coins\n";
    if (whole.trace.broken || whole.trace.changes.empty()) {
        std::cout << "crashtest: the story's trace is unusable (more than one launch, or no changes)\n";
        return 2;
    }

    std::mt19937 rng(seed);
    // Kill moments are spread evenly over the median run. A run faster than its drawn moment ends
    // by itself and is not a trial, so the loop draws again, up to three times the kills asked for
    // (300 attempts for 100 kills).
    std::uniform_real_distribution<double> when(0.0, whole.seconds);
    int killed = 0, unreadable = 0, wrong = 0, backwards = 0, lost_any = 0, lost_in_flight = 0;
    std::vector<double> commit_ms;
    long levels_lost = 0, coins_lost = 0;
    double worst_age_ms = 0;
    int ended_first = 0;
    for (int k = 0; killed < kills && k < kills * 3; ++k) {
        std::error_code ec;
        fs::remove_all(data, ec);
        fs::create_directories(data);
        Run run = run_story(data, story, when(rng), as_before);
        if (!run.killed) {  // the story ended first
            ++ended_first;
            continue;
        }
        ++killed;
        const Trace& t = run.trace;
        commit_ms.insert(commit_ms.end(), t.commit_ms.begin(), t.commit_ms.end());
        if (t.broken) {
            std::cout << "kill " << k << ": unusable trace\n";
            ++wrong;
            continue;
        }
        std::string why;
        std::optional<State> got = open_as_next_launch(data / "prefs.db", why);
        if (!got) {
            ++unreadable;
            std::cout << "kill " << k << ": the store does not open cleanly: " << why << "\n";
            continue;
        }
        // Two states are right after a kill: the last commit the child reported, or the one it had
        // begun, since the kill can fall after the commit took effect but before its C line was
        // sent. With C 8 and then B 12 as the last lines, the store may hold the state at 8 or at
        // 12, and durable records which.
        const State committed = state_at(t, t.committed);
        const bool in_flight = t.begun > t.committed;
        const std::uint64_t durable = same(*got, committed) ? t.committed
                                      : in_flight && same(*got, state_at(t, t.begun)) ? t.begun
                                                                                      : 0;
        // durable is also 0 when nothing had been committed yet and the store is rightly empty, so
        // the zero alone does not prove an error and the state is compared again.
        if (!same(*got, committed) && durable == 0) {
            ++wrong;
            std::cout << "kill " << k << ": the store holds neither the last commit nor the one in flight\n";
            continue;
        }
        // The best value in any reported commit is the floor for the store. INT32_MIN stands for
        // an absent key: if no commit had it nothing can be below it, but a key that was committed
        // and is now gone counts as a step back.
        for (const std::string& key : k_progress_keys) {
            int best = INT32_MIN;
            for (std::uint64_t c : t.commits) best = std::max(best, int_of(state_at(t, c), key, INT32_MIN));
            if (int_of(*got, key, INT32_MIN) < best) {
                ++backwards;
                std::cout << "kill " << k << ": " << key << " went backwards\n";
            }
        }
        // Everything the game had against what the store kept: 300 coins against 250 is a loss of
        // 50. Where the store holds more, as when coins were spent after the last commit, the loss
        // is 0 and not negative.
        const State had = state_at(t, UINT64_MAX);
        const int levels = std::max(0, int_of(had, "UnlockFamilyLevel", 0) - int_of(*got, "UnlockFamilyLevel", 0));
        const int coins = std::max(0, int_of(had, "Coins", 0) - int_of(*got, "Coins", 0));
        levels_lost += levels;
        coins_lost += coins;
        if (levels || coins) {
            ++lost_any;
            // How long before the kill the first change the store lacks was made.
            for (const Change& c : t.changes)
                if (c.seq > durable) {
                    // The changes are in order, so this is the oldest one the store lacks. Made at
                    // 100 ms with the kill at 130 ms, its age is 30 ms, under the 50 that count as
                    // struck in its own commit.
                    const double age = double(run.killed - c.at) / 1e6;
                    worst_age_ms = std::max(worst_age_ms, age);
                    if (in_flight || age < 50) ++lost_in_flight;
                    break;
                }
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);

    const double per = killed ? 1.0 / killed : 0;
    std::sort(commit_ms.begin(), commit_ms.end());
    // Needs the sorted list and rounds the index down: of 10 commits the 0.9 quantile is index 8
    // (0.9 × 9 = 8.1), the ninth shortest.
    auto quantile = [&](double q) { return commit_ms.empty() ? 0.0 : commit_ms[std::size_t(q * (commit_ms.size() - 1))]; };
    std::cout << "kill trials: " << killed << " (SIGKILL at a random moment of " << fixed(whole.seconds, 2)
              << " s of the whole story" << (as_before ? ", saving as earned off" : "") << "; " << ended_first
              << " more runs ended before their kill)\n"
              << "stores that did not open cleanly (integrity_check, error line): " << unreadable << "\n"
              << "stores holding other than the last commit or the one in flight: " << wrong << "\n"
              << "progress gone backwards: " << backwards << "\n"
              << "completed levels lost: " << levels_lost << " (" << fixed(levels_lost * per, 2)
              << " per kill); coins lost: " << coins_lost << " (" << fixed(coins_lost * per, 1) << " per kill)\n"
              << "kills that lost any level or coins: " << lost_any << ", of which struck the change's own "
              << "commit (in flight, or made under 50 ms before the kill): " << lost_in_flight
              << "; the oldest change lost was made " << fixed(worst_age_ms, 1) << " ms before its kill\n"
              << "commits (from BEGIN to COMMIT, fsyncs included): median " << fixed(quantile(0.5), 1)
              << " ms, 90th percentile " << fixed(quantile(0.9), 1) << " ms, longest " << fixed(quantile(1.0), 1)
              << " ms, of " << commit_ms.size() << "\n";
    // Lost levels and coins are measured and printed but do not fail the run; a damaged store, a
    // wrong state or a step backwards does.
    return unreadable + wrong + backwards == 0 ? 0 : 1;
}

// Returns like kill_series(): 0, 1 for failures, 2 without a temporary folder. The trials get a
// subfolder, so that removing the outer one clears up after them.
int power_series(int trials, std::uint32_t seed) {
    char tmpl[] = "/tmp/hs-powercut-XXXXXX";
    if (!::mkdtemp(tmpl)) return 2;
    auto t = hs::test::run_power_trials(fs::path(tmpl) / "trial", trials, seed);
    std::error_code ec;
    fs::remove_all(tmpl, ec);
    std::cout << "power-cut trials: " << t.trials << "; the cut struck a save in " << t.cuts
              << " (its commit survived in " << t.survived_in_flight << "); files damaged or saves lost: "
              << t.failures << "\n";
    for (const auto& p : t.problems) std::cout << "  " << p << "\n";
    return t.failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 100, power = 500;
    std::uint32_t seed = 1;
    bool as_before = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i past it, so that the main loop does not
        // read the number as an option.
        auto number = [&](const char* what) {
            if (i + 1 >= argc) {
                std::cerr << "crashtest: " << what << " needs a number\n";
                std::exit(2);
            }
            return std::atoi(argv[++i]);
        };
        if (a == "--kills") kills = number("--kills");
        else if (a == "--power") power = number("--power");
        else if (a == "--seed") seed = static_cast<std::uint32_t>(number("--seed"));
        else if (a == "--as-before") as_before = true;
        else {
            std::cerr << "usage: crashtest [--kills N] [--power N] [--seed S] [--as-before]\n";
            return 2;
        }
    }
    int rc = 0;
    // A count of 0 or less leaves a series out. Both results are or-ed together, so the power cuts
    // are still tried after failed kills and either failure shows in the exit code.
    if (kills > 0) rc |= kill_series(kills, seed, as_before);
    if (power > 0) rc |= power_series(power, seed);
    return rc;
}
