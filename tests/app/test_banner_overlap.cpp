// No shown banner covers a control the player must press, on any screen of
// any scene. The walk plays the whole game from a fresh install, as a player
// would reach it (the start-up scene first, so the ad manager and its
// banners are there): on every screen it meets it presses each button a
// touch can reach, once, and goes on from where the press led; a screen with
// nothing left to press is reached again by a fresh launch and the same
// presses. The screens come from the scenes themselves, so every scene and
// screen the buttons lead to is walked, and the game decides which banners
// come with each; every frame is looked at, so a banner shown for a moment
// counts too. Screens no press reaches (a finished or failed level) are
// covered by the scenarios under tests/scenarios, checked the same way.
// HS_WALK_TRACE=1 prints each new screen as the walk finds it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/banner_check.h"
#include "app/game_types.h"
#include "app/renderer.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/ui.h"
#include "tests/common/real_game_options.h"

using namespace hs;

namespace {

constexpr double k_frame = 1.0 / 60;
constexpr std::size_t k_max_presses = 3000;  // the walk's bound

struct Found {
    std::string scene;
    std::string path;  // the presses that led there
    std::string what;
};

// Thousands of launches save progress as they go: in memory where the
// machine has it, so the disk's flushes do not set the pace.
DataFolder data_folder() {
    if (std::filesystem::is_directory("/dev/shm")) {
        std::string name = "/dev/shm/homesteps-walk-XXXXXX";
        if (::mkdtemp(name.data())) return DataFolder(name);
    }
    return DataFolder::make_temporary();
}

class Walk {
public:
    Walk() {
        Input::get().reset();
        m_data = std::make_unique<DataFolder>(data_folder());
        GameOptions go = test::real_game_options(m_data->path());
        host = std::make_unique<GameHost>(std::move(go));
    }
    ~Walk() {
        host.reset();
        Input::get().reset();
        m_data->remove_all();
    }

    // Walks the game from a fresh install: at each screen every button a
    // player can reach is pressed once; the walk goes on from where a press
    // led, and when a screen has nothing left to try it is launched again
    // and replayed to the nearest screen that has. What it finds is added
    // to `found`; it returns the screens it saw, by scene.
    std::map<std::string, std::size_t> walk(std::vector<Found>& found) {
        m_found = &found;
        struct Screen {
            std::vector<std::string> path;  // the shortest way here
            std::vector<std::string> untried;
        };
        std::map<std::string, Screen> screens;
        std::vector<std::string> order;  // by discovery
        std::map<std::string, std::size_t> per_scene;
        std::size_t presses = 0;
        m_path.clear();
        if (!launch()) return per_scene;
        while (presses < k_max_presses) {
            const std::string sig = state_signature();
            auto [it, fresh] = screens.try_emplace(sig);
            if (fresh) {
                it->second.path = m_path;
                it->second.untried = m_quit ? std::vector<std::string>{} : reachable_buttons();
                order.push_back(sig);
                ++per_scene[current_scene()];
                if (std::getenv("HS_WALK_TRACE")) std::fprintf(stderr, "%zu %s\n", m_path.size(), sig.c_str());
            } else if (m_path.size() < it->second.path.size()) {
                it->second.path = m_path;
            }
            // Go on from here while there is something to try; else launch
            // again and replay to the first screen that has. Each button of
            // each screen is taken once, so the walk always ends.
            std::string button;
            if (!it->second.untried.empty()) {
                button = it->second.untried.front();
                it->second.untried.erase(it->second.untried.begin());
            } else {
                Screen* next = nullptr;
                for (const std::string& s : order)
                    if (!screens[s].untried.empty()) {
                        next = &screens[s];
                        break;
                    }
                if (!next) break;
                button = next->untried.front();
                next->untried.erase(next->untried.begin());
                const std::vector<std::string> path = next->path;
                if (!launch()) break;
                bool replayed = true;
                for (const std::string& p : path) replayed = replayed && press(p);
                if (!replayed) continue;
            }
            ++presses;
            press(button);
        }
        EXPECT_LT(presses, k_max_presses) << "the walk ran out of presses before it saw every screen";
        return per_scene;
    }

private:
    std::string current_scene() const {
        Scene* s = host->engine().scenes().active_scene();
        return s ? s->name() : "";
    }

    void look() {
        for (const BannerOverlap& o : m_watch.look(*host)) {
            std::string path;
            for (const std::string& p : m_path) path += (path.empty() ? "" : " > ") + p;
            m_found->push_back({current_scene(), path.empty() ? "(as it opens)" : path, o.describe()});
        }
    }

    void tick() {
        host->tick(k_frame);
        look();
    }

    // Frames until no ad, no loading overlay and no scene change is under
    // way, and a few more for what comes a moment later.
    void settle() {
        for (int i = 0; i < 6; ++i) tick();
        wait_until_still();
        // A screen with nothing to press is on its way somewhere (a loading
        // bar, a scene coming in): wait for what comes next.
        if (reachable_buttons().empty()) {
            for (int i = 0; i < 20 * 60 && host->running() && reachable_buttons().empty(); i += 10)
                for (int k = 0; k < 10; ++k) tick();
            wait_until_still();
        }
    }
    // Until no ad is up and nothing has been shown or hidden for a third of
    // a second (a transition panel hides itself, a card comes in after a shot).
    void wait_until_still() {
        std::uint64_t last = GameObject::structure_version();
        for (int i = 0, same = 0; i < 10 * 60 && host->running() && same < 20; ++i) {
            tick();
            const std::uint64_t now = GameObject::structure_version();
            same = now == last && !busy() ? same + 1 : 0;
            last = now;
        }
    }
    bool busy() {
        if (host->services().ads.overlay_active()) return true;
        GameObject* loading = host->engine().find("AdsManager/AdLoadingScreen");
        return loading && loading->active_in_hierarchy();
    }

    // Every launch is a fresh install, so a replay comes out the same.
    bool launch() {
        if (host->running()) host->quit();
        for (const auto& entry : std::filesystem::directory_iterator(m_data->path()))
            std::filesystem::remove_all(entry.path());
        Input::get().reset();
        m_watch = BannerWatch();
        m_path.clear();
        m_quit = false;
        host->launch();
        settle();
        // The start-up scene hands over to the menu by itself.
        for (int i = 0; i < 15 * 60 && host->running() && current_scene() == "Start"; ++i) tick();
        settle();
        return host->running();
    }

    // Buttons a touch at their centre reaches (banners looked through: a
    // covered button is what this walk is looking for).
    std::vector<std::string> reachable_buttons() {
        std::vector<std::string> out;
        const std::vector<ScreenElement> elements = screen_elements(*host);
        for (const ScreenElement& e : elements) {
            auto* b = e.object->get_component<Button>();
            if (!b || !b->accepts_input()) continue;
            if (pointer_target_among(elements, e.rect.center()).object != e.object) continue;
            const std::string path = e.object->path();
            if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
        }
        return out;
    }

    bool press(const std::string& path) {
        const std::vector<ScreenElement> elements = screen_elements(*host);
        for (const ScreenElement& e : elements) {
            if (e.object->path() != path) continue;
            auto* b = e.object->get_component<Button>();
            if (!b || !b->accepts_input() || pointer_target_among(elements, e.rect.center()).object != e.object)
                continue;
            const bool quit_before = host->device().quit_requested();
            b->press();
            b->release();
            b->click();
            m_path.push_back(path);
            settle();
            // A press that quits the game ends that way (the device keeps the
            // request across launches, so only the first one tells).
            m_quit = !quit_before && host->device().quit_requested();
            return true;
        }
        return false;
    }

    // What the player sees, and the banners with it: every shown element
    // (a highlight, a lock, a panel) and which of them take a press.
    std::string state_signature() {
        std::string s = current_scene() + "|";
        const std::vector<ScreenElement> elements = screen_elements(*host);
        for (const ScreenElement& e : elements) {
            s += e.object->path();
            if (auto* b = e.object->get_component<Button>();
                b && b->accepts_input() && pointer_target_among(elements, e.rect.center()).object == e.object)
                s += "*";
            s += ";";
        }
        s += "|";
        for (const auto& [index, slot] : host->services().ads.first().banners())
            if (slot.loaded && slot.shown) s += std::to_string(index) + ",";
        // What the screens leave behind for the next ones to read (the mode
        // chosen, say): the same mother screen leads on to another list.
        // The pending ad's purpose is only read by the next reward.
        s += "|";
        const PrefsStore& prefs = host->services().prefs;
        for (const std::string& key : prefs.keys())
            if (prefs.type_of(key) == PrefType::String && key != "WatchVideoKey")
                s += key + "=" + prefs.get_string(key) + ";";
        return s;
    }

    std::unique_ptr<DataFolder> m_data;
    BannerWatch m_watch;
    std::vector<std::string> m_path;
    std::vector<Found>* m_found = nullptr;
    bool m_quit = false;

public:
    std::unique_ptr<GameHost> host;
};

TEST(BannerOverlap, NoShownBannerCoversAControlOnAnyScreenOfAnyScene) {
    Walk walk;
    std::vector<Found> found;
    const std::map<std::string, std::size_t> screens = walk.walk(found);
    for (const auto& [scene, n] : screens) RecordProperty(scene.empty() ? "none" : scene, static_cast<int>(n));
    EXPECT_GE(screens.size(), 3u) << "the walk should reach the menu and the level scenes";
    // One line per banner and control, with the first way to reach it.
    std::map<std::string, const Found*> first;
    for (const Found& f : found) first.emplace(f.scene + ": " + f.what, &f);
    for (const auto& [what, f] : first) ADD_FAILURE() << what << "\n    reached by: " << f->path;
}

}  // namespace
