#include "platform/prefs_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/log.h"

namespace hs {

namespace fs = std::filesystem;

namespace {

constexpr const char* k_create_sql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK(type IN ('int','float','string')),"
    " value)";
constexpr const char* k_upsert_sql =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* k_delete_sql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* k_clear_sql = "DELETE FROM prefs";
constexpr const char* k_select_sql = "SELECT key, type, value FROM prefs";

// Why opening failed decides what happens to the file: a damaged one is moved
// aside and replaced; one that is merely busy or full is left alone.
enum class OpenFailure { None, Damaged, Unusable };

struct OpenError {
    OpenFailure kind = OpenFailure::None;
    std::string what;
};

OpenFailure classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_INTERRUPT:
            return OpenFailure::Unusable;
        default:
            return OpenFailure::Damaged;
    }
}

const char* type_name(const PrefValue& v) {
    switch (v.index()) {
        case 0: return "int";
        case 1: return "float";
        default: return "string";
    }
}

// Exact equality, so that -0.0 over 0.0 (or one NaN over another) still counts
// as a change worth writing.
bool same_value(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

bool exists_any(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

fs::path with_suffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

}  // namespace

struct PrefsStore::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* clear = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    Db() = default;
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    ~Db() {
        for (sqlite3_stmt* s : {upsert, remove, clear, begin, commit, rollback}) sqlite3_finalize(s);
        sqlite3_close_v2(handle);
    }

    std::string errmsg() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

    OpenError fail(int rc, std::string_view what = {}) const {
        return {classify(rc), what.empty() ? errmsg() : std::string(what)};
    }

    // Runs a statement that returns no rows we care about.
    int exec(const char* sql) const { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }

    int prepare(const char* sql, sqlite3_stmt** out) const {
        return sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
    }

    // Steps a cached statement once and makes it ready for the next use.
    static int run(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_ROW ? SQLITE_DONE : rc;
    }
};

namespace {

// Reads a single-column text answer of a pragma (journal_mode, quick_check).
int pragma_text(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(s);
    return rc;
}

// Every column name of `table`, in order; empty when there is no such table.
int column_names(sqlite3* db, std::vector<std::string>& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs')", -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int table_names(sqlite3* db, std::vector<std::string>& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", -1, &s,
                                nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string join(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) {
        if (!out.empty()) out += ", ";
        out += s;
    }
    return out;
}

}  // namespace

PrefsStore::PrefsStore() = default;
PrefsStore::~PrefsStore() = default;
PrefsStore::PrefsStore(PrefsStore&&) noexcept = default;
PrefsStore& PrefsStore::operator=(PrefsStore&&) noexcept = default;

PrefsStore::PrefsStore(fs::path file) { open(file); }

void PrefsStore::open(const fs::path& file) {
    Log& log = debug_log();
    if (file.empty()) {
        log.error("preferences: no file given; preferences are kept in memory only for this launch");
        return;
    }

    // Opens the file, checks it is ours and loads every row into `values`.
    // Returns the ready connection, or the reason it could not be used.
    auto try_open = [&](std::unique_ptr<Db>& out, auto& values) -> OpenError {
        std::error_code ec;
        if (file.has_parent_path()) {
            fs::create_directories(file.parent_path(), ec);
            if (ec) return {OpenFailure::Unusable, "cannot create its folder: " + ec.message()};
        }
        fs::file_status st = fs::status(file, ec);
        if (fs::exists(st) && !fs::is_regular_file(st)) return {OpenFailure::Unusable, "it is not a regular file"};

        auto db = std::make_unique<Db>();
        int rc = sqlite3_open_v2(file.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return db->fail(rc);
        sqlite3_extended_result_codes(db->handle, 1);
        sqlite3_busy_timeout(db->handle, 2000);

        // The first read of the header is where garbage shows up.
        std::string answer;
        if ((rc = pragma_text(db->handle, "PRAGMA quick_check", answer)) != SQLITE_OK) return db->fail(rc);
        if (answer != "ok") return {OpenFailure::Damaged, "integrity check failed: " + answer};

        // A rollback journal keeps the file self-contained after every save,
        // so the stock CLI (or a copy of the file) always sees saved values.
        if ((rc = pragma_text(db->handle, "PRAGMA journal_mode = DELETE", answer)) != SQLITE_OK) return db->fail(rc);
        if ((rc = db->exec("PRAGMA synchronous = FULL")) != SQLITE_OK) return db->fail(rc);
        // The CHECK on `type` guards hand edits made with other tools. This
        // connection only ever binds the three type names, and skipping the
        // check spares every upsert a statement journal (half the save cost).
        if ((rc = db->exec("PRAGMA ignore_check_constraints = ON")) != SQLITE_OK) return db->fail(rc);

        std::vector<std::string> columns;
        if ((rc = column_names(db->handle, columns)) != SQLITE_OK) return db->fail(rc);
        if (columns.empty()) {
            std::vector<std::string> tables;
            if ((rc = table_names(db->handle, tables)) != SQLITE_OK) return db->fail(rc);
            if (!tables.empty())
                return {OpenFailure::Damaged, "wrong schema: no prefs table, only " + join(tables)};
            if ((rc = db->exec(k_create_sql)) != SQLITE_OK) return db->fail(rc);
        } else if (columns != std::vector<std::string>{"key", "type", "value"}) {
            return {OpenFailure::Damaged, "wrong schema: prefs has columns " + join(columns)};
        }

        // Preparing the upsert also proves `key` is unique.
        for (auto [sql, stmt] : {std::pair{k_upsert_sql, &db->upsert}, std::pair{k_delete_sql, &db->remove},
                                 std::pair{k_clear_sql, &db->clear}, std::pair{"BEGIN IMMEDIATE", &db->begin},
                                 std::pair{"COMMIT", &db->commit}, std::pair{"ROLLBACK", &db->rollback}}) {
            if ((rc = db->prepare(sql, stmt)) != SQLITE_OK) {
                OpenError e = db->fail(rc);
                if ((rc & 0xff) == SQLITE_ERROR) e.what = "wrong schema: " + e.what;
                return e;
            }
        }

        sqlite3_stmt* s = nullptr;
        if ((rc = sqlite3_prepare_v2(db->handle, k_select_sql, -1, &s, nullptr)) != SQLITE_OK) return db->fail(rc);
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> select(s, sqlite3_finalize);
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            // A row someone edited by hand into nonsense is skipped, not fatal:
            // it stays in the file for whoever wants to look at it.
            if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
                log.warning("preferences: " + file.string() + ": skipped a row whose key is not text");
                continue;
            }
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                            static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
            const unsigned char* tp = sqlite3_column_text(s, 1);
            std::string_view type = tp ? reinterpret_cast<const char*>(tp) : "";
            int vt = sqlite3_column_type(s, 2);
            std::optional<PrefValue> value;
            if (type == "int" && vt == SQLITE_INTEGER) {
                sqlite3_int64 v = sqlite3_column_int64(s, 2);
                if (v >= INT_MIN && v <= INT_MAX) value = static_cast<int>(v);
            } else if (type == "float" && (vt == SQLITE_FLOAT || vt == SQLITE_INTEGER)) {
                value = static_cast<float>(sqlite3_column_double(s, 2));
            } else if (type == "float" && vt == SQLITE_NULL) {
                value = std::numeric_limits<float>::quiet_NaN();  // SQLite keeps NaN as NULL
            } else if (type == "string" && vt == SQLITE_TEXT) {
                value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                                    static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
            }
            if (!value) {
                log.warning("preferences: " + file.string() + ": skipped key \"" + key + "\" (its type '" +
                            std::string(type) + "' does not match its value)");
                continue;
            }
            values.insert_or_assign(std::move(key), std::move(*value));
        }
        if (rc != SQLITE_DONE) return db->fail(rc);
        out = std::move(db);
        return {};
    };

    OpenError err = try_open(m_db, m_values);
    if (err.kind == OpenFailure::None) {
        m_file = file;
        return;
    }
    m_db.reset();
    m_values.clear();
    const std::string name = file.string();

    if (err.kind == OpenFailure::Unusable || !exists_any(file)) {
        log.error("preferences: " + name + " could not be opened (" + err.what +
                  "); preferences are kept in memory only for this launch");
        return;
    }

    fs::path aside = with_suffix(file, ".damaged");
    for (int n = 1; exists_any(aside); ++n) aside = with_suffix(file, ".damaged-" + std::to_string(n));
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        log.error("preferences: " + name + " is damaged (" + err.what + ") and could not be moved aside (" +
                  ec.message() + "); preferences are kept in memory only for this launch");
        return;
    }
    // A leftover journal belongs to the damaged file; it must not be played
    // back into the fresh one.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        fs::path from = with_suffix(file, side);
        if (exists_any(from)) fs::rename(from, with_suffix(aside, side), ec);
    }

    std::string line = "preferences: " + name + " is damaged (" + err.what + "); moved it to " + aside.string();
    OpenError again = try_open(m_db, m_values);
    if (again.kind == OpenFailure::None) {
        m_file = file;
        log.error(line + " and started from defaults");
    } else {
        m_db.reset();
        m_values.clear();
        log.error(line + " but could not create a new one (" + again.what +
                  "); preferences are kept in memory only for this launch");
    }
}

int PrefsStore::get_int(std::string_view key, int def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float PrefsStore::get_float(std::string_view key, float def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PrefsStore::get_string(std::string_view key, std::string def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

bool PrefsStore::has_key(std::string_view key) const { return m_values.find(key) != m_values.end(); }

std::optional<PrefValue> PrefsStore::get(std::string_view key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

std::optional<PrefType> PrefsStore::type_of(std::string_view key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return static_cast<PrefType>(it->second.index());
}

std::vector<std::string> PrefsStore::keys() const {
    std::vector<std::string> out;
    out.reserve(m_values.size());
    for (const auto& [k, v] : m_values) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

void PrefsStore::set_value(std::string_view key, PrefValue value) {
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        it = m_values.emplace(std::string(key), std::move(value)).first;
    } else {
        if (same_value(it->second, value)) return;  // nothing to write
        it->second = std::move(value);
    }
    if (m_dirty.find(key) == m_dirty.end()) m_dirty.insert(it->first);
}

void PrefsStore::set_int(std::string_view key, int value) { set_value(key, value); }
void PrefsStore::set_float(std::string_view key, float value) { set_value(key, value); }
void PrefsStore::set_string(std::string_view key, std::string_view value) { set_value(key, std::string(value)); }

void PrefsStore::delete_key(std::string_view key) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return;
    if (m_dirty.find(key) == m_dirty.end()) m_dirty.insert(it->first);
    m_values.erase(it);
}

void PrefsStore::delete_all() {
    m_values.clear();
    m_dirty.clear();
    m_clear_all = true;
}

bool PrefsStore::save() {
    if (!has_unsaved_changes()) return true;
    if (!m_db) {
        m_dirty.clear();
        m_clear_all = false;
        return true;
    }
    Db& db = *m_db;
    auto fail = [&](int rc) {
        std::string why = db.errmsg();
        if (why.empty() || why == "not an error") why = sqlite3_errstr(rc);
        if (!sqlite3_get_autocommit(db.handle)) Db::run(db.rollback);
        debug_log().error("preferences: could not save to " + m_file.string() + " (" + why +
                          "); the changes stay in memory for the next save");
        return false;
    };

    int rc = Db::run(db.begin);
    if (rc != SQLITE_DONE) return fail(rc);
    if (m_clear_all && (rc = Db::run(db.clear)) != SQLITE_DONE) return fail(rc);
    for (const std::string& key : m_dirty) {
        auto it = m_values.find(key);
        sqlite3_stmt* s = it == m_values.end() ? db.remove : db.upsert;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != m_values.end()) {
            const PrefValue& v = it->second;
            sqlite3_bind_text(s, 2, type_name(v), -1, SQLITE_STATIC);
            if (const int* i = std::get_if<int>(&v)) {
                sqlite3_bind_int(s, 3, *i);
            } else if (const float* f = std::get_if<float>(&v)) {
                sqlite3_bind_double(s, 3, static_cast<double>(*f));
            } else {
                const std::string& str = std::get<std::string>(v);
                sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
            }
        }
        if ((rc = Db::run(s)) != SQLITE_DONE) return fail(rc);
    }
    if ((rc = Db::run(db.commit)) != SQLITE_DONE) return fail(rc);
    m_dirty.clear();
    m_clear_all = false;
    return true;
}

void PrefsStore::abandon() {
    m_db.reset();
    m_values.clear();
    m_dirty.clear();
    m_clear_all = false;
    m_file.clear();
}

}  // namespace hs
