#pragma once

#include "engine/component.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

// Keeps the object's size at `aspectRatio` (width / height) before each frame is drawn.
class AspectRatioFitter : public ComponentOf<AspectRatioFitter>, public PreDraw {
public:
    enum class Mode {
        None,
        WidthControlsHeight,
        HeightControlsWidth,
        FitInParent,     // as large as fits inside the parent, centred on it
        EnvelopeParent,  // as small as covers the parent, centred on it
    };

    Mode mode = Mode::WidthControlsHeight;
    float aspectRatio = 1;

    void Settle() override;

protected:
    void Awake() override;
};

}  // namespace engine::ui
