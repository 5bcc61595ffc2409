// The outline budget is the one count shared between threads and players: it decides what is
// kept.
#include "platform/player/swf_outline_cache.h"

#include "platform/player/swf_line_outline.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>
#include <utility>

namespace platform::swf {

namespace {

// Taken from the budget for each line kept besides its elements: its path's span and a share of
// the group's allocation.
constexpr int64_t kKeptOutlineLineBytes = 64;

std::atomic<int64_t> heldBytes{0};
// Lines refused for want of room are tried again once an eighth of the budget was given back
// since (the epoch counts such returns): a drawing shown while another one's outlines were still
// held keeps its own once those are gone.
constexpr int64_t kRetryAfterFreedBytes = kMaxHeldOutlineBytes / 8;
std::atomic<int64_t> freedBytes{0};
std::atomic<uint64_t> roomEpoch{0};

// The caches that have kept covers since they were last looked at. Taken before a cache's own
// lock, never while one is held.
std::mutex registryLock;
std::unordered_set<OutlineCache *> coverKeepers;

}  // namespace

size_t OutlineCache::HeldBytes() const
{
    const std::lock_guard<std::mutex> hold(lock_);
    size_t bytes = sizeof(OutlineCache) + kept_.HeldBytes() + covers_.capacity() * sizeof(KeptCover);
    for (const KeptCover &kept : covers_) {
        bytes += kept.cover->HeldBytes();
    }
    return bytes;
}

OutlineCache::~OutlineCache()
{
    // Only outlines let go with their group count as room given back: those dropped to be built
    // again take their room again at once, and counting them would have refused lines tried
    // again at every render.
    {
        const std::lock_guard<std::mutex> hold(registryLock);
        coverKeepers.erase(this);
    }
    const auto bytes = static_cast<int64_t>(kept_.HeldBytes());
    Drop();
    if (bytes > 0 && freedBytes.fetch_add(bytes) + bytes >= kRetryAfterFreedBytes) {
        freedBytes = 0;
        ++roomEpoch;
    }
}

void OutlineCache::Drop()
{
    heldBytes -= static_cast<int64_t>(kept_.HeldBytes());
    kept_ = CompactPaths();
}

std::shared_ptr<const SweptCover> OutlineCache::FindCover(size_t slot, const CoverKey &key, const QRect &clip,
                                                          bool sameClip, int imageWidth, uint64_t render)
{
    const std::lock_guard<std::mutex> hold(lock_);
    const auto found = std::find_if(covers_.begin(), covers_.end(), [&](const KeptCover &kept) {
        return kept.slot == slot && kept.key == key && kept.cover->ImageWidth() == imageWidth &&
               (sameClip ? kept.cover->Clip() == clip : kept.cover->Clip().contains(clip));
    });
    if (found == covers_.end()) {
        return nullptr;
    }
    found->used = render;
    std::rotate(found, found + 1, covers_.end());
    return covers_.back().cover;
}

void OutlineCache::Register()
{
    const std::lock_guard<std::mutex> hold(registryLock);
    coverKeepers.insert(this);
}

void OutlineCache::ReleaseCoversUsedBefore(uint64_t render)
{
    const std::lock_guard<std::mutex> hold(registryLock);
    for (auto it = coverKeepers.begin(); it != coverKeepers.end();) {
        OutlineCache &cache = **it;
        const std::lock_guard<std::mutex> own(cache.lock_);
        std::vector<KeptCover> &covers = cache.covers_;
        covers.erase(std::remove_if(covers.begin(), covers.end(),
                                    [render](const KeptCover &kept) { return kept.used < render; }),
                     covers.end());
        if (covers.empty()) {
            std::vector<KeptCover>().swap(covers);  // its room given back too
            cache.registered_ = false;
            it = coverKeepers.erase(it);
        } else {
            ++it;
        }
    }
}

void OutlineCache::KeepCover(size_t slot, const CoverKey &key, std::shared_ptr<const SweptCover> cover,
                             uint64_t render)
{
    if (KeepCoverLocked(slot, key, std::move(cover), render)) {
        Register();
    }
}

bool OutlineCache::KeepCoverLocked(size_t slot, const CoverKey &key, std::shared_ptr<const SweptCover> cover,
                                   uint64_t render)
{
    const std::lock_guard<std::mutex> hold(lock_);
    size_t ofSlot = 0;
    auto dropped = [&](const KeptCover &kept) {
        if (kept.slot != slot) {
            return false;
        }
        const bool held = kept.key == key && cover->Clip().contains(kept.cover->Clip());
        const bool movedFrom = MovedFrom(kept, key, render);
        ofSlot += held || movedFrom ? 0 : 1;
        return held || movedFrom;
    };
    covers_.erase(std::remove_if(covers_.begin(), covers_.end(), dropped), covers_.end());
    if (ofSlot >= kCoversPerSlot) {
        covers_.erase(std::find_if(covers_.begin(), covers_.end(),
                                   [slot](const KeptCover &kept) { return kept.slot == slot; }));
    }
    covers_.push_back({slot, key, std::move(cover), render});
    return !std::exchange(registered_, true);
}

void OutlineCache::DropCoversMovedFrom(size_t slot, const CoverKey &key, uint64_t render)
{
    const std::lock_guard<std::mutex> hold(lock_);
    covers_.erase(std::remove_if(covers_.begin(), covers_.end(),
                                 [&](const KeptCover &kept) { return kept.slot == slot && MovedFrom(kept, key, render); }),
                  covers_.end());
}

bool OutlineCache::Readied(double scale) const
{
    const std::lock_guard<std::mutex> hold(lock_);
    return ReadiedLocked(scale);
}

bool OutlineCache::ReadiedLocked(double scale) const
{
    return readiedScale_ == OutlineScale(scale) && !(refusedEpoch_ && *refusedEpoch_ != roomEpoch.load());
}

std::optional<CompactPaths> OutlineCache::Copy(double scale) const
{
    const std::lock_guard<std::mutex> hold(lock_);
    if (kept_.size() > 0 && keptScale_ == OutlineScale(scale)) {
        return kept_;
    }
    return std::nullopt;
}

void OutlineCache::Ready(const std::vector<OutlinedLine> &lines, double scale, RenderCounts &counts,
                         CompactPaths::Builder &builder)
{
    const std::lock_guard<std::mutex> hold(lock_);
    if (ReadiedLocked(scale)) {
        return;
    }
    const bool retry = readiedScale_ == OutlineScale(scale);  // lines refused before find room now
    readiedScale_ = OutlineScale(scale);
    refusedEpoch_.reset();
    // Lines all drawn without outlines there (thin at a small scale) leave the kept ones for the
    // scale they were built for, which is readied again as it was.
    if ((keptScale_ == readiedScale_ && !retry) ||
        std::all_of(lines.begin(), lines.end(), [](const OutlinedLine &line) { return line.path == nullptr; })) {
        return;
    }
    const uint64_t epoch = roomEpoch.load();
    Drop();
    keptScale_ = readiedScale_;
    builder.Clear();
    // Each estimate is taken from the shared budget before building, so that groups readied on
    // several threads at once never hold more than the budget together; what the kept form
    // takes replaces it once the group's outlines are made.
    int64_t taken = 0;
    bool kept = false;
    // The last stroke is let go only once the kept form is allocated, so that the kept form does
    // not take the stroke's room, scattering kept outlines among the room strokes are made in.
    QPainterPath stroke;
    for (const OutlinedLine &line : lines) {
        stroke = QPainterPath();
        if (line.path != nullptr) {
            const OutlineCut cut(*line.path, line.width, scale);
            const int64_t estimate = cut.Estimate() * kKeptOutlineElementBytes + kKeptOutlineLineBytes;
            if (cut.Estimate() <= kMaxOutlineElements) {
                if (heldBytes.fetch_add(estimate) + estimate <= kMaxHeldOutlineBytes) {
                    taken += estimate;
                    stroke = cut.Stroke();
                    counts.outlineElementsBuilt += stroke.elementCount();
                    counts.outlineElementsKept += stroke.elementCount();
                    kept = true;
                } else {
                    heldBytes -= estimate;
                    refusedEpoch_ = epoch;
                }
            }
        }
        builder.Record(stroke);
    }
    if (kept) {
        kept_ = builder.Finish({}, CompactPaths::Points::Float);
    }
    const auto bytes = static_cast<int64_t>(kept_.HeldBytes());
    counts.outlineBytesKept += bytes;
    heldBytes += bytes - taken;
}

}  // namespace platform::swf
