// The scene reader with every game type registered: any bytes as a scene
// file load without a crash, and every problem is a line naming a file of
// the scene. The file sits in a scratch folder with a few small part files
// to include (one damaged, one that includes another, a folder link back
// to the folder, a link out of it), so includes are fuzzed without reading
// the real levels at every run.
#include <fstream>

#include "app/game_types.h"
#include "fuzz/fuzz_common.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static hs::Engine* engine = [] {
        hs::register_game_types();
        return new hs::Engine();  // scripts may reach it while their fields are read
    }();
    (void)engine;
    static const std::string folder = [] {
        namespace fs = std::filesystem;
        const fs::path dir = hs::fuzz::scratch() / "scenes";
        fs::create_directories(dir / "Parts");
        std::ofstream(dir / "Part.json") << R"({ "templates": { "Coin": { "tag": "Coin" } },
            "objects": [ { "name": "PartRoot", "children": [ { "template": "Coin", "name": "C" } ] } ] })";
        std::ofstream(dir / "Parts/Level.json") << R"({ "objects": [ { "name": "Level", "components": [
            { "type": "Button", "interactable": false } ] } ], "include": ["More.json", "../Part.json"] })";
        std::ofstream(dir / "Parts/More.json") << R"({ "objects": [ { "name": "More", "tag": "x" } ], "include": ["More.json"] })";
        std::ofstream(dir / "Parts/Broken.json") << R"({ "objects": [ { "name": )";
        std::error_code ec;
        fs::create_directory_symlink(dir, dir / "Parts" / "loop", ec);
        fs::create_directory_symlink("/usr/share", dir / "out", ec);
        return dir.string();
    }();
    static const std::string label = folder + "/Fuzz.json";
    hs::debug_log().clear();
    hs::Scene scene("Fuzz");
    hs::SceneFileReport report = hs::load_scene_text(hs::fuzz::text_of(data, size), label, scene);
    for (const std::string& e : report.errors)
        if (e.rfind(folder + "/", 0) != 0) hs::fuzz::fail("an error line names no file of the scene: " + e);
    return 0;
}
