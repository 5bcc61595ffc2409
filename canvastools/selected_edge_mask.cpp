#include "canvastools/selected_edge_mask.h"

#include "canvastools/cosmetic_polyline.h"
#include "platform/base/parallel_for.h"

#include <algorithm>

namespace canvastools {
namespace {

// Picture rows each thread flips, and polylines' summaries each thread hashes or sorts, when many
// are.
constexpr size_t kRowsPerPart = 128;
constexpr size_t kSummariesPerPart = 4096;

uint64_t Mix(uint64_t hash, uint64_t value)
{
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash * 0xFF51AFD7ED558CCDull;
}

uint64_t PointBits(int64_t x, int64_t y)
{
    return (static_cast<uint64_t>(x) << 32) ^ static_cast<uint64_t>(y & 0xFFFFFFFF);
}

QRect ReachOf(const EdgePolylines &edges, size_t k)
{
    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (size_t i = edges.starts[k]; i < edges.starts[k + 1]; ++i) {
        minX = std::min(minX, edges.points[i].x());
        maxX = std::max(maxX, edges.points[i].x());
        minY = std::min(minY, edges.points[i].y());
        maxY = std::max(maxY, edges.points[i].y());
    }
    if (minX > maxX) {
        return QRect();
    }
    // A one-pixel pen reaches at most a pixel past the points; a pixel more for rounding. Far
    // points (a deep zoom) are held back so that the rectangle's arithmetic stays in range.
    constexpr int reach = 2;
    auto held = [](int v) { return std::clamp(v, -(1 << 30), 1 << 30); };
    return QRect(QPoint(held(minX), held(minY)), QPoint(held(maxX), held(maxY))).adjusted(-reach, -reach, reach, reach);
}

// Flips into bits (rows of rowWords words, bit x % 64 of word x / 64 for pixel x) the pixels
// that drawing polyline k of edges on device sets, where they fall within kept.
void FlipPolyline(std::vector<uint64_t> &bits, size_t rowWords, const EdgePolylines &edges, size_t k,
                  const QRect &device, const QRect &kept)
{
    const int left = kept.left();
    const int right = kept.right();
    const int top = kept.top();
    const int bottom = kept.bottom();
    uint64_t *const words = bits.data();
    TraceCosmeticPolyline(edges.points.data() + edges.starts[k], edges.starts[k + 1] - edges.starts[k], device,
                          [=](int x, int y) {
                              if (x >= left && x <= right && y >= top && y <= bottom) {
                                  words[static_cast<size_t>(y) * rowWords + (static_cast<size_t>(x) >> 6)] ^=
                                      uint64_t{1} << (x & 63);
                              }
                          });
}

// The 64 bits of a mask row from bit x on (those past the row are clear).
uint64_t BitsFrom(const uint64_t *words, size_t rowWords, int x)
{
    const size_t word = static_cast<size_t>(x) >> 6;
    const int within = x & 63;
    uint64_t bits = words[word] >> within;
    if (within != 0 && word + 1 < rowWords) {
        bits |= words[word + 1] << (64 - within);
    }
    return bits;
}

struct DrawnPart {
    QRect inked;
    int64_t count = 0;
    std::vector<uint64_t> bits;
};

// The flips of the polylines from .. to - 1 that lie whole inside a picture of the given size, as
// mask bits. Only those: the pixels of a line cut at the picture's edge depend on where the edge
// lies, so such a line is drawn as the picture cuts it.
DrawnPart DrawWholePolylines(const QSize &size, size_t rowWords, const EdgePolylines &edges,
                             const std::vector<PolylineSummary> &summaries, size_t from, size_t to)
{
    DrawnPart part;
    const QRect picture(QPoint(), size);
    part.bits.assign(rowWords * static_cast<size_t>(size.height()), 0);
    for (size_t k = from; k < to; ++k) {
        const QRect &reach = summaries[k].reach;
        if (!reach.isEmpty() && picture.contains(reach)) {
            FlipPolyline(part.bits, rowWords, edges, k, picture, picture);
            part.inked |= reach;
            ++part.count;
        }
    }
    return part;
}

}  // namespace

PolylineSummary SummaryOf(const EdgePolylines &edges, size_t k)
{
    PolylineSummary summary;
    const size_t from = edges.starts[k];
    const size_t to = edges.starts[k + 1];
    summary.shape = Mix(0, to - from);
    if (from == to) {
        return summary;
    }
    summary.first = edges.points[from];
    const int64_t ox = summary.first.x();
    const int64_t oy = summary.first.y();
    for (size_t i = from; i < to; ++i) {
        summary.shape = Mix(summary.shape, PointBits(edges.points[i].x() - ox, edges.points[i].y() - oy));
    }
    summary.reach = ReachOf(edges, k);
    return summary;
}

void EdgePolylines::EndSummarisedPolyline()
{
    EndPolyline();
    summaries.push_back(SummaryOf(*this, Count() - 1));
}

void EdgePolylines::EndSummarisedPolyline(const PolylineSummary &summary)
{
    EndPolyline();
    summaries.push_back(summary);
}

size_t SelectedEdgeMask::PartsFor(size_t count)
{
    if (count < kPolylinesPerPart * 2) {
        return 1;
    }
    const size_t most = std::clamp<size_t>(platform::ProcessorCount(), 1, kMostParts);
    return std::clamp<size_t>(count / kPolylinesPerPart, 1, most);
}

SelectedEdgeMask::Key SelectedEdgeMask::KeyOf(const std::vector<PolylineSummary> &summaries)
{
    Key key;
    auto first = std::find_if(summaries.begin(), summaries.end(),
                              [](const PolylineSummary &summary) { return !summary.reach.isEmpty(); });
    if (first == summaries.end()) {
        return key;
    }
    key.origin = first->first;
    // Many polylines are hashed in parts on several threads; the parts' hashes are mixed in order.
    std::vector<uint64_t> parts(platform::PartCount(summaries.size(), kSummariesPerPart));
    platform::RunInParts(summaries.size(), kSummariesPerPart, [&](size_t part, size_t begin, size_t end) {
        uint64_t hash = 0;
        for (size_t k = begin; k < end; ++k) {
            const PolylineSummary &summary = summaries[k];
            hash = Mix(hash, summary.shape);
            if (!summary.reach.isEmpty()) {
                const QPoint at = summary.first - key.origin;
                hash = Mix(hash, PointBits(at.x(), at.y()));
            }
        }
        parts[part] = hash;
    });
    for (const uint64_t hash : parts) {
        key.shape = Mix(key.shape, hash);
    }
    return key;
}

const std::vector<PolylineSummary> &SelectedEdgeMask::SummariesOf(const EdgePolylines &edges)
{
    if (edges.summaries.size() == edges.Count()) {
        return edges.summaries;
    }
    summaries_.clear();
    summaries_.reserve(edges.Count());
    for (size_t k = 0; k < edges.Count(); ++k) {
        summaries_.push_back(SummaryOf(edges, k));
    }
    return summaries_;
}

bool SelectedEdgeMask::Invert(QImage &picture, const EdgePolylines &edges)
{
    // The same polylines on a picture of the same size: the mask at the same shift and the same
    // corrections (a new picture under an unchanged selection).
    if (edges.generation != 0 && edges.generation == inverted_ && picture.size() == size_ && cutKept_) {
        XorBitsOnto(picture, bits_, inked_.translated(cutShift_) & picture.rect(), -cutShift_);
        XorBitsOnto(picture, cut_, cutInked_, QPoint());
        return true;
    }
    inverted_ = 0;  // until inverted: drawing the mask may fail for memory
    const std::vector<PolylineSummary> &summaries = SummariesOf(edges);
    const Key key = KeyOf(summaries);
    QPoint shift = key.origin - key_.origin;
    bool reuse = !bits_.empty() && picture.size() == size_ && key.shape == key_.shape;
    // Reused, the mask is shown shifted; the polylines it cannot show exactly are sorted out
    // first. When they are many (a long shift), drawing the mask anew costs less.
    if (reuse && SortOut(picture.rect(), summaries, shift) * 2 > masked_) {
        reuse = false;
    }
    if (!reuse) {
        Build(picture.size(), edges, summaries, key);
        shift = QPoint();
        SortOut(picture.rect(), summaries, shift);
    }
    // Picture pixel p shows mask pixel p - shift.
    XorBitsOnto(picture, bits_, inked_.translated(shift) & picture.rect(), -shift);
    // The corrections depend only on the shift: kept while the selection stays where it is.
    if (!cutKept_ || shift != cutShift_) {
        cutKept_ = false;  // until drawn: drawing them may fail for memory
        DrawCorrections(picture.size(), edges, summaries, shift);
        cutShift_ = shift;
        cutKept_ = true;
    }
    XorBitsOnto(picture, cut_, cutInked_, QPoint());
    inverted_ = edges.generation;
    return reuse;
}

void SelectedEdgeMask::Build(const QSize &pictureSize, const EdgePolylines &edges,
                             const std::vector<PolylineSummary> &summaries, const Key &key)
{
    // The mask is dropped first: should drawing it fail for memory, none is kept.
    bits_.clear();
    cutKept_ = false;
    const size_t rowWords = (static_cast<size_t>(std::max(pictureSize.width(), 0)) + 63) / 64;
    // A large selection is drawn in parts on several threads, each into bits of its own; the
    // parts' flips are then combined (flipping twice is no flip, whatever the order).
    const size_t count = edges.Count();
    const size_t parts = PartsFor(count);
    std::vector<DrawnPart> drawn(parts);
    platform::ParallelFor(drawn.size(), [&](size_t part) {
        drawn[part] = DrawWholePolylines(pictureSize, rowWords, edges, summaries, count * part / parts,
                                         count * (part + 1) / parts);
    });
    DrawnPart &mask = drawn[0];
    for (size_t part = 1; part < parts; ++part) {
        const DrawnPart &done = drawn[part];
        for (size_t i = 0; i < mask.bits.size(); ++i) {
            mask.bits[i] ^= done.bits[i];
        }
        mask.inked |= done.inked;
        mask.count += done.count;
    }
    size_ = pictureSize;
    rowWords_ = rowWords;
    key_ = key;
    bits_ = std::move(mask.bits);
    inked_ = mask.inked;
    masked_ = mask.count;
    drawn_ += masked_;
}

int64_t SelectedEdgeMask::SortOut(const QRect &pictureRect, const std::vector<PolylineSummary> &summaries,
                                  QPoint shift)
{
    // Many polylines are sorted in parts on several threads, each part into lists of its own,
    // which are then joined in order.
    sorted_.resize(std::max(sorted_.size(), platform::PartCount(summaries.size(), kSummariesPerPart)));
    const size_t parts =
        platform::RunInParts(summaries.size(), kSummariesPerPart, [&](size_t part, size_t begin, size_t end) {
            std::vector<size_t> &cancelled = sorted_[part].cancelled;
            std::vector<size_t> &direct = sorted_[part].direct;
            cancelled.clear();
            direct.clear();
            for (size_t k = begin; k < end; ++k) {
                const QRect &reach = summaries[k].reach;
                if (reach.isEmpty()) {
                    continue;
                }
                const bool inMask = pictureRect.contains(reach.translated(-shift));
                const bool inside = pictureRect.contains(reach);
                if (inMask && !inside) {
                    cancelled.push_back(k);
                }
                if (!(inMask && inside) && pictureRect.intersects(reach)) {
                    direct.push_back(k);
                }
            }
        });
    cancelled_.clear();
    direct_.clear();
    for (size_t part = 0; part < parts; ++part) {
        cancelled_.insert(cancelled_.end(), sorted_[part].cancelled.begin(), sorted_[part].cancelled.end());
        direct_.insert(direct_.end(), sorted_[part].direct.begin(), sorted_[part].direct.end());
    }
    return static_cast<int64_t>(cancelled_.size());
}

void SelectedEdgeMask::DrawCorrections(const QSize &pictureSize, const EdgePolylines &edges,
                                       const std::vector<PolylineSummary> &summaries, QPoint shift)
{
    const QRect pictureRect(QPoint(), pictureSize);
    QRect inked;
    for (size_t k : cancelled_) {
        inked |= summaries[k].reach;
    }
    for (size_t k : direct_) {
        inked |= summaries[k].reach;
    }
    inked &= pictureRect;
    const size_t words = rowWords_ * static_cast<size_t>(pictureSize.height());
    if (inked.isEmpty()) {
        cut_.clear();
        cutInked_ = QRect();
        return;
    }
    // The polylines the mask does not hold are drawn as the picture's edge cuts them: the same
    // pixels as drawing them on the picture itself. Many are drawn in parts on several threads;
    // their flips are then combined.
    const size_t parts = PartsFor(direct_.size());
    if (corrections_.size() < parts) {
        corrections_.resize(parts);
    }
    platform::ParallelFor(parts, [&](size_t p) {
        DrawCorrection(corrections_[p], pictureSize, edges, direct_.size() * p / parts,
                       direct_.size() * (p + 1) / parts, p == 0, shift);
    });
    cut_.swap(corrections_[0]);
    for (size_t p = 1; p < parts; ++p) {
        const std::vector<uint64_t> &bits = corrections_[p];
        for (size_t i = 0; i < words; ++i) {
            cut_[i] ^= bits[i];
        }
    }
    cutInked_ = inked;
    cutDrawn_ += static_cast<int64_t>(direct_.size() + cancelled_.size());
}

void SelectedEdgeMask::DrawCorrection(std::vector<uint64_t> &bits, const QSize &pictureSize,
                                      const EdgePolylines &edges, size_t from, size_t to, bool cancels,
                                      QPoint shift) const
{
    const QRect picture(QPoint(), pictureSize);
    bits.assign(rowWords_ * static_cast<size_t>(pictureSize.height()), 0);
    for (size_t d = from; d < to; ++d) {
        FlipPolyline(bits, rowWords_, edges, direct_[d], picture, picture);
    }
    // The mask pixels of polylines now cut by the picture's edge are taken back out, where the
    // mask shows them: traced on the picture moved by shift, a polyline whose mask copy lay whole
    // inside the picture is not cut, and has the mask's pixels moved by shift.
    if (cancels) {
        for (size_t k : cancelled_) {
            FlipPolyline(bits, rowWords_, edges, k, picture.translated(shift), picture);
        }
    }
}

void SelectedEdgeMask::ReleaseRoom()
{
    corrections_ = {};
    sorted_ = {};
}

void SelectedEdgeMask::XorBitsOnto(QImage &picture, const std::vector<uint64_t> &bits, const QRect &area,
                                   QPoint offset) const
{
    if (area.isEmpty()) {
        return;
    }
    // Rows are flipped on several threads (scanLine detaches a shared picture: once, here).
    uchar *const pixels = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    platform::RunInParts(static_cast<size_t>(area.height()), kRowsPerPart, [&](size_t, size_t begin, size_t end) {
        for (int y = area.top() + static_cast<int>(begin); y < area.top() + static_cast<int>(end); ++y) {
            auto *row = reinterpret_cast<uint32_t *>(pixels + y * stride);
            const uint64_t *words = bits.data() + static_cast<size_t>(y + offset.y()) * rowWords_;
            for (int x = area.left(); x <= area.right(); x += 64) {
                uint64_t flips = BitsFrom(words, rowWords_, x + offset.x());
                const int left = area.right() - x + 1;
                if (left < 64) {
                    flips &= (uint64_t{1} << left) - 1;
                }
                for (; flips != 0; flips &= flips - 1) {
                    row[x + std::countr_zero(flips)] ^= 0x00FFFFFFu;
                }
            }
        }
    });
}

}  // namespace canvastools
