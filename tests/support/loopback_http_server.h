#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
class HttpClient;
}

namespace test {

// A tiny HTTP/1.1 server on 127.0.0.1 with an ephemeral port, on its own thread, one connection at a
// time. Requests are bounded in size and time; the destructor stops it, cutting any delay short.
class LoopbackHttpServer {
public:
    struct Route {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        std::chrono::milliseconds delay{0};  // before the response is sent
        bool sendLength = true;              // false: no Content-Length, the body ends when the connection closes
        std::vector<std::pair<std::string, std::string>> headers;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Unknown paths answer 404.
    void SetRoute(const std::string& path, Route route);
    int Port() const { return port_; }
    std::string Url(const std::string& path) const;
    // Connections accepted so far.
    std::size_t Connections() const { return connections_.load(); }
    // Paths requested so far, in order.
    std::vector<std::string> Requested() const;

private:
    void Serve();
    void Handle(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> connections_{0};
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::map<std::string, Route> routes_;
    std::vector<std::string> requested_;
    std::thread thread_;
};

// Polls `client` every few milliseconds until nothing is in flight; false if that takes over `limit`.
bool PollUntilIdle(engine::HttpClient& client, std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace test
