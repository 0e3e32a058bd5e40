/*
 * Feeds scenario text to the parser and compares the commands, printed forms and error messages
 * that come back. Most tests go through two helpers: one expects a single line to give exactly one
 * command, the other picks out the first error. Small builders assemble the expected targets by
 * hand, so the parser is checked against structures it did not make. Accepted lines are also
 * printed and parsed again, which ties the parser and the printer together: a change to one
 * usually needs the other changed too. The last tests turn to whole texts and to files on disk,
 * where line numbers, size limits and read failures matter.
 */
#include "app/scenario_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/log.h"

namespace hs::scenario {

// Readable failure output for the structures under test.
void PrintTo(const Target& t, std::ostream* os) {
    *os << "Target{kind=" << static_cast<int>(t.kind) << ", " << t.to_string() << "}";
}
// GoogleTest finds these overloads by argument-dependent lookup, so they have to stay in the
// namespace of the types they print. Moved into the unnamed namespace below, they would no longer
// be found and failures would fall back to the default output.
void PrintTo(const Value& v, std::ostream* os) {
    *os << "Value{kind=" << static_cast<int>(v.kind) << ", " << v.to_string() << "}";
}
// The text alone is enough here, because an expectation's printed form starts with the word for
// its kind.
void PrintTo(const Expectation& x, std::ostream* os) { *os << "Expectation{" << x.to_string() << "}"; }

namespace {

// Parses a line that must be good and hold exactly one command. On any other outcome it records a
// test failure and returns nullopt, so callers have to check the result before they dereference
// it.
std::optional<Command> parse_one(std::string_view line) {
    const ParseResult r = parse_scenario(line, "x.scn");
    if (!r.ok()) {
        // ADD_FAILURE records the failure and carries on. FAIL and the ASSERT macros contain a
        // bare return, which does not compile in a function that returns a value.
        ADD_FAILURE() << "\"" << line << "\" gave: " << r.errors.front();
        return std::nullopt;
    }
    // A blank or comment-only line parses without error and yields no command, so ok() alone does
    // not make front() valid.
    if (r.script.commands.size() != 1) {
        ADD_FAILURE() << "\"" << line << "\" gave " << r.script.commands.size() << " commands";
        return std::nullopt;
    }
    return r.script.commands.front();
}

// Gives the first error, or a fixed phrase when the text was accepted. A line that wrongly parses
// thus shows up as a plain string mismatch instead of a read from an empty vector.
std::string first_error(std::string_view text) {
    const ParseResult r = parse_scenario(text, "x.scn");
    return r.errors.empty() ? std::string("(no error)") : r.errors.front();
}

// ---------------------------------------------------------------- target builders

Access member(std::string m) { return {Access::Kind::Member, std::move(m), 0}; }
// Access lists kind, name, index in that order. The part that does not apply stays empty or 0.
Access index(std::int64_t i) { return {Access::Kind::Index, {}, i}; }
// ChildStep puts the number before the name, the reverse of Access. child(0) picks this overload,
// because an integer conversion ranks ahead of building a std::string from a null pointer
// constant.
ChildStep child(std::int64_t n) { return {ChildStep::Kind::Number, n, {}}; }
ChildStep child(std::string name) { return {ChildStep::Kind::Name, 0, std::move(name)}; }

// A lone name is stored as a path of one element but has its own kind, so name("A") and
// path({"A"}) differ in kind. The children are only the steps from the first /#N on.
Target name(std::string n, std::vector<ChildStep> children = {}) {
    Target t;
    t.kind = Target::Kind::Name;
    t.path = {std::move(n)};
    t.children = std::move(children);
    return t;
}

// For two or more names joined by slashes. Names that follow a /#N go into children instead, so
// Level3/CamPos1/#0/Lock has two path parts and two child steps.
Target path(std::vector<std::string> parts, std::vector<ChildStep> children = {}) {
    Target t;
    t.kind = Target::Kind::Path;
    t.path = std::move(parts);
    t.children = std::move(children);
    return t;
}

// The script name is kept apart from the chain, which holds what follows it in order:
// Grid.Cells[2][0] is script Grid with the chain member Cells, index 2, index 0. The path stays
// empty.
Target field(std::string script, std::vector<Access> chain, std::vector<ChildStep> children = {}) {
    Target t;
    t.kind = Target::Kind::Field;
    t.script = std::move(script);
    t.chain = std::move(chain);
    t.children = std::move(children);
    return t;
}

// A missing argument means empty parentheses, as in Menu.Open(). It is kept as nullopt, so it
// cannot be mistaken for an argument with an empty or zero value.
Target binding(std::string script, std::string op, std::optional<Value> arg = std::nullopt,
               std::vector<ChildStep> children = {}) {
    Target t;
    t.kind = Target::Kind::Binding;
    t.script = std::move(script);
    t.operation = std::move(op);
    t.argument = std::move(arg);
    t.children = std::move(children);
    return t;
}

// ---------------------------------------------------------------- targets

struct TargetCase {
    // The target alone; the test puts "tap " in front, since tap takes a target of any form.
    std::string text;
    Target expected;
    std::string canonical;  // empty: same as text
};

// Checks three things for each target: the parsed structure, the printed form, and that the
// printed form parses to the same structure again.
TEST(ScenarioScriptTargets, ParseIntoStructure) {
    // Printing decides on quotes afresh and does not copy the input: "Play" loses its quotes,
    // while 2ndDoor is accepted bare but gains them because it starts with a digit. A name such as
    // Canvas (1), with a blank and parentheses, keeps them. Inside a binding argument the quotes
    // and their escapes stay, since they mark the value as text.
    const std::vector<TargetCase> cases = {
        {"MainPanel", name("MainPanel"), ""},
        {"momtalkscene", name("momtalkscene"), ""},
        {"Level3/CamPos1", path({"Level3", "CamPos1"}), ""},
        {"A/B/C", path({"A", "B", "C"}), ""},
        {"\"Canvas (1)\"/Button", path({"Canvas (1)", "Button"}), ""},
        {"\"Play\"", name("Play"), "Play"},
        {"Panel/2ndDoor", path({"Panel", "2ndDoor"}), "Panel/\"2ndDoor\""},
        {"Game_Controller.CompletedPanel", field("Game_Controller", {member("CompletedPanel")}), ""},
        {"ModeSelection.ModeButtons[1]",
         field("ModeSelection", {member("ModeButtons"), index(1)}), ""},
        {"MotherSelection.Mothers[1].price",
         field("MotherSelection", {member("Mothers"), index(1), member("price")}), ""},
        {"Grid.Cells[2][0]", field("Grid", {member("Cells"), index(2), index(0)}), ""},
        {"Game_Controller.Game_Start()", binding("Game_Controller", "Game_Start"), ""},
        {"MainMenu.SetModeIndex(2)", binding("MainMenu", "SetModeIndex", Value::of_int(2)), ""},
        {"X.Op(-1.5)", binding("X", "Op", Value::of_float(-1.5)), ""},
        {"X.Op(true)", binding("X", "Op", Value::of_bool(true)), ""},
        {"X.Op(\"a \\\"b\\\" c\")", binding("X", "Op", Value::of_text("a \"b\" c")), ""},
        // Child steps on each form.
        {"ModeSelection.ModeButtons[1]/#2",
         field("ModeSelection", {member("ModeButtons"), index(1)}, {child(2)}), ""},
        {"MainPanel/#0", name("MainPanel", {child(0)}), ""},
        // Names before the first /#N belong to the path, names after it are steps.
        {"Level3/CamPos1/#0/Lock", path({"Level3", "CamPos1"}, {child(0), child("Lock")}), ""},
        {"Shop.Items[0]/Icon/#1", field("Shop", {member("Items"), index(0)}, {child("Icon"), child(1)}),
         ""},
        {"Menu.Open()/#3", binding("Menu", "Open", std::nullopt, {child(3)}), ""},
    };
    for (const auto& c : cases) {
        // Adds the case text to any failure reported in this pass of the loop, including those
        // recorded inside parse_one.
        SCOPED_TRACE(c.text);
        const auto cmd = parse_one("tap " + c.text);
        // parse_one has already recorded the failure, so the loop skips this case and still runs
        // the others.
        if (!cmd) continue;
        EXPECT_EQ(cmd->target, c.expected);
        const std::string canonical = c.canonical.empty() ? c.text : c.canonical;
        EXPECT_EQ(cmd->target.to_string(), canonical);
        // The canonical form reads back as the same structure.
        const auto again = parse_one("tap " + canonical);
        if (again) {
            // Compared with the hand-built structure, not with the first parse, so that a mistake
            // shared by both parses still shows.
            EXPECT_EQ(again->target, c.expected);
        }
    }
}

// ---------------------------------------------------------------- good lines

struct GoodCase {
    // The complete line, with the command word, unlike TargetCase.
    std::string line;
    CommandKind kind;
    std::string canonical;  // empty: same as line
};

// Runs each sample line through parse, print, parse and print. The table has at least one line for
// each command word; a new command belongs here as well.
TEST(ScenarioScriptCommands, EveryKindParsesAndPrintsBack) {
    // Rows with a third column are accepted in a looser form than the one printed. Pref Coins=500
    // gains blanks around the sign, and open GamePlay 1 gains quotes because the name holds a
    // blank. Negative zero prints as plain 0, and leading, trailing and repeated blanks go. Speed
    // 1.0 must keep its ".0", or it would read back as an int. The zero durations and frame counts
    // mark the lowest values accepted.
    const std::vector<GoodCase> cases = {
        {"pref Coins = 500", CommandKind::Pref, ""},
        {"pref Coins=500", CommandKind::Pref, "pref Coins = 500"},
        {"pref \"Sound Volume\" = 0.5", CommandKind::Pref, ""},
        {"pref Name = \"Ann\"", CommandKind::Pref, ""},
        {"file Data.json \"{broken\"", CommandKind::File, ""},
        {"file saves/slot1.json \"{}\"", CommandKind::File, ""},
        {"start", CommandKind::Start, ""},
        {"open MainMenu", CommandKind::Open, ""},
        {"open \"GamePlay 1\"", CommandKind::Open, ""},
        {"open GamePlay 1", CommandKind::Open, "open \"GamePlay 1\""},
        {"relaunch", CommandKind::Relaunch, ""},
        {"crash", CommandKind::Crash, ""},
        {"back", CommandKind::Back, ""},
        {"wait 4", CommandKind::Wait, ""},
        {"wait 0.25", CommandKind::Wait, ""},
        {"wait 0", CommandKind::Wait, ""},
        {"frames 10", CommandKind::Frames, ""},
        {"frames 0", CommandKind::Frames, ""},
        {"until shown MainMenu.MainPanel", CommandKind::Until, ""},
        {"until scene GamePlay within 15", CommandKind::Until, ""},
        {"tap MainMenu.Play()", CommandKind::Tap, ""},
        {"press Car_Controller.Brake()", CommandKind::Press, ""},
        {"release Car_Controller.Brake()", CommandKind::Release, ""},
        {"slide Options.VolumeSlider 0.5", CommandKind::Slide, ""},
        {"enter BathroomWashZone", CommandKind::Enter, ""},
        {"leave BathroomWashZone", CommandKind::Leave, ""},
        {"hand Kitchen/Fridge", CommandKind::Hand, ""},
        {"put Ball in Goal", CommandKind::Put, ""},
        {"stick -1 0.5 2", CommandKind::Stick, ""},
        {"swipe 640 630 709 371 0.2", CommandKind::Swipe, ""},
        {"swipe 0 0 1280 720 0", CommandKind::Swipe, ""},
        {"stick -0 0 1", CommandKind::Stick, "stick 0 0 1"},  // found by fuzzing: -0 printed back as -0 read as 0
        {"wait -0.0", CommandKind::Wait, "wait 0"},
        {"open \"Gam\\nic\"", CommandKind::Open, ""},  // found by fuzzing: a line break printed back bare
        {"call momtalkscene.StartTalk()", CommandKind::Call, ""},
        {"call MainMenu.SetModeIndex(1)", CommandKind::Call, ""},
        {"set LevelSelectionHandler.Level_No 3", CommandKind::Set, ""},
        {"set Game_Controller.Speed 1.0", CommandKind::Set, ""},
        {"set Game_Controller.Paused true", CommandKind::Set, ""},
        {"set Game_Controller.Name \"Bob\"", CommandKind::Set, ""},
        {"network off", CommandKind::Network, ""},
        {"network on", CommandKind::Network, ""},
        {"ads nofill", CommandKind::Ads, ""},
        {"ads fill", CommandKind::Ads, ""},
        {"date 2024-02-29", CommandKind::Date, ""},
        {"expect shown MainMenu.MainPanel", CommandKind::Expect, ""},
        {"shot out/level0.png", CommandKind::Shot, ""},
        {"shot \"my shots/a.png\"", CommandKind::Shot, ""},
        {"autoplay", CommandKind::Autoplay, ""},
        {"autoplay within 90", CommandKind::Autoplay, ""},
        {"  \t tap   X  ", CommandKind::Tap, "tap X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto cmd = parse_one(c.line);
        // As above, a failed parse is already on record and there is nothing to compare.
        if (!cmd) continue;
        EXPECT_EQ(cmd->kind, c.kind);
        const std::string canonical = c.canonical.empty() ? c.line : c.canonical;
        EXPECT_EQ(cmd->to_string(), canonical);
        const auto again = parse_one(canonical);
        if (again) {
            // Compares text with text: printing a canonical line must give that same line. The
            // fields themselves are not compared here, only the kind above and the printed form.
            EXPECT_EQ(again->to_string(), canonical);
        }
    }
}

// The strings leave out the leading "expect ", because an expectation prints without it. There is
// no column for a canonical form: each entry is already written the way it is printed.
TEST(ScenarioScriptCommands, EveryExpectationParsesAndPrintsBack) {
    // Pref has two near twins: a bare absent asks that the key does not exist, while "absent" in
    // quotes is a text value. The quotes therefore have to survive printing.
    const std::vector<std::pair<std::string, ExpectKind>> cases = {
        {"shown Game_Controller.LevelCompMsg", ExpectKind::Shown},
        {"hidden MainPanel", ExpectKind::Hidden},
        {"text Character_Controller.NextObjective \"Wash your hands.\"", ExpectKind::Text},
        {"field LevelSelectionHandler.Level_No 2", ExpectKind::Field},
        {"field Game_Controller.Paused false", ExpectKind::Field},
        {"field Game_Controller.Name \"Bob\"", ExpectKind::Field},
        {"same Game_Controller.Player Game_Controller.playerfather", ExpectKind::Same},
        {"fill Game_Controller.Timer 0.5", ExpectKind::Fill},
        {"value Options.VolumeSlider 1", ExpectKind::Value},
        {"interactable ModeSelection.ModeButtons[1]", ExpectKind::Interactable},
        {"notinteractable ModeSelection.ModeButtons[2]", ExpectKind::NotInteractable},
        {"anim Mother \"Idle\"", ExpectKind::Anim},
        {"pref Coins 500", ExpectKind::Pref},
        {"pref Coins absent", ExpectKind::Pref},
        {"pref Volume 0.5", ExpectKind::Pref},
        {"pref Name \"absent\"", ExpectKind::Pref},
        {"scene MainMenu", ExpectKind::Scene},
        {"scene \"GamePlay 1\"", ExpectKind::Scene},
        {"timescale 0", ExpectKind::TimeScale},
        {"log \"saved\"", ExpectKind::Log},
        {"nolog \"error\"", ExpectKind::NoLog},
        {"event \"_level_complete\"", ExpectKind::Event},
        {"url \"rate\"", ExpectKind::Url},
        {"sound \"engine\"", ExpectKind::Sound},
        {"file Data.json \"\\\"Coins\\\":500\"", ExpectKind::File},
        {"not scene MainMenu", ExpectKind::Not},
    };
    for (const auto& [rest, kind] : cases) {
        SCOPED_TRACE(rest);
        const auto cmd = parse_one("expect " + rest);
        if (!cmd) continue;
        EXPECT_EQ(cmd->kind, CommandKind::Expect);
        EXPECT_EQ(cmd->expectation.kind, kind);
        EXPECT_EQ(cmd->expectation.to_string(), rest);
        const auto again = parse_one("expect " + cmd->expectation.to_string());
        if (again) {
            // Here the structures are compared after the round trip, so a field that the printer
            // drops is noticed if it takes part in the comparison.
            EXPECT_EQ(again->expectation, cmd->expectation);
        }
    }
}

// ---------------------------------------------------------------- typed arguments

TEST(ScenarioScriptArguments, ValuesKeepTheirKind) {
    // The kind follows from how the value is written, not from the command or the size of the
    // number: 1.0 is a float, 500 an int, "500" a text. Even slide, which takes any number, stores
    // a plain 1 as an int.
    const struct {
        std::string line;
        Value expected;
    } cases[] = {
        {"pref Coins = 500", Value::of_int(500)},
        {"pref Coins = -3", Value::of_int(-3)},
        {"pref Volume = 0.5", Value::of_float(0.5)},
        {"pref Volume = 1.0", Value::of_float(1.0)},
        {"pref Name = \"500\"", Value::of_text("500")},
        {"set A.b true", Value::of_bool(true)},
        {"set A.b false", Value::of_bool(false)},
        {"set A.b \"true\"", Value::of_text("true")},
        {"slide A.b 1", Value::of_int(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto cmd = parse_one(c.line);
        // No else branch is needed, since parse_one reports the failure itself.
        if (cmd) {
            EXPECT_EQ(cmd->value, c.expected);
        }
    }
    const auto absent = parse_one("expect pref Coins absent");
    // ASSERT stops the test here when parsing failed; the lines below dereference the optional.
    ASSERT_TRUE(absent);
    EXPECT_TRUE(absent->expectation.pref_absent());
    EXPECT_EQ(absent->expectation.name, "Coins");
    // Only the unquoted word means that the key is missing. The quoted one is an ordinary value
    // that a preference may really hold.
    const auto quoted_absent = parse_one("expect pref Coins \"absent\"");
    ASSERT_TRUE(quoted_absent);
    EXPECT_FALSE(quoted_absent->expectation.pref_absent());
}

TEST(ScenarioScriptArguments, TextEscapes) {
    // \\n is a backslash and an n; \n a line break; \" a quote.
    const auto cmd = parse_one(R"(expect text A "say \"hi\"\\n\nnext")");
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->expectation.text, "say \"hi\"\\n\nnext");
    // Printing must put the escapes back, so the result is one line again and can stand in a
    // script.
    EXPECT_EQ(cmd->expectation.to_string(), R"(text A "say \"hi\"\\n\nnext")");

    const auto file = parse_one(R"(file "Data.json" "{\"Coins\": 5}")");
    ASSERT_TRUE(file);
    // The file name may be quoted too, and is stored without its quotes.
    EXPECT_EQ(file->name, "Data.json");
    EXPECT_EQ(file->content, "{\"Coins\": 5}");

    // A '#' inside a text is no comment, a blank inside it no separator.
    const auto log = parse_one("expect log \"#1  done\"");
    ASSERT_TRUE(log);
    // Both blanks survive: runs of blanks are collapsed between words, not within a text.
    EXPECT_EQ(log->expectation.text, "#1  done");
}

TEST(ScenarioScriptArguments, NumbersOfTimeInputAndDate) {
    const auto stick = parse_one("stick -1 0.5 2.5");
    ASSERT_TRUE(stick);
    // The two axes get different values so that a mix-up of X and Y cannot pass.
    EXPECT_DOUBLE_EQ(stick->x, -1.0);
    EXPECT_DOUBLE_EQ(stick->y, 0.5);
    EXPECT_DOUBLE_EQ(stick->seconds, 2.5);

    const auto swipe = parse_one("swipe 640 630.5 709 371 0.25");
    ASSERT_TRUE(swipe);
    // Four different coordinates, again to expose swapped fields. The start point goes to x and y,
    // the end point to x2 and y2; fractions of a point are kept.
    EXPECT_DOUBLE_EQ(swipe->x, 640);
    EXPECT_DOUBLE_EQ(swipe->y, 630.5);
    EXPECT_DOUBLE_EQ(swipe->x2, 709);
    EXPECT_DOUBLE_EQ(swipe->y2, 371);
    EXPECT_DOUBLE_EQ(swipe->seconds, 0.25);

    // autoplay: 0 stands for the level's own countdown.
    const auto level = parse_one("autoplay");
    ASSERT_TRUE(level);
    // The 0 is free for this meaning because "autoplay within 0" is refused as an error, so a
    // script cannot ask for a limit of 0 by hand.
    EXPECT_DOUBLE_EQ(level->seconds, 0.0);
    const auto within = parse_one("autoplay within 45.5");
    ASSERT_TRUE(within);
    EXPECT_DOUBLE_EQ(within->seconds, 45.5);

    const auto frames = parse_one("frames 600");
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->frames, 600);

    const auto date = parse_one("date 2024-02-29");
    ASSERT_TRUE(date);
    // 29 February exists in 2024, a leap year; the same day in 2023 is among the bad lines. The
    // outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(date->date, (CalendarDate{2024, 2, 29}));

    const auto put = parse_one("put Walker in Level3/Door");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->target, name("Walker"));
    // Put is the command with two targets: what stands before "in" goes to target, what follows it
    // goes to zone.
    EXPECT_EQ(put->zone, path({"Level3", "Door"}));

    const auto net = parse_one("network off");
    ASSERT_TRUE(net);
    EXPECT_EQ(net->network, NetworkState::Off);
    const auto ads = parse_one("ads nofill");
    ASSERT_TRUE(ads);
    EXPECT_EQ(ads->ads, AdFill::NoFill);
}

TEST(ScenarioScriptArguments, SceneNamesQuotedOrRestOfLine) {
    // Three spellings of one name. Without quotes the name runs to the end of the line, blanks
    // inside it included, but the blanks before and after it are dropped.
    for (const std::string line : {"open GamePlay 1", "open \"GamePlay 1\"", "open   GamePlay 1  "}) {
        const auto cmd = parse_one(line);
        if (cmd) {
            // The line is printed by hand because this loop sets no SCOPED_TRACE.
            EXPECT_EQ(cmd->name, "GamePlay 1") << line;
        }
    }
    const auto scene = parse_one("expect scene GamePlay 1");
    ASSERT_TRUE(scene);
    // The same rule holds for a scene name inside an expectation.
    EXPECT_EQ(scene->expectation.name, "GamePlay 1");
}

// ---------------------------------------------------------------- until and not

TEST(ScenarioScriptUntil, WithinIsOptional) {
    const auto plain = parse_one("until shown MainMenu.MainPanel");
    ASSERT_TRUE(plain);
    // Leaving out the limit fills in the default at parse time, so whoever reads the command finds
    // a usable number and needs no special case.
    EXPECT_DOUBLE_EQ(plain->seconds, kDefaultUntilSeconds);
    EXPECT_EQ(plain->expectation.kind, ExpectKind::Shown);
    EXPECT_EQ(plain->expectation.target, field("MainMenu", {member("MainPanel")}));

    const auto within = parse_one("until scene GamePlay within 15");
    ASSERT_TRUE(within);
    EXPECT_DOUBLE_EQ(within->seconds, 15.0);
    EXPECT_EQ(within->expectation.kind, ExpectKind::Scene);
    EXPECT_EQ(within->expectation.name, "GamePlay");

    // The scene name runs up to the `within`, not to the end of the line.
    const auto spaced = parse_one("until scene GamePlay 1 within 0.5");
    ASSERT_TRUE(spaced);
    // The unquoted name takes the 1 but has to stop before the limit: "GamePlay 1 within 0.5"
    // splits into the name GamePlay 1 and 0.5 seconds.
    EXPECT_EQ(spaced->expectation.name, "GamePlay 1");
    EXPECT_DOUBLE_EQ(spaced->seconds, 0.5);

    // `within` inside a text or a target is no time limit.
    const auto text = parse_one("until log \"within 5\"");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->expectation.text, "within 5");
    // The quoted words must not be taken for a limit, so the default still applies.
    EXPECT_DOUBLE_EQ(text->seconds, kDefaultUntilSeconds);
}

TEST(ScenarioScriptUntil, NotNestsAnyExpectation) {
    // Each not holds the expectation after it, while the closing "within 3" belongs to the until
    // command as a whole and not to the innermost test.
    const auto cmd = parse_one("until not not text Hud/Score \"10\" within 3");
    ASSERT_TRUE(cmd);
    const Expectation& outer = cmd->expectation;
    ASSERT_EQ(outer.kind, ExpectKind::Not);
    // Both levels are checked with ASSERT before they are followed, as the pointer is dereferenced
    // right after.
    ASSERT_TRUE(outer.negated);
    ASSERT_EQ(outer.negated->kind, ExpectKind::Not);
    ASSERT_TRUE(outer.negated->negated);
    // A reference into cmd, valid only as long as cmd lives.
    const Expectation& inner = *outer.negated->negated;
    EXPECT_EQ(inner.kind, ExpectKind::Text);
    EXPECT_EQ(inner.target, path({"Hud", "Score"}));
    EXPECT_EQ(inner.text, "10");
    EXPECT_DOUBLE_EQ(cmd->seconds, 3.0);
    EXPECT_EQ(cmd->to_string(), "until not not text Hud/Score \"10\" within 3");

    // Nested expectations compare by content, not by pointer.
    const auto same = parse_one("until not not text Hud/Score \"10\"");
    const auto other = parse_one("until not not text Hud/Score \"11\"");
    ASSERT_TRUE(same && other);
    // These two commands differ in their limits, 3 seconds against the default, yet their
    // expectations are equal: the limit is stored on the command, outside the expectation.
    EXPECT_EQ(same->expectation, cmd->expectation);
    EXPECT_FALSE(other->expectation == cmd->expectation);

    // Eight levels are allowed (nine is an error, see the bad lines).
    EXPECT_TRUE(parse_one("expect not not not not not not not not shown A"));
}

// ---------------------------------------------------------------- bad lines

struct BadCase {
    std::string line;
    std::string error;  // without the "x.scn:1: " prefix
};

// The exact wording is compared, so changing a message in the parser means changing its row here
// too.
TEST(ScenarioScriptErrors, BadLinesNameFileLineAndFault) {
    // The messages list the kinds in this fixed order, with not at the end. A new kind has to be
    // added here at the same place.
    const std::string kinds =
        "shown, hidden, text, field, same, fill, value, interactable, notinteractable, anim, "
        "pref, scene, timescale, log, nolog, event, url, sound, file, not";
    // A number is an optional minus and digits, with digits on both sides of any point; a plus
    // sign, exponent, hex form or unit is refused. Range ends are allowed: 1280 is a good X, 1281
    // is not. The frame limit equals the time limit at 60 frames a second: 3600 x 60 = 216000. The
    // last row has 4 + 500 = 504 bytes; 200 are shown, that is 4 and 196 x's, and 304 are counted
    // as left. The control byte counts as one, though it prints as four characters.
    const std::vector<BadCase> cases = {
        // Commands and lexing.
        {"tapp X", "unknown command \"tapp\""},
        {"Tap X", "unknown command \"Tap\""},
        {"wait.5", "unknown command \"wait.5\""},
        {"start now", "unexpected \"now\" after start"},
        {"wait 4 # not a comment here", "unexpected \"# not a comment here\" after wait 4"},
        {"expect text A \"open", "unterminated text"},
        {"expect text A \"ends in \\", "unterminated text"},
        {"expect log \"tab\\t\"", "unknown escape \"\\\\t\" in text (use \\\", \\\\ or \\n)"},
        {"ta\x01p X", "unknown command \"ta\\x01p\""},
        // Numbers.
        {"wait", "wait takes a number of seconds"},
        {"wait soon", "wait takes a number of seconds"},
        {"wait 1.2.3", "bad number \"1.2.3\" for wait"},
        {"wait 1e3", "bad number \"1e3\" for wait"},
        {"wait 0x10", "bad number \"0x10\" for wait"},
        {"wait .5", "bad number \".5\" for wait"},
        {"wait 5.", "bad number \"5.\" for wait"},
        {"wait +1", "bad number \"+1\" for wait"},
        {"wait 4s", "bad number \"4s\" for wait"},
        {"wait 4(", "bad number \"4(\" for wait"},
        {"wait 99999999999999999999", "bad number \"99999999999999999999\" for wait"},
        {"wait -1", "wait seconds must not be negative"},
        {"frames 2.5", "frames takes a non-negative whole number"},
        {"frames -1", "frames takes a non-negative whole number"},
        {"stick 2 0 1", "stick X must be between -1 and 1"},
        {"stick 0 -1.5 1", "stick Y must be between -1 and 1"},
        {"stick 0 0 -1", "stick seconds must not be negative"},
        {"stick 0 0", "stick takes X Y SECONDS"},
        {"swipe 1281 0 0 0 1", "swipe X1 must be between 0 and 1280"},
        {"swipe 0 -1 0 0 1", "swipe Y1 must be between 0 and 720"},
        {"swipe 0 0 0 721 1", "swipe Y2 must be between 0 and 720"},
        {"swipe 0 0 10 10 -1", "swipe seconds must not be negative"},
        {"swipe 0 0 10 10", "swipe takes X1 Y1 X2 Y2 SECONDS (points of the 1280 x 720 frame)"},
        {"autoplay 90", "autoplay takes [within SECONDS]"},
        {"autoplay within", "within takes a number of seconds"},
        {"autoplay within 0", "autoplay within needs more than 0 seconds"},
        {"autoplay within 9 more", "unexpected \"more\" after autoplay within 9"},
        {"slide A.b loud", "slide takes TARGET NUMBER"},
        // Launch set-up.
        {"pref Coins 500", "pref takes KEY = VALUE (an int, a float or a \"text\")"},
        {"pref Coins = true", "pref takes KEY = VALUE (an int, a float or a \"text\")"},
        {"pref Coins =", "pref takes KEY = VALUE (an int, a float or a \"text\")"},
        {"pref Coins = 3000000000", "pref value 3000000000 is out of range for an int"},
        {"file Data.json", "file takes NAME \"CONTENT\""},
        {"file ../outside.json \"x\"", "file name \"../outside.json\" must stay inside the data folder"},
        {"file /etc/passwd \"x\"", "file name \"/etc/passwd\" must stay inside the data folder"},
        {"file a/../../b \"x\"", "file name \"a/../../b\" must stay inside the data folder"},
        {"expect file ../x \"y\"", "file name \"../x\" must stay inside the data folder"},
        {"open", "open takes a SCENE name"},
        {"open \"GamePlay 1\" now", "unexpected \"now\" after open \"GamePlay 1\""},
        // Targets.
        {"tap", "tap takes a TARGET"},
        {"tap X.", "bad target \"X.\" for tap: expected a member name after \".\""},
        {"tap X.a[", "bad target \"X.a[\" for tap: expected a list index (0 or more) after \"[\""},
        {"tap X.a[-1]", "bad target \"X.a[-1]\" for tap: expected a list index (0 or more) after \"[\""},
        {"tap X.a[1", "bad target \"X.a[1\" for tap: expected \"]\" after the list index"},
        {"tap X[1]", "bad target \"X[1]\" for tap: unexpected \"[\""},
        {"tap X/", "bad target \"X/\" for tap: expected a child name or #N after \"/\""},
        {"tap X/#", "bad target \"X/#\" for tap: expected a child number (0 or more) after \"/#\""},
        {"tap X/#-1", "bad target \"X/#-1\" for tap: expected a child number (0 or more) after \"/#\""},
        {"tap .X", "bad target \".X\" for tap: expected a name"},
        {"tap X.a.Op()", "bad target \"X.a.Op()\" for tap: a binding is SCRIPT.OPERATION(ARG)"},
        {"tap X.Op(", "bad target \"X.Op(\" for tap: expected an argument or \")\""},
        {"tap X.Op(1", "bad target \"X.Op(1\" for tap: expected \")\" after the argument"},
        {"tap X.Op(1.2.3)", "bad target \"X.Op(1.2.3)\" for tap: bad number \"1.2.3\" in the argument"},
        {"tap X.Op(Y)",
         "bad target \"X.Op(Y)\" for tap: the argument must be a number, true/false or a \"text\""},
        {"tap X Y", "unexpected \"Y\" after tap X"},
        {"put Ball into Goal", "put takes TARGET in ZONE"},
        {"put Ball in", "put takes TARGET in ZONE"},
        {"call momtalkscene", "call takes SCRIPT.OPERATION(ARG)"},
        {"call X.Op()/#1", "call takes SCRIPT.OPERATION(ARG)"},
        {"set Foo 5", "set needs a field (SCRIPT.FIELD), not \"Foo\""},
        {"set A.b maybe", "set takes SCRIPT.FIELD VALUE (a number, true/false or a \"text\")"},
        // Device.
        {"network maybe", "network takes on or off"},
        {"ads", "ads takes fill or nofill"},
        {"date 24-1-1", "date takes YYYY-MM-DD"},
        {"date 2024-1-01", "date takes YYYY-MM-DD"},
        {"date 2023-02-29", "date 2023-02-29 is not a real calendar date"},
        {"date 2024-04-31", "date 2024-04-31 is not a real calendar date"},
        {"date 2024-13-01", "date 2024-13-01 is not a real calendar date"},
        {"shot a.jpg", "shot takes a path ending in .png"},
        {"shot .png", "shot takes a path ending in .png"},
        // Expectations.
        {"expect", "expect needs a kind: " + kinds},
        {"expect shwn A", "unknown expectation \"shwn\"; expect needs a kind: " + kinds},
        {"expect not", "expect not needs a kind: " + kinds},
        {"expect shown", "expect shown takes a TARGET"},
        {"expect text A hello", "expect text takes TARGET \"TEXT\""},
        {"expect field A 1", "expect field needs a field (SCRIPT.FIELD), not \"A\""},
        {"expect fill A.b 1.2.3", "bad number \"1.2.3\" for expect fill"},
        {"expect not fill A.b x", "expect not fill takes TARGET NUMBER"},
        {"expect pref Coins gone", "expect pref takes KEY VALUE or KEY absent"},
        {"expect log hi", "expect log takes a \"TEXT\""},
        {"expect same A", "expect same takes TARGET TARGET"},
        {"until", "until needs a kind: " + kinds},
        {"until within 5", "until needs a kind: " + kinds},
        {"until shown X within", "within takes a number of seconds"},
        {"until shown X within -2", "within seconds must not be negative"},
        {"until shown X Y within 2", "unexpected \"Y\" after until shown X"},
        {"expect not not not not not not not not not shown A", "too many nested \"not\" (at most 8)"},
        // Time is bounded: an hour of play at most.
        {"wait 99999999999", "wait seconds must be at most 3600 (an hour of play)"},
        {"wait 3600.5", "wait seconds must be at most 3600 (an hour of play)"},
        {"frames 216001", "frames must be at most 216000 (an hour of play)"},
        {"until shown X within 4000", "within seconds must be at most 3600 (an hour of play)"},
        {"stick 1 0 1e9", "bad number \"1e9\" for stick"},
        {"stick 1 0 7200", "stick seconds must be at most 3600 (an hour of play)"},
        // Quoted echoes of a line are cut and show control bytes.
        {"tap\x01" + std::string(500, 'x'), "unknown command \"tap\\x01" + std::string(196, 'x') + " ... (304 more bytes)\""},
    };
    for (const auto& c : cases) {
        // first_error returns a placeholder for an accepted line, so such a line fails here as
        // well. EXPECT lets the rest of the table run.
        EXPECT_EQ(first_error(c.line), "x.scn:1: " + c.error) << c.line;
    }
}

// ---------------------------------------------------------------- whole files

TEST(ScenarioScriptFile, LongLinesAndLongFilesStopAtTheirBounds) {
    // The long line sits between two good ones, which shows that it costs one error with the right
    // line number and does not disturb its neighbours.
    ParseResult r = parse_scenario("start\nexpect log \"" + std::string(5000, 'x') + "\"\nwait 1\n", "big.scn");
    ASSERT_EQ(r.errors.size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this is a test for a prefix.
    EXPECT_EQ(r.errors[0].rfind("big.scn:2: the line is longer than 4096 characters: expect log \"xxx", 0), 0u) << r.errors[0];
    // The message quotes only the start of the line. Quoted whole, it would be over 5000
    // characters.
    EXPECT_LT(r.errors[0].size(), 200u);

    std::string many;
    for (int i = 0; i < 100005; ++i) many += "frames 1\n";
    r = parse_scenario(many, "many.scn");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "many.scn:100001: more than 100000 commands in one file; the rest is not read");
}

TEST(ScenarioScriptFile, PrintableTextEscapesControlBytesAndCutsLongRuns) {
    // The length 8 is given because the text holds a zero byte; built from the pointer alone, the
    // string would end after the a.
    EXPECT_EQ(printable(std::string("a\0b\x1b[2J\n", 8)), "a\\x00b\\x1b[2J\\x0a");
    // The pair c3 a9 is a complete UTF-8 character. The last c3 begins a character whose second
    // byte never comes, so it is escaped, as is ff, which cannot occur in UTF-8.
    EXPECT_EQ(printable("caf\xc3\xa9 \xff\xc3"), "caf\xc3\xa9 \\xff\\xc3");  // UTF-8 stays, stray bytes do not
    // The second argument is the number of bytes to keep: 1000 - 300 leaves 700 to be counted in
    // the note.
    EXPECT_EQ(printable(std::string(1000, 'y'), 300), std::string(300, 'y') + " ... (700 more bytes)");
}

TEST(ScenarioScriptFile, ReportsEveryBadLineInOrder) {
    const std::string text =
        "start\n"
        "tapp X\n"
        "# a comment\n"
        "wait 1.2.3\n"
        "\n"
        "tap MainMenu.Play()\n"
        "stick 3 0 1\n";
    const ParseResult r = parse_scenario(text, "level0.scn");
    EXPECT_FALSE(r.ok());
    // Parsing goes on after a bad line, so that an author sees the faults of a script in one run.
    EXPECT_EQ(r.errors, (std::vector<std::string>{
                            "level0.scn:2: unknown command \"tapp\"",
                            "level0.scn:4: bad number \"1.2.3\" for wait",
                            "level0.scn:7: stick X must be between -1 and 1",
                        }));
    // Nothing of a broken file may run.
    EXPECT_TRUE(r.script.commands.empty());
}

TEST(ScenarioScriptFile, ErrorsGoToTheDebugLog) {
    // The log is shared with the rest of the program and parsing bad text writes to it. Without
    // clearing it first, errors left by earlier tests would spoil the count below.
    debug_log().clear();
    parse_scenario("wait\n", "x.scn");
    EXPECT_TRUE(debug_log().contains("x.scn:1: wait takes a number of seconds"));
    EXPECT_EQ(debug_log().count_errors(), 1u);
}

TEST(ScenarioScriptFile, CommentsBlanksAndLineEndings) {
    // Byte order mark, CRLF endings, indented comment, blank-only lines, no
    // newline at the end.
    const std::string text = "\xEF\xBB\xBFstart\r\n   # indented comment\r\n \t \r\n\r\n  wait 2  \r\nframes 3";
    const ParseResult r = parse_scenario(text, "crlf.scn");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    ASSERT_EQ(r.script.commands.size(), 3u);
    EXPECT_EQ(r.script.file, "crlf.scn");
    const Command& wait = r.script.commands[1];
    EXPECT_EQ(wait.kind, CommandKind::Wait);
    // Each command carries its own file and line, so a failure can be traced to the script from
    // the command alone.
    EXPECT_EQ(wait.file, "crlf.scn");
    EXPECT_EQ(wait.line, 5);
    // The stored text has lost the indentation, the blanks at the end and the carriage return.
    EXPECT_EQ(wait.text, "wait 2");
    EXPECT_EQ(r.script.commands[2].line, 6);

    // A text without commands is valid and not an error; this is why parse_one has to check the
    // count as well.
    EXPECT_TRUE(parse_scenario("", "empty.scn").ok());
    EXPECT_TRUE(parse_scenario("# only a comment\n\n", "empty.scn").ok());
}

TEST(ScenarioScriptFile, TheReferenceExampleParses) {
    // The commands in this text have to be in canonical form, because the loop at the end compares
    // each one's printed form with its source. A stray blank or a needless quote would fail there.
    const std::string example = R"(# fresh install: finish the first family level
start
until shown MainMenu.MainPanel
tap MainMenu.Play()
tap MainMenu.SetModeIndex(0)
tap MainMenu.NextFromModes()
tap MotherSelection.SelectMom()
tap CarSelectionGarage.SelectCar()
tap LevelSelectionHandler.GameStart()
until scene GamePlay within 15
tap Game_Controller.skip()
tap Game_Controller.Game_Start()
expect text Character_Controller.NextObjective "Please go to bathroom and wash your hands and mouth."
# the scene's zone in the bathroom that offers the wash button
enter BathroomWashZone
tap Game_Controller.WashMouth()
wait 4
expect shown Game_Controller.LevelCompMsg
wait 3
expect shown Game_Controller.CompletedPanel
expect pref Coins 500
expect pref UnlockFamilyLevel 1
)";
    const ParseResult r = parse_scenario(example, "example.scn");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    const auto& cmds = r.script.commands;
    // Later checks use fixed positions, so adding or removing a command above shifts them.
    ASSERT_EQ(cmds.size(), 20u);

    EXPECT_EQ(cmds[0].kind, CommandKind::Start);
    EXPECT_EQ(cmds[0].line, 2);
    EXPECT_EQ(cmds[3].target, binding("MainMenu", "SetModeIndex", Value::of_int(0)));
    EXPECT_EQ(cmds[8].kind, CommandKind::Until);
    EXPECT_EQ(cmds[8].expectation.name, "GamePlay");
    EXPECT_DOUBLE_EQ(cmds[8].seconds, 15.0);
    EXPECT_EQ(cmds[11].expectation.kind, ExpectKind::Text);
    EXPECT_EQ(cmds[11].expectation.text, "Please go to bathroom and wash your hands and mouth.");
    EXPECT_EQ(cmds[12].kind, CommandKind::Enter);
    EXPECT_EQ(cmds[12].line, 15);
    EXPECT_EQ(cmds[12].target, name("BathroomWashZone"));
    EXPECT_DOUBLE_EQ(cmds[14].seconds, 4.0);
    EXPECT_EQ(cmds[18].expectation.name, "Coins");
    EXPECT_EQ(cmds[18].expectation.value, Value::of_int(500));
    EXPECT_EQ(cmds[19].text, "expect pref UnlockFamilyLevel 1");
    // Every line prints back exactly as written.
    for (const Command& c : cmds) EXPECT_EQ(c.to_string(), c.text);
}

// Gives each test a folder of its own, made before it runs and removed afterwards. Tests that
// parse text in memory do not need it.
class ScenarioScriptFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, so the tests of this fixture do not share
        // files.
        m_dir = std::filesystem::temp_directory_path() /
                ("hs_scenario_script_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left. A folder that does not exist is no error
        // for remove_all.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Writes a file straight into the test's folder and returns its full path. Subfolders are not
    // created, so the name must be a plain file name.
    std::filesystem::path write(const std::string& file, const std::string& text) {
        const auto p = m_dir / file;
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the parser opens it. Binary mode keeps the line endings
        // exactly as given.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    // Set in SetUp, so it is valid only while a test of this fixture runs.
    std::filesystem::path m_dir;
};

TEST_F(ScenarioScriptFileOnDisk, ReadsAndNamesTheFile) {
    const auto good = write("good.scn", "start\nwait 1\n");
    const ParseResult ok = parse_scenario_file(good);
    ASSERT_TRUE(ok.ok());
    // The name is the full path as passed in, not just the last part, and the commands carry the
    // same one.
    EXPECT_EQ(ok.script.file, good.string());
    ASSERT_EQ(ok.script.commands.size(), 2u);
    EXPECT_EQ(ok.script.commands[1].file, good.string());

    const auto bad = write("bad.scn", "start\nwait x\n");
    const ParseResult err = parse_scenario_file(bad);
    ASSERT_EQ(err.errors.size(), 1u);
    // Content errors read as they do for text in memory, with the path in place of the given name.
    EXPECT_EQ(err.errors[0], bad.string() + ":2: wait takes a number of seconds");
}

TEST_F(ScenarioScriptFileOnDisk, UnreadableFileIsOneError) {
    const auto missing = m_dir / "missing.scn";
    const ParseResult r = parse_scenario_file(missing);
    ASSERT_EQ(r.errors.size(), 1u);
    // Nothing was read, so the message has the path but no line number. The failure comes back in
    // errors like a bad line, and callers need only one check.
    EXPECT_EQ(r.errors[0], missing.string() + ": cannot read scenario file: no such file");
    EXPECT_TRUE(r.script.commands.empty());

    // A folder does exist, so it gets a reason of its own instead of "no such file".
    const ParseResult dir = parse_scenario_file(m_dir);
    ASSERT_EQ(dir.errors.size(), 1u);
    EXPECT_EQ(dir.errors[0], m_dir.string() + ": cannot read scenario file: it is a folder");
}

}  // namespace
}  // namespace hs::scenario
