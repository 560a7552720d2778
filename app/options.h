#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/ad_network.h"
#include "engine/datetime.h"

namespace app {

struct Options {
    bool headless = false;
    std::optional<long long> frames;   // run this many frames, then quit as the app closes
    std::filesystem::path dataDir;     // empty: the user's data home + "modavel"
    std::optional<std::uint64_t> seed;
    std::optional<float> frameTime;    // fixed frame time; unset: 1/60 headless or in a script, measured in a window
    int windowWidth = 540;
    int windowHeight = 960;
    bool windowGiven = false;          // --window: the remembered window size and place are not used
    bool fullscreen = false;           // --fullscreen
    std::filesystem::path assetsDir;   // empty: "assets" beside the executable, else the installed data folder
    std::filesystem::path font;        // empty: DejaVu Sans
    std::filesystem::path script;
    std::string packageId;             // empty: the app's default
    engine::AdNetworkSettings ads;    // --ads SETTINGS: how the simulated ad network behaves
    bool noAds = false;               // rewards granted without an advert; interstitials still show
    std::optional<engine::LocalDateTime> date;  // the game's clock starts here instead of the local time
    std::filesystem::path picturesDir; // empty: the user's pictures folder
    std::string storePage;             // empty: the app's default store details page
    bool demo = false;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error;  // non-empty: bad command line
};

// "YYYY-MM-DD HH:MM", a real date and time of day.
std::optional<engine::LocalDateTime> ParseDateOption(const std::string& text);

// Accepts "--name value" and "--name=value". `names`, when given, gets every option the parser knows.
ParseResult ParseOptions(const std::vector<std::string>& args, std::vector<std::string>* names = nullptr);
std::string UsageText();

}  // namespace app
