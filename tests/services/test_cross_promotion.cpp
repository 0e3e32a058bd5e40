// Cross-promotion: the rotating button over its designer-set games, and the
// start-up download over real HTTP (libcurl) from a loopback server that the
// tests start themselves, with the ways a download goes wrong.
#include <gmock/gmock.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/services.h"
#include "services/Cross_promotion.h"
#include "services/JsonManager.h"
#include "tests/common/logged.h"
#include "tests/shell/game_fixture.h"

using namespace hs;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using test::logged;

// Searches the lines of every level for a piece of text. It suits checks that something was not
// logged, where naming one level could miss it.
bool logged_any(const std::string& needle) {
    for (const LogLine& l : debug_log().lines())
        if (l.text.find(needle) != std::string::npos) return true;
    return false;
}

// A loopback HTTP server on an ephemeral port, serving on its own thread
// until the test ends.
class PromoServer {
public:
    // The answers are registered before the server begins to listen, and the constructor returns
    // only once it is running, so a test can request an address straight away.
    PromoServer() {
        m_server.Get("/promo.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"Name": "Garden Days", "ImageURL": "https://example.org/garden.png"})", "application/json");
        });
        m_server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("down for maintenance", "text/plain");
        });
        m_server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // Sent as a success, so the failure lies in the body and not in the HTTP status. The same
        // holds for the list and the wrong type below.
        m_server.Get("/notjson", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>a file host's page</html>", "text/html");
        });
        m_server.Get("/list", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"([{"Name": "not a record"}])", "application/json");
        });
        m_server.Get("/wrongtype", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"Name": 12, "ImageURL": "x"})", "application/json");
        });
        // Keeps the request open for up to 5 s, ten times the 0.5 s timeout that launch_promo
        // sets, so the client gives up first. The wait also ends when the destructor sets
        // m_stopping.
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_mutex);
            m_cv.wait_for(lock, std::chrono::seconds(5), [this] { return m_stopping; });
            res.set_content(R"({"Name": "Too Late"})", "application/json");
        });
        // Binding comes before the thread starts, so m_port is known to url() and requests can
        // already reach the socket.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until the server is stopped, hence the separate thread.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The order matters: first release a handler waiting in /slow, then stop the server, then
    // join. Without the release, the join could wait out the rest of the 5 s. The join must come
    // before the members go, because the thread and the handlers use them.
    ~PromoServer() {
        {
            // Changed under the mutex so that the handler cannot test the flag, miss the
            // notification and then go to sleep.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_cv.notify_all();
        m_server.stop();
        m_thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Guarded by m_mutex. The waiting handler reads it on a server thread while the destructor
    // sets it on the test's thread.
    bool m_stopping = false;
};

class CrossPromotion : public test::GameFixture {
protected:
    // The promotion button with its games, and the start-up fetch.
    void launch_promo(std::vector<crosspromotionobjects> games, const std::string& json_url = {}) {
        // The games and the address are captured by copy, so the launch does not depend on the
        // caller's arguments staying alive.
        launch([this, games, json_url](Scene& s) {
            GameObject* button = m_button = s.create_object("PromoButton");
            auto* icon = button->add_component<Image>();
            auto* btn = button->add_component<Button>();
            auto* promo = button->add_component<Cross_promotion>();
            promo->games = games;
            promo->promotionIcon = icon;
            promo->promotionBtn = btn;
            // Without an address there is no JsonManager in the scene, so the rotation tests make
            // no request.
            if (!json_url.empty()) {
                auto* fetch = s.create_object("Fetch")->add_component<JsonManager>();
                fetch->jsonURL = json_url;
                // Short enough to keep the /slow case quick, and far below the 5 s for which the
                // server holds that request.
                fetch->timeout = 0.5f;
            }
        });
        frames(1);
    }
    Cross_promotion& promo() { return *m_button->get_component<Cross_promotion>(); }
    std::string icon() { return m_button->get_component<Image>()->sprite; }
    // Until the download has come back (or given up) and been delivered.
    void until_answered() {
        // Blocks until one result has arrived. The frame after it hands the result to the
        // component, so nothing is logged before that. A failed ASSERT leaves only this helper,
        // and the calling test goes on.
        ASSERT_TRUE(services().http.wait_for_results(1, std::chrono::seconds(5)));
        frames(1);
    }
    std::vector<crosspromotionobjects> three() {
        // The third link has the market scheme, so the tests cover store links as well as web
        // addresses.
        return {{"https://store.example/a", "icons/a.png"},
                {"https://store.example/b", "icons/b.png"},
                {"market://details?id=example.c", "icons/c.png"}};
    }
    GameObject* m_button = nullptr;
};

// ---- the rotation ----

TEST_F(CrossPromotion, TheRotationStartsAtPositionOneWhateverTheFirstPick) {
    // The first icon may be any of the three, but the first change goes to index 1 and the order
    // is fixed from there: b, c, then round to a.
    launch_promo(three());
    const std::string first = icon();
    EXPECT_THAT(first, ::testing::AnyOf("icons/a.png", "icons/b.png", "icons/c.png"));
    EXPECT_EQ(promo().currentGame.gameIcon, first);
    seconds(4.9);
    EXPECT_EQ(icon(), first) << "each game stays 5 s of game time";
    // 4.9 s and 0.2 s make 5.1 s, just past the first change. The 5 s steps that follow land at
    // 10.1 s and 15.1 s, equally clear of the boundary.
    seconds(0.2);
    EXPECT_EQ(icon(), "icons/b.png");
    seconds(5);
    EXPECT_EQ(icon(), "icons/c.png");
    seconds(5);
    EXPECT_EQ(icon(), "icons/a.png");

    // Game time: at the pause menu's scale the rotation all but stops.
    engine().set_time_scale(0.01);
    // 10 s at a scale of 0.01 is 0.1 s of game time, so the rotation stands at about 15.2 s, well
    // before the change due at 20 s.
    seconds(10);
    EXPECT_EQ(icon(), "icons/a.png");
    engine().set_time_scale(1);

    // The press opens the game on the button.
    m_button->get_component<Button>()->click();
    // The link belongs to the icon shown at the moment of the press, here a after the full round.
    EXPECT_THAT(services().device.opened_urls(), ElementsAre("https://store.example/a"));
}

TEST_F(CrossPromotion, HidingStopsTheRotationAndShowingGoesOnFromThePosition) {
    launch_promo(three());
    seconds(5.1);
    // count is the position in the list: 1 is b and 2 is c.
    ASSERT_EQ(promo().count, 1);
    m_button->set_active(false);
    // Long enough for four changes if the rotation were still running on the hidden button.
    seconds(20);
    EXPECT_EQ(promo().count, 1);
    m_button->set_active(true);
    seconds(5.1);
    // One step on from the kept position. A rotation begun afresh would show position 1 again.
    EXPECT_EQ(promo().count, 2);
    EXPECT_EQ(icon(), "icons/c.png");
    m_button->get_component<Button>()->click();
    EXPECT_THAT(services().device.opened_urls(), ElementsAre("market://details?id=example.c"));
}

TEST_F(CrossPromotion, OneGameNeverChanges) {
    launch_promo({{"https://store.example/only", "icons/only.png"}});
    // Each round passes a change and then presses. Three presses must open exactly three links, so
    // a turn of the rotation may not add another opening to the button.
    for (int i = 0; i < 3; ++i) {
        seconds(5.1);
        EXPECT_EQ(icon(), "icons/only.png");
        m_button->get_component<Button>()->click();
    }
    EXPECT_EQ(services().device.opened_urls().size(), 3u);
}

TEST_F(CrossPromotion, AnEmptyListOrABadLinkIsNamedAndNothingBreaks) {
    launch_promo({});
    EXPECT_TRUE(logged(LogLevel::Error, "Cross_promotion on PromoButton: the games list is empty"));
    // Goes past the moment of the first change, where an empty list would have no entry to show.
    seconds(6);
    m_button->get_component<Button>()->click();
    EXPECT_THAT(services().device.opened_urls(), IsEmpty());
    host->quit();

    // A bad link is reported at start-up, but its game stays in the rotation with its icon. The
    // press still tries the link, and that is where the opening is refused and logged.
    launch_promo({{"javascript:alert(1)", "icons/x.png"}});
    EXPECT_TRUE(logged(LogLevel::Error, "games[0].gameLink \"javascript:alert(1)\" is not an http, https or store address"));
    m_button->get_component<Button>()->click();
    EXPECT_TRUE(logged(LogLevel::Error, "open url refused"));
    EXPECT_THAT(services().device.opened_urls(), IsEmpty());
    EXPECT_EQ(icon(), "icons/x.png");
}

// ---- the download ----

TEST_F(CrossPromotion, TheDownloadedRecordsNameIsLogged) {
    PromoServer server;
    launch_promo(three(), server.url("/promo.json"));
    until_answered();
    EXPECT_TRUE(logged(LogLevel::Info, "Data : Garden Days"));
    auto* fetch = engine().find("Fetch")->get_component<JsonManager>();
    // Shows that the whole record is kept, not just the name that goes into the log.
    EXPECT_EQ(fetch->data.ImageURL, "https://example.org/garden.png");
}

TEST_F(CrossPromotion, AFailedDownloadLogsWhatItShouldAndBreaksNothing) {
    PromoServer server;
    struct Case {
        const char* name;
        std::string url;
        const char* warning;  // nullptr: dropped silently
    };
    // The first four never deliver a usable answer and are dropped without a word. The last three
    // arrive with a success status but the wrong content, and each leaves a warning.
    const Case cases[] = {
        {"HTTP 500", server.url("/broken"), nullptr},
        {"HTTP 404", server.url("/missing"), nullptr},
        {"nobody listens", "http://127.0.0.1:9/promo.json", nullptr},
        {"slower than the timeout", server.url("/slow"), nullptr},
        {"not JSON", server.url("/notjson"), "did not answer with a JSON record"},
        {"a JSON list", server.url("/list"), "did not answer with a JSON record"},
        {"a name that is no text", server.url("/wrongtype"), "\"Name\" is not a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launch_promo(three(), c.url);
        const auto started = std::chrono::steady_clock::now();
        until_answered();
        // The limit of 3 s is below the server's 5 s hold, so the slow case can pass only if the
        // client's own timeout ended it.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3)) << "the timeout holds";
        EXPECT_FALSE(logged_any("Data : Garden Days"));
        EXPECT_EQ(debug_log().count_errors(), 0u);
        if (c.warning) {
            EXPECT_TRUE(logged(LogLevel::Warning, c.warning));
        } else {
            // Silent means silent at every level: no line may mention JsonManager.
            for (const LogLine& l : debug_log().lines()) EXPECT_EQ(l.text.find("JsonManager"), std::string::npos) << l.text;
        }
        // The button goes on as before.
        EXPECT_FALSE(icon().empty());
        seconds(5.1);
        EXPECT_EQ(icon(), "icons/b.png");
        // Each case needs a launch of its own, since the download happens at start-up.
        host->quit();
    }
}

TEST_F(CrossPromotion, OfflineNothingIsFetched) {
    PromoServer server;
    // Set before the launch, because the decision to fetch is made at start-up.
    host->fake_device()->set_reachability(Reachability::NotReachable);
    launch_promo(three(), server.url("/promo.json"));
    frames(5);
    // No request is outstanding after five frames. until_answered would be no use here, since it
    // waits for a result that never comes.
    EXPECT_EQ(services().http.pending(), 0u);
    EXPECT_FALSE(logged_any("Data :"));
}

TEST_F(CrossPromotion, APublishedAddressTakesThePlaceOfTheSettingOnlyWhenItIsHttp) {
    PromoServer server;
    data->write_text("remote_config.json", R"({"CrossPromotionURL": ")" + server.url("/promo.json") + R"("})");
    // The published value is read when the fetch starts: fetch first, as the
    // update check does when the menu opens.
    launch([&](Scene& s) {
        services().remote_config.fetch_and_activate();
        auto* fetch = s.create_object("Fetch")->add_component<JsonManager>();
        // The setting points to the failing answer, so the logged name can only have come from the
        // published address.
        fetch->jsonURL = server.url("/broken");
    });
    frames(1);
    until_answered();
    EXPECT_TRUE(logged(LogLevel::Info, "Data : Garden Days"));
    host->quit();

    // Now the parts are swapped: the published value has a scheme that is refused, and the setting
    // is the address that works.
    data->write_text("remote_config.json", R"({"CrossPromotionURL": "file:///etc/passwd"})");
    launch([&](Scene& s) {
        services().remote_config.fetch_and_activate();
        auto* fetch = s.create_object("Fetch")->add_component<JsonManager>();
        fetch->jsonURL = server.url("/promo.json");
    });
    frames(1);
    // The refusal is logged as the fetch starts, before any answer is back.
    EXPECT_TRUE(logged(LogLevel::Error, "the remote value CrossPromotionURL \"file:///etc/passwd\" is not an http or https address; refused"));
    until_answered();
    EXPECT_TRUE(logged(LogLevel::Info, "Data : Garden Days")) << "the setting is fetched instead";
}

}  // namespace
