/*
 * Checks the order in which the engine calls component hooks, and how it loads scenes and copies,
 * reorders and removes objects. Probe components append "tag:Call" strings to one shared list,
 * g_calls; a test builds objects, steps its TestWorld and compares the list with the exact
 * sequence expected. Clearing the list midway narrows a comparison to what happened since. The
 * list and the Single pointer are process-wide, so the fixture resets both before a test body
 * runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/test_world.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

// Records every lifecycle call as "name:Call".
class Probe : public ComponentOf<Probe> {
public:
    std::string tag;
    // Off by default, so a probe that is there for its creation and removal calls adds no Update
    // entry per frame.
    bool tick = false;
    Probe() = default;
    explicit Probe(std::string t, bool ticks = false) : tag(std::move(t)), tick(ticks) {}

protected:
    void Awake() override { g_calls.push_back(tag + ":Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ":OnEnable"); }
    void Start() override { g_calls.push_back(tag + ":Start"); }
    void Update() override {
        if (tick) g_calls.push_back(tag + ":Update");
    }
    void OnDisable() override { g_calls.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ":OnDestroy"); }
};

// Removes its own object at once when another of its kind already lives, as process-wide services do.
class Single : public ComponentOf<Single> {
public:
    // Set by the first instance to wake and not cleared by the component, so it can outlive the
    // world it points into. Without the reset in SetUp, the first Single of a later test would
    // take itself for a duplicate.
    static inline Single* instance = nullptr;
    std::string tag;
    explicit Single(std::string t = {}) : tag(std::move(t)) {}

protected:
    void Awake() override {
        if (instance) {
            g_calls.push_back(tag + ":duplicate");
            // Destroy is deferred, so this object still exists when the call returns. Leaving here
            // keeps it from replacing the registered instance or making itself persistent.
            Object::Destroy(&object());
            return;
        }
        instance = this;
        object().DontDestroyOnLoad();
        g_calls.push_back(tag + ":Awake");
    }
    void OnDisable() override {
        // Compares with the registered instance, so a duplicate's entries end at "duplicate" even
        // though it is removed later.
        if (instance == this) g_calls.push_back(tag + ":OnDisable");
    }
};

// Asks for a scene load from its frame tick, as a button handler would.
class Loader : public ComponentOf<Loader> {
public:
    int scene = -1;

protected:
    void Update() override {
        // Reads the index and puts -1 back in one step, so one request gives one load. The object
        // carrying this persists across loads and would otherwise ask again every frame.
        if (scene >= 0) Engine::Get().LoadScene(std::exchange(scene, -1));
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        Single::instance = nullptr;
    }
    testing_support::TestWorld world;
};

TEST_F(LifecycleTest, SceneLoadRunsCreationThenStartThenTicksAndTearsDownTheOldScene) {
    auto& e = world.engine();
    e.RegisterScene(0, "first", [] {
        auto* a = Object::Create("a");
        a->AddComponent<Probe>("a", true);
        auto* hidden = Object::Create("hidden", a);
        // Switched off before the probe is added, so the probe's creation calls have to wait until
        // the object is first activated.
        hidden->SetActive(false);
        hidden->AddComponent<Probe>("hidden");
        auto* keep = Object::Create("keep");
        keep->AddComponent<Single>("keep");
        keep->AddComponent<Loader>();
    });
    e.RegisterScene(1, "second", [] { Object::Create("b")->AddComponent<Probe>("b"); });

    e.LoadScene(0);
    // The hidden probe is absent because its object is inactive, and no Start appears because that
    // waits for the next step.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Awake", "a:OnEnable", "keep:Awake"}));
    g_calls.clear();
    world.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Start", "a:Update"}));
    EXPECT_EQ(e.ActiveSceneBuildIndex(), 0);

    g_calls.clear();
    e.FindByPath("a/hidden")->SetActive(true);
    // Both calls happen inside SetActive, without a step; Start is left for the next frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"hidden:Awake", "hidden:OnEnable"}));

    // A load requested mid-frame happens at the end of that frame; the persistent object stays untouched.
    g_calls.clear();
    e.FindByPath("keep")->GetComponent<Loader>()->scene = 1;
    world.Step();
    // One step, in order: the pending Start runs before the ticks, a ticks, then the requested
    // load takes place. The old tree gets its OnDisable calls, parent first, before its first
    // OnDestroy, and b is built after that. The hidden probe has tick off, and b:Start is not due
    // until the next frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"hidden:Start", "a:Update", "a:OnDisable", "hidden:OnDisable", "a:OnDestroy",
                                                 "hidden:OnDestroy", "b:Awake", "b:OnEnable"}));
    EXPECT_EQ(e.FindByPath("a"), nullptr);
    EXPECT_NE(e.FindByPath("keep"), nullptr);
    EXPECT_EQ(e.ActiveSceneBuildIndex(), 1);
}

TEST_F(LifecycleTest, RemovalIsDeferredToTheEndOfTheFrameAndReferencesThenReadEmpty) {
    Object* o = nullptr;
    world.engine().Build([&] {
        o = Object::Create("o");
        o->AddComponent<Probe>("o", true);
    });
    world.Step();
    Ref<Object> ref(o);
    Ref<Probe> probe(o->GetComponent<Probe>());
    g_calls.clear();
    Object::Destroy(o);
    // Destroy has only marked the object so far: the reference still reads as set until the step
    // below completes.
    EXPECT_TRUE(ref);
    EXPECT_TRUE(o->IsPendingDestroy());
    world.Step();
    // There is no o:Update although the probe ticks: an object pending removal is not ticked in
    // its last frame. From here on the test consults the references and leaves the raw pointer
    // alone.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"o:OnDisable", "o:OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    EXPECT_EQ(probe.get(), nullptr);
}

TEST_F(LifecycleTest, DuplicateThatRemovesItselfNeverActsAgain) {
    auto& e = world.engine();
    e.RegisterScene(0, "launch", [] { Object::Create("store")->AddComponent<Single>("store"); });
    e.LoadScene(0);
    world.Step();
    e.LoadScene(0);  // entering the launch scene again makes a duplicate
    world.Step();
    world.Step();
    // The list was not cleared, so it spans both loads and all three steps: one Awake from the
    // first store, one duplicate entry from the second, and nothing after.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"store:Awake", "store:duplicate"}));
    int stores = 0;
    for (const auto& r : e.Roots())
        if (r->name() == "store") ++stores;
    EXPECT_EQ(stores, 1);
    e.Shutdown();
    // The first store stayed registered until shutdown. Single records no OnDestroy, so OnDisable
    // is its last entry.
    EXPECT_EQ(g_calls.back(), "store:OnDisable");
}

TEST_F(LifecycleTest, AddingAComponentAtRunTimeCallsCreationAtOnceAndStartBeforeItsFirstTick) {
    Object* o = nullptr;
    world.engine().Build([&] { o = Object::Create("o"); });
    world.Step();
    // Added between frames to an object that is already active, so creation does not wait for a
    // step.
    o->AddComponent<Probe>("late", true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
    world.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late:Awake", "late:OnEnable", "late:Start", "late:Update"}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabledOrTicked) {
    Object* o = nullptr;
    world.engine().Build([&] {
        o = Object::Create("o");
        // Disabling inside the build callback comes before OnEnable would be called, so neither
        // OnEnable nor OnDisable is recorded. Awake still runs, since it depends on the object
        // being active and not on the component being enabled.
        o->AddComponent<Probe>("p", true)->SetEnabled(false);
    });
    world.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p:Awake"}));
    o->GetComponent<Probe>()->SetEnabled(true);
    world.Step();
    // Awake is not repeated on enabling, and the Start held back until now comes before the first
    // Update.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:Update"}));
}

TEST_F(LifecycleTest, ShutdownRunsDisabledThenDestroyedCalls) {
    world.engine().Build([] { Object::Create("o")->AddComponent<Probe>("o"); });
    g_calls.clear();
    // No frame was stepped, so the probe has not had its Start; the disable and destroy calls come
    // all the same.
    world.engine().Shutdown();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"o:OnDisable", "o:OnDestroy"}));
}

// A button-like component that points at a label inside its own tree.
class Holder : public ComponentOf<Holder> {
public:
    Ref<Object> label;
    Ref<Object> outside;
    std::vector<Ref<Object>> list;
};

TEST_F(LifecycleTest, CopyingATemplateCopiesTheTreeAndRedirectsInnerReferences) {
    Object *tmpl = nullptr, *label = nullptr, *other = nullptr, *container = nullptr;
    world.engine().Build([&] {
        container = Object::Create("container");
        other = Object::Create("other");
        tmpl = Object::Create("template", container);
        tmpl->SetLocalPosition({10, 20, 0});
        label = Object::Create("label", tmpl);
        label->SetActive(false);
        auto* h = tmpl->AddComponent<Holder>();
        h->label = label;
        // Lies outside the template's tree, so the copy must keep pointing at this same object,
        // while label must be swapped for the copied child.
        h->outside = other;
        h->list = {label, other};
        tmpl->AddComponent<Probe>("copy");
    });
    g_calls.clear();
    Object* copy = Object::Instantiate(*tmpl, container);
    // The hooks run inside Instantiate, and the tag is copied along with the component. The
    // template's own creation calls were cleared above.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"copy:Awake", "copy:OnEnable"}));
    ASSERT_EQ(copy->ChildCount(), 1u);
    Object* copiedLabel = copy->GetChild(0);
    EXPECT_EQ(copiedLabel->name(), "label");
    EXPECT_FALSE(copiedLabel->activeSelf());
    EXPECT_EQ(copy->localPosition(), (Vec3{10, 20, 0}));
    // The template is child 0 of the container, and the copy is appended after it.
    EXPECT_EQ(copy->SiblingIndex(), 1);
    auto* h = copy->GetComponent<Holder>();
    EXPECT_EQ(h->label.get(), copiedLabel);
    EXPECT_EQ(h->outside.get(), other);
    EXPECT_EQ(h->list[0].get(), copiedLabel);
    EXPECT_EQ(h->list[1].get(), other);
    // Redirecting must change the copy's references and leave the template's as they were.
    EXPECT_EQ(tmpl->GetComponent<Holder>()->label.get(), label);
}

TEST_F(LifecycleTest, SiblingOrderAndActiveInHierarchy) {
    Object *p = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
    world.engine().Build([&] {
        p = Object::Create("p");
        a = Object::Create("a", p);
        b = Object::Create("b", p);
        c = Object::Create("c", p);
    });
    // The order goes from a b c to c a b, and after the next move to c b a, which leaves b at
    // index 1.
    c->SetSiblingIndex(0);
    EXPECT_EQ(p->GetChild(0), c);
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(2), a);
    EXPECT_EQ(b->SiblingIndex(), 1);
    p->SetActive(false);
    // Hiding the parent leaves the child's own flag on; only the combined state turns false.
    // FindByPath still reaches the inactive child.
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_EQ(world.engine().FindByPath("p/b"), b);
}

// The one-pass reorder leaves the same order as moving each to the front in turn; removing many siblings in
// one frame keeps the survivors in order.
TEST_F(LifecycleTest, ManyChildrenReorderedAndRemovedTogether) {
    Object* p = nullptr;
    std::vector<Object*> kids;
    world.engine().Build([&] {
        p = Object::Create("p");
        for (int i = 0; i < 12; ++i) kids.push_back(Object::Create(std::to_string(i), p));
    });
    const std::vector<int> moved = {7, 2, 11, 5};
    std::vector<std::string> expected;
    {
        std::vector<std::string> names;
        for (int i = 0; i < 12; ++i) names.push_back(std::to_string(i));
        // Works out the expected order the slow way. Moving 7, 2, 11 and 5 to the front in turn
        // gives 5 11 2 7, then 0 1 3 4 6 8 9 10.
        for (int m : moved) {
            std::erase(names, std::to_string(m));
            names.insert(names.begin(), std::to_string(m));
        }
        expected = names;
    }
    std::vector<Object*> front;
    // Reversed, because the last one moved ends up first: the list passed is 5, 11, 2, 7.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) front.push_back(kids[static_cast<std::size_t>(*it)]);
    front.push_back(nullptr);  // not a child: ignored
    p->SetFirstSiblings(front);
    ASSERT_EQ(p->ChildCount(), 12u);
    for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(p->GetChild(i)->name(), expected[i]);

    for (int i = 0; i < 12; i += 3) Object::Destroy(kids[static_cast<std::size_t>(i)]);
    // Removal is deferred, so index 1 still counts the full list and names 11, which the loop
    // above did not pick. With 0, 3, 6 and 9 gone too, 5 2 7 1 4 8 10 remain.
    Object::Destroy(p->GetChild(1));
    world.Step();
    std::vector<std::string> left;
    for (const auto& c : p->children()) left.push_back(c->name());
    std::vector<std::string> want;
    for (std::size_t i = 0; i < 12; ++i)
        if (i != 1 && std::stoi(expected[i]) % 3 != 0) want.push_back(expected[i]);
    EXPECT_EQ(left, want);
    for (const auto& c : p->children()) EXPECT_EQ(c->parent(), p);
}

TEST_F(LifecycleTest, FindObjectOfTypeSeesOnlyActiveObjects) {
    Object* o = nullptr;
    world.engine().Build([&] {
        o = Object::Create("o");
        o->AddComponent<Holder>();
    });
    EXPECT_NE(world.engine().FindObjectOfType<Holder>(), nullptr);
    o->SetActive(false);
    // The search follows the active state at once, with no step between.
    EXPECT_EQ(world.engine().FindObjectOfType<Holder>(), nullptr);
}

}  // namespace
