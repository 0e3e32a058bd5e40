#pragma once
// Scenario files: the plain-text scripts the headless runner plays
// (`homesteps scenario FILE...`). This is only the parser: text in, typed
// commands out, with every syntax error of a file reported before anything
// runs. The language is a stable contract; SCENARIOS.md says what each
// command does when it runs.
//
// Lexical choices the language leaves open, fixed here:
// - Numbers are decimal: an optional '-', digits, and optionally '.' and more
//   digits. `.5`, `5.`, `+1`, `1e3`, `0x10` and `12abc` are bad numbers.
// - Texts are double-quoted with the escapes \" \\ and \n; nothing else.
// - A '#' starts a comment only as the first non-blank character of a line.
// - Names, keys and paths with blanks must be quoted, except a scene name
//   (`open GamePlay 1`, `expect scene GamePlay 1`), which may also be the
//   rest of the line (for `until`, up to a trailing `within SECONDS`).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"

namespace hs::scenario {

// A literal is an hs::Value: 12 (Int), 0.5 (Float), true/false (Bool),
// "text" (Text); `expect pref KEY absent` holds no value.

// One step of a field chain after the script type: `.member` or `[index]`.
struct Access {
    enum class Kind { Member, Index };

    Kind kind = Kind::Member;
    std::string member;
    std::int64_t index = 0;

    friend bool operator==(const Access&, const Access&) = default;
};

// `/#N` (child number N, from 0) or `/NAME` after a target.
struct ChildStep {
    enum class Kind { Number, Name };

    Kind kind = Kind::Number;
    std::int64_t number = 0;
    std::string name;

    friend bool operator==(const ChildStep&, const ChildStep&) = default;
};

// Something a command acts on or checks, kept as parsed structure.
struct Target {
    enum class Kind {
        // One bare (or quoted) name: `momtalkscene`, `MainPanel`. It may be a
        // script type or an object name; the executor tries it first as a
        // script type, then as an object path.
        Name,
        // Two or more names joined by '/': `Level3/CamPos1`. Matched from a
        // root or any ancestor.
        Path,
        // A field of a script's live instance: `Game_Controller.CompletedPanel`,
        // `MotherSelection.Mothers[1].price`.
        Field,
        // A button bound to an operation: `MainMenu.SetModeIndex(2)`.
        Binding,
    };

    Kind kind = Kind::Name;
    std::vector<std::string> path;      // Name: one entry; Path: two or more
    std::string script;                 // Field, Binding
    std::vector<Access> chain;          // Field: starts with a Member
    std::string operation;              // Binding
    std::optional<Value> argument;      // Binding, when one is given
    // Child steps after the base. For Name/Path, leading `/NAME` parts belong
    // to the path; steps start at the first `/#N`.
    std::vector<ChildStep> children;

    const std::string& name() const { return path.front(); }  // Name only
    // As it would be written: `A.b[1]/#2`, `X.Op("t")`, `"Canvas (1)"/Button`.
    std::string to_string() const;

    friend bool operator==(const Target&, const Target&) = default;
};

enum class ExpectKind {
    Shown,
    Hidden,
    Text,
    Field,
    Same,
    Fill,
    Value,
    Interactable,
    NotInteractable,
    Anim,
    Pref,
    Scene,
    TimeScale,
    Log,
    NoLog,
    Event,
    Url,
    File,
    Not,
    Sound,
};

// One `expect` line without the word `expect` (also the condition of `until`).
struct Expectation {
    ExpectKind kind = ExpectKind::Shown;
    Target target;  // shown hidden text field same fill value interactable
                    // notinteractable anim
    Target other;   // same: the second target
    Value value;    // field fill value timescale pref; for `pref KEY absent`
                    // the Word "absent" (see pref_absent())
    std::string name;  // pref: key; scene: scene name; file: file name
    std::string text;  // text anim log nolog event url file
    std::shared_ptr<const Expectation> negated;  // not

    bool pref_absent() const { return kind == ExpectKind::Pref && value.is_none(); }
    std::string to_string() const;  // `shown MainMenu.MainPanel`, `not scene X`

    friend bool operator==(const Expectation& a, const Expectation& b);
};

enum class CommandKind {
    Pref,
    File,
    Start,
    Open,
    Relaunch,
    Crash,
    Wait,
    Frames,
    Until,
    Tap,
    Press,
    Release,
    Slide,
    Enter,
    Leave,
    Hand,
    Put,
    Stick,
    Back,
    Call,
    Set,
    Network,
    Ads,
    Date,
    Expect,
    Shot,
    Swipe,
    Autoplay,
};

enum class NetworkState { On, Off };
enum class AdFill { Fill, NoFill };

struct CalendarDate {
    int year = 0;
    unsigned month = 0;  // 1..12
    unsigned day = 0;    // 1..31, valid for the month and year

    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// `until` waits this long when the line gives no `within`.
inline constexpr double kDefaultUntilSeconds = 120.0;

// One line of a scenario. Only the fields of its kind are meaningful.
struct Command {
    CommandKind kind = CommandKind::Start;
    std::string file;  // the scenario's file name, as given to the parser
    int line = 0;      // 1-based
    std::string text;  // the line as written, without surrounding blanks

    // tap press release slide enter leave hand set; put: the body; call: a
    // Binding (the operation may also name a routine or stage to start).
    Target target;
    Target zone;  // put
    Value value;  // pref slide set
    std::string name;     // pref: key; file: file name; open: scene; shot: path
    std::string content;  // file
    double seconds = 0.0;  // wait stick swipe; until: `within` or kDefaultUntilSeconds;
                           // autoplay: `within`, or 0 for the level's countdown
    std::int64_t frames = 0;  // frames
    double x = 0.0;           // stick, -1..1; swipe: the press, in reference pixels
    double y = 0.0;           // stick, -1..1; swipe: the press
    double x2 = 0.0;          // swipe: the lift, in reference pixels
    double y2 = 0.0;          // swipe: the lift
    NetworkState network = NetworkState::On;
    AdFill ads = AdFill::Fill;
    CalendarDate date;
    Expectation expectation;  // expect until

    std::string to_string() const;  // canonical form of the line
};

// The word that starts a line of this kind: "tap", "expect", ...
std::string_view command_name(CommandKind kind);
std::string_view expect_name(ExpectKind kind);

struct Script {
    std::string file;
    std::vector<Command> commands;
};

// Either a script (errors empty) or the errors, one `FILE:LINE: message` per
// bad line, in line order; on errors the script holds no commands.
struct ParseResult {
    Script script;
    std::vector<std::string> errors;

    bool ok() const { return errors.empty(); }
};

// Each error is also written to the debug log.
ParseResult parse_scenario(std::string_view text, std::string_view file_name);
// A file that cannot be read gives one error naming it.
ParseResult parse_scenario_file(const std::filesystem::path& path);

}  // namespace hs::scenario
