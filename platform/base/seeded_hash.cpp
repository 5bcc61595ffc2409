#include "platform/base/seeded_hash.h"

#include <chrono>
#include <exception>
#include <random>

namespace platform {

uint64_t ProcessSeed()
{
    static const uint64_t seed = []() -> uint64_t {
        try {
            std::random_device device;
            return uint64_t{device()} << 32 ^ device();
        } catch (const std::exception &) {
            // No entropy source: the clock and where this process's data lies still vary.
            static const int local = 0;
            return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   reinterpret_cast<uintptr_t>(&local);
        }
    }();
    return seed;
}

}  // namespace platform
