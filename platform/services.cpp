/*
 * Builds the services of one launch around its data folder and ticks them each frame.
 */
#include "platform/services.h"

namespace hs {

// Members initialise in declaration order, so data must stay declared before prefs, analytics and
// crash_reporter, which build their paths from it.
Services::Services(const std::filesystem::path& data_dir, Device& dev, const std::filesystem::path& remote_config_file)
    : assets_dir(remote_config_file.parent_path()),
      data(data_dir),
      prefs(data.path() / "prefs.db"),
      device(dev),
      ads(&dev),
      analytics(data.path() / "analytics.jsonl"),
      crash_reporter(data.path() / "crashes.jsonl"),
      remote_config(remote_config_file) {
    remote_config.set_override_file(data.path() / "remote_config.json");
}

void Services::update(double real_dt) {
    ads.update(real_dt);
    remote_config.update();
    http.update();
    main_thread.run_pending();
}

}  // namespace hs
