#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <span>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app.h"
#include "engine/sdl/curl_http_client.h"
#include "engine/sdl/image_codec.h"
#include "engine/ui/image.h"
#include "platform/sample_pictures.h"
#include "shell/app_promo_button.h"
#include "support/game_world.h"
#include "support/loopback_http_server.h"

namespace {

using Route = test::LoopbackHttpServer::Route;

const char* const kApps[] = {"com.modavel.petsalon", "com.modavel.cakeshop", "com.modavel.nailstudio"};

std::string Png(engine::Color c, int w = 6, int h = 4) {
    const auto bytes = engine::EncodePng(engine::Picture(w, h, c));
    return std::string(bytes.begin(), bytes.end());
}

std::string PageFor(const std::string& iconUrl) {
    return "<html><body><div class=\"hero\"></div>" + std::string(AppPromoButton::kMarker) + iconUrl +
           "\" alt=\"icon\"></div></body></html>";
}

// The menu with its three promotion buttons, its store pages served from the loopback server.
class PromoChain : public ::testing::Test {
protected:
    PromoChain() {
        auto& app = engine::App::Get();
        app.SetStorePage(server.Url("/apps/"));
        app.SetHttp(std::make_shared<engine::CurlHttpClient>());
        engine::InstallDownloadDecoder(app);
    }
    std::string Page(int k) const { return std::string("/apps/") + kApps[k]; }
    std::string Icon(int k) const { return "/icons/" + std::to_string(k + 1) + ".png"; }
    void ServeApp(int k, engine::Color c) {
        server.SetRoute(Page(k), {.body = PageFor(server.Url(Icon(k))), .contentType = "text/html"});
        server.SetRoute(Icon(k), {.body = Png(c), .contentType = "image/png"});
    }
    // The buttons start their chain when they first become active: when the player opens their panel.
    void OpenPromoPanel() {
        world.LaunchToMenu();
        world.StepSeconds(0.6f);
        world.Click("Menu/Panels/LevelPanel/MoreGames");
    }
    engine::ui::Image* Button(int k) {
        return world.Find("Menu/Panels/PromoPanel/Card/Promo" + std::to_string(k + 1))->GetComponent<engine::ui::Image>();
    }
    // Frames at a 60th of a second, with real time for the server between them.
    void RunSeconds(float game, std::chrono::milliseconds real = std::chrono::milliseconds(1500)) {
        const auto until = std::chrono::steady_clock::now() + real;
        const int frames = static_cast<int>(game * 60);
        for (int i = 0; i < frames || std::chrono::steady_clock::now() < until; ++i) {
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    test::LoopbackHttpServer server;
    testing_support::GameWorld world;
};

TEST_F(PromoChain, RequestsGoPageThenIconButtonByButtonAndTheIconsReplaceThePictures) {
    const engine::Color colours[] = {{200, 10, 10, 255}, {10, 200, 10, 255}, {10, 10, 200, 255}};
    for (int k = 0; k < 3; ++k) ServeApp(k, colours[k]);
    // A slow first icon: the second page must wait for it.
    server.SetRoute(Icon(0), {.body = Png(colours[0]), .contentType = "image/png",
                              .delay = std::chrono::milliseconds(300)});
    OpenPromoPanel();
    const auto scenePicture = Button(0)->sprite;
    EXPECT_EQ(scenePicture->name, kApps[0]);  // the bundle is the picture's name
    world.StepSeconds(0.9f);
    EXPECT_TRUE(server.Requested().empty());  // nothing before a second has passed
    RunSeconds(0.3f, std::chrono::milliseconds(150));
    EXPECT_EQ(server.Requested(), (std::vector<std::string>{Page(0), Icon(0)}));  // the icon is still on its way
    RunSeconds(1);
    EXPECT_EQ(server.Requested(),
              (std::vector<std::string>{Page(0), Icon(0), Page(1), Icon(1), Page(2), Icon(2)}));
    for (int k = 0; k < 3; ++k) {
        const auto& s = Button(k)->sprite;
        ASSERT_TRUE(s);
        EXPECT_EQ(s->width(), 6);
        EXPECT_EQ(s->height(), 4);
        EXPECT_EQ(s->picture->GetPixel(2, 2), colours[k]) << k;
    }
    EXPECT_TRUE(world.log().Has(server.Url(Icon(0))));  // the address found is logged, without its quote
}

TEST_F(PromoChain, AFailedPageOrIconIsLoggedKeepsThePictureAndHandsOn) {
    ServeApp(2, {1, 2, 3, 255});
    server.SetRoute(Page(0), {.body = PageFor(server.Url(Icon(0))), .contentType = "text/html"});
    server.SetRoute(Icon(0), {.status = 500, .body = "broken"});
    // Page 1 is not served at all: 404.
    OpenPromoPanel();
    const auto first = Button(0)->sprite, second = Button(1)->sprite;
    RunSeconds(1.5f);
    EXPECT_EQ(server.Requested(), (std::vector<std::string>{Page(0), Icon(0), Page(1), Page(2), Icon(2)}));
    EXPECT_EQ(Button(0)->sprite, first);
    EXPECT_EQ(Button(1)->sprite, second);
    EXPECT_EQ(Button(2)->sprite->width(), 6);
    EXPECT_TRUE(world.log().Contains("HTTP 500"));
    bool pageErrorLogged = false;
    for (const auto& [level, text] : world.log().Lines())
        pageErrorLogged |= level == engine::LogLevel::Error && text.find("404") != std::string::npos;
    EXPECT_TRUE(pageErrorLogged);
}

// Store pages are someone else's text: only a whole, quoted http(s) address after the marker is fetched.
TEST_F(PromoChain, HostilePagesRequestNothingAndTheChainGoesOn) {
    const std::string marker(AppPromoButton::kMarker);
    server.SetRoute(Page(0), {.body = "<html>no icon here, just \"quotes\"</html>"});
    server.SetRoute(Page(1), {.body = "<html>" + marker + server.Url("/icons/never.png")});  // no closing quote
    ServeApp(2, {9, 9, 9, 255});
    OpenPromoPanel();
    RunSeconds(1.5f);
    EXPECT_EQ(server.Requested(), (std::vector<std::string>{Page(0), Page(1), Page(2), Icon(2)}));
    EXPECT_EQ(Button(2)->sprite->width(), 6);
}

// Nothing from a page reaches the log raw: a page that would set the terminal's title, clear the screen and
// forge an "[error]" line, and one whose address runs to megabytes, leave only escaped, short lines.
TEST_F(PromoChain, PageTextIsLoggedEscapedAndCut) {
    const std::string marker(AppPromoButton::kMarker);
    const std::string forge = "\x1b]0;X\x07\x1b[2J\n[error] forged line";
    server.SetRoute(Page(0), {.body = forge + marker + "http://127.0.0.1/" + forge + "\""});
    server.SetRoute(Page(1), {.body = marker + server.Url("/") + std::string(3 << 20, 'a') + "\""});
    ServeApp(2, {9, 9, 9, 255});
    OpenPromoPanel();
    RunSeconds(2.5f, std::chrono::milliseconds(3000));
    EXPECT_EQ(Button(2)->sprite->width(), 6);  // the chain went on
    bool sawForge = false;
    for (const auto& [level, text] : world.log().Lines()) {
        EXPECT_LT(text.size(), 2u * engine::Log::kOutsideChars) << text.substr(0, 80);
        for (unsigned char c : text) ASSERT_GE(c, 0x20) << "a raw control byte in: " << engine::Log::Escape(text);
        sawForge |= text.find("\\x1b[2J\\x0a[error] forged") != std::string::npos;
    }
    EXPECT_TRUE(sawForge) << "the page's address is logged, escaped";
    EXPECT_TRUE(world.log().Contains("bytes in all)"));
}

// Icons: decoded off the main thread, refused on their header past 2048 x 2048, kept at the size the button shows
// them, WebP accepted, and a refusal logged with the decoder's own reason.
TEST_F(PromoChain, AnIconPastTheLimitIsRefusedOnItsHeaderAndNeverDecoded) {
    server.SetRoute(Page(0), {.body = PageFor(server.Url(Icon(0))), .contentType = "text/html"});
    server.SetRoute(Icon(0), {.body = samples::PngClaiming(2896, 2896), .contentType = "image/png"});
    server.SetRoute(Page(1), {.body = PageFor(server.Url(Icon(1))), .contentType = "text/html"});
    server.SetRoute(Icon(1), {.body = "<html>not a picture</html>", .contentType = "image/png"});
    ServeApp(2, {9, 9, 9, 255});
    OpenPromoPanel();
    const auto first = Button(0)->sprite, second = Button(1)->sprite;
    RunSeconds(1.5f);
    EXPECT_EQ(Button(0)->sprite, first);
    EXPECT_EQ(Button(1)->sprite, second);
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Info, "The icon of " + std::string(kApps[0]) +
                                                            " is not shown: the picture is 2896 x 2896, larger than "
                                                            "the 2048 x 2048 a download may be"));
    bool ownReason = false;
    for (const auto& text : world.log().Texts())
        if (text.rfind("The icon of " + std::string(kApps[1]) + " is not shown: ", 0) == 0)
            ownReason = text.find("not an image") == std::string::npos && text.size() > 60;
    EXPECT_TRUE(ownReason) << "the decoder's own reason is logged";
    EXPECT_EQ(Button(2)->sprite->width(), 6);
}

TEST_F(PromoChain, IconsAreDecodedOffTheMainThreadKeptAtTheirShownSizeAndMayBeWebP) {
    if (!engine::CanDecodeWebP()) GTEST_SKIP() << "this SDL2_image reads no WebP";
    server.SetRoute(Page(0), {.body = PageFor(server.Url(Icon(0))), .contentType = "text/html"});
    server.SetRoute(Icon(0), {.body = Png({200, 10, 10, 255}, 1500, 1000), .contentType = "image/png"});
    server.SetRoute(Page(1), {.body = PageFor(server.Url(Icon(1))), .contentType = "text/html"});
    server.SetRoute(Icon(1), {.body = samples::kLosslessWebP, .contentType = "image/webp"});
    ServeApp(2, {9, 9, 9, 255});
    // The game's decoder, watched: which thread it runs on, and frames go on while it works.
    auto& app = engine::App::Get();
    const auto mainThread = std::this_thread::get_id();
    auto threads = std::make_shared<std::vector<std::thread::id>>();
    auto mutex = std::make_shared<std::mutex>();
    app.SetDownloadDecoder(
        [threads, mutex](const std::string& bytes, std::string* error) {
            {
                std::lock_guard<std::mutex> lock(*mutex);
                threads->push_back(std::this_thread::get_id());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a slow decode
            return engine::DecodeImage(bytes, engine::kDownloadImageFormats, error);
        },
        [](const std::string& bytes) -> std::optional<std::pair<std::uint32_t, std::uint32_t>> {
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
            const auto h = engine::ReadImageHeader(std::span<const std::uint8_t>(data, bytes.size()));
            if (!h) return std::nullopt;
            return std::make_pair(h->width, h->height);
        });
    OpenPromoPanel();
    int framesWhileDecoding = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until) {
        world.Step();
        framesWhileDecoding += app.DecodesInFlight() > 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
        std::lock_guard<std::mutex> lock(*mutex);
        ASSERT_EQ(threads->size(), 3u);
        for (const auto& id : *threads) EXPECT_NE(id, mainThread);
    }
    EXPECT_GT(framesWhileDecoding, 10);  // the game went on drawing frames meanwhile
    // 1500 x 1000 shown on a button of its own size: kept at that size, not at the download's.
    const auto size = world.Find("Menu/Panels/PromoPanel/Card/Promo1")->size();
    const auto& big = Button(0)->sprite->picture;
    EXPECT_LE(big->width(), static_cast<int>(std::ceil(size.x)));
    EXPECT_LE(big->height(), static_cast<int>(std::ceil(size.y)));
    EXPECT_NEAR(static_cast<float>(big->width()) / static_cast<float>(big->height()), 1.5f, 0.05f);
    EXPECT_EQ(big->GetPixel(big->width() / 2, big->height() / 2), (engine::Color{200, 10, 10, 255}));
    // The WebP icon shows.
    EXPECT_EQ(Button(1)->sprite->width(), 3);
    EXPECT_EQ(Button(1)->sprite->height(), 2);
}

class PromoNotHttp : public PromoChain, public ::testing::WithParamInterface<const char*> {};

TEST_P(PromoNotHttp, IconAddressesThatAreNotHttpAreNeverRequested) {
    server.SetRoute(Page(0), {.body = PageFor(GetParam())});
    OpenPromoPanel();
    const auto picture = Button(0)->sprite;
    RunSeconds(1.5f);
    EXPECT_EQ(server.Requested(), (std::vector<std::string>{Page(0), Page(1), Page(2)}));  // 1 and 2: 404
    EXPECT_EQ(Button(0)->sprite, picture);
}

INSTANTIATE_TEST_SUITE_P(Addresses, PromoNotHttp,
                         ::testing::Values("file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/x.png",
                                           "//127.0.0.1/relative.png", ""));

TEST(PromoBetween, FindsTheTextAfterTheFirstMarkerUpToTheNextQuote) {
    const std::string m(AppPromoButton::kMarker);
    EXPECT_EQ(AppPromoButton::Between("x" + m + "https://a/b.png\" y" + m + "https://c\"", m), "https://a/b.png");
    EXPECT_EQ(AppPromoButton::Between(m + "\"", m), "");
    EXPECT_EQ(AppPromoButton::Between("nothing", m), std::nullopt);
    EXPECT_EQ(AppPromoButton::Between(m + "https://no-quote", m), std::nullopt);
    EXPECT_EQ(AppPromoButton::Between("<DIV CLASS=\"xSyT2c\"><img src=\"https://a\"", m), std::nullopt);  // exact
    EXPECT_EQ(m.size(), 30u);
}

}  // namespace
