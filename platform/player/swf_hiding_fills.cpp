/*
 * Decides which groups the opaque single fills of later groups hide in a band cut into tiles.
 * OpaqueFill picks a group's one fill when it is opaque through cx, FilledTiles::Keep copies the
 * tile runs that fill covers wholly into cover-budget room, and HidingFills records for each tile
 * the highest group index whose fill covers it. ShownArea then bounds the tiles a group still
 * shows. Start must come before Cover and ShownArea, and Stop ends looking.
 */
#include "platform/player/swf_hiding_fills.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform::swf {

std::optional<size_t> OpaqueFill(const DrawnGroup &group, const ColorTransform &cx)
{
    std::optional<size_t> fill;
    for (size_t i = 0; i < group.fills.size(); ++i) {
        if (!group.FillEmpty(i)) {
            // A second non-empty fill means the group holds more than one, so it hides nothing.
            if (fill) {
                return std::nullopt;
            }
            fill = i;
        }
    }
    if (!fill) {
        return std::nullopt;
    }
    const FillStyle &style = group.fills[*fill];
    auto opaque = [&cx](QRgb color) { return qAlpha(cx.Apply(color)) == 255; };
    switch (style.kind) {
    case FillKind::Solid:
        return opaque(style.color) ? fill : std::nullopt;
    case FillKind::Linear:
    case FillKind::Radial:
        // A gradient with no stops paints nothing, so it cannot hide anything; each stop must keep
        // alpha 255 after cx.
        return !style.stops.empty() && std::all_of(style.stops.begin(), style.stops.end(),
                                                   [&](const GradientStop &stop) { return opaque(stop.color); })
                   ? fill
                   : std::nullopt;
    // Bitmap fills are never taken as opaque here.
    case FillKind::Bitmap:
        break;
    }
    return std::nullopt;
}

std::shared_ptr<FilledTiles> FilledTiles::Keep(const QRect &band, int imageWidth, const std::vector<TileRun> &runs)
{
    auto kept = std::make_shared<FilledTiles>();
    if (!runs.empty()) {  // most small fills cover no whole tile: they take no room
        kept->room_ = CoverRoom::Take(runs.size() * sizeof(TileRun));
        if (!kept->room_) {
            return nullptr;
        }
        std::memcpy(kept->room_.Data(), runs.data(), runs.size() * sizeof(TileRun));
    }
    kept->count_ = runs.size();
    kept->clip_ = band;
    kept->imageWidth_ = imageWidth;
    return kept;
}

void HidingFills::Start(const QRect &band)
{
    grid_ = TileGrid{band, kTile};
    // One entry per tile, row by row; -1 means no fill covers the tile, so every group index sees
    // it as shown.
    tiles_.assign(static_cast<size_t>(grid_.Columns()) * static_cast<size_t>(grid_.Rows()), -1);
    shown_.clear();
}

void HidingFills::Stop()
{
    tiles_.clear();
    shown_.clear();
}

bool HidingFills::MayCover(const QRectF &device) const
{
    const QRectF inBand = device.intersected(QRectF(grid_.area));
    return Looking() && inBand.width() >= kTile && inBand.height() >= kTile;  // else it holds no whole tile
}

void HidingFills::Cover(const TileRun *begin, const TileRun *end, int32_t index)
{
    const auto columns = static_cast<size_t>(grid_.Columns());
    for (const TileRun *run = begin; run != end; ++run) {
        int32_t *tile = &tiles_[static_cast<size_t>(run->row) * columns + static_cast<size_t>(run->from)];
        for (int32_t i = 0; i < run->count; ++i) {
            // max keeps the highest index: after group 7 and then group 3 mark a tile it holds 7,
            // so group 5 stays hidden there.
            tile[i] = std::max(tile[i], index);
        }
    }
}

QRect HidingFills::TakeShownArea()
{
    if (shown_.empty()) {
        return {};
    }
    // Areas are pushed from the last group down, so popping the back returns them from the first
    // group up.
    const QRect shown = shown_.back();
    shown_.pop_back();
    return shown;
}

QRect HidingFills::ShownArea(const QRectF &device, int32_t index) const
{
    const QRect tiles = grid_.TilesOf(device.toAlignedRect());
    const auto columns = static_cast<size_t>(grid_.Columns());
    // The tiles shown, bounded as they are found (every group drawn asks, over tens of tiles).
    int left = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    int top = std::numeric_limits<int>::max();
    int bottom = std::numeric_limits<int>::min();
    for (int row = tiles.top(); row <= tiles.bottom(); ++row) {
        const int32_t *hiding = &tiles_[static_cast<size_t>(row) * columns];
        for (int column = tiles.left(); column <= tiles.right(); ++column) {
            // Shown unless a later group covers it: a tile holding 5 hides group 3 but not groups
            // 5 or 6.
            if (hiding[column] <= index) {
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                // Rows are walked in increasing order, so the latest row found is the bottom.
                bottom = row;
            }
        }
    }
    // left stays at its maximum when no tile was shown, so the group is wholly hidden.
    if (left > right) {
        return {};
    }
    const int side = grid_.side;
    const QRect &area = grid_.area;
    // Tile indices become scene pixels; the intersection trims the overhang of the last tiles past
    // the band.
    return QRect(area.left() + left * side, area.top() + top * side, (right - left + 1) * side,
                 (bottom - top + 1) * side)
        .intersected(area);
}

}  // namespace platform::swf
