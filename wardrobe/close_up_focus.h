#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/image.h"

// In the close-up for eyebrows or eye shadow, what she wears over her eyes (glasses) is drawn faint, so the
// change the player is making shows; any other category brings it back. Only the look changes: the item stays
// worn (and scored).
class CloseUpFocus : public engine::ComponentOf<CloseUpFocus> {
public:
    std::vector<engine::Ref<engine::ui::Image>> overEyes;  // the glasses slot's image
    static constexpr std::uint8_t kFaintAlpha = 60;

protected:
    void Update() override;

private:
    bool faint_ = false;
    std::vector<std::uint8_t> alphas_;
};
