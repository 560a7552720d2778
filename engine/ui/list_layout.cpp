/*
 * Places the active children of an object in a row, a column or a grid, and remembers what it laid
 * out. Settle compares that record with the present state through Changed and calls Reflow on a
 * difference. Reflow sizes the object first, then places the children, then renews the record.
 * Child positions are not part of the record, so moving a child triggers nothing.
 */
#include "engine/ui/list_layout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void ListLayout::Awake() { InstallUi(Engine::Get()); }

// The order must match the fields of Settings, which this list fills by position. A new setting
// has to be added in both places, or changing it would cause no reflow.
ListLayout::Settings ListLayout::Current() const {
    return {kind, cellSize, spacing, constraint, count, startAxis, padding, fitContent};
}

bool ListLayout::Changed() const {
    if (!done_ || !(laidOutSettings_ == Current()) || !(laidOutOwnSize_ == object().size())) return true;
    std::size_t i = 0;
    // `i` counts active children only, so hiding, adding or swapping one shifts the comparison and
    // shows up as a mismatch.
    for (const auto& ch : object().children()) {
        if (!ch->activeSelf()) continue;
        if (i >= laidOut_.size() || laidOut_[i].get() != ch.get() || !(laidOutSizes_[i] == ch->size())) return true;
        ++i;
    }
    // Catches children gone from the end, where those left all matched.
    return i != laidOut_.size();
}

void ListLayout::Settle() {
    if (Changed()) Reflow();
}

void ListLayout::Reflow() {
    Object& self = object();
    std::vector<Object*> items;
    for (const auto& ch : self.children())
        if (ch->activeSelf()) items.push_back(ch.get());
    const int n = static_cast<int>(items.size());
    Vec2 size = self.size();

    // Where cell (col, row) or the next row/column item goes, measured from the rect's top-left corner.
    auto place = [&](Object* item, float x, float y, Vec2 itemSize) {
        const Vec2 pv = item->pivot();
        const Rect r = LocalRect(self);
        const float z = item->localPosition().z;
        item->SetLocalPosition({r.x + x + pv.x * itemSize.x, r.y + y + pv.y * itemSize.y, z});
    };

    if (kind == Kind::Row || kind == Kind::Column) {
        const bool row = kind == Kind::Row;
        float along = row ? padding.left : padding.top;
        // No gap before the first item. Three items of 100 with spacing 10 and padding 5 at both
        // ends come to 330.
        for (int i = 0; i < n; ++i) along += (row ? items[i]->size().x : items[i]->size().y) + (i ? (row ? spacing.x : spacing.y) : 0);
        along += row ? padding.right : padding.bottom;
        if (fitContent) (row ? size.x : size.y) = along;
        self.SetSize(size);
        float at = row ? padding.left : padding.top;
        for (Object* item : items) {
            const Vec2 s = item->size();
            if (row) {
                place(item, at, padding.top, s);
                at += s.x + spacing.x;
            } else {
                place(item, padding.left, at, s);
                at += s.y + spacing.y;
            }
        }
    } else {
        const float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
        int cols = 1, rows = 1;
        switch (constraint) {
            case Constraint::FixedColumns:
                // At least 1, since the next line divides by it. Rows are rounded up: 7 items in 3
                // columns give (7 + 2) / 3 = 3.
                cols = std::max(1, count);
                rows = std::max(1, (n + cols - 1) / cols);
                break;
            case Constraint::FixedRows:
                rows = std::max(1, count);
                cols = std::max(1, (n + rows - 1) / rows);
                break;
            case Constraint::Flexible: {
                // One spacing is added back because the last column has no gap after it. A width
                // of 640 with cells of 200 and spacing 20 gives 660 / 220 = 3 columns; without it
                // there would be 2.
                const float room = size.x - padding.left - padding.right + spacing.x;
                cols = stepX > 0 ? std::max(1, static_cast<int>(std::floor(room / stepX))) : 1;
                rows = std::max(1, (n + cols - 1) / cols);
                break;
            }
        }
        // Fixed rows grow sideways, the other two downwards. The subtraction removes the gap after
        // the last cell. An empty grid still has room for one cell, as both counts are at least 1.
        if (fitContent) {
            if (constraint == Constraint::FixedRows)
                size.x = padding.left + padding.right + static_cast<float>(cols) * stepX - spacing.x;
            else
                size.y = padding.top + padding.bottom + static_cast<float>(rows) * stepY - spacing.y;
        }
        self.SetSize(size);
        for (int i = 0; i < n; ++i) {
            // Item 1 goes to column 1, row 0 when filling horizontally, and to column 0, row 1
            // when filling vertically with two or more rows.
            const int col = startAxis == Axis::Horizontal ? i % cols : i / rows;
            const int row = startAxis == Axis::Horizontal ? i / cols : i % rows;
            items[i]->SetSize(cellSize);
            place(items[i], padding.left + static_cast<float>(col) * stepX,
                  padding.top + static_cast<float>(row) * stepY, cellSize);
        }
    }

    // Recorded last, with sizes read back from the objects, so that the layout's own resizing does
    // not count as a change at the next Settle.
    laidOut_.assign(items.begin(), items.end());
    laidOutSizes_.clear();
    for (Object* item : items) laidOutSizes_.push_back(item->size());
    laidOutOwnSize_ = self.size();
    laidOutSettings_ = Current();
    done_ = true;
}

}  // namespace engine::ui
