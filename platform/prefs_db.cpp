#include "platform/prefs_db.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/file_aside.h"

namespace hs {

namespace fs = std::filesystem;

void PrefsChanges::merge_later(PrefsChanges&& later) {
    if (later.clear_all) {
        *this = std::move(later);
        return;
    }
    for (auto& [key, value] : later.values) values.insert_or_assign(key, std::move(value));
}

void PrefsChanges::merge_earlier(PrefsChanges&& earlier) {
    if (clear_all) return;  // a later clear makes the earlier changes moot
    clear_all = earlier.clear_all;
    for (auto& [key, value] : earlier.values) values.try_emplace(key, std::move(value));
}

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
        case SQLITE_CANTOPEN:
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

bool is_link(const fs::path& p) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(p, ec));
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

// "prefs.db.damaged", then "prefs.db.damaged-1", "-2", ...
std::function<fs::path(unsigned)> numbered(const fs::path& file, std::string suffix) {
    return [file, suffix](unsigned n) {
        return with_suffix(file, n == 0 ? suffix : suffix + "-" + std::to_string(n));
    };
}

using Stmt = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

Stmt prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return Stmt(s, sqlite3_finalize);
}

// Reads a single-column text answer of a pragma (journal_mode, integrity_check).
int pragma_text(sqlite3* db, const char* sql, std::string& out) {
    int rc = SQLITE_OK;
    Stmt s = prepare(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s.get(), 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
        return SQLITE_OK;
    }
    if (rc == SQLITE_DONE) {
        out.clear();
        return SQLITE_OK;
    }
    return rc;
}

int text_column(sqlite3* db, const char* sql, std::vector<std::string>& out) {
    int rc = SQLITE_OK;
    Stmt s = prepare(db, sql, rc);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s.get(), 0);
        out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        rc = SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int column_names(sqlite3* db, std::vector<std::string>& out) {
    return text_column(db, "SELECT name FROM pragma_table_info('prefs')", out);
}

int table_names(sqlite3* db, std::vector<std::string>& out) {
    return text_column(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", out);
}

const std::vector<std::string> k_columns = {"key", "type", "value"};

std::string join(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) {
        if (!out.empty()) out += ", ";
        out += s;
    }
    return out;
}

// One row of the table as a value; nullopt (with a warning) for a row
// someone edited by hand into nonsense. Such a row is skipped, not fatal: it
// stays in the file for whoever wants to look at it.
std::optional<std::pair<std::string, PrefValue>> decode_row(sqlite3_stmt* s, int first, const std::string& name,
                                                            std::vector<std::string>& warnings) {
    if (sqlite3_column_type(s, first) != SQLITE_TEXT) {
        warnings.push_back("preferences: " + name + ": skipped a row whose key is not text");
        return std::nullopt;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, first)),
                    static_cast<std::size_t>(sqlite3_column_bytes(s, first)));
    const unsigned char* tp = sqlite3_column_text(s, first + 1);
    std::string_view type = tp ? reinterpret_cast<const char*>(tp) : "";
    const int col = first + 2;
    int vt = sqlite3_column_type(s, col);
    std::optional<PrefValue> value;
    if (type == "int" && vt == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(s, col);
        if (v >= INT_MIN && v <= INT_MAX) value = static_cast<int>(v);
    } else if (type == "float" && (vt == SQLITE_FLOAT || vt == SQLITE_INTEGER)) {
        value = static_cast<float>(sqlite3_column_double(s, col));
    } else if (type == "float" && vt == SQLITE_NULL) {
        value = std::numeric_limits<float>::quiet_NaN();  // SQLite keeps NaN as NULL
    } else if (type == "string" && vt == SQLITE_TEXT) {
        value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, col)),
                            static_cast<std::size_t>(sqlite3_column_bytes(s, col)));
    }
    if (!value) {
        warnings.push_back("preferences: " + name + ": skipped key \"" + key + "\" (its type '" + std::string(type) +
                           "' does not match its value)");
        return std::nullopt;
    }
    return std::pair{std::move(key), std::move(*value)};
}

// Every row that can still be read from a damaged file. It is read from a
// copy in memory, so the file itself is never touched (no lock, no journal
// played back), cut to whole pages, so that a page the file ends inside
// reads as missing rather than as rows padded with zeros. A damaged page
// stops a scan, so the table is read from both ends; for a key found twice
// (a key index out of step lets a save add a second row) the later row wins.
PrefsDb::Values recover_rows(const fs::path& file, const std::string& name, std::vector<std::string>& warnings) {
    PrefsDb::Values out;
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (bytes.size() < 100) return out;
    unsigned page = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    if (page == 1) page = 65536;
    if (page < 512 || (page & (page - 1)) != 0) return out;
    bytes.resize(bytes.size() / page * page);
    if (bytes.empty()) return out;

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
    if (rc != SQLITE_OK) return out;
    auto* buf = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (!buf) return out;
    std::memcpy(buf, bytes.data(), bytes.size());
    rc = sqlite3_deserialize(db.get(), "main", buf, static_cast<sqlite3_int64>(bytes.size()),
                             static_cast<sqlite3_int64>(bytes.size()),
                             SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) return out;
    // Lets a file shorter than its header says be read up to where it ends.
    sqlite3_exec(db.get(), "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    std::map<sqlite3_int64, std::pair<std::string, PrefValue>> rows;
    for (const char* sql : {"SELECT rowid, key, type, value FROM prefs NOT INDEXED ORDER BY rowid",
                            "SELECT rowid, key, type, value FROM prefs NOT INDEXED ORDER BY rowid DESC"}) {
        Stmt s = prepare(db.get(), sql, rc);
        if (rc != SQLITE_OK) break;
        bool complete = false;
        while (true) {
            rc = sqlite3_step(s.get());
            if (rc == SQLITE_DONE) complete = true;
            if (rc != SQLITE_ROW) break;
            sqlite3_int64 rowid = sqlite3_column_int64(s.get(), 0);
            if (rows.count(rowid)) break;  // the two scans met
            if (auto row = decode_row(s.get(), 1, name, warnings)) rows.emplace(rowid, std::move(*row));
        }
        if (complete) break;
    }
    for (auto& [rowid, row] : rows) out.insert_or_assign(std::move(row.first), std::move(row.second));
    return out;
}

}  // namespace

struct PrefsDb::Impl {
    sqlite3* handle = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* clear = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        for (sqlite3_stmt* s : {upsert, remove, clear, begin, commit, rollback}) sqlite3_finalize(s);
        sqlite3_close_v2(handle);
    }

    std::string errmsg() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

    OpenError fail(int rc) const { return {classify(rc), errmsg()}; }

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

    // Opens the file, checks it is ours and whole, and loads every row.
    OpenError open(const fs::path& file, const char* vfs, Values& values, std::vector<std::string>& warnings) {
        std::error_code ec;
        if (file.has_parent_path()) {
            fs::create_directories(file.parent_path(), ec);
            if (ec) return {OpenFailure::Unusable, "cannot create its folder: " + ec.message()};
        }
        fs::file_status st = fs::symlink_status(file, ec);
        if (fs::exists(st) && !fs::is_regular_file(st)) return {OpenFailure::Unusable, "it is not a regular file"};

        int rc = sqlite3_open_v2(file.c_str(), &handle,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, vfs);
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_extended_result_codes(handle, 1);
        sqlite3_busy_timeout(handle, 2000);

        // The first read of the header is where garbage shows up. The whole
        // check (indexes against their table) is cheap for a store this size.
        std::string answer;
        if ((rc = pragma_text(handle, "PRAGMA integrity_check(1)", answer)) != SQLITE_OK) return fail(rc);
        if (answer != "ok") return {OpenFailure::Damaged, "integrity check failed: " + answer};
        // A header asking for a newer file format than this SQLite writes,
        // or a write-protected file, opens read-only: every save would fail
        // from then on.
        if (sqlite3_db_readonly(handle, "main") == 1)
            return {OpenFailure::Damaged, "it opens read-only (a newer file format, or the file is write-protected)"};

        // A rollback journal keeps the file self-contained after every save,
        // so the stock CLI (or a copy of the file) always sees saved values.
        // EXTRA also syncs the folder once the journal is gone, so a commit
        // that returned outlives a power cut.
        if ((rc = pragma_text(handle, "PRAGMA journal_mode = DELETE", answer)) != SQLITE_OK) return fail(rc);
        if ((rc = exec("PRAGMA synchronous = EXTRA")) != SQLITE_OK) return fail(rc);
        // The CHECK on `type` guards hand edits made with other tools. This
        // connection only ever binds the three type names, and skipping the
        // check spares every upsert a statement journal (half the save cost).
        if ((rc = exec("PRAGMA ignore_check_constraints = ON")) != SQLITE_OK) return fail(rc);

        std::vector<std::string> columns;
        if ((rc = column_names(handle, columns)) != SQLITE_OK) return fail(rc);
        if (columns.empty()) {
            std::vector<std::string> tables;
            if ((rc = table_names(handle, tables)) != SQLITE_OK) return fail(rc);
            if (!tables.empty()) return {OpenFailure::Damaged, "wrong schema: no prefs table, only " + join(tables)};
            if ((rc = exec(k_create_sql)) != SQLITE_OK) return fail(rc);
        } else if (columns != k_columns) {
            return {OpenFailure::Damaged, "wrong schema: prefs has columns " + join(columns)};
        }

        // Preparing the upsert also proves `key` is unique.
        for (auto [sql, stmt] : {std::pair{k_upsert_sql, &upsert}, std::pair{k_delete_sql, &remove},
                                 std::pair{k_clear_sql, &clear}, std::pair{"BEGIN IMMEDIATE", &begin},
                                 std::pair{"COMMIT", &commit}, std::pair{"ROLLBACK", &rollback}}) {
            if ((rc = prepare(sql, stmt)) != SQLITE_OK) {
                OpenError e = fail(rc);
                if ((rc & 0xff) == SQLITE_ERROR) e.what = "wrong schema: " + e.what;
                return e;
            }
        }

        Stmt s = hs::prepare(handle, k_select_sql, rc);
        if (rc != SQLITE_OK) return fail(rc);
        const std::string name = file.string();
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
            if (auto row = decode_row(s.get(), 0, name, warnings))
                values.insert_or_assign(std::move(row->first), std::move(row->second));
        if (rc != SQLITE_DONE) return fail(rc);
        return {};
    }
};

PrefsDb::PrefsDb(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
PrefsDb::~PrefsDb() = default;

PrefsDb::Opened PrefsDb::open(const fs::path& file, const Options& options, Values& values) {
    Opened out;
    const std::string name = file.string();
    const std::string memory_only = "; preferences are kept in memory only for this launch";
    if (file.empty()) {
        out.error = "preferences: no file given" + memory_only;
        return out;
    }

    auto attempt = [&](Values& into) {
        auto impl = std::make_unique<Impl>();
        std::vector<std::string> warnings;
        OpenError e = impl->open(file, options.vfs, into, warnings);
        if (e.kind == OpenFailure::None) {
            out.db.reset(new PrefsDb(std::move(impl)));
            for (auto& w : warnings) out.warnings.push_back(std::move(w));
        } else {
            into.clear();
        }
        return e;
    };

    // The store writes only to a file of its own: a link at its path (or at
    // its journal's) could send every save somewhere outside the data
    // folder. The link is moved aside, untouched, and the store starts anew.
    std::string line;
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        fs::path p = with_suffix(file, side);
        std::string why;
        if (is_link(p) && !move_aside(p, numbered(p, ".link"), why))
            out.warnings.push_back("preferences: " + p.string() + " is a symbolic link and cannot be moved aside (" +
                                   why + ")");
    }
    if (is_link(file)) {
        std::error_code ec;
        fs::path target = fs::read_symlink(file, ec);
        std::string why;
        auto aside = move_aside(file, numbered(file, ".link"), why);
        if (!aside) {
            out.error = "preferences: " + name + " is a symbolic link (to " + target.string() +
                        ") and cannot be moved aside (" + why + ")" + memory_only;
            return out;
        }
        line = "preferences: " + name + " is a symbolic link (to " + target.string() +
               "), which the store does not follow; moved the link to " + aside->string();
    }

    OpenError err = attempt(values);
    if (err.kind == OpenFailure::None) {
        if (!line.empty()) out.error = line + " and started from defaults";
        return out;
    }
    if (err.kind == OpenFailure::Unusable || !exists_any(file)) {
        out.error = "preferences: " + name + " could not be opened (" + err.what + ")" + memory_only;
        return out;
    }

    std::string why;
    auto aside = move_aside(file, numbered(file, ".damaged"), why);
    if (!aside) {
        out.error = "preferences: " + name + " is damaged (" + err.what + ") and could not be moved aside (" + why +
                    ")" + memory_only;
        return out;
    }
    // A leftover journal belongs to the damaged file; it must not be played
    // back into the fresh one.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        fs::path from = with_suffix(file, side);
        if (exists_any(from)) move_aside(from, numbered(with_suffix(*aside, side), ""), why);
    }
    line = "preferences: " + name + " is damaged (" + err.what + "); moved it to " + aside->string();

    Values recovered;
    recovered = recover_rows(*aside, name, out.warnings);

    OpenError again = attempt(values);
    if (again.kind != OpenFailure::None) {
        out.error = line + " but could not create a new one (" + again.what + ")" + memory_only;
        return out;
    }
    if (recovered.empty()) {
        out.error = line + " and started from defaults";
        return out;
    }
    PrefsChanges rows;
    for (const auto& [key, value] : recovered) rows.values.emplace(key, value);
    std::string write_why;
    if (!out.db->write(rows, write_why)) {
        out.db.reset();
        values.clear();
        out.error = line + " but could not write the values read back from it (" + write_why + ")" + memory_only;
        return out;
    }
    values = std::move(recovered);
    out.error = line + " and recovered " + std::to_string(values.size()) + " value" +
                (values.size() == 1 ? "" : "s") + " from it into a fresh store";
    return out;
}

bool PrefsDb::write(const PrefsChanges& changes, std::string& why) {
    Impl& db = *m_impl;
    auto fail = [&](int rc) {
        why = db.errmsg();
        if (why.empty() || why == "not an error") why = sqlite3_errstr(rc);
        if (!sqlite3_get_autocommit(db.handle)) Impl::run(db.rollback);
        return false;
    };
    if (changes.empty()) return true;
    int rc = Impl::run(db.begin);
    if (rc != SQLITE_DONE) return fail(rc);
    if (changes.clear_all && (rc = Impl::run(db.clear)) != SQLITE_DONE) return fail(rc);
    for (const auto& [key, value] : changes.values) {
        sqlite3_stmt* s = value ? db.upsert : db.remove;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            sqlite3_bind_text(s, 2, type_name(*value), -1, SQLITE_STATIC);
            if (const int* i = std::get_if<int>(&*value)) {
                sqlite3_bind_int(s, 3, *i);
            } else if (const float* f = std::get_if<float>(&*value)) {
                sqlite3_bind_double(s, 3, static_cast<double>(*f));
            } else {
                const std::string& str = std::get<std::string>(*value);
                sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
            }
        }
        if ((rc = Impl::run(s)) != SQLITE_DONE) return fail(rc);
    }
    if ((rc = Impl::run(db.commit)) != SQLITE_DONE) return fail(rc);
    return true;
}

}  // namespace hs
