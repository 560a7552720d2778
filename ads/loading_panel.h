#pragma once

#include <string>
#include <vector>

#include <functional>
#include <string>
#include <utility>

#include "core/scene_field.h"
#include "engine/component.h"
#include "engine/ref.h"

namespace engine::ui {
class Text;
}

// The loading screen: covers the game while an interstitial gets a bounded chance to play. The start-up panel
// runs by itself and hands over to the next scene; later runs come from StartLoading and end with their
// caller's action.
class LoadingPanel : public engine::ComponentOf<LoadingPanel> {
public:
    static engine::Ref<LoadingPanel> Instance;

    std::pair<float, float> delayLoading{2, 4};
    int maxDelayStartLoading = 4;
    // Bootstrap
    bool isGameStartLoading = false;
    SceneField scPhone;
    // What the start-up's scene shows first, decoded while the start-up advert plays.
    std::vector<std::string> nextScenePictures;

    std::function<void()> onEndAction;
    engine::RoutineHandle loadingRun;

    void StartLoading(std::function<void()> onEnd = {});
    // What the screen shows while it runs: its own pictures and the advert's.
    std::vector<std::string> Pictures() const;
    bool Running() const { return running_; }

protected:
    void Awake() override;

private:
    engine::Routine Loading(float maxDelay, bool startUp);
    void FinishLoading(bool startUp);
    void RunStartUp();
    engine::Routine PrefetchNextScene();

    bool running_ = false;
    engine::RoutineHandle startUpRun_;
    engine::RoutineHandle prefetchRun_;
};

// "Loading", "Loading.", "Loading..", "Loading...", and again.
class DotsAnimation : public engine::ComponentOf<DotsAnimation> {
public:
    engine::Ref<engine::ui::Text> textComponent;
    std::string baseText = "Loading";
    float animationSpeed = 0.25f;
    static constexpr int maxDots = 3;
    engine::RoutineHandle animationRun;

    void StartAnimation();
    void StopAnimation();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine AnimateDots();
    void UpdateTextWithDots(int dotCount);
};

// Turns its object clockwise on screen.
class LoadingSpinner : public engine::ComponentOf<LoadingSpinner> {
public:
    float rotationSpeed = 90;  // degrees a second

protected:
    void Update() override;
};
