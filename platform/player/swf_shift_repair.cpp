/*
 * Repaints only the parts of a picture that reshaped items change. ReshapedAreas marks 16-pixel
 * cells of the visible rectangle under each reshaped item's before area, moved by the shift's
 * offset, and its after area, then joins the marked cells into rectangles. RepaintReshaped renders
 * the display list into each rectangle, passing the items ItemsTouchingShifted finds there.
 */
#include "platform/player/swf_shift_repair.h"

#include <map>
#include <utility>

namespace platform::swf {

namespace {

// Side of the cells the areas are gathered on, in device pixels.
constexpr int kCellPixels = 16;

}  // namespace

std::vector<QRect> ReshapedAreas(const ItemComparison &items, const ItemShift &shift,
                                 const std::vector<size_t> &reshaped, const QRect &visible)
{
    // An empty visible rectangle gives no areas, and the grid below never has zero columns or
    // rows.
    if (visible.isEmpty()) {
        return {};
    }
    // Counts round up so a partial last cell is kept: a width of 40 gives 3 columns, the third
    // covering pixels 32..47 before clipping.
    const int columns = (visible.width() + kCellPixels - 1) / kCellPixels;
    const int rows = (visible.height() + kCellPixels - 1) / kCellPixels;
    std::vector<bool> marked(static_cast<size_t>(columns) * static_cast<size_t>(rows), false);
    auto mark = [&](const ItemArea &item, QPoint offset) {
        // The renderer places an item within a device pixel of its area.
        const QRect area = item.known ? item.device.translated(offset).adjusted(-1, -1, 1, 1) & visible : visible;
        if (area.isEmpty()) {
            return;
        }
        // Cell indices are relative to visible's top-left and use the area's inclusive right and
        // bottom edges: with visible.left() 0, an area from x 15 to 17 marks columns 0 and 1.
        const QRect cells(QPoint((area.left() - visible.left()) / kCellPixels, (area.top() - visible.top()) / kCellPixels),
                          QPoint((area.right() - visible.left()) / kCellPixels,
                                 (area.bottom() - visible.top()) / kCellPixels));
        for (int y = cells.top(); y <= cells.bottom(); ++y) {
            for (int x = cells.left(); x <= cells.right(); ++x) {
                marked[static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(x)] = true;
            }
        }
    };
    for (size_t i : reshaped) {
        // Only indices present on both sides are marked; any other is skipped.
        if (i < items.BeforeSize() && i < items.AfterSize()) {
            mark(items.BeforeArea(i), shift.offset);
            mark(items.AfterArea(i), QPoint());
        }
    }
    // Runs of marked cells along each row; a run spanning the columns of one in the row above
    // lengthens its rectangle.
    std::vector<QRect> cellRects;
    // Only the previous row's runs are kept, so a rectangle grows down only while each next row
    // has a run with exactly the same first and last column; a gap row or a wider run starts a new
    // one.
    std::map<std::pair<int, int>, size_t> open;  // runs of the row above -> their rectangle
    for (int y = 0; y < rows; ++y) {
        std::map<std::pair<int, int>, size_t> next;
        for (int x = 0; x < columns;) {
            if (!marked[static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(x)]) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < columns &&
                   marked[static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(end + 1)]) {
                ++end;
            }
            const auto run = std::make_pair(x, end);
            const auto above = open.find(run);
            if (above != open.end()) {
                // Runs (1,3) in rows 0 and 1 give one rectangle of cells (1,0)-(3,1); a run (1,4)
                // in row 2 starts another.
                cellRects[above->second].setBottom(y);
                next.emplace(run, above->second);
            } else {
                next.emplace(run, cellRects.size());
                cellRects.emplace_back(QPoint(x, y), QPoint(end, y));
            }
            x = end + 1;
        }
        open = std::move(next);
    }
    std::vector<QRect> areas;
    areas.reserve(cellRects.size());
    for (const QRect &cells : cellRects) {
        // Cells back to pixels, clipped so a partial last column or row ends at visible's edge.
        areas.push_back(QRect(visible.left() + cells.left() * kCellPixels, visible.top() + cells.top() * kCellPixels,
                              cells.width() * kCellPixels, cells.height() * kCellPixels) &
                        visible);
    }
    return areas;
}

void RepaintReshaped(const PictureSetup &setup, QImage &picture, const ItemComparison &items, const ItemShift &shift,
                     const std::vector<size_t> &reshaped)
{
    for (const QRect &area : ReshapedAreas(items, shift, reshaped, setup.visible)) {
        // Each area is rendered with just the items listed for it.
        const std::vector<size_t> among = ItemsTouchingShifted(items, shift, area);
        RenderDisplayList(setup, picture, area, {0, SIZE_MAX, &among}, nullptr, {true});
    }
}

}  // namespace platform::swf
