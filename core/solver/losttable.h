// The table of positions proved lost, kept from one search to the next on one board shape.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace qim::solver {

// Positions proved lost, in buckets of four; a full bucket gives up the entry that cost least to prove.
// Entries carry the generation they were written in, so forgetting them all is one increment. The memory
// is taken only when a search first needs it (most games never ask), and given back on request.
//
// Searches on several threads share one table without a lock: an entry is two words, its data (check,
// work, generation) and its key XOR its data, each read and written whole. An entry torn by two writes
// at once no longer matches its key (but with odds of 2^-64), so it only goes unused.
class TLostTable {
public:
    // Room for about Entries positions (16 bytes each), rounded to a power of two; what was there is gone.
    void Allocate(std::size_t Entries)
    {
        const std::size_t Buckets = std::bit_ceil(std::max<std::size_t>(Entries / Ways, 1));
        Table = std::make_unique<TEntry[]>(Buckets * Ways);
        Size = Buckets * Ways;
        BucketMask = Buckets - 1;
        Generation = 1;
        Most = 0;
    }
    void Release()
    {
        Table.reset();
        Size = 0;
        BucketMask = 0;
        Most = 0;
    }
    bool Empty() const { return Size == 0; }
    std::size_t Bytes() const { return Size * sizeof(TEntry); }

    // Between searches only.
    void Clear()
    {
        Most = 0;
        if (++Generation == 0) {
            for (std::size_t I = 0; I < Size; ++I)
                Table[I].Data.store(0, std::memory_order_relaxed);
            Generation = 1;
        }
    }

    bool Contains(uint64_t Key, uint32_t Check) const
    {
        const TEntry* Bucket = &Table[(Key & BucketMask) * Ways];
        for (std::size_t I = 0; I < Ways; ++I) {
            const uint64_t Data = Bucket[I].Data.load(std::memory_order_relaxed);
            const uint64_t Lock = Bucket[I].Lock.load(std::memory_order_relaxed);
            if ((Lock ^ Data) == Key && CheckOf(Data) == Check && GenerationOf(Data) == Generation)
                return true;
        }
        return false;
    }

    // No position with more chips has been added since the table was last cleared.
    int MostChips() const { return Most.load(std::memory_order_relaxed); }

    void Add(uint64_t Key, uint32_t Check, uint16_t Work, int ChipCount)
    {
        for (int Seen = Most.load(std::memory_order_relaxed);
             ChipCount > Seen && !Most.compare_exchange_weak(Seen, ChipCount, std::memory_order_relaxed);)
            ;
        TEntry* Bucket = &Table[(Key & BucketMask) * Ways];
        TEntry* Victim = nullptr;
        uint16_t VictimWork = 0;
        for (std::size_t I = 0; I < Ways && !Victim; ++I) {
            const uint64_t Data = Bucket[I].Data.load(std::memory_order_relaxed);
            const uint64_t Lock = Bucket[I].Lock.load(std::memory_order_relaxed);
            if (GenerationOf(Data) != Generation || ((Lock ^ Data) == Key && CheckOf(Data) == Check))
                Victim = &Bucket[I];
        }
        if (!Victim)
            for (std::size_t I = 0; I < Ways; ++I) {
                const uint16_t W = WorkOf(Bucket[I].Data.load(std::memory_order_relaxed));
                if (!Victim || W < VictimWork) {
                    Victim = &Bucket[I];
                    VictimWork = W;
                }
            }
        const uint64_t Data = uint64_t{Check} << 32 | uint64_t{Work} << 16 | Generation;
        Victim->Data.store(Data, std::memory_order_relaxed);
        Victim->Lock.store(Key ^ Data, std::memory_order_relaxed);
    }

private:
    struct TEntry {
        std::atomic<uint64_t> Lock{0}; // the key XOR Data
        std::atomic<uint64_t> Data{0}; // check (32 bits), work (16: how many bits the count of positions
                                       // searched to prove it needs), generation (16; 0: never written)
    };
    static uint32_t CheckOf(uint64_t Data) { return static_cast<uint32_t>(Data >> 32); }
    static uint16_t WorkOf(uint64_t Data) { return static_cast<uint16_t>(Data >> 16); }
    static uint16_t GenerationOf(uint64_t Data) { return static_cast<uint16_t>(Data); }

    static constexpr std::size_t Ways = 4;
    std::unique_ptr<TEntry[]> Table;
    std::size_t Size = 0;
    std::size_t BucketMask = 0;
    uint16_t Generation = 1;
    std::atomic<int> Most{0};
};

} // namespace qim::solver
