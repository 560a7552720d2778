#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/text.h"

// A short line over the game that tells the player why a tap on a rewarded offer did not open an advert. It lives
// across scene loads on a root of its own, is drawn above every scene, takes no taps and goes away by itself.
class AdNotice : public engine::ComponentOf<AdNotice> {
public:
    static constexpr const char* kNoAdvert = "No advert is ready yet. Try again soon.";
    static constexpr float kSeconds = 2.5f;  // real seconds on screen
    static engine::Ref<AdNotice> Instance;

    // Shows `text` for kSeconds, making the notice's root on first use; a new call restarts the time.
    static AdNotice* Show(const std::string& text = kNoAdvert);
    bool Showing() const;

protected:
    void Update() override;

private:
    double hideAt_ = 0;
    engine::Ref<engine::ui::Text> label_;
};
