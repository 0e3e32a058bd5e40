// The preference store's file: any bytes as prefs.db open without a crash
// (as a store, or set aside whole with what could be read back), a save
// lands, and the next launch opens the file cleanly with the saved value.
// This drives the store's file side (PrefsDb) directly, without the writer
// thread, which has nothing to do with the bytes and would only slow the
// fuzzing.
#include <fstream>
#include <iterator>

#include <sqlite3.h>

#include "fuzz/fuzz_common.h"
#include "platform/prefs_db.h"

// Fewer allocations per connection: a connection's lookaside buffer is a
// large block ASan fills at every open.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hs::fuzz::clear_scratch();
    const std::filesystem::path file = hs::fuzz::scratch() / "prefs.db";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    bool read_back = false;  // values came from the bytes (read, or recovered)
    {
        hs::PrefsDb::Values values;
        hs::PrefsDb::Opened opened = hs::PrefsDb::open(file, {}, values);
        if (!opened.db) return 0;  // kept in memory: the file could not be used at all
        read_back = !values.empty();
        // A store made afresh is the one every launch makes; one holding what
        // the bytes held must take a save and open again as cleanly.
        if (!read_back) return 0;
        hs::PrefsChanges changes;
        changes.values.emplace("Coins", hs::PrefValue(1234));
        std::string why;
        if (!opened.db->write(changes, why)) hs::fuzz::fail("a save to the opened store failed: " + why);
    }
    // A damaged file is kept whole beside the new one.
    std::error_code ec;
    const std::filesystem::path aside = hs::fuzz::scratch() / "prefs.db.damaged";
    if (std::filesystem::exists(aside, ec)) {
        std::ifstream in(aside, std::ios::binary);
        std::string kept{std::istreambuf_iterator<char>(in), {}};
        if (kept != hs::fuzz::text_of(data, size)) hs::fuzz::fail("the damaged copy differs from the file");
    }
    hs::PrefsDb::Values values;
    hs::PrefsDb::Opened again = hs::PrefsDb::open(file, {}, values);
    if (!again.db || !again.error.empty()) hs::fuzz::fail("the saved store reopens with: " + again.error);
    auto it = values.find("Coins");
    if (it == values.end() || it->second != hs::PrefValue(1234))
        hs::fuzz::fail("the saved value is gone");
    return 0;
}
