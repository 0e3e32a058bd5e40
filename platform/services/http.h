#pragma once
// HTTP GET on libcurl, for the few downloads the game makes (a small JSON
// record at start-up). Only http and https are spoken, redirects included, so
// an address or a redirect can never reach file:, ftp: or any other scheme.
//
// http_get() blocks; HttpClient runs each request on its own worker thread
// and hands the result to the main thread inside update().
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hs {

// A timeout of zero or less means the default one: no request waits forever.
struct HttpOptions {
    std::chrono::milliseconds connect_timeout{5000};
    std::chrono::milliseconds total_timeout{15000};
    long max_redirects = 5;
    std::size_t max_body_bytes = 4u * 1024u * 1024u;
};

struct HttpResult {
    // Ok: a 2xx/3xx answer. HttpError: the server answered 4xx/5xx (status
    // and body kept). NetworkError: no answer (refused, timed out, too large,
    // a refused address); status is 0 and error says why.
    enum class Kind { Ok, NetworkError, HttpError };
    Kind kind = Kind::NetworkError;
    long status = 0;
    std::string body;
    std::string error;

    bool ok() const { return kind == Kind::Ok; }
};

// True for an http:// or https:// address (scheme letter case ignored) with
// no white space or control characters.
bool is_http_url(std::string_view url);

// Blocking GET. A refused address writes an error line to the debug log and
// returns a NetworkError at once, without touching the network.
HttpResult http_get(std::string_view url, HttpOptions opts = {});

using HttpRequestId = std::uint64_t;

class HttpClient {
public:
    explicit HttpClient(HttpOptions defaults = {});
    // Cancels what is still running (each transfer notices within a tenth of
    // a second), waits for the workers and drops undelivered results.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    using Callback = std::function<void(const HttpResult&)>;

    // Starts the request on a worker thread. on_done runs later, inside
    // update(), on the thread that calls update(); never inside get().
    HttpRequestId get(std::string_view url, Callback on_done);
    HttpRequestId get(std::string_view url, HttpOptions opts, Callback on_done);

    // The callback of a cancelled request never runs.
    void cancel(HttpRequestId id);

    // Runs the callbacks of the requests that finished, in finishing order.
    void update();

    // Started and not yet delivered (or cancelled).
    std::size_t pending() const;

    // Blocks until at least `count` results wait for update(), or the
    // timeout passes. For tests and the headless runner.
    bool wait_for_results(std::size_t count, std::chrono::milliseconds timeout);

private:
    struct Request;
    void finish(HttpRequestId id, HttpResult result);

    HttpOptions m_defaults;
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::map<HttpRequestId, std::shared_ptr<Request>> m_requests;
    std::vector<std::pair<HttpRequestId, HttpResult>> m_done;
    HttpRequestId m_next_id = 1;
};

}  // namespace hs
