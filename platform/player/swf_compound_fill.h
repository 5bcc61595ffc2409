// The fills of one style group drawn together: a scan-line rasteriser finds how much of each pixel
// every fill style covers, and a pixel takes the styles' colours weighted by those coverages. Fill
// regions that tile an area then cover a pixel on their shared edge fully, where filling them one
// after another would let the background through. The same rasteriser fills line outlines, in
// time that grows with their edges times the rows they cross however often they overlap
// themselves. Internal to the player.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QTransform>

#include "platform/player/swf_cover_room.h"
#include "platform/player/swf_partial_cover.h"
#include "platform/player/swf_render_counts.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::swf {

class GradientPixels;

// What a fill style paints where it covers a pixel: a premultiplied colour, or (when image or
// gradient is set) the premultiplied pixels of an image, or of a gradient made as they are
// painted, whose (0, 0) lies on scene pixel origin.
struct CompoundSource {
    QRgb color = 0;
    const QImage *image = nullptr;  // Format_ARGB32_Premultiplied
    QPoint origin;
    GradientPixels *gradient = nullptr;  // makes its colours as rows ask for them

    bool Pixels() const { return image != nullptr || gradient != nullptr; }
};

// Square tiles of side scene pixels over area, row by row from its top left corner; the last
// column and row are cut short where the area ends.
struct TileGrid {
    QRect area;
    int side = 8;

    int Columns() const { return (area.width() + side - 1) / side; }
    int Rows() const { return (area.height() + side - 1) / side; }
    // The tiles' rectangle (in tiles) that rect (scene pixels) reaches into; empty when none.
    QRect TilesOf(const QRect &rect) const;
};

// The tiles of a band that opaque fills of groups drawn after one group cover wholly
// (swf_hiding_fills.h): each such fill sets every pixel of its tiles to its own colour and
// forgets what was partly covered there, so the fills of that group leave those pixels alone
// (while still keeping them in their covers); the picture is the same.
struct HiddenTiles {
    const int32_t *hiding = nullptr;  // by tile of grid, the last group whose fill covers it wholly
    TileGrid grid;
    int32_t group = 0;  // the group drawn: the tiles of a later one hide it
};

// Where a compound fill draws. Scene pixels are the device pixels of the whole picture; the
// image holds scene rows from imageTop on and every scene column from 0. Only pixels of clip
// (scene pixels) change. Edges are followed across the rows of clip only, and from the image's
// first column up to the clip's last (an edge wholly right of the clip cannot change a pixel in
// it), so the pixels of a row depend on the geometry alone, not on the part of the picture drawn.
// Where partial is given (holding the clip), a fill takes what earlier fills left partly covered
// in its pixels into account and leaves its own partial covers there, unless it forgets them
// where it draws, as a union always does.
struct CompoundTarget {
    QImage *image = nullptr;
    int imageTop = 0;
    QRect clip;
    PartialRows partial = {};
    bool forgetsPartial = false;
    const HiddenTiles *hidden = nullptr;  // where set, fills paint no pixel of the tiles it hides
};

// The part of the target's clip that its image holds: the scene pixels a fill may change.
QRect ClipInImage(const CompoundTarget &target);

// Whether the compound fill can draw into image (32-bit premultiplied pixels).
bool CompoundFillable(const QImage &image);

// Fills each even-odd path (a fill style; null or empty paths are passed over) through world into
// the target with its source. A pixel gets sum(coverage_i * source_i) + (1 - sum(coverage_i *
// alpha_i)) * itself; where coverages add up past 1 (overlapping regions) they are scaled down.
// A pixel the target's partial covers hold takes, of the part the paths cover, the share whose
// sample points earlier fills left uncovered over what lay below those fills.
// The rows times the lines crossing them, and the cells made, are added to counts.
void FillCompound(const CompoundTarget &target, const std::vector<const QPainterPath *> &paths,
                  const std::vector<CompoundSource> &sources, const QTransform &world, RenderCounts &counts);

// How FillUnion finds a pixel's coverage: the part of its area covered, or whether its centre is
// covered (a centre on an edge belongs to the region right of or below the edge).
enum class Sampling { Area, Centre };

// What a sweep painted in the pixels of its clip, row by row, to paint it again without following
// its edges: each row's runs of pixels painted alike, in room of the cover budget
// (swf_cover_room.h). What a sweep paints where depends on its geometry alone, not on the pixels
// below or the colours it paints, so the runs hold for other colours.
class SweptCover {
public:
    virtual ~SweptCover() = default;

    // The scene pixels the sweep was clipped to, in an image this wide.
    const QRect &Clip() const { return clip_; }
    int ImageWidth() const { return imageWidth_; }
    // The columns the sweep spanned (within the clip), how it used partial covers and the styles
    // it was given.
    const QRect &Columns() const { return columns_; }
    uint8_t PartialCoversUsed() const { return use_; }
    size_t Styles() const { return styles_; }
    // The bytes it takes of the cover budget.
    size_t HeldBytes() const { return room_.Size(); }

protected:
    template <typename>
    friend class CoverRecorder;

    // Where the runs of scene row y (a row of the clip) begin and end, counted in runs.
    uint32_t RowStart(int y) const { return rowStarts_[static_cast<size_t>(y - clip_.top())]; }
    uint32_t RowStop(int y) const { return rowStarts_[static_cast<size_t>(y - clip_.top()) + 1]; }

    QRect clip_;
    QRect columns_;
    int imageWidth_ = 0;
    uint8_t use_ = 0;
    size_t styles_ = 0;
    CoverRoom room_;
    const uint32_t *rowStarts_ = nullptr;  // clip height + 1 entries
    const std::byte *runs_ = nullptr;
};

// A SweptCover of runs of type Run, whose pixels are the run's count from column
// clip.left() + from on.
template <typename RunT>
class SweptRuns : public SweptCover {
public:
    using Run = RunT;

    const Run *RowBegin(int y) const { return reinterpret_cast<const Run *>(runs_) + RowStart(y); }
    const Run *RowEnd(int y) const { return reinterpret_cast<const Run *>(runs_) + RowStop(y); }
};

// A run of a union's fill: pixels of one coverage.
struct UnionRun {
    uint16_t from = 0;
    uint16_t count = 0;
    float coverage = 0;
};

// A run of fills drawn together (FillCompound): pixels one style covers alike, at the same sample
// points. Whether the run's row was painted straight into its pixels (one style in it) is kept in
// the style's top bit.
struct CompoundRun {
    static constexpr uint16_t kDirect = 0x8000;
    static constexpr int32_t kMostStyles = kDirect;

    uint16_t from = 0;
    uint16_t count = 0;
    float coverage = 0;
    uint16_t samples = 0;
    uint16_t style = 0;
};

// What a union's fill left (FillUnion) and what fills drawn together left (FillCompound).
using UnionCover = SweptRuns<UnionRun>;
using CompoundCover = SweptRuns<CompoundRun>;

// Fills each even-odd path through world into the target as FillCompound does, and where cover
// is given it receives what the fill left, unless the clip is too wide to be kept, the paths are
// too many or the cover budget has no room (then it is left empty, with no clip).
void FillCompound(const CompoundTarget &target, const std::vector<const QPainterPath *> &paths,
                  const std::vector<CompoundSource> &sources, const QTransform &world, RenderCounts &counts,
                  CompoundCover *cover);

// Fills the target again as the fill that left cover did, each style with its source now: the
// pixels are those FillCompound gives them through the same world. False (nothing drawn) when
// the target's clip is not the cover's, its image of another width or its partial covers used
// otherwise, or the sources are not as many as the styles it was drawn with.
bool RefillCompound(const CompoundTarget &target, const CompoundCover &cover, const std::vector<CompoundSource> &sources,
                    RenderCounts &counts);

// Fills path through world into the target with a premultiplied colour, by the nonzero rule over
// its contours as they run: the region is the union of the pieces the contours go round (as a
// line's outline is), whichever way each piece turns, and a pixel covered by several pieces is
// covered once. Counted as FillCompound counts. Where cover is given it receives what the fill
// left, unless the clip is too wide to be kept or the cover budget has no room (then it is left
// empty, with no clip).
void FillUnion(const CompoundTarget &target, const QPainterPath &path, QRgb color, const QTransform &world,
               Sampling sampling, RenderCounts &counts, UnionCover *cover = nullptr);

// Fills the target again as the union whose fill left cover did, in a premultiplied colour: the
// pixels are those FillUnion gives them, through the same world and sampling. False (nothing
// drawn) when the cover does not hold the target's clip or was made in an image of another
// width.
bool RefillUnion(const CompoundTarget &target, const UnionCover &cover, QRgb color, RenderCounts &counts);

// A run of tiles along a row of a TileGrid: columns [from, from + count) of tile row row.
struct TileRun {
    int32_t row = 0;
    int32_t from = 0;
    int32_t count = 0;
};

// The tiles of grid in which FillCompound gives every pixel of path's even-odd fill through world
// coverage 1, whatever part of the picture it draws (no line of the fill comes within a pixel of
// the tile, and its inside is odd there), as runs along the tile rows, top row first, into runs.
void WhollyFilledTiles(const QPainterPath &path, const QTransform &world, const TileGrid &grid,
                       std::vector<TileRun> &runs);

}  // namespace platform::swf
