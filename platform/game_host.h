#pragma once
// One running game: an engine with its services and scenes, launched,
// quit, crashed and launched again over the same data folder. The scenario
// runner, the window and the game's tests all drive the game through this.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/services.h"

namespace hs {

struct GameOptions {
    std::filesystem::path data_dir;    // the persistent data folder
    std::filesystem::path assets_dir;  // holds scenes/build.json and the settings records
    enum class DeviceKind { Fake, Desktop } device = DeviceKind::Fake;
    // Registers every script type (engine and game). Called before each launch.
    std::function<void()> register_types;
    // Runs between creating the engine and loading the first scene: class-level
    // `set` lines of a scenario.
    std::function<void()> before_first_scene;
};

class GameHost {
public:
    explicit GameHost(GameOptions options);
    ~GameHost();

    // Launch from the start-up scene (build index 0), or straight into a named scene.
    void launch();
    void launch_into(const std::string& scene);
    bool running() const { return m_engine != nullptr; }
    // As a player quits: the store is flushed, every object destroyed.
    void quit();
    // The process dies: the changes of the frame it strikes are lost (the
    // store's writer finishes the commit it was given).
    void crash();
    // The app goes to the background: the store's changes go to its writer.
    void pause();

    // One frame of real time, with the services' real-time upkeep; what the
    // frame changed in the store goes to its writer at the end.
    void tick(double real_dt);

    Engine& engine() { return *m_engine; }
    Services& services() { return *m_services; }
    FakeDevice* fake_device() { return m_fake.get(); }
    Device& device() { return *m_device; }
    AdFill ad_fill() const { return m_ad_fill; }
    void set_ad_fill(AdFill fill);
    const GameOptions& options() const { return m_options; }

private:
    void boot();
    GameOptions m_options;
    std::unique_ptr<FakeDevice> m_fake;
    std::unique_ptr<Device> m_desktop;
    Device* m_device = nullptr;
    AdFill m_ad_fill = AdFill::Fill;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<Engine> m_engine;
};

}  // namespace hs
