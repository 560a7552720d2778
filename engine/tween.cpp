/*
 * Moves values over time, one by one or in sequences. An engine hook has TweenSystem step its
 * active tweens; Step adds the frame's time and calls Goto, which turns a time into a loop and a
 * position from 0 to 1 for Render to show. A Sequence is itself a tween whose Render calls Goto on
 * its steps, so the system leaves nested tweens alone and they finish with their sequence. The
 * functions in Tweens build tweens, bind them to an object and register them. Callbacks may kill
 * or add tweens in the middle of a pass, and the loops here are built to allow for that.
 */
#include "engine/tween.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"

namespace engine {

namespace {
// A step that ends within this many seconds of a boundary counts as reaching it, so sums of a fixed frame
// time land on the frame a person would expect.
constexpr double kSnap = 1e-5;
}  // namespace

// The ends are pinned to exactly 0 and 1, whatever the curve gives there. In between, the back
// curves leave that range: InBack dips below 0 and OutBack rises above 1.
float Evaluate(Ease ease, float u) {
    if (u <= 0) return 0;
    if (u >= 1) return 1;
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear:
            return E::linear.run(u, 0.0f, 1.0f);
        case Ease::InQuad:
            return E::quadraticIn.run(u, 0.0f, 1.0f);
        case Ease::OutQuad:
            return E::quadraticOut.run(u, 0.0f, 1.0f);
        case Ease::InOutQuad:
            return E::quadraticInOut.run(u, 0.0f, 1.0f);
        case Ease::InCubic:
            return E::cubicIn.run(u, 0.0f, 1.0f);
        case Ease::OutCubic:
            return E::cubicOut.run(u, 0.0f, 1.0f);
        case Ease::InSine:
            return E::sinusoidalIn.run(u, 0.0f, 1.0f);
        case Ease::OutSine:
            return E::sinusoidalOut.run(u, 0.0f, 1.0f);
        case Ease::InOutSine:
            return E::sinusoidalInOut.run(u, 0.0f, 1.0f);
        case Ease::InExpo:
            return E::exponentialIn.run(u, 0.0f, 1.0f);
        case Ease::OutExpo:
            return E::exponentialOut.run(u, 0.0f, 1.0f);
        case Ease::InBack:
            return E::backIn.run(u, 0.0f, 1.0f);
        case Ease::OutBack:
            return E::backOut.run(u, 0.0f, 1.0f);
    }
    return u;
}

// --- Tween ----------------------------------------------------------------------------------------------

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops;
    loopType_ = type;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
    onKill_ = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    target_ = target;
    bound_ = target != nullptr;
    return *this;
}

// The delay counts once, not per loop: a delay of 0.5 and three loops of 2 seconds make 6.5. An
// endless tween of zero length has no infinite total, so it can end.
float Tween::TotalDuration() const {
    const float d = Duration();
    if (loops_ < 0 && d > 0) return kInfinity;
    return delay_ + d * static_cast<float>(LoopCount());
}

// Shows the tween at time t, delay included, and returns whether that is its end. It leaves
// elapsed_ alone, so a sequence can drive it by its own clock, backwards too. With a delay of 1, a
// duration of 2 and three Yoyo loops, t = 4.5 is 1.75 loops in: loop 1, running back, so u is 1 -
// 0.75 = 0.25.
bool Tween::Goto(double t) {
    if (TargetGone()) return false;
    if (t < delay_ - kSnap) {
        // Only a sequence playing backwards gets here after the start: show the start again.
        if (begun_) Render(0);
        return false;
    }
    // Begin waits until the delay has passed, so a shake reads its resting value then and not when
    // it was made.
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    const double d = Duration();
    const double total = TotalDuration();
    const bool done = d <= 0 || (std::isfinite(total) && t >= total - kSnap);
    float u = 1;
    if (done && d > 0) {
        // At the very end the division would name a loop past the last, so the last one is set by
        // hand. Yoyo ends back at the start after an even number of loops.
        loopIndex_ = LoopCount() - 1;
        u = loopType_ == LoopType::Yoyo && LoopCount() % 2 == 0 ? 0.0f : 1.0f;
    } else if (!done) {
        const double pos = std::max(0.0, t - delay_) / d;
        // A time just short of a loop's end counts as the next loop: with a duration of 1 and no
        // delay, 1.999995 gives index 2, and the slightly negative fraction is clamped to 0.
        const double index = std::floor(pos + kSnap / d);
        const double frac = std::clamp(pos - index, 0.0, 1.0);
        loopIndex_ = static_cast<long>(index);
        const bool back = loopType_ == LoopType::Yoyo && loopIndex_ % 2 == 1;
        u = static_cast<float>(back ? 1 - frac : frac);
    }
    Render(u);
    if (onUpdate_) onUpdate_();
    if (done && !completed_) {
        // Set before the callback runs, so neither a Kill(true) inside it nor a sequence replaying
        // this tween calls it again.
        completed_ = true;
        if (onComplete_) onComplete_();
    }
    return done;
}

// Returns the time it did not use: all of dt when already finished, 0 while running, and the
// overshoot on ending. A tween of 1 second at 0.95 given 0.1 returns 0.05.
float Tween::Step(float dt) {
    if (!active_) return dt;
    if (TargetGone()) {
        Finish();
        return 0;
    }
    elapsed_ += dt;
    const bool done = Goto(elapsed_);
    // A callback inside Goto may have killed the tween, which has then finished already.
    if (!active_ || !done) return 0;
    const double left = elapsed_ - TotalDuration();
    Finish();
    return static_cast<float>(std::max(0.0, left));
}

// With `complete` the tween jumps to its end and OnComplete runs if it has not yet. An endless
// tween has no end time, so it is shown at position 1 instead. When the target is gone nothing is
// rendered.
void Tween::Kill(bool complete) {
    if (!active_) return;
    if (complete && !completed_ && !TargetGone()) {
        const float total = TotalDuration();
        if (std::isfinite(total)) {
            Goto(total);
        } else {
            Render(1);
            completed_ = true;
            if (onComplete_) onComplete_();
        }
    }
    Finish();
}

// The one way out, for a natural end as well as a kill, so OnKill runs in both cases. active_ is
// cleared first, which makes a Kill from within a callback return at once. Dropping the callbacks
// also frees what they captured.
void Tween::Finish() {
    if (!active_) return;
    active_ = false;
    OnFinish();
    if (auto fn = std::move(onKill_)) fn();
    onComplete_ = nullptr;
    onUpdate_ = nullptr;
}

// --- Shake ----------------------------------------------------------------------------------------------

ShakeTween::ShakeTween(std::function<Vec3()> get, std::function<void(Vec3)> set, float duration,
                       Vec3 strength, int vibrato)
    : get_(std::move(get)),
      set_(std::move(set)),
      duration_(duration),
      strength_(strength),
      vibrato_(vibrato) {}

// Picks random offsets that fade out. A vibrato of 10 over 0.5 seconds gives 5 points with fades
// 1, 0.75, 0.5 and 0.25, and the last stays zero so the shake comes home. Two points are the
// least, which keeps n - 1 above zero.
void ShakeTween::Begin() {
    start_ = get_();
    const int n = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato_) * duration_)));
    points_.assign(static_cast<std::size_t>(n), Vec3{});
    for (int i = 0; i + 1 < n; ++i) {
        const float fade = static_cast<float>(n - 1 - i) / static_cast<float>(n - 1);
        points_[i] = {Random::Range(-1.0f, 1.0f) * strength_.x * fade,
                      Random::Range(-1.0f, 1.0f) * strength_.y * fade,
                      Random::Range(-1.0f, 1.0f) * strength_.z * fade};
    }
}

// Runs from point to point, starting at no offset. With 5 points, p = 0.5 lands at 2.5: halfway
// from points_[1] to points_[2]. The end sets the start value exactly.
void ShakeTween::Render(float u) {
    const float p = Evaluate(ease(), u);
    if (p >= 1 || points_.empty()) return set_(start_);
    const float n = static_cast<float>(points_.size());
    const auto seg = std::min(points_.size() - 1, static_cast<std::size_t>(p * n));
    const Vec3 from = seg == 0 ? Vec3{} : points_[seg - 1];
    set_(start_ + Vec3::Lerp(from, points_[seg], p * n - static_cast<float>(seg)));
}

// --- Sequence -------------------------------------------------------------------------------------------

void Sequence::Place(float at, Tween& tween) {
    // The flag makes TweenSystem stop stepping the tween and drop it; the handle in the entry
    // keeps it alive.
    tween.nested_ = true;
    if (tween.loops_ < 0) {
        Log::Warning("Tweens: a tween with endless loops plays once inside a sequence");
        // An endless tween would make the sequence's length infinite.
        tween.loops_ = 1;
    }
    Entry e{at, tween.Handle(), nullptr};
    // Inserts behind steps with the same time, so ties run in the order they were added.
    auto pos =
        std::upper_bound(steps_.begin(), steps_.end(), at, [](float a, const Entry& s) { return a < s.at; });
    steps_.insert(pos, std::move(e));
    // The tween's length is read here, so set its delay and loops before adding it; later changes
    // do not lengthen the sequence.
    length_ = std::max(length_, at + tween.TotalDuration());
}

// Append moves the point where Join starts. Appending 1 second, appending 2 and joining 3 starts
// them at 0, 1 and 1, for a length of 4.
Sequence& Sequence::Append(Tween& tween) {
    lastAppend_ = length_;
    Place(length_, tween);
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    Place(lastAppend_, tween);
    return *this;
}

Sequence& Sequence::Insert(float at, Tween& tween) {
    lastAppend_ = at;
    Place(at, tween);
    return *this;
}

// lastAppend_ stays put, so a Join after the interval still starts with the last appended or
// inserted tween.
Sequence& Sequence::AppendInterval(float seconds) {
    length_ += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    return InsertCallback(length_, std::move(fn));
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    auto pos =
        std::upper_bound(steps_.begin(), steps_.end(), at, [](float a, const Entry& s) { return a < s.at; });
    steps_.insert(pos, Entry{at, nullptr, std::move(fn)});
    length_ = std::max(length_, at);
    return *this;
}

// A sequence also answers for the objects its steps move, so killing the tweens of one such object
// ends the whole sequence.
bool Sequence::Targets(const Object* o) const {
    if (Tween::Targets(o)) return true;
    return std::any_of(steps_.begin(), steps_.end(),
                       [o](const Entry& s) { return s.tween && s.tween->Targets(o); });
}

void Sequence::Render(float u) {
    // Curves that overshoot are held to the sequence's length.
    const double pos = std::min<double>(Evaluate(ease(), u) * length_, length_);
    if (loopIndex() != shownLoop_) {
        shownLoop_ = loopIndex();
        // A restarted loop arms every step again. In Yoyo only callbacks are armed, and only on
        // even loops, which run forwards; tweens there update their own mark below.
        const bool restart = loopType() == LoopType::Restart;
        for (auto& s : steps_)
            if (restart || (!s.tween && loopIndex() % 2 == 0)) s.done = false;
    }
    // A callback may kill the sequence, and the remaining steps must then not run.
    for (std::size_t i = 0; i < steps_.size() && IsActive(); ++i) {
        Entry& s = steps_[i];
        if (!s.tween) {
            if (!s.done && s.at <= pos + kSnap) {
                s.done = true;
                if (s.callback) s.callback();
            }
            continue;
        }
        if (!s.tween->IsActive()) continue;
        const double local = pos - s.at;
        const bool pastEnd = local >= s.tween->TotalDuration() - kSnap;
        // A tween past its end is shown there once and then left alone, so it does not overwrite a
        // later step that moves the same value. Playing back into it clears the mark.
        if (pastEnd && s.done) continue;
        s.done = pastEnd;
        s.tween->Goto(local);
    }
}

void Sequence::OnFinish() {
    for (auto& s : steps_)
        if (s.tween) s.tween->Finish();
}

// --- TweenSystem ----------------------------------------------------------------------------------------

void TweenSystem::EnsureHooked(Engine& engine) {
    // Both InstallTweens and Add come here; a second hook would step every tween twice.
    if (hooked_) return;
    hooked_ = true;
    engine.AddHook(Hook::Tweens, [&engine] { engine.Service<TweenSystem>().Step(engine.DeltaTime()); });
}

void TweenSystem::Add(std::shared_ptr<Tween> tween) {
    EnsureHooked(Engine::Get());
    tweens_.push_back(std::move(tween));
}

void TweenSystem::Step(float dt) {
    // Tweens made by callbacks during this pass start with the next frame.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The copy keeps the tween alive and in reach if a callback adds tweens and the vector
        // reallocates.
        const auto t = tweens_[i];
        if (!t->nested_ && t->IsActive()) t->Step(dt);
    }
    // Removal waits for the end of the pass; killing only marks a tween inactive, so the indexes
    // above stay valid.
    std::erase_if(tweens_, [](const auto& t) { return t->nested_ || !t->IsActive(); });
}

int TweenSystem::Kill(const Object* target, bool complete) {
    int killed = 0;
    // Callbacks may add tweens while this runs; those are not in the copy and live on.
    const auto snapshot = tweens_;
    for (const auto& t : snapshot)
        if (!t->nested_ && t->IsActive() && t->Targets(target)) {
            t->Kill(complete);
            ++killed;
        }
    return killed;
}

void TweenSystem::KillAll() {
    const auto snapshot = tweens_;
    for (const auto& t : snapshot)
        if (!t->nested_) t->Kill();
}

bool TweenSystem::IsTweening(const Object* target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [target](const auto& t) {
        return !t->nested_ && t->IsActive() && t->Targets(target);
    });
}

std::size_t TweenSystem::Count() const {
    return static_cast<std::size_t>(std::count_if(
        tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->nested_ && t->IsActive(); }));
}

void InstallTweens(Engine& engine) {
    engine.Service<TweenSystem>().EnsureHooked(engine);
}

// --- Tweens ---------------------------------------------------------------------------------------------

namespace Tweens {

// Unless a handle is kept, the reference is good only until the Step that removes the finished
// tween.
Tween& Add(std::shared_ptr<Tween> tween) {
    Tween& t = *tween;
    Engine::Get().Service<TweenSystem>().Add(std::move(tween));
    return t;
}

namespace {
template <class T>
Tween& Bound(Object* o, std::function<T()> get, std::function<void(T)> set, T to, float duration) {
    auto t = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), to, duration);
    t->SetTarget(o);
    return Add(std::move(t));
}
}  // namespace

Tween& Move(Object* o, Vec3 to, float duration) {
    // The lambdas do not test r; they rely on Goto checking for a lost target before it renders.
    // The other functions bound to an object do the same.
    Ref<Object> r(o);
    return Bound<Vec3>(
        o, [r] { return r->position(); }, [r](Vec3 v) { r->SetPosition(v); }, to, duration);
}

Tween& LocalMove(Object* o, Vec3 to, float duration) {
    Ref<Object> r(o);
    return Bound<Vec3>(
        o, [r] { return r->localPosition(); }, [r](Vec3 v) { r->SetLocalPosition(v); }, to, duration);
}

Tween& Scale(Object* o, Vec3 to, float duration) {
    Ref<Object> r(o);
    return Bound<Vec3>(
        o, [r] { return r->localScale(); }, [r](Vec3 v) { r->SetLocalScale(v); }, to, duration);
}

Tween& Scale(Object* o, float to, float duration) {
    return Scale(o, Vec3{to, to, to}, duration);
}

Tween& Rotate(Object* o, float degrees, float duration) {
    Ref<Object> r(o);
    return Bound<float>(
        o, [r] { return r->rotation(); }, [r](float v) { r->SetRotation(v); }, degrees, duration);
}

Tween& ShakePosition(Object* o, float duration, Vec3 strength, int vibrato) {
    Ref<Object> r(o);
    auto t =
        std::make_shared<ShakeTween>([r] { return r->localPosition(); },
                                     [r](Vec3 v) { r->SetLocalPosition(v); }, duration, strength, vibrato);
    t->SetTarget(o);
    t->SetEase(Ease::Linear);
    return Add(std::move(t));
}

Tween& ShakePosition(Object* o, float duration, float strength, int vibrato) {
    return ShakePosition(o, duration, Vec3{strength, strength, strength}, vibrato);
}

// The angle travels in z through a shake made for vectors; x and y have no strength and stay 0.
Tween& ShakeRotation(Object* o, float duration, float degrees, int vibrato) {
    Ref<Object> r(o);
    auto t = std::make_shared<ShakeTween>(
        [r] {
            return Vec3{0, 0, r->rotation()};
        },
        [r](Vec3 v) { r->SetRotation(v.z); }, duration, Vec3{0, 0, degrees}, vibrato);
    t->SetTarget(o);
    t->SetEase(Ease::Linear);
    return Add(std::move(t));
}

Tween& Value(float from, float to, float duration, std::function<void(float)> set) {
    return Value(nullptr, from, to, duration, std::move(set));
}

Tween& Value(Object* owner, float from, float to, float duration, std::function<void(float)> set) {
    // There is no getter, so From has to supply the start value.
    auto t = std::make_shared<ValueTween<float>>(nullptr, std::move(set), to, duration);
    t->From(from);
    t->SetTarget(owner);
    return Add(std::move(t));
}

Tween& To(Object* owner, std::function<float()> get, std::function<void(float)> set, float to,
          float duration) {
    return Bound<float>(owner, std::move(get), std::move(set), to, duration);
}

Tween& Alpha(Object* owner, std::function<float()> get, std::function<void(float)> set, float to,
             float duration) {
    return To(owner, std::move(get), std::move(set), to, duration);
}

Sequence& NewSequence(Object* owner) {
    auto s = std::make_shared<Sequence>();
    s->SetTarget(owner);
    Sequence& ref = *s;
    // The sequence is registered while still empty, so give it its steps before the next Step,
    // where a length of 0 counts as done.
    Add(std::move(s));
    return ref;
}

int Kill(Object* o, bool complete) {
    return Engine::Get().Service<TweenSystem>().Kill(o, complete);
}

bool IsTweening(const Object* o) {
    return Engine::Get().Service<TweenSystem>().IsTweening(o);
}

}  // namespace Tweens

}  // namespace engine
