#pragma once
// Banners never hide what the player must press. A banner of the first ad
// network covers a control when, somewhere inside the banner, a touch with
// the banner looked through would reach that control: a live button,
// slider, scrollbar, toggle or stick. A control under a panel that takes the
// touch anyway is not covered by the banner, and while a full-screen ad is
// up nothing can be touched at all.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/renderer.h"

namespace hs {

class GameHost;

struct BannerOverlap {
    int banner = -1;          // its index in the ad settings' banner list
    std::string banner_name;  // as the ad settings name it, when the ad manager is there
    Rect banner_rect;         // reference pixels
    std::string control;      // the control's object path
    Rect control_rect;
    std::string describe() const;  // "banner 2 (Big_banner, 600 x 500 at 0,220) covers Canvas/Pause/Resume (200 x 64 at 140,500)"
};

// Every covered control, now.
std::vector<BannerOverlap> banner_overlaps(GameHost& host);

// Looks after each frame of a run: only when the shown objects or the
// banners changed, or half a second has passed, and reports each pair of
// banner and control once.
class BannerWatch {
public:
    enum class When { Changed, Now };
    std::vector<BannerOverlap> look(GameHost& host, When when = When::Changed);

private:
    std::set<std::pair<int, std::string>> m_reported;
    std::uint64_t m_structure = ~std::uint64_t{0};
    std::vector<int> m_banners;
    int m_frames = 0;
};

}  // namespace hs
