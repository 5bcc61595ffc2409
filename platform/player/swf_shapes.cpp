// Shapes and morph shapes: their style arrays and edge records read into style groups, and the
// groups taken from the movies a player loaded before instead of being read or built again.
#include "platform/player/swf_shapes.h"

#include "platform/player/swf_parser.h"
#include "platform/base/parallel_for.h"
#include "platform/base/seeded_hash.h"
#include "platform/player/player_testing.h"
#include "platform/player/swf_path_pieces.h"
#include "platform/swf/shape_records.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <unordered_map>

namespace platform::swf {

namespace {

constexpr int kMorphTag = static_cast<int>(TagCode::DefineMorphShape);

FillStyle ToFillStyle(const FillStyleRecord &record)
{
    FillStyle style;
    if (IsGradientStyle(record.type)) {
        // A focal gradient is drawn as a plain radial gradient.
        style.kind = record.type == FillStyleType::LinearGradient ? FillKind::Linear : FillKind::Radial;
        style.matrix = ToTransform(record.matrix);
        for (const GradientRecord &entry : record.gradient) {
            style.stops.push_back({static_cast<double>(entry.ratio), ToQRgb(entry.colour)});
        }
    } else if (IsBitmapStyle(record.type)) {
        style.kind = FillKind::Bitmap;
        style.clipped = record.type == FillStyleType::ClippedBitmap || record.type == FillStyleType::RoughClippedBitmap;
        style.smoothed = record.type == FillStyleType::RepeatingBitmap || record.type == FillStyleType::ClippedBitmap;
        style.bitmapId = record.bitmapId;
        style.matrix = ToTransform(record.matrix);
    } else {
        style.color = ToQRgb(record.colour);
    }
    return style;
}

void ToStyles(const std::vector<FillStyleRecord> &fills, const std::vector<LineStyleRecord> &lines, StyleGroup &group)
{
    group.fills.clear();
    group.fills.reserve(fills.size());
    for (const FillStyleRecord &fill : fills) {
        group.fills.push_back(ToFillStyle(fill));
    }
    group.lines.clear();
    group.lines.reserve(lines.size());
    for (const LineStyleRecord &line : lines) {
        group.lines.push_back({static_cast<double>(line.width), ToQRgb(line.colour)});
    }
}

// FILLSTYLEARRAY and LINESTYLEARRAY of a shape; false when they could not be read whole. The
// records are read into buffers of the thread's own, kept from one style group to the next
// while they are small.
bool ReadStyleArrays(BitReader &in, int tagCode, StyleGroup &group)
{
    constexpr size_t kMostStylesKept = 256;
    thread_local std::vector<FillStyleRecord> fills;
    thread_local std::vector<LineStyleRecord> lines;
    const bool read = platform::swf::ReadStyleArrays(in, ShapeVersion::Of(static_cast<uint16_t>(tagCode)), fills, lines);
    if (read) {
        ToStyles(fills, lines, group);
    }
    if (fills.size() > kMostStylesKept || lines.size() > kMostStylesKept) {
        fills = {};
        lines = {};
    }
    return read;
}

bool ReadMorphStyleArrays(BitReader &in, StyleGroup &start, StyleGroup &end)
{
    std::vector<FillStyleRecord> startFills;
    std::vector<FillStyleRecord> endFills;
    std::vector<LineStyleRecord> startLines;
    std::vector<LineStyleRecord> endLines;
    if (!platform::swf::ReadMorphStyleArrays(in, startFills, endFills, startLines, endLines)) {
        return false;
    }
    ToStyles(startFills, startLines, start);
    ToStyles(endFills, endLines, end);
    return true;
}

// Where a style group's records start: the pen and the style indexes the record that brought
// its styles set.
struct GroupStart {
    int64_t x = 0;
    int64_t y = 0;
    int32_t fill0 = 0;
    int32_t fill1 = 0;
    int32_t line = 0;
};

// How the records of a style group ended.
enum class GroupEnd { End, NewStyles, Damaged };

// Reads SHAPERECORDs, a style group at a time: from the style bit counts after the group's style
// arrays up to the end record or the next record bringing new styles. Edges go into the group, or
// with scanning are only counted (no more than the budget allows). With keepAll every edge is kept
// (morph edges pair by index), else edges without any style are dropped.
class RecordReader {
public:
    RecordReader(BitReader &in, int tagCode, size_t &edgeBudget, bool keepAll)
        : in_(in), tagCode_(tagCode), edgeBudget_(edgeBudget), keepAll_(keepAll)
    {
    }

    void Start(const GroupStart &start)
    {
        x_ = start.x;
        y_ = start.y;
        fill0_ = start.fill0;
        fill1_ = start.fill1;
        line_ = start.line;
    }
    // The state the next group starts in, after a group that ended in new styles.
    GroupStart Next() const { return {x_, y_, fill0_, fill1_, line_}; }
    // Where the record that ended the last group starts: its bit position, the pen there and the
    // bit counts of the style indexes it holds.
    size_t EndBit() const { return endBit_; }
    void EndState(RawGroup &raw) const
    {
        raw.endX = endX_;
        raw.endY = endY_;
        raw.fillBits = static_cast<uint8_t>(bits_.fill);
        raw.lineBits = static_cast<uint8_t>(bits_.line);
    }

    // group null scans. After NewStyles the reader stands at the new style arrays.
    GroupEnd Read(StyleGroup *group)
    {
        scanned_ = 0;
        moves_ = RecordMoves::None;
        anyRecord_ = false;
        bits_ = ReadStyleIndexBits(in_);
        return ReadRecords(group);
    }
    // Where the records of the group read last moved the pen.
    RecordMoves Moves() const { return moves_; }
    // The edges a scan counted: those reading the group keeps.
    size_t Scanned() const { return scanned_; }

    // Reads the record that ended a group taken by its bytes, from the state kept with it (its
    // edges moved by dx, dy, its bits bitsChange more).
    GroupEnd ReadEnd(const RawGroup &raw, int64_t dx = 0, int64_t dy = 0, int64_t bitsChange = 0)
    {
        in_.SeekBit(static_cast<size_t>(static_cast<int64_t>(in_.BitPos() + raw.bits) + bitsChange));
        x_ = raw.endX + dx;
        y_ = raw.endY + dy;
        bits_ = {raw.fillBits, raw.lineBits};
        scanned_ = 0;
        return ReadRecords(nullptr);
    }

private:
    GroupEnd ReadRecords(StyleGroup *group)
    {
        while (!in_.Overrun()) {
            endBit_ = in_.BitPos();
            endX_ = x_;
            endY_ = y_;
            const ShapeRecordHead head = ReadShapeRecordHead(in_);
            if (head.edge || (head.flags != 0 && (head.flags & kStateNewStyles) == 0)) {
                NoteRecord(!head.edge && (head.flags & kStateMoveTo) != 0);
            }
            if (head.edge) {
                if (!ReadEdge(group)) {
                    return GroupEnd::Damaged;
                }
                continue;
            }
            if (head.flags == 0) {
                return in_.Overrun() ? GroupEnd::Damaged : GroupEnd::End;
            }
            ReadStyleChange(head.flags);
            if (head.flags & kStateNewStyles) {
                in_.Align();
                // Morph shapes cannot change their styles.
                return in_.Overrun() || tagCode_ == kMorphTag ? GroupEnd::Damaged : GroupEnd::NewStyles;
            }
        }
        return GroupEnd::Damaged;
    }

private:
    void NoteRecord(bool move)
    {
        if (move) {
            moves_ = anyRecord_ ? RecordMoves::Other : RecordMoves::First;
        }
        anyRecord_ = true;
    }

    void ReadStyleChange(uint8_t flags)
    {
        StyleChangeRecord record;
        platform::swf::ReadStyleChange(in_, flags, bits_, record);
        if (flags & kStateMoveTo) {
            x_ = record.moveX;
            y_ = record.moveY;
        }
        if (flags & kStateNewStyles) {
            fill0_ = fill1_ = line_ = 0;  // indexes into the new arrays
        }
        if (flags & kStateFillStyle0) {
            fill0_ = static_cast<int32_t>(record.fill0);
        }
        if (flags & kStateFillStyle1) {
            fill1_ = static_cast<int32_t>(record.fill1);
        }
        if (flags & kStateLineStyle) {
            line_ = static_cast<int32_t>(record.line);
        }
    }

    bool ReadEdge(StyleGroup *group)
    {
        if (edgeBudget_ == (group ? 0 : scanned_)) {
            return false;  // the movie's edges are spent
        }
        Edge edge;
        edge.from = QPointF(static_cast<double>(x_), static_cast<double>(y_));
        const EdgeRecord record = platform::swf::ReadEdge(in_);
        if (!record.straight) {
            x_ += record.controlDx;
            y_ += record.controlDy;
            edge.control = QPointF(static_cast<double>(x_), static_cast<double>(y_));
            edge.curved = true;
        }
        x_ += record.anchorDx;
        y_ += record.anchorDy;
        if (in_.Overrun()) {
            return false;
        }
        if (!keepAll_ && fill0_ == 0 && fill1_ == 0 && line_ == 0) {
            return true;
        }
        if (group == nullptr) {
            ++scanned_;
            return true;
        }
        edge.to = QPointF(static_cast<double>(x_), static_cast<double>(y_));
        edge.fill0 = fill0_;
        edge.fill1 = fill1_;
        edge.line = line_;
        group->edges.push_back(edge);
        --edgeBudget_;
        return true;
    }

    BitReader &in_;
    int tagCode_;
    size_t &edgeBudget_;
    bool keepAll_;
    int64_t x_ = 0;
    int64_t y_ = 0;
    int32_t fill0_ = 0;
    int32_t fill1_ = 0;
    int32_t line_ = 0;
    StyleIndexBits bits_;
    size_t endBit_ = 0;
    int64_t endX_ = 0;
    int64_t endY_ = 0;
    size_t scanned_ = 0;
    RecordMoves moves_ = RecordMoves::None;
    bool anyRecord_ = false;
};

}  // namespace

namespace {

// Every group hash starts from the process's seed: the hashes of groups a file holds cannot be
// known when the file is made, so no file can crowd them into one part of an index.
using platform::ProcessSeed;

std::atomic<int> hashBitsKept{64};  // see KeepGroupHashBitsForTest

// The groups of a shape read whole are drawn in parts of this many, several parts at once.
constexpr size_t kGroupsPerPart = 512;
std::atomic<size_t> groupsPerPart{kGroupsPerPart};  // see SetShapeGroupsPerPartForTest

size_t GroupsPerPart()
{
    return groupsPerPart.load();
}

// A multiply-xorshift mix of values into a hash, a word at a time, from the process's seed.
class GroupHasher {
public:
    explicit GroupHasher(uint64_t salt) : hash_(salt ^ ProcessSeed())
    {
        hash_ = (hash_ ^ hash_ >> 31) * 0xBF58476D1CE4E5B9ull;
    }

    template <typename Value>
    void Mix(Value value)
    {
        static_assert(sizeof value <= sizeof(uint64_t));
        uint64_t word = 0;
        std::memcpy(&word, &value, sizeof value);
        hash_ = (hash_ ^ word) * 0x9E3779B97F4A7C15ull;
        hash_ ^= hash_ >> 29;
    }
    void Mix(const QPointF &point)
    {
        Mix(point.x());
        Mix(point.y());
    }
    uint64_t Value() const
    {
        const int bits = hashBitsKept.load(std::memory_order_relaxed);
        return bits >= 64 ? hash_ : hash_ & ((uint64_t{1} << bits) - 1);
    }

private:
    uint64_t hash_;
};

}  // namespace

}  // namespace platform::swf

void platform::KeepGroupHashBitsForTest(int bits)
{
    swf::hashBitsKept = std::clamp(bits, 0, 64);
}

void platform::SetShapeGroupsPerPartForTest(size_t groups)
{
    swf::groupsPerPart = groups == 0 ? swf::kGroupsPerPart : groups;
}

namespace platform::swf {

uint64_t HashGroupGeometry(const StyleGroup &group)
{
    GroupHasher hasher(0x13198A2E03707344ull);
    hasher.Mix(group.fills.size());
    for (const LineStyle &line : group.lines) {
        hasher.Mix(line.width);
    }
    hasher.Mix(-2);
    for (const Edge &edge : group.edges) {
        hasher.Mix(edge.from);
        hasher.Mix(edge.to);
        if (edge.curved) {
            hasher.Mix(edge.control);
        }
        hasher.Mix(static_cast<int64_t>(edge.fill0) << 33 ^ static_cast<int64_t>(edge.fill1) << 1 ^ edge.curved);
        hasher.Mix(edge.line);
    }
    return hasher.Value();
}

uint64_t HashGroup(const StyleGroup &group, uint64_t geometry)
{
    // Every style value that decides how the group looks, over the hash of its paths.
    GroupHasher hasher(0x243F6A8885A308D3ull);
    for (const FillStyle &fill : group.fills) {
        hasher.Mix(static_cast<int>(fill.kind));
        hasher.Mix(fill.color);
        for (double term : {fill.matrix.m11(), fill.matrix.m12(), fill.matrix.m21(), fill.matrix.m22(),
                            fill.matrix.dx(), fill.matrix.dy()}) {
            hasher.Mix(term);
        }
        for (const GradientStop &stop : fill.stops) {
            hasher.Mix(stop.ratio);
            hasher.Mix(stop.color);
        }
        hasher.Mix(fill.stops.size());
        hasher.Mix(fill.bitmapId);
        hasher.Mix(static_cast<int>(fill.clipped) * 2 + static_cast<int>(fill.smoothed));
    }
    hasher.Mix(-1);
    for (const LineStyle &line : group.lines) {
        hasher.Mix(line.color);
    }
    hasher.Mix(geometry);
    return hasher.Value();
}

uint64_t HashGroup(const StyleGroup &group)
{
    return HashGroup(group, HashGroupGeometry(group));
}

namespace {

// Exact comparisons of what the group hashes cover (QPointF's own comparison is fuzzy).
bool SamePoint(const QPointF &a, const QPointF &b)
{
    return a.x() == b.x() && a.y() == b.y();
}

bool SameMatrix(const QTransform &a, const QTransform &b)
{
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m21() == b.m21() && a.m22() == b.m22() &&
           a.dx() == b.dx() && a.dy() == b.dy();
}

bool SameFill(const FillStyle &a, const FillStyle &b)
{
    return a.kind == b.kind && a.color == b.color && SameMatrix(a.matrix, b.matrix) && a.bitmapId == b.bitmapId &&
           a.clipped == b.clipped && a.smoothed == b.smoothed &&
           std::equal(a.stops.begin(), a.stops.end(), b.stops.begin(), b.stops.end(),
                      [](const GradientStop &x, const GradientStop &y) {
                          return x.ratio == y.ratio && x.color == y.color;
                      });
}

bool SameEdge(const Edge &a, const Edge &b)
{
    return a.curved == b.curved && SamePoint(a.from, b.from) && SamePoint(a.to, b.to) &&
           (!a.curved || SamePoint(a.control, b.control)) && a.fill0 == b.fill0 && a.fill1 == b.fill1 &&
           a.line == b.line;
}

}  // namespace

bool SameGeometry(const StyleGroup &a, const StyleGroup &b)
{
    return a.fills.size() == b.fills.size() &&
           std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(), b.lines.end(),
                      [](const LineStyle &x, const LineStyle &y) { return x.width == y.width; }) &&
           std::equal(a.edges.begin(), a.edges.end(), b.edges.begin(), b.edges.end(), SameEdge);
}

namespace {

// The style values SameStyles compares, of a group read or drawn.
template <typename A, typename B>
bool SameStyleValues(const A &a, const B &b)
{
    return std::equal(a.fills.begin(), a.fills.end(), b.fills.begin(), b.fills.end(), SameFill) &&
           std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(), b.lines.end(),
                      [](const LineStyle &x, const LineStyle &y) { return x.color == y.color; });
}

// Whether a group read has the style counts and line widths of a drawn one, which its paths
// depend on besides its edges.
bool SameStyleShape(const StyleGroup &group, const DrawnGroup &drawn)
{
    return group.fills.size() == drawn.fills.size() &&
           std::equal(group.lines.begin(), group.lines.end(), drawn.lines.begin(), drawn.lines.end(),
                      [](const LineStyle &x, const LineStyle &y) { return x.width == y.width; });
}

}  // namespace

bool SameStyles(const StyleGroup &a, const StyleGroup &b)
{
    return SameStyleValues(a, b);
}

namespace {

// A group drawn along the paths of another whose edges and line widths are the same: only its
// styles differ, and the paths (shared, not copied) do not depend on them.
DrawnGroup Restyled(const DrawnGroup &paths, const StyleGroup &group)
{
    return DrawnGroup{group.fills, group.lines, paths.paths, paths.outlines, paths.bounds, paths.pieces};
}

// Moves the gradient and bitmap matrices of fills drawn from origin to (0, 0).
void FillsToOrigin(std::vector<FillStyle> &fills, const QPointF &origin)
{
    for (FillStyle &fill : fills) {
        if (fill.kind != FillKind::Solid) {
            const QTransform &m = fill.matrix;
            fill.matrix = QTransform(m.m11(), m.m12(), m.m21(), m.m22(), m.dx() - origin.x(), m.dy() - origin.y());
        }
    }
}

// Moves the group's own origin, the first point of its edges, to (0, 0) and returns where it was.
// Integer twips minus integer twips: the relative values are exact.
QPointF ToOwnOrigin(StyleGroup &group)
{
    const QPointF origin = group.edges.front().from;
    for (Edge &edge : group.edges) {
        edge.from -= origin;
        edge.to -= origin;
        if (edge.curved) {
            edge.control -= origin;
        }
    }
    FillsToOrigin(group.fills, origin);
    return origin;
}

// The bits of a style group in a movie: its whole bytes, and the last byte's used bits (the
// others zero) when it ends inside a byte.
struct GroupSpan {
    std::string_view whole;
    std::optional<uint8_t> last;
    size_t bits = 0;
};

GroupSpan SpanOf(std::string_view data, size_t beginByte, size_t endBit)
{
    const size_t bits = endBit - beginByte * 8;
    GroupSpan span{data.substr(beginByte, bits / 8), std::nullopt, bits};
    if (bits % 8 != 0) {
        const int used = static_cast<int>(bits % 8);
        span.last = static_cast<uint8_t>(static_cast<uint8_t>(data[endBit / 8]) & (0xFF00u >> used));
    }
    return span;
}

uint64_t HashRawGroup(const GroupSpan &span, const GroupStart &start, int tagCode)
{
    GroupHasher hasher(0xA4093822299F31D0ull);
    size_t i = 0;
    for (; i + 8 <= span.whole.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, span.whole.data() + i, sizeof word);
        hasher.Mix(word);
    }
    for (; i < span.whole.size(); ++i) {
        hasher.Mix(span.whole[i]);
    }
    hasher.Mix(span.last.value_or(0));
    hasher.Mix(span.bits);
    hasher.Mix(start.x);
    hasher.Mix(start.y);
    hasher.Mix(static_cast<int64_t>(start.fill0) << 32 ^ start.fill1);
    hasher.Mix(static_cast<int64_t>(start.line) << 32 ^ tagCode);
    return hasher.Value();
}

bool SameRawGroup(const RawGroup &raw, const MovieGroups &cache, const GroupSpan &span, const GroupStart &start,
                  int tagCode)
{
    if (raw.bits != span.bits || raw.tagCode != tagCode || raw.penX != start.x || raw.penY != start.y ||
        raw.fill0 != start.fill0 || raw.fill1 != start.fill1 || raw.line != start.line) {
        return false;
    }
    const std::string_view kept = cache.Bytes(raw);
    const unsigned usedBits = static_cast<unsigned>(raw.bits % 8);
    return kept.size() == (raw.bits + 7) / 8 && kept.substr(0, span.whole.size()) == span.whole &&
           (!span.last || (static_cast<uint8_t>(kept.back()) & (0xFF00u >> usedBits)) == *span.last);
}

// Whether bits [from, to) of a and b, counted from their first bytes' high bits, are the same.
// Both hold at least to bits.
bool SameBits(std::string_view a, std::string_view b, size_t from, size_t to)
{
    if (from >= to) {
        return true;
    }
    auto byteAt = [](std::string_view bytes, size_t index) { return static_cast<uint8_t>(bytes[index]); };
    const size_t first = from / 8;
    const size_t last = (to - 1) / 8;
    const unsigned head = 0xFFu >> (from % 8);                    // bits of the first byte from `from` on
    const unsigned used = 0xFF00u >> ((to - 1) % 8 + 1) & 0xFFu;  // bits of the last byte before `to`
    if (first == last) {
        return ((byteAt(a, first) ^ byteAt(b, first)) & head & used) == 0;
    }
    return ((byteAt(a, first) ^ byteAt(b, first)) & head) == 0 &&
           std::memcmp(a.data() + first + 1, b.data() + first + 1, last - first - 1) == 0 &&
           ((byteAt(a, last) ^ byteAt(b, last)) & used) == 0;
}

// Whether count bits of a from bit fromA on and of b from bit fromB on are the same; both hold
// them. For runs of bits that start at different places in their bytes.
bool SameBitsAt(std::string_view a, size_t fromA, std::string_view b, size_t fromB, size_t count)
{
    // Up to 56 bits from one 8-byte window, high bits first.
    auto bitsAt = [](std::string_view bytes, size_t from, size_t n) {
        uint64_t word = 0;
        for (size_t i = from / 8; i < from / 8 + 8; ++i) {
            word = word << 8 | (i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0u);
        }
        return (word << (from % 8)) >> (64 - n);
    };
    constexpr size_t kWindow = 56;
    for (; count > 0; count -= std::min(count, kWindow)) {
        const size_t n = std::min(count, kWindow);
        if (bitsAt(a, fromA, n) != bitsAt(b, fromB, n)) {
            return false;
        }
        fromA += n;
        fromB += n;
    }
    return true;
}

// The move of a group's first record, its records read from their first byte (the bit counts of
// style indexes): where its two fields start, in bits, their width and values. Nothing when the
// first record does not move the pen.
struct FirstMove {
    size_t at = 0;
    int bits = 0;
    int64_t x = 0;
    int64_t y = 0;
};

std::optional<FirstMove> FirstMoveOf(std::string_view records)
{
    BitReader in(records);
    ReadStyleIndexBits(in);
    const ShapeRecordHead head = ReadShapeRecordHead(in);
    if (head.edge || (head.flags & kStateMoveTo) == 0 || (head.flags & kStateNewStyles) != 0) {
        return std::nullopt;
    }
    FirstMove move;
    move.bits = static_cast<int>(in.UB(5));
    move.at = in.BitPos();
    move.x = in.SB(move.bits);
    move.y = in.SB(move.bits);
    if (in.Overrun()) {
        return std::nullopt;
    }
    return move;
}

// Where the records of a group lie from those of a kept group whose bits they repeat but for the
// place their first record moves to: how far their edges lie from the kept ones, the bits of
// that move, which are not compared (from skipFrom up to skipTo in the new records, wasSkipTo in
// the kept ones), and how many more bits the new records take (a move of another width).
struct RecordsMove {
    int64_t shiftX = 0;
    int64_t shiftY = 0;
    size_t skipFrom = 0;
    size_t skipTo = 0;
    size_t wasSkipTo = 0;
    int64_t bitsChange = 0;

    QPointF Shift() const { return QPointF(static_cast<double>(shiftX), static_cast<double>(shiftY)); }
};

// Reads the style groups of a shape. With the kept groups of the player's last movie, the groups
// of the same character there whose bits the new shape repeats at its start and at its end are
// taken whole, without looking at them one by one: only the part between is read. With caches, a
// group whose bytes and starting state a cache holds is taken from there after a scan of its
// records (edges counted, not kept); a group read whole is taken from there when its styles and
// edges relative to its origin are found.
class ShapeParser {
    // The caches groups are taken from, each with the position of the group expected next.
    struct Source {
        const MovieGroups *cache = nullptr;
        size_t following = 0;
    };

public:
    ShapeParser(BitReader &in, int tagCode, uint16_t id, size_t &edgeBudget, const GroupReuse &reuse)
        : in_(in), tagCode_(tagCode), id_(id), edgeBudget_(edgeBudget), reuse_(reuse),
          records_(in, tagCode, edgeBudget, false)
    {
        // Each cache expects the groups of its shape of this character first.
        auto firstOf = [&](const MovieGroups &cache) {
            const auto shape = cache.shapes.find(id);
            return shape == cache.shapes.end() ? size_t{0} : shape->second.first;
        };
        if (reuse.lastLoaded) {
            sources_.push_back({reuse.lastLoaded, firstOf(*reuse.lastLoaded)});
        }
        for (const MovieGroups *other : reuse.otherPlayers) {
            sources_.push_back({other, firstOf(*other)});
        }
        if (reuse.update) {
            tagBegin_ = static_cast<size_t>(in.Data().data() - reuse.body.data());
            firstKept_ = reuse.update->order.size();
        }
    }

    ShapeCharacter Parse()
    {
        ReadRect(in_);  // bounds: the edges say where the shape is
        in_.Align();
        groupsBegin_ = in_.BytePos();
        GroupStart start;
        GroupEnd end = GroupEnd::NewStyles;
        StartFromKept();
        ReuseUnchangedHead(start, end);
        ReuseRepeatedRun(start, end);
        while (end == GroupEnd::NewStyles) {
            const size_t begin = in_.BytePos();
            if (ReuseUnchangedTail(begin, start)) {
                end = GroupEnd::End;
                break;
            }
            if (!ReuseCachedGroup(begin, start, end) && !ReadLater(begin, start, end)) {
                in_.Seek(begin);
                records_.Start(start);
                group_.edges.clear();
                if (!ReadStyleArrays(in_, tagCode_, group_)) {
                    end = GroupEnd::Damaged;
                    break;
                }
                recordsAt_ = static_cast<uint32_t>((in_.BitPos() + 7) / 8 - begin);
                const size_t budget = edgeBudget_;
                end = records_.Read(&group_);
                ReadDone(begin, start, end, budget - edgeBudget_);
            }
            if (end == GroupEnd::NewStyles) {
                start = records_.Next();
            }
        }
        DrawPending();
        RestylePending();
        KeepShape(end);
        return Assembled();
    }

private:
    // Finds the kept shape of this character, when the movie it was kept for is the previous
    // one and its list of groups can be taken over, and compares its bytes with the new ones.
    void StartFromKept()
    {
        if (!reuse_.previous || !reuse_.update) {
            return;
        }
        const MovieGroups &kept = *reuse_.lastLoaded;
        const auto shape = kept.shapes.find(id_);
        const auto character = reuse_.previous->characters.find(id_);
        if (shape == kept.shapes.end() || !shape->second.complete || shape->second.tagCode != tagCode_ ||
            character == reuse_.previous->characters.end()) {
            return;
        }
        auto *previous = std::get_if<ShapeCharacter>(&character->second);
        if (previous == nullptr || previous->groups.size() != shape->second.count ||
            shape->second.groupsEnd > kept.body.size() || shape->second.groupsBegin > shape->second.groupsEnd) {
            return;
        }
        old_ = &shape->second;
        oldGroups_ = &previous->groups;
        // A shape written again whole (every path changed) has as many groups as the old one: its
        // lists are not grown in steps.
        shape_.groups.reserve(old_->count);
        const std::string_view now = in_.Data().substr(std::min(groupsBegin_, in_.Data().size()));
        const std::string_view was =
            std::string_view(kept.body).substr(old_->groupsBegin, old_->groupsEnd - old_->groupsBegin);
        sameHead_ = CommonPrefix(now, was);
        sameTail_ = CommonSuffix(now, was, std::min(now.size(), was.size()) - sameHead_);
        sizeChange_ = static_cast<int64_t>(now.size()) - static_cast<int64_t>(was.size());
    }

    // Where a kept group of the old shape starts, counted from the shape's first group.
    size_t OldOffset(size_t position) const { return reuse_.lastLoaded->At(position).byteBegin - old_->groupsBegin; }

    // Takes the leading groups of the old shape whose bits and the bits before them are
    // unchanged, and reads the record after the last of them as reading it would.
    void ReuseUnchangedHead(GroupStart &start, GroupEnd &end)
    {
        if (!old_) {
            return;
        }
        const MovieGroups &kept = *reuse_.lastLoaded;
        const size_t first = old_->first;
        // Groups are in byte order: those whose whole bytes lie within the common head come first.
        size_t taken = static_cast<size_t>(
            std::partition_point(kept.order.begin() + static_cast<ptrdiff_t>(first),
                                 kept.order.begin() + static_cast<ptrdiff_t>(first + old_->count),
                                 [&](uint32_t slot) {
                                     const RawGroup &raw = kept.rawGroups[slot];
                                     return raw.byteBegin - old_->groupsBegin + raw.bits / 8 <= sameHead_;
                                 }) -
            (kept.order.begin() + static_cast<ptrdiff_t>(first)));
        // The last may share its last byte with a changed record after it.
        auto fits = [&](size_t position) {
            const RawGroup &raw = kept.At(position);
            const size_t endBit = (groupsBegin_ + OldOffset(position)) * 8 + raw.bits;
            if (raw.edgesBefore + raw.edges > edgeBudget_ || !EndsGroup(in_.Data(), endBit)) {
                return false;
            }
            const unsigned mask = 0xFF00u >> (raw.bits % 8);
            return raw.bits % 8 == 0 || (static_cast<uint8_t>(in_.Data()[endBit / 8]) & mask) ==
                                            (static_cast<uint8_t>(kept.body[raw.byteBegin + raw.bits / 8]) & mask);
        };
        while (taken > 0 && !fits(first + taken - 1)) {
            --taken;
        }
        if (taken == 0) {
            return;
        }
        const RawGroup &last = kept.At(first + taken - 1);
        in_.Seek(groupsBegin_ + OldOffset(first + taken - 1));
        end = records_.ReadEnd(last);
        start = records_.Next();
        const size_t edges = last.edgesBefore + last.edges;
        edgeBudget_ -= edges;
        shapeEdges_ = edges;
        headTaken_ = taken;
        sources_.front().following = first + taken;
        EnterReusedRun(first, first + taken, static_cast<int64_t>(tagBegin_ + groupsBegin_) -
                                          static_cast<int64_t>(old_->groupsBegin), 0);
    }

    // Takes the rest of the old shape when the group starting at begin (from start) is one of it
    // and every byte from there to the end of the shape is unchanged.
    bool ReuseUnchangedTail(size_t begin, const GroupStart &start)
    {
        const size_t nowSize = in_.Data().size();
        if (!old_ || begin < groupsBegin_ || begin > nowSize || nowSize - begin > sameTail_) {
            return false;
        }
        const int64_t wasOffset = static_cast<int64_t>(begin - groupsBegin_) - sizeChange_;
        const MovieGroups &kept = *reuse_.lastLoaded;
        const size_t from = old_->first + headTaken_;
        const size_t to = old_->first + old_->count;
        const auto found = std::partition_point(
            kept.order.begin() + static_cast<ptrdiff_t>(from), kept.order.begin() + static_cast<ptrdiff_t>(to),
            [&](uint32_t slot) {
                return static_cast<int64_t>(kept.rawGroups[slot].byteBegin - old_->groupsBegin) < wasOffset;
            });
        const auto position = static_cast<size_t>(found - kept.order.begin());
        if (position == to || static_cast<int64_t>(OldOffset(position)) != wasOffset) {
            return false;
        }
        const RawGroup &raw = kept.At(position);
        const size_t edges = old_->edges - raw.edgesBefore;
        if (raw.tagCode != tagCode_ || raw.penX != start.x || raw.penY != start.y || raw.fill0 != start.fill0 ||
            raw.fill1 != start.fill1 || raw.line != start.line || edges > edgeBudget_) {
            return false;
        }
        edgeBudget_ -= edges;
        const int64_t edgeShift = static_cast<int64_t>(shapeEdges_) - static_cast<int64_t>(raw.edgesBefore);
        shapeEdges_ += edges;
        tailFrom_ = position - old_->first;
        EnterReusedRun(position, to,
                static_cast<int64_t>(tagBegin_ + groupsBegin_) - static_cast<int64_t>(old_->groupsBegin) + sizeChange_,
                edgeShift);
        return true;
    }

    // Enters a run of the kept movie's groups in the new movie, as they are.
    void EnterReusedRun(size_t begin, size_t end, int64_t byteShift, int64_t edgeShift)
    {
        GroupsUpdate &update = *reuse_.update;
        const int64_t positionShift = static_cast<int64_t>(update.order.size()) - static_cast<int64_t>(begin);
        update.reused.push_back({begin, end, byteShift, edgeShift, positionShift});
        const auto &order = reuse_.lastLoaded->order;
        update.order.insert(update.order.end(), order.begin() + static_cast<ptrdiff_t>(begin),
                            order.begin() + static_cast<ptrdiff_t>(end));
    }

    // The shape's groups: those read or taken one by one, between the old shape's runs taken
    // whole. The old list is taken over (moved when no one else holds it) and changed in place.
    ShapeCharacter Assembled()
    {
        if (!old_ || (headTaken_ == 0 && !tailFrom_)) {
            return std::move(shape_);
        }
        std::vector<PlacedGroup> middle = std::move(shape_.groups);
        const size_t head = headTaken_;
        const size_t tail = tailFrom_.value_or(old_->count);
        std::vector<PlacedGroup> &old = *oldGroups_;
        shape_.origin = ShapeCharacter::Origin{reuse_.previous->serial, old.size(), head, old.size() - tail};
        if (reuse_.previousOwned) {
            shape_.groups = std::move(old);
            std::vector<PlacedGroup> &groups = shape_.groups;
            const size_t common = std::min(tail - head, middle.size());
            std::move(middle.begin(), middle.begin() + static_cast<ptrdiff_t>(common),
                      groups.begin() + static_cast<ptrdiff_t>(head));
            if (middle.size() > common) {
                groups.insert(groups.begin() + static_cast<ptrdiff_t>(tail),
                              std::make_move_iterator(middle.begin() + static_cast<ptrdiff_t>(common)),
                              std::make_move_iterator(middle.end()));
            } else {
                groups.erase(groups.begin() + static_cast<ptrdiff_t>(head + common),
                             groups.begin() + static_cast<ptrdiff_t>(tail));
            }
        } else {
            std::vector<PlacedGroup> &groups = shape_.groups;
            groups.reserve(head + middle.size() + (old.size() - tail));
            groups.insert(groups.end(), old.begin(), old.begin() + static_cast<ptrdiff_t>(head));
            groups.insert(groups.end(), std::make_move_iterator(middle.begin()), std::make_move_iterator(middle.end()));
            groups.insert(groups.end(), old.begin() + static_cast<ptrdiff_t>(tail), old.end());
        }
        return std::move(shape_);
    }

    // Where a group of a repeated run (see ReuseRepeatedRun) starts, the state it is read from,
    // and where its records move from the old group's: how far its edges lie from them, and the
    // bits of their first move, which are not compared. A group whose records are its own was
    // scanned instead: scanned is its place among the run's scanned groups.
    struct RunStep {
        size_t begin = 0;
        GroupStart start;
        RecordsMove move;
        int32_t scanned = -1;
    };

    // The state the walk's scan left for the group at step, when its records are its own.
    static const RawGroup *ScannedState(const RunStep &step, const std::vector<RawGroup> &scanned)
    {
        return step.scanned >= 0 ? &scanned[static_cast<size_t>(step.scanned)] : nullptr;
    }

    // The bits of the group of a repeated run at step, which repeats the records of raw.
    static size_t NewBits(const RawGroup &raw, const RunStep &step)
    {
        return static_cast<size_t>(static_cast<int64_t>(raw.bits) + step.move.bitsChange);
    }

    // The kept group raw as a group read from start whose records repeat raw's moved by move: its
    // pen, where its edges end and its place.
    static RawGroup Moved(RawGroup raw, const RecordsMove &move, const GroupStart &start)
    {
        raw.penX = start.x;
        raw.penY = start.y;
        raw.endX += move.shiftX;
        raw.endY += move.shiftY;
        raw.placed.offset += move.Shift();
        return raw;
    }

    // A group of a repeated run as the check of its bytes found it: whether it was read as the
    // walk took it, the hash of its bits and styles, the kept group of exactly its bits (a source
    // and slot), else a restyled copy of the old one (when its styles differ), or else what it
    // draws, decoded (for a group scanned, or whose styles change its paths).
    struct RepeatedRead {
        bool repeats = false;
        bool exact = false;
        uint32_t source = 0;
        uint32_t slot = 0;
        uint64_t rawKey = 0;
        uint64_t styleKey = 0;
        GroupPtr restyled;
        bool decoded = false;
        bool built = false;
        PlacedGroup placed;
        uint64_t geometryKey = 0;
    };

    // A shape written again whose groups, between the head and the tail it shares with the old
    // shape, repeat the old groups' records in order, with other styles or moved (a recolour, a
    // move of everything): reading it one group at a time would take each old group's paths,
    // restyled or placed anew. Here the records that end the groups are read first, which tells
    // where each group starts; then the groups' style arrays are read and their records compared
    // with the old ones in parts on several threads; then they are entered in order. From the
    // first group that does not repeat the old one's records, or from the common tail on, the
    // shape is read as before: start, end and in stand at that group.
    void ReuseRepeatedRun(GroupStart &start, GroupEnd &end)
    {
        if (!old_ || !reuse_.update || end != GroupEnd::NewStyles || groupsBegin_ > in_.Data().size()) {
            return;
        }
        const size_t from = old_->first + headTaken_;
        const size_t here = in_.BytePos();
        std::vector<RunStep> steps;
        std::vector<RawGroup> scanned;
        RunStep next;
        const bool finished = WalkRepeatedGroups(from, start, steps, scanned, next);
        if (steps.size() < GroupsPerPart()) {
            in_.Seek(here);  // too few to pay for threads: read one by one
            return;
        }
        std::vector<RepeatedRead> reads(steps.size());
        std::atomic<size_t> firstDiffering{steps.size()};
        platform::RunInParts(steps.size(), GroupsPerPart(), [&](size_t, size_t begin, size_t end) {
            StyleGroup group;
            StyleGroup kept;
            for (size_t i = begin; i < end && i < firstDiffering.load(std::memory_order_relaxed); ++i) {
                const RawGroup *own = ScannedState(steps[i], scanned);
                reads[i] = own ? ReadScanned(*own, steps[i], group, kept) : ReadRepeated(from + i, steps[i], group, kept);
                if (!reads[i].repeats) {
                    size_t seen = firstDiffering.load();
                    while (i < seen && !firstDiffering.compare_exchange_weak(seen, i)) {
                    }
                    break;
                }
            }
        });
        const size_t repeated = firstDiffering.load();
        reuse_.lastLoaded->ReserveSlots(repeated);
        const size_t taken = EnterRepeated(from, steps, scanned, reads, repeated);
        for (Source &source : sources_) {
            source.following += taken;  // past the groups these replace
        }
        if (taken == steps.size() && finished) {
            end = GroupEnd::End;
            return;
        }
        const RunStep &resume = taken < steps.size() ? steps[taken] : next;
        in_.Seek(resume.begin);
        start = resume.start;
    }

    // Follows the groups of the new shape from where reading stands (start) along the old
    // groups from position from on. A group taken to repeat the old group's records starts where
    // reading the record that ended the one before left, its style arrays end where the old ones
    // did and its records end where the old ones' would, moved as their first move says: only
    // the record after it is read. Any other group is scanned, as reading it later does (into
    // scanned), and replaces the old one. Stops at the common tail, at a group that cannot be
    // scanned whole or that the movie's edges do not reach to, after the old shape's last group
    // or at the shape's end; steps receives the groups, next where reading would go on after
    // them. True when the last group ended the shape.
    bool WalkRepeatedGroups(size_t from, GroupStart start, std::vector<RunStep> &steps,
                            std::vector<RawGroup> &scanned, RunStep &next)
    {
        const MovieGroups &kept = *reuse_.lastLoaded;
        const std::string_view data = in_.Data();
        const size_t to = old_->first + old_->count;
        // Most edits change a group or two: room for more steps is made as they are found.
        steps.reserve(std::min(to - from, GroupsPerPart()));
        size_t begin = in_.BytePos();
        size_t edges = 0;  // charged by the groups walked
        for (size_t position = from; position < to && begin <= data.size() && data.size() - begin > sameTail_;) {
            if (position + kReadAheadGroups < to) {
                __builtin_prefetch(&kept.At(position + kReadAheadGroups));
            }
            const RawGroup &raw = kept.At(position);
            GroupEnd end = GroupEnd::Damaged;
            if (const std::optional<RecordsMove> move = UsableRecordsMove(raw, kept, begin, start);
                move && edges + raw.edges <= edgeBudget_) {
                in_.Seek(begin);
                end = records_.ReadEnd(raw, move->shiftX, move->shiftY, move->bitsChange);
                if (end == GroupEnd::Damaged) {
                    break;
                }
                steps.push_back({begin, start, *move, -1});
                edges += raw.edges;
                ++position;
            } else {
                const std::optional<Scan> scan = ScanGroup(begin, start);
                if (!scan || edges + scan->edges > edgeBudget_) {
                    break;
                }
                end = scan->end;
                // A group that draws nothing is not kept, and the old group is still expected.
                if (scan->edges > 0) {
                    recordsAt_ = scan->recordsAt;
                    RawGroup state = ReadState(start, scan->edges);
                    records_.EndState(state);
                    state.bits = records_.EndBit() - begin * 8;
                    state.rawKey = scan->rawKey;
                    scanned.push_back(std::move(state));
                    steps.push_back({begin, start, {}, static_cast<int32_t>(scanned.size() - 1)});
                    edges += scan->edges;
                    ++position;
                }
            }
            if (end == GroupEnd::End) {
                return true;
            }
            start = records_.Next();
            begin = in_.BytePos();
        }
        next = {begin, start, {}, -1};
        return false;
    }

    // How the records of a group starting at begin (from start) would move from those of the
    // kept group raw, when reading could take raw's paths for them: nothing when raw's state,
    // tag or records rule it out, or when the record after them would not end a group.
    std::optional<RecordsMove> UsableRecordsMove(const RawGroup &raw, const MovieGroups &cache, size_t begin,
                                                 const GroupStart &start) const
    {
        const bool usable = raw.tagCode == tagCode_ && raw.fill0 == start.fill0 && raw.fill1 == start.fill1 &&
                            raw.line == start.line && raw.recordsAt > 0 && size_t{raw.recordsAt} * 8 <= raw.bits;
        return usable ? MoveOfRecords(raw, cache, begin + raw.recordsAt, start) : std::nullopt;
    }

    // Reads the style arrays of the group of a repeated run at step (into group) and compares its
    // records with those of the old group at position. Called for many groups at once: reads the
    // caches only.
    RepeatedRead ReadRepeated(size_t position, const RunStep &step, StyleGroup &group, StyleGroup &kept) const
    {
        RepeatedRead read;
        const MovieGroups &cache = *reuse_.lastLoaded;
        const RawGroup &raw = cache.At(position);
        const std::string_view data = in_.Data();
        const size_t recordsBegin = step.begin + raw.recordsAt;
        if (!raw.placed.group) {
            return read;
        }
        BitReader in(data);
        in.Seek(step.begin);
        if (!ReadStyleArrays(in, tagCode_, group) || in.BitPos() != recordsBegin * 8 ||
            !SameRecordBits(raw, cache, recordsBegin, step.move)) {
            return read;
        }
        read.repeats = true;
        const GroupSpan span = SpanOf(data, step.begin, step.begin * 8 + NewBits(raw, step));
        read.rawKey = HashRawGroup(span, step.start, tagCode_);
        // The old group itself when its bits and state are the same, as reading would take it.
        if (SameRawGroup(raw, cache, span, step.start, tagCode_)) {
            read.exact = true;
            read.slot = cache.order[position];
            return read;
        }
        if (const auto found = FindExact(span, step.start, read.rawKey)) {
            read.exact = true;
            read.source = found->first;
            read.slot = found->second;
            return read;
        }
        if (!SameStyleShape(group, *raw.placed.group)) {
            ReadOwn(step, raw.edges, read, group, kept);  // styles its paths depend on changed
            return read;
        }
        FillsToOrigin(group.fills, raw.placed.offset + step.move.Shift());
        read.styleKey = HashGroup(group, raw.geometryKey);
        if (read.styleKey != raw.styleKey || !SameStyleValues(group, *raw.placed.group)) {
            read.restyled = std::make_shared<const DrawnGroup>(Restyled(*raw.placed.group, group));
        }
        return read;
    }

    // A group of a repeated run scanned by the walk (state: what the scan left): a kept group of
    // exactly its bits, else its records decoded and drawn. Called for many groups at once.
    RepeatedRead ReadScanned(const RawGroup &state, const RunStep &step, StyleGroup &group, StyleGroup &kept) const
    {
        RepeatedRead read;
        read.repeats = true;
        read.rawKey = state.rawKey;
        const GroupSpan span = SpanOf(in_.Data(), step.begin, step.begin * 8 + state.bits);
        if (const auto found = FindExact(span, step.start, read.rawKey)) {
            read.exact = true;
            read.source = found->first;
            read.slot = found->second;
            return read;
        }
        ReadOwn(step, state.edges, read, group, kept);
        return read;
    }

    // Decodes the group of a repeated run at step, of that many edges, and draws it into read
    // (as reading it later does).
    void ReadOwn(const RunStep &step, size_t edges, RepeatedRead &read, StyleGroup &group, StyleGroup &kept) const
    {
        BitReader in(in_.Data());
        in.Seek(step.begin);
        size_t budget = edges;
        RecordReader records(in, tagCode_, budget, false);
        records.Start(step.start);
        group.edges.clear();
        ReadStyleArrays(in, tagCode_, group);  // read whole before
        records.Read(&group);
        const DrawnRead drawn = Draw(group, kept);
        read.decoded = true;
        read.built = drawn.built;
        read.placed = drawn.placed;
        read.styleKey = drawn.styleKey;
        read.geometryKey = drawn.geometryKey;
    }

    // Enters groups [0, repeated) of a repeated run read into reads (steps and scanned as the walk
    // left them) in the shape and among the groups kept, as reading them would, up to the first
    // the movie's edges do not reach to; returns how many. Where each goes (its slot, its place,
    // the edges charged before it) is found in order; the groups are then made and entered on
    // several threads, as a recolour enters every group. A restyled copy read made moves into the
    // group entered.
    size_t EnterRepeated(size_t from, const std::vector<RunStep> &steps, const std::vector<RawGroup> &scanned,
                         std::vector<RepeatedRead> &reads, size_t repeated)
    {
        MovieGroups &kept = *reuse_.lastLoaded;
        // The old group a group repeats, or the state its scan left when its records are its own.
        auto oldOf = [&](size_t i) -> const RawGroup & {
            const RawGroup *own = ScannedState(steps[i], scanned);
            return own ? *own : kept.At(from + i);
        };
        auto exactOf = [&](size_t i) -> const RawGroup & {
            return sources_[reads[i].source].cache->rawGroups[reads[i].slot];
        };
        // edgesBefore[i]: the shape's edges before group i; the last entry, after them all.
        std::vector<size_t> edgesBefore{shapeEdges_};
        edgesBefore.reserve(repeated + 1);
        for (size_t i = 0; i < repeated; ++i) {
            const size_t edges = reads[i].exact ? exactOf(i).edges : oldOf(i).edges;
            if (edges > edgeBudget_ - (edgesBefore.back() - shapeEdges_)) {
                break;
            }
            edgesBefore.push_back(edgesBefore.back() + edges);
        }
        // Their slots: the free ones first, in the order NewSlot takes them, then new ones in the
        // room reserved (as many as the kept groups' index can tell apart).
        const size_t base = kept.rawGroups.size();
        const size_t reused = std::min(edgesBefore.size() - 1, kept.freeSlots.size());
        const size_t mostNew = base < kMostSlots ? kMostSlots - base : 0;
        const size_t count = std::min(edgesBefore.size() - 1, reused + mostNew);
        std::vector<uint32_t> slotOf(count);
        for (size_t i = 0; i < count; ++i) {
            slotOf[i] = i < reused ? kept.freeSlots[kept.freeSlots.size() - 1 - i]
                                   : static_cast<uint32_t>(base + i - reused);
        }
        kept.freeSlots.resize(kept.freeSlots.size() - reused);
        kept.rawGroups.resize(base + (count - reused));
        GroupsUpdate &update = *reuse_.update;
        const size_t position = update.order.size();
        update.order.insert(update.order.end(), slotOf.begin(), slotOf.end());
        update.added.insert(update.added.end(), slotOf.begin(), slotOf.end());
        const size_t placed = shape_.groups.size();
        shape_.groups.resize(placed + count);
        platform::RunInParts(count, GroupsPerPart(), [&](size_t, size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                const RunStep &step = steps[i];
                RepeatedRead &read = reads[i];
                const bool own = step.scanned >= 0;
                const RawGroup &old = oldOf(i);
                const size_t bits = own ? old.bits : NewBits(old, step);
                const GroupSpan span = SpanOf(in_.Data(), step.begin, step.begin * 8 + bits);
                RawGroup raw = read.exact ? exactOf(i) : own ? old : Moved(old, step.move, step.start);
                if (!read.exact) {
                    raw.styleKey = read.styleKey;
                    if (read.restyled) {
                        raw.placed.group = std::move(read.restyled);
                    }
                    if (read.decoded) {
                        raw.placed = read.placed;
                        raw.geometryKey = read.geometryKey;
                    }
                }
                raw.byteBegin = tagBegin_ + static_cast<size_t>(span.whole.data() - in_.Data().data());
                raw.bits = span.bits;
                raw.edgesBefore = static_cast<uint32_t>(edgesBefore[i]);
                raw.position = static_cast<uint32_t>(position + i);
                raw.rawKey = read.rawKey;
                shape_.groups[placed + i] = raw.placed;
                kept.rawGroups[slotOf[i]] = std::move(raw);
            }
        });
        for (size_t i = 0; i < count; ++i) {
            const RepeatedRead &read = reads[i];
            Count(read.exact ? &ParseCounts::groupsTaken : &ParseCounts::groupsRead);
            if (read.decoded) {
                Count(&ParseCounts::groupsDecoded);
            }
            if (read.built) {
                Count(&ParseCounts::groupsBuilt);
            }
        }
        edgeBudget_ -= edgesBefore[count] - shapeEdges_;
        shapeEdges_ = edgesBefore[count];
        return count;
    }

    bool ReuseCachedGroup(size_t begin, const GroupStart &start, GroupEnd &end)
    {
        return ReuseFollowingGroup(begin, start, end) || ReuseSameRecords(begin, start, end) ||
               ReuseScannedGroup(begin, start, end);
    }

    // The group that followed the last one taken from a cache, when its bits come next here,
    // from the same state, and a record that ends a group follows them: then reading would end
    // the group there too. Without a scan, for the common case of a movie written again.
    bool ReuseFollowingGroup(size_t begin, const GroupStart &start, GroupEnd &end)
    {
        for (Source &source : sources_) {
            if (!source.cache || source.following >= source.cache->order.size()) {
                continue;
            }
            const RawGroup &raw = source.cache->At(source.following);
            const std::string_view data = in_.Data();
            const size_t endBit = begin * 8 + raw.bits;
            if (raw.edges > edgeBudget_ || endBit + 6 > data.size() * 8) {
                continue;
            }
            const GroupSpan span = SpanOf(data, begin, endBit);
            if (SameRawGroup(raw, *source.cache, span, start, tagCode_) && EndsGroup(data, endBit)) {
                end = records_.ReadEnd(raw);
                ++source.following;
                Take(raw, span, start);
                return true;
            }
        }
        return false;
    }

    // Whether the record at bit is an end record or brings new styles.
    static bool EndsGroup(std::string_view data, size_t bit)
    {
        BitReader record(data);
        record.SeekBit(bit);
        const ShapeRecordHead head = ReadShapeRecordHead(record);
        return !record.Overrun() && !head.edge && (head.flags == 0 || (head.flags & kStateNewStyles) != 0);
    }

    // What a scan of a group's records (its edges counted, not kept) told: how they ended, where
    // they start (from the group's first byte), the edges reading them keeps, and the hash of the
    // group's bits. Reader and records stand after the group, as reading it leaves them.
    struct Scan {
        size_t begin = 0;
        GroupEnd end = GroupEnd::End;
        uint32_t recordsAt = 0;
        size_t edges = 0;
        uint64_t rawKey = 0;
    };

    // Scans the group starting at begin (from start); nothing when it cannot be read whole.
    std::optional<Scan> ScanGroup(size_t begin, const GroupStart &start)
    {
        in_.Seek(begin);
        records_.Start(start);
        if (!ReadStyleArrays(in_, tagCode_, scratch_)) {
            return std::nullopt;
        }
        Scan scan;
        scan.begin = begin;
        scan.recordsAt = static_cast<uint32_t>((in_.BitPos() + 7) / 8 - begin);
        scan.end = records_.Read(nullptr);
        if (scan.end == GroupEnd::Damaged) {
            return std::nullopt;
        }
        scan.edges = records_.Scanned();
        scan.rawKey = HashRawGroup(SpanOf(in_.Data(), begin, records_.EndBit()), start, tagCode_);
        return scan;
    }

    // A group found by the hash of its bits, after a scan of its records has told where they end.
    // The scan of one not found is kept for reading it later.
    bool ReuseScannedGroup(size_t begin, const GroupStart &start, GroupEnd &end)
    {
        const bool anyKept = std::any_of(sources_.begin(), sources_.end(), [](const Source &source) {
            return source.cache && source.cache->size() > 0;
        });
        if (!anyKept || !(scan_ = ScanGroup(begin, start))) {
            return false;
        }
        end = scan_->end;
        const GroupSpan span = SpanOf(in_.Data(), begin, records_.EndBit());
        Source *source = nullptr;
        const RawGroup *raw = FindByBits(span, start, scan_->rawKey, source);
        if (raw) {
            scan_.reset();
            source->following = raw->position + 1;
            Take(*raw, span, start);
        }
        return raw != nullptr;
    }

    // A group no cache holds, read after the other groups of the shape, together with them in
    // parts on several threads: its records are scanned now (when looking it up did not scan
    // them already), which tells where it ends and the edges it charges; DrawPending makes what it
    // draws. False when it cannot be scanned whole (a damaged file): it is read now instead.
    bool ReadLater(size_t begin, const GroupStart &start, GroupEnd &end)
    {
        if (!scan_ || scan_->begin != begin) {
            scan_ = ScanGroup(begin, start);
        }
        const std::optional<Scan> scan = std::exchange(scan_, std::nullopt);
        if (!scan) {
            return false;
        }
        end = scan->end;
        if (scan->edges == 0) {
            return true;  // draws nothing, and is not kept (as ReadDone)
        }
        const size_t budget = edgeBudget_;
        edgeBudget_ -= scan->edges;
        recordsAt_ = scan->recordsAt;
        RawGroup raw = ReadState(start, scan->edges);
        const size_t index = shape_.groups.size();
        const std::optional<uint32_t> slot = Enter(begin, start, end, std::move(raw), scan->rawKey);
        pending_.push_back({begin, start, budget, index, slot});
        return true;
    }

    // The groups read later (see ReadLater), decoded and drawn in parts, several at once; each
    // takes its place in the shape and among the groups kept.
    void DrawPending()
    {
        if (pending_.empty()) {
            return;
        }
        std::vector<DrawnRead> drawn(pending_.size());
        platform::RunInPartsOf(pending_.size(), GroupsPerPart(), [&](size_t, size_t begin, size_t end) {
            StyleGroup group;
            StyleGroup kept;
            for (size_t i = begin; i < end; ++i) {
                const PendingRead &read = pending_[i];
                BitReader in(in_.Data());
                in.Seek(read.begin);
                size_t budget = read.budget;
                RecordReader records(in, tagCode_, budget, false);
                records.Start(read.start);
                group.edges.clear();
                ReadStyleArrays(in, tagCode_, group);  // read whole by the scan before
                records.Read(&group);
                drawn[i] = Draw(group, kept);
            }
        });
        for (size_t i = 0; i < pending_.size(); ++i) {
            const PendingRead &read = pending_[i];
            if (drawn[i].built) {
                Count(&ParseCounts::groupsBuilt);
            }
            shape_.groups[read.index] = drawn[i].placed;
            if (read.slot) {
                drawn[i].Into(reuse_.lastLoaded->rawGroups[*read.slot]);
            }
        }
        pending_.clear();
    }

    // The kept group of exactly the span's bits read from start (key: their HashRawGroup), in any
    // cache, and its cache.
    const RawGroup *FindByBits(const GroupSpan &span, const GroupStart &start, uint64_t key, Source *&from)
    {
        const auto found = FindExact(span, start, key);
        if (!found) {
            return nullptr;
        }
        from = &sources_[found->first];
        return &from->cache->rawGroups[found->second];
    }

    // As FindByBits: the index of the source and the slot there.
    std::optional<std::pair<uint32_t, uint32_t>> FindExact(const GroupSpan &span, const GroupStart &start,
                                                           uint64_t key) const
    {
        for (size_t i = 0; i < sources_.size(); ++i) {
            const MovieGroups *cache = sources_[i].cache;
            const uint32_t slot = cache ? cache->rawIndex.Find(key, cache->RawKeys()) : GroupIndex::kNone;
            if (slot != GroupIndex::kNone && SameRawGroup(cache->rawGroups[slot], *cache, span, start, tagCode_)) {
                return std::pair{static_cast<uint32_t>(i), slot};
            }
        }
        return std::nullopt;
    }

    // Groups a cache expects this many on are read ahead (see ReadAhead).
    static constexpr size_t kReadAheadGroups = 8;

    // Asks for the memory of the kept groups a cache expects a few groups on: a shape written
    // again goes through them in order, each held where the last ones were not. A slot is asked
    // for first, then its drawn group, then the group's line styles, each once the memory asked
    // for before has come in.
    static void ReadAhead(const Source &source)
    {
        if (!source.cache) {
            return;
        }
        const MovieGroups &cache = *source.cache;
        auto ahead = [&](size_t steps) -> const RawGroup * {
            const size_t position = source.following + steps * kReadAheadGroups;
            return position < cache.order.size() ? &cache.At(position) : nullptr;
        };
        if (const RawGroup *far = ahead(3)) {
            __builtin_prefetch(far);
            __builtin_prefetch(&far->placed);
        }
        if (const RawGroup *middle = ahead(2)) {
            __builtin_prefetch(middle->placed.group.get());
        }
        if (const RawGroup *near = ahead(1); near != nullptr && near->placed.group) {
            __builtin_prefetch(near->placed.group->lines.data());
        }
    }

    // The group a cache expects next, when a group read from start could repeat its records.
    const RawGroup *Expected(const Source &source, const GroupStart &start) const
    {
        if (!source.cache || source.following >= source.cache->order.size()) {
            return nullptr;
        }
        const RawGroup &raw = source.cache->At(source.following);
        const bool usable = raw.tagCode == tagCode_ && raw.fill0 == start.fill0 && raw.fill1 == start.fill1 &&
                            raw.line == start.line && raw.edges <= edgeBudget_ && raw.recordsAt > 0 &&
                            size_t{raw.recordsAt} * 8 <= raw.bits;
        return usable ? &raw : nullptr;
    }

    // The records of the kept group raw as they would lie from byte recordsBegin (read from
    // start): the bits after them must start a record that ends a group, and their first move
    // must take the bits of raw's. Where their edges would lie from raw's, and the bits of the
    // first move; nothing when they could not repeat raw's records. The other bits are compared
    // by SameRecordBits.
    std::optional<RecordsMove> MoveOfRecords(const RawGroup &raw, const MovieGroups &cache, size_t recordsBegin,
                                             const GroupStart &start) const
    {
        const size_t recordBits = raw.bits - size_t{raw.recordsAt} * 8;
        const std::string_view data = in_.Data();
        if (recordsBegin > data.size()) {
            return std::nullopt;
        }
        RecordsMove move{0, 0, recordBits, recordBits, recordBits, 0};
        switch (raw.moves) {
        case RecordMoves::None:
            move.shiftX = start.x - raw.penX;
            move.shiftY = start.y - raw.penY;
            break;
        case RecordMoves::First: {
            // The move's fields may take other widths: its width field is not compared either.
            const std::optional<FirstMove> a = FirstMoveOf(data.substr(recordsBegin));
            const std::optional<FirstMove> b = FirstMoveOf(cache.Bytes(raw).substr(raw.recordsAt));
            constexpr size_t kWidthBits = 5;
            if (!a || !b || a->at != b->at || b->at + 2 * size_t(b->bits) > recordBits) {
                return std::nullopt;
            }
            move = {a->x - b->x,
                    a->y - b->y,
                    a->at - kWidthBits,
                    a->at + 2 * size_t(a->bits),
                    b->at + 2 * size_t(b->bits),
                    2 * (int64_t{a->bits} - int64_t{b->bits})};
            break;
        }
        case RecordMoves::Other:
            if (start.x != raw.penX || start.y != raw.penY) {
                return std::nullopt;
            }
            break;
        }
        const size_t endBit = recordsBegin * 8 + static_cast<size_t>(static_cast<int64_t>(recordBits) + move.bitsChange);
        if (endBit + 6 > data.size() * 8 || !EndsGroup(data, endBit)) {
            return std::nullopt;
        }
        return move;
    }

    // Whether the records from byte recordsBegin have the bits of the kept group raw's, but for
    // those of the first move (see MoveOfRecords).
    bool SameRecordBits(const RawGroup &raw, const MovieGroups &cache, size_t recordsBegin,
                        const RecordsMove &move) const
    {
        const size_t recordBits = raw.bits - size_t{raw.recordsAt} * 8;
        const size_t nowBits = static_cast<size_t>(static_cast<int64_t>(recordBits) + move.bitsChange);
        const std::string_view data = in_.Data();
        if (recordsBegin > data.size()) {
            return false;
        }
        const std::string_view now = data.substr(recordsBegin, (nowBits + 7) / 8);
        const std::string_view was = cache.Bytes(raw).substr(raw.recordsAt);
        if (now.size() != (nowBits + 7) / 8 || !SameBits(now, was, 0, move.skipFrom)) {
            return false;
        }
        if (move.bitsChange == 0) {
            return SameBits(now, was, move.skipTo, recordBits);
        }
        return SameBitsAt(now, move.skipTo, was, move.wasSkipTo, recordBits - move.wasSkipTo);
    }

    // A group whose edge records repeat those of the group a cache expects next, read from a
    // state that puts its edges in the same places relative to their first point: its style
    // arrays are read and its records compared as bits, its edges not decoded. A group of exactly
    // its bits in any cache is taken as it is; else the expected group's paths are taken, at the
    // place the records put them, with the styles read. In stands at begin when none is taken.
    bool ReuseSameRecords(size_t begin, const GroupStart &start, GroupEnd &end)
    {
        if (std::none_of(sources_.begin(), sources_.end(),
                         [&](const Source &source) { return Expected(source, start) != nullptr; })) {
            return false;
        }
        for (const Source &source : sources_) {
            ReadAhead(source);
        }
        const bool read = ReadStyleArrays(in_, tagCode_, group_);
        const size_t recordsBegin = (in_.BitPos() + 7) / 8;
        in_.Seek(begin);
        if (!read) {
            return false;
        }
        for (Source &source : sources_) {
            const RawGroup *expected = Expected(source, start);
            if (expected == nullptr || !SameStyleShape(group_, *expected->placed.group)) {
                continue;
            }
            const std::optional<RecordsMove> move = MoveOfRecords(*expected, *source.cache, recordsBegin, start);
            if (!move) {
                continue;  // records reaching past the data never repeat a kept group's
            }
            // The bits the group spans when its records repeat the expected ones: hashed before
            // the records are compared, so that the slots a lookup of them reads come in meanwhile.
            const size_t bits = static_cast<size_t>(static_cast<int64_t>(expected->bits) + move->bitsChange) -
                                size_t{expected->recordsAt} * 8 + (recordsBegin - begin) * 8;
            const GroupSpan span = SpanOf(in_.Data(), begin, begin * 8 + bits);
            const uint64_t key = HashRawGroup(span, start, tagCode_);
            for (const Source &other : sources_) {
                if (other.cache) {
                    other.cache->rawIndex.Prefetch(key);
                }
            }
            if (!SameRecordBits(*expected, *source.cache, recordsBegin, *move)) {
                continue;
            }
            RawGroup raw = Moved(*expected, *move, start);  // a copy: slots may move as groups are kept
            raw.recordsAt = static_cast<uint32_t>(recordsBegin - begin);
            raw.bits = bits;
            Source *exactFrom = nullptr;
            if (const RawGroup *exact = FindByBits(span, start, key, exactFrom)) {
                end = records_.ReadEnd(*exact);
                exactFrom->following = exact->position + 1;
                Take(*exact, span, key);
                return true;
            }
            end = records_.ReadEnd(raw);
            for (Source &other : sources_) {
                ++other.following;  // past the group this one replaces
            }
            Count(&ParseCounts::groupsRead);
            edgeBudget_ -= raw.edges;
            shapeEdges_ += raw.edges;
            // Placed where the records put it. With styles of its own it takes a restyled copy of
            // the paths' group, made by RestylePending.
            FillsToOrigin(group_.fills, raw.placed.offset);
            // Styles of another hash differ: the kept group's own are compared only where the
            // hashes agree (reading them is a trip to memory for every group of a recolour).
            const uint64_t styleKey = HashGroup(group_, raw.geometryKey);
            const bool restyled = styleKey != raw.styleKey || !SameStyleValues(group_, *raw.placed.group);
            if (!restyled) {
                raw.styleKey = styleKey;
            }
            const size_t index = shape_.groups.size();
            shape_.groups.push_back(raw.placed);
            const std::optional<uint32_t> slot = Keep(span, std::move(raw), key);
            if (restyled) {
                restyles_.push_back({index, slot, {}, styleKey});
                restyles_.back().styles.fills = std::move(group_.fills);
                restyles_.back().styles.lines = std::move(group_.lines);
            }
            return true;
        }
        return false;
    }

    // Gives the groups that took a kept group's paths with styles of their own (see
    // ReuseSameRecords) a restyled copy of it, several at once, in their places in the shape and
    // among the groups kept, with their style hashes.
    void RestylePending()
    {
        if (restyles_.empty()) {
            return;
        }
        std::vector<PlacedGroup> &groups = shape_.groups;
        std::vector<RawGroup> &kept = reuse_.lastLoaded->rawGroups;
        platform::RunInParts(restyles_.size(), GroupsPerPart(), [&](size_t, size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                PendingRestyle &restyle = restyles_[i];
                GroupPtr &group = groups[restyle.index].group;
                group = std::make_shared<const DrawnGroup>(Restyled(*group, restyle.styles));
            }
        });
        for (const PendingRestyle &restyle : restyles_) {
            if (restyle.slot) {
                RawGroup &raw = kept[*restyle.slot];
                raw.placed.group = groups[restyle.index].group;
                raw.styleKey = restyle.styleKey;
            }
        }
        restyles_.clear();
    }

    void Take(const RawGroup &raw, const GroupSpan &span, const GroupStart &start)
    {
        Take(raw, span, HashRawGroup(span, start, tagCode_));
    }

    // Takes a kept group for the span's bits (rawKey: their HashRawGroup).
    void Take(const RawGroup &raw, const GroupSpan &span, uint64_t rawKey)
    {
        Count(&ParseCounts::groupsTaken);
        edgeBudget_ -= std::min<size_t>(raw.edges, edgeBudget_);
        shapeEdges_ += raw.edges;
        shape_.groups.push_back(raw.placed);
        Keep(span, raw, rawKey);
    }

    // The group just read (its edges in group_): taken from a cache or built, and kept for the
    // next movie.
    void ReadDone(size_t begin, const GroupStart &start, GroupEnd end, size_t charged)
    {
        if (group_.edges.empty()) {
            return;  // draws nothing, and is not kept: bytes without edges cost no memory
        }
        RawGroup raw = ReadState(start, charged);
        const DrawnRead drawn = Draw(group_, kept_);
        if (drawn.built) {
            Count(&ParseCounts::groupsBuilt);
        }
        drawn.Into(raw);
        Enter(begin, start, end, std::move(raw), std::nullopt);
    }

    // What is kept of a group read or scanned from start, its records charging edges, besides
    // what it draws.
    RawGroup ReadState(const GroupStart &start, size_t charged) const
    {
        RawGroup raw;
        raw.moves = records_.Moves();
        raw.recordsAt = recordsAt_;
        raw.penX = start.x;
        raw.penY = start.y;
        raw.fill0 = start.fill0;
        raw.fill1 = start.fill1;
        raw.line = start.line;
        raw.tagCode = static_cast<uint8_t>(tagCode_);
        raw.edges = static_cast<uint32_t>(charged);
        return raw;
    }

    // Enters the group read last (raw, with what it draws or a place for it) in the shape and in
    // the groups kept for the next movie (rawKey: the hash of its bits, when known); returns its
    // slot there when it is kept.
    std::optional<uint32_t> Enter(size_t begin, const GroupStart &start, GroupEnd end, RawGroup raw,
                                  std::optional<uint64_t> rawKey)
    {
        Count(&ParseCounts::groupsRead);
        Count(&ParseCounts::groupsDecoded);
        shape_.groups.push_back(raw.placed);
        shapeEdges_ += raw.edges;
        for (Source &source : sources_) {
            ++source.following;  // taken for the group this one replaces
        }
        if (end == GroupEnd::Damaged) {  // a damaged file's last group is not kept
            allKept_ = false;
            return std::nullopt;
        }
        records_.EndState(raw);
        const GroupSpan span = SpanOf(in_.Data(), begin, records_.EndBit());
        return Keep(span, std::move(raw), rawKey ? *rawKey : HashRawGroup(span, start, tagCode_));
    }

    // A group read, as a shape draws it: where its own origin lies, its hashes, and the drawn
    // group, taken from a cache or built (then built is set).
    struct DrawnRead {
        PlacedGroup placed;
        uint64_t styleKey = 0;
        uint64_t geometryKey = 0;
        bool built = false;

        void Into(RawGroup &raw) const
        {
            raw.placed = placed;
            raw.styleKey = styleKey;
            raw.geometryKey = geometryKey;
        }
    };

    // Moves group (as read) to its own origin and draws it; kept is room for a kept group read
    // again. Reads the caches only, so groups are drawn on several threads at once.
    DrawnRead Draw(StyleGroup &group, StyleGroup &kept) const
    {
        DrawnRead drawn;
        drawn.placed.offset = ToOwnOrigin(group);
        drawn.geometryKey = HashGroupGeometry(group);
        drawn.styleKey = HashGroup(group, drawn.geometryKey);
        drawn.placed.group = Drawn(group, drawn.styleKey, drawn.geometryKey, kept, drawn.built);
        return drawn;
    }

    // A group read (at its own origin) as drawn: a kept group that draws the same, one with the
    // same paths restyled, or built anew (built is set then). A kept group found by a hash is read
    // again from its kept bytes (into kept) and compared first: two groups with one hash are never
    // taken for one.
    GroupPtr Drawn(const StyleGroup &group, uint64_t key, uint64_t geometry, StyleGroup &kept, bool &built) const
    {
        for (const Source &source : sources_) {
            const MovieGroups *cache = source.cache;
            if (!cache) {
                continue;
            }
            if (const uint32_t found = cache->groups.Find(key, cache->StyleKeys());
                found != GroupIndex::kNone && ReadKept(*cache, cache->rawGroups[found], kept) &&
                SameStyles(kept, group) && SameGeometry(kept, group)) {
                return cache->rawGroups[found].placed.group;
            }
            if (const uint32_t same = cache->geometry.Find(geometry, cache->GeometryKeys());
                same != GroupIndex::kNone && ReadKept(*cache, cache->rawGroups[same], kept) &&
                SameGeometry(kept, group)) {
                return std::make_shared<const DrawnGroup>(Restyled(*cache->rawGroups[same].placed.group, group));
            }
        }
        built = true;
        return std::make_shared<const DrawnGroup>(BuildDrawnGroup(group));
    }

    // Reads a kept group again from its bytes into kept, moved to its own origin as when it was
    // first read. False when its bytes no longer give a group (never for a group that was kept).
    static bool ReadKept(const MovieGroups &cache, const RawGroup &raw, StyleGroup &kept)
    {
        BitReader in(cache.Bytes(raw));
        size_t budget = raw.edges;
        RecordReader records(in, raw.tagCode, budget, false);
        records.Start({raw.penX, raw.penY, raw.fill0, raw.fill1, raw.line});
        kept.edges.clear();
        if (!ReadStyleArrays(in, raw.tagCode, kept)) {
            return false;
        }
        records.Read(&kept);
        if (kept.edges.empty()) {
            return false;
        }
        ToOwnOrigin(kept);
        return true;
    }

    void Count(int64_t ParseCounts::*counter)
    {
        if (reuse_.counts) {
            ++(reuse_.counts->*counter);
        }
    }

    // The kept groups' index tells this many slots apart.
    static constexpr size_t kMostSlots = GroupIndex::kNone - 1;

    // Enters the group in the groups the new movie keeps, its bits where they lie in its body
    // (rawKey: their HashRawGroup); returns its slot there.
    std::optional<uint32_t> Keep(const GroupSpan &span, RawGroup kept, uint64_t rawKey)
    {
        if (!reuse_.update || reuse_.lastLoaded->rawGroups.size() >= kMostSlots) {
            allKept_ = false;
            return std::nullopt;
        }
        GroupsUpdate &update = *reuse_.update;
        kept.byteBegin = tagBegin_ + static_cast<size_t>(span.whole.data() - in_.Data().data());
        kept.bits = span.bits;
        kept.edgesBefore = static_cast<uint32_t>(shapeEdges_ - kept.edges);
        kept.position = static_cast<uint32_t>(update.order.size());
        kept.rawKey = rawKey;
        const uint32_t slot = reuse_.lastLoaded->NewSlot(std::move(kept));
        update.order.push_back(slot);
        update.added.push_back(slot);
        return slot;
    }

    // Enters the shape in the groups the new movie keeps, for the next movie's shape of its id.
    void KeepShape(GroupEnd end)
    {
        if (!reuse_.update) {
            return;
        }
        GroupsUpdate &update = *reuse_.update;
        CachedShape shape;
        shape.tagCode = static_cast<uint8_t>(tagCode_);
        shape.groupsBegin = tagBegin_ + std::min(groupsBegin_, in_.Data().size());
        shape.groupsEnd = tagBegin_ + in_.Data().size();
        shape.first = firstKept_;
        shape.count = update.order.size() - firstKept_;
        shape.edges = shapeEdges_;
        shape.complete = end == GroupEnd::End && allKept_;
        update.shapes.try_emplace(id_, shape);
    }

    BitReader &in_;
    int tagCode_;
    uint16_t id_;
    size_t &edgeBudget_;
    const GroupReuse &reuse_;
    RecordReader records_;
    StyleGroup group_;
    StyleGroup scratch_;
    StyleGroup kept_;  // a kept group read again for comparison
    std::optional<Scan> scan_;  // of the group looked up last, when no cache held it
    // A group read later: where it starts, the state and edge budget it is read from, its place
    // in the shape's groups and its slot among those kept.
    struct PendingRead {
        size_t begin = 0;
        GroupStart start;
        size_t budget = 0;
        size_t index = 0;
        std::optional<uint32_t> slot;
    };
    std::vector<PendingRead> pending_;
    // A group that takes a kept group's paths with styles of its own: its place in the shape's
    // groups and its slot among those kept, its geometry hash and styles (edges not read).
    struct PendingRestyle {
        size_t index = 0;
        std::optional<uint32_t> slot;
        StyleGroup styles;
        uint64_t styleKey = 0;
    };
    std::vector<PendingRestyle> restyles_;
    ShapeCharacter shape_;
    std::vector<Source> sources_;
    // Where the shape lies: its tag in the movie's body, its first group in the tag.
    size_t tagBegin_ = 0;
    size_t groupsBegin_ = 0;
    size_t firstKept_ = 0;   // where its groups start in the new movie's kept order
    uint32_t recordsAt_ = 0;  // where the records of the group read last start, from the group
    size_t shapeEdges_ = 0;  // charged by its groups so far
    bool allKept_ = true;
    // The old shape of this character and its list of groups, the bytes the two have in common
    // at the start and at the end, and how much longer the new one is.
    const CachedShape *old_ = nullptr;
    std::vector<PlacedGroup> *oldGroups_ = nullptr;
    size_t sameHead_ = 0;
    size_t sameTail_ = 0;
    int64_t sizeChange_ = 0;
    // The old groups taken whole: the first headTaken_, and those from tailFrom_ on.
    size_t headTaken_ = 0;
    std::optional<size_t> tailFrom_;
};

}  // namespace

ShapeCharacter ParseShape(BitReader &in, TagCode tagCode, uint16_t id, size_t &edgeBudget, const GroupReuse &reuse)
{
    return ShapeParser(in, static_cast<int>(tagCode), id, edgeBudget, reuse).Parse();
}

MorphCharacter ParseMorphShape(BitReader &in, size_t &edgeBudget)
{
    MorphCharacter morph;
    ReadRect(in);
    ReadRect(in);
    uint32_t offset = in.U32();
    size_t endEdgesAt = in.BytePos() + offset;
    if (!ReadMorphStyleArrays(in, morph.start, morph.end)) {
        return morph;
    }
    RecordReader(in, kMorphTag, edgeBudget, true).Read(&morph.start);
    in.Seek(endEdgesAt);
    RecordReader(in, kMorphTag, edgeBudget, true).Read(&morph.end);
    return morph;
}


}  // namespace platform::swf
