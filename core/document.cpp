/*
 * Holds the single document and answers reads and edits of its 1-based paths. Out-of-range indices
 * become no-ops or empty results. Path lookups go through DocumentPath and DocumentPathToRead,
 * which check the index against DocPathCount before touching DocPaths. SelectedPaths keeps
 * g_selection as a cache of each path's mark and selected flag, so a call rereads only paths whose
 * mark changed and rebuilds its list only when a selection flipped.
 */
#include "core/document.h"

#include "core/host.h"
#include "platform/base/parallel_for.h"
#include "platform/base/rounding.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace core {
namespace {

// The one document every function here reads and edits; Doc() returns this object and
// ResetDocumentForTest replaces it with a default one.
Document g_document;

// What SelectedPaths found: each path's mark and whether it was selected, and the selected ones.
struct SelectionIndex {
    // Each path's mark as last read, sized like DocPaths; a path whose current mark differs is
    // read again.
    std::vector<PathMark> marks;
    // 1 or 0 per path index, the blSelected value seen at that read; index 0 stays 0.
    std::vector<uint8_t> selected;
    // Selected path indices in ascending order.
    std::vector<int32_t> paths;
};
SelectionIndex g_selection;
// Paths each thread reads for the selection when many changed.
constexpr size_t kPathsReadPerPart = 16384;

// Folds any k, negative included, into 0..count-1: with 5 anchors k = 7 gives 2, and k = -1 gives
// -1 % 5 = -1, then 4. A path with no anchors gives 0, so callers still check for an empty list
// before indexing.
int32_t WrapAnchorIndex(const PathRecord &path, int32_t k)
{
    int32_t count = static_cast<int32_t>(path.Anchors.size());
    if (count <= 0) {
        return 0;
    }
    int32_t wrapped = k % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

// Path i of the document, or nullptr when i names no path. A stale index (a selected anchor of a
// path deleted since) must never take the program down.
PathRecord *DocumentPath(int32_t i)
{
    if (i < 1 || i > g_document.DocPathCount()) {
        return nullptr;
    }
    return &g_document.DocPaths[static_cast<size_t>(i)];
}

// The same to read.
const PathRecord *DocumentPathToRead(int32_t i)
{
    if (i < 1 || i > g_document.DocPathCount()) {
        return nullptr;
    }
    return &std::as_const(g_document.DocPaths)[static_cast<size_t>(i)];
}

}  // namespace

Document &Doc()
{
    return g_document;
}

void ResetDocumentForTest()
{
    g_document = Document();
}

void GetAnchor(int32_t &x, int32_t &y, int32_t &lineWidth, int32_t i, int32_t k)
{
    // All outputs are zeroed first, so a missing path yields 0, 0, 0 and a path with no anchors
    // yields its line width with x and y at 0.
    x = y = lineWidth = 0;
    const PathRecord *path = DocumentPathToRead(i);
    if (!path) {
        return;
    }
    lineWidth = path->LineWidth;
    if (path->Anchors.empty()) {
        return;
    }
    const AnchorPoint &anchor = path->Anchors[static_cast<size_t>(WrapAnchorIndex(*path, k))];
    x = anchor.X;
    y = anchor.Y;
}

void MoveAnchor(int32_t dx, int32_t dy, int32_t i, int32_t k)
{
    // The read-only lookup comes first, so an index with no path or no anchors returns before the
    // writable access is taken.
    const PathRecord *found = DocumentPathToRead(i);
    if (!found || found->Anchors.empty()) {
        return;
    }
    PathRecord *path = DocumentPath(i);
    AnchorPoint &anchor = path->Anchors[static_cast<size_t>(WrapAnchorIndex(*path, k))];
    // The sum is formed in 64 bits, so a large dx cannot overflow int32 before SaturateInt narrows
    // it.
    anchor.X = platform::SaturateInt<int32_t>(int64_t{anchor.X} + dx);
    anchor.Y = platform::SaturateInt<int32_t>(int64_t{anchor.Y} + dy);
}

PathRecord GetPath(int32_t i)
{
    const PathRecord *path = DocumentPathToRead(i);
    // An out-of-range index yields a default-constructed record.
    return path ? *path : PathRecord();
}

void SetPath(int32_t i, const PathRecord &record)
{
    PathRecord *path = DocumentPath(i);
    if (!path) {
        return;
    }
    *path = record;
}

int32_t GetPathCount()
{
    return g_document.DocPathCount();
}

int32_t CountSelectedPaths()
{
    return static_cast<int32_t>(SelectedPaths().size());
}

const std::vector<int32_t> &SelectedPaths()
{
    // A mark is never given twice: a path with the mark kept for its place is the path read then.
    const PathArray &paths = g_document.DocPaths;
    SelectionIndex &index = g_selection;
    // A change in path count drops every cached mark and flag, and the loop below then rereads
    // every path.
    const bool resized = index.marks.size() != paths.size();
    if (resized) {
        index.marks.assign(paths.size(), PathMark{0});
        index.selected.assign(paths.size(), 0);
    }
    // After an edit of every path (a drag of all) each is read again: many are read on several
    // threads, each part telling whether a path's selection changed in it.
    std::atomic<bool> changed = resized;
    platform::RunInParts(paths.size(), kPathsReadPerPart, [&](size_t, size_t begin, size_t end) {
        bool changedHere = false;
        // Index 0 holds no path and is skipped in whichever part it falls.
        for (size_t i = std::max<size_t>(begin, 1); i < end; ++i) {
            if (resized || index.marks[i] != paths.Mark(i)) {
                index.marks[i] = paths.Mark(i);
                const uint8_t selected = paths[i].blSelected ? 1 : 0;
                changedHere = changedHere || selected != index.selected[i];
                index.selected[i] = selected;
            }
        }
        if (changedHere) {
            changed.store(true, std::memory_order_relaxed);
        }
    });
    if (changed.load(std::memory_order_relaxed)) {
        // Rebuilt in index order: with paths 1 to 3 and only path 2 selected, the list is {2}.
        index.paths.clear();
        for (size_t i = 1; i < paths.size(); ++i) {
            if (index.selected[i] != 0) {
                index.paths.push_back(static_cast<int32_t>(i));
            }
        }
    }
    // The reference points into g_selection, which the next call may rewrite.
    return index.paths;
}

Rect32 NormalizeRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // NormalizeRect(10, 5, 2, 8) gives left 2, top 5, right 10, bottom 8.
    return Rect32{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

int32_t FindAnchorsInRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::vector<AnchorRef> &pairs)
{
    Rect32 r = NormalizeRect(x1, y1, x2, y2);
    // pairs keeps one default entry even when nothing is found; the n hits fill pairs[0] to
    // pairs[n-1], the first overwriting that entry.
    pairs.assign(1, AnchorRef());
    int32_t n = 0;
    for (int32_t i = 1; i <= g_document.DocPathCount(); ++i) {
        const PathRecord &path = std::as_const(g_document.DocPaths)[static_cast<size_t>(i)];
        if (path.IsHidden() || path.IsLocked()) {
            continue;
        }
        for (int32_t j = 0; j <= path.AnchorMax(); ++j) {
            const AnchorPoint &a = path.Anchors[static_cast<size_t>(j)];
            // Anchors on the rectangle's edges count as inside.
            if (a.X >= r.Left && a.X <= r.Right && a.Y >= r.Top && a.Y <= r.Bottom) {
                if (n > 0) {
                    pairs.emplace_back();
                }
                pairs[static_cast<size_t>(n)] = AnchorRef{i, j};
                ++n;
            }
        }
    }
    return n;
}

void DeselectAllPaths()
{
    if (g_document.DocPathCount() == 0) {
        return;
    }
    // The selection found last is read again only where paths changed since: a large drawing's
    // records are not all looked at to drop a selection of a few.
    const std::vector<int32_t> selected = SelectedPaths();
    for (const int32_t i : selected) {
        ChangeDocPath(i).blSelected = false;
    }
    GetHost().RefreshSelect();
    GetHost().RefreshPosition();
    GetHost().RefreshGradient();
}

void SelectAllPaths()
{
    if (g_document.DocPathCount() == 0) {
        return;
    }
    for (int32_t i = 1; i <= g_document.DocPathCount(); ++i) {
        // Already selected paths are left alone; only the rest go through ChangeDocPath.
        if (!DocPath(i).blSelected) {
            ChangeDocPath(i).blSelected = true;
        }
    }
    GetHost().RefreshSelect();
}

void SavePathSnapshot()
{
    // The old snapshot is dropped first, so a document with no paths leaves none.
    g_document.PathSnapshot.reset();
    if (g_document.DocPathCount() > 0) {
        g_document.PathSnapshot = g_document.DocPaths;
    }
}

void RestorePathSnapshot()
{
    const auto &snapshot = g_document.PathSnapshot;
    // Restores only when the snapshot holds exactly as many paths as the document now.
    if (!snapshot || g_document.DocPathCount() == 0 || UpperBound(*snapshot) != g_document.DocPathCount()) {
        return;
    }
    for (size_t i = 1; i < g_document.DocPaths.size(); ++i) {
        g_document.DocPaths.CopyPath(i, *snapshot, i);
    }
}

int32_t RemoveEmptyPaths(PathArray &paths)
{
    if (paths.empty()) {
        return 0;
    }
    const PathArray &read = paths;
    // Removal starts at index 1 and drops paths whose AnchorMax() is below 1; slot 0 stays.
    paths.RemoveIf(1, [&read](size_t i) { return read[i].AnchorMax() < 1; });
    return UpperBound(paths);
}

void AppendPaths(PathCollection &destination, const PathCollection &source)
{
    if (source.PathCount() > 0) {
        // A copy is moved into the other overload; an empty source costs no copy.
        AppendPaths(destination, PathCollection(source));
    }
}

void AppendPaths(PathCollection &destination, PathCollection &&source)
{
    int32_t s = source.PathCount();
    if (s == 0 || s + destination.PathCount() == 0) {
        return;
    }
    // An empty destination first gets the unused slot 0, so appended paths land from index 1.
    if (destination.Paths.empty()) {
        destination.Paths.emplace_back();
    }
    // Source slot 0 is skipped: a destination with paths 1 and 2 plus a source with paths 1 and 2
    // ends with paths 1 to 4.
    destination.Paths.insert(destination.Paths.end(), std::make_move_iterator(source.Paths.begin() + 1),
                             std::make_move_iterator(source.Paths.end()));
}

Rect32 WidenedAnchorExtremes(const PathRecord &path)
{
    int64_t left = INT64_MAX;
    int64_t top = INT64_MAX;
    int64_t right = INT64_MIN;
    int64_t bottom = INT64_MIN;
    const int64_t w = path.LineWidth;
    // Each anchor widens by LineWidth on every side: anchors (0,0) and (10,4) with width 2 give
    // left -2, top -2, right 12, bottom 6.
    for (const AnchorPoint &anchor : path.Anchors) {
        left = std::min<int64_t>(left, anchor.X - w);
        right = std::max<int64_t>(right, anchor.X + w);
        top = std::min<int64_t>(top, anchor.Y - w);
        bottom = std::max<int64_t>(bottom, anchor.Y + w);
    }
    // With no anchors the starting values remain, so kNoAnchorExtremes is returned instead.
    if (path.Anchors.empty()) {
        return kNoAnchorExtremes;
    }
    return Rect32{platform::SaturateInt<int32_t>(left), platform::SaturateInt<int32_t>(top),
                  platform::SaturateInt<int32_t>(right), platform::SaturateInt<int32_t>(bottom)};
}

Rect32 GetPathsBounds(const PathArray &paths)
{
    return PathsBoundsOf(paths, [&paths](size_t i) { return WidenedAnchorExtremes(paths[i]); });
}

Rect32 GetPathBounds(const PathRecord &path)
{
    // A path with no anchors gives a default Rect32; otherwise the first anchor and the widened
    // extremes go to WidenedBox.
    if (path.Anchors.empty()) {
        return Rect32();
    }
    return WidenedBox(path.Anchors[0], WidenedAnchorExtremes(path));
}

}  // namespace core
