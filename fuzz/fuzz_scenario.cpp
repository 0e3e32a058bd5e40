// The scenario parser: any bytes parse or give errors naming the file and
// line, and each command's canonical text parses back to itself.
#include "app/scenario_script.h"
#include "fuzz/fuzz_common.h"
#include "platform/log.h"

using namespace hs::scenario;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hs::debug_log().clear();
    ParseResult r = parse_scenario(hs::fuzz::text_of(data, size), "fuzz.scn");
    for (const std::string& e : r.errors)
        if (e.rfind("fuzz.scn:", 0) != 0) hs::fuzz::fail("an error names no file and line: " + e);
    for (const Command& c : r.script.commands) {
        const std::string canonical = c.to_string();
        ParseResult again = parse_scenario(canonical, "again.scn");
        if (!again.ok()) hs::fuzz::fail("\"" + canonical + "\" (from \"" + c.text + "\") does not parse: " + again.errors[0]);
        if (again.script.commands.size() != 1) hs::fuzz::fail("\"" + canonical + "\" is not one command");
        const Command& back = again.script.commands[0];
        if (back.kind != c.kind || back.to_string() != canonical)
            hs::fuzz::fail("\"" + canonical + "\" reads back as \"" + back.to_string() + "\"");
    }
    hs::debug_log().clear();
    return 0;
}
