/*
 * Hands out group and compound ids and applies them to the document's paths. UsedIds gathers the
 * distinct values of one id field over every path, and NextFree walks up from a start to the first
 * id none uses. MakeGroup and MakeCompound give such an id to each selected path, and GroupAgain
 * and CompoundAgain turn an id's membership back on. SelectPathOrGroup selects or deselects a lone
 * path or every member of its active group, finding members on several threads.
 */
#include "core/groups.h"

#include "core/document.h"
#include "platform/base/parallel_for.h"

#include <algorithm>
#include <vector>

namespace core {
namespace {

// Path indices run from 1 to DocPathCount; 0 is no path.
bool IsPathIndex(int32_t i)
{
    return i >= 1 && i <= Doc().DocPathCount();
}

// Paths each thread looks over when a group's paths are looked for among many.
constexpr size_t kPathsLookedOverPerPart = 16384;

// The paths of group id whose blSelected differs from selected, in order. A click on a grouped path looks
// over every path of the drawing for the group's: many are looked over in parts on several
// threads.
std::vector<int32_t> GroupPathsToSelect(int32_t id, bool selected)
{
    // One more than the path count, so indices 0 to N are split into parts; index 0 is skipped in
    // the loop.
    const size_t count = static_cast<size_t>(Doc().DocPathCount()) + 1;
    std::vector<std::vector<int32_t>> found(platform::PartCount(count, kPathsLookedOverPerPart));
    platform::RunInParts(count, kPathsLookedOverPerPart, [&](size_t part, size_t begin, size_t end) {
        for (size_t j = std::max<size_t>(begin, 1); j < end; ++j) {
            const PathRecord &path = DocPath(static_cast<int32_t>(j));
            if (path.GroupID == id && path.blGroup && path.blSelected != selected) {
                // Each part fills its own vector, so joining them in part order keeps indices
                // ascending.
                found[part].push_back(static_cast<int32_t>(j));
            }
        }
    });
    std::vector<int32_t> paths;
    for (const std::vector<int32_t> &part : found) {
        paths.insert(paths.end(), part.begin(), part.end());
    }
    return paths;
}

// Activates or releases every path of the compound path i belongs to (paths with id 0 belong to
// none).
void SetCompoundActive(int32_t i, bool active)
{
    if (!IsPathIndex(i) || DocPath(i).CompoundID == 0) {
        return;
    }
    int32_t id = DocPath(i).CompoundID;
    for (int32_t j = 1; j <= Doc().DocPathCount(); ++j) {
        // Only paths whose flag differs are written.
        if (DocPath(j).CompoundID == id && DocPath(j).blCompound != active) {
            ChangeDocPath(j).blCompound = active;
        }
    }
}

}  // namespace

// The member pointer picks which id field, GroupID or CompoundID, is collected.
UsedIds::UsedIds(int32_t PathRecord::*idField)
{
    sorted_.reserve(static_cast<size_t>(Doc().DocPathCount()));
    for (int32_t i = 1; i <= Doc().DocPathCount(); ++i) {
        sorted_.push_back(DocPath(i).*idField);
    }
    std::sort(sorted_.begin(), sorted_.end());
    // Duplicates are dropped so the walk in NextFree meets each id once.
    sorted_.erase(std::unique(sorted_.begin(), sorted_.end()), sorted_.end());
}

// Equal to scanning the paths again after every clash, without the quadratic cost.
int32_t UsedIds::NextFree(int32_t start) const
{
    int32_t id = start;
    // Advances while the next used id equals the candidate: with used ids {1, 2, 3, 5}, start 1
    // gives 4 and start 5 gives 6; the candidate never passes INT32_MAX.
    for (auto taken = std::lower_bound(sorted_.begin(), sorted_.end(), start);
         taken != sorted_.end() && *taken == id && id < INT32_MAX; ++taken) {
        ++id;
    }
    return id;
}

int32_t NextFreeGroupId(int32_t start)
{
    return UsedIds(&PathRecord::GroupID).NextFree(start);
}

int32_t NextFreeCompoundId(int32_t start)
{
    return UsedIds(&PathRecord::CompoundID).NextFree(start);
}

void MakeGroup(bool flag)
{
    if (Doc().DocPathCount() == 0) {
        return;
    }
    // One fresh id is shared by every selected path.
    int32_t id = NextFreeGroupId(1);
    for (int32_t i = 1; i <= Doc().DocPathCount(); ++i) {
        if (!DocPath(i).blSelected) {
            continue;
        }
        PathRecord &path = ChangeDocPath(i);
        // Ungrouping clears blGroup but keeps GroupID, which GroupAgain reads to restore the
        // group.
        if (flag) {
            path.GroupID = id;
        }
        path.blGroup = flag;
    }
}

void GroupAgain(int32_t i)
{
    if (!IsPathIndex(i) || DocPath(i).GroupID == 0) {
        return;
    }
    int32_t id = DocPath(i).GroupID;
    // Every selection is dropped first, so afterwards only the group's paths are selected.
    DeselectAllPaths();
    for (int32_t j = 1; j <= Doc().DocPathCount(); ++j) {
        if (DocPath(j).GroupID == id) {
            PathRecord &path = ChangeDocPath(j);
            path.blGroup = true;
            path.blSelected = true;
        }
    }
}

void MakeCompound(bool flag, int32_t i)
{
    if (Doc().DocPathCount() == 0) {
        return;
    }
    // Creating uses the selection and ignores i; releasing acts on path i's compound.
    if (flag) {
        int32_t id = NextFreeCompoundId(1);
        for (int32_t j = 1; j <= Doc().DocPathCount(); ++j) {
            if (DocPath(j).blSelected) {
                PathRecord &path = ChangeDocPath(j);
                path.CompoundID = id;
                path.blCompound = true;
            }
        }
        return;
    }
    SetCompoundActive(i, false);
}

void CompoundAgain(int32_t i)
{
    SetCompoundActive(i, true);
}

bool FollowsInCompound(const PathArray &paths, int32_t i)
{
    if (i < 1 || i > UpperBound(paths) || !paths[static_cast<size_t>(i)].blCompound) {
        return false;
    }
    const int32_t id = paths[static_cast<size_t>(i)].CompoundID;
    // True when an earlier path, index 1 to i-1, is active in the same compound: with paths 2 and
    // 5 active in compound 3, i = 5 gives true and i = 2 false.
    return std::any_of(paths.begin() + 1, paths.begin() + i,
                       [id](const PathRecord &path) { return path.blCompound && path.CompoundID == id; });
}

void SelectPathOrGroup(int32_t i, bool flag)
{
    if (!IsPathIndex(i)) {
        return;
    }
    const PathRecord &hit = DocPath(i);
    // A path with no group id or with its group released is set alone.
    if (hit.GroupID == 0 || !hit.blGroup) {
        ChangeDocPath(i).blSelected = flag;
        return;
    }
    // Members already in the wanted state are skipped; path i itself is included when it differs.
    for (const int32_t j : GroupPathsToSelect(hit.GroupID, flag)) {
        ChangeDocPath(j).blSelected = flag;
    }
}

}  // namespace core
