// The beam search: for each number of jumps made, only the most promising positions play on.
#include "search.h"

#include <algorithm>
#include <bit>

namespace qim::solver {

namespace {

// Candidates in order of their scores, equal scores in the order they were listed. Scores are small
// numbers, so a counting sort does it in linear time.
void SortByScore(const std::vector<int32_t>& Scores, std::vector<uint32_t>& Order,
                 std::vector<uint32_t>& Counts)
{
    Order.resize(Scores.size());
    if (Scores.empty())
        return;
    const auto [Low, High] = std::minmax_element(Scores.begin(), Scores.end());
    const int32_t Base = *Low;
    Counts.assign(static_cast<std::size_t>(*High - Base) + 2, 0);
    for (const int32_t Score : Scores)
        ++Counts[static_cast<std::size_t>(Score - Base) + 1];
    for (std::size_t I = 1; I < Counts.size(); ++I)
        Counts[I] += Counts[I - 1];
    for (std::size_t I = 0; I < Scores.size(); ++I)
        Order[Counts[static_cast<std::size_t>(Scores[I] - Base)]++] = static_cast<uint32_t>(I);
}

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

} // namespace

// The jumps that led to the position Index of the last layer, from the beam's start.
void TSearch::TracePath(const std::vector<std::vector<TStep>>& Steps, uint32_t Index)
{
    Path.assign(Steps.size(), TJump{});
    for (std::size_t D = Steps.size(); D-- > 0;) {
        Path[D] = Steps[D][Index].Move;
        Index = Steps[D][Index].Parent;
    }
}

// The open jumps of the position, Parent of the layer, as candidates for the next layer: each with the
// shape it leads to, Shape being the parent's, and its rank: the shape, after the nearness to Target when
// there is one.
void TSearch::AddCandidates(uint32_t Parent, int32_t Shape, const TRows* Target, TCandidates& Candidates)
{
    Moves.clear();
    AddOpenJumps();
    const int Apart = Target ? ApartFrom(*Target) : 0;
    FindLoneChips();
    for (const TJump& J : Moves) {
        const int32_t After = Shape + ShapeChange(J);
        Candidates.Parents.push_back(Parent);
        Candidates.Jumps.push_back(J);
        Candidates.Shapes.push_back(After);
        Candidates.Scores.push_back(Target ? After + GuideWeight * (Apart + ApartChange(J, *Target)) : After);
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

// Keeps, for each number of jumps made, the Width most promising positions by Shape that are not
// proved lost, and plays on from all of them. Won (with Path) when one gets down to one chip or to a
// position known to be won. Lost only when no position was ever left out for want of room, so that
// every position reachable was looked at; otherwise Stopped, with RoundOver set.
TOutcome TSearch::Beam(std::size_t Width, bool FollowGuide)
{
    const int Rows = Height;
    const TRows RootChips = Chips;
    const uint64_t RootKey = Key;
    const uint32_t RootCheck = Check;
    const int RootCount = ChipCount;
    RoundLimit = std::numeric_limits<uint64_t>::max();
    RoundOver = false;
    bool Complete = true;

    std::vector<uint64_t> Layer(Chips.begin() + Pad, Chips.begin() + Pad + Rows), NextLayer;
    std::vector<uint64_t> Keys{Key}, NextKeys;
    std::vector<uint32_t> Checks{Check}, NextChecks;
    std::vector<int32_t> Scores{0}, NextScores;
    std::vector<std::vector<TStep>> Steps;
    // The jumps from every position of the layer, and their order by score.
    TCandidates Candidates;
    std::vector<uint32_t> Order, Counts;
    TLayerSeen Seen(Width * 4 + 16);
    auto Load = [&](std::size_t Index) {
        std::copy_n(Layer.begin() + static_cast<std::ptrdiff_t>(Index * Rows), Rows, Chips.begin() + Pad);
        Key = Keys[Index];
        Check = Checks[Index];
    };
    auto Restore = [&] {
        Chips = RootChips;
        Key = RootKey;
        Check = RootCheck;
        ChipCount = RootCount;
    };

    while (ChipCount > 1) {
        Candidates.Clear();
        const TRows* Target = FollowGuide ? GuideFor(ChipCount - 1) : nullptr;
        for (std::size_t I = 0; I < Keys.size(); ++I) {
            if (CallerStops()) {
                Restore();
                return TOutcome::Stopped;
            }
            Load(I);
            AddCandidates(static_cast<uint32_t>(I), Scores[I], Target, Candidates);
        }
        SortByScore(Candidates.Scores, Order, Counts);

        --ChipCount;
        NextLayer.clear();
        NextKeys.clear();
        NextChecks.clear();
        NextScores.clear();
        Seen.Clear();
        Steps.emplace_back();
        for (std::size_t I = 0; I < Order.size(); ++I) {
            if (NextKeys.size() >= Width) {
                Complete = false;
                break;
            }
            const std::size_t C = Order[I];
            const TStep Step{Candidates.Parents[C], Candidates.Jumps[C]};
            Load(Step.Parent);
            Flip(Step.Move);
            if (!Seen.FirstMeeting(Key, Check))
                continue;
            if (OutOfBudget()) {
                Restore();
                return TOutcome::Stopped;
            }
            ++Nodes;
            if (FinishesAtKnown(Steps, Step)) {
                Restore();
                return TOutcome::Won;
            }
            if (KnownLost() || !MayBeWon(false))
                continue;
            NextLayer.insert(NextLayer.end(), Chips.begin() + Pad, Chips.begin() + Pad + Rows);
            NextKeys.push_back(Key);
            NextChecks.push_back(Check);
            NextScores.push_back(Candidates.Shapes[C]);
            Steps.back().push_back(Step);
        }
        std::swap(Layer, NextLayer);
        std::swap(Keys, NextKeys);
        std::swap(Checks, NextChecks);
        std::swap(Scores, NextScores);
        if (Keys.empty()) {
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
