/*
 * Builds bit streams most significant bit first in a zero-filled byte array whose position is
 * BytePos and BitPos. PutBits grows the array, ORs a field into bytes that are still zero and
 * moves the position with SetEnd; WriteBits and the merge functions rely on the bytes past the
 * position staying zero. The last helpers turn doubles into 16.16 fixed values and write
 * little-endian integers.
 */
#include "platform/swf/bit_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace platform::swf {
namespace {

// Bounds for FixedValue: values at or beyond about plus or minus 16384 saturate.
constexpr int64_t kFixedMax = (int64_t{1} << 30) - 1;  // largest value of a 31-bit signed field
constexpr int64_t kFixedMin = -(int64_t{1} << 30);

int64_t BitCount(const BitBuffer &buffer)
{
    return int64_t{buffer.BytePos} * 8 + buffer.BitPos;
}

// Moves the position to absolute bit end (> 0), keeping BitPos in 1..8.
void SetEnd(BitBuffer &buffer, int64_t end)
{
    // end 16 gives byte 1 with BitPos 8; end 17 gives byte 2 with BitPos 1.
    buffer.BytePos = static_cast<int32_t>((end - 1) / 8);
    buffer.BitPos = static_cast<int32_t>(end - int64_t{buffer.BytePos} * 8);
}

// ORs the low count bits of bits into the buffer at the position (the bytes there are zero),
// byte by byte from the field's high bits on.
void PutBits(BitBuffer &buffer, uint64_t bits, int32_t count)
{
    const int64_t pos = BitCount(buffer);
    const int64_t end = pos + count;
    const int64_t last = (end - 1) / 8;
    if (last >= 0 && static_cast<size_t>(last) >= buffer.Bytes.size()) {
        GrowBitBuffer(buffer, static_cast<int32_t>(last));
    }
    if (bits != 0) {
        uint8_t *out = buffer.Bytes.data() + pos / 8;
        // BitPos 8 at byte k gives pos 8k+8, so writing starts at byte k+1 with 8 bits of room.
        int32_t room = 8 - static_cast<int32_t>(pos % 8);  // free bits of the current byte
        // pos 5, count 6, bits 101101: the first pass puts 101 in byte 0's low three bits, the
        // second puts 101 in byte 1's top three, ending at byte 1, BitPos 3.
        for (int32_t remaining = count; remaining > 0; room = 8) {
            const int32_t take = std::min(room, remaining);
            remaining -= take;
            *out++ |= static_cast<uint8_t>((static_cast<uint32_t>(bits >> remaining) & ((1u << take) - 1)) << (room - take));
        }
    }
    SetEnd(buffer, end);
}

}  // namespace

void InitBitBuffer(BitBuffer &buffer)
{
    buffer.Bytes.assign(256, 0);
    buffer.BitPos = 0;
    buffer.BytePos = 0;
}

int32_t CountSignedBits(std::initializer_list<int64_t> values)
{
    int32_t widest = 1;
    for (int64_t value : values) {
        uint64_t magnitude = static_cast<uint64_t>(value < 0 ? ~value : value);
        // The magnitude's bit length plus a sign bit; ~value maps -6 to 5, so both need 4 bits,
        // and INT64_MIN needs all 64.
        int32_t width = magnitude == 0 ? 1 : 64 - std::countl_zero(magnitude) + 1;
        widest = std::max(widest, width);
    }
    return widest;
}

int64_t SaturateToBits(int64_t value, int32_t bits)
{
    // bits 5 gives hi 15, so the range is -16..15.
    int64_t hi = (int64_t{1} << (bits - 1)) - 1;
    return std::clamp(value, -hi - 1, hi);
}

void WriteBits(BitBuffer &buffer, int64_t value, int32_t count)
{
    // A negative value keeps its low two's-complement bits: -3 in 4 bits writes 1101.
    count = std::clamp(count, 1, 32);
    uint64_t mask = (uint64_t{1} << count) - 1;
    PutBits(buffer, static_cast<uint64_t>(value) & mask, count);
}

void MergeBits(BitBuffer &destination, const BitBuffer &source)
{
    int64_t bits = std::min<int64_t>(BitCount(source), int64_t{static_cast<int64_t>(source.Bytes.size())} * 8);
    if (bits <= 0) {
        return;
    }
    int64_t start = BitCount(destination);
    int64_t end = start + bits;
    // With a shift, the last source byte's low bits spill into the next byte, so the buffer grows
    // past end's byte.
    GrowBitBuffer(destination, static_cast<int32_t>((end - 1) / 8) + 1);  // the shifted copy touches one more
    size_t sourceBytes = static_cast<size_t>((bits + 7) / 8);
    size_t first = static_cast<size_t>(start / 8);
    int32_t shift = static_cast<int32_t>(start % 8);
    uint8_t *out = destination.Bytes.data() + first;
    if (shift == 0) {
        std::memcpy(out, source.Bytes.data(), sourceBytes);
    } else {
        for (size_t i = 0; i < sourceBytes; ++i) {
            uint8_t byte = source.Bytes[i];
            // start 13: shift 5, and a source byte 0xFF adds 0x07 to byte 1 and sets byte 2 to
            // 0xF8.
            out[i] |= static_cast<uint8_t>(byte >> shift);
            // Assigned, not ORed: that byte lies past the position and is still zero until the
            // next byte's high bits are ORed in.
            out[i + 1] = static_cast<uint8_t>(byte << (8 - shift));
        }
    }
    SetEnd(destination, end);
}

void MergeBitsFrom(BitBuffer &destination, const BitBuffer &source, int64_t from)
{
    const int64_t end = std::min<int64_t>(BitCount(source), int64_t{static_cast<int64_t>(source.Bytes.size())} * 8);
    from = std::max<int64_t>(from, 0);
    const int64_t start = BitCount(destination);
    // from 13 into start 5 with end 40: count 27, three bits from the first byte, then (5 + 27 +
    // 7) / 8 - 1 = 3 whole bytes.
    if (from < end && from % 8 == start % 8) {
        // At the same place within a byte (a unit restyled with styles as long as before): the
        // first byte's bits from there, then whole bytes; the source's bits past its end are zero.
        const int64_t count = end - from;
        GrowBitBuffer(destination, static_cast<int32_t>((start + count - 1) / 8));
        const uint8_t *in = source.Bytes.data() + from / 8;
        uint8_t *out = destination.Bytes.data() + start / 8;
        out[0] |= static_cast<uint8_t>(in[0] & (0xFFu >> (from % 8)));
        std::memcpy(out + 1, in + 1, static_cast<size_t>((from % 8 + count + 7) / 8 - 1));
        SetEnd(destination, start + count);
        return;
    }
    constexpr int32_t kChunk = 32;
    for (int64_t bit = from; bit < end;) {
        const auto count = static_cast<int32_t>(std::min<int64_t>(end - bit, kChunk));
        // The bytes holding the chunk, high bits first, then its bits taken from them.
        uint64_t window = 0;
        const size_t first = static_cast<size_t>(bit / 8);
        // Five bytes hold any chunk, since skip plus count is at most 7 + 32 = 39 bits; bytes past
        // the source read as zero.
        for (size_t i = 0; i < 5; ++i) {
            window = window << 8 | (first + i < source.Bytes.size() ? source.Bytes[first + i] : 0u);
        }
        const int32_t skip = static_cast<int32_t>(bit % 8);
        // bit 13: first byte 1, skip 5, so a 32-bit chunk is the window shifted right by 3.
        PutBits(destination, (window >> (40 - skip - count)) & ((uint64_t{1} << count) - 1), count);
        bit += count;
    }
}

void AppendCachedBits(BitBuffer &destination, const BitBuffer &source, int32_t n)
{
    if (BitCount(source) <= 0 || source.Bytes.empty()) {
        return;
    }
    n = std::clamp(n, 1, 8);
    PutBits(destination, source.Bytes[0] & ((1u << n) - 1), n);
    // Source at byte 3 with BitPos 5, n 3, appended at bit 10: the three bits end at byte 1,
    // BitPos 5, and source bytes 1..3 go to bytes 2..4, ending at byte 4, BitPos 5.
    int32_t rest = std::min<int32_t>(source.BytePos, static_cast<int32_t>(source.Bytes.size()) - 1);
    if (rest <= 0) {
        return;
    }
    GrowBitBuffer(destination, destination.BytePos + rest + 1);
    std::memcpy(destination.Bytes.data() + destination.BytePos + 1, source.Bytes.data() + 1,
                static_cast<size_t>(rest));
    destination.BytePos += rest;
    // When rest was capped by the source's size, the last copied byte counts as full.
    destination.BitPos = source.BytePos == rest ? source.BitPos : 8;
}

void GrowBitBuffer(BitBuffer &buffer, int32_t index)
{
    if (index >= 0 && static_cast<size_t>(index) >= buffer.Bytes.size()) {
        // Leaves 256 zero bytes past index; a negative index changes nothing.
        buffer.Bytes.resize(static_cast<size_t>(index) + 257, 0);
    }
}

void AlignToByte(BitBuffer &buffer)
{
    int64_t bits = BitCount(buffer);
    // bits 13 writes 3 zero bits, ending at byte 1 with BitPos 8.
    if (bits % 8 != 0) {
        WriteBits(buffer, 0, static_cast<int32_t>(8 - bits % 8));
    }
}

Bytes BufferBytes(const BitBuffer &buffer)
{
    int64_t bits = BitCount(buffer);
    if (bits <= 0) {
        return {};
    }
    // A partial last byte counts: 11 bits give 2 bytes, never more than the buffer holds.
    size_t count = std::min(static_cast<size_t>((bits + 7) / 8), buffer.Bytes.size());
    return Bytes(buffer.Bytes.begin(), buffer.Bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

int64_t FixedValue(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    // 1.5 gives 98304; -0.00001 floors to -1; infinities saturate.
    double fixed = std::floor(value * 65536.0);
    if (fixed >= static_cast<double>(kFixedMax)) {
        return kFixedMax;
    }
    if (fixed <= static_cast<double>(kFixedMin)) {
        return kFixedMin;
    }
    return static_cast<int64_t>(fixed);
}

void LongToBytes(int64_t value, uint8_t *destination)
{
    for (int k = 0; k < 4; ++k) {
        // Low byte first, only the low 32 bits: -1 gives FF FF FF FF.
        destination[k] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * k));
    }
}

void WordToBytes(int64_t value, uint8_t *destination)
{
    destination[0] = static_cast<uint8_t>(static_cast<uint64_t>(value));
    destination[1] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> 8);
}

void AppendLong(Bytes &bytes, int64_t value)
{
    bytes.resize(bytes.size() + 4);
    LongToBytes(value, bytes.data() + bytes.size() - 4);
}

void AppendWord(Bytes &bytes, int64_t value)
{
    bytes.resize(bytes.size() + 2);
    WordToBytes(value, bytes.data() + bytes.size() - 2);
}

}  // namespace platform::swf
