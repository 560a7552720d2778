#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/http.h"

namespace engine {

struct HttpOptions {
    double timeoutSeconds = 10;        // the whole transfer, redirects included
    double connectTimeoutSeconds = 5;  // capped by timeoutSeconds
    std::size_t maxBytes = 4 * 1024 * 1024;
    std::string userAgent = "Modavel";
    long maxRedirects = 5;
};

// HttpClient over libcurl's multi interface: no threads; Poll drives every transfer a step.
// Only http and https, also for redirects. A body over maxBytes aborts with "response too large".
class CurlHttpClient : public HttpClient {
public:
    explicit CurlHttpClient(HttpOptions options = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Get(const std::string& url, HttpCallback done) override;
    void Poll() override;
    std::size_t InFlight() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
