#pragma once
// Persisted player preferences: int, float and string values by exact,
// case-sensitive key, kept in one SQLite file.
//
// Reads and writes touch only the in-memory map, on the main thread. The
// store saves by itself: the game host calls save_soon() at the end of every
// frame (and when the app is paused), which hands every key changed since to
// the store's writer thread and returns at once; the writer commits them in
// one transaction on a connection of its own, so the main thread never waits
// on the disk. A crash therefore loses at most the changes of the frame it
// strikes (and the commit in flight), and the file always holds a whole,
// earlier-committed state. save() does the same and waits for the commit,
// for callers that must know the values are on disk (the game's own Save(),
// quit). The destructor hands nothing new over, but finishes what the
// writer already has, as the OS would. abandon() simulates a crash.
//
// The file is a plain SQLite database, readable with the stock CLI:
//   sqlite3 prefs.db "select * from prefs"
// A damaged file (any fault `PRAGMA integrity_check` finds) is moved aside,
// never over an earlier damaged copy, and the store starts from the rows
// that could still be read from it (from defaults when none could); a link
// at the file's path is never followed. The constructor never throws for a
// bad file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/prefs_value.h"

namespace hs {

class PrefsWriter;

// Watches every change and commit of the stores opened while it is set
// (the crash trials use it to know what the game had and what was saved).
class PrefsObserver {
public:
    virtual ~PrefsObserver() = default;
    // Main thread. Changes are numbered from 1 across the store's life; a
    // deletion has no value; a delete_all() comes as cleared().
    virtual void changed(std::uint64_t, std::string_view /*key*/, const PrefValue* /*value*/) {}
    virtual void cleared(std::uint64_t) {}
    // The writer thread: a commit holding every change up to `upto` starts,
    // and has committed.
    virtual void writing(std::uint64_t /*upto*/) {}
    virtual void committed(std::uint64_t /*upto*/) {}
};

struct PrefsOptions {
    const char* vfs = nullptr;  // SQLite VFS to open the file through; null for the default
};

class PrefsStore {
public:

    // Memory only: nothing is read or written (game-code tests).
    PrefsStore();
    // Opens or creates the file (and its parent folders).
    explicit PrefsStore(std::filesystem::path file, PrefsOptions options = {});
    ~PrefsStore();
    PrefsStore(PrefsStore&&) noexcept;
    PrefsStore& operator=(PrefsStore&&) noexcept;
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A key stored with another type reads as the default.
    int get_int(std::string_view key, int def = 0) const;
    float get_float(std::string_view key, float def = 0.f) const;
    std::string get_string(std::string_view key, std::string def = "") const;
    bool has_key(std::string_view key) const;

    // The stored value with its type; nullopt when the key is absent.
    std::optional<PrefValue> get(std::string_view key) const;
    std::optional<PrefType> type_of(std::string_view key) const;
    std::vector<std::string> keys() const;  // sorted
    std::size_t size() const { return m_values.size(); }

    // Setting a key stored with another type replaces it with the new type.
    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);
    void delete_key(std::string_view key);
    void delete_all();

    // Hands the changes to the writer and returns at once. A background
    // commit that failed since the last call gives one error line here (once
    // per run of failures); its changes are tried again.
    void save_soon();
    // Writes all changes and waits for the commit. Returns false (one error
    // line in the debug log, changes kept for the next try) when the file
    // cannot be written. A memory-only store always succeeds.
    bool save();
    // Changes not yet committed to the file (none for a memory-only store
    // once saved).
    bool has_unsaved_changes() const;

    // Simulated crash: drops the changes not yet handed to the writer and
    // closes the file once the writer is done. The store is then empty and
    // memory only; reopen the file to see what survived.
    void abandon();

    // The file this store saves to; empty when memory only (from the start,
    // after abandon(), or when the file could not be opened at all).
    const std::filesystem::path& file() const { return m_file; }
    bool is_persistent() const { return m_writer != nullptr; }

    // Stores opened from now on report to `observer` (null: none).
    static void observe(PrefsObserver* observer);
    // Off: save_soon() does nothing, so only save() writes (the store as it
    // was before it saved by itself; for measuring what that lost).
    static void set_save_as_earned(bool on);

private:
    void set_value(std::string_view key, PrefValue value);
    void mark_dirty(const std::string& key);
    void hand_over();
    void report_failure(const std::string& why) const;

    std::unordered_map<std::string, PrefValue, PrefKeyHash, PrefKeyEq> m_values;
    std::unordered_set<std::string, PrefKeyHash, PrefKeyEq> m_dirty;  // set or deleted since the last hand-over
    bool m_clear_all = false;                                         // delete_all() since the last hand-over
    std::uint64_t m_changes = 0;  // changes made, ever
    std::uint64_t m_handed = 0;   // the last change handed to the writer
    std::filesystem::path m_file;
    PrefsObserver* m_observer = nullptr;
    std::unique_ptr<PrefsWriter> m_writer;
};

}  // namespace hs
