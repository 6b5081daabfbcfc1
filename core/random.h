// Random numbers for the generator: our own seedable source, the same sequence on every platform.
#pragma once

#include <cstdint>

namespace qim {

class TRandomSource {
public:
    virtual ~TRandomSource() = default;
    // A uniform integer in 0..N-1; 0 when N < 1.
    virtual int32_t Random(int32_t N) = 0;
};

// SplitMix64 steps with an unbiased reduction to 0..N-1 (rejection of the short last interval), so the
// numbers depend only on the seed, never on the standard library.
class TRandom final : public TRandomSource {
public:
    explicit TRandom(uint64_t Seed = 0) : State(Seed) {}
    void Seed(uint64_t Seed) { State = Seed; }
    // Where the sequence stands: seeding another source with it makes that one go on with the same numbers.
    uint64_t Position() const { return State; }
    int32_t Random(int32_t N) override;
    uint32_t Next32();

private:
    uint64_t State;
};

} // namespace qim
