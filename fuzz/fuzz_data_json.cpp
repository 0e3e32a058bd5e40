// "/Data.json", the daily-reward date: any bytes in the file give the
// record, or one error line with the file kept whole beside a fresh record.
#include <fstream>
#include <iterator>

#include "fuzz/fuzz_common.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services.h"
#include "shell/SaveLoadTimeData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // These statics are built on the first input and reused for later ones, so state on disk and
    // in the log carries over unless reset below. The engine's initialiser reads services, so
    // services must come first.
    static hs::FakeDevice device;
    static hs::Services* services = new hs::Services(hs::fuzz::scratch() / "data", device, hs::fuzz::scratch() / "none.json");
    static hs::Engine* engine = [] {
        auto* e = new hs::Engine();
        e->set_services(services);
        return e;
    }();
    (void)engine;
    const std::string_view text = hs::fuzz::text_of(data, size);
    std::error_code ec;
    // A copy left by an earlier input would otherwise be taken for this one's and compared with
    // the wrong bytes.
    std::filesystem::remove(services->data.path() / "Data.json.damaged", ec);
    services->data.write_text("Data.json", text);
    // Cleared before the load, so the error count below covers this input alone.
    hs::debug_log().clear();

    hs::SaveLoadTimeData keeper;
    const auto record = keeper.LoadData();
    const std::filesystem::path aside = services->data.path() / "Data.json.damaged";
    if (std::filesystem::exists(aside, ec)) {
        // Binary mode and a length-aware comparison keep zero bytes and line endings significant.
        std::ifstream in(aside, std::ios::binary);
        std::string kept{std::istreambuf_iterator<char>(in), {}};
        if (kept != text) hs::fuzz::fail("the damaged copy differs from the file");
        // Exactly one: a silent recovery fails as surely as a repeated message.
        if (hs::debug_log().count_errors() != 1) hs::fuzz::fail("a damaged file is not one error line");
        if (!record) hs::fuzz::fail("no first-run record after a damaged file");
    } else if (!record) {
        hs::fuzz::fail("a file kept in place gave no record");
    }
    return 0;
}
