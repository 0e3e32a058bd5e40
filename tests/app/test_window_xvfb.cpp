// `homesteps play` as a process: without a display it says so in one line
// and quits; under Xvfb its window takes synthetic clicks, drags and keys
// through its own event handling, and what they did is in the saved store.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/data_folder.h"
#include "platform/prefs_store.h"

using namespace hs;

namespace {

std::filesystem::path homesteps_binary() {
    // The test program sits at the top of the build folder, the game in app/.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "app" / "homesteps";
}

struct ProcessResult {
    int code = -1;
    std::string output;
};

ProcessResult run(const std::string& command) {
    ProcessResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// One word for the shell, whatever the text holds.
std::string shell_quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// "report Player X Y Z" lines, in order: the ground points (x, z).
std::vector<std::pair<float, float>> reported(const std::string& output) {
    std::vector<std::pair<float, float>> xs;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word, name;
        float x, y, z;
        if (words >> word >> name >> x >> y >> z && word == "report") xs.push_back({x, z});
    }
    return xs;
}

// `homesteps play [scene]` under a virtual display, with the data folder
// under dir and the window script given. Under the sanitizers the window
// process still checks memory errors, but not leaks: the GL driver and D-Bus
// that SDL loads (and unloads) keep allocations to exit that cannot be told
// from ours. The drawing code's leaks are checked in-process by the Renderer
// tests.
ProcessResult play_under_xvfb(const DataFolder& dir, const std::filesystem::path& script, int timeout_seconds,
                              const std::string& scene = "", const std::string& flags = "") {
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string child_asan = std::string(asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
    return run("ASAN_OPTIONS=" + shell_quoted(child_asan) + " XDG_DATA_HOME=" + shell_quoted(dir.path() / "xdg") +
               " HS_WINDOW_SCRIPT=" + shell_quoted(script) +
               " HS_ASSETS=" + shell_quoted(std::filesystem::path(HS_SOURCE_DIR) / "assets") + " timeout " +
               std::to_string(timeout_seconds) + " xvfb-run -a -s '-screen 0 1280x720x24' " +
               shell_quoted(homesteps_binary()) + " play" + (scene.empty() ? "" : " " + shell_quoted(scene)) +
               (flags.empty() ? "" : " " + flags));
}

}  // namespace

TEST(WindowXvfb, WithoutADisplayPlaySaysSoInOneLineAndQuits) {
    auto bin = homesteps_binary();
    ASSERT_TRUE(std::filesystem::exists(bin)) << bin;
    ProcessResult r = run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 " + shell_quoted(bin) + " play");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.output,
              "homesteps: no display here; play headless with: homesteps scenario tests/scenarios/demo/demo_tour.scn\n");
}

TEST(WindowXvfb, ClicksDragsAndKeysReachTheGame) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    auto bin = homesteps_binary();
    ASSERT_TRUE(std::filesystem::exists(bin)) << bin;
    DataFolder dir = DataFolder::make_temporary();
    auto script = dir.path() / "script.txt";
    auto picture = dir.path() / "window.png";
    // Points are reference pixels: AddButton at (130, 620), VolumeSlider
    // from 930 to 1230 at y 620, the move stick centred at (150, 400).
    // The walks are held long enough that a loaded machine's slow frames
    // (each runs at most a third of a second of game time) still move her.
    std::ofstream(script) << "waitfor Player\n"
                             "report Player\n"
                             "click 130 620\n"
                             "click 130 620\n"
                             "drag 1000 620 1300 640\n"
                             "key w 1.2\n"
                             "report Player\n"
                             "drag 150 400 260 400 1.2\n"
                             "report Player\n"
                             "shot " << picture.string() << "\n"
                             "wait 0.1\n"
                             "quit\n";
    ProcessResult r = play_under_xvfb(dir, script, 60, "Demo");
    ASSERT_EQ(r.code, 0) << r.output;

    auto at = reported(r.output);
    ASSERT_EQ(at.size(), 3u) << r.output;
    EXPECT_GT(at[1].second, at[0].second + 0.5f) << "holding W walks her up the screen";
    EXPECT_GT(at[2].first, at[1].first + 0.5f) << "the stick pushed right walks her right";
    EXPECT_NEAR(at[2].second, at[1].second, 0.2f);

    PrefsStore saved(dir.path() / "xdg" / "homesteps" / "prefs.db");
    EXPECT_EQ(saved.get_int("DemoCount", -1), 2) << "two clicks on AddButton, flushed at quit";
    EXPECT_FLOAT_EQ(saved.get_float("DemoVolume", -1), 1.0f) << "the drag left the slider at its right end";
    EXPECT_TRUE(std::filesystem::exists(picture));
    dir.remove_all();
}

TEST(WindowXvfb, AutoplayPlaysALevelForAPersonToWatchAndLeavesTheSavesAlone) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    DataFolder dir = DataFolder::make_temporary();
    auto script = dir.path() / "script.txt";
    // The washing line is the shortest day level: about 8 s from its start.
    std::ofstream(script) << "wait 12\nquit\n";
    ProcessResult r = play_under_xvfb(dir, script, 40, "GamePlay 1", "--autoplay --level 2");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("autoplay: day level 2 completed"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "xdg" / "homesteps" / "prefs.db"))
        << "the show keeps its progress to itself";
    dir.remove_all();
}

TEST(WindowXvfb, AutoplayOfALevelTheSceneDoesNotHaveSaysSoAtOnce) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    DataFolder dir = DataFolder::make_temporary();
    auto script = dir.path() / "script.txt";
    std::ofstream(script) << "wait 3\nquit\n";
    ProcessResult r = play_under_xvfb(dir, script, 30, "GamePlay", "--autoplay --level 12");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("autoplay: the show is over: there is no family level 12"), std::string::npos) << r.output;
    dir.remove_all();
}

TEST(WindowXvfb, BadScriptIsReportedWithItsLine) {
    auto bin = homesteps_binary();
    DataFolder dir = DataFolder::make_temporary();
    auto script = dir.path() / "script.txt";
    std::ofstream(script) << "wait 1\nclick here\n";
    // The script is read before any window opens, so no display is needed.
    ProcessResult r = run("DISPLAY=:none HS_WINDOW_SCRIPT=" + shell_quoted(script) + " timeout 10 " + shell_quoted(bin) + " play");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find(script.string() + ":2: cannot read \"click here\""), std::string::npos) << r.output;
    dir.remove_all();
}

TEST(WindowXvfb, ClicksFromTheSplashThroughTheMenuReachTheFamilyScene) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    auto bin = homesteps_binary();
    ASSERT_TRUE(std::filesystem::exists(bin)) << bin;
    DataFolder dir = DataFolder::make_temporary();
    auto script = dir.path() / "script.txt";
    auto picture = dir.path() / "family.png";
    // Reference pixels of the buttons as the menu scene lays them out. Play
    // in the menu and each next or select after it put up an interstitial
    // behind its loading bar, and the level's play holds the family scene
    // behind a ten-second bar: each click waits for the screen it is meant
    // for, so a loaded machine drawing slowly does not lose it.
    std::ofstream(script) << "waitfor MainPanel\n"          // past the splash
                             "report GameController\n"   // not yet: the menu has none
                             "click 640 340\n"           // MainPanel/PlayBtn
                             "waitfor ModeSelectionPanel\n"
                             "click 260 340\n"           // the family mode
                             "waitfor NextBtn\n"
                             "click 1130 650\n"          // the mode panel's next
                             "waitfor MotherScreen\n"
                             "click 640 590\n"           // the mother's select
                             "waitfor GarageScreen\n"
                             "click 640 600\n"           // the garage's select
                             "waitfor LevelSelectionPanel\n"
                             "click 1130 650\n"          // the level list's play, level 0 chosen
                             "waitfor GameController 40\n"
                             "report GameController\n"
                             "shot " << picture.string() << "\n"
                             "wait 0.1\n"
                             "quit\n";
    ProcessResult r = play_under_xvfb(dir, script, 120);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("report GameController missing\n"), std::string::npos) << "the menu, before play\n" << r.output;
    EXPECT_EQ(r.output.find("timed out"), std::string::npos) << r.output;
    auto at = reported(r.output);
    EXPECT_EQ(at.size(), 1u) << "the family scene's controller, after the loading bar\n" << r.output;
    EXPECT_TRUE(std::filesystem::exists(picture));
    if (const char* keep = std::getenv("HS_KEEP_SHOTS"); keep && *keep)
        std::filesystem::copy_file(picture, std::filesystem::path(keep) / "xvfb_family.png",
                                   std::filesystem::copy_options::overwrite_existing);
    dir.remove_all();
}

TEST(WindowXvfb, AMouseDragFromTheBallAndTheSpaceBarShoot) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    auto bin = homesteps_binary();
    ASSERT_TRUE(std::filesystem::exists(bin)) << bin;
    DataFolder dir = DataFolder::make_temporary();
    auto script = dir.path() / "script.txt";
    // The ball sits at (640, 630) on the shot pad; the goal line is 11 m up
    // the pitch (z = 11). A drag up and to the right puts the ball in the
    // net; after the next shot is set up, holding Space kicks it again.
    std::ofstream(script) << "wait 0.5\n"
                             "report Ball\n"
                             "drag 640 630 709 371 0.2\n"
                             "wait 1.5\n"
                             "report Ball\n"
                             "wait 2.5\n"
                             "report Ball\n"
                             "key space 0.6\n"
                             "wait 0.3\n"
                             "report Ball\n"
                             "quit\n";
    ProcessResult r = play_under_xvfb(dir, script, 20, "Football_Mode");
    ASSERT_EQ(r.code, 0) << r.output;
    auto at = reported(r.output);
    ASSERT_EQ(at.size(), 4u) << r.output;
    EXPECT_NEAR(at[0].second, 0, 0.01f) << "on the spot";
    EXPECT_GT(at[1].second, 11) << "in the net\n" << r.output;
    EXPECT_GT(at[1].first, 1) << "to the right";
    EXPECT_NEAR(at[2].second, 0, 0.01f) << "back on the spot for the next shot";
    EXPECT_GT(at[3].second, 1) << "the Space bar kicked it\n" << r.output;
    dir.remove_all();
}
