// The headless runner as a scenario author sees it: the report, syntax
// errors before anything runs, failed expectations counted, commands that
// cannot be carried out ending the file; and the scene validator.
#include <gmock/gmock.h>


#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/scenario_runner.h"
#include "app/shot.h"
#include "app/tools.h"
#include "platform/data_folder.h"

using namespace hs;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Gives each test its own temporary folder for scenario and scene files, and captures the runner's
// report in a string. A test writes its input with write(), plays it with run(), then checks both
// the returned totals and the text in out.
class RunnerTest : public ::testing::Test {
protected:
    // The folder is created here, so dir is null until SetUp has run. TearDown deletes the folder
    // with everything the test wrote into it.
    void SetUp() override { dir = std::make_unique<DataFolder>(DataFolder::make_temporary()); }
    void TearDown() override { dir->remove_all(); }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned. Writing the same name again replaces the old content, which the
    // tests that loop over cases rely on.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        auto p = dir->path() / name;
        std::ofstream(p) << text;
        return p;
    }
    // The options come by value, and assets_dir is overwritten whatever the caller put there. The
    // report is emptied before each run, so out holds only the latest one; a test that runs twice
    // must check or copy the first report before the second run.
    RunnerTotals run(std::vector<std::filesystem::path> files, RunnerOptions o = {}) {
        o.assets_dir = std::filesystem::path(HS_SOURCE_DIR) / "assets";
        out.str("");
        return run_scenarios(files, o, out);
    }
    std::unique_ptr<DataFolder> dir;
    std::ostringstream out;
};

}  // namespace

TEST_F(RunnerTest, ReportsEachCommandTheSimulatedTimeAndTheCounts) {
    // Only the three expect lines enter the counts: the scene Demo and the count 0 pass, the scene
    // Nowhere fails. The open and the wait succeed but add nothing to passed.
    auto f = write("a.scn", "open Demo\nwait 2\nexpect scene Demo\nexpect scene Nowhere\nexpect field DemoCounter.count 0\n");
    RunnerTotals t = run({f});
    EXPECT_EQ(t.passed, 2);
    EXPECT_EQ(t.failed, 1);
    std::string s = out.str();
    EXPECT_THAT(s, HasSubstr("a.scn:2: wait 2: ok\n"));
    EXPECT_THAT(s, HasSubstr("a.scn:4: expect scene Nowhere: FAIL: the scene is Demo\n"));
    EXPECT_THAT(s, HasSubstr("a.scn:5: expect field DemoCounter.count 0: ok"));  // a failed expect goes on
    EXPECT_THAT(s, HasSubstr("simulated 2.0 s in "));
    EXPECT_THAT(s, HasSubstr("\n2 passed, 1 failed\n"));
    EXPECT_NEAR(t.simulated_seconds, 2.0, 1e-9);
}

TEST_F(RunnerTest, AutoplayThatCannotFinishSaysWhereItStoodWhatItWasAfterAndTheTimeLeft) {
    // Level 0's opening alone takes 16 s, the walk a few more.
    auto f = write("a.scn", "set LevelSelectionHandler.Level_No 0\nopen GamePlay\nautoplay within 20\n"
                            "expect shown PlayerMother\n");
    RunnerTotals t = run({f});
    EXPECT_EQ(t.failed, 1);
    EXPECT_EQ(t.passed, 1) << "a failed autoplay is counted and the file goes on";
    const std::string s = out.str();
    // The match stops at the opening bracket, leaving the coordinates free; the countdown value
    // below is left free in the same way.
    EXPECT_THAT(s, HasSubstr("a.scn:3: autoplay within 20: FAIL: family level 0: not done within 20.0 s, at ("));
    EXPECT_THAT(s, HasSubstr("going to \"Wash\" (Level0/BathroomWashZone)"));
    EXPECT_THAT(s, HasSubstr(" s left on the countdown"));
    EXPECT_THAT(s, HasSubstr("objective \"Please go to bathroom and wash your hands and mouth.\""));

    // Demo is a scene without a level, so autoplay has nothing to finish and fails with another
    // reason.
    auto g = write("b.scn", "open Demo\nautoplay\n");
    run({g});
    EXPECT_THAT(out.str(), HasSubstr("b.scn:2: autoplay: FAIL: no level is in play"));
}

TEST_F(RunnerTest, SyntaxErrorsOfEveryFileComeBeforeAnythingRuns) {
    // The good file is listed first on purpose: if files were parsed and run one after the other,
    // its open would be reported before the errors of the bad one.
    auto good = write("good.scn", "open Demo\n");
    auto bad = write("bad.scn", "open Demo\ntapp X\nwait soon\nexpect text X \"open\n");
    RunnerTotals t = run({good, bad});
    EXPECT_TRUE(t.syntax_errors);
    std::string s = out.str();
    EXPECT_THAT(s, HasSubstr("bad.scn:2: unknown command \"tapp\""));
    EXPECT_THAT(s, HasSubstr("bad.scn:3: wait takes a number of seconds"));
    EXPECT_THAT(s, HasSubstr("bad.scn:4: unterminated text"));
    EXPECT_THAT(s, Not(HasSubstr("open Demo: ok")));
}

TEST_F(RunnerTest, ACommandThatCannotBeCarriedOutEndsTheFile) {
    // One command that parses but cannot be carried out, and the reason the report must give for
    // it.
    struct Case { std::string line; std::string why; };
    for (const Case& c : {Case{"tap NoSuchButton", "no object matches NoSuchButton"},
                          Case{"tap Canvas/ZonePanel", "Canvas/ZonePanel is hidden"},
                          Case{"enter Wall", "Wall has no trigger volume"},
                          Case{"call DemoCounter.Fly()", "did not run"},
                          Case{"set DemoCounter.nothing 1", "DemoCounter has no field nothing"}}) {
        // The last expect would pass if it were reached, so passed staying at 0 proves that the
        // file ended at the failed command. A failed expect, by contrast, lets the file go on.
        auto f = write("c.scn", "open Demo\n" + c.line + "\nexpect scene Demo\n");
        RunnerTotals t = run({f});
        EXPECT_EQ(t.failed, 1) << c.line;
        EXPECT_EQ(t.passed, 0) << c.line;
        EXPECT_THAT(out.str(), HasSubstr(c.why)) << c.line;
        EXPECT_THAT(out.str(), HasSubstr("stopped: the command could not be carried out")) << c.line;
    }
    // Without an open there is no game whose time could advance.
    auto f = write("d.scn", "wait 1\n");
    EXPECT_EQ(run({f}).failed, 1);
    EXPECT_THAT(out.str(), HasSubstr("the game is not running"));
    f = write("e.scn", "set DemoCounter.count 3\nopen Demo\n");
    EXPECT_EQ(run({f}).failed, 1);
    EXPECT_THAT(out.str(), HasSubstr("before the first launch only class-level fields can be set"));
}

TEST_F(RunnerTest, EchoedLinesAreCutAndShowControlBytes) {
    // The line is 1015 bytes long: 12 up to and including the opening quote, 2 raw bytes, 1000
    // letters and the closing quote.
    auto f = write("n.scn", "open Demo\nexpect log \"" + std::string("\x01\xff", 2) + std::string(1000, 'z') + "\"\n");
    run({f});
    const std::string s = out.str();
    // The cut is counted in bytes of the original line, before control bytes are spelled out: 12 +
    // 2 + 286 makes 300 shown, and 1015 - 300 leaves 715. Escaping first would shift both numbers.
    EXPECT_THAT(s, HasSubstr("n.scn:2: expect log \"\\x01\\xff" + std::string(286, 'z') + " ... (715 more bytes): FAIL"));
    // 286 letters are allowed, so a run of 400 could only come from the line being echoed uncut
    // somewhere, for instance in the failure reason.
    EXPECT_THAT(s, Not(HasSubstr(std::string(400, 'z'))));
    EXPECT_THAT(s, Not(HasSubstr("\x01")));
}

// A bare shot name goes to the shots folder when one is set (ctest sets
// one) and otherwise, as any relative path, from the runner's start folder;
// a path with a folder in it is taken as written; the report says where
// each went.
TEST_F(RunnerTest, ABareShotNameGoesToTheShotsFolderWhenThereIsOneAndTheReportSaysWhere) {
    EXPECT_EQ(shot_path("a.png", {}), std::filesystem::path("a.png"));
    EXPECT_EQ(shot_path("a.png", "/s"), std::filesystem::path("/s/a.png"));
    EXPECT_EQ(shot_path("out/a.png", "/s"), std::filesystem::path("out/a.png"));

    std::vector<std::filesystem::path> saved;
    RunnerOptions o;
    o.shots_dir = dir->path() / "run";
    // Stands in for the real capture: it records the path the runner settled on and reports
    // success, writing no image. So neither the run folder nor out/ has to exist.
    o.shot = [&](GameHost&, const std::filesystem::path& png, std::string&) {
        saved.push_back(png);
        return true;
    };
    const auto absolute = dir->path() / "elsewhere" / "c.png";
    auto f = write("p.scn", "open Demo\nshot a.png\nshot out/b.png\nshot " + absolute.string() + "\n");
    EXPECT_EQ(run({f}, o).failed, 0) << out.str();
    // An assertion that ends the test, since the indexing below would go out of range if a shot
    // were missing.
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0], dir->path() / "run" / "a.png");
    EXPECT_EQ(saved[1], std::filesystem::path("out/b.png"));
    EXPECT_EQ(saved[2], absolute);
    EXPECT_THAT(out.str(), HasSubstr("p.scn:2: shot a.png: ok (saved " + (dir->path() / "run" / "a.png").string() + ")\n"));
    EXPECT_THAT(out.str(), HasSubstr("p.scn:3: shot out/b.png: ok (saved out/b.png)\n"));
}

TEST_F(RunnerTest, UntilGivesUpAfterItsTimeAndTheRunGoesOn) {
    // The text never matches, so the wait runs its full 0.5 s and counts as one failure. The
    // expect after it still passes, so giving up does not end the file.
    auto f = write("u.scn", "open Demo\nuntil text Clock \"never\" within 0.5\nexpect scene Demo\n");
    RunnerTotals t = run({f});
    EXPECT_EQ(t.failed, 1);
    EXPECT_EQ(t.passed, 1);
    EXPECT_THAT(out.str(), HasSubstr("FAIL: still not after 0.5 s: the text is"));
}

TEST_F(RunnerTest, ASwipeDragsWhatItLandsOnAsTheWindowWould) {
    // The demo's volume slider runs from x 930 to 1230 at y 620.
    auto f = write("s.scn",
                   "open Demo\n"
                   "frames 1\n"
                   "swipe 1100 620 1280 640 0.2\n"  // off its end: the slider follows to its maximum
                   "expect value VolumeSlider 1\n"
                   "swipe 700 300 900 300 0.2\n"     // bare ground: nothing takes it
                   "expect value VolumeSlider 1\n");
    RunnerTotals t = run({f});
    EXPECT_EQ(t.failed, 0) << out.str();
    EXPECT_EQ(t.passed, 2) << out.str();
}

TEST_F(RunnerTest, ValidateNamesFileObjectAndFieldOfEveryProblem) {
    // Two objects' worth of trouble in one: count has the wrong type, Martian is no known script,
    // and label names an object that does not exist.
    auto bad = write("bad.json", R"({ "objects": [ { "name": "Demo", "components": [
        { "type": "DemoCounter", "label": "Nowhere", "count": true }, { "type": "Martian" } ] } ] })");
    std::ostringstream o;
    int problems = validate_scenes({bad}, std::filesystem::path(HS_SOURCE_DIR) / "assets", o);
    // Three mistakes give four problems, because the unresolved label is reported twice: once as a
    // reference that does not resolve and once as a required field left empty.
    EXPECT_EQ(problems, 4);
    std::string s = o.str();
    EXPECT_THAT(s, HasSubstr(bad.string() + ": Demo: DemoCounter.count: expected int, got true"));
    EXPECT_THAT(s, HasSubstr(bad.string() + ": Demo: unknown script type \"Martian\""));
    EXPECT_THAT(s, HasSubstr(bad.string() + ": Demo: DemoCounter.label: reference \"Nowhere\" does not resolve"));
    EXPECT_THAT(s, HasSubstr(bad.string() + ": Demo: DemoCounter.label: required field is empty"));
    std::ostringstream all;
    // An empty file list must yield no problems; the report is printed if it does.
    EXPECT_EQ(validate_scenes({}, std::filesystem::path(HS_SOURCE_DIR) / "assets", all), 0) << all.str();
}

TEST_F(RunnerTest, AFieldTargetGoesThroughAReferenceOnToTheScriptsOwnFields) {
    // Indices count from 0, so button [3] shows "Day 4". The first expect ends at the object
    // DayText and checks its text, while the last goes one step further and reads the text field
    // itself. The path through MainPanel fails because that reference leads to an object, which
    // has no fields to go on to.
    auto f = write("r.scn",
                   "open MainMenu\n"
                   "expect text DailyRewadsInterface.DailyRewardsButton[3].DayText \"Day 4\"\n"
                   "expect field DailyRewadsInterface.timeManager.isAvailableToday false\n"
                   "expect text DailyRewadsInterface.DailyRewardsButton[3].Nope \"x\"\n"
                   "expect text MainMenu.MainPanel.Title \"x\"\n"
                   "expect field DailyRewadsInterface.DailyRewardsButton[3].DayText.text \"Day 4\"\n");
    RunnerTotals t = run({f});
    EXPECT_EQ(t.passed, 3);
    EXPECT_EQ(t.failed, 2);
    std::string s = out.str();
    EXPECT_THAT(s, HasSubstr("DailyRewardsButton[3].DayText \"Day 4\": ok"));
    EXPECT_THAT(s, HasSubstr("FAIL: DailyRewadsInterface.DailyRewardsButton[3] (RewardButton) has no field Nope"));
    EXPECT_THAT(s, HasSubstr("FAIL: MainMenu.MainPanel is an object, not a script"));
}

// A call whose argument the operation cannot take is refused alike by
// validate (in a binding) and by the runner (in a `call`), in one message.
TEST_F(RunnerTest, ValidateAndTheRunnerRejectAWrongArgumentInTheSameWords) {
    // The argument is kept in both notations because each is pasted verbatim into its file, quotes
    // included. The single message is what both sides must produce.
    struct Case {
        const char* operation;
        const char* json;      // the argument in a scene file
        const char* scenario;  // the same argument in a scenario
        const char* message;
    };
    // 0.5 is a number but not a whole one, so AddAmount refuses it; Add refuses even a valid
    // number because it takes none.
    const Case cases[] = {
        {"AddAmount", "\"two\"", "\"two\"", "DemoCounter.AddAmount takes a whole number, not \"two\""},
        {"AddAmount", "0.5", "0.5", "DemoCounter.AddAmount takes a whole number, not 0.5"},
        {"SetVolume", "true", "true", "DemoCounter.SetVolume takes a number, not true"},
        {"Add", "3", "3", "DemoCounter.Add takes no argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation + std::string("(") + c.scenario + ")");
        // Demo carries a Text and its label refers to Demo itself, so the scene is otherwise valid
        // and the wrong argument is the one problem counted.
        auto scene = write("bad.json", std::string(R"({ "objects": [ { "name": "Demo", "components": [
            { "type": "Text" }, { "type": "DemoCounter", "label": "Demo" } ] },
            { "name": "B", "components": [ { "type": "Button", "on_click": [
              { "target": "Demo", "script": "DemoCounter", "operation": ")") + c.operation + R"(", "argument": )" + c.json +
                                              " } ] } ] } ] }");
        std::ostringstream o;
        EXPECT_EQ(validate_scenes({scene}, std::filesystem::path(HS_SOURCE_DIR) / "assets", o), 1);
        // The newline pins the end of the message, so extra words on the validator's side would
        // fail here; the runner's check below does the same.
        EXPECT_THAT(o.str(), HasSubstr("Button.on_click[0]: " + std::string(c.message) + "\n"));

        auto f = write("arg.scn", "open Demo\ncall DemoCounter." + std::string(c.operation) + "(" + c.scenario + ")\n");
        run({f});
        EXPECT_THAT(out.str(), HasSubstr("): FAIL: " + std::string(c.message) + "\n"));
    }
}
