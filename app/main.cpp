// homesteps: the game's command line.
//   homesteps scenario FILE... [--data DIR] [--keep] [--verbose] [--check-banners] [--assets DIR]
//   homesteps validate [FILE...] [--assets DIR]
//   homesteps format [FILE...] [--check] [--assets DIR]
//   homesteps describe [TYPE]
//   homesteps play [SCENE] [--autoplay [--level N]] [--assets DIR]
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/format_tool.h"
#include "app/game_types.h"
#include "app/scenario_runner.h"
#include "app/shot.h"
#include "app/tools.h"
#include "app/window.h"

namespace {

// The caller picks the stream and the exit code: help that was asked for goes to standard output
// with 0, a misuse to standard error with 2.
int usage(std::ostream& out, int code) {
    out << "usage:\n"
           "  homesteps scenario FILE... [--data DIR] [--keep] [--verbose] [--check-banners] [--assets DIR]\n"
           "  homesteps validate [FILE...] [--assets DIR]\n"
           "  homesteps format [FILE...] [--check] [--assets DIR]\n"
           "  homesteps describe [TYPE]\n"
           "  homesteps play [SCENE] [--autoplay [--level N]] [--assets DIR]\n";
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(std::cerr, 2);
    std::string cmd = argv[1];
    if (cmd == "--help" || cmd == "-h" || cmd == "help") return usage(std::cout, 0);

    std::vector<std::filesystem::path> files;
    hs::RunnerOptions opts;
    bool check = false;
    hs::WindowOptions window;
    bool level_given = false;
    // Set before the arguments are read, so that a later --assets replaces it.
    opts.assets_dir = hs::default_assets_dir();
    opts.shot = hs::save_shot;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the flag's value and moves i past it, so that the loop does
        // not read it again as a file name. When nothing follows, the program ends here with code
        // 2.
        auto value = [&](const char* flag) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "homesteps: " << flag << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        // --check, --autoplay and --level match only with their own command; with another one they
        // fall through to the unknown-option branch. A word with a single dash is taken as a file
        // name.
        if (a == "--data") opts.data_dir = value("--data");
        else if (a == "--keep") opts.keep = true;
        else if (a == "--verbose") opts.verbose = true;
        else if (a == "--check-banners") opts.check_banners = true;
        else if (a == "--assets") opts.assets_dir = value("--assets");
        else if (a == "--check" && cmd == "format") check = true;
        else if (a == "--autoplay" && cmd == "play") window.autoplay = true;
        else if (a == "--level" && cmd == "play") {
            const std::string n = value("--level");
            char* end = nullptr;
            const long level = std::strtol(n.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "3x" leaves end on the x. An
            // empty value would convert to 0 with end on the terminator, hence its own test. The
            // upper bound also keeps the cast to int in range.
            if (n.empty() || *end != '\0' || level < 0 || level > 1000) {
                std::cerr << "homesteps: --level needs a level number (0, 1, ...), not \"" << n << "\"\n";
                return 2;
            }
            window.level = int(level);
            level_given = true;
        }
        else if (a.rfind("--", 0) == 0) {
            std::cerr << "homesteps: unknown option " << a << "\n";
            return usage(std::cerr, 2);
        } else {
            files.emplace_back(a);
        }
    }

    // Exit codes from here on: 0 for success, 1 for a command that ran and found failures or
    // threw, 2 for a command line that makes no sense.
    try {
        if (cmd == "scenario") {
            if (files.empty()) {
                std::cerr << "homesteps scenario: name at least one scenario file\n";
                return 2;
            }
            hs::RunnerTotals t = hs::run_scenarios(files, opts, std::cout);
            return t.failed == 0 && !t.syntax_errors ? 0 : 1;
        }
        if (cmd == "validate") return hs::validate_scenes(files, opts.assets_dir, std::cout) == 0 ? 0 : 1;
        if (cmd == "format")
            return hs::format_scenes(files, opts.assets_dir, check ? hs::FormatMode::Check : hs::FormatMode::Write, std::cout) == 0
                       ? 0
                       : 1;
        if (cmd == "describe") {
            std::string only = files.empty() ? "" : files.front().string();
            if (!hs::describe_types(only, std::cout)) {
                std::cerr << "homesteps describe: no script type " << only << "\n";
                return 1;
            }
            return 0;
        }
        if (cmd == "play") {
            // Checked after the loop because --level may stand before --autoplay on the command
            // line.
            if (level_given && !window.autoplay) {
                std::cerr << "homesteps play: --level goes with --autoplay\n";
                return 2;
            }
            // Further names are ignored: one window plays one scene.
            if (!files.empty()) window.scene = files.front().string();
            return hs::run_window(opts.assets_dir, window);
        }
    } catch (const std::exception& e) {
        std::cerr << "homesteps: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "homesteps: unknown command " << cmd << "\n";
    return usage(std::cerr, 2);
}
