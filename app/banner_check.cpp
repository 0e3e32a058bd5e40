/*
 * Finds the controls that a shown banner keeps the player from touching. banner_overlaps takes the
 * loaded, shown banners and the elements on screen, and tries touches inside each shared part
 * against the same element list. BannerWatch::look calls it after a frame, skips the work while
 * nothing has changed, and passes on pairs it has not reported before.
 */
#include "app/banner_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/game_host.h"
#include "platform/kits/touch_stick.h"
#include "platform/ui.h"
#include "services/AdsManager.h"

namespace hs {

namespace {

constexpr int k_samples = 5;  // a grid of 5 x 5 touches over each overlap
// Looks in a row without a change; the thirtieth scans anyway, for overlaps that arise while the
// structure number and banner list stay the same.
constexpr int k_look_every = 30;

bool is_control(const GameObject& o) {
    return o.get_component<Button>() || o.get_component<Slider>() || o.get_component<Scrollbar>() ||
           o.get_component<Toggle>() || o.get_component<TouchStick>();
}

std::string rect_text(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g x %g at %g,%g", std::round(r.w), std::round(r.h), std::round(r.x),
                  std::round(r.y));
    return buf;
}

// Empty without an ad manager or for an index outside its list; describe() then leaves out the
// name and its comma.
std::string banner_name(int index) {
    if (AdsManager* ads = AdsManager::Instance.get())
        if (index >= 0 && static_cast<std::size_t>(index) < ads->adSetting.Banner.size())
            return ads->adSetting.Banner[static_cast<std::size_t>(index)].bannerName;
    return {};
}

// The part two rectangles share, when it is more than a sliver.
bool shared_part(const Rect& a, const Rect& b, Rect& out) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Also catches rectangles that do not meet, whose difference is negative; out is then left as
    // it was.
    if (x1 - x0 < 1 || y1 - y0 < 1) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace

std::string BannerOverlap::describe() const {
    std::string name = banner_name.empty() ? "" : banner_name + ", ";
    return "banner " + std::to_string(banner) + " (" + name + rect_text(banner_rect) + ") covers " + control + " (" +
           rect_text(control_rect) + ")";
}

std::vector<BannerOverlap> banner_overlaps(GameHost& host) {
    std::vector<BannerOverlap> out;
    if (!host.running() || host.services().ads.overlay_active()) return out;
    std::vector<std::pair<int, Rect>> banners;
    for (const auto& [index, slot] : host.services().ads.first().banners())
        if (slot.loaded && slot.shown) banners.emplace_back(index, banner_rect(slot.options));
    if (banners.empty()) return out;

    const std::vector<ScreenElement> elements = screen_elements(host);
    for (const ScreenElement& e : elements) {
        if (!is_control(*e.object)) continue;
        for (const auto& [index, rect] : banners) {
            Rect part;
            if (!shared_part(e.rect, rect, part)) continue;
            bool reached = false;
            for (int i = 0; i < k_samples && !reached; ++i)
                for (int j = 0; j < k_samples && !reached; ++j) {
                    // Cell middles, so no touch falls on an edge: a part 100 wide at x 40 is tried
                    // at 50, 70, 90, 110 and 130.
                    const glm::vec2 p{part.x + part.w * (float(i) + 0.5f) / k_samples,
                                      part.y + part.h * (float(j) + 0.5f) / k_samples};
                    const PointerTarget t = pointer_target_among(elements, p);
                    // One touch that reaches the control itself is enough and ends both loops.
                    reached = t.object == e.object && t.kind != PointerTargetKind::None &&
                              t.kind != PointerTargetKind::Blocked;
                }
            if (reached) out.push_back({index, banner_name(index), rect, e.object->path(), e.rect});
        }
    }
    return out;
}

std::vector<BannerOverlap> BannerWatch::look(GameHost& host, When when) {
    if (!host.running()) return {};
    std::vector<int> shown;
    for (const auto& [index, slot] : host.services().ads.first().banners())
        if (slot.loaded && slot.shown) shown.push_back(index);
    const std::uint64_t structure = GameObject::structure_version();
    // The count goes up only when structure and banners both match; When::Now skips this test.
    if (when == When::Changed && structure == m_structure && shown == m_banners && ++m_frames < k_look_every)
        return {};
    m_structure = structure;
    m_banners = shown;
    m_frames = 0;
    std::vector<BannerOverlap> fresh;
    // The pair stays in m_reported, so an overlap that goes and comes back is not reported again.
    for (BannerOverlap& o : banner_overlaps(host))
        if (m_reported.insert({o.banner, o.control}).second) fresh.push_back(std::move(o));
    return fresh;
}

}  // namespace hs
