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
// An entry is one word: the position's check, the top bits of its key (the bucket stands for the low
// ones), the work its proof took and the generation. Eight bytes where a key and its data took sixteen
// hold twice the positions in the same memory, which proved lost positions of 25 chips in three quarters
// of the positions. A position is taken for another only if 32 + 16 bits of hash and the bucket's 10 or
// more all agree: odds of 2^-56 a look at worst, 2^-65 in a table of 16 MB. Searches on several threads share
// the table without a lock, as each word is read and written whole.
class TLostTable {
public:
    // Room for about Entries positions (8 bytes each), rounded to a power of two; what was there is gone.
    void Allocate(std::size_t Entries)
    {
        const std::size_t Buckets = std::bit_ceil(std::max<std::size_t>(Entries / Ways, 1));
        // Zeroed by the system as its pages are first touched: nothing to clear now, and no memory taken
        // for the parts of the table a short search never reaches.
        Table.reset(static_cast<uint64_t*>(std::calloc(Buckets * Ways, sizeof(uint64_t))));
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
    std::size_t Bytes() const { return Size * sizeof(uint64_t); }

    // Between searches only.
    void Clear()
    {
        Most = 0;
        if (++Generation > GenerationMask) {
            if (Table) // no table is taken until a search needs one
                std::memset(Table.get(), 0, Size * sizeof(uint64_t));
            Generation = 1;
        }
    }

    bool Contains(uint64_t Key, uint32_t Check) const
    {
        const uint64_t* Bucket = &Table[(Key & BucketMask) * Ways];
        const uint64_t Wanted = Identity(Key, Check);
        for (std::size_t I = 0; I < Ways; ++I) {
            const uint64_t Entry = Load(Bucket[I]);
            if ((Entry & ~WorkMask) == Wanted)
                return true;
        }
        return false;
    }

    // Asks the memory for Key's bucket, for a look soon after.
    void Prefetch(uint64_t Key) const { __builtin_prefetch(&Table[(Key & BucketMask) * Ways]); }

    // No position with more chips has been added since the table was last cleared.
    int MostChips() const { return Most.load(std::memory_order_relaxed); }

    // Work: how many bits the count of positions searched to prove it needs.
    void Add(uint64_t Key, uint32_t Check, uint16_t Work, int ChipCount)
    {
        for (int Seen = Most.load(std::memory_order_relaxed);
             ChipCount > Seen && !Most.compare_exchange_weak(Seen, ChipCount, std::memory_order_relaxed);)
            ;
        uint64_t* Bucket = &Table[(Key & BucketMask) * Ways];
        const uint64_t Wanted = Identity(Key, Check);
        uint64_t* Victim = nullptr;
        for (std::size_t I = 0; I < Ways && !Victim; ++I) {
            const uint64_t Entry = Load(Bucket[I]);
            if ((Entry & GenerationMask) != Generation || (Entry & ~WorkMask) == Wanted)
                Victim = &Bucket[I];
        }
        if (!Victim)
            for (std::size_t I = 0; I < Ways; ++I)
                if (!Victim || (Load(Bucket[I]) & WorkMask) < (Load(*Victim) & WorkMask))
                    Victim = &Bucket[I];
        const uint64_t Cost = std::min<uint64_t>(Work, WorkMask >> WorkShift);
        Store(*Victim, Wanted | Cost << WorkShift);
    }

private:
    // From the top: check (32 bits), the key's top 16 bits, work (6), generation (10; 0: never written).
    static constexpr int WorkShift = 10;
    static constexpr uint64_t GenerationMask = (uint64_t{1} << WorkShift) - 1;
    static constexpr uint64_t WorkMask = uint64_t{63} << WorkShift;
    uint64_t Identity(uint64_t Key, uint32_t Check) const
    {
        return uint64_t{Check} << 32 | (Key >> 48) << 16 | Generation;
    }

    // Each word read and written whole, whatever other threads do meanwhile. A WebAssembly build without
    // threads has one searcher, and its standard library (emscripten 3.1.6) no std::atomic_ref.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static uint64_t Load(const uint64_t& Word)
    {
        return Word;
    }
    static void Store(uint64_t& Word, uint64_t Value)
    {
        Word = Value;
    }
#else
    static uint64_t Load(const uint64_t& Word)
    {
        return std::atomic_ref<uint64_t>(const_cast<uint64_t&>(Word)).load(std::memory_order_relaxed);
    }
    static void Store(uint64_t& Word, uint64_t Value)
    {
        std::atomic_ref<uint64_t>(Word).store(Value, std::memory_order_relaxed);
    }
#endif
    struct TFree {
        void operator()(uint64_t* Entries) const { std::free(Entries); }
    };

    static constexpr std::size_t Ways = 4;
    std::unique_ptr<uint64_t[], TFree> Table;
    std::size_t Size = 0;
    std::size_t BucketMask = 0;
    uint64_t Generation = 1;
    std::atomic<int> Most{0};
};

} // namespace qim::solver
