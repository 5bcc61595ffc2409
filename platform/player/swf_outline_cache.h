// The outlines of a group's lines kept for later renders, within one budget of bytes shared by
// every loaded movie. Internal to the player.
#pragma once

#include "platform/player/swf_compact_paths.h"
#include "platform/player/swf_compound_fill.h"
#include "platform/player/swf_render_counts.h"

#include <QPainterPath>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::swf {

// Outlines are kept while all kept ones together, in every loaded movie, fit kMaxHeldOutlineBytes
// in the compact form they are kept in (else they are built again when drawn). Kept, an element
// takes at most kKeptOutlineElementBytes (a byte of kind and a point of two floats; a cubic
// curve's three elements take 25 bytes), where a QPainterPath takes 24. The budget holds the
// outlines of the lines shown of a drawing of 300,000 paths one to three pixels wide at full size;
// a smaller drawing holds what its own lines take.
constexpr int64_t kMaxHeldOutlineBytes = 160 << 20;
constexpr int64_t kKeptOutlineElementBytes = 1 + 2 * sizeof(float);
// How a line's outline was filled: through world with sampling, its outline the kept one or
// one outlined anew (the kept one holds its points as floats, and so may cover other pixels).
struct CoverKey {
    QTransform world;
    Sampling sampling = Sampling::Area;
    bool keptOutline = false;

    // Through exactly the same world (QTransform's own comparison lets values a rounding apart
    // pass).
    bool SameWorld(const CoverKey &other) const
    {
        const QTransform &a = world;
        const QTransform &b = other.world;
        return a.m11() == b.m11() && a.m12() == b.m12() && a.m13() == b.m13() && a.m21() == b.m21() &&
               a.m22() == b.m22() && a.m23() == b.m23() && a.m31() == b.m31() && a.m32() == b.m32() &&
               a.m33() == b.m33();
    }
    bool operator==(const CoverKey &other) const
    {
        return SameWorld(other) && sampling == other.sampling && keptOutline == other.keptOutline;
    }
};

// A line to outline: its path and width (twips); no path for one drawn without an outline.
struct OutlinedLine {
    const QPainterPath *path = nullptr;
    double width = 0;
};

// The outlines of a group's lines, built when first drawn and kept within the budget for the
// last scale they were readied for with any line wide, in one compact allocation (a path per line
// style, empty where none is kept). Shared by the groups that have the same paths, and so by
// renders on several threads: every member may be called from any thread, the cache's own lock
// guards its state. A render readies the outlines of its groups and takes copies of the kept ones
// (sharing their allocation) before drawing starts, then draws only its copies. It also keeps
// what the fills of the lines and of the group's fills left (covers), for the restyled copies of
// the group, which share it.
class OutlineCache {
public:
    OutlineCache() = default;
    ~OutlineCache();
    OutlineCache(const OutlineCache &) = delete;
    OutlineCache &operator=(const OutlineCache &) = delete;

    // A copy of the outlines kept for OutlineScale(scale), by line style; nullopt when none are.
    std::optional<CompactPaths> Copy(double scale) const;
    // Readies the lines (by line style) for OutlineScale(scale), unless they are readied: unless
    // none is to be outlined, drops the outlines kept for another scale, then builds and keeps
    // the outline of each line whose estimate fits the budgets. The others are outlined anew
    // whenever drawn, until room is given back (see Readied). The work is added to counts;
    // builder is room for making the kept form.
    void Ready(const std::vector<OutlinedLine> &lines, double scale, RenderCounts &counts,
               CompactPaths::Builder &builder);

    // Whether the lines are readied for OutlineScale(scale): they were, and none was refused
    // for want of room that the budget may have now.
    bool Readied(double scale) const;
    // The bytes held for the outlines, kept ones included (those charged to the budget).
    size_t HeldBytes() const;

    // Covers are kept by slot: a line's by its line style, what the group's fills drawn together
    // left (a CompoundCover) in kFillsSlot, the tiles of a band its fill covers wholly
    // (swf_hiding_fills.h) in kFilledTilesSlot.
    static constexpr size_t kFillsSlot = SIZE_MAX;
    static constexpr size_t kFilledTilesSlot = SIZE_MAX - 1;

    // What a fill of slot as key tells left in a clip holding clip (exactly clip, for the fills
    // and the tiles) in an image of that width; null when none is kept. One found is used in
    // render (a count telling renders apart) and kept longest of the slot's.
    template <typename Cover>
    std::shared_ptr<const Cover> CoverOf(size_t slot, const CoverKey &key, const QRect &clip, int imageWidth,
                                         uint64_t render)
    {
        return std::dynamic_pointer_cast<const Cover>(
            FindCover(slot, key, clip, slot == kFillsSlot || slot == kFilledTilesSlot, imageWidth, render));
    }
    // Keeps what a fill of slot as key in render left (in room of the cover budget,
    // swf_cover_room.h). It takes the place of the slot's covers it holds, of those through
    // another placement not used in this render (the group moved: they would only take room from
    // the covers of what is drawn), and of the one least lately used beyond kCoversPerSlot.
    void KeepCover(size_t slot, const CoverKey &key, std::shared_ptr<const SweptCover> cover, uint64_t render);
    // Lets go of the slot's covers through another placement not used in render, as keeping a
    // cover as key would: called before the fill, so that their room is back for its cover.
    void DropCoversMovedFrom(size_t slot, const CoverKey &key, uint64_t render);
    // Gives back, in every cache, the covers last used before render: for a render that finds
    // the cover budget taken (those neither it nor the render before used), and for a player
    // left idle (those not used through the view it shows).
    static void ReleaseCoversUsedBefore(uint64_t render);

private:
    // A line, or a group's fills, is drawn in a few parts of a picture (the bands it crosses, the
    // parts of it other groups leave shown), at every place a drawing of the same paths is placed.
    static constexpr size_t kCoversPerSlot = 16;

    struct KeptCover {
        size_t slot = 0;
        CoverKey key;
        std::shared_ptr<const SweptCover> cover;
        uint64_t used = 0;  // the render that made or last used it
    };

    // Whether kept is through another placement than key and was not used in render: the group
    // moved, and it would only take room from the covers of what is drawn.
    static bool MovedFrom(const KeptCover &kept, const CoverKey &key, uint64_t render)
    {
        return !kept.key.SameWorld(key) && kept.used != render;
    }

    std::shared_ptr<const SweptCover> FindCover(size_t slot, const CoverKey &key, const QRect &clip, bool sameClip,
                                                int imageWidth, uint64_t render);

    bool ReadiedLocked(double scale) const;
    void Drop();
    // Tells ReleaseCoversUsedBefore of a cache keeping covers (called without lock_ held).
    void Register();
    // KeepCover under the lock; whether the cache is to be registered.
    bool KeepCoverLocked(size_t slot, const CoverKey &key, std::shared_ptr<const SweptCover> cover, uint64_t render);

    mutable std::mutex lock_;
    CompactPaths kept_;
    double keptScale_ = 0;  // the OutlineScale kept_ was built for
    double readiedScale_ = 0;
    std::optional<uint64_t> refusedEpoch_;  // when a line was last refused room, if one was
    std::vector<KeptCover> covers_;         // the least lately used first
    bool registered_ = false;               // among the caches keeping covers
};

}  // namespace platform::swf
