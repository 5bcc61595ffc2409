#include "canvastools/selected_edge_polylines.h"

#include "platform/base/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace canvastools {
namespace {

// Selected paths each thread keys when many are.
constexpr size_t kKeyedPerPart = 4096;

// Kept polylines are moved only while they lie this far inside the range of picture pixels, so
// that moving them gives what mapping them anew gives (no value held at the range's end).
constexpr int kShiftableReach = 1 << 28;

bool Shiftable(const PolylineSummary &summary, QPoint shift)
{
    const QRect &reach = summary.reach;
    return std::abs(shift.x()) < kShiftableReach && std::abs(shift.y()) < kShiftableReach &&
           reach.left() > -kShiftableReach && reach.right() < kShiftableReach && reach.top() > -kShiftableReach &&
           reach.bottom() < kShiftableReach;
}

// Whether moving a point by d twips moves its mapped pixel by the same whole number of pixels
// wherever it lies, and that number. The view maps t to floor(zoom * t / 20) plus whole
// pixels; for a zoom of the form m / 2^s with m below 2^21, zoom * t is exact and the quotient
// is rounded from a value at least 1 / (20 * 2^s) away from any integer it is not, by less than
// that: the floor is taken of the exact value, which moves by zoom * d / 20 when that is whole.
bool WholePixelMove(float zoom, int64_t d, int &pixels)
{
    if (d == 0) {
        pixels = 0;
        return true;
    }
    double m = zoom;
    int s = 0;
    while (m != std::floor(m) && s < 24) {
        m *= 2;  // exact
        ++s;
    }
    if (!(m > 0) || m >= double(1 << 21) || m != std::floor(m)) {
        return false;
    }
    const int64_t moved = static_cast<int64_t>(m) * d;
    const int64_t per = int64_t{20} << s;
    if (moved % per != 0 || std::abs(moved / per) >= kShiftableReach) {
        return false;
    }
    pixels = static_cast<int32_t>(moved / per);
    return true;
}

}  // namespace

SelectedEdgePolylines::PathKey SelectedEdgePolylines::KeyOf(const core::PathRecord &path)
{
    PathKey key;
    key.firstX = path.Anchors.front().X;
    key.firstY = path.Anchors.front().Y;
    constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;
    auto mix = [](uint64_t hash, uint64_t value) { return ((hash ^ (hash >> 29)) + value) * kOdd; };
    // Four hashes over every fourth anchor each, so that a drag of a large selection, which
    // keys every selected path at every step, is not held up by one long chain of products.
    uint64_t lanes[4] = {(path.Anchors.size() << 1 | (path.blClosed ? 1u : 0u)) * kOdd, 1, 2, 3};
    const core::AnchorPoint *anchors = path.Anchors.data();
    const size_t count = path.Anchors.size();
    for (size_t k = 0; k < count; ++k) {
        const core::AnchorPoint &anchor = anchors[k];
        const uint64_t dx = static_cast<uint32_t>(anchor.X - key.firstX);
        const uint64_t dy = static_cast<uint32_t>(anchor.Y - key.firstY);
        lanes[k % 4] = mix(lanes[k % 4], dx << 32 | dy);
    }
    key.anchors = mix(mix(mix(lanes[0], lanes[1]), lanes[2]), lanes[3]);
    return key;
}

bool SelectedEdgePolylines::Gather(const core::PathArray &paths, const ViewMetrics &view)
{
    std::vector<int32_t> selected;
    for (size_t i = 1; i < paths.size(); ++i) {
        if (paths[i].blSelected) {
            selected.push_back(static_cast<int32_t>(i));
        }
    }
    return Gather(paths, selected, view);
}

bool SelectedEdgePolylines::Gather(const core::PathArray &paths, const std::vector<int32_t> &selected,
                                   const ViewMetrics &view)
{
    const TwipToScreenMap map(view);
    const QPoint origin(map.X(0), map.Y(0));
    // At the same zoom, views differ by whole pixels: the mapped polylines move with them.
    const bool sameZoom = gathered_ && view.zoom == zoom_;
    const QPoint shift = origin - origin_;
    const bool any = !selected.empty();
    if (sameZoom && shift.isNull() && SameRecords(paths, selected)) {
        return any;
    }
    marks_.clear();  // until gathered: the gathering may fail for memory
    // A drag keys every selected path at every step: a large selection is keyed on several
    // threads, which also tell the paths of two anchors or more; those are then taken in order.
    nextKeys_.resize(selected.size());
    drawn_.resize(selected.size());
    platform::RunInParts(selected.size(), kKeyedPerPart, [&](size_t, size_t begin, size_t end) {
        for (size_t j = begin; j < end; ++j) {
            const core::PathRecord &path = paths[static_cast<size_t>(selected[j])];
            drawn_[j] = path.AnchorMax() > 0;
            if (drawn_[j]) {
                nextKeys_[j] = KeyOf(path);
            }
        }
    });
    nextPaths_.clear();
    for (size_t j = 0; j < selected.size(); ++j) {
        if (drawn_[j]) {
            nextKeys_[nextPaths_.size()] = nextKeys_[j];
            nextPaths_.push_back(static_cast<size_t>(selected[j]));
        }
    }
    nextKeys_.resize(nextPaths_.size());
    if (sameZoom && shift.isNull() && nextKeys_ == keys_) {
        KeepMarks(paths, selected);
        return any;  // nothing of the selection moved on the picture
    }
    // The last polylines run in path order, as the paths do: each path is looked for (by its
    // anchors relative to its first) from the place after the last one found. A polyline found
    // is kept where its first anchor maps whole pixels away from the path's. Which polyline each
    // path takes is found in order; the points are then written on several threads, each path's
    // at the place its polyline starts.
    const size_t count = nextKeys_.size();
    sources_.resize(count);
    next_.starts.resize(count + 1);
    next_.starts[0] = 0;
    size_t old = 0;
    for (size_t j = 0; j < count; ++j) {
        const PathKey &key = nextKeys_[j];
        const size_t end = sameZoom ? std::min(keys_.size(), old + kLookAhead) : old;
        const auto found = std::find_if(keys_.begin() + static_cast<std::ptrdiff_t>(old),
                                        keys_.begin() + static_cast<std::ptrdiff_t>(end),
                                        [&key](const PathKey &kept) { return kept.anchors == key.anchors; });
        const size_t k = static_cast<size_t>(found - keys_.begin());
        QPoint moved;
        Source &source = sources_[j];
        if (k < end && WholePixelMove(view.zoom, int64_t{key.firstX} - keys_[k].firstX, moved.rx()) &&
            WholePixelMove(view.zoom, int64_t{key.firstY} - keys_[k].firstY, moved.ry()) &&
            Shiftable(edges_.summaries[k], shift + moved)) {
            source = Source{k, shift + moved};
            old = k + 1;
            next_.starts[j + 1] = next_.starts[j] + (edges_.starts[k + 1] - edges_.starts[k]);
        } else {
            source = Source{kMapped, QPoint()};
            const core::PathRecord &path = paths[nextPaths_[j]];
            next_.starts[j + 1] = next_.starts[j] + path.Anchors.size() + (path.blClosed ? 1 : 0);
            ++mapped_;
        }
    }
    // The room of the gathering before last is reused: only points past it are made.
    next_.points.resize(next_.starts[count]);
    next_.summaries.resize(count);
    platform::RunInParts(count, kKeyedPerPart, [&](size_t, size_t begin, size_t end) {
        for (size_t j = begin; j < end; ++j) {
            if (sources_[j].kept == kMapped) {
                MapPolyline(j, paths[nextPaths_[j]], map);
            } else {
                KeepPolyline(j, sources_[j].kept, sources_[j].shift);
            }
        }
    });
    std::swap(edges_, next_);
    std::swap(keys_, nextKeys_);
    // Numbered across every gatherer, so that a mask never takes one's polylines for another's.
    static std::atomic<uint64_t> generations{0};
    edges_.generation = ++generations;
    KeepMarks(paths, selected);
    // The last polylines' room is kept for the next gathering (a drag gathers at every step)
    // until ReleaseRoom.
    gathered_ = true;
    zoom_ = view.zoom;
    origin_ = origin;
    return any;
}

bool SelectedEdgePolylines::SameRecords(const core::PathArray &paths, const std::vector<int32_t> &selected) const
{
    if (selected.size() != marks_.size()) {
        return false;
    }
    for (size_t j = 0; j < selected.size(); ++j) {
        if (paths.Mark(static_cast<size_t>(selected[j])) != marks_[j]) {
            return false;
        }
    }
    return true;
}

void SelectedEdgePolylines::KeepMarks(const core::PathArray &paths, const std::vector<int32_t> &selected)
{
    marks_.resize(selected.size());
    for (size_t j = 0; j < selected.size(); ++j) {
        marks_[j] = paths.Mark(static_cast<size_t>(selected[j]));
    }
}

void SelectedEdgePolylines::ReleaseRoom()
{
    next_ = EdgePolylines();
    nextKeys_ = {};
    nextPaths_ = {};
    drawn_ = {};
    sources_ = {};
    // The polylines kept may lie in the room of a larger selection's.
    edges_.points.shrink_to_fit();
    edges_.starts.shrink_to_fit();
    edges_.summaries.shrink_to_fit();
    keys_.shrink_to_fit();
    marks_.shrink_to_fit();
}

void SelectedEdgePolylines::KeepPolyline(size_t j, size_t k, QPoint shift)
{
    const auto from = edges_.points.begin() + static_cast<std::ptrdiff_t>(edges_.starts[k]);
    const auto to = edges_.points.begin() + static_cast<std::ptrdiff_t>(edges_.starts[k + 1]);
    std::transform(from, to, next_.points.begin() + static_cast<std::ptrdiff_t>(next_.starts[j]),
                   [shift](QPoint at) { return at + shift; });
    next_.summaries[j] = edges_.summaries[k].Shifted(shift);
}

void SelectedEdgePolylines::MapPolyline(size_t j, const core::PathRecord &path, const TwipToScreenMap &map)
{
    QPoint *out = next_.points.data() + next_.starts[j];
    for (const core::AnchorPoint &anchor : path.Anchors) {
        *out++ = QPoint(map.X(anchor.X), map.Y(anchor.Y));
    }
    if (path.blClosed) {
        *out = next_.points[next_.starts[j]];
    }
    next_.summaries[j] = SummaryOf(next_, j);
}

}  // namespace canvastools
