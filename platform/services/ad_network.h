#pragma once
// Two simulated ad networks. They draw nothing: they hold the state that the
// window draws as a full-screen overlay (the ad on screen, the banners), and
// they answer the game's ad manager the way real networks do, with events
// that arrive later, on the main thread.
//
// The fill setting decides every answer:
//   Fill     every load succeeds; a shown full-screen ad opens (then its
//            impression and paid events), stays 1 s of real time, then
//            closes (a rewarded kind as watched to the end: the reward
//            event, then the closed event).
//   NoFill   no load ever succeeds ("No fill"); the second network's
//            initialize() never completes.
//   Offline  loads fail with a network error; the second network's
//            initialize() fails.
// The first network initialises under any setting (its adapters simply have
// nothing to offer offline).
//
// Events are queued when they happen and delivered only inside
// update(real_dt), in order, to the listener given with the request. An
// event queued while update() delivers waits for the next update(), so a
// listener that loads again on "closed" gets "loaded" one frame later.
//
// A load is answered when it is made: the fill setting at load() decides.
// The ad counts as loaded from the update() that delivers "loaded". Showing
// consumes it. Main thread only, apart from post(), which any thread may call.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/main_thread_queue.h"

namespace hs {

class Device;

enum class AdFill { Fill, NoFill, Offline };
enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };

std::string_view to_string(AdFill fill);
std::string_view to_string(AdFormat format);

enum class AdEventKind {
    Initialized,
    InitializationFailed,
    Loaded,
    FailedToLoad,
    Opened,
    Impression,  // right after Opened
    Paid,        // after the impression: what the ad earned (paid)
    FailedToShow,
    Rewarded,
    Closed,
    BannerLoaded,
    BannerFailedToLoad,
};
std::string_view to_string(AdEventKind kind);

enum class AdError { None, NoFill, Network, NotLoaded, NotInitialized, AlreadyShowing, Unsupported, InvalidRequest };

struct AdReward {
    std::string type = "Reward";
    int amount = 1;
};

// What a shown ad earned, as networks report it: a currency code and the
// value in millionths of it.
struct AdValue {
    std::string currency = "USD";
    long long micros = 0;
};

struct AdEvent {
    AdEventKind kind = AdEventKind::Loaded;
    std::string network;
    AdFormat format = AdFormat::Interstitial;
    std::string unit_id;
    int banner_index = -1;  // banner events only
    AdError error = AdError::None;
    std::string message;  // "No fill", "Network error", ...
    AdReward reward;      // Rewarded only
    AdValue paid;         // Paid only
};

// The screen banners are laid out on, in density-independent pixels: a phone
// held sideways (the game's 1280 x 720 frame at two pixels per dp).
inline constexpr int k_screen_width_dp = 640;
inline constexpr int k_screen_height_dp = 360;

using AdListener = std::function<void(const AdEvent&)>;

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct BannerOptions {
    std::string unit_id;
    int width = 320;  // in density-independent pixels, as the network sizes them
    int height = 50;
    BannerPosition position = BannerPosition::Bottom;
};

struct BannerSlot {
    BannerOptions options;
    bool loaded = false;
    bool shown = false;
};

enum class InitPolicy { CompletesAlways, NeedsFill };
enum class MetadataSupport { No, Yes };

struct AdNetworkProfile {
    std::string name;
    std::vector<AdFormat> formats;  // Banner among them enables the banner slots
    InitPolicy init_policy = InitPolicy::CompletesAlways;
    MetadataSupport metadata = MetadataSupport::No;
    double show_seconds = 1.0;  // real time a full-screen ad stays on screen
};

AdNetworkProfile first_network_profile();   // banners and every full-screen format
AdNetworkProfile second_network_profile();  // interstitial, rewarded, metadata; needs fill to start

enum class AdRequestKind {
    Initialize,
    SetRequestConfiguration,
    SetMetadata,
    Load,
    Show,
    Destroy,
    LoadBanner,
    ShowBanner,
    HideBanner,
    DestroyBanner
};

// One call the game made, for tests and the runner's log.
struct AdRequest {
    AdRequestKind kind;
    AdFormat format = AdFormat::Interstitial;
    std::string unit_id;  // or the app id of Initialize, the key of SetMetadata
    int banner_index = -1;
    std::string detail;   // the metadata value
};

enum class AdTestMode { Off, On };

// The full-screen ad now on screen.
struct AdOverlay {
    std::string network;
    AdFormat format;
    std::string unit_id;
    double elapsed = 0;   // real seconds so far
    double duration = 0;  // real seconds it stays
};

class AdNetwork {
public:
    using FillSource = std::function<AdFill()>;
    AdNetwork(AdNetworkProfile profile, FillSource fill);
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    const std::string& name() const { return m_profile.name; }
    bool supports(AdFormat format) const;
    AdFill fill() const { return m_fill(); }

    // Initialized (or InitializationFailed) reaches on_done in a later
    // update(); with a second-network profile under NoFill, never. Asking
    // again after success completes again.
    void initialize(AdListener on_done, std::string_view app_id = {}, AdTestMode test = AdTestMode::Off);
    bool is_initialized() const { return m_initialized; }
    bool initialization_pending() const { return m_init_pending; }

    // The request configuration: the devices that get test ads only, by
    // identifier ("SIMULATOR" for this one).
    void set_request_configuration(std::vector<std::string> test_device_ids);
    const std::vector<std::string>& test_device_ids() const { return m_test_devices; }

    // Consent and audience records ("gdpr", "consent", "true"). Refused with a
    // warning by a network that takes none.
    bool set_metadata(std::string_view key, std::string_view value);
    bool set_metadata(std::string_view category, std::string_view key, std::string_view value);
    // "category.key" (or the bare key) -> value.
    const std::map<std::string, std::string>& metadata() const { return m_metadata; }

    // Full-screen formats. The listener of load() hears Loaded or
    // FailedToLoad; the listener of show() hears Opened, then Rewarded (the
    // rewarded kinds) and Closed, or FailedToShow.
    void load(AdFormat format, std::string_view unit_id, AdListener listener);
    bool is_loaded(AdFormat format, std::string_view unit_id) const;
    void show(AdFormat format, std::string_view unit_id, AdListener listener);
    // Drops a loaded ad and any answer still on its way for it.
    void destroy(AdFormat format, std::string_view unit_id);

    // Banners by slot index. A banner shows itself when it arrives, as a
    // real banner view does; hide_banner/show_banner switch it afterwards.
    void load_banner(int index, BannerOptions options, AdListener listener);
    bool show_banner(int index);  // false when nothing has loaded there
    void hide_banner(int index);
    void destroy_banner(int index);
    bool is_banner_loaded(int index) const;
    bool is_banner_shown(int index) const;
    const BannerSlot* banner(int index) const;
    const std::map<int, BannerSlot>& banners() const { return m_banners; }

    bool showing() const { return m_overlay.has_value(); }
    const std::optional<AdOverlay>& overlay() const { return m_overlay; }

    // Advances the ad on screen by real_dt seconds, then delivers what is
    // queued. Negative or non-finite steps count as 0.
    void update(double real_dt);

    // Queues an event for the next update(); safe from any thread.
    void post(AdEvent event, AdListener listener);

    // Sees every event as it is delivered, after its listener (logging).
    void set_observer(AdListener observer) { m_observer = std::move(observer); }

    const std::vector<AdRequest>& requests() const { return m_requests; }
    void clear_requests() { m_requests.clear(); }

private:
    struct Slot {
        bool loaded = false;
        unsigned latest = 0;        // the last load request; only its answer sets `loaded`
        unsigned dropped_upto = 0;  // destroy: answers to requests up to here are dropped
    };
    using SlotKey = std::pair<AdFormat, std::string>;

    AdEvent make_event(AdEventKind kind, AdFormat format, std::string_view unit_id) const;
    // Why a load of the unit fails now, written into e: an empty unit id, the
    // network not started, or no fill. False when the load goes ahead.
    bool load_refused(std::string_view unit_id, AdEvent& e);
    void deliver(const AdEvent& event, const AdListener& listener);
    Slot* find_slot(AdFormat format, std::string_view unit_id);
    const Slot* find_slot(AdFormat format, std::string_view unit_id) const;

    AdNetworkProfile m_profile;
    FillSource m_fill;
    MainThreadQueue m_queue;
    std::map<SlotKey, Slot> m_slots;
    std::map<int, BannerSlot> m_banners;
    std::map<int, unsigned> m_banner_generation;
    std::map<std::string, std::string> m_metadata;
    std::vector<std::string> m_test_devices;
    std::vector<AdRequest> m_requests;
    std::optional<AdOverlay> m_overlay;
    AdListener m_show_listener;
    AdListener m_observer;
    bool m_initialized = false;
    bool m_init_pending = false;
    unsigned m_init_generation = 0;
};

// The two networks and the shared fill setting, as the engine owns them.
// With a device, no network reachability reads as Offline whatever the
// setting says.
class AdNetworks {
public:
    explicit AdNetworks(const Device* device = nullptr);
    AdNetworks(const AdNetworks&) = delete;
    AdNetworks& operator=(const AdNetworks&) = delete;

    AdNetwork& first() { return m_first; }
    AdNetwork& second() { return m_second; }
    const AdNetwork& first() const { return m_first; }
    const AdNetwork& second() const { return m_second; }

    void set_fill(AdFill fill) { m_fill = fill; }  // the runner's `ads fill` / `ads nofill`
    AdFill fill_setting() const { return m_fill; }
    AdFill effective_fill() const;

    // Ticks both networks, first then second.
    void update(double real_dt);

    // A full-screen ad is on screen: the window draws it over everything and
    // input does not reach the game.
    bool overlay_active() const;
    std::optional<AdOverlay> overlay() const;

private:
    const Device* m_device;
    AdFill m_fill = AdFill::Fill;
    AdNetwork m_first;
    AdNetwork m_second;
};

}  // namespace hs
