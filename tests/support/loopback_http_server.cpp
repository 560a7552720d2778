/*
 * Answers HTTP requests from a table of routes on a background thread, so client code can be
 * tested without a network. The serving thread accepts a connection, reads the request head,
 * copies the matching route and sends it, then closes the connection before taking the next.
 * Routes and the list of requested paths are shared with the test's thread under one mutex, which
 * also guards the wait that delays a response.
 */
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "engine/http.h"

namespace test {

namespace {

// Checked before each read, so a request can pass this by up to one buffer before it is dropped.
constexpr std::size_t kMaxRequestBytes = 16 * 1024;
constexpr int kIoTimeoutMs = 2000;

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

// Sends all of `data`, however many pieces the socket takes it in; false on an error or when the
// socket stays unwritable for the whole timeout.
bool SendAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, kIoTimeoutMs) <= 0) return false;
        // Without MSG_NOSIGNAL, a client that hung up early would end the whole test program with
        // SIGPIPE.
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("loopback server: socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname below reads back which.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("loopback server: bind/listen failed");
    }
    port_ = ntohs(addr.sin_port);
    // Started last, as the thread uses the listening socket at once. Clients may connect as soon
    // as the constructor returns: the socket already queues them.
    thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        // Set under the mutex so that a delayed Handle can't check the flag, miss the notification
        // and then sleep out its full delay.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopped_.notify_all();
    // The thread must be done before its listening socket is closed.
    thread_.join();
    ::close(listenFd_);
}

void LoopbackHttpServer::SetRoute(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackHttpServer::Requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

void LoopbackHttpServer::Serve() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;  // short, so stop is noticed quickly
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++connections_;
        Handle(fd);
        ::close(fd);
    }
}

void LoopbackHttpServer::Handle(int fd) {
    std::string request;
    char buf[2048];
    // The blank line that ends the head may be split between two reads, so the whole text is
    // searched each time. A request body is not waited for.
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (request.size() > kMaxRequestBytes) return;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kIoTimeoutMs) <= 0) return;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, static_cast<std::size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const std::size_t a = request.find(' ');
    const std::size_t b = a == std::string::npos ? a : request.find(' ', a + 1);
    if (b == std::string::npos) return;
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving "/a". A query string stays part of
    // the path, so a route must be set with it.
    const std::string path = request.substr(a + 1, b - a - 1);

    Route route;
    {
        std::unique_lock lock(mutex_);
        // Noted before any delay, so Requested() shows the path while its response is still held
        // back.
        requested_.push_back(path);
        if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
        else route = Route{404, "not found", "text/plain", {}, true, {}};
        // The wait lets go of the mutex, so SetRoute and Requested work during a delay. It returns
        // true only when the server is stopping, and then no response is sent. The route is a
        // copy, so later changes don't affect it.
        if (route.delay.count() > 0 && stopped_.wait_for(lock, route.delay, [this] { return stop_.load(); }))
            return;
    }

    std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + Reason(route.status) + "\r\n";
    head += "Content-Type: " + route.contentType + "\r\n";
    if (route.sendLength) head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    for (const auto& [k, v] : route.headers) head += k + ": " + v + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (SendAll(fd, head)) SendAll(fd, route.body);
    ::shutdown(fd, SHUT_WR);
}

bool PollUntilIdle(engine::HttpClient& client, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (client.InFlight() > 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        client.Poll();
        // Skipped when the last Poll finished the work, so the caller doesn't wait for nothing.
        if (client.InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace test

