#pragma once
// The app's persistent data folder: where game code keeps its own files
// (save data as JSON and the like). Game code builds paths the usual way,
//   folder.persistent_data_path() + "/Data.json"
// and relative paths are taken inside the folder. Every path must stay inside
// the folder, also where it really leads (links resolved): one that leads
// out of it is refused.
//
// write_text() replaces a file atomically, so a crash mid-write leaves either
// the old or the new content, never half of each.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hs {

class DataFolder {
public:
    // Creates the folder (and its parents) if needed; throws
    // std::runtime_error naming the folder when that fails.
    explicit DataFolder(std::filesystem::path dir);

    // A fresh, empty, uniquely named folder under the system temp folder
    // (one per scenario file). Not removed automatically: call remove_all().
    static DataFolder make_temporary();

    // Absolute, real (links resolved) and without a trailing separator.
    const std::filesystem::path& path() const { return m_dir; }
    std::string persistent_data_path() const { return m_dir.string(); }

    // The whole file; nullopt when there is no file. Throws
    // std::runtime_error naming the file when it exists but cannot be read.
    std::optional<std::string> read_text(const std::filesystem::path& p) const;
    bool exists(const std::filesystem::path& p) const;  // a regular file is there

    // Writes a temporary file beside the target, syncs it and renames it over
    // the target; creates missing folders inside the data folder. Throws
    // std::runtime_error naming the file and the OS error on failure, and then
    // leaves the old content and no temporary file behind.
    void write_text(const std::filesystem::path& p, std::string_view text) const;
    // Removes one file; false when there was none.
    bool remove(const std::filesystem::path& p) const;

    // Removes the folder with everything in it. A later write creates it again.
    void remove_all() const;

    // The real path `p` names (links resolved): absolute paths as they are,
    // relative ones inside the folder. Throws std::invalid_argument when it
    // leads outside, lexically or through a link.
    std::filesystem::path resolve(const std::filesystem::path& p) const;

private:
    std::filesystem::path m_dir;
};

}  // namespace hs
