#pragma once

#include <functional>

// How the contest reaches the loading screen, the rewarded advert and the daily reward view, which live with
// the adverts. The advert side sets these once its components exist; while one is empty, its call finds no
// instance, logs one line and does the least that keeps play going (see fight_manager.cpp).
struct ContestCalls {
    using Action = std::function<void()>;
    // Shows the loading screen, then runs the action once. Empty: the action runs at once.
    static std::function<void(Action)> startLoading;
    // Runs the action once if and only if a rewarded advert completes. Empty: nothing is paid.
    static std::function<void(Action)> changedRewardedAd;
    // Shows the daily reward panel when a reward is due, hides it otherwise. Empty: nothing shows.
    static std::function<void()> showDailyRewardIfNeed;
};
