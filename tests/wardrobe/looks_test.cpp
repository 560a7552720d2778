/*
 * Drives saved looks through a headless game as a player would: dress her, open the panel, type,
 * click, then compare the panel's message, the clothes worn and Looks.json on disk. The fixture
 * owns a game world with its own data folder, and a platform for the tests that need SDL's
 * keyboard or clipboard. Files planted by a test are written before StartDressing launches the
 * game, and OpenPlatform has to come before Type or Press. Later tests plant damaged or extreme
 * files and check what is read, what is set aside and what the next save keeps.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/input.h"
#include "engine/random.h"
#include "engine/sdl/platform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "support/game_world.h"
#include "wardrobe/cloth_image.h"
#include "wardrobe/game_manager.h"
#include "wardrobe/looks.h"
#include "wardrobe/look_code.h"
#include "wardrobe/looks_panel.h"
#include "engine/app.h"

namespace {

namespace fs = std::filesystem;

// The wardrobe each world is built with. The tests rely on its gaps and pairs: capes_1 and
// nosuch_2 are absent, hair_3 and hair_4 are expected to be locked, and dress and hair have
// several items to compete for one slot.
const std::vector<std::string> kItems = {"bg_3",    "bg_5",    "bg_16",   "dress_1", "dress_2", "blouses_1",
                                         "blouses_2", "pants_1", "pants_2", "hair_1",  "hair_2",  "hair_3",
                                         "hair_4",  "shoes_1", "shoes_2"};
const std::string kPanel = "Gameplay/LooksPanel/Card/";

// A file that cannot be opened gives an empty string rather than an error, so a caller that must
// tell missing from empty has to check existence itself.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LooksTest : public ::testing::Test {
protected:
    LooksTest() { Restart(); }

    // A new program on the same data folder (the first one makes it).
    void Restart() {
        // The saved text is taken into memory while the old world still exists, then written to
        // whatever folder the new world reports. On the first call, from the constructor, world is
        // null and nothing is carried over.
        const fs::path keep = world ? world->dataDir() / "Looks.json" : fs::path{};
        std::string text;
        const bool had = world && fs::exists(keep);
        if (had) text = ReadText(keep);
        platform.reset();
        // Without this reset, the assignment below would construct the new world before destroying
        // the old one, and two games would be alive at once beside the single GameManager::inst.
        world.reset();
        world = std::make_unique<testing_support::GameWorld>(kItems);
        // A fixed seed gives each run the same random choices.
        engine::Random::Seed(5);
        // Written before Launch, so the new program finds the file as if it had been left by the
        // previous run.
        if (had) std::ofstream(world->dataDir() / "Looks.json") << text;
    }
    // Must follow any planting of files. The assertion inside leaves only this helper when it
    // fails, so the calling test would still go on.
    void StartDressing() {
        world->Launch();
        world->Click("Gameplay/Map/Start");
        world->Click("Gameplay/Map/Start");
        ASSERT_TRUE(world->StepUntil([&] { return Gm().CurrentCategory() == "dress"; }, 200));
    }
    // Looked up on each call, because Restart replaces the game and a stored reference would
    // dangle.
    GameManager& Gm() { return *GameManager::inst; }
    LooksPanel& Panel() { return *world->Find("Gameplay/LooksPanel")->GetComponent<LooksPanel>(); }
    // Gives an empty string both when the category has no slot and when its slot is empty.
    std::string Worn(const std::string& c) {
        auto* s = Gm().SlotFor(c);
        return s && s->currentCloth ? s->currentCloth->id : "";
    }
    // Chooses items directly through the game manager, without the item strip, in the order given;
    // the single step afterwards lets the game take up the changes. The ids have to be in kItems.
    void Wear(const std::vector<std::string>& ids) {
        for (const auto& id : ids) Gm().OnChooseItem(Gm().FindItem(id));
        world->Step();
    }
    std::string Message() {
        return world->Find(kPanel + "Message")->GetComponent<engine::ui::Text>()->text;
    }
    // Typing through SDL's own queue, as the keyboard and the system's text input deliver it.
    void OpenPlatform() {
        // Opening alone is enough for typing, since Pump hands the events to the engine itself.
        // The clipboard test also calls Install.
        engine::sdl::PlatformOptions options;
        options.headless = true;
        std::string error;
        platform = engine::sdl::Platform::Open(options, &error);
        ASSERT_TRUE(platform) << error;
    }
    // Events go in before the step, so the frame that follows already sees them.
    void Pump() {
        platform->PumpEvents(world->engine());
        world->Step();
    }
    void Type(const std::string& text) {
        platform->InjectText(text);
        Pump();
    }
    void Press(engine::Input::Key key, bool ctrl = false) {
        // Key down and key up are queued together and pumped once, so one press costs one frame.
        platform->InjectKey(key, true, ctrl, false);
        platform->InjectKey(key, false, ctrl, false);
        Pump();
    }
    // Parses the disk file afresh on each call, so it shows what was written and not what the
    // panel holds. A missing or malformed file makes parse throw, which fails the test.
    nlohmann::json File() { return nlohmann::json::parse(ReadText(world->dataDir() / "Looks.json")); }

    // Null until OpenPlatform. Being declared ahead of world, it is destroyed after it at the end
    // of a test, so an installed platform outlives the engine it was installed into.
    std::unique_ptr<engine::sdl::Platform> platform;
    std::unique_ptr<testing_support::GameWorld> world;
};

TEST_F(LooksTest, ALookTypedAndSavedComesBackAfterARestartAndGoesOnWithOneClick) {
    StartDressing();
    OpenPlatform();
    Wear({"dress_1", "hair_1", "shoes_1"});
    const std::string backdrop = Worn("bg");
    world->Click("Gameplay/Controls/Looks");
    ASSERT_TRUE(world->Shown("Gameplay/LooksPanel"));
    // The text arrives in two pieces with blanks at both ends; the saved name keeps only the blank
    // in the middle.
    Type("  Party");
    Type(" night  ");
    // While the field has the keyboard, the undo shortcut types nothing and undoes nothing.
    Press(engine::Input::Key::Z, true);
    EXPECT_EQ(Worn("dress"), "dress_1");
    Press(engine::Input::Key::Backspace);  // takes back one of the trailing blanks
    Press(engine::Input::Key::Enter);
    EXPECT_EQ(Message(), "Saved \"Party night\"");
    // Items are not stored in the order worn: dress, hair, shoes went on, and shoes, dress, hair
    // is written. The backdrop is left out.
    EXPECT_EQ(File()["looks"], nlohmann::json::parse(R"([{"name": "Party night",
                                                          "items": ["shoes_1", "dress_1", "hair_1"]}])"));
    EXPECT_TRUE(world->Shown(kPanel + "Grid/Look1"));
    EXPECT_FALSE(world->Shown(kPanel + "Grid/Look2"));
    world->Back();
    EXPECT_FALSE(world->Shown("Gameplay/LooksPanel"));
    EXPECT_EQ(world->engine().ActiveSceneBuildIndex(), 1);  // the back key closed the panel only

    Restart();
    StartDressing();
    // Bare hair after the restart proves that what appears later comes from the file and not from
    // leftover state.
    EXPECT_EQ(Worn("hair"), "");
    world->Click("Gameplay/Controls/Looks");
    EXPECT_EQ(world->Find(kPanel + "Grid/Look1/LookName")->GetComponent<engine::ui::Text>()->text, "Party night");
    // The portrait is the girl in the look, small.
    auto portrait = world->Find(kPanel + "Grid/Look1/Portrait")->GetComponent<engine::ui::Image>()->sprite;
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait->width(), LooksPanel::kPortraitWidth);
    int opaque = 0;
    // Adds one for each pixel that is not fully transparent; an empty picture would give 0, so
    // passing 1000 shows that something was drawn.
    for (const auto& c : portrait->picture->GetPixels()) opaque += c.a > 0;
    EXPECT_GT(opaque, 1000);

    // The history is static and may already hold entries, so only its growth across the click is
    // compared.
    const auto records = ClothImage::history.size();
    world->Click(kPanel + "Grid/Look1");
    EXPECT_FALSE(world->Shown("Gameplay/LooksPanel"));
    EXPECT_EQ(Worn("dress"), "dress_1");
    EXPECT_EQ(Worn("hair"), "hair_1");
    EXPECT_EQ(Worn("shoes"), "shoes_1");
    EXPECT_FALSE(Worn("bg").empty());  // the level's backdrop stays
    EXPECT_GT(ClothImage::history.size(), records);
    // Hair and dress both vanish after a single undo, so putting on a look of three items must be
    // recorded as one step.
    world->Click("Gameplay/Controls/Undo");  // one click, one step
    EXPECT_EQ(Worn("hair"), "");
    EXPECT_EQ(Worn("dress"), "");
    (void)backdrop;
}

TEST_F(LooksTest, ALockedItemOfALookIsSkippedAndSaidSoTheBackdropIsNeverPartOfALook) {
    // Of these seven ids, the three backdrops and nosuch_2 are dropped on reading, hence the count
    // of 4 below. hair_4 is a real item and stays in the look; it is skipped only when the look is
    // put on.
    std::ofstream(world->dataDir() / "Looks.json")
        << R"({"looks": [{"name": "Mixed", "items": ["bg_3", "bg_5", "bg_16", "pants_1", "hair_4", "nosuch_2", "blouses_1"]}]})";
    StartDressing();
    const std::string backdrop = Worn("bg");
    // The rest of the test means nothing unless hair_4 is locked, so this is checked first.
    ASSERT_FALSE(Gm().FindItem("hair_4")->unlocked);
    world->Click("Gameplay/Controls/Looks");
    world->Click(kPanel + "Grid/Look1");
    EXPECT_EQ(Worn("pants"), "pants_1");
    EXPECT_EQ(Worn("blouses"), "blouses_1");
    EXPECT_EQ(Worn("hair"), "");
    EXPECT_EQ(Worn("bg"), backdrop);
    EXPECT_TRUE(world->Shown("Gameplay/LooksPanel"));  // open, so the player reads what was left out
    EXPECT_NE(Message().find("hair_4 (locked)"), std::string::npos) << Message();
    // Backdrops and ids of no item were dropped when the file was read, with one warning.
    EXPECT_TRUE(world->log().Contains("Saved looks: dropped 4 item ids")) << ::testing::PrintToString(world->log().Texts());

    // Saving keeps the backdrop out.
    Panel().nameField->SetValue("Plain");
    world->Click(kPanel + "Save");
    // The new look is the second entry. It is taken from what she wears, so hair_4, which never
    // went on, is missing.
    EXPECT_EQ(File()["looks"][1]["items"], nlohmann::json::parse(R"(["blouses_1", "pants_1"])"));
}

TEST_F(LooksTest, NamesAreRequiredTrimmedAndShortAndTwelveLooksAtMost) {
    StartDressing();
    Wear({"hair_1"});
    world->Click("Gameplay/Controls/Looks");
    auto& field = *Panel().nameField;
    for (const char* blank : {"", "    "}) {
        field.SetValue(blank);
        world->Click(kPanel + "Save");
        EXPECT_EQ(Message(), "Type a name for this look first");
    }
    // A refused save must not even create the file.
    EXPECT_FALSE(fs::exists(world->dataDir() / "Looks.json"));
    // The field stops at 24 characters, counted as characters, not bytes.
    field.SetValue(std::string(30, 'a'));
    EXPECT_EQ(field.value(), std::string(24, 'a'));
    field.SetValue("ééééééééééééééééééééééééé");
    // Each é takes two bytes in UTF-8, so 24 of them fill 48 bytes; a limit counted in bytes would
    // have stopped at 12.
    EXPECT_EQ(LooksStore::CountChars(field.value()), 24u);
    std::string why;
    EXPECT_FALSE(LooksStore::CleanName(std::string(25, 'b'), &why));
    EXPECT_EQ(why, "A name has at most 24 characters");
    // Trimming comes before counting: 2 + 24 + 1 = 27 characters go in, and the 24 that remain are
    // accepted.
    EXPECT_EQ(*LooksStore::CleanName("  " + std::string(24, 'b') + " ", &why), std::string(24, 'b'));

    for (int i = 1; i <= 12; ++i) {
        field.SetValue("Look " + std::to_string(i));
        world->Click(kPanel + "Save");
    }
    EXPECT_TRUE(world->Shown(kPanel + "Grid/Look12"));
    field.SetValue("Look 13");
    world->Click(kPanel + "Save");
    EXPECT_EQ(Message(), "All 12 places are taken: delete a look first");
    // The same name replaces its look.
    Wear({"shoes_1"});
    // The leading blank is trimmed before names are compared, so this matches "Look 3". Replacing
    // needs no free place, which is why it works with all twelve taken, and the look keeps its
    // position at index 2.
    field.SetValue(" Look 3");
    world->Click(kPanel + "Save");
    EXPECT_EQ(File()["looks"].size(), 12u);
    EXPECT_EQ(File()["looks"][2]["items"], nlohmann::json::parse(R"(["shoes_1", "hair_1"])"));
    // The looks behind a deleted one move up, so "Look 2" becomes the first entry and it is the
    // twelfth place that empties.
    world->Click(kPanel + "Grid/Look1/Delete");
    EXPECT_EQ(File()["looks"].size(), 11u);
    EXPECT_EQ(File()["looks"][0]["name"], "Look 2");
    EXPECT_FALSE(world->Shown(kPanel + "Grid/Look12"));
}

// The label does more than name the case: "a folder" makes the test create a directory instead of
// writing text.
struct DamagedCase {
    const char* what;
    std::string text;
};

TEST_F(LooksTest, ADamagedLooksFileIsKeptAsideAndTheNextSaveStartsAFreshOne) {
    for (const auto& c : std::vector<DamagedCase>{{"empty", ""},
                                                  {"not JSON", "{\"looks\": [ {\"name\": "},
                                                  {"not an object", "[1, 2]"},
                                                  {"a folder", ""}}) {
        SCOPED_TRACE(c.what);
        // With world already null, Restart carries no file over. Otherwise the "Fresh" look saved
        // by the previous case would land in the new folder.
        world.reset();
        Restart();
        const fs::path file = world->dataDir() / "Looks.json";
        if (std::string(c.what) == "a folder")
            fs::create_directory(file);
        else
            std::ofstream(file) << c.text;
        StartDressing();
        Wear({"hair_2"});
        world->Click("Gameplay/Controls/Looks");
        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(world->dataDir()))
            if (e.path().filename().string().rfind("Looks.json.broken-", 0) == 0) aside.push_back(e.path());
        // The set-aside copy exists as soon as the panel has been opened, before any save, and
        // there is exactly one.
        ASSERT_EQ(aside.size(), 1u);
        if (std::string(c.what) != "a folder") {
            EXPECT_EQ(ReadText(aside[0]), c.text);
        }
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(world->log().Contains("Saved looks unusable"));

        EXPECT_FALSE(world->Shown(kPanel + "Grid/Look1"));
        Panel().nameField->SetValue("Fresh");
        world->Click(kPanel + "Save");
        EXPECT_EQ(File()["looks"][0]["name"], "Fresh");
    }
}

// Through SDL's clipboard: the platform is installed, as in play.
TEST_F(LooksTest, ACopiedLookTravelsAsACodeAndAPastedOneKeepsOnlyWhatThisWardrobeHasAndIsUnlocked) {
    StartDressing();
    OpenPlatform();
    platform->Install(world->engine());
    auto& app = world->engine().Service<engine::App>();
    Wear({"dress_1", "hair_1"});
    world->Click("Gameplay/Controls/Looks");
    Type("Gala");
    Press(engine::Input::Key::Enter);
    world->Click(kPanel + "Grid/Look1/Copy");
    // Comparing with a fresh Encode works because the same look gives the same text; it also shows
    // that the backdrop does not travel.
    EXPECT_EQ(app.ClipboardText(), look_code::Encode({"Gala", {"dress_1", "hair_1"}}));
    EXPECT_EQ(Message(), "Copied \"Gala\": paste the code to share the look");

    // A friend's look from a newer game: an item this wardrobe lacks, a locked one, two it has.
    app.SetClipboardText(look_code::Encode({"From Mia", {"hair_3", "capes_1", "shoes_1", "dress_1"}}) + "\n");
    world->Click(kPanel + "Paste");
    EXPECT_EQ(Message(),
              "Pasted \"From Mia\", 1 item not in this wardrobe skipped, 1 item left out as locked");
    EXPECT_EQ(world->Find(kPanel + "Grid/Look2/LookName")->GetComponent<engine::ui::Text>()->text, "From Mia");
    EXPECT_EQ(File()["looks"][1]["items"], nlohmann::json::parse(R"(["hair_3", "shoes_1", "dress_1"])"));
    EXPECT_EQ(Worn("dress"), "dress_1");
    EXPECT_EQ(Worn("shoes"), "shoes_1");
    EXPECT_EQ(Worn("hair"), "");  // hair_3 is locked; the look went on over an undressed girl

    // The same code again is a new look of its own.
    world->Click(kPanel + "Paste");
    EXPECT_EQ(world->Find(kPanel + "Grid/Look3/LookName")->GetComponent<engine::ui::Text>()->text, "From Mia 2");

    // Damaged and foreign text: a line says so, nothing is saved and nothing changes on her.
    std::string damaged = look_code::Encode({"Oops", {"hair_1"}});
    // Index 12 is the last letter of "Oops" (the prefix fills 0 to 8), so the code stays well
    // formed and only its check can reveal the change. The conditional guarantees a different
    // character.
    damaged[12] = damaged[12] == 'x' ? 'y' : 'x';
    for (const auto& [text, line] : {std::pair<std::string, std::string>{damaged, "That look code is damaged: copy it again"},
                                     {"buy cheap followers", "That is not a look code"},
                                     {std::string(100000, 'M'), "That text is far too long to be a look code"}}) {
        app.SetClipboardText(text);
        world->Click(kPanel + "Paste");
        EXPECT_EQ(Message(), line);
        EXPECT_FALSE(world->Shown(kPanel + "Grid/Look4"));
        EXPECT_EQ(Worn("shoes"), "shoes_1");
    }
    // Gala, From Mia and From Mia 2: none of the three refused texts added an entry.
    EXPECT_EQ(File()["looks"].size(), 3u);

    // A look holds one item per slot: a second dress in a code is left out.
    app.SetClipboardText(look_code::Encode({"Two", {"dress_1", "hair_1", "dress_2"}}));
    world->Click(kPanel + "Paste");
    EXPECT_EQ(Message(), "Pasted \"Two\"");
    EXPECT_EQ(File()["looks"][3]["items"], nlohmann::json::parse(R"(["dress_1", "hair_1"])"));
    EXPECT_EQ(Worn("hair"), "hair_1");
}

// Finds files moved aside and copies alike, since both carry this name prefix; the caller tells
// them apart by whether Looks.json is still there.
std::vector<fs::path> LooksKeptBeside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("Looks.json.broken-")) found.push_back(e.path());
    return found;
}

std::string LooksFile(const std::vector<std::pair<std::string, std::vector<std::string>>>& looks,
                      const std::string& extra = "") {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [name, items] : looks) list.push_back({{"name", name}, {"items", items}});
    std::string text = nlohmann::json{{"looks", list}}.dump();
    // The compact dump ends in "]}", so two characters from the end is just inside the list. The
    // extra text must start with a comma, and looks must not be empty: ", 5" turns [{...}] into
    // [{...}, 5]. It is inserted as is, so it need not be valid JSON.
    if (!extra.empty()) text.insert(text.size() - 2, extra);  // more entries at the end of the list
    return text;
}

// A hostile Looks.json and what the panel makes of it.
struct HostileLooks {
    // Also becomes the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // A function rather than a string, so the large texts are built only when their own test runs.
    std::function<std::string()> text;  // written as Looks.json (a pipe when empty and `pipe`)
    // What lies beside Looks.json after reading: no extra file, the original itself under a new
    // name, or a copy while the original stays in place.
    enum Kept { kNothing, kMovedAside, kCopyBeside } kept;
    std::size_t looks;                            // looks held
    std::vector<std::string> firstItems;          // the first look's items as read
    // A piece of the expected log line; an empty string means that no "Saved looks" line may
    // appear at all.
    const char* logged;
    bool pipe = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const HostileLooks& c, std::ostream* os) { *os << c.name; }

class HostileLooksTable : public LooksTest, public ::testing::WithParamInterface<HostileLooks> {};

TEST_P(HostileLooksTable, IsReadWithinItsLimitsAndNothingInItIsLostToTheNextWrite) {
    const auto& c = GetParam();
    const fs::path file = world->dataDir() / "Looks.json";
    const std::string text = c.pipe ? "" : c.text();
    if (c.pipe)
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);  // nobody writes to it: a blocking read would hang
    else
        std::ofstream(file, std::ios::binary) << text;
    StartDressing();
    Wear({"hair_2"});
    world->Click("Gameplay/Controls/Looks");
    // A reference into the live store, not a snapshot: the save further down changes its size, so
    // the count is copied into before ahead of it.
    const auto& looks = Panel().store().looks();
    EXPECT_EQ(looks.size(), c.looks);
    if (!looks.empty()) {
        EXPECT_EQ(looks[0].items, c.firstItems);
    }
    if (*c.logged) {
        EXPECT_TRUE(world->log().Contains(c.logged)) << ::testing::PrintToString(world->log().Texts());
    } else {
        EXPECT_FALSE(world->log().Contains("Saved looks")) << ::testing::PrintToString(world->log().Texts());
    }
    const auto kept = LooksKeptBeside(world->dataDir());
    switch (c.kept) {
        case HostileLooks::kNothing:
            EXPECT_TRUE(kept.empty());
            break;
        case HostileLooks::kMovedAside:
            ASSERT_EQ(kept.size(), 1u);
            // Reading the pipe back would block, as it has no writer.
            if (!c.pipe) {
                EXPECT_EQ(ReadText(kept[0]), text);
            }
            // symlink_status looks at the path itself, so even a link that leads nowhere would
            // count as still there.
            EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
            break;
        case HostileLooks::kCopyBeside:
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(ReadText(kept[0]), text);
            EXPECT_EQ(ReadText(file), text);  // nothing written yet
            break;
    }
    // The shown places are the first twelve; the portraits cost one picture a slot whatever the file held.
    for (std::size_t i = 0; i < LooksStore::kMaxLooks; ++i)
        EXPECT_EQ(world->Shown(kPanel + "Grid/Look" + std::to_string(i + 1)), i < looks.size()) << i;
    // A write keeps every look read, the ones past the twelve places included.
    const std::size_t before = looks.size();
    Panel().nameField->SetValue("Fresh");
    world->Click(kPanel + "Save");
    const auto written = File()["looks"];
    // Below twelve looks the save adds one, so 1 becomes 2. With twenty it is refused and the file
    // keeps its 20.
    EXPECT_EQ(written.size(), before < LooksStore::kMaxLooks ? before + 1 : before);
    if (before > 0) {
        EXPECT_EQ(written[0]["items"].get<std::vector<std::string>>(), c.firstItems);
    }
    // The save itself must not leave a second file beside the first.
    EXPECT_EQ(LooksKeptBeside(world->dataDir()).size(), c.kept == HostileLooks::kNothing ? 0u : 1u);
}

std::vector<std::string> Repeated(const std::string& id, int n) { return std::vector<std::string>(n, id); }

// The rows follow one rule: a file read without loss gets nothing beside it, one that loses ids or
// entries is copied first because the next write would lose them for good, and one that cannot be
// used as a whole is moved away. Repeats count as losses, so a thousand times dress_1 keeps one
// and drops 999.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileLooksTable,
    ::testing::Values(
        HostileLooks{"Whole", [] { return LooksFile({{"A", {"dress_1", "hair_1"}}}); }, HostileLooks::kNothing, 1,
                     {"dress_1", "hair_1"}, ""},
        HostileLooks{"OneItemAThousandTimes", [] { return LooksFile({{"A", Repeated("dress_1", 1000)}}); },
                     HostileLooks::kCopyBeside, 1, {"dress_1"}, "Saved looks: dropped 999 item ids"},
        HostileLooks{"TwoItemsForOneSlot", [] { return LooksFile({{"A", {"hair_1", "dress_1", "hair_2"}}}); },
                     HostileLooks::kCopyBeside, 1, {"hair_1", "dress_1"}, "Saved looks: dropped 1 item ids"},
        HostileLooks{"AHundredThousandUnknownIds",
                     [] {
                         std::vector<std::string> ids;
                         // Makes dress_1000 to dress_100999, none of them in kItems. The one real
                         // id comes last, so finding pants_1 shows that reading went on to the end
                         // of the list.
                         for (int i = 0; i < 100000; ++i) ids.push_back("dress_" + std::to_string(1000 + i));
                         ids.push_back("pants_1");
                         return LooksFile({{"A", ids}});
                     },
                     HostileLooks::kCopyBeside, 1, {"pants_1"}, "Saved looks: dropped 100000 item ids"},
        HostileLooks{"AnIdLongerThanAnyItem",
                     [] { return LooksFile({{"A", {"dress_1" + std::string(1u << 20, '1'), "shoes_1"}}}); },
                     HostileLooks::kCopyBeside, 1, {"shoes_1"}, "Saved looks: dropped 1 item ids"},
        HostileLooks{"TwentyLooks",
                     [] {
                         std::vector<std::pair<std::string, std::vector<std::string>>> looks;
                         // More looks than places is no damage: all twenty are expected in the
                         // store, with no copy and no log line.
                         for (int i = 1; i <= 20; ++i) looks.push_back({"Look " + std::to_string(i), {"shoes_2"}});
                         return LooksFile(looks);
                     },
                     HostileLooks::kNothing, 20, {"shoes_2"}, ""},
        HostileLooks{"EntriesOfTheWrongShape",
                     [] { return LooksFile({{"A", {"dress_2"}}}, R"(, 5, {"name": 3}, {"name": "  "})"); },
                     HostileLooks::kCopyBeside, 1, {"dress_2"}, "dropped 3 entries that are no look"},
        HostileLooks{"LooksAsAnObject", [] { return std::string(R"({"looks": {"A": {"items": ["dress_1"]}}})"); },
                     HostileLooks::kMovedAside, 0, {}, "it holds no list of looks"},
        HostileLooks{"NestedAHundredThousandDeep",
                     [] { return R"({"looks": [], "x": )" + std::string(100000, '[') + std::string(100000, ']') + "}"; },
                     HostileLooks::kMovedAside, 0, {}, "nests deeper than 64 levels"},
        HostileLooks{"LargerThanTheLimit",
                     [] { return LooksFile({{"A", {"dress_1"}}}, R"(, {"pad": ")" + std::string(4u << 20, ' ') + "\"}"); },
                     HostileLooks::kMovedAside, 0, {}, "larger than 4 MiB"},
        HostileLooks{"ABadUtf8Byte", [] { return std::string("{\"looks\": [{\"name\": \"caf\xe9\", \"items\": []}]}"); },
                     HostileLooks::kMovedAside, 0, {}, "not valid JSON"},
        HostileLooks{"APipe", [] { return std::string(); }, HostileLooks::kMovedAside, 0, {}, "not a regular file",
                     true}),
    [](const auto& p) { return p.param.name; });

// Twenty looks, of which the panel shows twelve: a delete leaves nineteen, and the thirteenth comes into view.
TEST_F(LooksTest, LooksPastTheTwelvePlacesAreKeptThroughEveryWrite) {
    std::vector<std::pair<std::string, std::vector<std::string>>> looks;
    for (int i = 1; i <= 20; ++i) looks.push_back({"Look " + std::to_string(i), {"shoes_2"}});
    std::ofstream(world->dataDir() / "Looks.json") << LooksFile(looks);
    StartDressing();
    Wear({"hair_1"});
    world->Click("Gameplay/Controls/Looks");
    EXPECT_TRUE(world->Shown(kPanel + "Grid/Look12"));
    world->Click(kPanel + "Grid/Look1/Delete");
    const auto written = File()["looks"];
    ASSERT_EQ(written.size(), 19u);
    EXPECT_EQ(written[0]["name"], "Look 2");
    // The last look, which had no place on the panel, is still written after the delete.
    EXPECT_EQ(written[18]["name"], "Look 20");
    EXPECT_EQ(world->Find(kPanel + "Grid/Look12/LookName")->GetComponent<engine::ui::Text>()->text, "Look 13");
    Panel().nameField->SetValue("Another");
    world->Click(kPanel + "Save");
    // The limit counts the looks held, not the places shown: 19 is still past twelve, so one
    // delete does not make room for a new look.
    EXPECT_EQ(Message(), "All 12 places are taken: delete a look first");
    EXPECT_EQ(File()["looks"].size(), 19u);
}

}  // namespace
