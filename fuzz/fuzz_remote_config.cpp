// The remote-configuration reader: any bytes as the configuration file give
// the file's values or the defaults, an answer for every getter, no crash.
#include <fstream>

#include "fuzz/fuzz_common.h"
#include "platform/log.h"
#include "platform/services/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The path is made once and the file rewritten at each run; truncation keeps the tail of a
    // longer earlier input out of a shorter one.
    static const std::filesystem::path file = hs::fuzz::scratch() / "remote_config.json";
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // config is built.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    hs::debug_log().clear();
    hs::RemoteConfig config(file);
    config.set_defaults({{"AndroidUpdateVersion", std::string("1.0")}, {"Retries", 3}, {"IsFlexibleUpdate", true}});
    int calls = 0;
    config.fetch_and_activate([&](hs::FetchStatus) { ++calls; });
    config.update();
    // Both a missing callback and a second one fail here.
    if (calls != 1 || !config.fetch_completed()) hs::fuzz::fail("the fetch did not complete once");
    // Each key goes through all four getters, so Retries, an int default, is also asked for as
    // text and as a flag.
    for (const char* key : {"AndroidUpdateVersion", "Retries", "IsFlexibleUpdate", "a", ""}) {
        (void)config.get_string(key);
        (void)config.get_int(key);
        (void)config.get_double(key);
        (void)config.get_bool(key);
    }
    // Only a successful fetch may replace the default of 3.
    if (config.last_status() != hs::FetchStatus::Success && config.get_int("Retries") != 3)
        hs::fuzz::fail("a damaged file did not leave the defaults");
    hs::debug_log().clear();
    return 0;
}
