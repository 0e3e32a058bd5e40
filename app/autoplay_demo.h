#pragma once
// The autoplayer as a show: `homesteps play --autoplay` lets it play level
// after level in the window while a person watches. After each completed
// level it waits a moment on the panel and presses Next; it stops, and says
// why, when a level fails or the game leaves its levels (the menu after the
// last one).
#include <memory>
#include <string>

namespace hs {

class GameHost;
class Autoplayer;

class AutoplayDemo {
public:
    explicit AutoplayDemo(GameHost& host);
    ~AutoplayDemo();

    void before_frame(double real_dt);
    bool finished() const { return m_finished; }
    // One line for each level played and for the end.
    const std::string& last_report() const { return m_last_report; }
    // What the player is doing now, for the window's title.
    std::string status() const;

private:
    void stop(const std::string& why);
    GameHost& m_host;
    std::unique_ptr<Autoplayer> m_player;
    double m_since_done = -1;  // seconds on the completed panel
    double m_waiting = 0;      // seconds with no level to play
    bool m_finished = false;
    std::string m_last_report;
};

}  // namespace hs
