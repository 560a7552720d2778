// The art tool's output: the item list, every derived picture path, and pictures that line up on the girl.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/art/art.h"
#include "tools/art/figure.h"
#include "tools/art/pictures.h"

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

// Item buttons as a player sees them in the strip: every one must be told apart from the others of its
// category, and its picture must fill its tile rather than sit as a speck in it.
namespace thumbs {

constexpr int kSize = 200;
// The picture's square inside the 200 px button (the rest is the slot's rim).
constexpr int kInner0 = 21, kInner1 = 179;

struct Rgba {
    double r, g, b, a;
};

std::vector<Rgba> Pixels(cairo_surface_t* s) {
    cairo_surface_flush(s);
    std::vector<Rgba> out;
    const unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = kInner0; y < kInner1; ++y)
        for (int x = kInner0; x < kInner1; ++x) {
            uint32_t px;
            std::memcpy(&px, d + y * stride + x * 4, 4);
            out.push_back({static_cast<double>((px >> 16) & 255), static_cast<double>((px >> 8) & 255),
                           static_cast<double>(px & 255), static_cast<double>(px >> 24)});
        }
    return out;
}

// Mean colour distance per pixel, 0..255.
double Difference(const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += (std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b)) / 3;
    return sum / static_cast<double>(a.size());
}

std::map<std::string, std::vector<std::pair<std::string, std::vector<Rgba>>>> ButtonsByCategory() {
    std::map<std::string, std::vector<std::pair<std::string, std::vector<Rgba>>>> out;
    for (const auto& item : ReadLines(kAssets / "items.txt")) {
        const std::string c = Category(item);
        art::SurfacePtr s = LoadPng(kAssets / "BTNSSTICKERS" / c / (item + "_off.png"));
        if (cairo_image_surface_get_width(s.get()) != kSize) {
            ADD_FAILURE() << item << " button is not " << kSize << " px";
            continue;
        }
        out[c].emplace_back(item, Pixels(s.get()));
    }
    return out;
}

}  // namespace thumbs

TEST(ArtButtons, EveryButtonOfACategoryLooksDifferentFromEveryOther) {
    // Mean colour distance per pixel (0..255): below this, two buttons read as the same picture at strip size.
    // Make-up differs in a small feature on the same face, so the bar is one that a copy or a near-copy fails.
    constexpr double kMinDifference = 2.0;
    for (const auto& [c, buttons] : thumbs::ButtonsByCategory()) {
        double closest = 1e9;
        std::string pair;
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const double d = thumbs::Difference(buttons[i].second, buttons[j].second);
                if (d < closest) {
                    closest = d;
                    pair = buttons[i].first + " / " + buttons[j].first;
                }
            }
        EXPECT_GT(closest, kMinDifference) << c << ": " << pair;
    }
}

TEST(ArtButtons, EachPictureFillsAFairShareOfItsTile) {
    // Pixels that differ from the bare slot are the item's picture.
    art::SurfacePtr blank = art::NewSurface(thumbs::kSize, thumbs::kSize);
    {
        art::ContextPtr cr = art::NewContext(blank.get());
        art::DrawSlot(cr.get(), thumbs::kSize, false, false);
    }
    const auto slot = thumbs::Pixels(blank.get());
    // Thin things (wire frames, a fine chain) cover least; a speck in an empty tile is far below this.
    constexpr double kMinShare = 0.05;
    for (const auto& [c, buttons] : thumbs::ButtonsByCategory())
        for (const auto& [item, px] : buttons) {
            size_t covered = 0;
            for (size_t i = 0; i < px.size(); ++i)
                if (std::abs(px[i].r - slot[i].r) + std::abs(px[i].g - slot[i].g) + std::abs(px[i].b - slot[i].b) > 30)
                    ++covered;
            const double share = static_cast<double>(covered) / static_cast<double>(px.size());
            EXPECT_GT(share, kMinShare) << item;
        }
}

TEST(ArtButtons, MakeUpCategoriesHaveIconsOfTheirOwn) {
    // The pictures above the names, compared by colour: three categories, three pictures.
    std::vector<std::vector<thumbs::Rgba>> icons;
    for (const char* c : {"eyebrows", "shadows", "lips"}) {
        art::SurfacePtr s = LoadPng(kAssets / "categories" / (std::string(c) + "_off.png"));
        auto px = thumbs::Pixels(s.get());
        px.resize(static_cast<size_t>(thumbs::kInner1 - thumbs::kInner0) * 120);  // rows above the label
        icons.push_back(px);
    }
    for (size_t i = 0; i < icons.size(); ++i)
        for (size_t j = i + 1; j < icons.size(); ++j) EXPECT_GT(thumbs::Difference(icons[i], icons[j]), 8.0) << i << j;
}

// The six girls differ in face and base hair, not only in colours: in the head region (crown to chin, ear to
// ear) the painted outlines of any two differ on more than a set share of the pixels. Colours play no part, so
// two girls with one face and one haircut fail however different their skin.
TEST(ArtGirls, EachPairDiffersInFaceAndHairOutline) {
    constexpr int kX0 = 250, kY0 = 110, kX1 = 470, kY1 = 370;  // the head on the 720 x 1280 figure canvas
    constexpr double kMinShare = 0.008;  // one outline for two girls gives 0
    std::vector<std::vector<bool>> masks;
    for (int g = 1; g <= 6; ++g) {
        auto s = LoadPng(kAssets / "girls" / ("girl_" + std::to_string(g) + ".png"));
        ASSERT_EQ(cairo_image_surface_get_width(s.get()), 720);
        std::vector<bool> m;
        for (int y = kY0; y < kY1; ++y)
            for (int x = kX0; x < kX1; ++x) m.push_back(Alpha(s.get(), x, y) > 128);
        masks.push_back(std::move(m));
    }
    for (size_t a = 0; a < masks.size(); ++a)
        for (size_t b = a + 1; b < masks.size(); ++b) {
            size_t differ = 0;
            for (size_t i = 0; i < masks[a].size(); ++i) differ += masks[a][i] != masks[b][i];
            const double share = static_cast<double>(differ) / static_cast<double>(masks[a].size());
            EXPECT_GT(share, kMinShare) << "girl_" << a + 1 << " and girl_" << b + 1;
        }
}

// Whatever hair item she wears hides her base hair: the pixels of a girl's picture in her base hair's colour
// (the face's opening aside, where brows share that colour and every hair item leaves the face bare) all lie
// under the item's paint, but for a few on anti-aliased edges.
TEST(ArtGirls, EveryHairItemCoversEachGirlsBaseHair) {
    struct Girl {
        art::SurfacePtr picture;
        std::vector<std::pair<int, int>> hair;
    };
    std::vector<Girl> girls;
    for (int g = 1; g <= 6; ++g) {
        Girl girl{LoadPng(kAssets / "girls" / ("girl_" + std::to_string(g) + ".png")), {}};
        const art::Rgb h = art::LookForGirl(g).base_hair;
        cairo_surface_t* s = girl.picture.get();
        for (int y = 100; y < 272; ++y)  // crown to ears: below, the jaw's outline comes near some hair colours
            for (int x = 250; x < 470; ++x) {
                if (y > 166 && std::abs(x - 360) < 72) continue;  // the face's opening
                const int a = Alpha(s, x, y);
                if (a < 200) continue;
                const unsigned char* px = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4;
                const double r = px[2] / 255.0 * 255 / a, gr = px[1] / 255.0 * 255 / a, b = px[0] / 255.0 * 255 / a;
                if (std::max({std::abs(r - h.r), std::abs(gr - h.g), std::abs(b - h.b)}) < 0.16) girl.hair.push_back({x, y});
            }
        ASSERT_GT(girl.hair.size(), 1000u) << "girl_" << g << "'s base hair is found";
        girls.push_back(std::move(girl));
    }
    int checked = 0;
    for (const auto& f : fs::directory_iterator(kAssets / "stickers" / "hair")) {
        auto item = LoadPng(f.path());
        for (size_t g = 0; g < girls.size(); ++g) {
            size_t open = 0;
            for (const auto& [x, y] : girls[g].hair) open += Alpha(item.get(), x, y) < 128;
            EXPECT_LE(open, girls[g].hair.size() / 100) << f.path().filename() << " leaves girl_" << g + 1
                                                        << "'s base hair showing";
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

namespace {

// Luminance (0..255) of an opaque pixel, -1 where the picture is not fully painted.
double LumaAt(cairo_surface_t* s, int x, int y) {
    const unsigned char* px = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4;
    if (px[3] != 255) return -1;
    return 0.299 * px[2] + 0.587 * px[1] + 0.114 * px[0];
}

// The strongest bend of the light across a band of columns: for each column, the mean second difference of
// luminance (smoothed over 9 pixels, then taken over `k` pixels each side) down the rows where the run round x
// is plain paint (no outline, strand or print: no step above 6 levels between neighbours). Smooth shading bends
// little and evenly; a seam (a kink or a step in the light) bends the same column in every row.
double StrongestColumnBend(cairo_surface_t* s, int x0, int x1, int y0, int y1, int k, int* at = nullptr) {
    constexpr int kSmooth = 4;
    const int reach = k + kSmooth;
    std::vector<double> sum(static_cast<size_t>(x1 - x0), 0);
    std::vector<int> rows(static_cast<size_t>(x1 - x0), 0);
    std::vector<double> line(static_cast<size_t>(x1 - x0 + 2 * reach));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0 - reach; x < x1 + reach; ++x) line[static_cast<size_t>(x - x0 + reach)] = LumaAt(s, x, y);
        auto plain = [&](int x) {  // the window round x, in line's indices
            for (int i = x - reach; i <= x + reach; ++i) {
                const double a = line[static_cast<size_t>(i)], b = line[static_cast<size_t>(i + 1)];
                if (a < 0 || b < 0 || std::abs(a - b) >= 6) return false;
            }
            return true;
        };
        auto smooth = [&](int x) {
            double t = 0;
            for (int i = -kSmooth; i <= kSmooth; ++i) t += line[static_cast<size_t>(x + i)];
            return t / (2 * kSmooth + 1);
        };
        for (int x = reach; x + reach + 1 < static_cast<int>(line.size()); ++x) {
            if (!plain(x)) continue;
            sum[static_cast<size_t>(x - reach)] += smooth(x + k) - 2 * smooth(x) + smooth(x - k);
            ++rows[static_cast<size_t>(x - reach)];
        }
    }
    double worst = 0;
    for (size_t i = 0; i < sum.size(); ++i) {
        if (rows[i] < 30) continue;
        const double bend = std::abs(sum[i] / rows[i]);
        if (bend > worst) {
            worst = bend;
            if (at) *at = x0 + static_cast<int>(i);
        }
    }
    return worst;
}

}  // namespace

// Light falls smoothly across her: no straight light/dark edge runs down the middle of her face or her hair
// (clothes share the same light; prints and seams drawn on them would blur this measure, so the next test
// holds their shading on a plain piece).
TEST(ArtShading, NoStraightVerticalEdgeThroughTheMiddleOfHerFaceOrHair) {
    constexpr double kMaxBend = 2.0;  // levels of 255, over 10 pixels each side
    struct Case {
        std::string file;
        int x0, x1, y0, y1;
    };
    std::vector<Case> cases;
    for (int g = 1; g <= 6; ++g) {  // the face's middle above and below the blush of her cheeks, and the neck
        cases.push_back({"girls/girl_" + std::to_string(g) + ".png", 290, 430, 180, 262});
        cases.push_back({"girls/girl_" + std::to_string(g) + ".png", 290, 430, 322, 400});
    }
    for (int i = 1; i <= 46; i += 3)  // hair over the crown and down her back
        cases.push_back({"stickers/hair/hair_" + std::to_string(i) + ".png", 240, 480, 100, 700});
    for (const auto& c : cases) {
        auto s = LoadPng(kAssets / c.file);
        int at = -1;
        const double bend = StrongestColumnBend(s.get(), c.x0, c.x1, c.y0, c.y1, 10, &at);
        EXPECT_LT(bend, kMaxBend) << c.file << ": the light bends at x " << at;
    }
}

// The fabric's light on a plain piece, across its whole width: one smooth fall, whatever its width and shine.
TEST(ArtShading, FabricLightFallsSmoothlyAcrossAPiece) {
    for (double width : {220.0, 420.0})
        for (double shine : {0.0, 0.5, 1.0}) {
            SCOPED_TRACE(std::to_string(width) + " wide, shine " + std::to_string(shine));
            const int w = static_cast<int>(width) + 40;
            auto s = art::NewSurface(w, 60);
            auto cr = art::NewContext(s.get());
            art::PaintFabric(cr.get(), art::Fabric{art::Hex(0xd8a070), art::Hex(0xd8a070), art::Print::kSolid, 1, shine},
                             art::Box{20, 0, 20 + width, 60});
            cairo_surface_flush(s.get());
            int at = -1;
            EXPECT_LT(StrongestColumnBend(s.get(), 40, w - 40, 0, 60, 10, &at), 2.0) << "bends at x " << at;
        }
}

// Every backdrop is drawn all over: no one flat colour covers a third of it, and no pure white sheet (snow,
// a wall) covers a twentieth.
TEST(ArtWorn, BackdropsHaveNoFlatOrWhiteSheet) {
    for (int n = 1; n <= 24; ++n) {
        const std::string file = "stickers/bg/bg_" + std::to_string(n) + ".png";
        auto s = LoadPng(kAssets / file);
        std::map<uint32_t, int> colours;
        int white = 0, total = 0;
        for (int y = 0; y < 1920; y += 2)
            for (int x = 0; x < 1080; x += 2) {
                const unsigned char* px = cairo_image_surface_get_data(s.get()) + y * cairo_image_surface_get_stride(s.get()) + x * 4;
                ++colours[static_cast<uint32_t>(px[0] | px[1] << 8 | px[2] << 16)];
                white += px[0] >= 250 && px[1] >= 250 && px[2] >= 250;
                ++total;
            }
        int flat = 0;
        for (const auto& [c, count] : colours) flat = std::max(flat, count);
        EXPECT_LT(flat, total / 3) << file << ": one flat colour covers " << 100.0 * flat / total << " %";
        EXPECT_LT(white, total / 20) << file << ": pure white covers " << 100.0 * white / total << " %";
    }
}

// Where a coat is worn over a top, nothing of the top shows outside the coat across her shoulders and upper
// arms (a puff, a flared short sleeve or its cuff): every blouse under every coat.
TEST(ArtWorn, NoTopShowsOutsideACoatAtTheShoulders) {
    std::vector<art::SurfacePtr> coats;
    std::vector<std::string> names;
    for (const auto& f : fs::directory_iterator(kAssets / "stickers" / "coat")) {
        coats.push_back(LoadPng(f.path()));
        names.push_back(f.path().filename().string());
    }
    ASSERT_GT(coats.size(), 20u);
    for (const auto& f : fs::directory_iterator(kAssets / "stickers" / "blouses")) {
        auto top = LoadPng(f.path());
        for (size_t c = 0; c < coats.size(); ++c) {
            int out = 0;
            for (int y = 360; y < 560; ++y)
                for (int x = 150; x < 570; ++x) {
                    if (std::abs(x - 360) < 110) continue;  // the front, where an open coat shows the top on purpose
                    out += Alpha(top.get(), x, y) > 40 && Alpha(coats[c].get(), x, y) < 40;
                }
            EXPECT_EQ(out, 0) << f.path().filename() << " shows " << out << " pixels outside " << names[c];
        }
    }
}
