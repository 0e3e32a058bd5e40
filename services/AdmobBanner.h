#pragma once
// One entry of the ad settings' banner list: a first-network banner with its
// size, position and cache policy, and the small state machine that decides
// whether a show or hide request loads, shows, hides or destroys it.
//
//   state      requested/loaded/presented   show            hide
//   Idle       no/no/no                     request          nothing
//   Loading    yes/no/no                    nothing          destroy if not cached
//   On screen  yes/yes/yes                  nothing          hide; destroy if not cached
//   Hidden     yes/yes/no                   show             destroy if not cached
//
// A cached banner that finishes its first load with hideFirstTime arrives
// hidden. Log lines only when the ad manager's DebugLogs is set.
#include <array>
#include <string>

#include "platform/handle.h"
#include "platform/reflect.h"

namespace hs {

class AdsManager;

// An identifier as the networks take it: surrounding white space removed.
std::string trimmed_id(const std::string& id);

enum class BannerSize { BANNER_320X50, LARGE_BANNER_320X100, MEDIUM_RECTANGLE_300X250, ADAPTIVE_BANNER };
template <>
struct EnumNames<BannerSize> {
    static constexpr std::array names{"BANNER_320X50", "LARGE_BANNER_320X100", "MEDIUM_RECTANGLE_300X250",
                                      "ADAPTIVE_BANNER"};
};

struct AdmobBanner {
    enum class Position { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
    struct Size {
        int width = 0;
        int height = 0;
        static void describe(RecordType<Size>& r) { r.field("width", &Size::width).field("height", &Size::height); }
    };

    std::string bannerName = "Small_banner";
    std::string Banner_ID = "sample-banner-unit";  // as typed by the designers
    std::string adUnitId;                          // Banner_ID trimmed, made at each request
    BannerSize SelectBannerType = BannerSize::BANNER_320X50;
    Position BannerPosition = Position::Top;
    bool bannerView = false;  // a view exists (empty until the first request)
    Size adSize;              // the size made at the last request
    bool isLoaded = false;
    bool CacheBanner = false;
    bool isPresented = false;
    bool isRequested = false;
    bool hideFirstTime = true;

    // The size, in dp, of the view the network makes for a banner type.
    static Size ViewSize(BannerSize type);

    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();

    // The manager whose list holds this entry and its position there (the
    // network's banner slot).
    void attach(AdsManager& manager, int index);
    int index() const { return m_index; }

    static void describe(RecordType<AdmobBanner>& r);

private:
    void log(const std::string& line) const;
    Ref<AdsManager> m_manager;
    int m_index = -1;
};

template <>
struct EnumNames<AdmobBanner::Position> {
    static constexpr std::array names{"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
};

}  // namespace hs
