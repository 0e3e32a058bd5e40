/*
 * Gives tests a real TCP peer with answers fixed up front. The constructor binds, learns its port
 * and starts an acceptor thread, which starts a thread per connection; that one reads a request,
 * looks up its path and writes one answer. The route map does not change after construction, so
 * threads read it without a lock, while the stop flag and request count are atomic and m_released
 * is guarded by the mutex. RefusedPort is the counterpart for failed connections.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for the HTTP
// tests. Fixed answers by path; a "hang" route accepts the request and says
// nothing until release() or the server stops, which is how a slow server
// looks to a client. Loopback only, one thread per connection, bounded by the
// tests themselves.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace hs::test {

struct CannedResponse {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // When set, the other fields are ignored: the connection is closed without a byte being sent.
    bool hang = false;
};

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::map<std::string, CannedResponse> routes) : m_routes(std::move(routes)) {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listen < 0) throw std::runtime_error("socket");
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so tests running side by side do not collide.
        addr.sin_port = 0;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0)
            throw std::runtime_error("bind/listen");
        // getsockname replaces the 0 in addr with the port really assigned, in network byte order.
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        if (::pipe(m_wake) != 0) throw std::runtime_error("pipe");
        // Started last, because the thread uses the listening socket and the wake pipe at once.
        m_acceptor = std::thread([this] { accept_loop(); });
    }

    // The order matters: the stop flag and release() free hanging connections, the pipe byte wakes
    // the acceptor, and the acceptor is joined before m_connections is walked, since it may still
    // be adding to it. Descriptors are closed once no thread uses them.
    ~LoopbackHttpServer() {
        m_stop = true;
        release();
        [[maybe_unused]] auto n = ::write(m_wake[1], "x", 1);
        m_acceptor.join();
        for (auto& t : m_connections) t.join();
        ::close(m_listen);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }

    int port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int requests_seen() const { return m_requests.load(); }

    // Lasting: m_released is not reset, so hang requests that arrive later are closed without
    // waiting.
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
    }

private:
    void accept_loop() {
        while (!m_stop) {
            pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            // The timeout makes the loop look at m_stop again at least once a second, even without
            // a wake byte.
            if (::poll(fds, 2, 1000) <= 0) continue;
            // Checked before accepting, so a connection still queued at shutdown does not start
            // another thread.
            if (fds[1].revents) break;
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            // The descriptor is copied into the thread, which closes it when done.
            m_connections.emplace_back([this, client] { serve(client); });
        }
    }

    void serve(int client) {
        std::string request;
        char buf[2048];
        // Reads until the blank line that ends the headers; a request body is not waited for. The
        // size is tested before each read, so the text can reach at most 16383 + 2048 = 18431
        // bytes.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            pollfd fd{client, POLLIN, 0};
            if (::poll(&fd, 1, 2000) <= 0) break;
            const ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        // Counted before the answer goes out, so a client holding its answer finds it included.
        // Connections that send nothing are counted as well.
        ++m_requests;
        std::string path = "/";
        const auto sp1 = request.find(' ');
        // For "GET /ok HTTP/1.1" the spaces are at 3 and 7, which gives substr(4, 3), "/ok". With
        // no space, sp1 + 1 wraps to 0 and the search fails again, so the path stays "/".
        const auto sp2 = request.find(' ', sp1 + 1);
        if (sp1 != std::string::npos && sp2 != std::string::npos) path = request.substr(sp1 + 1, sp2 - sp1 - 1);

        const auto it = m_routes.find(path);
        CannedResponse r = it != m_routes.end() ? it->second : CannedResponse{404, "no route", {}, false};
        if (r.hang) {
            std::unique_lock lock(m_mutex);
            // Ends after 10 seconds even if nobody calls release(), so a forgotten hang cannot
            // block the destructor's join for good.
            m_cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_released || m_stop.load(); });
            ::close(client);
            return;
        }
        // "X" fills the reason phrase, which clients do not need. Content-Length tells where the
        // body ends, 5 for "hello".
        std::string out = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Length: " +
                          std::to_string(r.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& [k, v] : r.headers) out += k + ": " + v + "\r\n";
        out += "\r\n" + r.body;
        std::size_t sent = 0;
        while (sent < out.size()) {
            // send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a client
            // that hung up early into an error return instead of a SIGPIPE that would end the test
            // process.
            const ssize_t n = ::send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }

    std::map<std::string, CannedResponse> m_routes;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;  // only the acceptor adds, joined after it
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_released = false;
};

// A loopback port with a socket bound to it but not listening: connecting
// there is refused at once, and no one else can take the port meanwhile.
class RefusedPort {
public:
    RefusedPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~RefusedPort() { ::close(m_fd); }
    // A copy would close the same descriptor twice.
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    int m_fd = -1;
    int m_port = 0;
};

}  // namespace hs::test
