/*
 * Get settles each answer at once, from the address check and the scripted map, and queues it;
 * Poll counts the queue down and runs the callbacks that fall due.
 */
#include "engine/fake_http_client.h"

#include <utility>

namespace engine {

void FakeHttpClient::Respond(const std::string& url, HttpResponse response) {
    responses_[url] = std::move(response);
}

void FakeHttpClient::RespondWith(const std::string& url, long status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.ok = status >= 200 && status < 300;
    r.body = std::move(body);
    if (!r.ok) r.error = "HTTP " + std::to_string(status);
    Respond(url, std::move(r));
}

void FakeHttpClient::Get(const std::string& url, HttpCallback done) {
    requests_.push_back(url);
    HttpResponse r;
    if (!IsHttpAddress(url)) {
        r.error = RefusedAddressError(url);
    } else if (auto it = responses_.find(url); it != responses_.end()) {
        // Copied, so one script answers repeated requests, and a later Respond does not change an
        // answer already queued.
        r = it->second;
    } else {
        r.error = "no scripted response for " + url;
    }
    pending_.push_back({std::move(r), std::move(done), latencyPolls_});
}

void FakeHttpClient::Poll() {
    // Take the due ones out first: callbacks may call Get, and those wait for a later Poll.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // With a latency of 2, the first Poll leaves 1 and the second reaches 0 and delivers.
        if (--it->pollsLeft <= 0) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due)
        if (p.done) p.done(p.response);
}

}  // namespace engine
