#pragma once
// The one canonical form of a scene file, written by `homesteps format`.
//
// Layout: two-space indent; a value that fits in the line width is written
// on one line ({"type": "Visual", "shape": "marker"}); lists of numbers and
// texts that do not fit are wrapped, several to a line; a scene object that
// does not fit keeps its own members (name, template, tag, active,
// position, rotation, scale) on its first line and lists its components
// and children one to a line under it:
//
//   {"name": "Level4", "active": false, "children": [
//     {"name": "StartPos", "template": "Marker", "position": [-1.6, 0, -2.3]},
//     ...
//   ]}
//
// Order: the file's "name", "templates", "objects", "include"; an object's
// members as above; a component's "type", then "enabled", then its fields
// in the order its script declares them (unknown ones after, by name);
// record members in declaration order. Templates by name.
//
// Values: numbers read into float fields are written as the shortest
// decimal that reads back to the same float (1.0 becomes 1). Whatever reads
// back the same without it is left out: an active flag that is true, a zero
// position or rotation, a scale of one, the tag "Untagged", "enabled": true,
// and any field or record member equal to what the script starts with. An
// instance of a template keeps only what differs from the template.
//
// Templates: an object written out in full whose components are those of a
// template (the same types in the same order), and which changes fewer
// than half the settings the template gives (components, fields,
// placement), is written as an instance of it when that is shorter. Templates are written by hand once, with names a
// designer knows ("Marker", "FootStep", "HeldItem"); the formatter keeps them
// and uses them wherever they fit, including in part files, which see the
// templates of the files that include them.
//
// What the formatter cannot read as a scene (a member of the wrong shape,
// an unknown script type or field, an instance of a template the file does
// not see) is kept as written, only laid out.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace hs {

struct SceneFormatOptions {
    std::size_t width = 120;  // columns
};

struct FormattedScene {
    std::string text;                 // empty when the file could not be read as JSON
    std::vector<std::string> errors;  // "file: line 3, column 7: syntax error ..."
    nlohmann::json templates;         // the templates files it includes see (its own over the inherited)
    std::vector<std::string> includes;  // as written, for the caller to follow
    bool ok() const { return errors.empty(); }
};

// Formats one scene file's text. `inherited` holds the templates of the
// files that include it (an object of named templates, or null). Uses the
// script types registered at the time of the call.
FormattedScene format_scene_text(std::string_view text, const std::string& file_label,
                                 const nlohmann::json& inherited = nullptr, const SceneFormatOptions& options = {});

}  // namespace hs
