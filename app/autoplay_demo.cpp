#include "app/autoplay_demo.h"

#include "app/autoplay_screen.h"
#include "app/autoplayer.h"
#include "platform/engine.h"
#include "platform/game_host.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace hs {

namespace {

constexpr double k_panel_pause = 2.5;  // seconds the completed panel stays up before Next
constexpr double k_no_level = 20;      // seconds with no level in play before the show ends

}  // namespace

AutoplayDemo::AutoplayDemo(GameHost& host) : m_host(host) {}

AutoplayDemo::~AutoplayDemo() = default;

std::string AutoplayDemo::status() const {
    if (m_finished) return m_last_report;
    return m_player ? m_player->status() : std::string("waiting for a level");
}

void AutoplayDemo::stop(const std::string& why) {
    m_finished = true;
    m_last_report = why;
    if (m_player) m_player->let_go();
    debug_log().info("autoplay: " + why);
}

void AutoplayDemo::before_frame(double real_dt) {
    if (m_finished || !m_host.running()) return;
    if (!m_player) {
        // A level in play (not the panel of the last one, still up while the
        // next loads) gets a fresh player.
        LevelReader reader;
        const LevelView v = reader.read(m_host, 0);
        if (!v.mode.empty() && !v.level_root) {
            // A level number the scene has no level for: said at once.
            stop("the show is over: there is no " + v.mode + " level " + std::to_string(v.level));
            return;
        }
        if (v.mode.empty() || v.outcome != LevelOutcome::Playing) {
            m_waiting += real_dt;
            if (m_waiting > k_no_level) stop("the show is over: no level to play");
            return;
        }
        m_waiting = 0;
        m_player = std::make_unique<Autoplayer>(m_host);
    }
    if (m_player->state() == AutoplayState::Playing) {
        m_player->before_frame(real_dt);
        return;
    }
    if (m_player->state() == AutoplayState::Failed) return stop("stopped: " + m_player->report());
    m_last_report = m_player->report();
    if (m_since_done < 0) m_since_done = 0;
    m_since_done += real_dt;
    if (m_since_done < k_panel_pause) return;
    // On to the next level, as a player would.
    LevelReader reader;
    const LevelView v = reader.read(m_host, 0);
    for (const PromptButton& p : v.prompts)
        if (p.label == "Next")
            if (auto* b = p.object->get_component<Button>()) {
                b->press();
                b->release();
                b->click();
                m_player.reset();
                m_since_done = -1;
                return;
            }
    if (m_since_done > k_panel_pause + k_no_level) stop("the show is over: no way on from " + m_last_report);
}

}  // namespace hs
