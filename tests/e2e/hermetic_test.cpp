#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/loopback_http_server.h"
#include "support/run_binary.h"
#include "support/test_world.h"

namespace {

// Every address outside this machine is sent to a local server standing in as the proxy (curl reads the proxy
// from the environment): a connection to it is a request that would have left the machine.
std::string OutsideThroughProxy(const test::LoopbackHttpServer& proxy) {
    const std::string at = "http://127.0.0.1:" + std::to_string(proxy.Port());
    return "http_proxy=" + at + " https_proxy=" + at + " HTTPS_PROXY=" + at + " ALL_PROXY=" + at +
           " no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost";
}

// The menu's promotion panel fetches the store pages of the promoted games; a test run of the game opens it and
// nothing leaves the machine. The same run with an outside store page shows that the proxy stand-in sees it.
TEST(Hermetic, ATestRunThroughTheMenuReachesNothingOutsideThisMachine) {
    const auto dir = testing_support::MakeTempDir("hermetic");
    const std::string script = (dir / "menu.txt").string();
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("until **/MoreGames 20s\nwait 0.6s\nclick **/MoreGames\nwait 1.5s\n", f);
        std::fclose(f);
    }
    const std::string run = "--headless --seed 5 --window 180x320 --ads result=complete,length=0 --script '" +
                            script + "' --data-dir '" + (dir / "data").string() + "'";
    {
        test::LoopbackHttpServer proxy;
        const auto played = testing_support::RunModavel(run, OutsideThroughProxy(proxy));
        ASSERT_EQ(played.code, 0) << played.output;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the stand-in accepts on its own thread
        EXPECT_EQ(proxy.Connections(), 0u) << played.output;
    }
    {
        test::LoopbackHttpServer proxy;
        const auto played = testing_support::RunModavel(
            "--store-page 'https://store.example.com/details?id=' " + run, OutsideThroughProxy(proxy));
        ASSERT_EQ(played.code, 0) << played.output;
        for (int i = 0; i < 100 && proxy.Connections() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_GT(proxy.Connections(), 0u) << "the proxy stand-in saw nothing: this test would prove nothing";
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
