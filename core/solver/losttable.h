// The table of positions proved lost, kept from one search to the next on one board shape.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qim::solver {

// Positions proved lost, in buckets of four; a full bucket gives up the entry that cost least to prove.
// Entries carry the generation they were written in, so forgetting them all is one increment. The memory
// is taken only when a search first needs it (most games never ask), and given back on request.
class TLostTable {
public:
    // Room for about Entries positions (16 bytes each), rounded to a power of two; what was there is gone.
    void Allocate(std::size_t Entries)
    {
        const std::size_t Buckets = std::bit_ceil(std::max<std::size_t>(Entries / Ways, 1));
        Table.assign(Buckets * Ways, TEntry{});
        BucketMask = Buckets - 1;
        Generation = 1;
        Most = 0;
    }
    void Release()
    {
        std::vector<TEntry>().swap(Table);
        BucketMask = 0;
        Most = 0;
    }
    bool Empty() const { return Table.empty(); }
    std::size_t Bytes() const { return Table.capacity() * sizeof(TEntry); }

    void Clear()
    {
        Most = 0;
        if (++Generation == 0) {
            std::fill(Table.begin(), Table.end(), TEntry{});
            Generation = 1;
        }
    }

    bool Contains(uint64_t Key, uint32_t Check) const
    {
        const TEntry* Bucket = &Table[(Key & BucketMask) * Ways];
        for (std::size_t I = 0; I < Ways; ++I)
            if (Bucket[I].Key == Key && Bucket[I].Check == Check && Bucket[I].Generation == Generation)
                return true;
        return false;
    }

    // No position with more chips has been added since the table was last cleared.
    int MostChips() const { return Most; }

    void Add(uint64_t Key, uint32_t Check, uint16_t Work, int ChipCount)
    {
        Most = std::max(Most, ChipCount);
        TEntry* Bucket = &Table[(Key & BucketMask) * Ways];
        TEntry* Victim = nullptr;
        for (std::size_t I = 0; I < Ways && !Victim; ++I)
            if (Bucket[I].Generation != Generation || (Bucket[I].Key == Key && Bucket[I].Check == Check))
                Victim = &Bucket[I];
        if (!Victim) {
            Victim = Bucket;
            for (std::size_t I = 1; I < Ways; ++I)
                if (Bucket[I].Work < Victim->Work)
                    Victim = &Bucket[I];
        }
        *Victim = {Key, Check, Work, Generation};
    }

private:
    struct TEntry {
        uint64_t Key = 0;
        uint32_t Check = 0;
        uint16_t Work = 0;       // how many bits the count of positions searched to prove it needs
        uint16_t Generation = 0; // 0: never written
    };
    static constexpr std::size_t Ways = 4;
    std::vector<TEntry> Table;
    std::size_t BucketMask = 0;
    uint16_t Generation = 1;
    int Most = 0;
};

} // namespace qim::solver
