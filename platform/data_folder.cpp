/*
 * Keeps game files within one real folder. The constructor fixes that folder's path, and the
 * per-file operations first pass their path through resolve(), which refuses one that leads out,
 * before they touch the file. Reads loop to the end of the file, writes go through a synced
 * temporary file and a rename, and failures surface as exceptions that carry the path and the
 * system's error text.
 */
#include "platform/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace hs {

namespace fs = std::filesystem;

namespace {

std::string os_error(int err) { return std::system_category().message(err); }

// Takes the error number by value, so the string building here cannot overwrite it through errno.
[[noreturn]] void fail(std::string_view doing, const fs::path& p, int err) {
    throw std::runtime_error("data folder: cannot " + std::string(doing) + " " + p.string() + ": " + os_error(err));
}

[[noreturn]] void fail(std::string_view doing, const fs::path& p, const std::error_code& ec) {
    throw std::runtime_error("data folder: cannot " + std::string(doing) + " " + p.string() + ": " + ec.message());
}

fs::path without_trailing_separator(fs::path p) {
    // "/data/app/" has no file name, so its parent "/data/app" is taken; the root "/" has no
    // relative part and stays as it is.
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

// Closes a descriptor on every way out; the error of an explicit close()
// matters for writes, so that one is checked by hand.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Gives the descriptor up and leaves -1 behind, so the destructor does not close it a second
    // time.
    int release() { return std::exchange(fd, -1); }
};

}  // namespace

DataFolder::DataFolder(fs::path dir) {
    if (dir.empty()) throw std::invalid_argument("data folder: no folder given");
    std::error_code ec;
    fs::path abs = fs::absolute(dir, ec);
    if (ec) fail("use folder", dir, ec);
    m_dir = without_trailing_separator(abs.lexically_normal());
    fs::create_directories(m_dir, ec);
    if (ec) fail("create folder", m_dir, ec);
    if (!fs::is_directory(m_dir, ec)) fail("use folder", m_dir, std::make_error_code(std::errc::not_a_directory));
    // Its real path: the folder may itself be reached through a link, and
    // paths inside are checked against where they really lead.
    fs::path real = fs::canonical(m_dir, ec);
    // When the real path cannot be found, the normalised absolute path stays in use.
    if (!ec) m_dir = real;
}

DataFolder DataFolder::make_temporary() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string tmpl = (base / "homesteps-data-XXXXXX").string();
    // mkdtemp() writes the unique name over the X's in tmpl's own buffer, so tmpl names the new
    // folder afterwards.
    if (!::mkdtemp(tmpl.data())) fail("create folder", tmpl, errno);
    return DataFolder(fs::path(tmpl));
}

fs::path DataFolder::resolve(const fs::path& p) const {
    auto inside = [&](const fs::path& full) {
        // For the folder /data, the file /data/a/b gives "a/b" and /data2/b gives "../data2/b".
        // Testing the first component, not a text prefix, is what keeps /data2 out.
        fs::path rel = full.lexically_relative(m_dir);
        return !rel.empty() && *rel.begin() != ".." && rel != ".";
    };
    fs::path full = (p.is_absolute() ? p : m_dir / p).lexically_normal();
    if (full.lexically_relative(m_dir) == ".")
        throw std::invalid_argument("data folder: " + p.string() + " names the folder, not a file in it");
    if (!inside(full)) throw std::invalid_argument("data folder: " + p.string() + " is outside " + m_dir.string());
    // A link inside the folder (to a file or a folder) must not take a read
    // or a write out of it: the path is checked where it really leads.
    std::error_code ec;
    // Resolves the part of the path that exists and appends the rest, so a file not written yet
    // can be checked too.
    fs::path real = fs::weakly_canonical(full, ec);
    if (ec) real = full;
    if (!inside(real))
        throw std::invalid_argument("data folder: " + p.string() + " leads outside " + m_dir.string() +
                                    " through a link (to " + real.string() + ")");
    return real;
}

std::optional<std::string> DataFolder::read_text(const fs::path& p) const {
    const fs::path file = resolve(p);
    // resolve() has already followed the links, so a link found at the last component now is
    // refused.
    Fd f{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
    if (f.fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        fail("read", file, errno);
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) fail("read", file, errno);
    // Opening a folder for reading succeeds, so it has to be turned away here.
    if (S_ISDIR(st.st_mode)) fail("read", file, EISDIR);

    std::string out;
    // The size is just a hint for the buffer; the loop reads until read() returns 0, even if the
    // file grew meanwhile.
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("read", file, errno);
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

bool DataFolder::exists(const fs::path& p) const {
    std::error_code ec;
    // A failed status query reads as false, but a path that leads outside still throws from
    // resolve().
    return fs::is_regular_file(resolve(p), ec);
}

void DataFolder::write_text(const fs::path& p, std::string_view text) const {
    const fs::path file = resolve(p);
    const fs::path dir = file.parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) fail("write", file, ec);

    // Same folder as the target, so the rename never crosses file systems.
    std::string tmp = (dir / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    Fd f{::mkostemp(tmp.data(), O_CLOEXEC)};
    if (f.fd < 0) fail("write", file, errno);

    auto give_up = [&](int err) {
        // The error was passed in by value, so closing and unlinking cannot change what is
        // reported.
        if (f.fd >= 0) ::close(f.release());
        ::unlink(tmp.c_str());
        fail("write", file, err);
    };

    const char* data = text.data();
    std::size_t left = text.size();
    // write() may take less than asked: if 60 of 100 bytes go out, the next pass sends the other
    // 40. Empty text skips the loop and still yields an empty file.
    while (left > 0) {
        ssize_t n = ::write(f.fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            give_up(errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // Synced before the rename, so the target's name does not come to stand for data that has not
    // reached the disk.
    if (::fsync(f.fd) != 0) give_up(errno);
    // release() runs first, so neither give_up() nor the destructor closes the descriptor again.
    if (::close(f.release()) != 0) give_up(errno);
    if (::rename(tmp.c_str(), file.c_str()) != 0) give_up(errno);

    // Makes the rename itself survive a power cut.
    Fd d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // Best effort: the new content is already in place, so a failure here is not reported.
    if (d.fd >= 0) ::fsync(d.fd);
}

bool DataFolder::remove(const fs::path& p) const {
    const fs::path file = resolve(p);
    std::error_code ec;
    bool removed = fs::remove(file, ec);
    if (ec) fail("remove", file, ec);
    return removed;
}

void DataFolder::remove_all() const {
    std::error_code ec;
    fs::remove_all(m_dir, ec);
    if (ec) fail("remove folder", m_dir, ec);
}

}  // namespace hs
