#pragma once
// Persisted player preferences: int, float and string values by exact,
// case-sensitive key, kept in one SQLite file.
//
// Reads and writes touch only the in-memory map. save() writes every key
// changed since the last save (and every deletion) in one transaction, so the
// file always holds a whole, earlier-saved state. The destructor does NOT
// save: the engine saves explicitly at pause and quit, and whatever was set
// after the last save is lost by a crash, just as on a device. abandon()
// simulates that crash for the scenario runner.
//
// The file is a plain SQLite database, readable with the stock CLI:
//   sqlite3 prefs.db "select * from prefs"
// A damaged file is moved aside and the store starts from defaults; the
// constructor never throws for a bad file.
//
// Not thread-safe: the game owns it on its main thread.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace hs {

using PrefValue = std::variant<int, float, std::string>;

enum class PrefType { Int, Float, String };

class PrefsStore {
public:
    // Memory only: nothing is read or written (game-code tests).
    PrefsStore();
    // Opens or creates the file (and its parent folders).
    explicit PrefsStore(std::filesystem::path file);
    ~PrefsStore();  // closes the file without saving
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

    // Writes all changes since the last save in one transaction. Returns
    // false (one error line in the debug log, changes kept for the next try)
    // when the file cannot be written. A memory-only store always succeeds.
    bool save();
    bool has_unsaved_changes() const { return m_clear_all || !m_dirty.empty(); }

    // Simulated crash: drops unsaved changes and closes the file. The store is
    // then empty and memory only; reopen the file to see what survived.
    void abandon();

    // The file this store saves to; empty when memory only (from the start,
    // after abandon(), or when the file could not be opened at all).
    const std::filesystem::path& file() const { return m_file; }
    bool is_persistent() const { return m_db != nullptr; }

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using KeyEq = std::equal_to<>;
    struct Db;

    void set_value(std::string_view key, PrefValue value);
    void open(const std::filesystem::path& file);

    std::unordered_map<std::string, PrefValue, KeyHash, KeyEq> m_values;
    std::unordered_set<std::string, KeyHash, KeyEq> m_dirty;  // set or deleted since the last save
    bool m_clear_all = false;                                 // delete_all() since the last save
    std::filesystem::path m_file;
    std::unique_ptr<Db> m_db;
};

}  // namespace hs
