/*
 * Drives the world: it advances the clocks, calls components in a fixed order, resumes timed
 * sequences and swaps scenes. Activation and removal walk the object trees, while updates walk a
 * flat registry of components. Callbacks may change nearly anything during a walk, so the loops
 * work on copies or on a size taken beforehand, and entries are marked or nulled first and erased
 * later. Most removals and scene loads asked for during a frame wait until its end, when the
 * update and drawing passes are over.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/log.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
// Tolerance for rounding in the summed frame times, so a wait due on this frame does not slip to
// the next.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

Engine::Engine() { g_current = this; }

Engine::~Engine() {
    // Runs while this engine can still be reached through Get, since OnDisable and OnDestroy may
    // call it.
    Shutdown();
    roots_.clear();
    removals_.clear();
    // A newer engine may have become current in the meantime; it must stay so.
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Get() {
    assert(g_current && "no engine");
    return *g_current;
}
bool Engine::Exists() { return g_current != nullptr; }

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    scenes_[buildIndex] = {std::move(name), std::move(builder)};
}

std::string Engine::SceneName(int buildIndex) const {
    auto it = scenes_.find(buildIndex);
    return it == scenes_.end() ? std::string{} : it->second.name;
}

void Engine::LoadScene(int buildIndex) {
    if (!scenes_.count(buildIndex)) {
        Log::Error("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // One pending slot is kept, so the last request made in a frame wins.
    if (inFrame_)
        pendingScene_ = buildIndex;
    else
        DoLoadScene(buildIndex);
}

void Engine::Build(const std::function<void()>& builder) {
    const std::size_t before = roots_.size();
    ++holdLifecycle_;
    builder();
    --holdLifecycle_;
    // A nested build leaves activation to the outermost one, whose starting count also covers the
    // roots added here.
    if (holdLifecycle_ > 0) return;
    // Gathered before activating, because Awake and OnEnable may add or reorder roots.
    std::vector<Object*> made;
    for (std::size_t i = before; i < roots_.size(); ++i) made.push_back(roots_[i].get());
    for (Object* o : made)
        if (!o->removed_ && o->activeSelf()) ActivateTree(o);
}

void Engine::DoLoadScene(int buildIndex) {
    // The copy keeps the walk valid while RemoveObjectNow erases from roots_.
    const auto snapshot = roots_;
    for (const auto& r : snapshot)
        if (!r->persistent_ && !r->removed_) RemoveObjectNow(r.get());
    activeScene_ = buildIndex;
    // A serial number, not the build index: loading the same scene twice gives its roots different
    // ids.
    buildingScene_ = ++sceneCounter_;
    Build(scenes_.at(buildIndex).builder);
}

void Engine::Step(float dt) {
    inFrame_ = true;
    inEndOfFrame_ = false;
    ++frame_;
    unscaledDelta_ = dt;
    delta_ = dt * timeScale_;
    time_ += delta_;
    realTime_ += dt;

    RunHooks(Hook::Input);
    // Starts come before updates, so a component queued since the last frame gets Start and its
    // first Update in the same frame.
    RunStarts();
    RunUpdates();
    ResumeRoutines(false);
    RunInvokes();
    RunHooks(Hook::Tweens);
    RunHooks(Hook::Draw);
    RunHooks(Hook::AfterDraw);
    inEndOfFrame_ = true;
    ResumeRoutines(true);
    ProcessRemovals();
    ProcessSceneLoad();
    // Compacting moves registry entries, so it waits until the update walk over their indices has
    // ended.
    CompactRegistry();
    inFrame_ = false;
}

void Engine::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    const auto snapshot = roots_;
    // The disable pass covers the whole world before the first OnDestroy, so no tree is torn down
    // while another is still enabled.
    for (const auto& r : snapshot) CallDisable(r.get());
    for (const auto& r : snapshot) CallDestroy(r.get());
    for (auto& r : routines_)
        if (!r->stopped) {
            r->h.destroy();
            r->stopped = true;
        }
    routines_.clear();
    invokes_.clear();
}

Object* Engine::FindByPath(std::string_view path) const {
    const auto slash = path.find('/');
    // "Canvas/Panel/Button" splits into head "Canvas" and rest "Panel/Button". If one root of that
    // name lacks the rest, the search goes on to the next root.
    const auto head = path.substr(0, slash);
    const auto rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& r : roots_) {
        if (r->name() != head || r->removed_) continue;
        if (auto* found = r->Find(rest)) return found;
    }
    return nullptr;
}

void Engine::AddHook(Hook hook, std::function<void()> fn) { hooks_[hook].push_back(std::move(fn)); }

void Engine::RunHooks(Hook hook) {
    auto it = hooks_.find(hook);
    if (it == hooks_.end()) return;
    // A hook may add hooks (a widget woken by a click installs the UI); ones added to this hook wait a frame.
    const std::size_t n = it->second.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copied because adding a hook can reallocate the vector and move the function while it
        // runs.
        const auto fn = it->second[i];
        fn();
    }
}

// --- lifecycle -------------------------------------------------------------------------------------------

void Engine::AddRoot(std::shared_ptr<Object> root) {
    root->sceneId_ = holdLifecycle_ > 0 ? buildingScene_ : sceneCounter_;
    roots_.push_back(std::move(root));
}

std::shared_ptr<Object> Engine::TakeRoot(Object* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [root](const auto& r) { return r.get() == root; });
    if (it == roots_.end()) return nullptr;
    auto keep = *it;
    roots_.erase(it);
    return keep;
}

void Engine::SetRootIndex(Object* root, int index) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [root](const auto& r) { return r.get() == root; });
    if (it == roots_.end()) return;
    auto keep = *it;
    roots_.erase(it);
    // The position counts the list without this root: moving A to 2 in A, B, C, D gives B, C, A,
    // D. Out-of-range values go to the nearest end.
    const auto pos = std::clamp<std::size_t>(index < 0 ? 0 : static_cast<std::size_t>(index), 0, roots_.size());
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(keep));
}

void Engine::Register(Component* c) {
    c->registryIndex_ = registry_.size();
    registry_.push_back(c);
}

void Engine::Unregister(Component* c) {
    if (c->registryIndex_ < registry_.size() && registry_[c->registryIndex_] == c) {
        // Leaves a hole instead of erasing, so the other components' indices stay right and a
        // running update walk skips nothing.
        registry_[c->registryIndex_] = nullptr;
        ++registryHoles_;
    }
    c->registryIndex_ = static_cast<std::size_t>(-1);
}

void Engine::CompactRegistry() {
    // Compacts at 64 holes or more, if they make up at least half the registry: 64 holes in 100
    // entries qualify, 64 in 200 do not.
    if (registryHoles_ < 64 || registryHoles_ * 2 < registry_.size()) return;
    std::size_t out = 0;
    for (auto* c : registry_) {
        if (!c) continue;
        c->registryIndex_ = out;
        registry_[out++] = c;
    }
    registry_.resize(out);
    registryHoles_ = 0;
}

void Engine::EnableComponent(Component* c) {
    if (c->destroyed_) return;
    if (!c->awoken_) {
        // Flags are set before the callbacks, so a nested activation cannot call Awake or OnEnable
        // twice. Awake runs even on a disabled component; OnEnable does not.
        c->awoken_ = true;
        c->Awake();
        if (!c->object_->activeInHierarchy()) return;  // Awake may hide its own object
    }
    if (c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        c->OnEnable();
        // Switching off and on before Start can queue a component twice; RunStarts skips the
        // second entry through started_.
        if (!c->started_) startQueue_.emplace_back(c);
    }
}

void Engine::DisableComponent(Component* c) {
    if (!c->enableCalled_) return;
    c->enableCalled_ = false;
    c->OnDisable();
}

void Engine::ActivateTree(Object* o) {
    if (o->removed_ || !o->activeInHierarchy()) return;
    // Copies, because callbacks may add or remove components and children. The parent check below
    // passes over a child that was moved away in the meantime.
    const auto comps = o->components_;
    for (const auto& c : comps) {
        EnableComponent(c.get());
        if (!o->activeInHierarchy()) return;
    }
    const auto kids = o->children_;
    for (const auto& ch : kids)
        if (ch->activeSelf_ && ch->parent_ == o) ActivateTree(ch.get());
}

void Engine::DeactivateTree(Object* o) {
    const auto comps = o->components_;
    for (const auto& c : comps) DisableComponent(c.get());
    const auto kids = o->children_;
    // Children switched off themselves were not active before, so their subtrees are left alone.
    for (const auto& ch : kids)
        if (ch->activeSelf_) DeactivateTree(ch.get());
}

void Engine::CallDisable(Object* o) {
    const auto comps = o->components_;
    for (const auto& c : comps) DisableComponent(c.get());
    const auto kids = o->children_;
    for (const auto& ch : kids)
        if (ch->parent_ == o) CallDisable(ch.get());
}

void Engine::CallDestroy(Object* o) {
    // Set before OnDestroy runs, so path lookups and updates already pass over the object.
    o->removed_ = true;
    o->pendingDestroy_ = true;
    const auto comps = o->components_;
    for (const auto& c : comps) {
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        if (c->awoken_) c->OnDestroy();
        // Stopped after OnDestroy, so sequences and calls started inside it end as well.
        StopRoutines(c.get());
        CancelInvokes(c.get(), nullptr);
        Unregister(c.get());
    }
    const auto kids = o->children_;
    for (const auto& ch : kids)
        if (ch->parent_ == o) CallDestroy(ch.get());
}

void Engine::RemoveObjectNow(Object* o) {
    // Holds the object alive, since leaving its parent or the roots may drop the last other
    // reference.
    auto keep = o->shared_from_this();
    CallDisable(o);
    CallDestroy(o);
    if (Object* p = o->parent_) {
        // The cleared parent is also the mark by which ProcessRemovals finds the children to
        // erase.
        o->parent_ = nullptr;
        if (sweeping_) {
            // Siblings removed together leave their parent in one pass at the end (see ProcessRemovals).
            if (!p->sweepChildren_) {
                p->sweepChildren_ = true;
                sweep_.push_back(std::static_pointer_cast<Object>(p->shared_from_this()));
            }
        } else {
            std::erase_if(p->children_, [o](const auto& c) { return c.get() == o; });
        }
    } else {
        TakeRoot(o);
    }
}

void Engine::RemoveComponentNow(Component* c) {
    auto keep = c->shared_from_this();
    DisableComponent(c);
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
    StopRoutines(c);
    CancelInvokes(c, nullptr);
    Unregister(c);
    c->object_->roles_.Remove(c);
    std::erase_if(c->object_->components_, [c](const auto& x) { return x.get() == c; });
}

void Engine::QueueRemoval(std::shared_ptr<Entity> e) { removals_.push_back(std::move(e)); }

void Engine::ProcessRemovals() {
    // Disabled and destroyed calls may queue further removals; those are handled in the same pass.
    sweeping_ = true;
    for (std::size_t i = 0; i < removals_.size(); ++i) {
        // Holds its own reference, as a callback that queues another removal may reallocate the
        // list.
        auto e = removals_[i];
        if (auto* o = dynamic_cast<Object*>(e.get())) {
            if (!o->removed_) RemoveObjectNow(o);
        } else if (auto* c = dynamic_cast<Component*>(e.get())) {
            if (!c->destroyed_) RemoveComponentNow(c);
        }
    }
    sweeping_ = false;
    // One pass per parent, so removing k siblings costs O(children) rather than O(k * children).
    for (auto& p : sweep_) {
        p->sweepChildren_ = false;
        std::erase_if(p->children_, [raw = p.get()](const auto& c) { return c->parent_ != raw; });
    }
    sweep_.clear();
    removals_.clear();
}

void Engine::ProcessSceneLoad() {
    if (pendingScene_ < 0) return;
    // Cleared before loading, so a LoadScene called from the new scene's Awake stays pending for
    // the next frame instead of being lost.
    const int next = std::exchange(pendingScene_, -1);
    DoLoadScene(next);
}

void Engine::RunStarts() {
    // Taken out first: components enabled by a Start call go into the fresh queue and start next
    // frame.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& ref : queue) {
        Component* c = ref.get();
        if (!c || c->started_ || c->destroyed_ || !c->enableCalled_ || c->object_->pendingDestroy_) continue;
        c->started_ = true;
        c->Start();
    }
}

void Engine::RunUpdates() {
    // The size is fixed up front, so components registered during the pass are not visited in it.
    for (std::size_t i = 0, n = registry_.size(); i < n; ++i) {
        Component* c = registry_[i];
        if (c && c->started_ && c->enableCalled_ && !c->object_->pendingDestroy_) c->Update();
    }
}

// --- timed sequences -------------------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    // Held by pointer so that the reference below survives growth of routines_ when the sequence
    // starts others.
    auto r = std::make_unique<Running>(Running{++nextRoutineId_, owner, h});
    Running& ref = *r;
    routines_.push_back(std::move(r));
    // The sequence runs at once up to its first wait. If it finishes or fails there, the caller
    // gets an empty handle.
    Resume(ref);
    return ref.stopped ? RoutineHandle{} : RoutineHandle{ref.id};
}

void Engine::Resume(Running& r) {
    r.executing = true;
    r.h.resume();
    r.executing = false;
    auto& p = r.h.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            Log::Error(std::string("timed sequence failed: ") + ex.what());
        } catch (...) {
            Log::Error("timed sequence failed");
        }
        r.stopped = true;
    }
    // Also covers a sequence stopped while it ran: its frame may be destroyed only now that it is
    // suspended.
    if (r.stopped || r.h.done()) {
        r.h.destroy();
        r.stopped = true;
    }
}

bool Engine::Ready(const Routine::promise_type& p, bool endOfFrame) const {
    using W = Routine::promise_type::Wait;
    // A wait begun earlier in this frame can end in the same frame, unless afterEndOfFrame is set;
    // then it needs a later one.
    if (p.wait == W::EndOfFrame) return endOfFrame && (frame_ > p.frame || !p.afterEndOfFrame);
    // The other waits last at least until the next frame, even one of zero seconds.
    if (endOfFrame || frame_ <= p.frame) return false;
    switch (p.wait) {
        case W::Seconds: return time_ + kTimeEpsilon >= p.resumeAt;
        case W::RealSeconds: return realTime_ + kTimeEpsilon >= p.resumeAt;
        case W::Frame: return true;
        case W::Until: return !p.until || p.until();
        default: return true;
    }
}

void Engine::ResumeRoutines(bool endOfFrame) {
    // Sequences started by those resumed here are appended beyond n and already ran to their first
    // wait. Erasing comes after the loop so that indices hold.
    for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
        Running& r = *routines_[i];
        if (r.stopped || r.executing) continue;
        if (!Ready(r.h.promise(), endOfFrame)) continue;
        Resume(r);
    }
    std::erase_if(routines_, [](const auto& r) { return r->stopped && !r->executing; });
}

void Engine::StopRoutine(RoutineHandle h) {
    for (auto& r : routines_) {
        if (r->id != h.id || r->stopped) continue;
        if (!r->executing) r->h.destroy();
        r->stopped = true;
        // A sequence stopping itself is destroyed once it suspends (Resume handles that).
    }
}

void Engine::StopRoutines(Component* owner) {
    for (auto& r : routines_) {
        if (r->owner != owner || r->stopped) continue;
        if (!r->executing) r->h.destroy();
        r->stopped = true;
    }
}

bool Engine::IsRunning(RoutineHandle h) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [h](const auto& r) { return r->id == h.id && !r->stopped; });
}

std::size_t Engine::RunningRoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->stopped; }));
}

// --- named calls -----------------------------------------------------------------------------------------

void Engine::AddInvoke(Component* owner, const std::string& name, float delay, float rate,
                       std::function<void()> fn) {
    // The frame number is stored so that even a zero delay waits for a later frame.
    invokes_.push_back(std::make_unique<PendingInvoke>(
        PendingInvoke{owner, name, time_ + delay, rate, frame_, std::move(fn)}));
}

void Engine::CancelInvokes(Component* owner, const std::string* name) {
    // Marks without erasing, since this may be called from inside a running named call.
    for (auto& inv : invokes_)
        if (inv->owner == owner && (!name || inv->name == *name)) inv->cancelled = true;
}

bool Engine::IsInvoking(const Component* owner, const std::string& name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const auto& inv) {
        return inv->owner == owner && inv->name == name && !inv->cancelled;
    });
}

void Engine::RunInvokes() {
    for (std::size_t i = 0, n = invokes_.size(); i < n; ++i) {
        PendingInvoke& inv = *invokes_[i];
        if (inv.cancelled || frame_ <= inv.frame || time_ + kTimeEpsilon < inv.due) continue;
        if (inv.rate < 0) {
            // Marked before the call, so IsInvoking is already false inside it and the call may
            // schedule itself again under the same name.
            inv.cancelled = true;
        } else if (inv.rate == 0) {
            // A zero rate leaves the due time in the past and uses the frame number to allow one
            // call per frame.
            inv.frame = frame_;
        } else {
            // Counts from the due time, not the current time, so delays do not add up: due 1.0
            // with rate 0.5, run at 1.2, is next due at 1.5. After a long frame, missed calls
            // catch up one per frame.
            inv.due += inv.rate;
        }
        auto fn = inv.fn;  // the call may cancel or add invokes
        fn();
    }
    std::erase_if(invokes_, [](const auto& inv) { return inv->cancelled; });
}

}  // namespace engine
