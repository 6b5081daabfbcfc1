// The generator's random source.
#include "random.h"

namespace qim {

uint32_t TRandom::Next32()
{
    State += 0x9E3779B97F4A7C15ULL;
    uint64_t Z = State;
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
    Z ^= Z >> 31;
    return static_cast<uint32_t>(Z >> 32);
}

int32_t TRandom::Random(int32_t N)
{
    if (N < 1)
        return 0;
    const uint32_t Range = static_cast<uint32_t>(N);
    // Draws in the last, short stretch of 2^32 (2^32 mod Range values) would favour small results.
    const uint32_t ShortStretch = (0u - Range) % Range;
    uint32_t Draw;
    do
        Draw = Next32();
    while (Draw > UINT32_MAX - ShortStretch);
    return static_cast<int32_t>(Draw % Range);
}

} // namespace qim
