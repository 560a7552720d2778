#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app.h"
#include "engine/sdl/curl_http_client.h"
#include "engine/sdl/image_codec.h"
#include "engine/ui/image.h"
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
        app.SetImageDecoder([](const std::string& b) { return engine::DecodeImage(b); });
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
