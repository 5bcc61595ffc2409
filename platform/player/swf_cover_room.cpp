// Blocks of mapped pages shared out to covers, counted against the cover budget from the moment
// they are mapped until they are unmapped.
#include "platform/player/swf_cover_room.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <new>

namespace platform::swf {

// Pages mapped for covers; unmapped when the last room in them goes.
class CoverBlock {
public:
    CoverBlock(std::byte *pages, size_t bytes) : pages_(pages), bytes_(bytes) {}
    ~CoverBlock();
    CoverBlock(const CoverBlock &) = delete;
    CoverBlock &operator=(const CoverBlock &) = delete;

    std::byte *Pages() const { return pages_; }
    size_t Bytes() const { return bytes_; }

private:
    std::byte *pages_;
    size_t bytes_;
};

namespace {

// Room is shared out of blocks of this size; a cover larger than a quarter of it gets a block
// of its own, so that a block is never left mostly empty for want of room for one. Covers are
// let go one by one (a line's cover when it is drawn at another place), and a block counts
// against the budget until its last cover goes: small blocks give their room back sooner. With
// blocks of 256 KB, the covers a drag of every path left kept the budget taken long after, and a
// recolour after it outlined most lines anew.
constexpr size_t kBlockBytes = size_t(64) << 10;

std::atomic<int64_t> mappedBytes{0};

std::mutex sharingLock;
std::shared_ptr<CoverBlock> sharing;  // the block room is taken from; guarded by sharingLock
size_t sharingUsed = 0;

size_t PageRounded(size_t bytes)
{
    static const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// A block of at least bytes, within the budget; null when there is no room or no pages.
std::shared_ptr<CoverBlock> MapBlock(size_t bytes)
{
    bytes = PageRounded(bytes);
    const auto charged = static_cast<int64_t>(bytes);
    if (mappedBytes.fetch_add(charged) + charged > kMaxHeldCoverBytes) {
        mappedBytes -= charged;
        return nullptr;
    }
    void *pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        mappedBytes -= charged;
        return nullptr;
    }
    try {
        return std::make_shared<CoverBlock>(static_cast<std::byte *>(pages), bytes);
    } catch (const std::bad_alloc &) {
        munmap(pages, bytes);
        mappedBytes -= charged;
        return nullptr;
    }
}

}  // namespace

CoverBlock::~CoverBlock()
{
    munmap(pages_, bytes_);
    mappedBytes -= static_cast<int64_t>(bytes_);
}

CoverRoom CoverRoom::Take(size_t bytes)
{
    bytes = (bytes + 7) / 8 * 8;
    if (bytes == 0) {
        bytes = 8;
    }
    if (bytes > kBlockBytes / 4) {
        std::shared_ptr<CoverBlock> own = MapBlock(bytes);
        if (!own) {
            return {};
        }
        std::byte *data = own->Pages();
        return CoverRoom(std::move(own), data, bytes);
    }
    const std::lock_guard<std::mutex> hold(sharingLock);
    if (!sharing || sharingUsed + bytes > sharing->Bytes()) {
        sharing = MapBlock(kBlockBytes);  // the full one stays mapped while its covers are held
        sharingUsed = 0;
        if (!sharing) {
            return {};
        }
    }
    std::byte *data = sharing->Pages() + sharingUsed;
    sharingUsed += bytes;
    return CoverRoom(sharing, data, bytes);
}

bool CoverRoom::Left()
{
    return mappedBytes.load(std::memory_order_relaxed) < kMaxHeldCoverBytes;
}

void CoverRoom::ReleaseSpare()
{
    const std::lock_guard<std::mutex> hold(sharingLock);
    sharing.reset();
    sharingUsed = 0;
}

}  // namespace platform::swf
