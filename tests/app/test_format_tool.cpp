// `homesteps format` on the game's own scenes and on a small scene of parts:
// the scenes stay canonical, a loosely written copy comes back byte for byte
// (every file checked against its loaded tree before it is written), and a
// part file is formatted with its scene's templates.
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/format_tool.h"
#include "app/game_types.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/scene_file.h"
#include "platform/scene_snapshot.h"

using namespace hs;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class FormatToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        register_game_types();
        m_dir = fs::temp_directory_path() / ("hs_format_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
    fs::path m_assets = fs::path(HS_SOURCE_DIR) / "assets";
};

}  // namespace

// What a scene edited by hand must go through before it is committed.
TEST_F(FormatToolTest, TheGameScenesAreCanonical) {
    std::ostringstream out;
    EXPECT_EQ(format_scenes({}, m_assets, FormatMode::Check, out), 0) << out.str();
}

// Every scene file, parts included, written out loosely (four-space indent,
// one number to a line, keys sorted) is formatted back to the game's file
// byte for byte, a form a second run leaves alone and that loads exactly as
// the game's scenes do.
TEST_F(FormatToolTest, ALooselyWrittenCopyOfTheScenesFormatsToTheSameLoadedScenes) {
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(m_assets / "scenes"))
        if (e.is_regular_file() && e.path().extension() == ".json" && e.path().filename() != "build.json")
            files.push_back(fs::relative(e.path(), m_assets));
    ASSERT_GT(files.size(), 10u);
    for (auto& rel : files) write(m_dir / rel, nlohmann::json::parse(read(m_assets / rel)).dump(4));

    std::ostringstream out, again;
    EXPECT_EQ(format_scenes({}, m_dir, FormatMode::Write, out), 0) << out.str();
    EXPECT_EQ(format_scenes({}, m_dir, FormatMode::Check, again), 0) << again.str();
    for (auto& rel : files) EXPECT_TRUE(read(m_dir / rel) == read(m_assets / rel)) << rel << " is not back as it was";

    Engine engine;
    for (auto& rel : files) {
        if (rel.parent_path() != "scenes") continue;  // parts load with their scene
        Scene game("game"), copy("copy");
        load_scene_file(m_assets / rel, game);
        load_scene_file(m_dir / rel, copy);
        EXPECT_EQ(first_difference(snapshot_scene(game), snapshot_scene(copy)), "") << rel;
    }
}

TEST_F(FormatToolTest, APartFileNamedAloneIsFormattedWithItsScenesTemplates) {
    const std::string root = R"({"templates": {"Marker": {"components": [{"type": "Visual", "shape": "marker"}]}},
        "objects": [ {"name": "Root"} ], "include": ["Parts/Level.json"]})";
    write(m_dir / "scenes/Main.json", root);
    write(m_dir / "scenes/Parts/Level.json",
          R"({"objects": [{"name": "Level", "children": [{"name": "Spot", "components": [{"type": "Visual", "shape": "marker"}]}]}]})");
    fs::path part = m_dir / "scenes/Parts/Level.json";
    std::string before = read(part);

    std::ostringstream check;
    EXPECT_EQ(format_scenes({part}, m_dir, FormatMode::Check, check), 1);
    EXPECT_THAT(check.str(), HasSubstr(part.string() + ": not in the canonical form"));
    EXPECT_EQ(read(part), before);

    std::ostringstream out;
    EXPECT_EQ(format_scenes({part}, m_dir, FormatMode::Write, out), 0) << out.str();
    EXPECT_EQ(read(part),
              "{\n"
              "  \"objects\": [\n"
              "    {\"name\": \"Level\", \"children\": [{\"name\": \"Spot\", \"template\": \"Marker\"}]}\n"
              "  ]\n"
              "}\n");
    EXPECT_EQ(read(m_dir / "scenes/Main.json"), root) << "only the named file is written";
}

TEST_F(FormatToolTest, AFileThatIsNotJsonIsNamedAndLeftAlone) {
    write(m_dir / "scenes/Broken.json", "{\"objects\": [\n  {\"name\": }\n]}");
    std::ostringstream out;
    EXPECT_EQ(format_scenes({}, m_dir, FormatMode::Write, out), 1);
    EXPECT_THAT(out.str(), HasSubstr("Broken.json: line 2, column 12: syntax error"));
    EXPECT_EQ(read(m_dir / "scenes/Broken.json"), "{\"objects\": [\n  {\"name\": }\n]}");
}

// A part file two scenes include takes only the templates both give it
// alike (not one only one of them has), and keeps an instance of one they
// define differently as written, so that it loads the same in each.
TEST_F(FormatToolTest, APartFileOfTwoScenesUsesOnlyTheTemplatesTheyShare) {
    write(m_dir / "scenes/Day.json",
          R"({"templates": {"Marker": {"components": [{"type": "Visual", "shape": "marker"}]},
                            "Spot": {"components": [{"type": "Visual", "shape": "circle", "size": [1, 1], "layer": 3}]},
                            "Glow": {"components": [{"type": "Visual", "shape": "circle", "layer": 9}]}},
              "objects": [], "include": ["Parts/Shared.json"]})");
    write(m_dir / "scenes/Night.json",
          R"({"templates": {"Marker": {"components": [{"type": "Visual", "shape": "marker"}]},
                            "Spot": {"components": [{"type": "Visual", "shape": "circle", "size": [2, 2], "layer": 3}]}},
              "objects": [], "include": ["Parts/Shared.json"]})");
    write(m_dir / "scenes/Parts/Shared.json",
          R"({"objects": [{"name": "Gate", "components": [{"type": "Visual", "shape": "marker"}]},
                          {"name": "Lamp", "components": [{"type": "Visual", "shape": "circle", "size": [1, 1], "layer": 3}]},
                          {"name": "Pool", "template": "Spot", "components": [{"type": "Visual", "layer": 3, "label": ""}]},
                          {"name": "Halo", "components": [{"type": "Visual", "shape": "circle", "layer": 9}]}]})");
    auto loads = [&](const char* scene) {
        Engine engine;
        Scene s(scene);
        SceneFileReport r = load_scene_file(m_dir / "scenes" / (std::string(scene) + ".json"), s);
        EXPECT_TRUE(r.ok()) << r.errors.front();
        return snapshot_scene(s);
    };
    auto day = loads("Day"), night = loads("Night");

    std::ostringstream out;
    EXPECT_EQ(format_scenes({}, m_dir, FormatMode::Write, out), 0) << out.str();
    EXPECT_EQ(read(m_dir / "scenes/Parts/Shared.json"),
              "{\n"
              "  \"objects\": [\n"
              "    {\"name\": \"Gate\", \"template\": \"Marker\"},\n"
              "    {\"name\": \"Lamp\", \"components\": [{\"type\": \"Visual\", \"shape\": \"circle\", \"size\": [1, 1], \"layer\": 3}]},\n"
              "    {\"name\": \"Pool\", \"template\": \"Spot\", \"components\": [{\"type\": \"Visual\", \"label\": \"\", \"layer\": 3}]},\n"
              "    {\"name\": \"Halo\", \"components\": [{\"type\": \"Visual\", \"shape\": \"circle\", \"layer\": 9}]}\n"
              "  ]\n"
              "}\n");
    EXPECT_EQ(first_difference(day, loads("Day")), "");
    EXPECT_EQ(first_difference(night, loads("Night")), "");
}
