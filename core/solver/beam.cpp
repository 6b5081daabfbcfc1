// The beam search: for each number of jumps made, only the most promising positions play on.
#include "search.h"

#include <algorithm>
#include <bit>

namespace qim::solver {

namespace {

// The candidates of a layer in order of their scores, equal scores in the order they were listed, handed
// out a part at a time: most layers take the best few of many candidates, and only those are put in
// order. Scores are small numbers, so counting them does it in linear time.
class TByScore {
public:
    explicit TByScore(const std::vector<int32_t>& Scores) : Scores(Scores)
    {
        if (Scores.empty())
            return;
        const auto [Low, High] = std::minmax_element(Scores.begin(), Scores.end());
        Base = *Low;
        Counts.assign(static_cast<std::size_t>(*High - Base) + 1, 0);
        for (const int32_t Score : Scores)
            ++Counts[static_cast<std::size_t>(Score - Base)];
    }

    // The candidates of the next scores, at least Least of them unless fewer are left, in order, into
    // Out; false when none are left.
    bool Next(std::size_t Least, std::vector<uint32_t>& Out)
    {
        Out.clear();
        const std::size_t First = Done;
        std::size_t Count = 0;
        while (Done < Counts.size() && Count < Least)
            Count += Counts[Done++];
        if (Count == 0)
            return false;
        // Where each score's candidates start in Out.
        Offsets.resize(Done - First);
        for (std::size_t S = First, At = 0; S < Done; ++S) {
            Offsets[S - First] = static_cast<uint32_t>(At);
            At += Counts[S];
        }
        Out.resize(Count);
        const auto Low = static_cast<int64_t>(Base) + static_cast<int64_t>(First);
        const auto Span = static_cast<uint64_t>(Done - First);
        for (std::size_t I = 0; I < Scores.size(); ++I) {
            const auto S = static_cast<uint64_t>(static_cast<int64_t>(Scores[I]) - Low);
            if (S < Span)
                Out[Offsets[S]++] = static_cast<uint32_t>(I);
        }
        return true;
    }

private:
    const std::vector<int32_t>& Scores;
    int32_t Base = 0;
    std::vector<uint32_t> Counts, Offsets;
    std::size_t Done = 0; // the scores from Base to Base + Done - 1 are handed out
};

} // namespace

// The positions of one layer of the beam met so far, by open addressing.
class TLayerSeen {
public:
    explicit TLayerSeen(std::size_t Expected) : Slots(std::bit_ceil(Expected)) {}

    void Clear()
    {
        std::fill(Slots.begin(), Slots.end(), TSeen{});
        Count = 0;
    }

    // True the first time a position is met.
    bool FirstMeeting(uint64_t Key, uint32_t Check)
    {
        if (2 * (Count + 1) > Slots.size())
            Grow();
        std::size_t Slot = Key & (Slots.size() - 1);
        for (; Slots[Slot].Used; Slot = (Slot + 1) & (Slots.size() - 1))
            if (Slots[Slot].Key == Key && Slots[Slot].Check == Check)
                return false;
        Slots[Slot] = {Key, Check, true};
        ++Count;
        return true;
    }

private:
    struct TSeen {
        uint64_t Key;
        uint32_t Check;
        bool Used;
    };
    std::vector<TSeen> Slots;
    std::size_t Count = 0;

    void Grow()
    {
        std::vector<TSeen> Old(Slots.size() * 2);
        std::swap(Old, Slots);
        for (const TSeen& E : Old)
            if (E.Used) {
                std::size_t Slot = E.Key & (Slots.size() - 1);
                while (Slots[Slot].Used)
                    Slot = (Slot + 1) & (Slots.size() - 1);
                Slots[Slot] = E;
            }
    }
};

// The jumps that led to the position Index of the last layer, from the beam's start.
void TSearch::TracePath(const std::vector<std::vector<TStep>>& Steps, uint32_t Index)
{
    Path.assign(Steps.size(), TJump{});
    for (std::size_t D = Steps.size(); D-- > 0;) {
        Path[D] = Steps[D][Index].Move;
        Index = Steps[D][Index].Parent;
    }
}

// True when the position that Step led to is known to be won and its known jumps play out: Path is then
// the whole way, from the beam's start to one chip.
bool TSearch::FinishesAtKnown(std::vector<std::vector<TStep>>& Steps, const TStep& Step)
{
    if (Won.Empty() || !Won.Find(Key, Check))
        return false;
    Steps.back().push_back(Step);
    TracePath(Steps, static_cast<uint32_t>(Steps.back().size() - 1));
    Steps.back().pop_back();
    return FinishFromKnown();
}

// One layer of the beam: its positions, each with its key, its shape and its weighed open jumps
// (position I's from Starts[I] to Starts[I + 1]), which are made from its parent's, as the two differ in
// three cells.
struct TSearch::TBeamLayer {
    std::vector<uint64_t> Rows; // the chips, Height words a position
    std::vector<uint64_t> Keys;
    std::vector<uint32_t> Checks;
    std::vector<int32_t> Shapes;
    std::vector<TWeighed> Weighed;
    std::vector<uint32_t> Starts{0};
    // Of each of Weighed: its rank, lower first, and its position.
    std::vector<int32_t> Ranks;
    std::vector<uint32_t> Parents;

    std::size_t Size() const { return Keys.size(); }
    void Clear()
    {
        Rows.clear();
        Keys.clear();
        Checks.clear();
        Shapes.clear();
        Weighed.clear();
        Starts.assign(1, 0);
    }
};

void TSearch::LoadFrom(const TBeamLayer& Layer, std::size_t Index)
{
    std::copy_n(Layer.Rows.begin() + static_cast<std::ptrdiff_t>(Index * static_cast<std::size_t>(Height)),
                Height, Chips.begin() + Pad);
    Key = Layer.Keys[Index];
    Check = Layer.Checks[Index];
}

// A jump's rank: the shape it leads to, after the nearness of its position to Target when there is one.
// False when the caller's budget ran out meanwhile.
bool TSearch::RankJumps(TBeamLayer& Layer, const TRows* Target)
{
    Layer.Ranks.resize(Layer.Weighed.size());
    Layer.Parents.resize(Layer.Weighed.size());
    for (std::size_t I = 0; I < Layer.Size(); ++I) {
        if (CallerStops())
            return false;
        const int32_t Shape = Layer.Shapes[I];
        const uint32_t First = Layer.Starts[I], End = Layer.Starts[I + 1];
        std::fill(Layer.Parents.begin() + First, Layer.Parents.begin() + End, static_cast<uint32_t>(I));
        if (!Target) {
            for (uint32_t W = First; W < End; ++W)
                Layer.Ranks[W] = Shape + Layer.Weighed[W].Shape;
            continue;
        }
        LoadFrom(Layer, I);
        const int Apart = ApartFrom(*Target);
        for (uint32_t W = First; W < End; ++W)
            Layer.Ranks[W] = Shape + Layer.Weighed[W].Shape +
                             GuideWeight * (Apart + ApartChange(Layer.Weighed[W].Jump(), *Target));
    }
    return true;
}

// The position that jump W of Layer leads to, loaded, into Next.
void TSearch::KeepInLayer(const TBeamLayer& Layer, uint32_t W, TBeamLayer& Next)
{
    const uint32_t Parent = Layer.Parents[W];
    Next.Rows.insert(Next.Rows.end(), Chips.begin() + Pad, Chips.begin() + Pad + Height);
    Next.Keys.push_back(Key);
    Next.Checks.push_back(Check);
    Next.Shapes.push_back(Layer.Shapes[Parent] + Layer.Weighed[W].Shape);
    const uint32_t First = Layer.Starts[Parent], End = Layer.Starts[Parent + 1];
    if (End - First > FewJumps)
        WeighAfterFlip(Layer.Weighed.data() + First, Layer.Weighed.data() + End, Layer.Weighed[W].Jump(),
                       Next.Weighed);
    else
        WeighOpenJumps(Next.Weighed);
    Next.Starts.push_back(static_cast<uint32_t>(Next.Weighed.size()));
}

// The next layer, into Next: the positions after the best ranked jumps of Layer that are neither met
// twice nor proved lost, up to Width of them (Complete false when some were left out). Won (with Path)
// when one is known to be won, Stopped when the caller's budget ran out, Lost otherwise.
TOutcome TSearch::MakeLayer(const TBeamLayer& Layer, std::size_t Width, TLayerSeen& Seen,
                            std::vector<std::vector<TStep>>& Steps, TBeamLayer& Next, bool& Complete)
{
    Next.Clear();
    Seen.Clear();
    Steps.emplace_back();
    TByScore ByRank(Layer.Ranks);
    // The best ones first: twice the width covers the positions met twice and those proved lost.
    while (ByRank.Next(2 * Width + 64, BeamOrder)) {
        for (const uint32_t W : BeamOrder) {
            if (Next.Size() >= Width) {
                Complete = false;
                return TOutcome::Lost;
            }
            const uint32_t Parent = Layer.Parents[W];
            const TStep Step{Parent, Layer.Weighed[W].Jump()};
            uint64_t NewKey = Layer.Keys[Parent];
            uint32_t NewCheck = Layer.Checks[Parent];
            FlipKey(Step.Move, NewKey, NewCheck);
            if (!Seen.FirstMeeting(NewKey, NewCheck))
                continue;
            LoadFrom(Layer, Parent);
            Flip(Step.Move);
            if (OutOfBudget())
                return TOutcome::Stopped;
            ++Nodes;
            if (FinishesAtKnown(Steps, Step))
                return TOutcome::Won;
            if (KnownLost() || !MayBeWon(false))
                continue;
            KeepInLayer(Layer, W, Next);
            Steps.back().push_back(Step);
        }
    }
    return TOutcome::Lost;
}

// Keeps, for each number of jumps made, the Width most promising positions by Shape that are not
// proved lost, and plays on from all of them. Won (with Path) when one gets down to one chip or to a
// position known to be won. Lost only when no position was ever left out for want of room, so that
// every position reachable was looked at; otherwise Stopped, with RoundOver set.
TOutcome TSearch::Beam(std::size_t Width, bool FollowGuide)
{
    const TRows RootChips = Chips;
    const uint64_t RootKey = Key;
    const uint32_t RootCheck = Check;
    const int RootCount = ChipCount;
    RoundLimit = std::numeric_limits<uint64_t>::max();
    RoundOver = false;
    bool Complete = true;

    TBeamLayer Layer, Next;
    Layer.Rows.assign(Chips.begin() + Pad, Chips.begin() + Pad + Height);
    Layer.Keys.push_back(Key);
    Layer.Checks.push_back(Check);
    Layer.Shapes.push_back(0);
    WeighOpenJumps(Layer.Weighed);
    Layer.Starts.push_back(static_cast<uint32_t>(Layer.Weighed.size()));
    std::vector<std::vector<TStep>> Steps;
    TLayerSeen Seen(Width * 4 + 16);
    auto Restore = [&] {
        Chips = RootChips;
        Key = RootKey;
        Check = RootCheck;
        ChipCount = RootCount;
    };

    while (ChipCount > 1) {
        if (!RankJumps(Layer, FollowGuide ? GuideFor(ChipCount - 1) : nullptr)) {
            Restore();
            return TOutcome::Stopped;
        }
        --ChipCount;
        const TOutcome Made = MakeLayer(Layer, Width, Seen, Steps, Next, Complete);
        if (Made != TOutcome::Lost) {
            Restore();
            return Made;
        }
        std::swap(Layer, Next);
        if (Layer.Size() == 0) {
            Restore();
            RoundOver = !Complete;
            return Complete ? TOutcome::Lost : TOutcome::Stopped;
        }
    }

    TracePath(Steps, 0);
    Restore();
    return TOutcome::Won;
}

} // namespace qim::solver
