/*
 * Fetches http and https addresses through a libcurl bound at run time, either blocking the caller
 * or on one worker thread per request. Both routes check the address first, then perform_get()
 * runs the transfer and turns its outcome into an HttpResult. In the client, a request is entered
 * in m_requests, its worker queues a result in m_done through finish(), and update() pairs the two
 * by id, joins the worker and runs the callback. One mutex guards both containers; it is let go
 * before joins and callbacks, because finish() and the client's own methods take it.
 */
#include "platform/services/http.h"

#include "platform/late_library.h"
#include "platform/log.h"
#include "platform/services/quote.h"

#include <curl/curl.h>

#include <atomic>
#include <thread>

namespace hs {

namespace {

// curl, opened at the first request (see platform/late_library.h).
struct Curl {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    std::string error;  // why curl cannot be used; empty when it can
};

// The static is built once even when several workers get here together; the others wait for it. A
// failure is kept too: error stays set and later requests report it without trying again.
const Curl& curl() {
    static const Curl api = [] {
        // Static so that the library object outlives this lambda, as the pointers taken from it
        // do.
        static LateLibrary library("libcurl.so.4");
        Curl c;
        std::string why;
        // The chain stops at the first name that fails to bind, so global_init is called only with
        // a complete table.
        bool ok = library.bind(c.global_init, "curl_global_init", why) &&
                  library.bind(c.easy_init, "curl_easy_init", why) &&
                  library.bind(c.easy_setopt, "curl_easy_setopt", why) &&
                  library.bind(c.easy_getinfo, "curl_easy_getinfo", why) &&
                  library.bind(c.easy_strerror, "curl_easy_strerror", why) &&
                  library.bind(c.easy_cleanup, "curl_easy_cleanup", why) &&
                  library.bind(c.multi_init, "curl_multi_init", why) &&
                  library.bind(c.multi_add_handle, "curl_multi_add_handle", why) &&
                  library.bind(c.multi_perform, "curl_multi_perform", why) &&
                  library.bind(c.multi_poll, "curl_multi_poll", why) &&
                  library.bind(c.multi_info_read, "curl_multi_info_read", why) &&
                  library.bind(c.multi_remove_handle, "curl_multi_remove_handle", why) &&
                  library.bind(c.multi_cleanup, "curl_multi_cleanup", why);
        if (!ok) c.error = why;
        else if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) c.error = "curl would not start";
        return c;
    }();
    return api;
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

struct BodySink {
    std::string* body;
    std::size_t limit;
    // Tells perform_get() that the size limit caused curl's write error, not something else.
    bool overflow = false;
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so the body never exceeds the limit, and one of exactly limit
    // bytes is accepted. With a limit of 1000 and 900 bytes held, a block of 100 fits and one of
    // 101 stops the transfer.
    if (sink->body->size() + n > sink->limit) {
        sink->overflow = true;
        return 0;  // makes curl stop with a write error
    }
    sink->body->append(data, n);
    return n;
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl().easy_cleanup(c); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl().multi_cleanup(m); }
};

HttpResult network_error(std::string text) {
    HttpResult r;
    r.kind = HttpResult::Kind::NetworkError;
    r.error = std::move(text);
    return r;
}

// Worker threads never write the debug log (it belongs to the main thread),
// so the refusal line is written on the caller's side, by log_refused().
HttpResult refused_result() { return network_error("refused: only http:// and https:// addresses are fetched"); }

void log_refused(std::string_view url) {
    // At most 200 bytes of the address are quoted, which keeps a huge one from flooding the log.
    debug_log().error("http get refused: " + quoted_text(url.substr(0, 200)) +
                      " is not an http:// or https:// address without spaces or control characters");
}

// One GET. Runs the transfer through a multi handle so that a cancel flag is
// looked at every 100 ms, even while the server keeps silent.
HttpResult perform_get(const std::string& url, const HttpOptions& opts, const std::atomic<bool>* cancel) {
    // Checked again although both callers have done so, so that no route reaches curl with another
    // kind of address.
    if (!is_http_url(url)) return refused_result();
    const Curl& api = curl();
    if (!api.error.empty()) return network_error(api.error);

    std::unique_ptr<CURL, EasyDeleter> easy(api.easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(api.multi_init());
    if (!easy || !multi) return network_error("could not start a transfer");

    HttpResult result;
    BodySink sink{&result.body, opts.max_body_bytes};
    char error_text[CURL_ERROR_SIZE] = {};
    CURL* c = easy.get();
    api.easy_setopt(c, CURLOPT_URL, url.c_str());
    api.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // The check above sees only the first address; redirect targets come from the server, so curl
    // has to hold them to the same schemes.
    api.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    api.easy_setopt(c, CURLOPT_MAXREDIRS, opts.max_redirects);
    // curl reads 0 as "no limit"; a request here always has one.
    const HttpOptions defaults;
    // Replaced one by one: a connect timeout of 0 becomes 5000 ms while a total of 2000 ms is
    // kept.
    const auto connect_ms = opts.connect_timeout.count() > 0 ? opts.connect_timeout : defaults.connect_timeout;
    const auto total_ms = opts.total_timeout.count() > 0 ? opts.total_timeout : defaults.total_timeout;
    api.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_ms.count()));
    api.easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(total_ms.count()));
    // Lets curl give up early when the server announces too large a size; write_body() still
    // counts, since a size need not be announced.
    api.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(opts.max_body_bytes));
    // Keeps curl from using signals for its timeouts, which would be process-wide and unsuitable
    // with transfers on several threads.
    api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    api.easy_setopt(c, CURLOPT_USERAGENT, "HomeSteps/1.0");
    api.easy_setopt(c, CURLOPT_WRITEFUNCTION, write_body);
    api.easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    api.easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);

    api.multi_add_handle(multi.get(), c);
    int running = 1;
    bool cancelled = false;
    while (running) {
        if (api.multi_perform(multi.get(), &running) != CURLM_OK) break;
        if (!running) break;
        // Looked at after the running check, so a transfer that has just completed keeps its real
        // result even if the flag was set meanwhile.
        if (cancel && cancel->load()) {
            cancelled = true;
            break;
        }
        api.multi_poll(multi.get(), nullptr, 0, 100, nullptr);
    }
    CURLcode code = CURLE_OK;
    bool finished = false;
    int left = 0;
    while (CURLMsg* msg = api.multi_info_read(multi.get(), &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) {
            code = msg->data.result;
            finished = true;
        }
    }
    api.multi_remove_handle(multi.get(), c);

    // Tested before finished, because a cancelled transfer has no DONE message and would otherwise
    // be reported as one that did not finish.
    if (cancelled) return network_error("cancelled");
    if (!finished) return network_error("transfer did not finish");
    if (code != CURLE_OK) {
        result.kind = HttpResult::Kind::NetworkError;
        // Part of the body may already have arrived; it is dropped so that a failed transfer never
        // passes on a truncated one.
        result.body.clear();
        // The limit can be hit in two ways: counted in write_body(), or announced by the server
        // and rejected by curl. Both give the same message.
        if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED)
            result.error = "response body larger than " + std::to_string(opts.max_body_bytes) + " bytes";
        else
            result.error = error_text[0] ? std::string(error_text) : std::string(api.easy_strerror(code));
        return result;
    }
    // curl counts a 404 as a successful transfer, so the status decides here between Ok and
    // HttpError.
    api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    if (result.status >= 400) {
        result.kind = HttpResult::Kind::HttpError;
        result.error = "HTTP " + std::to_string(result.status);
    } else {
        result.kind = HttpResult::Kind::Ok;
    }
    return result;
}

}  // namespace

bool is_http_url(std::string_view url) {
    // Unsigned, so bytes from 0x80 up, as in UTF-8 text, compare as large values and pass instead
    // of counting as control characters.
    for (unsigned char ch : url)
        if (ch <= 0x20 || ch == 0x7f) return false;
    std::size_t rest = 0;
    if (starts_with_nocase(url, "http://"))
        rest = 7;
    else if (starts_with_nocase(url, "https://"))
        rest = 8;
    else
        return false;
    return url.size() > rest;
}

HttpResult http_get(std::string_view url, HttpOptions opts) {
    if (!is_http_url(url)) {
        log_refused(url);
        return refused_result();
    }
    return perform_get(std::string(url), opts, nullptr);
}

// ---- HttpClient ----

struct HttpClient::Request {
    Callback on_done;
    // Atomic because the worker polls it during the transfer without holding the mutex.
    std::atomic<bool> cancel{false};
    // Stays empty for a refused address, hence the joinable() tests before each join.
    std::thread worker;
};

HttpClient::HttpClient(HttpOptions defaults) : m_defaults(defaults) {}

HttpClient::~HttpClient() {
    std::map<HttpRequestId, std::shared_ptr<Request>> requests;
    {
        std::lock_guard lock(m_mutex);
        requests.swap(m_requests);
    }
    // All flags are set before the first join, so the workers wind down side by side rather than
    // one after another. The joins run without the mutex: a worker still has to take it in
    // finish(), and holding it here would deadlock.
    for (auto& [id, request] : requests) request->cancel = true;
    for (auto& [id, request] : requests)
        if (request->worker.joinable()) request->worker.join();
}

HttpRequestId HttpClient::get(std::string_view url, Callback on_done) { return get(url, m_defaults, std::move(on_done)); }

HttpRequestId HttpClient::get(std::string_view url, HttpOptions opts, Callback on_done) {
    auto request = std::make_shared<Request>();
    request->on_done = std::move(on_done);
    HttpRequestId id;
    {
        std::lock_guard lock(m_mutex);
        id = m_next_id++;
        // Entered before the worker starts, so even an instant result finds its request in
        // update().
        m_requests.emplace(id, request);
    }
    if (!is_http_url(url)) {
        log_refused(url);
        finish(id, refused_result());  // still delivered in update(), never here
        return id;
    }
    // The worker holds the request alive on its own, so a cancel or the
    // destructor never pulls the flag from under it.
    request->worker = std::thread([this, id, url = std::string(url), opts, request] {
        HttpResult result = perform_get(url, opts, &request->cancel);
        finish(id, std::move(result));
    });
    return id;
}

// Runs on the worker, or on the caller's thread for a refused address. The order of arrival here
// is the order of delivery.
void HttpClient::finish(HttpRequestId id, HttpResult result) {
    std::lock_guard lock(m_mutex);
    m_done.emplace_back(id, std::move(result));
    m_ready.notify_all();
}

void HttpClient::cancel(HttpRequestId id) {
    std::lock_guard lock(m_mutex);
    const auto it = m_requests.find(id);
    // An unknown id, or one update() has already taken out, is ignored.
    if (it == m_requests.end()) return;
    it->second->cancel = true;
    // The entry itself stays in the map, so that update() or the destructor can still join the
    // worker.
    it->second->on_done = nullptr;  // its result is dropped in update()
}

void HttpClient::update() {
    std::vector<std::pair<HttpRequestId, HttpResult>> done;
    std::vector<std::shared_ptr<Request>> finished;
    {
        std::lock_guard lock(m_mutex);
        // Taking the whole batch first lets callbacks call get(), cancel() or pending() without
        // deadlock. A result queued meanwhile, such as a refused address requested from a
        // callback, waits for the next update().
        done.swap(m_done);
        for (auto& [id, result] : done) {
            const auto it = m_requests.find(id);
            finished.push_back(it == m_requests.end() ? nullptr : it->second);
            if (it != m_requests.end()) m_requests.erase(it);
        }
    }
    for (std::size_t i = 0; i < done.size(); ++i) {
        const auto& request = finished[i];
        if (!request) continue;
        // finish() was the worker's last step: this join returns at once.
        if (request->worker.joinable()) request->worker.join();
        if (request->on_done && !request->cancel) request->on_done(done[i].second);
    }
}

std::size_t HttpClient::pending() const {
    std::lock_guard lock(m_mutex);
    std::size_t n = 0;
    // A finished request still counts until update() takes it out; a cancelled one stops counting
    // at once.
    for (const auto& [id, request] : m_requests)
        if (!request->cancel) ++n;
    return n;
}

bool HttpClient::wait_for_results(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // Counts queued results, those of cancelled requests included, and leaves them for update().
    // Returns false when the timeout passes first; a count of 0 returns true at once.
    return m_ready.wait_for(lock, timeout, [&] { return m_done.size() >= count; });
}

}  // namespace hs
