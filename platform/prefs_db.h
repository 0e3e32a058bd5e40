#pragma once
// The SQLite side of the preference store: one connection to a prefs file,
// opened, checked and read on the thread that builds the store, then used
// by the store's writer thread alone.
//
// Opening never throws. The file must be a regular file (a link at its
// path is never followed), of our schema, and pass `PRAGMA integrity_check`
// (which, unlike quick_check, compares every index with its table, so a key
// index out of step cannot make a save land on another key's row). A damaged
// file is renamed aside, never over an earlier damaged copy, and the rows
// that can still be read from it are carried into a fresh file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/prefs_value.h"

namespace hs {

// Key -> new value, or nullopt for a deletion; sorted, so a transaction
// touches the table in key order.
struct PrefsChanges {
    bool clear_all = false;  // every row goes first
    std::map<std::string, std::optional<PrefValue>, std::less<>> values;

    bool empty() const { return !clear_all && values.empty(); }
    // Adds `later` on top of these changes (a later clear wipes them).
    void merge_later(PrefsChanges&& later);
    // Puts `earlier` back under these changes: a key changed since keeps
    // its newer value.
    void merge_earlier(PrefsChanges&& earlier);
};

class PrefsDb {
public:
    struct Options {
        const char* vfs = nullptr;  // SQLite VFS name; null for the default
    };
    using Values = std::unordered_map<std::string, PrefValue, PrefKeyHash, PrefKeyEq>;

    // Opens, checks and reads the file (see above). `values` receives what
    // the file holds, or what was recovered from a damaged one. `db` is null
    // when the store must stay in memory for this launch. `error` is the one
    // line a problem with the file as a whole gives; `warnings` name rows
    // that were skipped.
    struct Opened {
        std::unique_ptr<PrefsDb> db;
        std::string error;  // one line for the debug log, empty when all went well
        std::vector<std::string> warnings;
    };
    static Opened open(const std::filesystem::path& file, const Options& options, Values& values);

    ~PrefsDb();
    PrefsDb(const PrefsDb&) = delete;
    PrefsDb& operator=(const PrefsDb&) = delete;

    // One transaction; false with the reason when it did not commit (the
    // file then holds the state before it).
    bool write(const PrefsChanges& changes, std::string& why);

private:
    struct Impl;
    explicit PrefsDb(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace hs
