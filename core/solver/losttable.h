// The table of positions proved lost, kept from one search to the next on one board shape.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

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
        // Zeroed by the system as its pages are first touched: nothing to clear now, and no memory taken
        // for the parts of the table a short search never reaches.
        Table.reset(static_cast<TEntry*>(std::calloc(Buckets * Ways, sizeof(TEntry))));
        if (!Table)
            throw std::bad_alloc();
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
            std::memset(Table.get(), 0, Size * sizeof(TEntry));
            Generation = 1;
        }
    }

    bool Contains(uint64_t Key, uint32_t Check) const
    {
        const TEntry* Bucket = &Table[(Key & BucketMask) * Ways];
        for (std::size_t I = 0; I < Ways; ++I) {
            const uint64_t Data = Load(Bucket[I].Data);
            const uint64_t Lock = Load(Bucket[I].Lock);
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
            const uint64_t Data = Load(Bucket[I].Data);
            const uint64_t Lock = Load(Bucket[I].Lock);
            if (GenerationOf(Data) != Generation || ((Lock ^ Data) == Key && CheckOf(Data) == Check))
                Victim = &Bucket[I];
        }
        if (!Victim)
            for (std::size_t I = 0; I < Ways; ++I) {
                const uint16_t W = WorkOf(Load(Bucket[I].Data));
                if (!Victim || W < VictimWork) {
                    Victim = &Bucket[I];
                    VictimWork = W;
                }
            }
        const uint64_t Data = uint64_t{Check} << 32 | uint64_t{Work} << 16 | Generation;
        Store(Victim->Data, Data);
        Store(Victim->Lock, Key ^ Data);
    }

private:
    struct TEntry {
        uint64_t Lock; // the key XOR Data
        uint64_t Data; // check (32 bits), work (16: how many bits the count of positions searched to prove
                       // it needs), generation (16; 0: never written)
    };
    // Each word read and written whole, whatever other threads do meanwhile.
    static uint64_t Load(const uint64_t& Word)
    {
        return std::atomic_ref<uint64_t>(const_cast<uint64_t&>(Word)).load(std::memory_order_relaxed);
    }
    static void Store(uint64_t& Word, uint64_t Value)
    {
        std::atomic_ref<uint64_t>(Word).store(Value, std::memory_order_relaxed);
    }
    struct TFree {
        void operator()(TEntry* Entries) const { std::free(Entries); }
    };
    static uint32_t CheckOf(uint64_t Data) { return static_cast<uint32_t>(Data >> 32); }
    static uint16_t WorkOf(uint64_t Data) { return static_cast<uint16_t>(Data >> 16); }
    static uint16_t GenerationOf(uint64_t Data) { return static_cast<uint16_t>(Data); }

    static constexpr std::size_t Ways = 4;
    std::unique_ptr<TEntry[], TFree> Table;
    std::size_t Size = 0;
    std::size_t BucketMask = 0;
    uint16_t Generation = 1;
    std::atomic<int> Most{0};
};

} // namespace qim::solver
