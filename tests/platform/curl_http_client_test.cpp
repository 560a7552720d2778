/*
 * Runs the curl client against a web server on this machine and checks how it delivers replies,
 * reports failures and keeps its limits on time, size, address and redirects. Get only starts a
 * request; the callback runs from a later Poll, for refused addresses as well. Fetch wraps this
 * cycle for one request at a time, and the tests with several requests in flight or an image to
 * decode do the polling themselves.
 */
#include "engine/sdl/curl_http_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/sdl/image_codec.h"
#include "support/loopback_http_server.h"

namespace {

using engine::CurlHttpClient;
using engine::HttpOptions;
using engine::HttpResponse;
using Route = test::LoopbackHttpServer::Route;
using namespace std::chrono_literals;

// Runs one GET to completion; the callback must not run inside Get and must run exactly once.
HttpResponse Fetch(engine::HttpClient& client, const std::string& url, std::chrono::milliseconds limit = 10s) {
    int calls = 0;
    HttpResponse got;
    client.Get(url, [&](const HttpResponse& r) {
        ++calls;
        got = r;
    });
    EXPECT_EQ(calls, 0) << "callback ran inside Get for " << url;
    // The client must be idle before Fetch, or this count would be higher. An address that is
    // refused counts too, until a poll delivers its failure.
    EXPECT_EQ(client.InFlight(), 1u);
    EXPECT_TRUE(test::PollUntilIdle(client, limit)) << url;
    // More polls after the client is idle would show a callback that is delivered twice.
    for (int i = 0; i < 3; ++i) client.Poll();
    EXPECT_EQ(calls, 1) << url;
    return got;
}

TEST(CurlHttpClient, GetsPageText) {
    test::LoopbackHttpServer server;
    // A Route holds the status, the body, the content type, the delay, whether the length is sent,
    // and extra headers.
    server.SetRoute("/hello", Route{200, "Hello, Modavel", "text/plain; charset=utf-8", {}, true, {}});
    CurlHttpClient client;
    const auto r = Fetch(client, server.Url("/hello"));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "Hello, Modavel");
    EXPECT_EQ(r.error, "");
}

TEST(CurlHttpClient, GetsAnImage) {
    engine::Picture picture(5, 4, engine::Color{30, 60, 90, 200});
    // A fully transparent pixel that still has a colour. The comparison at the end holds only if
    // that colour survives encoding and decoding, which it would not if colours were multiplied by
    // alpha.
    picture.SetPixel(4, 3, engine::Color{255, 0, 128, 0});
    const auto png = engine::EncodePng(picture);
    test::LoopbackHttpServer server;
    server.SetRoute("/look.png", Route{200, std::string(png.begin(), png.end()), "image/png", {}, true, {}});
    CurlHttpClient client;
    int calls = 0;
    std::optional<engine::Picture> got;
    engine::GetImage(client, server.Url("/look.png"), [&](std::optional<engine::Picture> p) {
        ++calls;
        got = std::move(p);
    });
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(test::PollUntilIdle(client));
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, picture);
}

TEST(CurlHttpClient, FailureStatusesAreNotOkButKeepTheStatus) {
    test::LoopbackHttpServer server;
    server.SetRoute("/broken", Route{500, "oops", "text/plain", {}, true, {}});
    CurlHttpClient client;
    for (const auto& [path, status] : {std::pair{"/missing", 404L}, {"/broken", 500L}}) {
        const auto r = Fetch(client, server.Url(path));
        EXPECT_FALSE(r.ok) << path;
        EXPECT_EQ(r.status, status) << path;
        // The reply did arrive, so the status is kept and the error text is built from it, as in
        // "HTTP 404".
        EXPECT_EQ(r.error, "HTTP " + std::to_string(status)) << path;
    }
}

TEST(CurlHttpClient, TimesOutWhenTheServerIsTooSlow) {
    test::LoopbackHttpServer server;
    server.SetRoute("/slow", Route{200, "late", "text/plain", 20s, true, {}});
    // The client gives up after 0.3 s, the server answers after 20 s, and Fetch waits for 10 s at
    // most. The request can finish in that time only through the client's own limit.
    CurlHttpClient client(HttpOptions{.timeoutSeconds = 0.3});
    // Well inside the server's delay: the client gave up on its own.
    const auto r = Fetch(client, server.Url("/slow"), 10s);
    EXPECT_FALSE(r.ok);
    // No status line came before the time ran out, so the status stays 0.
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST(CurlHttpClient, BodiesOverTheCapAreRefused) {
    struct Case {
        std::size_t size;
        bool sendLength;
        bool ok;
    };
    // The cap is inclusive: 1024 bytes pass and 1025 do not, whether or not the length is
    // announced. Without a length the client cannot refuse from the headers and has to count the
    // bytes as they come in.
    const Case cases[] = {{1024, true, true}, {1024, false, true}, {1025, true, false},
                          {1025, false, false}, {200000, false, false}};
    test::LoopbackHttpServer server;
    CurlHttpClient client(HttpOptions{.maxBytes = 1024});
    for (const auto& c : cases) {
        // The "l" keeps the routes of equal size apart: /body1024l sends its length and /body1024
        // does not.
        const std::string path = "/body" + std::to_string(c.size) + (c.sendLength ? "l" : "");
        server.SetRoute(path, Route{200, std::string(c.size, 'x'), "text/plain", {}, c.sendLength, {}});
        const auto r = Fetch(client, server.Url(path));
        EXPECT_EQ(r.ok, c.ok) << path << " " << r.error;
        if (c.ok) {
            EXPECT_EQ(r.body.size(), c.size) << path;
        } else {
            EXPECT_EQ(r.error, "response too large") << path;
            // Bytes received before the refusal are not passed on, so a caller cannot take a
            // cut-off body for a whole one.
            EXPECT_TRUE(r.body.empty()) << path;
        }
    }
}

TEST(CurlHttpClient, NonHttpAddressesAreRefusedWithoutTouchingTheNetwork) {
    test::LoopbackHttpServer server;
    const std::string port = std::to_string(server.Port());
    // Besides other schemes, the list has an empty address, one without a host, one without a
    // scheme and one with a raw space. Several of them use the server's real port, so an attempt
    // to connect would be counted in Connections().
    const std::string cases[] = {"file:///etc/passwd",
                                 "ftp://127.0.0.1:" + port + "/file",
                                 "gopher://127.0.0.1:" + port + "/",
                                 "javascript:alert(1)",
                                 "",
                                 "http://",
                                 "127.0.0.1:" + port + "/hello",
                                 "http://127.0.0.1:" + port + "/a b"};
    CurlHttpClient client;
    for (const auto& url : cases) {
        const auto r = Fetch(client, url);
        EXPECT_FALSE(r.ok) << url;
        EXPECT_EQ(r.status, 0) << url;
        EXPECT_NE(r.error.find("only http and https"), std::string::npos) << url << ": " << r.error;
    }
    EXPECT_EQ(server.Connections(), 0u);
}

TEST(CurlHttpClient, FollowsRedirectsOnlyToHttp) {
    test::LoopbackHttpServer server;
    server.SetRoute("/hello", Route{200, "arrived", "text/plain", {}, true, {}});
    server.SetRoute("/moved", Route{302, "", "text/plain", {}, true, {{"Location", "/hello"}}});
    // The address rule has to hold for a redirect's target as well as for the address passed to
    // Get. Otherwise a reply could make the client read a local file.
    server.SetRoute("/to-file", Route{302, "", "text/plain", {}, true, {{"Location", "file:///etc/passwd"}}});
    // Redirects to itself, so the request ends only if the client gives up.
    server.SetRoute("/loop", Route{302, "", "text/plain", {}, true, {{"Location", "/loop"}}});
    CurlHttpClient client;

    const auto moved = Fetch(client, server.Url("/moved"));
    EXPECT_TRUE(moved.ok) << moved.error;
    EXPECT_EQ(moved.body, "arrived");

    for (const char* path : {"/to-file", "/loop"}) {
        const auto r = Fetch(client, server.Url(path));
        EXPECT_FALSE(r.ok) << path;
        EXPECT_FALSE(r.error.empty()) << path;
        // "root:" is text expected in the file named by the redirect; finding it would mean that
        // the file had been read.
        EXPECT_EQ(r.body.find("root:"), std::string::npos) << path;
    }
}

TEST(CurlHttpClient, UnreachableServerFails) {
    int port = 0;
    {
        // The server is destroyed at the end of this block, which leaves a port number where
        // nothing is expected to listen.
        test::LoopbackHttpServer gone;
        port = gone.Port();
    }
    CurlHttpClient client;
    const auto r = Fetch(client, "http://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

TEST(CurlHttpClient, CallbacksMayStartRequestsThatCompleteInALaterPoll) {
    test::LoopbackHttpServer server;
    server.SetRoute("/first", Route{200, "1", "text/plain", {}, true, {}});
    server.SetRoute("/second", Route{200, "2", "text/plain", {}, true, {}});
    CurlHttpClient client;
    std::vector<std::string> bodies;
    client.Get(server.Url("/first"), [&](const HttpResponse& r) {
        bodies.push_back(r.body);
        client.Get(server.Url("/second"), [&](const HttpResponse& r2) { bodies.push_back(r2.body); });
        // Started from a callback, still not delivered inside Get.
        EXPECT_EQ(bodies.size(), 1u);
        // This address is refused at once, yet its callback must wait for a later poll too, so
        // bodies still has one entry on the next line.
        client.Get("ftp://nowhere/", [&](const HttpResponse& r3) { bodies.push_back(r3.ok ? "?" : "refused"); });
        EXPECT_EQ(bodies.size(), 1u);
    });
    ASSERT_TRUE(test::PollUntilIdle(client));
    // The second page and the refusal may come in either order, so the entries after the first are
    // sorted before the comparison.
    std::sort(bodies.begin() + 1, bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"1", "2", "refused"}));
}

TEST(CurlHttpClient, DestroyingTheClientDropsPendingRequestsSilently) {
    test::LoopbackHttpServer server;
    server.SetRoute("/slow", Route{200, "late", "text/plain", 20s, true, {}});
    int calls = 0;
    {
        CurlHttpClient client;
        client.Get(server.Url("/slow"), [&](const HttpResponse&) { ++calls; });
        // Gets the slow request under way. The refused one is added after this poll and is still
        // undelivered when the client is destroyed, so both kinds of pending request are covered.
        client.Poll();
        client.Get("file:///etc/passwd", [&](const HttpResponse&) { ++calls; });
        EXPECT_EQ(client.InFlight(), 2u);
    }
    EXPECT_EQ(calls, 0);
}

}  // namespace
