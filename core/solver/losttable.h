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
// An entry is one word: the position's check, bits 16 to 31 of its key (the bucket stands for the low
// ones), the work its proof took and the generation. Eight bytes where a key and its data took sixteen
// hold twice the positions in the same memory. A position is taken for another only if its check and
// the key's bits that the entry and the bucket hold all agree: at least 32 + 26 bits, so odds of 2^-56
// a look at worst, and 2^-62 in a table of 16 MB or more. As the entry keeps the key's bits from 16 on, a
// table of 2^16 buckets or more can grow up to 2^32 buckets with every entry finding its new bucket, and
// any table can shrink, keeping in each bucket what cost most to prove. Searches on several threads share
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
    // Room for about Entries positions, keeping what the table holds: all of it when the table grows (from
    // 2^16 buckets or more; from fewer it starts empty), the costliest of each bucket when it shrinks.
    // Between searches only.
    void Resize(std::size_t Entries)
    {
        const std::size_t Buckets = std::bit_ceil(std::max<std::size_t>(Entries / Ways, 1));
        if (Buckets * Ways == Size)
            return;
        if (Empty() || (Buckets > BucketMask + 1 && BucketMask + 1 < KeptBuckets)) {
            Allocate(Entries);
            return;
        }
        // The new table first, so that this one stays as it was when the memory cannot be had.
        TLostTable New;
        New.Allocate(Entries);
        for (std::size_t Bucket = 0; Bucket <= BucketMask; ++Bucket)
            for (std::size_t I = 0; I < Ways; ++I) {
                const uint64_t Entry = Table[Bucket * Ways + I];
                if ((Entry & GenerationMask) != Generation)
                    continue;
                // The key's low 32 bits: the bucket's, and bits 16 to 31 from the entry.
                const uint64_t Low = (Entry >> KeyShift & 0xFFFF) << 16 | (Bucket & 0xFFFF);
                New.Put(Low & New.BucketMask, (Entry & ~GenerationMask) | New.Generation, true);
            }
        std::swap(Table, New.Table);
        Size = New.Size;
        BucketMask = New.BucketMask;
        Generation = New.Generation;
    }
    std::size_t Entries() const { return Size; }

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
        const uint64_t Cost = std::min<uint64_t>(Work, WorkMask >> WorkShift);
        Put(Key & BucketMask, Identity(Key, Check) | Cost << WorkShift);
    }

private:
    // From the top: check (32 bits), the key's bits 16 to 31, work (6), generation (10; 0: never written).
    static constexpr int WorkShift = 10;
    static constexpr int KeyShift = 16;
    static constexpr uint64_t GenerationMask = (uint64_t{1} << WorkShift) - 1;
    static constexpr uint64_t WorkMask = uint64_t{63} << WorkShift;
    // The buckets from which a larger table finds every entry's bucket.
    static constexpr std::size_t KeptBuckets = std::size_t{1} << 16;
    uint64_t Identity(uint64_t Key, uint32_t Check) const
    {
        return uint64_t{Check} << 32 | (Key >> 16 & 0xFFFF) << KeyShift | Generation;
    }

    // Writes the entry Word into the bucket: over the same position or a free or stale entry, otherwise
    // over the one that cost least; with Costlier, only over one that cost less than Word.
    void Put(std::size_t BucketIndex, uint64_t Word, bool Costlier = false)
    {
        uint64_t* Bucket = &Table[BucketIndex * Ways];
        const uint64_t Wanted = Word & ~WorkMask;
        for (std::size_t I = 0; I < Ways; ++I) {
            const uint64_t Entry = Load(Bucket[I]);
            if ((Entry & GenerationMask) != Generation || (Entry & ~WorkMask) == Wanted) {
                Store(Bucket[I], Word);
                return;
            }
        }
        uint64_t* Victim = Bucket;
        for (std::size_t I = 1; I < Ways; ++I)
            if ((Load(Bucket[I]) & WorkMask) < (Load(*Victim) & WorkMask))
                Victim = &Bucket[I];
        if (Costlier && (Load(*Victim) & WorkMask) >= (Word & WorkMask))
            return;
        Store(*Victim, Word);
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
