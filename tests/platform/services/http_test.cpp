/*
 * Runs http_get and HttpClient against a loopback server that is built anew for every test, so no
 * outside network is needed. The http_get tests check how statuses, redirects, timeouts, body caps
 * and refused addresses turn into a result kind. The HttpClient tests that expect a result go
 * through get(), wait_for_results() and update() in that order, because callbacks run in the last
 * step. The debug log outlives a test, so the fixture clears it first.
 */
#include "platform/services/http.h"

#include "platform/log.h"
#include "tests/platform/services/loopback_http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace hs {
namespace {

using namespace std::chrono_literals;
using Kind = HttpResult::Kind;

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        debug_log().clear();
        server = std::make_unique<test::LoopbackHttpServer>(std::map<std::string, test::CannedResponse>{
            {"/ok", {200, "hello", {}, false}},
            {"/missing", {404, "not here", {}, false}},
            {"/broken", {500, "oops", {}, false}},
            {"/redirect", {302, "", {{"Location", "/ok"}}, false}},
            {"/redirect-file", {302, "", {{"Location", "file:///etc/passwd"}}, false}},
            {"/redirect-loop", {302, "", {{"Location", "/redirect-loop"}}, false}},
            {"/big", {200, std::string(5000, 'x'), {}, false}},
            {"/hang", {200, "", {}, true}},
        });
    }
    std::unique_ptr<test::LoopbackHttpServer> server;
};

struct GetCase {
    const char* path;
    Kind kind;
    long status;
    const char* body;
};

// 404 and 500 are answers, not transport failures: they come back as HttpError with status and
// body intact. The 302 is followed, so the caller sees just the final 200 and "hello" of /ok.
TEST_F(HttpTest, GetAnswersByStatus) {
    const std::vector<GetCase> cases = {
        {"/ok", Kind::Ok, 200, "hello"},
        {"/missing", Kind::HttpError, 404, "not here"},
        {"/broken", Kind::HttpError, 500, "oops"},
        {"/redirect", Kind::Ok, 200, "hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResult r = http_get(server->url(c.path));
        EXPECT_EQ(r.kind, c.kind) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
    }
}

TEST_F(HttpTest, UpperCaseSchemeIsStillHttp) {
    const std::string url = "HTTP" + server->url("/ok").substr(4);
    EXPECT_EQ(http_get(url).kind, Kind::Ok);
}

TEST_F(HttpTest, RefusedConnectionIsANetworkError) {
    // Must stay alive during the request: it keeps the port bound, so no other program can start
    // listening there.
    test::RefusedPort refused;
    const HttpResult r = http_get(refused.url());
    EXPECT_EQ(r.kind, Kind::NetworkError);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpTest, SilentServerTimesOut) {
    HttpOptions opts;
    // Far below the 10 seconds the hang route waits, so the client's own limit ends the request.
    opts.total_timeout = 200ms;
    const HttpResult r = http_get(server->url("/hang"), opts);
    EXPECT_EQ(r.kind, Kind::NetworkError);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST_F(HttpTest, RedirectsStayOnHttpAndAreBounded) {
    const HttpResult to_file = http_get(server->url("/redirect-file"));
    // On a mismatch the body is printed, which would show whether the local file had been read.
    EXPECT_EQ(to_file.kind, Kind::NetworkError) << to_file.body;
    EXPECT_EQ(to_file.body, "");

    // The /redirect-file request has already been counted, so the loop is measured as a
    // difference.
    const int before = server->requests_seen();
    const HttpResult loop = http_get(server->url("/redirect-loop"));
    EXPECT_EQ(loop.kind, Kind::NetworkError);
    EXPECT_EQ(server->requests_seen() - before, 1 + 5);  // the first request and five redirects, no more
}

TEST_F(HttpTest, BodyOverTheCapIsRefused) {
    HttpOptions opts;
    opts.max_body_bytes = 1000;
    const HttpResult r = http_get(server->url("/big"), opts);
    EXPECT_EQ(r.kind, Kind::NetworkError);
    // 5000 bytes against a cap of 1000: the result carries no body at all rather than the first
    // 1000 bytes.
    EXPECT_NE(r.error.find("larger than 1000 bytes"), std::string::npos) << r.error;
    EXPECT_TRUE(r.body.empty());

    // The cap is inclusive: a body of exactly 5000 bytes passes.
    opts.max_body_bytes = 5000;
    EXPECT_EQ(http_get(server->url("/big"), opts).body.size(), 5000u);
}

TEST_F(HttpTest, NonHttpAddressesAreRefusedWithoutTouchingTheNetwork) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "javascript:alert(1)",
                            "", "http://", "127.0.0.1/ok", "http://127.0.0.1/a b", "dict://127.0.0.1:11211/"}) {
        SCOPED_TRACE(url);
        // Cleared for each address, so the check below means one error per refused call and not a
        // running total.
        debug_log().clear();
        EXPECT_FALSE(is_http_url(url));
        const HttpResult r = http_get(url);
        EXPECT_EQ(r.kind, Kind::NetworkError);
        EXPECT_NE(r.error.find("refused"), std::string::npos);
        EXPECT_EQ(debug_log().count_errors(), 1u);
    }
    EXPECT_EQ(server->requests_seen(), 0);
}

TEST_F(HttpTest, ClientDeliversOnlyInsideUpdate) {
    HttpClient client;
    std::vector<HttpResult> got;
    client.get(server->url("/ok"), [&](const HttpResult& r) { got.push_back(r); });
    client.get(server->url("/missing"), [&](const HttpResult& r) { got.push_back(r); });
    client.get("file:///etc/passwd", [&](const HttpResult& r) { got.push_back(r); });
    EXPECT_TRUE(got.empty());  // not even the refused one runs inside get()
    EXPECT_EQ(client.pending(), 3u);

    // The refused address counts as a finished result too, hence three and not two.
    ASSERT_TRUE(client.wait_for_results(3, 5s));
    EXPECT_TRUE(got.empty());  // finished, but only update() hands results over
    client.update();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(client.pending(), 0u);

    // Results are tallied by kind, since three requests may finish in a different order than they
    // were started.
    int ok = 0, http_error = 0, refused = 0;
    for (const auto& r : got) {
        ok += r.kind == Kind::Ok && r.body == "hello";
        http_error += r.kind == Kind::HttpError && r.status == 404;
        refused += r.kind == Kind::NetworkError && r.error.find("refused") != std::string::npos;
    }
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(http_error, 1);
    EXPECT_EQ(refused, 1);

    // A second update() must not hand over the same results again.
    client.update();
    EXPECT_EQ(got.size(), 3u);
}

TEST_F(HttpTest, RequestStartedFromACallbackIsDeliveredInALaterUpdate) {
    HttpClient client;
    int second = 0;
    // The outer callback runs inside update() and calls get() on the same client, so the client
    // must accept new requests while it is delivering.
    client.get(server->url("/ok"), [&](const HttpResult&) {
        client.get(server->url("/ok"), [&](const HttpResult&) { ++second; });
    });
    ASSERT_TRUE(client.wait_for_results(1, 5s));
    client.update();
    EXPECT_EQ(second, 0);
    // The first update() used up the earlier result, so this waits for the nested request.
    ASSERT_TRUE(client.wait_for_results(1, 5s));
    client.update();
    EXPECT_EQ(second, 1);
}

TEST_F(HttpTest, CancelledRequestNeverCallsBack) {
    HttpClient client;
    bool called = false;
    const HttpRequestId id = client.get(server->url("/hang"), [&](const HttpResult&) { called = true; });
    client.cancel(id);
    // cancel() takes the request out of pending() at once, yet its ended transfer still counts for
    // wait_for_results(). update() then has to drop that result without calling back.
    EXPECT_EQ(client.pending(), 0u);
    ASSERT_TRUE(client.wait_for_results(1, 5s));  // the transfer stops soon after
    client.update();
    EXPECT_FALSE(called);
}

TEST_F(HttpTest, ClientDestroyedMidTransferStopsItsWorkers) {
    // Declared outside the block so it outlives the client: the destructor runs while /hang is
    // still unanswered, and a callback made during it would show here.
    bool called = false;
    {
        HttpClient client;
        client.get(server->url("/hang"), [&](const HttpResult&) { called = true; });
    }
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace hs
