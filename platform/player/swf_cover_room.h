// Room for what the fills of line outlines and of groups left (SweptCover), in pages mapped for
// it alone. Covers are kept a while, replaced one by one and given back together when the view
// they were drawn through is left; taken from the heap they would leave it in holes that the idle
// release cannot give back.
// Internal to the player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::swf {

// What all covers kept together may take, in every loaded movie, counted in the pages mapped
// for them: 8 bytes a run of a line's pixels of one coverage (about one a pixel of each line's
// edge per row it crosses), 12 a run of a fill's. A drawing of 10,000 paths in a maximised window
// takes about 19 MB.
constexpr int64_t kMaxHeldCoverBytes = 24 << 20;

class CoverBlock;

// Bytes of room for one cover, within a block that stays mapped while any room in it is held.
class CoverRoom {
public:
    CoverRoom() = default;

    // Room for bytes (aligned to 8), or none when the budget has no room left or no pages can
    // be mapped. Any thread may take room.
    static CoverRoom Take(size_t bytes);
    // Whether the budget has room left for more covers.
    static bool Left();
    // Lets go of the block room is being taken from, for a window left idle: it is unmapped
    // once the covers in it are gone.
    static void ReleaseSpare();

    std::byte *Data() const { return data_; }
    size_t Size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    CoverRoom(std::shared_ptr<CoverBlock> block, std::byte *data, size_t size)
        : block_(std::move(block)), data_(data), size_(size)
    {
    }

    std::shared_ptr<CoverBlock> block_;
    std::byte *data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace platform::swf
