#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

// Lays out the active children of its object from the top-left corner: as a grid of equal cells, or as a single
// row or column of children at their own sizes. It reflows before drawing whenever a child is shown, hidden,
// added, removed, reordered or resized, or its own settings or size change; between reflows children may be
// moved freely (a fly-in tween keeps working). It sizes its object along the axis it grows on, so a scroll view
// can scroll over it.
class ListLayout : public ComponentOf<ListLayout>, public PreDraw {
public:
    enum class Kind { Grid, Row, Column };
    // Grid only: how the number of columns is found.
    enum class Constraint { Flexible, FixedColumns, FixedRows };
    // Grid only: which way cells are filled first.
    enum class Axis { Horizontal, Vertical };
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
        friend bool operator==(const Padding&, const Padding&) = default;
    };

    Kind kind = Kind::Grid;
    Vec2 cellSize{200, 200};
    Vec2 spacing{};
    Constraint constraint = Constraint::Flexible;
    int count = 1;
    Axis startAxis = Axis::Horizontal;
    Padding padding;
    bool fitContent = true;

    void Reflow();
    // Reflows only when something it depends on has changed.
    void Settle() override;

protected:
    void Awake() override;

private:
    struct Settings {
        Kind kind;
        Vec2 cellSize, spacing;
        Constraint constraint;
        int count;
        Axis startAxis;
        Padding padding;
        bool fitContent;
        friend bool operator==(const Settings&, const Settings&) = default;
    };
    Settings Current() const;
    bool Changed() const;

    // Weak, so a destroyed child whose memory a new one reuses never reads as unchanged.
    std::vector<Ref<Object>> laidOut_;
    std::vector<Vec2> laidOutSizes_;
    Vec2 laidOutOwnSize_;
    Settings laidOutSettings_{};
    bool done_ = false;
};

}  // namespace engine::ui
