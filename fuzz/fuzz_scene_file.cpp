// The scene reader with every game type registered: any bytes as a scene
// file (which may include the real part files beside it) load without a
// crash, and every problem is a line naming a file of the scene.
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
    static const std::string folder = (hs::fuzz::source_dir() / "assets/scenes").string();
    static const std::string label = folder + "/Fuzz.json";
    hs::debug_log().clear();
    hs::Scene scene("Fuzz");
    hs::SceneFileReport report = hs::load_scene_text(hs::fuzz::text_of(data, size), label, scene);
    for (const std::string& e : report.errors)
        if (e.rfind(folder + "/", 0) != 0) hs::fuzz::fail("an error line names no file of the scene: " + e);
    return 0;
}
