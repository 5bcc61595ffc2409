#include "platform/player/swf_items_release.h"

#include "platform/base/background_job.h"
#include "platform/base/parallel_for.h"

#include <memory>
#include <mutex>
#include <utility>

namespace platform::swf {
namespace {

// Items are let go in parts of this many, on the shared worker threads where there are two parts or
// more (a drawing of 32,768 paths or more).
constexpr size_t kItemsReleasedPerPart = 16384;

class ItemsRelease : public BackgroundJob {
public:
    explicit ItemsRelease(std::vector<PaintItem> items) : items_(std::move(items)) {}

private:
    // On the lane's thread alone, which leaves the shared worker threads to the window's work that
    // goes on meanwhile (the selection drawn over the picture just shown); the items of a large
    // drawing in parts on those threads too, so that a render soon after waits little for them.
    void Run(const std::atomic<bool> & /*cancel*/) override
    {
        const size_t parts = items_.size() / kItemsReleasedPerPart;
        if (parts >= 2) {
            ParallelFor(parts, [this, parts](size_t part) {
                const size_t begin = items_.size() * part / parts;
                const size_t end = items_.size() * (part + 1) / parts;
                for (size_t i = begin; i < end; ++i) {
                    items_[i].group.reset();
                }
            });
        }
        std::vector<PaintItem>().swap(items_);
    }

    std::vector<PaintItem> items_;
};

JobLane &ReleaseLane()
{
    static JobLane lane;
    return lane;
}

// The release started last: releases run in order, so that once it is through, so are all
// before it.
struct LastRelease {
    std::mutex mutex;
    std::shared_ptr<const JobCompletion> completion;
};

LastRelease &Last()
{
    static LastRelease last;
    return last;
}

}  // namespace

void ReleaseItemsLater(std::vector<PaintItem> items)
{
    // A few items (an edit of a few paths) are let go here, sooner than a thread is woken.
    constexpr size_t kItemsReleasedHere = 1024;
    if (items.size() < kItemsReleasedHere) {
        return;
    }
    auto job = std::make_shared<ItemsRelease>(std::move(items));
    LastRelease &last = Last();
    const std::lock_guard<std::mutex> hold(last.mutex);
    last.completion = job->Completion();
    ReleaseLane().Start(std::move(job));
}

void WaitForItemsReleased()
{
    std::shared_ptr<const JobCompletion> completion;
    {
        LastRelease &last = Last();
        const std::lock_guard<std::mutex> hold(last.mutex);
        completion = last.completion;
    }
    if (completion) {
        completion->Wait();
    }
}

}  // namespace platform::swf
