#include "platform/player/swf_earlier_picture.h"

#include "platform/base/parallel_for.h"
#include "platform/base/seeded_hash.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::swf {
namespace {

// The words of a movie hashed as one part (a megabyte).
constexpr size_t kDigestWordsPerPart = (size_t{1} << 20) / sizeof(uint64_t);

// The secrets every digest step mixes in, drawn once per process: the digests of the movies a
// file makes cannot be known when it is made, so no file can be made to collide them.
struct DigestSeeds {
    uint64_t word;
    uint64_t state;
};

const DigestSeeds &Seeds()
{
    static const DigestSeeds seeds{platform::ProcessSeed() ^ 0xA0761D6478BD642Full,
                                   platform::ProcessSeed() * 0xE7037ED1A0B428DBull ^ 0x8EBC6AF09C88C6E3ull};
    return seeds;
}

// One step: the word and the state multiplied into each other; the state before is kept in
// too, so that no word can wipe out what came before it.
uint64_t Step(uint64_t state, uint64_t word)
{
    const DigestSeeds &seeds = Seeds();
    return state ^ platform::FoldedProduct(word ^ seeds.word, state ^ seeds.state);
}

}  // namespace

uint64_t MovieDigest(std::string_view bytes)
{
    // A large movie is hashed in parts on several threads, which take the parts in turn: one
    // started late takes fewer.
    const size_t words = bytes.size() / sizeof(uint64_t);
    std::vector<uint64_t> parts((words + kDigestWordsPerPart - 1) / kDigestWordsPerPart);
    platform::RunInPartsOf(words, kDigestWordsPerPart, [&](size_t part, size_t begin, size_t end) {
        uint64_t state = Step(0x9E3779B97F4A7C15ull, part);
        for (size_t w = begin; w < end; ++w) {
            uint64_t word;
            std::memcpy(&word, bytes.data() + w * sizeof word, sizeof word);
            state = Step(state, word);
        }
        parts[part] = state;
    });
    uint64_t digest = Step(0xC2B2AE3D27D4EB4Full, bytes.size());
    for (const uint64_t part : parts) {
        digest = Step(digest, part);
    }
    for (size_t i = words * sizeof(uint64_t); i < bytes.size(); ++i) {
        digest = Step(digest, static_cast<uint8_t>(bytes[i]));
    }
    digest = Step(digest, digest);
    return digest == 0 ? 1 : digest;
}

uint64_t ShownState(uint64_t movieDigest, int32_t frame)
{
    if (movieDigest == 0) {
        return 0;
    }
    const uint64_t state = Step(Step(movieDigest, static_cast<uint32_t>(frame)), movieDigest);
    return state == 0 ? 1 : state;
}

void EarlierPicture::Keep(const RetainedPicture &last, uint64_t shows)
{
    picture_.emplace(RetainedPicture{last.image, last.rect, last.area, last.background, last.view, last.quality, {},
                                     {}, {}});
    shows_ = shows;
}

const QImage *EarlierPicture::Showing(uint64_t shows, const QImage &target, const QRect &rect, const QRectF &area,
                                      QRgb background, const QTransform &view, Quality quality) const
{
    if (!picture_ || shows == 0 || shows != shows_ || picture_->area != area ||
        !picture_->PaintedLike(target, rect, background, view, quality)) {
        return nullptr;
    }
    return &picture_->image;
}

}  // namespace platform::swf
