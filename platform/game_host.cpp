#include "platform/game_host.h"

#include <chrono>
#include <stdexcept>

namespace hs {

namespace {
constexpr std::chrono::milliseconds k_background_wait{500};
}  // namespace

GameHost::GameHost(GameOptions options) : m_options(std::move(options)) {
    if (m_options.device == GameOptions::DeviceKind::Fake) {
        m_fake = std::make_unique<FakeDevice>();
        m_device = m_fake.get();
    } else {
        m_desktop = std::make_unique<DesktopDevice>();
        m_device = m_desktop.get();
    }
}

GameHost::~GameHost() {
    if (running()) quit();
}

void GameHost::set_ad_fill(AdFill fill) {
    m_ad_fill = fill;
    if (m_services) m_services->ads.set_fill(fill);
}

void GameHost::boot() {
    if (running()) throw std::logic_error("the game is already running");
    debug_log().clear();  // the log of a launch starts empty
    m_services = std::make_unique<Services>(m_options.data_dir, *m_device,
                                            m_options.assets_dir / "remote_config.json");
    m_services->ads.set_fill(m_ad_fill);
    if (m_options.register_types) m_options.register_types();
    m_engine = std::make_unique<Engine>();  // resets every class-level field
    m_engine->set_services(m_services.get());
    auto list = m_options.assets_dir / "scenes" / "build.json";
    m_engine->scenes().register_build_list(list);
    if (m_options.before_first_scene) m_options.before_first_scene();
}

void GameHost::launch() {
    boot();
    if (m_engine->scenes().entries().empty()) throw std::runtime_error("the build list has no scenes");
    m_engine->scenes().load_scene(0);
    m_engine->scenes().apply_pending();
    m_engine->hooks().flush();
}

void GameHost::launch_into(const std::string& scene) {
    boot();
    m_engine->load_scene_now(scene);
}

void GameHost::tick(double real_dt) {
    // With the fake device (tests, the headless runner) a frame waits a
    // moment for work out on other threads, so its result lands in the same
    // frame on every run however busy the machine is.
    if (m_fake) m_services->main_thread.wait_for_work(k_background_wait);
    m_services->update(real_dt);
    m_engine->tick(real_dt);
    // Progress is saved as it is earned: whatever the frame changed goes to
    // the store's writer now, off the frame.
    m_services->prefs.save_soon();
}

void GameHost::pause() {
    if (m_services) m_services->prefs.save_soon();
}

void GameHost::quit() {
    if (!running()) return;
    m_engine.reset();  // last hooks may still write values
    m_services->prefs.save();
    m_services.reset();
}

void GameHost::crash() {
    if (!running()) return;
    m_services->prefs.abandon();
    m_engine.reset();
    m_services.reset();
}

}  // namespace hs
