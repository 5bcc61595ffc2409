// What hashes of data from files are built from: a value drawn once per process, so that no file
// can be made to collide them, and a step that mixes every bit of two words into each other.
#pragma once

#include <cstdint>

namespace platform {

// Drawn once per process (from the system's entropy, else the clock and an address).
uint64_t ProcessSeed();

// The 128-bit product of two words folded to 64 bits.
inline uint64_t FoldedProduct(uint64_t a, uint64_t b)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

}  // namespace platform
