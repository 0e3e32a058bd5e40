/*
 * Downloads a small JSON record with a name and an image address and keeps it in data. At the
 * start it settles on an address, the remote configuration's value taking precedence over the
 * scene's jsonURL, and GetData sends the request. The answer comes back later through received,
 * which replaces data only when the body is a JSON object. m_request holds the pending request, so
 * that destroying the script can cancel it.
 */
#include "services/JsonManager.h"

#include <chrono>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/services/quote.h"

namespace hs {

void JsonManager::Data::describe(RecordType<Data>& r) {
    r.field("Name", &Data::Name).field("ImageURL", &Data::ImageURL);
}

void JsonManager::start() {
    if (!device().network_reachable()) return;  // offline: as a failed download
    std::string url = jsonURL;
    const std::string published = services().remote_config.get_string(k_remote_key);
    if (!published.empty()) {
        if (is_http_url(published))
            url = published;
        else
            debug_log().error(std::string("JsonManager: the remote value ") + k_remote_key + " " + quoted_text(published) +
                              " is not an http or https address; refused, " +
                              (url.empty() ? "nothing is fetched" : "fetching " + quoted_text(url) + " instead"));
    }
    if (url.empty()) {
        debug_log().info("JsonManager: no cross-promotion address is set; nothing is fetched");
        return;
    }
    GetData(url);
}

void JsonManager::on_destroy() {
    if (m_request) services().http.cancel(m_request);
    m_request = 0;
}

void JsonManager::GetData(const std::string& url) {
    HttpOptions opts;
    // A timeout that is zero, negative, infinite or not a number becomes 10 seconds; 2.5 becomes
    // 2500 ms below. The check must precede the cast, which is undefined for values an integer
    // cannot hold.
    const double seconds = std::isfinite(timeout) && timeout > 0 ? timeout : 10.0;
    opts.total_timeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    // Connecting is part of the total, so its limit is never left longer than the whole request's.
    opts.connect_timeout = std::min(opts.connect_timeout, opts.total_timeout);
    opts.max_body_bytes = 64 * 1024;  // a small record; anything larger is not it
    Ref<JsonManager> self = this;
    // The address is captured by value because the caller's string, a local in start, is gone by
    // the time the answer arrives.
    m_request = services().http.get(url, opts, [self, url](const HttpResult& r) {
        JsonManager* m = self.get();
        if (!m || !Engine::current()) return;
        engine().guarded(m, "GetData", [&] { m->received(url, r); });
    });
}

void JsonManager::received(const std::string& url, const HttpResult& result) {
    // Cleared before any return, so on_destroy does not cancel a request that has already
    // finished.
    m_request = 0;
    if (!result.ok()) return;  // network and HTTP errors are dropped
    // The false turns off exceptions: malformed text yields a discarded value, tested on the next
    // line.
    const auto j = nlohmann::json::parse(result.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        debug_log().warning("JsonManager: " + quoted_text(url) + " did not answer with a JSON record (" +
                            std::to_string(result.body.size()) + " bytes); nothing read");
        return;
    }
    // Starts from a fresh record, so a key absent from this answer does not keep the value of an
    // earlier download.
    Data read;
    const auto text_of = [&](const char* key, std::string& into) {
        const auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_string()) into = it->get<std::string>();
        else debug_log().warning("JsonManager: " + quoted_text(url) + ": \"" + key + "\" is not a text; left empty");
    };
    text_of("Name", read.Name);
    text_of("ImageURL", read.ImageURL);
    data = read;
    // Outside text: control characters would break the log into lines.
    std::string name = data.Name;
    // The cast matters where char is signed: bytes of non-ASCII UTF-8 letters would be negative,
    // count as below 0x20 and be blanked. Only the copy for the log is changed; data keeps the
    // name as received.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    debug_log().info("Data : " + name);
}

void JsonManager::describe(ComponentType<JsonManager>& t) {
    t.field("jsonURL", &JsonManager::jsonURL)
        .field("timeout", &JsonManager::timeout)
        .field("data", &JsonManager::data)
        .operation_with<std::string>("GetData", [](JsonManager& m, const std::string& url) { m.GetData(url); });
}

}  // namespace hs
