/*
 * Wraps SQLite's unix VFS and keeps a model of what a disk would still hold if the power went.
 * Opens, writes, truncations, syncs and deletes update the model, one FileState per path, beside
 * the real files. All of these but opens are also counted; when the count reaches the armed
 * number, cut() rewrites the real files to what the model calls durable, and the VFS then refuses
 * to open, read or change files until restore(). The shared State has one mutex, which the entry
 * points take and the helpers expect to be held.
 */
#include "tests/common/powercut_vfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace hs::test {

namespace {

namespace fs = std::filesystem;

// One write or truncation the disk may not have yet.
struct Op {
    bool truncate = false;
    sqlite3_int64 offset = 0;  // truncate: the new size
    std::string data;
};

// A path as the disk holds it. The folder's durable entry names one file
// (`entry`, or none); the entry now may name another, made since the folder
// was last synced (a file deleted and created again, a fresh journal).
struct Inode {
    std::string synced;   // its bytes as of its last sync
    std::vector<Op> ops;  // since then
};
struct FileState {
    std::optional<std::string> entry;  // the durable entry's bytes, as durable as they are
    std::optional<Inode> now;          // the file the path names now
    bool same = true;                  // `now` is the file the durable entry names
};

struct State {
    std::mutex mutex;
    std::map<std::string, FileState> files;
    std::atomic<bool> dead{false};
    std::atomic<bool> failing{false};
    std::uint64_t operations = 0;
    std::uint64_t cut_at = 0;  // 0: not armed
    PowerCutVfs::Survivors survivors = PowerCutVfs::Survivors::None;
    std::uint32_t seed = 1;
    sqlite3_vfs* real = nullptr;
};

State& state() {
    static State s;
    return s;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Growth fills with zeros, as a hole in a file reads: 4 bytes written at offset 16 of a 10-byte
// file give 20 bytes, with 10 to 15 zero.
void apply(std::string& bytes, const Op& op) {
    if (op.truncate) {
        bytes.resize(static_cast<std::size_t>(op.offset));
        return;
    }
    const auto end = static_cast<std::size_t>(op.offset) + op.data.size();
    if (bytes.size() < end) bytes.resize(end);
    std::memcpy(bytes.data() + op.offset, op.data.data(), op.data.size());
}

// Uses plain system calls, so the rewriting done by a cut is neither counted nor refused by this
// VFS.
void write_whole(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
}

// Every entry of the folder as it is now becomes durable.
void sync_folder(State& s, const std::string& path) {
    const fs::path dir = fs::path(path).parent_path();
    for (auto it = s.files.begin(); it != s.files.end();) {
        // A folder sync makes names durable, not contents: entry takes the synced bytes, so a new
        // file whose writes were never synced comes back empty if the cut keeps none of them. A
        // path with no file now is dropped, as its deletion can no longer be undone.
        FileState& f = it->second;
        if (fs::path(it->first).parent_path() == dir) {
            if (!f.now) {
                it = s.files.erase(it);
                continue;
            }
            f.entry = f.now->synced;
            f.same = true;
        }
        ++it;
    }
}

// What the real disk holds at the first sight of a path counts as durable, so a path has to pass
// through here before it is created or deleted. Map references stay valid while other paths are
// added.
FileState& seen(State& s, const std::string& path) {
    auto it = s.files.find(path);
    if (it != s.files.end()) return it->second;
    FileState f;
    std::error_code ec;
    if (fs::exists(path, ec)) {  // what was there before is durable
        f.entry = read_file(path);
        f.now = Inode{*f.entry, {}};
    }
    return s.files.emplace(path, std::move(f)).first->second;
}

// The power goes: the disk keeps only what was durable (and, with random
// survivors, some of what was not: a file's unsynced writes, a folder's
// unsynced entries).
void cut(State& s) {
    std::mt19937 rng(s.seed);
    auto keep = [&] { return s.survivors == PowerCutVfs::Survivors::Random && (rng() & 1); };
    for (auto& [path, f] : s.files) {
        // Starts from the old durable file. If the path still names that file, or its newer entry
        // survives, the result is the current file instead: synced bytes plus surviving writes, or
        // no file if it was deleted. So a journal deleted without a folder sync comes back under
        // None, and under Random may do either.
        std::optional<std::string> bytes = f.entry;
        const bool newer_entry = !f.same && keep();
        if (f.same || newer_entry) {
            if (f.now) {
                bytes = f.now->synced;
                // Each write is kept or lost by itself, so a later one can survive without an
                // earlier one.
                for (const Op& op : f.now->ops)
                    if (keep()) apply(*bytes, op);
            } else {
                bytes.reset();
            }
        }
        if (bytes) write_whole(path, *bytes);
        else ::unlink(path.c_str());
    }
    s.files.clear();
    s.dead = true;
    s.cut_at = 0;
}

// Counts an operation that changes the disk; false when it is the one the
// cut comes instead of (the cut has happened then).
bool count(State& s) {
    // With 100 operations done, cut_at(3) arms 103: numbers 101 and 102 go through, and 103 never
    // reaches the real file.
    ++s.operations;
    if (s.cut_at != 0 && s.operations >= s.cut_at) {
        cut(s);
        return false;
    }
    return true;
}

// SQLite allocates this as szOsFile raw bytes and passes it around as a sqlite3_file*, so base
// must stay the first member, and pc_open and pc_close construct and destroy path by hand. real is
// a separate block, sized for the unix VFS.
struct PcFile {
    sqlite3_file base;
    sqlite3_file* real;
    std::string path;
    bool new_journal;  // created as a journal: its first sync also syncs its folder
};

sqlite3_file* real_of(sqlite3_file* f) { return reinterpret_cast<PcFile*>(f)->real; }

// Works with the power off too, so the real handle and its memory are released after a cut.
int pc_close(sqlite3_file* f) {
    auto* p = reinterpret_cast<PcFile*>(f);
    int rc = p->real->pMethods ? p->real->pMethods->xClose(p->real) : SQLITE_OK;
    sqlite3_free(p->real);
    p->path.~basic_string();
    return rc;
}

// Reads the real file, unsynced writes included, as a running system would see them.
int pc_read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    if (state().dead) return SQLITE_IOERR_READ;
    return real_of(f)->pMethods->xRead(real_of(f), buf, n, off);
}

int pc_write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    State& s = state();
    std::lock_guard lk(s.mutex);
    // A dead or failing disk counts nothing. When count() makes the cut, the write must stop here,
    // or it would alter the files just rewritten.
    if (s.dead || s.failing || !count(s)) return SQLITE_IOERR_WRITE;
    auto* p = reinterpret_cast<PcFile*>(f);
    int rc = p->real->pMethods->xWrite(p->real, buf, n, off);
    FileState& st = seen(s, p->path);
    if (rc == SQLITE_OK && st.now) st.now->ops.push_back({false, off, std::string(static_cast<const char*>(buf), std::size_t(n))});
    return rc;
}

int pc_truncate(sqlite3_file* f, sqlite3_int64 size) {
    State& s = state();
    std::lock_guard lk(s.mutex);
    if (s.dead || s.failing || !count(s)) return SQLITE_IOERR_TRUNCATE;
    auto* p = reinterpret_cast<PcFile*>(f);
    int rc = p->real->pMethods->xTruncate(p->real, size);
    FileState& st = seen(s, p->path);
    if (rc == SQLITE_OK && st.now) st.now->ops.push_back({true, size, {}});
    return rc;
}

int pc_sync(sqlite3_file* f, int flags) {
    State& s = state();
    std::lock_guard lk(s.mutex);
    if (s.dead || s.failing || !count(s)) return SQLITE_IOERR_FSYNC;
    auto* p = reinterpret_cast<PcFile*>(f);
    int rc = p->real->pMethods->xSync(p->real, flags);
    if (rc != SQLITE_OK) return rc;
    FileState& st = seen(s, p->path);
    if (st.now) {
        // The writes join synced in order. entry follows only if the durable name points at this
        // file; a newly made file waits for its folder's sync.
        for (const Op& op : st.now->ops) apply(st.now->synced, op);
        st.now->ops.clear();
        if (st.same) st.entry = st.now->synced;
    }
    // Like SQLite's unix VFS, a new journal's first sync syncs the folder as well. That also
    // settles other new or deleted names there.
    if (p->new_journal) {
        p->new_journal = false;
        sync_folder(s, p->path);
    }
    return rc;
}

int pc_file_size(sqlite3_file* f, sqlite3_int64* size) {
    if (state().dead) return SQLITE_IOERR_FSTAT;
    return real_of(f)->pMethods->xFileSize(real_of(f), size);
}
int pc_lock(sqlite3_file* f, int lock) { return real_of(f)->pMethods->xLock(real_of(f), lock); }
int pc_unlock(sqlite3_file* f, int lock) { return real_of(f)->pMethods->xUnlock(real_of(f), lock); }
int pc_check_reserved(sqlite3_file* f, int* out) {
    return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
}
int pc_file_control(sqlite3_file* f, int op, void* arg) {
    return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
}
int pc_sector_size(sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); }
int pc_device_characteristics(sqlite3_file* f) {
    return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f));
}

// Version 1 ends before the shared-memory and memory-mapping methods, so SQLite reads and writes
// through the functions above; the nulls fill the rest of the struct.
const sqlite3_io_methods k_methods = {
    1,
    pc_close,
    pc_read,
    pc_write,
    pc_truncate,
    pc_sync,
    pc_file_size,
    pc_lock,
    pc_unlock,
    pc_check_reserved,
    pc_file_control,
    pc_sector_size,
    pc_device_characteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int pc_open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out_flags) {
    State& s = state();
    auto* p = reinterpret_cast<PcFile*>(f);
    // SQLite calls xClose even after a failed xOpen if pMethods is set, so it stays null until the
    // file is fully built.
    p->base.pMethods = nullptr;
    if (s.dead) return SQLITE_CANTOPEN;
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    auto* inner = static_cast<sqlite3_file*>(sqlite3_malloc(real->szOsFile));
    if (!inner) return SQLITE_NOMEM;
    // Zeroed so that, after a failed xOpen, pMethods tells whether the real file needs closing.
    std::memset(inner, 0, static_cast<std::size_t>(real->szOsFile));
    const std::string path = name ? name : "";
    bool existed = false;
    {
        std::lock_guard lk(s.mutex);
        // Looked up before xOpen, which may create the file: seen only afterwards, a new empty
        // file would pass for a durable one.
        if (!path.empty()) existed = seen(s, path).now.has_value();
    }
    int rc = real->xOpen(real, name, inner, flags, out_flags);
    if (rc != SQLITE_OK) {
        if (inner->pMethods) inner->pMethods->xClose(inner);
        sqlite3_free(inner);
        return rc;
    }
    new (&p->path) std::string(path);
    p->real = inner;
    const bool journal = flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL);
    p->new_journal = journal && !existed;
    if (!path.empty()) {
        std::lock_guard lk(s.mutex);
        FileState& st = seen(s, path);
        if (!st.now) {
            st.now = Inode{};  // created now; its entry is durable once its folder is synced
            st.same = false;
        }
    }
    p->base.pMethods = &k_methods;
    return SQLITE_OK;
}

int pc_delete(sqlite3_vfs* vfs, const char* name, int dir_sync) {
    State& s = state();
    std::lock_guard lk(s.mutex);
    if (s.dead || s.failing || !count(s)) return SQLITE_IOERR_DELETE;
    // Recorded before the real delete, while the old bytes can still be read. They stay in entry,
    // so a cut can bring the file back until the folder is synced.
    FileState& st = seen(s, name);
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    int rc = real->xDelete(real, name, dir_sync);
    if (rc != SQLITE_OK) return rc;
    st.now.reset();
    st.same = false;
    // This erases the record st refers to, so st must not be used afterwards.
    if (dir_sync) sync_folder(s, name);
    return rc;
}

int pc_access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    if (state().dead) return SQLITE_IOERR_ACCESS;
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xAccess(real, name, flags, out);
}

// From here to pc_last_error, calls go straight to the unix VFS kept in pAppData, uncounted and
// not refused after a cut.
int pc_full_pathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xFullPathname(real, name, n, out);
}

void* pc_dl_open(sqlite3_vfs* vfs, const char* name) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xDlOpen(real, name);
}
void pc_dl_error(sqlite3_vfs* vfs, int n, char* msg) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    real->xDlError(real, n, msg);
}
void (*pc_dl_sym(sqlite3_vfs* vfs, void* h, const char* sym))(void) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xDlSym(real, h, sym);
}
void pc_dl_close(sqlite3_vfs* vfs, void* h) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    real->xDlClose(real, h);
}
int pc_randomness(sqlite3_vfs* vfs, int n, char* out) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xRandomness(real, n, out);
}
int pc_sleep(sqlite3_vfs* vfs, int us) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xSleep(real, us);
}
int pc_current_time(sqlite3_vfs* vfs, double* out) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xCurrentTime(real, out);
}
int pc_last_error(sqlite3_vfs* vfs, int n, char* out) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xGetLastError ? real->xGetLastError(real, n, out) : 0;
}

}  // namespace

PowerCutVfs& PowerCutVfs::get() {
    static PowerCutVfs instance;
    // SQLite keeps the pointer it is given, so the struct must outlive the connections. If the
    // lambda throws, the next call tries again.
    static sqlite3_vfs vfs = [] {
        sqlite3_initialize();
        sqlite3_vfs* real = sqlite3_vfs_find("unix");
        if (!real) throw std::runtime_error("the unix VFS is missing");
        state().real = real;
        sqlite3_vfs v{};
        v.iVersion = 1;
        v.szOsFile = static_cast<int>(sizeof(PcFile));
        v.mxPathname = real->mxPathname;
        v.zName = k_name;
        v.pAppData = real;
        v.xOpen = pc_open;
        v.xDelete = pc_delete;
        v.xAccess = pc_access;
        v.xFullPathname = pc_full_pathname;
        v.xDlOpen = pc_dl_open;
        v.xDlError = pc_dl_error;
        v.xDlSym = pc_dl_sym;
        v.xDlClose = pc_dl_close;
        v.xRandomness = pc_randomness;
        v.xSleep = pc_sleep;
        v.xCurrentTime = pc_current_time;
        v.xGetLastError = pc_last_error;
        return v;
    }();
    // The 0 keeps this VFS from becoming the default; a store uses it by naming k_name.
    static const bool registered = [] { return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK; }();
    if (!registered) throw std::runtime_error("cannot register the power-cut VFS");
    return instance;
}

// Counts from now: 1 strikes the next operation, and 0 disarms the cut.
void PowerCutVfs::cut_at(std::uint64_t operation, Survivors survivors, std::uint32_t seed) {
    State& s = state();
    std::lock_guard lk(s.mutex);
    s.cut_at = operation == 0 ? 0 : s.operations + operation;
    s.survivors = survivors;
    s.seed = seed;
}

// Cuts between operations, so no call is struck, but unsynced changes are still at risk as
// survivors says.
void PowerCutVfs::cut_now(Survivors survivors, std::uint32_t seed) {
    State& s = state();
    std::lock_guard lk(s.mutex);
    s.survivors = survivors;
    s.seed = seed;
    cut(s);
}

bool PowerCutVfs::is_cut() const { return state().dead; }

// Call it with no files open: the model is emptied, and whatever a real file holds when next seen
// counts as durable, unsynced writes included. The operation count runs on.
void PowerCutVfs::restore() {
    State& s = state();
    std::lock_guard lk(s.mutex);
    s.files.clear();
    s.dead = false;
    s.failing = false;
    s.cut_at = 0;
}

// Makes writes, truncations, syncs and deletes fail while opens and reads go on. Unlike a cut, it
// leaves the files and the model as they are.
void PowerCutVfs::set_failing(bool failing) { state().failing = failing; }

std::uint64_t PowerCutVfs::operations() const {
    State& s = state();
    std::lock_guard lk(s.mutex);
    return s.operations;
}

}  // namespace hs::test
