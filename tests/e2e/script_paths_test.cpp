#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script.h"
#include "engine/component.h"
#include "engine/files.h"
#include "engine/ui/list_layout.h"
#include "engine/ui/scroll_view.h"
#include "scenes/kit.h"
#include "support/test_world.h"

namespace {

using engine::Object;
using namespace scenes::kit;

// Shows an object a number of frames after it wakes, as a scene does when a popup opens late.
class ShowLater : public engine::ComponentOf<ShowLater> {
public:
    engine::Ref<Object> target;
    int frames = 10;

protected:
    void Update() override {
        if (frames-- == 0 && target) target->SetActive(true);
    }
};

// Two scrolling lists, each longer than its view; both hold a "Row3", so only a parent tells them apart.
//   Left:  vertical, 1040 high, rows of 150 with no gaps: Row0..Row5 whole, Row6 10 units past the edge.
//   Right: horizontal, 600 wide, cells of 180.
class ScriptPaths : public ::testing::Test {
protected:
    void SetUp() override {
        Object* screen = Root("Screen");
        Strip("Left", screen, {0, 100, 300, 1040}, true, "Row", 20);
        Strip("Right", screen, {400, 100, 600, 300}, false, "Cell", 12);
        Button("Row3", right_->content.get(), {0, 0, 180, 300}, {});
        // Over the last 100 units of the left view, below where a drag presses.
        banner_ = &Image("Banner", screen, {0, 1040, 300, 100})->object();
        banner_->SetActive(false);
        Node("Hidden", screen, {600, 1500, 100, 100, {0.5f, 0.5f}, false});
        Object* late = Node("Late", screen, {800, 1500, 100, 100, {0.5f, 0.5f}, false});
        screen->AddComponent<ShowLater>()->target = late;
        world_.Step();
    }

    void Strip(const std::string& name, Object* parent, Box box, bool vertical, const std::string& prefix, int n) {
        auto* frame = Image(name, parent, box, {.color = {200, 200, 200, 255}});
        auto* view = frame->object().AddComponent<engine::ui::ScrollView>();
        view->vertical = vertical;
        view->horizontal = !vertical;
        Object* content = Node("Content", &frame->object(), {0, 0, box.w, box.h, {0, 0}});
        auto* layout = content->AddComponent<engine::ui::ListLayout>();
        layout->kind = vertical ? engine::ui::ListLayout::Kind::Column : engine::ui::ListLayout::Kind::Row;
        layout->fitContent = true;
        view->content = content;
        for (int i = 0; i < n; ++i) {
            const std::string id = prefix + std::to_string(i);
            auto* b = Button(id, content, vertical ? Box{0, 0, 300, 150} : Box{0, 0, 180, 300}, {});
            b->onClick.Subscribe([this, id] { ++clicks_[id]; });
        }
        (vertical ? left_ : right_) = view;
    }

    // Empty when the script ran to its end, else its error.
    std::string Run(const std::string& script) {
        const auto parsed = app::ParseScript(script);
        if (!parsed.error.empty()) return "parse: " + parsed.error;
        app::ScriptRunner runner(world_.engine(), world_.frameTime(), [this] {
            world_.Step();
            return true;
        });
        return runner.Run(parsed.commands, "t.txt").message;
    }

    testing_support::TestWorld world_;
    engine::ui::ScrollView* left_ = nullptr;
    engine::ui::ScrollView* right_ = nullptr;
    Object* banner_ = nullptr;
    std::map<std::string, int> clicks_;
};

TEST_F(ScriptPaths, ClicksScrollTheListAsADragThenHitTheTargetOnly) {
    // Down the vertical list, back up, a step too small to be a drag on its own, and the end of the row.
    for (const char* target : {"**/Row17", "**/Left/Content/Row0", "**/Row6", "**/Cell11", "Screen/Left/Content/Row19"}) {
        clicks_.clear();
        ASSERT_EQ(Run(std::string("click ") + target + "\n"), "") << target;
        const std::string id = std::string(target).substr(std::string(target).rfind('/') + 1);
        EXPECT_EQ(clicks_, (std::map<std::string, int>{{id, 1}})) << target;  // the drags clicked nothing
    }
    EXPECT_GT(right_->scrollOffset().x, 0);
    // Each ended with its target wholly inside the view: Row19 is the last row, flush with the bottom edge.
    EXPECT_NEAR(left_->verticalNormalizedPosition(), 0, 1e-3);
}

TEST_F(ScriptPaths, AScrollOnlyMovesTheListAsFarAsItMust) {
    ASSERT_EQ(Run("click **/Row6\n"), "");
    EXPECT_NEAR(left_->scrollOffset().y, 10, 0.6);
    ASSERT_EQ(Run("click **/Row10\n"), "");
    EXPECT_NEAR(left_->scrollOffset().y, 11 * 150 - 1040, 0.6);
}

TEST_F(ScriptPaths, BadTargetsAreScriptErrorsNamingTheMatches) {
    struct Case {
        std::string script;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"click **/Row3\n",
         "t.txt:1: click **/Row3: **/Row3 matches 2 active objects: Screen/Left/Content/Row3, "
         "Screen/Right/Content/Row3"},
        {"click **/Nobody\n", "t.txt:1: click **/Nobody: no active object matches **/Nobody"},
        {"click **/Hidden\n", "t.txt:1: click **/Hidden: no active object matches **/Hidden (inactive: Screen/Hidden)"},
        {"click **/Right/Content/Row4\n", "t.txt:1: click **/Right/Content/Row4: no active object matches"},
        {"author **/Row3 scale up\n", "t.txt:1: author **/Row3 scale up: **/Row3 matches 2 active objects"},
        {"until **/Row3 1s\n", "t.txt:1: until **/Row3 1s: **/Row3 matches 2 active objects"},
        {"click **/\n", "parse: 1: click **/: empty step in the path **/"},
        {"until Screen/**/Row3\n", "parse: 1: until Screen/**/Row3: ** may only begin a path, as in **/Name"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.script).substr(0, c.error.size()), c.error) << c.script;
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(ScriptPaths, UntilWaitsWhileNothingMatches) {
    EXPECT_EQ(Run("until **/Late 3f\n"), "t.txt:1: until **/Late 3f: **/Late not active after 3 frames");
    EXPECT_EQ(Run("until **/Screen/Late 1s\n"), "");
    EXPECT_TRUE(world_.engine().FindByPath("Screen/Late")->activeSelf());
    EXPECT_LE(world_.engine().FrameCount(), 16u);  // it went on as soon as the object showed
}

TEST_F(ScriptPaths, AClickStillFailsWhenSomethingCoversTheScrolledTarget) {
    banner_->SetActive(true);
    // Row15 scrolls to the bottom edge of the view, under the banner.
    EXPECT_EQ(Run("click **/Row15\n"), "t.txt:1: click **/Row15: **/Row15 is covered by Screen/Banner");
    // Over the whole view, it takes the press a drag would start with.
    banner_->SetSize({300, 1040});
    banner_->SetPosition({150, 620, 0});
    EXPECT_EQ(Run("click **/Row0\n"), "t.txt:1: click **/Row0: cannot drag Screen/Left to reach "
                                        "Screen/Left/Content/Row0: Screen/Banner is under the finger");
    EXPECT_TRUE(clicks_.empty());
}

}  // namespace

namespace {

TEST(ScriptDump, NamesAndTextsThatAreNotUtf8AreWrittenWithReplacementCharacters) {
    testing_support::TestWorld world;
    Object* root = Root("Bad\xff\xfeName");
    Text("Label", root, {0, 0, 100, 100}, {.text = "caf\xc3("});
    world.Step();
    const auto file = world.dataDir() / "tree.json";
    const auto parsed = app::ParseScript("dump " + file.string() + "\n");
    app::ScriptRunner runner(world.engine(), world.frameTime(), [&] {
        world.Step();
        return true;
    });
    ASSERT_EQ(runner.Run(parsed.commands, "t.txt").message, "");
    const auto tree = nlohmann::json::parse(engine::Files::ReadAll(file).value_or(""));
    EXPECT_EQ(tree["roots"][0]["name"], "Bad\xEF\xBF\xBD\xEF\xBF\xBDName");
    EXPECT_EQ(tree["roots"][0]["children"][0]["text"], "caf\xEF\xBF\xBD(");
}

}  // namespace
