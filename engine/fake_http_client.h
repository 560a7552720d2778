#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/http.h"

namespace engine {

// A scripted HttpClient for tests: responses are looked up by exact address and delivered by Poll.
// Addresses that are not http or https are refused as the real client refuses them; an address with
// no scripted response fails with status 0 and an error naming it.
class FakeHttpClient : public HttpClient {
public:
    void Respond(const std::string& url, HttpResponse response);
    // A 2xx status gives ok = true; anything else ok = false with an "HTTP <status>" error.
    void RespondWith(const std::string& url, long status, std::string body);
    // How many Polls a request waits before completing (1: the first Poll after Get).
    void SetLatencyPolls(int polls) { latencyPolls_ = polls < 1 ? 1 : polls; }

    void Get(const std::string& url, HttpCallback done) override;
    void Poll() override;
    std::size_t InFlight() const override { return pending_.size(); }

    // Every address passed to Get, in order.
    const std::vector<std::string>& Requests() const { return requests_; }

private:
    struct Pending {
        HttpResponse response;
        HttpCallback done;
        int pollsLeft = 1;
    };
    std::map<std::string, HttpResponse> responses_;
    std::vector<std::string> requests_;
    std::deque<Pending> pending_;
    int latencyPolls_ = 1;
};

}  // namespace engine
