#pragma once
// `homesteps format`: every scene file in its one canonical form (see
// platform/scene_format.h), checked before anything is written.
#include <filesystem>
#include <iosfwd>
#include <vector>

namespace hs {

enum class FormatMode { Write, Check };

// Formats the named scene files, or every scene of assets/scenes with its
// part files when none are named. A part file is formatted with the
// templates of the scene that includes it. Before a file is replaced, the
// whole scene is loaded as written and as formatted and the two loaded
// trees compared; a file whose scene would load differently is left as it
// is and reported. Check: writes nothing and names each file that is not in
// the canonical form. Returns the number of files reported.
int format_scenes(const std::vector<std::filesystem::path>& files, const std::filesystem::path& assets_dir, FormatMode mode,
                  std::ostream& out);

}  // namespace hs
