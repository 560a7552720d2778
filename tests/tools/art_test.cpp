// The art tool's output: the item list, every derived picture path, and pictures that line up on the girl.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/art/art.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = MODAVEL_ASSETS_DIR;

std::vector<std::string> ReadLines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string Category(const std::string& item) { return item.substr(0, item.find('_')); }

art::SurfacePtr LoadPng(const fs::path& p) {
    art::SurfacePtr s(cairo_image_surface_create_from_png(p.c_str()));
    EXPECT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS) << p;
    return s;
}

int Alpha(cairo_surface_t* s, int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    uint32_t px;
    std::memcpy(&px, row + x * 4, 4);
    return static_cast<int>(px >> 24);
}

std::vector<unsigned char> Bytes(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const size_t n = static_cast<size_t>(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    return {d, d + n};
}

const std::vector<std::string> kOrder = {"bg",       "hair",     "dress",   "blouses", "skirts",   "pants",
                                         "coat",     "shoes",    "necklace", "earrings", "glasses", "hat",
                                         "scarf",    "bags",     "dogs",    "eyebrows", "shadows",  "lips"};

TEST(ArtItemList, CategoriesInCatalogueOrderWithEnoughItems) {
    const auto items = ReadLines(kAssets / "items.txt");
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items, art::ItemNames());
    std::vector<std::string> seen;
    std::map<std::string, int> counts;
    for (const auto& n : items) {
        const std::string c = Category(n);
        if (seen.empty() || seen.back() != c) seen.push_back(c);
        ++counts[c];
    }
    EXPECT_EQ(seen, kOrder) << "each category once, as one run, in catalogue order";
    const std::map<std::string, int> kMinimum = {
        {"dress", 64},   {"hair", 46},    {"shoes", 46},    {"blouses", 38},  {"hat", 37},      {"coat", 32},
        {"skirts", 30},  {"pants", 26},   {"bg", 24},       {"bags", 22},     {"earrings", 8},  {"glasses", 12},
        {"necklace", 8}, {"dogs", 13},    {"eyebrows", 12}, {"shadows", 13},  {"lips", 15},     {"scarf", 6}};
    for (const auto& [c, n] : kMinimum) EXPECT_GE(counts[c], n) << c;
    const auto six = std::find(items.begin(), items.end(), "eyebrows_6");
    ASSERT_NE(six, items.end());
    ASSERT_NE(six + 1, items.end());
    EXPECT_EQ(*(six + 1), "eyebrows_6_");
    EXPECT_EQ(std::set<std::string>(items.begin(), items.end()).size(), items.size()) << "no name twice";
}

TEST(ArtItemList, EveryDerivedPathExistsAndIsListed) {
    const auto items = ReadLines(kAssets / "items.txt");
    const auto manifest = ReadLines(kAssets / "manifest.txt");
    const std::set<std::string> listed(manifest.begin(), manifest.end());
    std::vector<std::string> paths;
    for (const auto& n : items) {
        const std::string c = Category(n);
        paths.push_back("stickers/" + c + "/" + n + ".png");
        paths.push_back("BTNSSTICKERS/" + c + "/" + n + "_off.png");
        paths.push_back("BTNSSTICKERS/" + c + "/" + n + "_on.png");
    }
    for (const auto& c : kOrder) {
        paths.push_back("categories/" + c + "_off.png");
        paths.push_back("categories/" + c + "_on.png");
    }
    for (const auto& p : paths) {
        EXPECT_TRUE(fs::is_regular_file(kAssets / p)) << p;
        EXPECT_TRUE(listed.count(p)) << p;
    }
    for (const auto& p : manifest) EXPECT_TRUE(fs::is_regular_file(kAssets / p)) << p;
}

// Where each category's worn pictures may have paint on the 720 x 1280 figure canvas.
struct Region {
    const char* category;
    int x0, y0, x1, y1;
};
const Region kRegions[] = {
    {"hair", 100, 0, 620, 760},     {"dress", 140, 320, 580, 1230},  {"blouses", 140, 320, 580, 830},
    {"skirts", 140, 570, 580, 1230}, {"pants", 170, 570, 550, 1200}, {"coat", 130, 320, 590, 1060},
    {"shoes", 250, 900, 470, 1262}, {"necklace", 280, 340, 440, 600}, {"earrings", 250, 240, 470, 380},
    {"glasses", 260, 200, 460, 300}, {"hat", 100, 0, 620, 290},      {"scarf", 260, 330, 460, 700},
    {"bags", 40, 380, 560, 1100},   {"dogs", 440, 880, 720, 1262},   {"eyebrows", 290, 190, 430, 245},
    {"shadows", 280, 205, 440, 270}, {"lips", 320, 285, 400, 340},
};

TEST(ArtWorn, PicturesStayOnTheirPartOfTheFigureWithClearBorders) {
    for (const Region& r : kRegions) {
        for (int i = 1; i <= 8; ++i) {
            const std::string item = std::string(r.category) + "_" + std::to_string(i);
            SCOPED_TRACE(item);
            auto s = LoadPng(kAssets / "stickers" / r.category / (item + ".png"));
            ASSERT_EQ(cairo_image_surface_get_width(s.get()), 720);
            ASSERT_EQ(cairo_image_surface_get_height(s.get()), 1280);
            int painted = 0, x0 = 720, y0 = 1280, x1 = -1, y1 = -1;
            const unsigned char* data = cairo_image_surface_get_data(s.get());
            const int stride = cairo_image_surface_get_stride(s.get());
            for (int y = 0; y < 1280; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
                for (int x = 0; x < 720; ++x) {
                    if ((row[x] >> 24) == 0) continue;
                    ++painted;
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            }
            EXPECT_GT(painted, 200);
            // Inside the region also means clear borders: no region touches the canvas edge.
            EXPECT_TRUE(x0 >= r.x0 && y0 >= r.y0 && x1 < r.x1 && y1 < r.y1)
                << "painted box " << x0 << "," << y0 << " - " << x1 << "," << y1;
            EXPECT_TRUE(x0 > 0 && y0 > 0 && x1 < 719 && y1 < 1279);
        }
    }
}

TEST(ArtWorn, SameNameSamePictureAndNeighboursDiffer) {
    for (const auto& c : kOrder) {
        SCOPED_TRACE(c);
        const auto a1 = art::DrawWorn(c + "_1"), a2 = art::DrawWorn(c + "_1"), b = art::DrawWorn(c + "_2");
        EXPECT_EQ(Bytes(a1.get()), Bytes(a2.get()));
        EXPECT_NE(Bytes(a1.get()), Bytes(b.get()));
    }
}

TEST(ArtWorn, BackdropsAreOpaqueAndFullScreen) {
    auto s = LoadPng(kAssets / "stickers/bg/bg_1.png");
    ASSERT_EQ(cairo_image_surface_get_width(s.get()), 1080);
    ASSERT_EQ(cairo_image_surface_get_height(s.get()), 1920);
    for (int y = 0; y < 1920; y += 7)
        for (int x = 0; x < 1080; x += 7) ASSERT_EQ(Alpha(s.get(), x, y), 255) << x << "," << y;
}

TEST(ArtButtons, SelectedPictureDiffersFromPlainOne) {
    for (const std::string item : {"dress_3", "lips_2", "bg_4", "eyebrows_6_"}) {
        SCOPED_TRACE(item);
        const std::string base = "BTNSSTICKERS/" + Category(item) + "/" + item;
        auto off = LoadPng(kAssets / (base + "_off.png"));
        auto on = LoadPng(kAssets / (base + "_on.png"));
        EXPECT_EQ(cairo_image_surface_get_width(off.get()), 200);
        EXPECT_EQ(cairo_image_surface_get_height(on.get()), 200);
        EXPECT_NE(Bytes(off.get()), Bytes(on.get()));
    }
}

TEST(ArtScreens, FixedPicturesHaveTheirSizes) {
    struct Case {
        const char* path;
        int w, h;
    };
    const Case kCases[] = {
        {"girls/girl_1", 720, 1280},           {"girls/girl_6", 720, 1280},
        {"girls/opponent", 720, 1280},         {"themes/theme_10_red_carpet_big", 900, 600},
        {"themes/theme_12_exhibition_gallery_banner", 900, 200}, {"map/marker_1", 140, 140},
        {"map/marker_done_12", 140, 140},      {"ui/coin", 64, 64},
        {"ui/roulette_track", 800, 120},       {"ui/menu_bg", 1080, 1920},
        {"categories/dress_on", 200, 200},     {"ui/item_slot", 200, 200},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        auto s = LoadPng(kAssets / (std::string(c.path) + ".png"));
        EXPECT_EQ(cairo_image_surface_get_width(s.get()), c.w);
        EXPECT_EQ(cairo_image_surface_get_height(s.get()), c.h);
    }
}

TEST(ArtSounds, WavFilesOfSensibleLength) {
    struct Case {
        const char* name;
        double min_s, max_s;
    };
    const Case kCases[] = {{"click", 0.02, 0.3},         {"camera", 0.1, 1.0},          {"music", 8, 20},
                           {"vote", 0.1, 1.5},           {"roulette_tick", 0.01, 0.2}, {"roulette_win", 0.3, 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::ifstream in(kAssets / "sounds" / (std::string(c.name) + ".wav"), std::ios::binary);
        std::vector<char> head(44);
        ASSERT_TRUE(in.read(head.data(), 44));
        EXPECT_EQ(std::string(head.data(), 4), "RIFF");
        EXPECT_EQ(std::string(head.data() + 8, 4), "WAVE");
        uint16_t channels, bits;
        uint32_t rate;
        std::memcpy(&channels, head.data() + 22, 2);
        std::memcpy(&rate, head.data() + 24, 4);
        std::memcpy(&bits, head.data() + 34, 2);
        EXPECT_EQ(channels, 1);
        EXPECT_EQ(rate, 44100u);
        EXPECT_EQ(bits, 16);
        const double seconds =
            static_cast<double>(fs::file_size(kAssets / "sounds" / (std::string(c.name) + ".wav")) - 44) / (2 * 44100);
        EXPECT_GE(seconds, c.min_s);
        EXPECT_LE(seconds, c.max_s);
    }
}

TEST(ArtSounds, MusicLoopsWithoutAClick) {
    std::ifstream in(kAssets / "sounds/music.wav", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44u + 4);
    std::vector<int16_t> pcm((bytes.size() - 44) / 2);
    std::memcpy(pcm.data(), bytes.data() + 44, pcm.size() * 2);
    int largest_step = 0;
    for (size_t i = 1; i < pcm.size(); ++i) largest_step = std::max(largest_step, std::abs(pcm[i] - pcm[i - 1]));
    // Going from the last sample back to the first is no bigger a jump than any step inside the music.
    EXPECT_GT(largest_step, 0);
    EXPECT_LE(std::abs(pcm.front() - pcm.back()), largest_step);
}

}  // namespace
