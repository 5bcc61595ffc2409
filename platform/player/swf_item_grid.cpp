/*
 * Finds which paint items may touch an area by bucketing their indexes into a uniform grid of
 * cells laid over the plane the items reach. An item goes instead into everywhere_ when its area
 * is unknown or empty, or when it spans too many cells; every query checks those items. Build
 * sizes the grid from the areas and fills the cells, splitting the work over threads. Touching
 * builds the grid when it is not built or the number of items changed. It visits each candidate
 * once by stamping seen_ with the query number, filters with MayTouch and returns sorted indexes.
 * Replace moves one item between cells, but only once the grid is built.
 */
#include "platform/player/swf_item_grid.h"

#include "platform/base/parallel_for.h"
#include "platform/player/swf_paint_items.h"

#include <algorithm>
#include <cmath>

namespace platform::swf {

namespace {

// Cells are this many device pixels square, or larger when the items spread over a huge plane.
constexpr int64_t kCellPixels = 64;
// Caps columns and rows: a plane 64000 pixels wide would need 1000 cells of 64, so it gets 512
// cells of 125 pixels each.
constexpr int64_t kMostCellsAcross = 512;
// An item spanning more cells than this is looked at by every query instead.
constexpr int64_t kMostCellsPerItem = 256;
// Items looked at per thread when the grid is built.
constexpr size_t kItemsPerPart = 16384;

// The area an item may be drawn into: the renderer places it within a device pixel of its area.
QRect Reach(const ItemArea &item)
{
    return item.device.adjusted(-1, -1, 1, 1);
}

// Removes only the first match by moving the last entry into its place, so the list's order
// changes; Touching sorts its result, so that order never matters.
void Erase(std::vector<uint32_t> &list, uint32_t index)
{
    const auto at = std::find(list.begin(), list.end(), index);
    if (at != list.end()) {
        *at = list.back();
        list.pop_back();
    }
}

}  // namespace

QRect ItemGrid::CellsWithin(const QRect &area) const
{
    // Rounds up so that the cells cover the whole plane: a width of 130 over 3 columns gives cells
    // 44 wide.
    const int64_t cellWidth = std::max<int64_t>(1, (int64_t{plane_.width()} + columns_ - 1) / columns_);
    const int64_t cellHeight = std::max<int64_t>(1, (int64_t{plane_.height()} + rows_ - 1) / rows_);
    auto column = [&](int64_t x) {
        // The clamp maps points outside the plane to the border cells, so an area reaching past
        // the plane still finds the edge items.
        return static_cast<int>(std::clamp<int64_t>((x - plane_.left()) / cellWidth, 0, columns_ - 1));
    };
    auto row = [&](int64_t y) {
        return static_cast<int>(std::clamp<int64_t>((y - plane_.top()) / cellHeight, 0, rows_ - 1));
    };
    // Both corners are inclusive, so the result's right() and bottom() are the last cells covered.
    return QRect(QPoint(column(area.left()), row(area.top())), QPoint(column(area.right()), row(area.bottom())));
}

bool ItemGrid::CellsOf(const ItemArea &item, QRect &cells) const
{
    if (!item.known || item.device.isEmpty()) {
        return false;
    }
    cells = CellsWithin(Reach(item));
    // A reach 20 cells by 20 is 400 cells, more than 256, so it returns false and the item is
    // checked by every query. The result depends on the current plane_, so the caller must pass
    // the same area it used when adding.
    return int64_t{cells.width()} * cells.height() <= kMostCellsPerItem;
}

void ItemGrid::Add(size_t index, const ItemArea &item) const
{
    QRect cells;
    if (!CellsOf(item, cells)) {
        everywhere_.push_back(static_cast<uint32_t>(index));
        return;
    }
    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        for (int x = cells.left(); x <= cells.right(); ++x) {
            cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)].push_back(
                static_cast<uint32_t>(index));
        }
    }
}

void ItemGrid::Remove(size_t index, const ItemArea &item) const
{
    QRect cells;
    if (!CellsOf(item, cells)) {
        Erase(everywhere_, static_cast<uint32_t>(index));
        return;
    }
    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        for (int x = cells.left(); x <= cells.right(); ++x) {
            Erase(cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)],
                  static_cast<uint32_t>(index));
        }
    }
}

void ItemGrid::Build(const std::vector<ItemArea> &areas) const
{
    // A large drawing's items are looked at in parts on several threads: the plane they reach,
    // then the cells each spans.
    const size_t parts = platform::PartCount(areas.size(), kItemsPerPart);
    std::vector<QRect> reached(parts);
    platform::RunInParts(areas.size(), kItemsPerPart, [&](size_t part, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            // Unknown or empty items do not widen the plane, since they never go into cells.
            if (areas[i].known && !areas[i].device.isEmpty()) {
                reached[part] |= Reach(areas[i]);
            }
        }
    });
    QRect plane;
    for (const QRect &part : reached) {
        plane |= part;
    }
    // With no placeable items the grid is still one cell, which keeps the divisions in CellsWithin
    // from dividing by zero.
    if (plane.isEmpty()) {
        plane = QRect(0, 0, 1, 1);
    }
    plane_ = plane;
    columns_ = static_cast<int>(std::clamp<int64_t>((int64_t{plane.width()} + kCellPixels - 1) / kCellPixels, 1,
                                                    kMostCellsAcross));
    rows_ = static_cast<int>(std::clamp<int64_t>((int64_t{plane.height()} + kCellPixels - 1) / kCellPixels, 1,
                                                 kMostCellsAcross));
    // The cells of each item; none (an empty rect) for those every query looks at.
    std::vector<QRect> spans(areas.size());
    platform::RunInParts(areas.size(), kItemsPerPart, [&](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            // Items failing CellsOf keep a default empty span; a real span covers at least one
            // cell, so it is never empty.
            if (QRect cells; CellsOf(areas[i], cells)) {
                spans[i] = cells;
            }
        }
    });
    everywhere_.clear();
    for (size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].isEmpty()) {
            everywhere_.push_back(static_cast<uint32_t>(i));
        }
    }
    // Each stripe of rows of cells is filled by one thread, its items in order: counted first, so
    // that each cell takes its room once.
    cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), {});
    // Using no more stripes than rows gives each stripe at least one row.
    const int stripes = static_cast<int>(std::min<size_t>(parts, static_cast<size_t>(rows_)));
    platform::ParallelFor(static_cast<size_t>(stripes), [&](size_t stripe) {
        // With 10 rows and 3 stripes, the stripes are rows 0–2, 3–5 and 6–9.
        const int top = static_cast<int>(int64_t{rows_} * static_cast<int64_t>(stripe) / stripes);
        const int bottom = static_cast<int>(int64_t{rows_} * static_cast<int64_t>(stripe + 1) / stripes) - 1;
        auto eachCell = [&](auto &&take) {
            for (size_t i = 0; i < spans.size(); ++i) {
                const QRect &span = spans[i];
                // Each stripe scans every item but writes only its own rows. No two threads touch
                // the same cell, and each cell gets its indexes in ascending order.
                if (span.isEmpty() || span.bottom() < top || span.top() > bottom) {
                    continue;
                }
                for (int y = std::max(span.top(), top); y <= std::min(span.bottom(), bottom); ++y) {
                    for (int x = span.left(); x <= span.right(); ++x) {
                        take(cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)],
                             static_cast<uint32_t>(i));
                    }
                }
            }
        };
        std::vector<uint32_t> counts(static_cast<size_t>(bottom - top + 1) * static_cast<size_t>(columns_));
        // Counts are indexed by the cell's offset from the stripe's first cell; rows are
        // contiguous, so the offset runs row by row.
        const std::vector<uint32_t> *first = &cells_[static_cast<size_t>(top) * static_cast<size_t>(columns_)];
        eachCell([&](std::vector<uint32_t> &cell, uint32_t) { ++counts[static_cast<size_t>(&cell - first)]; });
        for (size_t c = 0; c < counts.size(); ++c) {
            cells_[static_cast<size_t>(top) * static_cast<size_t>(columns_) + c].reserve(counts[c]);
        }
        eachCell([](std::vector<uint32_t> &cell, uint32_t index) { cell.push_back(index); });
    });
    // A stamp of 0 means not seen, since query_ starts at 1 once incremented.
    seen_.assign(areas.size(), 0);
    query_ = 0;
    built_ = true;
}

void ItemGrid::Replace(size_t index, const ItemArea &was, const ItemArea &is)
{
    // Before the first build there is nothing to update, and Touching builds from the current
    // areas anyway.
    if (built_) {
        Remove(index, was);
        Add(index, is);
    }
}

std::vector<size_t> ItemGrid::Touching(const std::vector<ItemArea> &areas, const QRect &area) const
{
    if (!built_ || seen_.size() != areas.size()) {
        Build(areas);
    }
    // When the counter wraps, all stamps are cleared, so an old stamp can never equal a new query
    // number.
    if (++query_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        query_ = 1;
    }
    std::vector<size_t> touching;
    auto take = [&](uint32_t index) {
        // An item listed in several cells, or in everywhere_, is checked and returned only once
        // per query.
        if (seen_[index] != query_) {
            seen_[index] = query_;
            if (MayTouch(areas[index], area)) {
                touching.push_back(index);
            }
        }
    };
    std::for_each(everywhere_.begin(), everywhere_.end(), take);
    // An empty area skips the cells, but items in everywhere_ are still offered to MayTouch.
    if (!area.isEmpty()) {
        const QRect cells = CellsWithin(area);
        for (int y = cells.top(); y <= cells.bottom(); ++y) {
            for (int x = cells.left(); x <= cells.right(); ++x) {
                const std::vector<uint32_t> &cell =
                    cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)];
                std::for_each(cell.begin(), cell.end(), take);
            }
        }
    }
    std::sort(touching.begin(), touching.end());
    return touching;
}

}  // namespace platform::swf
