/*
 * Exercises the services the game asks of App: opening addresses, web requests, saving pictures,
 * quitting and screen captures. Every test builds its own TestWorld, and where a platform is
 * needed a lambda takes its place and records what reaches it. Answers to web requests and
 * captures do not come inside the call that asks for them but while the world steps, so the tests
 * step between asking and checking.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/component.h"
#include "engine/object.h"
#include "support/test_world.h"

namespace {

using engine::App;
using engine::Picture;

TEST(AppServices, OpenURLRecordsEachAddressAndHandsItToTheOpener) {
    testing_support::TestWorld world;
    auto& app = App::Install(world.engine());
    app.OpenURL("market://details?id=one");  // no opener yet: recorded all the same
    std::vector<std::string> opened;
    app.SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    app.OpenURL("https://example.org/privacy");
    EXPECT_EQ(app.OpenedURLs(), (std::vector<std::string>{"market://details?id=one", "https://example.org/privacy"}));
    // The address opened before there was an opener is not handed over afterwards; it stays in the
    // record alone.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
}

TEST(AppServices, StoreAddressesOpenTheStoresWebPageOfTheSamePackageAndLogBoth) {
    testing_support::TestWorld world;
    auto& app = App::Install(world.engine());
    std::vector<std::string> opened;
    app.SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    app.OpenURL("market://details?id=org.example.game");
    // Changes where later store addresses lead. The package id is added to the end of the page
    // address, so com.other follows "apps/", while the address opened before this line used the
    // default page. An address that is not a store address passes through unchanged.
    app.SetStorePage("http://127.0.0.1:8080/apps/");
    app.OpenURL("market://details?id=com.other");
    app.OpenURL(app.PrivacyPolicy());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=org.example.game",
                                                "http://127.0.0.1:8080/apps/com.other",
                                                std::string(App::kDefaultPrivacyPolicy)}));
    EXPECT_EQ(app.OpenedURLs().front(), "market://details?id=org.example.game");  // what the game asked for
    EXPECT_TRUE(world.log().Has("Opening market://details?id=org.example.game as "
                                "https://play.google.com/store/apps/details?id=org.example.game"));
    EXPECT_TRUE(world.log().Has("Opening " + std::string(App::kDefaultPrivacyPolicy)));
}

TEST(AppServices, WithoutANetworkRequestsFailAtTheNextPollAndPicturesHaveNowhereToGo) {
    testing_support::TestWorld world;
    auto& app = App::Install(world.engine());
    std::vector<std::string> errors;
    app.HttpGet("http://127.0.0.1/page", [&](const engine::HttpResponse& r) { errors.push_back(r.error); });
    app.GetImage("http://127.0.0.1/icon.png", [&](std::optional<Picture> p, const std::string& e) {
        EXPECT_FALSE(p);
        errors.push_back(e);
    });
    EXPECT_TRUE(errors.empty());  // never inside the call
    world.Step();
    EXPECT_EQ(errors, (std::vector<std::string>{"no network", "no network"}));
    EXPECT_TRUE(app.EncodePng(Picture(2, 2)).empty());  // no encoder without a platform
    EXPECT_EQ(app.SaveToGallery({1, 2, 3}, "Modavel", "Modavel.png").error, "no pictures folder");
    app.SetPicturesDir(world.dataDir() / "pictures");
    EXPECT_EQ(app.SaveToGallery({}, "Modavel", "Modavel.png").error, "no picture to save");
    // Empty data is refused before the album folder is created, so a failed save leaves nothing on
    // disk.
    EXPECT_FALSE(std::filesystem::exists(world.dataDir() / "pictures" / "Modavel"));
}

TEST(AppServices, PackageIdentifierHasADefaultAndCanBeSet) {
    testing_support::TestWorld world;
    auto& app = App::Get();
    EXPECT_EQ(app.PackageIdentifier(), App::kDefaultPackageIdentifier);
    app.SetPackageIdentifier("org.example.other");
    EXPECT_EQ(app.PackageIdentifier(), "org.example.other");
}

TEST(AppServices, QuitAsksTheFrameLoopToStop) {
    testing_support::TestWorld world;
    EXPECT_FALSE(world.engine().QuitRequested());
    // Quit raises a request and returns. Stopping is left to the frame loop, so code after the
    // call still runs.
    App::Get().Quit();
    EXPECT_TRUE(world.engine().QuitRequested());
}

// Asks for a capture in its frame tick on one chosen frame and notes the frame it arrives in.
class CaptureInUpdate : public engine::ComponentOf<CaptureInUpdate> {
public:
    std::uint64_t askOnFrame = 0;
    std::shared_ptr<std::vector<std::uint64_t>> arrivals = std::make_shared<std::vector<std::uint64_t>>();

    void Update() override {
        if (engine::Engine::Get().FrameCount() != askOnFrame) return;
        // The callback holds its own share of the list, not a pointer to the component, so it
        // stays valid even if the component is destroyed before the picture arrives.
        auto out = arrivals;
        App::Get().RequestCapture([out](Picture) { out->push_back(engine::Engine::Get().FrameCount()); });
    }
};

TEST(AppServices, CaptureAskedDuringAFrameArrivesAfterThatFrameIsDrawn) {
    testing_support::TestWorld world;
    auto& app = App::Install(world.engine());
    int reads = 0;
    app.SetCaptureSource([&] {
        ++reads;
        return Picture(4, 2, {1, 2, 3, 255});
    });
    CaptureInUpdate* asker = nullptr;
    world.engine().Build([&] {
        asker = engine::Object::Create("Asker")->AddComponent<CaptureInUpdate>();
        asker->askOnFrame = 3;
    });
    // Frames 1 and 2 pass without a request. Frame 3 asks in its Update, and the picture arrives
    // within the same step, after drawing, while the frame count is still 3.
    world.Step(2);
    EXPECT_TRUE(asker->arrivals->empty());
    world.Step();
    EXPECT_EQ(*asker->arrivals, std::vector<std::uint64_t>{3});
    EXPECT_EQ(reads, 1);
    world.Step(3);
    EXPECT_EQ(reads, 1);  // nothing asked, nothing read back
}

TEST(AppServices, CapturesWaitingTogetherShareOneReadBackAndAskingAgainWaitsAFrame) {
    testing_support::TestWorld world;
    auto& app = App::Install(world.engine());
    int reads = 0;
    app.SetCaptureSource([&] {
        ++reads;
        return Picture(4, 2, {1, 2, 3, 255});
    });
    std::vector<int> sizes;
    std::vector<std::uint64_t> frames;
    // Both requests are waiting when the frame ends, so one read serves them: two widths of 4 are
    // noted and reads stays at 1.
    app.RequestCapture([&](Picture p) { sizes.push_back(p.width()); });
    app.RequestCapture([&](Picture p) {
        sizes.push_back(p.width());
        // Asked while captures are being handed out. It has to wait for the next frame, otherwise
        // a callback that keeps asking would keep the frame from ending.
        app.RequestCapture([&](Picture) { frames.push_back(world.engine().FrameCount()); });
    });
    world.Step();
    EXPECT_EQ(sizes, (std::vector<int>{4, 4}));
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(frames.empty());
    world.Step();
    EXPECT_EQ(frames, std::vector<std::uint64_t>{2});
    EXPECT_EQ(app.PendingCaptures(), 0u);
}

TEST(AppServices, CaptureWithoutAReadBackGivesAnEmptyPicture) {
    testing_support::TestWorld world;
    App::Install(world.engine());
    // The optional tells a callback that never ran from one that received an empty picture. Even
    // without a capture source the callback must run, so that a caller is not left waiting.
    std::optional<Picture> got;
    App::Get().RequestCapture([&](Picture p) { got = std::move(p); });
    world.Step();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->empty());
}

}  // namespace
