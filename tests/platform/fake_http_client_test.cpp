/*
 * Drives the scripted HTTP client through queueing, polling and delivery, and checks which
 * addresses count as HTTP at all. A test scripts its answers with RespondWith, starts a request
 * with Get, then calls Poll, the step in which callbacks run. A callback may start another
 * request, which stays queued until a later Poll. The address check at the end stands apart and
 * needs no client.
 */
#include "engine/fake_http_client.h"

#include <gtest/gtest.h>

namespace {

using engine::FakeHttpClient;
using engine::HttpResponse;

TEST(FakeHttpClient, DeliversScriptedResponsesFromPollOnly) {
    FakeHttpClient http;
    http.RespondWith("https://example.test/ok", 200, "body");
    http.RespondWith("https://example.test/missing", 404, "");
    struct Case {
        std::string url;
        bool ok;
        long status;
        std::string body;
        std::string errorPart;
    };
    const Case cases[] = {
        {"https://example.test/ok", true, 200, "body", ""},
        {"https://example.test/missing", false, 404, "", "HTTP 404"},
        {"https://example.test/unscripted", false, 0, "", "no scripted response"},
        {"file:///etc/passwd", false, 0, "", "only http and https"},
    };
    // One client serves all the cases, so the in-flight count of 1 also shows that the earlier
    // requests have left the queue.
    for (const auto& c : cases) {
        int calls = 0;
        HttpResponse got;
        http.Get(c.url, [&](const HttpResponse& r) {
            ++calls;
            got = r;
        });
        EXPECT_EQ(calls, 0) << c.url;
        EXPECT_EQ(http.InFlight(), 1u);
        http.Poll();
        // The second Poll must change nothing: a finished request is delivered once, so calls
        // stays at 1.
        http.Poll();
        ASSERT_EQ(calls, 1) << c.url;
        EXPECT_EQ(got.ok, c.ok) << c.url;
        EXPECT_EQ(got.status, c.status) << c.url;
        EXPECT_EQ(got.body, c.body) << c.url;
        // An empty errorPart is found at position 0 of any text, so the success case puts no
        // demand on the error.
        EXPECT_NE(got.error.find(c.errorPart), std::string::npos) << c.url << ": " << got.error;
    }
    // Even the refused file address is recorded, in the order of the Get calls.
    EXPECT_EQ(http.Requests().size(), 4u);
    EXPECT_EQ(http.Requests()[2], "https://example.test/unscripted");
}

TEST(FakeHttpClient, LatencyHoldsRequestsForSeveralPolls) {
    FakeHttpClient http;
    http.RespondWith("http://a.test/", 200, "a");
    // With a latency of 3, two polls leave the request in flight and the third delivers it.
    http.SetLatencyPolls(3);
    int calls = 0;
    http.Get("http://a.test/", [&](const HttpResponse&) { ++calls; });
    http.Poll();
    http.Poll();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(http.InFlight(), 1u);
    http.Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST(FakeHttpClient, RequestsStartedInACallbackWaitForTheNextPoll) {
    FakeHttpClient http;
    http.RespondWith("http://a.test/1", 200, "1");
    http.RespondWith("http://a.test/2", 200, "2");
    std::vector<std::string> bodies;
    http.Get("http://a.test/1", [&](const HttpResponse& r) {
        bodies.push_back(r.body);
        // The inner Get runs while Poll is delivering. Its answer must not arrive in that same
        // Poll, or bodies would hold both entries too early.
        http.Get("http://a.test/2", [&](const HttpResponse& r2) { bodies.push_back(r2.body); });
    });
    http.Poll();
    EXPECT_EQ(bodies, std::vector<std::string>{"1"});
    http.Poll();
    EXPECT_EQ(bodies, (std::vector<std::string>{"1", "2"}));
}

TEST(HttpAddress, OnlyAbsoluteHttpAndHttpsWithAHost) {
    // The scheme matches in either case, a port is allowed, and an empty host, a space or a line
    // break anywhere refuses the address.
    const std::pair<const char*, bool> cases[] = {
        {"http://example.com", true},   {"https://example.com/a?b=c", true}, {"HTTPS://Example.com/", true},
        {"http://127.0.0.1:8080/", true}, {"http://", false},                 {"https://", false},
        {"http:///etc/passwd", false},  {"file:///etc/passwd", false},       {"ftp://example.com/", false},
        {"javascript:alert(1)", false}, {"", false},                         {"example.com", false},
        {"http://exa mple.com", false}, {"http://example.com/\n", false},    {" http://example.com", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(engine::IsHttpAddress(url), ok) << url;
}

}  // namespace
