// The game as a player starts it, measured from outside the process:
//  - BM_ColdStart: `homesteps play` under an Xvfb of our own, from the moment
//    before the process is spawned to its first frame on screen (goal: under
//    100 ms); counters window_ms and first_frame_ms, from the game's own
//    HS_STARTUP_TIMES lines (the monotonic clock, shared with this process).
//  - BM_PeakMemoryWindowFamily: peak resident memory of `homesteps play
//    GamePlay` (the family scene with the town and the twelve levels) after
//    three seconds of drawing (goal: under 100 MB).
//  - BM_PeakMemoryHeadlessLevel: the same of `homesteps scenario
//    tests/scenarios/family/level00_play.scn` without its shots (goal: under
//    30 MB).
// Skipped where Xvfb is not installed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
const fs::path k_source = HS_SOURCE_DIR;
const fs::path k_game = HS_HOMESTEPS;

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// A private X server for the whole program, on the first free display.
class Xvfb {
public:
    Xvfb() {
        for (int n = 90; n < 140 && m_pid <= 0; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            std::string display = ":" + std::to_string(n);
            std::vector<std::string> args = {"Xvfb", display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
            pid_t pid = spawn(args, {}, /*quiet=*/true);
            for (int i = 0; i < 100; ++i) {  // up to 5 s
                if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                    m_pid = pid;
                    m_display = display;
                    break;
                }
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) break;  // that display was taken after all
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (m_pid <= 0 && pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    ~Xvfb() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& display() const { return m_display; }
    bool up() const { return m_pid > 0; }

    static pid_t spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& env, bool quiet,
                       int stderr_fd = -1) {
        std::vector<std::string> envs;
        for (char** e = environ; *e; ++e) {
            std::string kv = *e;
            if (!env.count(kv.substr(0, kv.find('=')))) envs.push_back(kv);
        }
        for (auto& [k, v] : env) envs.push_back(k + "=" + v);
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (auto& e : envs) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        if (quiet) posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        if (stderr_fd >= 0) posix_spawn_file_actions_adddup2(&fa, stderr_fd, 2);
        else if (quiet) posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        return pid;
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

Xvfb& xvfb() {
    static Xvfb x;
    return x;
}

struct Run {
    bool ok = false;
    long peak_kb = 0;
    std::map<std::string, long long> marks;  // startup step -> monotonic ns
    long long spawned = 0;
};

// Runs the game with args and a window script; collects its startup lines.
Run run_game(const std::vector<std::string>& args, const std::string& script_text, bool window) {
    Run r;
    fs::path dir = fs::temp_directory_path() / ("hs-bench-startup-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path script = dir / "script.txt";
    std::ofstream(script) << script_text;
    int fds[2];
    if (pipe(fds) != 0) return r;
    std::map<std::string, std::string> env = {{"HS_STARTUP_TIMES", "1"},
                                              {"HS_WINDOW_SCRIPT", script.string()},
                                              {"XDG_DATA_HOME", (dir / "data").string()}};
    if (window) env["DISPLAY"] = xvfb().display();
    std::vector<std::string> argv = {k_game.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    r.spawned = now_ns();
    pid_t pid = Xvfb::spawn(argv, env, /*quiet=*/true, fds[1]);
    close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
    close(fds[0]);
    int status = 0;
    rusage ru{};
    if (pid > 0 && wait4(pid, &status, 0, &ru) == pid) {
        r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        r.peak_kb = ru.ru_maxrss;
    }
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream w(line);
        std::string tag, step;
        long long t = 0;
        if (w >> tag >> step >> t && tag == "startup:") r.marks[step] = t;
    }
    fs::remove_all(dir);
    return r;
}

double ms_after(const Run& r, const char* step) {
    auto it = r.marks.find(step);
    return it == r.marks.end() ? -1 : double(it->second - r.spawned) / 1e6;
}

void BM_ColdStart(benchmark::State& state) {
    if (!xvfb().up()) {
        state.SkipWithError("Xvfb is not installed or would not start");
        return;
    }
    double window = 0, first = 0;
    for (auto _ : state) {
        Run r = run_game({"play"}, "quit\n", true);
        double f = ms_after(r, "first-frame");
        if (!r.ok || f < 0) {
            state.SkipWithError("homesteps play did not draw a frame and quit");
            return;
        }
        window += ms_after(r, "window");
        first += f;
        state.SetIterationTime(f / 1000);
    }
    state.counters["window_ms"] = window / double(state.iterations());
    state.counters["first_frame_ms"] = first / double(state.iterations());
}
BENCHMARK(BM_ColdStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PeakMemoryWindowFamily(benchmark::State& state) {
    if (!xvfb().up()) {
        state.SkipWithError("Xvfb is not installed or would not start");
        return;
    }
    long peak = 0;
    for (auto _ : state) {
        Run r = run_game({"play", "GamePlay"}, "wait 3\nquit\n", true);
        if (!r.ok) {
            state.SkipWithError("homesteps play GamePlay failed");
            return;
        }
        peak = std::max(peak, r.peak_kb);
    }
    state.counters["peak_MB"] = double(peak) / 1024;
}
BENCHMARK(BM_PeakMemoryWindowFamily)->Unit(benchmark::kMillisecond)->Iterations(2);

// The level's scenario without its `shot` lines: a saved picture draws a
// frame in software (about 11 MB of pictures), which a headless run does not.
fs::path headless_level_scenario() {
    const fs::path out = fs::temp_directory_path() / ("hs-bench-level00-" + std::to_string(getpid()) + ".scn");
    std::ifstream in(k_source / "tests/scenarios/family/level00_play.scn");
    std::ofstream o(out);
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(' ') == std::string::npos || line.compare(line.find_first_not_of(' '), 5, "shot ") != 0)
            o << line << '\n';
    return out;
}

void BM_PeakMemoryHeadlessLevel(benchmark::State& state) {
    long peak = 0;
    const fs::path scenario = headless_level_scenario();
    for (auto _ : state) {
        Run r = run_game({"scenario", scenario.string(), "--assets", (k_source / "assets").string()}, "", false);
        if (!r.ok) {
            state.SkipWithError("the level 0 scenario failed");
            fs::remove(scenario);
            return;
        }
        peak = std::max(peak, r.peak_kb);
    }
    fs::remove(scenario);
    state.counters["peak_MB"] = double(peak) / 1024;
}
BENCHMARK(BM_PeakMemoryHeadlessLevel)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
