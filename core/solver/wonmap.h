// Positions known to be won, each with its next jump of a win: the stored solution's positions and those
// of every win found, kept from one search to the next on one board shape.
#pragma once

#include "words.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qim::solver {

// Open addressing with a bounded number of positions: once full it takes no more, as a search only ever
// uses it to finish sooner. A hit is a claim to be checked: whoever follows it replays the jumps.
class TWonMap {
public:
    static constexpr std::size_t MostPositions = std::size_t{1} << 16;

    bool Empty() const { return Count == 0; }
    std::size_t Bytes() const { return Slots.capacity() * sizeof(TEntry); }
    void Clear()
    {
        std::vector<TEntry>().swap(Slots);
        Count = 0;
    }

    void Add(uint64_t Key, uint32_t Check, TJump Next)
    {
        if (Slots.empty())
            Slots.assign(1024, TEntry{});
        if (2 * (Count + 1) > Slots.size()) {
            if (Slots.size() >= 2 * MostPositions)
                return;
            Grow();
        }
        std::size_t Slot = Key & (Slots.size() - 1);
        for (; Slots[Slot].Used; Slot = (Slot + 1) & (Slots.size() - 1))
            if (Slots[Slot].Key == Key && Slots[Slot].Check == Check)
                return;
        Slots[Slot] = {Key, Check, Next, true};
        ++Count;
    }

    // The next jump of a win from the position, if it is known.
    const TJump* Find(uint64_t Key, uint32_t Check) const
    {
        if (Count == 0)
            return nullptr;
        for (std::size_t Slot = Key & (Slots.size() - 1); Slots[Slot].Used;
             Slot = (Slot + 1) & (Slots.size() - 1))
            if (Slots[Slot].Key == Key && Slots[Slot].Check == Check)
                return &Slots[Slot].Next;
        return nullptr;
    }

private:
    struct TEntry {
        uint64_t Key = 0;
        uint32_t Check = 0;
        TJump Next{};
        bool Used = false;
    };
    std::vector<TEntry> Slots;
    std::size_t Count = 0;

    void Grow()
    {
        std::vector<TEntry> Old(Slots.size() * 2);
        std::swap(Old, Slots);
        for (const TEntry& E : Old)
            if (E.Used) {
                std::size_t Slot = E.Key & (Slots.size() - 1);
                while (Slots[Slot].Used)
                    Slot = (Slot + 1) & (Slots.size() - 1);
                Slots[Slot] = E;
            }
    }
};

} // namespace qim::solver
