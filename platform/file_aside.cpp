#include "platform/file_aside.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace hs {

namespace {

// rename(2) that fails with EEXIST rather than replacing the target. Where
// the file system has no RENAME_NOREPLACE, a hard link and an unlink do the
// same (link(2) never replaces either).
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    if (::unlink(from.c_str()) != 0) {
        int err = errno;
        ::unlink(to.c_str());
        return err;
    }
    return 0;
}

}  // namespace

std::optional<std::filesystem::path> move_aside(const std::filesystem::path& file,
                                                const std::function<std::filesystem::path(unsigned)>& name_for,
                                                std::string& why) {
    for (unsigned n = 0;; ++n) {
        std::filesystem::path to = name_for(n);
        int err = rename_no_replace(file, to);
        if (err == 0) return to;
        if (err != EEXIST && err != ENOTEMPTY) {
            why = std::system_category().message(err);
            return std::nullopt;
        }
        if (n == ~0u) {
            why = "every name for the copy is taken";
            return std::nullopt;
        }
    }
}

}  // namespace hs
