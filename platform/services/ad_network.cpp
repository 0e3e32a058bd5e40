/*
 * Simulates two ad networks within the process. A load is judged at once against the fill setting,
 * but its slot and its listener learn the result only when update runs the queue. Counters on
 * slots, banners and initialisation let a queued answer recognise that a newer request or a
 * destroy has overtaken it. A shown ad becomes the network's overlay, which update ages until it
 * closes and its last events go out. AdNetworks owns both networks and gives them one shared fill
 * source, in which an unreachable device outranks the chosen setting.
 */
#include "platform/services/ad_network.h"

#include "platform/log.h"
#include "platform/services/device.h"
#include "platform/services/quote.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hs {

namespace {

// An enumerator's name from its table, in declaration order; "?" for a value
// outside the enumeration. Each table is checked against its last
// enumerator, so a new one cannot go without a name.
template <class E, std::size_t N>
std::string_view name_in(const std::array<std::string_view, N>& names, E value) {
    // A negative value turns into a huge index in this cast, so it also ends at "?".
    const auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : "?";
}

constexpr std::array<std::string_view, 3> k_fill_names{"fill", "nofill", "offline"};
static_assert(k_fill_names.size() == std::size_t(AdFill::Offline) + 1);

constexpr std::array<std::string_view, 5> k_format_names{"banner", "interstitial", "rewarded",
                                                         "rewarded interstitial", "app open"};
static_assert(k_format_names.size() == std::size_t(AdFormat::AppOpen) + 1);

constexpr std::array<std::string_view, 12> k_event_names{
    "initialized", "initialization failed", "loaded", "failed to load", "opened",        "impression",
    "paid",        "failed to show",        "rewarded", "closed",       "banner loaded", "banner failed to load"};
static_assert(k_event_names.size() == std::size_t(AdEventKind::BannerFailedToLoad) + 1);

}  // namespace

std::string_view to_string(AdFill fill) { return name_in(k_fill_names, fill); }
std::string_view to_string(AdFormat format) { return name_in(k_format_names, format); }
std::string_view to_string(AdEventKind kind) { return name_in(k_event_names, kind); }

AdNetworkProfile first_network_profile() {
    return {"first",
            {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
             AdFormat::AppOpen},
            InitPolicy::CompletesAlways,
            MetadataSupport::No,
            1.0};
}

AdNetworkProfile second_network_profile() {
    return {"second", {AdFormat::Interstitial, AdFormat::Rewarded}, InitPolicy::NeedsFill, MetadataSupport::Yes, 1.0};
}

namespace {

// Why a load under this fill setting fails, if it does.
std::optional<std::pair<AdError, std::string>> fill_failure(AdFill fill) {
    if (fill == AdFill::NoFill) return std::pair{AdError::NoFill, std::string("No fill")};
    if (fill == AdFill::Offline) return std::pair{AdError::Network, std::string("Network error")};
    return std::nullopt;
}

bool is_rewarded_kind(AdFormat format) {
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

}  // namespace

// ---- AdNetwork ----

AdNetwork::AdNetwork(AdNetworkProfile profile, FillSource fill) : m_profile(std::move(profile)), m_fill(std::move(fill)) {
    // Calling an empty std::function throws, so a network made without a source gets one that
    // always fills.
    if (!m_fill) m_fill = [] { return AdFill::Fill; };
}

bool AdNetwork::supports(AdFormat format) const {
    return std::find(m_profile.formats.begin(), m_profile.formats.end(), format) != m_profile.formats.end();
}

AdEvent AdNetwork::make_event(AdEventKind kind, AdFormat format, std::string_view unit_id) const {
    AdEvent e;
    e.kind = kind;
    e.network = m_profile.name;
    e.format = format;
    e.unit_id = std::string(unit_id);
    return e;
}

void AdNetwork::deliver(const AdEvent& event, const AdListener& listener) {
    // The request's own listener hears the event before the network-wide observer does; either may
    // be unset.
    if (listener) listener(event);
    if (m_observer) m_observer(event);
}

void AdNetwork::post(AdEvent event, AdListener listener) {
    // Queuing keeps a listener from running inside the very call that caused its event. The queued
    // work holds a raw this, so the network must stay at its address while answers wait.
    m_queue.post([this, event = std::move(event), listener = std::move(listener)] { deliver(event, listener); });
}

void AdNetwork::initialize(AdListener on_done, std::string_view app_id, AdTestMode test) {
    m_requests.push_back({AdRequestKind::Initialize, AdFormat::Interstitial, std::string(app_id), -1,
                          test == AdTestMode::On ? "test" : ""});
    const AdFill fill = m_fill();
    // Only a NeedsFill network lets the fill decide here: NoFill leaves the caller without an
    // answer, Offline answers with a failure. A CompletesAlways network initialises even when
    // offline, and its later loads fail instead.
    if (m_profile.init_policy == InitPolicy::NeedsFill && fill != AdFill::Fill) {
        if (fill == AdFill::NoFill) {
            m_init_pending = true;  // stays pending: no answer ever comes
            return;
        }
        AdEvent e = make_event(AdEventKind::InitializationFailed, AdFormat::Interstitial, app_id);
        e.error = AdError::Network;
        e.message = "Network error";
        post(std::move(e), std::move(on_done));
        return;
    }
    m_init_pending = true;
    // Only the newest of these calls clears the pending flag. With calls 1 and 2 both waiting,
    // answer 1 marks the network initialized but leaves it pending, and answer 2 ends that.
    const unsigned generation = ++m_init_generation;
    AdEvent e = make_event(AdEventKind::Initialized, AdFormat::Interstitial, app_id);
    m_queue.post([this, generation, e = std::move(e), on_done = std::move(on_done)] {
        m_initialized = true;
        if (generation == m_init_generation) m_init_pending = false;
        deliver(e, on_done);
    });
}

void AdNetwork::set_request_configuration(std::vector<std::string> test_device_ids) {
    std::string list;
    for (const std::string& id : test_device_ids) list += (list.empty() ? "" : ",") + id;
    m_requests.push_back({AdRequestKind::SetRequestConfiguration, AdFormat::Interstitial, {}, -1, list});
    m_test_devices = std::move(test_device_ids);
}

bool AdNetwork::set_metadata(std::string_view key, std::string_view value) {
    return set_metadata({}, key, value);
}

bool AdNetwork::set_metadata(std::string_view category, std::string_view key, std::string_view value) {
    // Category "a" with key "b" is stored as "a.b", the same entry that the two-argument form
    // writes for the key "a.b". The request is recorded before the support check, so refused
    // metadata shows up in m_requests too.
    const std::string full = category.empty() ? std::string(key) : std::string(category) + "." + std::string(key);
    m_requests.push_back({AdRequestKind::SetMetadata, AdFormat::Interstitial, full, -1, std::string(value)});
    if (m_profile.metadata == MetadataSupport::No) {
        debug_log().warning("ad network " + m_profile.name + " takes no metadata; " + quoted_text(full) + " ignored");
        return false;
    }
    m_metadata[full] = std::string(value);
    return true;
}

AdNetwork::Slot* AdNetwork::find_slot(AdFormat format, std::string_view unit_id) {
    // A lookup that never inserts, so asking about an unknown unit leaves m_slots as it was.
    const auto it = m_slots.find(SlotKey{format, std::string(unit_id)});
    return it == m_slots.end() ? nullptr : &it->second;
}

const AdNetwork::Slot* AdNetwork::find_slot(AdFormat format, std::string_view unit_id) const {
    const auto it = m_slots.find(SlotKey{format, std::string(unit_id)});
    return it == m_slots.end() ? nullptr : &it->second;
}

// The first reason found wins, so an empty id is reported even before initialisation. Only the
// error and message are filled in; callers start from a failure event and switch its kind to
// success when this returns false.
bool AdNetwork::load_refused(std::string_view unit_id, AdEvent& e) {
    if (unit_id.empty()) {
        e.error = AdError::InvalidRequest;
        e.message = "Empty ad unit id";
    } else if (!m_initialized) {
        e.error = AdError::NotInitialized;
        e.message = "Network not initialized";
    } else if (const auto failure = fill_failure(m_fill())) {
        e.error = failure->first;
        e.message = failure->second;
    } else {
        return false;
    }
    return true;
}

void AdNetwork::load(AdFormat format, std::string_view unit_id, AdListener listener) {
    m_requests.push_back({AdRequestKind::Load, format, std::string(unit_id), -1, {}});
    AdEvent e = make_event(AdEventKind::FailedToLoad, format, unit_id);
    if (format == AdFormat::Banner || !supports(format)) {
        e.error = AdError::Unsupported;
        e.message = "Format " + std::string(to_string(format)) + " is not offered by " + m_profile.name;
    } else if (!load_refused(unit_id, e)) {
        e.kind = AdEventKind::Loaded;
    }
    // These two errors reject the request itself, so no slot is touched and an ad already held
    // stays usable. The other failures go on below, where even a load that ends in "No fill" gives
    // up the held ad.
    if (e.error == AdError::Unsupported || e.error == AdError::InvalidRequest) {
        post(std::move(e), std::move(listener));
        return;
    }
    // A new request replaces the ad held for this unit until it is answered.
    SlotKey key{format, std::string(unit_id)};
    Slot& slot = m_slots[key];
    slot.loaded = false;
    // Suppose two loads take numbers 1 and 2. Answer 1 still reaches its listener but leaves the
    // slot alone, since latest is 2; answer 2 sets loaded. If destroy comes before both answers,
    // dropped_upto becomes 2 and neither listener is called, while a load made afterwards takes 3
    // and is answered.
    const unsigned seq = ++slot.latest;
    m_queue.post([this, key = std::move(key), seq, e = std::move(e), listener = std::move(listener)] {
        Slot& s = m_slots[key];
        if (seq <= s.dropped_upto) return;  // destroyed meanwhile
        if (seq == s.latest) s.loaded = e.kind == AdEventKind::Loaded;
        deliver(e, listener);
    });
}

bool AdNetwork::is_loaded(AdFormat format, std::string_view unit_id) const {
    const Slot* slot = find_slot(format, unit_id);
    return slot && slot->loaded;
}

void AdNetwork::show(AdFormat format, std::string_view unit_id, AdListener listener) {
    m_requests.push_back({AdRequestKind::Show, format, std::string(unit_id), -1, {}});
    AdEvent e = make_event(AdEventKind::FailedToShow, format, unit_id);
    Slot* slot = find_slot(format, unit_id);
    if (format == AdFormat::Banner || !supports(format)) {
        e.error = AdError::Unsupported;
        e.message = "Format " + std::string(to_string(format)) + " is not offered by " + m_profile.name;
    } else if (m_overlay) {
        // Tested before the slot, so a show during another ad reports AlreadyShowing whether or
        // not its own ad is loaded, and a loaded one is not used up.
        e.error = AdError::AlreadyShowing;
        e.message = "Another ad is on screen";
    } else if (!slot || !slot->loaded) {
        e.error = AdError::NotLoaded;
        e.message = "Ad not loaded";
    } else {
        slot->loaded = false;  // a shown ad is used up
        // The overlay is up from this moment, before Opened is delivered, so a second show in the
        // same frame is already turned away. The listener is kept as well, because Rewarded and
        // Closed are posted only when update finds the time used up.
        m_overlay = AdOverlay{m_profile.name, format, std::string(unit_id), 0.0, m_profile.show_seconds};
        m_show_listener = listener;
        e.kind = AdEventKind::Opened;
        post(std::move(e), listener);
        post(make_event(AdEventKind::Impression, format, unit_id), listener);
        AdEvent paid = make_event(AdEventKind::Paid, format, unit_id);
        paid.paid.micros = is_rewarded_kind(format) ? 12000 : 8000;  // a test ad's modest earnings
        post(std::move(paid), std::move(listener));
        return;
    }
    post(std::move(e), std::move(listener));
}

void AdNetwork::destroy(AdFormat format, std::string_view unit_id) {
    m_requests.push_back({AdRequestKind::Destroy, format, std::string(unit_id), -1, {}});
    if (Slot* slot = find_slot(format, unit_id)) {
        slot->loaded = false;
        // Marks the loads still waiting as dropped. The slot is kept rather than erased so that
        // its numbering goes on and the next load lands above the mark.
        slot->dropped_upto = slot->latest;
    }
}

void AdNetwork::load_banner(int index, BannerOptions options, AdListener listener) {
    m_requests.push_back({AdRequestKind::LoadBanner, AdFormat::Banner, options.unit_id, index, {}});
    AdEvent e = make_event(AdEventKind::BannerFailedToLoad, AdFormat::Banner, options.unit_id);
    e.banner_index = index;
    if (!supports(AdFormat::Banner)) {
        e.error = AdError::Unsupported;
        e.message = "Banners are not offered by " + m_profile.name;
    } else if (index < 0) {
        e.error = AdError::InvalidRequest;
        e.message = "Banner index " + std::to_string(index) + " is negative";
    } else if (!load_refused(options.unit_id, e)) {
        e.kind = AdEventKind::BannerLoaded;
    }
    // An empty unit id is an InvalidRequest too, so the index is tested instead of that error:
    // such a request goes on, replaces the old view and answers with a failure later.
    if (e.error == AdError::Unsupported || index < 0) {
        post(std::move(e), std::move(listener));
        return;
    }
    // A new view replaces the slot's old one; answers for the old one drop.
    m_banners[index] = BannerSlot{std::move(options), false, false};
    // The counter lives outside BannerSlot and so outlasts an erased slot. If a load takes
    // generation 1 and destroy_banner raises it to 2, answer 1 finds the mismatch and is dropped
    // without reaching its listener, even if a new view has since taken the index.
    const unsigned generation = ++m_banner_generation[index];
    m_queue.post([this, index, generation, e = std::move(e), listener = std::move(listener)] {
        if (m_banner_generation[index] != generation) return;
        const auto it = m_banners.find(index);
        if (it == m_banners.end()) return;
        // A banner goes on show as soon as it loads, so show_banner is needed only after a hide.
        // After a failure the slot remains, neither loaded nor shown.
        if (e.kind == AdEventKind::BannerLoaded) it->second.loaded = it->second.shown = true;
        deliver(e, listener);
    });
}

bool AdNetwork::show_banner(int index) {
    m_requests.push_back({AdRequestKind::ShowBanner, AdFormat::Banner, {}, index, {}});
    const auto it = m_banners.find(index);
    // A banner whose load has not been answered yet counts as not loaded and gives false.
    if (it == m_banners.end() || !it->second.loaded) return false;
    it->second.shown = true;
    return true;
}

void AdNetwork::hide_banner(int index) {
    m_requests.push_back({AdRequestKind::HideBanner, AdFormat::Banner, {}, index, {}});
    const auto it = m_banners.find(index);
    if (it != m_banners.end()) it->second.shown = false;
}

void AdNetwork::destroy_banner(int index) {
    m_requests.push_back({AdRequestKind::DestroyBanner, AdFormat::Banner, {}, index, {}});
    // The generation moves only when a slot was there. Each accepted load creates one, so an index
    // without a slot has no waiting answer that could still pass the check.
    if (m_banners.erase(index)) ++m_banner_generation[index];
}

bool AdNetwork::is_banner_loaded(int index) const {
    const auto it = m_banners.find(index);
    return it != m_banners.end() && it->second.loaded;
}

bool AdNetwork::is_banner_shown(int index) const {
    const auto it = m_banners.find(index);
    return it != m_banners.end() && it->second.shown;
}

const BannerSlot* AdNetwork::banner(int index) const {
    const auto it = m_banners.find(index);
    // The pointer reaches into m_banners: destroy_banner ends its life, and a new load at the same
    // index overwrites what it points to.
    return it == m_banners.end() ? nullptr : &it->second;
}

void AdNetwork::update(double real_dt) {
    // A NaN, infinite or negative step counts as zero, so it cannot spoil or rewind the elapsed
    // time; the queue below still runs.
    if (!std::isfinite(real_dt) || real_dt < 0) real_dt = 0;
    if (m_overlay) {
        m_overlay->elapsed += real_dt;
        // A hair of slack, so ten steps of 0.1 s close the ad on the tenth.
        if (m_overlay->elapsed + 1e-9 >= m_overlay->duration) {
            // The details are copied out and the overlay cleared before Closed is delivered, so a
            // listener can show the next loaded ad from that event. Rewarded is posted ahead of
            // Closed, and only for the two rewarded formats.
            const AdOverlay done = *m_overlay;
            m_overlay.reset();
            AdListener listener = std::move(m_show_listener);
            m_show_listener = nullptr;
            if (is_rewarded_kind(done.format)) {
                AdEvent r = make_event(AdEventKind::Rewarded, done.format, done.unit_id);
                post(std::move(r), listener);
            }
            post(make_event(AdEventKind::Closed, done.format, done.unit_id), std::move(listener));
        }
    }
    // Running the queue last lets an ad that ends in this step report its closing in the same
    // update. With a duration of 1.0, a single step of 1 s right after show delivers everything
    // from Opened to Closed, in that order.
    m_queue.run_pending();
}

// ---- AdNetworks ----

AdNetworks::AdNetworks(const Device* device)
    : m_device(device),
      m_first(first_network_profile(), [this] { return effective_fill(); }),
      m_second(second_network_profile(), [this] { return effective_fill(); }) {}

AdFill AdNetworks::effective_fill() const {
    // Read afresh at each request, so losing the connection affects the next load but not answers
    // already queued. Without a device the setting alone decides.
    if (m_device && !m_device->network_reachable()) return AdFill::Offline;
    return m_fill;
}

void AdNetworks::update(double real_dt) {
    m_first.update(real_dt);
    m_second.update(real_dt);
}

bool AdNetworks::overlay_active() const { return m_first.showing() || m_second.showing(); }

std::optional<AdOverlay> AdNetworks::overlay() const {
    // When both networks have an ad up, the first one's is reported.
    if (m_first.overlay()) return m_first.overlay();
    return m_second.overlay();
}

}  // namespace hs
