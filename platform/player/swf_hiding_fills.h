// Groups that opaque fills drawn later hide, found for one band. A fill of a single colour or
// gradient that covers a pixel wholly and is opaque sets the pixel to its own colour whatever lay
// below. So where the compound rasteriser fills every group (at quality high, with no clipping
// layer), a group whose area in the band lies in tiles that such fills of later groups cover
// wholly is passed over, and a group hidden in part is drawn only over the tiles around the part
// shown, its fills painting none of the tiles hidden (HiddenTiles): the picture is the same.
// Internal to the player.
#pragma once

#include "platform/player/swf_compound_fill.h"
#include "platform/player/swf_drawn_group.h"
#include "platform/player/swf_styles.h"

#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform::swf {

// The fill of a group holding one fill only, when it is an opaque colour or gradient through cx.
std::optional<size_t> OpaqueFill(const DrawnGroup &group, const ColorTransform &cx);

// The tiles of a band that a group's fill covers wholly (WhollyFilledTiles), kept in room of the
// cover budget with the group's other covers: they depend on its paths and placement alone, so a
// restyled copy of the group hides the same tiles. Its clip is the band.
class FilledTiles final : public SweptCover {
public:
    // The runs kept for a band of an image that wide; null where the budget has no room.
    static std::shared_ptr<FilledTiles> Keep(const QRect &band, int imageWidth, const std::vector<TileRun> &runs);

    const TileRun *begin() const { return reinterpret_cast<const TileRun *>(room_.Data()); }
    const TileRun *end() const { return begin() + count_; }

private:
    size_t count_ = 0;
};

class HidingFills {
public:
    // Starts looking in a band (scene pixels), no tile covered yet.
    void Start(const QRect &band);
    // Stops looking: every group is drawn whole.
    void Stop();
    bool Looking() const { return !tiles_.empty(); }
    const TileGrid &Grid() const { return grid_; }

    // Whether a group reaching device can cover a whole tile of the band.
    bool MayCover(const QRectF &device) const;
    // Marks the tiles the index-th group's fill covers wholly, runs of WhollyFilledTiles in the
    // band's grid. Groups are marked from the last one down.
    void Cover(const TileRun *begin, const TileRun *end, int32_t index);
    // The scene pixels of the smallest rectangle of tiles that holds every tile device reaches in
    // the band and no fill of a group after the index-th covers; empty where there is none (the
    // group is hidden).
    QRect ShownArea(const QRectF &device, int32_t index) const;

    // The shown area of each group as it is looked at from the last one down (before its own
    // fill is marked: a group's own tiles and those of groups below it do not hide it), to be
    // taken back from the first one up while drawing.
    void KeepShownArea(const QRect &shown) { shown_.push_back(shown); }
    QRect TakeShownArea();
    // The tiles that the fills of groups after the index-th hide, for its fills.
    HiddenTiles HiddenFrom(int32_t index) const { return {tiles_.data(), grid_, index}; }

private:
    static constexpr int kTile = 8;

    TileGrid grid_;
    std::vector<int32_t> tiles_;  // by tile, the last group whose fill covers it (-1: none)
    std::vector<QRect> shown_;
};

}  // namespace platform::swf
