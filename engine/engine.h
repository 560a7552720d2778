#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {

// The frame's hook points for systems living beside the components (input, tweens, drawing, capture).
enum class Hook { Input, Tweens, Draw, AfterDraw };

// Base for engine-wide services (input, audio, resources, ...) reached through Engine::Service<T>().
class Service {
public:
    virtual ~Service() = default;
};

// The world: object trees, component lifecycle, scenes, the frame loop and its clocks. One engine is current at
// a time (tests make their own); components reach it through Engine::Get().
//
// One frame: input -> Start calls -> Update calls -> sequences waiting for a frame, seconds or a condition ->
// named calls that are due -> tweens -> draw -> after draw -> sequences waiting for the end of the frame ->
// deferred removals -> pending scene load.
class Engine {
public:
    using SceneBuilder = std::function<void()>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();

    // Scenes.
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    // Replaces every non-persistent object at the end of this frame (at once when no frame is running).
    void LoadScene(int buildIndex);
    int ActiveSceneBuildIndex() const { return activeScene_; }
    bool HasScene(int buildIndex) const { return scenes_.count(buildIndex) != 0; }
    std::string SceneName(int buildIndex) const;
    // Builds objects with their lifecycle held back, then activates them together, as a scene load does.
    void Build(const std::function<void()>& builder);

    // The frame loop.
    void Step(float dt);
    void Shutdown();  // the app closes: disabled and destroyed calls for everything
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Clocks. Game time is scaled; real time is not.
    float DeltaTime() const { return delta_; }
    float UnscaledDeltaTime() const { return unscaledDelta_; }
    double Time() const { return time_; }
    double RealTime() const { return realTime_; }
    std::uint64_t FrameCount() const { return frame_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s; }

    // Lookups over loaded objects.
    const std::vector<std::shared_ptr<Object>>& Roots() const { return roots_; }
    Object* FindByPath(std::string_view path) const;
    template <class T>
    T* FindObjectOfType() const {
        for (auto* c : registry_)
            if (c && !c->destroyed_ && c->object_->activeInHierarchy() && !c->object_->IsPendingDestroy())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (auto* c : registry_)
            if (c && !c->destroyed_ && c->object_->activeInHierarchy())
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }

    void AddHook(Hook hook, std::function<void()> fn);

    template <class T>
    T& Service() {
        // Widgets ask every frame: a slot per service type saves the map's type-name comparisons.
        const std::size_t id = ServiceSlot<T>();
        if (id < fastServices_.size() && fastServices_[id]) return static_cast<T&>(*fastServices_[id]);
        auto& slot = services_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<T>();
        if (fastServices_.size() <= id) fastServices_.resize(id + 1, nullptr);
        fastServices_[id] = slot.get();
        return static_cast<T&>(*slot);
    }
    template <class T>
    void SetService(std::unique_ptr<class Service> s) {
        auto& slot = services_[std::type_index(typeid(T))];
        slot = std::move(s);
        const std::size_t id = ServiceSlot<T>();
        if (fastServices_.size() <= id) fastServices_.resize(id + 1, nullptr);
        fastServices_[id] = slot.get();
    }
    template <class T>
    bool HasService() const {
        return services_.count(std::type_index(typeid(T))) != 0;
    }

    // Timed sequences and named calls (used through Component).
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle h);
    void StopRoutines(Component* owner);
    bool IsRunning(RoutineHandle h) const;
    std::size_t RunningRoutineCount() const;
    void AddInvoke(Component* owner, const std::string& name, float delay, float rate, std::function<void()> fn);
    void CancelInvokes(Component* owner, const std::string* name);
    bool IsInvoking(const Component* owner, const std::string& name) const;

    // Used by objects and components.
    void AddRoot(std::shared_ptr<Object> root);
    std::shared_ptr<Object> TakeRoot(Object* root);
    void SetRootIndex(Object* root, int index);  // draw order among the roots
    void Register(Component* c);
    void Unregister(Component* c);
    void ActivateTree(Object* o);
    void DeactivateTree(Object* o);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void QueueRemoval(std::shared_ptr<Entity> e);
    bool LifecycleHeld() const { return holdLifecycle_ > 0; }
    int BuildingSceneId() const { return buildingScene_; }
    bool EndOfFrameReached() const { return inEndOfFrame_; }

private:
    struct Running {
        std::uint64_t id;
        Component* owner;
        Routine::Handle h;
        bool stopped = false;
        bool executing = false;
    };
    struct PendingInvoke {
        Component* owner;
        std::string name;
        double due;
        float rate;  // < 0: once
        std::uint64_t frame;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };

    void RunStarts();
    void RunUpdates();
    void ResumeRoutines(bool endOfFrame);
    bool Ready(const Routine::promise_type& p, bool endOfFrame) const;
    void Resume(Running& r);
    void RunInvokes();
    void ProcessRemovals();
    void ProcessSceneLoad();
    void DoLoadScene(int buildIndex);
    void RemoveObjectNow(Object* o);
    void RemoveComponentNow(Component* c);
    void CallDisable(Object* o);
    void CallDestroy(Object* o);
    void RunHooks(Hook hook);
    void CompactRegistry();

    std::vector<std::shared_ptr<Object>> roots_;
    std::vector<Component*> registry_;
    std::size_t registryHoles_ = 0;
    std::vector<Ref<Component>> startQueue_;
    std::vector<std::unique_ptr<Running>> routines_;
    std::vector<std::unique_ptr<PendingInvoke>> invokes_;
    std::vector<std::shared_ptr<Entity>> removals_;
    std::vector<std::shared_ptr<Object>> sweep_;  // parents whose removed children leave after the pass
    bool sweeping_ = false;
    std::map<int, SceneEntry> scenes_;
    std::map<Hook, std::vector<std::function<void()>>> hooks_;
    std::vector<class Service*> fastServices_;  // by ServiceSlot<T>(); owned by services_ (outlives it)
    std::map<std::type_index, std::unique_ptr<class Service>> services_;

    static std::size_t NextServiceSlot() {
        static std::size_t next = 0;
        return next++;
    }
    template <class T>
    static std::size_t ServiceSlot() {
        static const std::size_t id = NextServiceSlot();
        return id;
    }
    int activeScene_ = -1;
    int pendingScene_ = -1;
    int buildingScene_ = 0;
    int sceneCounter_ = 0;
    int holdLifecycle_ = 0;
    bool inFrame_ = false;
    bool inEndOfFrame_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    std::uint64_t frame_ = 0;
    std::uint64_t nextRoutineId_ = 0;
    float delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1;
    double time_ = 0, realTime_ = 0;
};

}  // namespace engine
