#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Object;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InBack,
    OutBack
};
// Eased progress for u in 0..1; always exactly 0 at u <= 0 and exactly 1 at u >= 1.
float Evaluate(Ease ease, float u);

enum class LoopType { Restart, Yoyo };

// Something that changes over time. Tweens are driven by local time: Step(dt) moves it on and hands back the
// part of dt left over once it ended, so a tween that ends mid-frame gives the rest to whatever comes next.
// Created through Tweens::...; held by the TweenSystem until it ends or is killed. Keep Handle() to hold one
// across frames.
class Tween : public std::enable_shared_from_this<Tween> {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    // loops < 0: without end. A yoyo loop plays the way back as one loop of its own.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& OnComplete(std::function<void()> fn);
    // Called once when the tween goes away for any reason: completed, killed, or its object destroyed.
    Tween& OnKill(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    // Binds the tween's life to an object: once it is destroyed the tween dies without completing.
    Tween& SetTarget(Object* target);

    // Stops where it is; with `complete` it first jumps to its end and calls the completion callback.
    void Kill(bool complete = false);
    bool IsActive() const { return active_; }
    bool IsComplete() const { return completed_; }
    Object* Target() const { return target_.get(); }
    float Delay() const { return delay_; }
    // One loop, without the delay.
    virtual float Duration() const = 0;
    // Delay plus every loop; infinite for endless loops.
    float TotalDuration() const;
    float Elapsed() const { return static_cast<float>(elapsed_); }
    std::shared_ptr<Tween> Handle() { return shared_from_this(); }

    // Moves local time on by dt; returns the time not used (0 while still running).
    float Step(float dt);
    // Shows the tween at local time t (delay included). Returns whether t reaches its end.
    bool Goto(double t);

    virtual bool Targets(const Object* o) const { return o && target_.get() == o; }
    bool TargetGone() const { return bound_ && (!target_ || target_->IsPendingDestroy()); }

  protected:
    Tween() = default;
    // The first time the tween shows after its delay: capture start values here.
    virtual void Begin() {}
    // u is the un-eased progress through one loop, 0..1, already turned around on a yoyo's way back.
    virtual void Render(float u) = 0;
    // Called once when the tween goes away.
    virtual void OnFinish() {}
    Ease ease() const { return ease_; }
    LoopType loopType() const { return loopType_; }
    long loopIndex() const { return loopIndex_; }

  private:
    friend class Sequence;
    friend class TweenSystem;
    void Finish();
    int LoopCount() const { return loops_ == 0 ? 1 : loops_; }

    Ref<Object> target_;
    bool bound_ = false;
    float delay_ = 0;
    Ease ease_ = Ease::OutQuad;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    std::function<void()> onComplete_, onKill_, onUpdate_;
    double elapsed_ = 0;
    bool active_ = true;
    bool begun_ = false;
    bool completed_ = false;
    bool nested_ = false;
    long loopIndex_ = 0;
};

// A tween of one value between a start (captured when it begins, unless given) and an end.
template <class T>
class ValueTween final : public Tween {
  public:
    ValueTween(std::function<T()> get, std::function<void(T)> set, T to, float duration)
        : get_(std::move(get)), set_(std::move(set)), to_(to), duration_(duration) {}
    ValueTween& From(T from) {
        from_ = from;
        hasFrom_ = true;
        return *this;
    }
    float Duration() const override { return duration_; }

  protected:
    void Begin() override {
        if (!hasFrom_ && get_) from_ = get_();
    }
    void Render(float u) override {
        if (!set_) return;
        if (u >= 1) return set_(to_);
        if (u <= 0) return set_(from_);
        set_(from_ + (to_ - from_) * Evaluate(ease(), u));
    }

  private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T from_{}, to_;
    bool hasFrom_ = false;
    float duration_;
};

// Random offsets around the start value, dying down and ending exactly at the start value.
class ShakeTween final : public Tween {
  public:
    ShakeTween(std::function<Vec3()> get, std::function<void(Vec3)> set, float duration, Vec3 strength,
               int vibrato);
    float Duration() const override { return duration_; }

  protected:
    void Begin() override;
    void Render(float u) override;

  private:
    std::function<Vec3()> get_;
    std::function<void(Vec3)> set_;
    float duration_;
    Vec3 strength_;
    int vibrato_;
    Vec3 start_{};
    std::vector<Vec3> points_;  // offsets to reach at the end of each segment; the last is zero
};

// Tweens and callbacks laid on a timeline: Append puts a step after everything so far, Join runs it together
// with the step appended last. A sequence is itself a tween (delay, loops, kill, callbacks).
class Sequence final : public Tween {
  public:
    Sequence() { SetEase(Ease::Linear); }
    Sequence& Append(Tween& tween);
    Sequence& Join(Tween& tween);
    Sequence& Insert(float at, Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);
    float Duration() const override { return length_; }
    bool Targets(const Object* o) const override;

  protected:
    void Render(float u) override;
    void OnFinish() override;

  private:
    struct Entry {
        float at;
        std::shared_ptr<Tween> tween;  // or
        std::function<void()> callback;
        bool done = false;  // callback called, or tween shown at its end: left alone from then on
    };
    void Place(float at, Tween& tween);

    std::vector<Entry> steps_;
    float length_ = 0;
    float lastAppend_ = 0;
    long shownLoop_ = 0;
};

// Steps every running tween once a frame, at the tweens' hook point, with the frame's game time.
class TweenSystem : public Service {
  public:
    void Add(std::shared_ptr<Tween> tween);
    void Step(float dt);
    // Kills every running tween or sequence that works on `target`; returns how many.
    int Kill(const Object* target, bool complete = false);
    void KillAll();
    bool IsTweening(const Object* target) const;
    std::size_t Count() const;

  private:
    friend class Sequence;
    friend void InstallTweens(Engine& engine);
    void EnsureHooked(Engine& engine);
    std::vector<std::shared_ptr<Tween>> tweens_;
    bool hooked_ = false;
};

// Adds the tweens' frame hook (done on its own with the first tween).
void InstallTweens(Engine& engine);

// The tweening calls. Object tweens are bound to their object; their start value is read when they begin
// (after their delay).
namespace Tweens {
Tween& Move(Object* o, Vec3 to, float duration);       // world position
Tween& LocalMove(Object* o, Vec3 to, float duration);  // position relative to the parent
Tween& Scale(Object* o, Vec3 to, float duration);
Tween& Scale(Object* o, float to, float duration);
Tween& Rotate(Object* o, float degrees, float duration);
Tween& ShakePosition(Object* o, float duration, Vec3 strength, int vibrato = 10);
Tween& ShakePosition(Object* o, float duration, float strength, int vibrato = 10);
Tween& ShakeRotation(Object* o, float duration, float degrees, int vibrato = 10);
Tween& Value(float from, float to, float duration, std::function<void(float)> set);
Tween& Value(Object* owner, float from, float to, float duration, std::function<void(float)> set);
// Any float property through a getter and a setter: an image's or a panel's alpha, a fill amount.
Tween& To(Object* owner, std::function<float()> get, std::function<void(float)> set, float to,
          float duration);
Tween& Alpha(Object* owner, std::function<float()> get, std::function<void(float)> set, float to,
             float duration);
Sequence& NewSequence(Object* owner = nullptr);
Tween& Add(std::shared_ptr<Tween> tween);

int Kill(Object* o, bool complete = false);
bool IsTweening(const Object* o);
}  // namespace Tweens

}  // namespace engine
