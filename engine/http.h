#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct HttpResponse {
    bool ok = false;    // the transfer finished with a 2xx status
    long status = 0;    // HTTP status, 0 when no response arrived
    std::string body;
    std::string error;  // empty when ok
};

using HttpCallback = std::function<void(const HttpResponse&)>;

// HTTP GET for the main thread. Completions are delivered by Poll, never inside Get, exactly once per
// request, refused addresses and failures included. A callback may start new requests; they complete
// in a later Poll. Destroying the client drops pending requests without calling their callbacks.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual void Get(const std::string& url, HttpCallback done) = 0;
    // Once per frame on the main thread.
    virtual void Poll() = 0;
    // Requests whose callback has not run yet.
    virtual std::size_t InFlight() const = 0;
};

// True for an absolute http:// or https:// address with a host (scheme case-insensitive).
bool IsHttpAddress(std::string_view url);
// The error text of a request refused for its address.
std::string RefusedAddressError(std::string_view url);

}  // namespace engine
