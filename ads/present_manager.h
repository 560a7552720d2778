#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "wardrobe/clothing_item.h"

namespace engine::ui {
class Button;
}
class GameManager;

// The gift button: while the girl is dressed it offers a locked gift item for a rewarded advert, shaking to be
// noticed, and comes back a while after each click as long as a locked gift item remains.
class PresentManager : public engine::ComponentOf<PresentManager> {
public:
    engine::Ref<engine::ui::Button> btn;  // starts hidden
    engine::Ref<GameManager> gm;

    static constexpr float kFirstShowSeconds = 3;
    static constexpr float kShakeEverySeconds = 1.5f;
    static constexpr float kShakeSeconds = 0.5f;
    static constexpr float kShakeStrength = 30;
    static constexpr float kShowAgainSeconds = 180;

    // Shows the button when a locked gift item exists; scheduled by name.
    void ShowButton();
    void OnButtonClick();
    // After any item unlock by a rewarded advert.
    void OnSomeClothUnclokForPresent();
    // Dressing has ended: nothing more is scheduled and the button goes.
    void StopShowingPresent();

    // The gift items of the catalogue still locked, in catalogue order.
    std::vector<ClothingItemPtr> LockedPresents() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void StartPeresntShowing();
    void ShakeButton();
    void HideButton();

    bool listening_ = false;  // to the rewarded unlock's announcements
};
