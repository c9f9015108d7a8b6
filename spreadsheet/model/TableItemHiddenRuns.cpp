/*
 * Keeps hidden indexes as a sorted array of runs, both ends included, that neither overlap nor
 * touch. Lookups and edits find their place by binary search; Shift rebuilds the whole array. An
 * edit that changes runs passes the first changed position to Invalidate, because counting works
 * from the sums held in FSums.
 */
#include "spreadsheet/model/TableItemHiddenRuns.h"

#include <algorithm>

// Searching by Finish works because disjoint sorted runs have ascending finishes too. With runs
// 2-4 and 8-9, index 5 gives position 1; past the last run the result is Count().
int TgmSpreadSheetTableItemHiddenRuns::FirstEndingAtOrAfter(qint64 AIndex) const
{
    auto it = std::lower_bound(FRuns.begin(), FRuns.end(), AIndex,
        [](const TRun& run, qint64 index) { return run.Finish < index; });
    return int(it - FRuns.begin());
}

void TgmSpreadSheetTableItemHiddenRuns::Add(qint32 AStart, qint32 AFinish)
{
    if (AStart > AFinish)
        return;
    // Runs that end right before AStart or begin right after AFinish join.
    const int first = FirstEndingAtOrAfter(qint64(AStart) - 1);
    // Positions first up to, but not including, last are the runs to be merged. Adding 5-7 to 2-4
    // and 8-9 takes in both and leaves 2-9. The bounds are widened to 64 bits so that the steps by
    // one cannot overflow.
    int last = first;
    TRun joined{AStart, AFinish};
    while (last < Count() && qint64(FRuns[last].Start) <= qint64(AFinish) + 1) {
        joined.Start = std::min(joined.Start, FRuns[last].Start);
        joined.Finish = std::max(joined.Finish, FRuns[last].Finish);
        ++last;
    }
    if (first < last) {
        FRuns[first] = joined;
        FRuns.erase(FRuns.begin() + first + 1, FRuns.begin() + last);
    } else {
        FRuns.insert(FRuns.begin() + first, joined);
    }
    Invalidate(first);
}

void TgmSpreadSheetTableItemHiddenRuns::Remove(qint32 AStart, qint32 AFinish)
{
    if (AStart > AFinish)
        return;
    const int first = FirstEndingAtOrAfter(AStart);
    int last = first;
    // A run that sticks out on both sides leaves two pieces: removing 4-5 from 2-9 keeps 2-3 and
    // 6-9. The steps by one cannot overflow, as the run reaches beyond the bound in each case.
    std::vector<TRun> kept;
    while (last < Count() && FRuns[last].Start <= AFinish) {
        const TRun& run = FRuns[last];
        if (run.Start < AStart)
            kept.push_back({run.Start, AStart - 1});
        if (run.Finish > AFinish)
            kept.push_back({AFinish + 1, run.Finish});
        ++last;
    }
    if (first == last)
        return;
    FRuns.erase(FRuns.begin() + first, FRuns.begin() + last);
    FRuns.insert(FRuns.begin() + first, kept.begin(), kept.end());
    Invalidate(first);
}

void TgmSpreadSheetTableItemHiddenRuns::Clear()
{
    FRuns.clear();
    FSums.Clear();
}

const TgmSpreadSheetTableItemHiddenRuns::TRun* TgmSpreadSheetTableItemHiddenRuns::Find(qint64 AIndex) const
{
    const int pos = FirstEndingAtOrAfter(AIndex);
    return pos < Count() && FRuns[pos].Start <= AIndex ? &FRuns[pos] : nullptr;
}

qint64 TgmSpreadSheetTableItemHiddenRuns::LengthSum(int ACount) const
{
    return FSums.Sum(FRuns, ACount, [](const TRun& ARun) { return qint64(ARun.Finish) - ARun.Start + 1; });
}

qint64 TgmSpreadSheetTableItemHiddenRuns::CountBelow(qint64 AIndex) const
{
    if (FRuns.empty())
        return 0;
    // Runs before pos end below AIndex; run pos may have begun below it.
    const int pos = FirstEndingAtOrAfter(AIndex);
    // With runs 2-4 and 8-9 and AIndex 9, the first run gives 3 and the begun one 9 - 8 = 1, so 4.
    qint64 result = LengthSum(pos);
    if (pos < Count() && FRuns[pos].Start < AIndex)
        result += AIndex - FRuns[pos].Start;
    return result;
}

std::vector<TgmSpreadSheetTableItemHiddenRuns::TRun> TgmSpreadSheetTableItemHiddenRuns::Extract(qint32 AStart,
                                                                                                 qint32 AFinish) const
{
    std::vector<TRun> result;
    for (int i = FirstEndingAtOrAfter(AStart); i < Count() && FRuns[i].Start <= AFinish; ++i)
        result.push_back({std::max(FRuns[i].Start, AStart), std::min(FRuns[i].Finish, AFinish)});
    return result;
}

void TgmSpreadSheetTableItemHiddenRuns::Shift(qint32 AFromIndex, qint32 ADelta, qint32 AMaxIndex)
{
    if (ADelta == 0 || FRuns.empty())
        return;
    // A negative delta deletes the indexes just before AFromIndex. Their runs must go first, or
    // the runs moved down would land on them. With 2-4 and 8-9, shifting from 8 by -3 clears 5-7,
    // moves 8-9 to 5-6 and joins all into 2-6.
    if (ADelta < 0)
        Remove(qint32(std::max<qint64>(qint64(AFromIndex) + ADelta, 0)), AFromIndex - 1);
    std::vector<TRun> moved;
    moved.reserve(FRuns.size() + 1);
    auto push = [&](qint64 start, qint64 finish) {
        start = std::max<qint64>(start, 0);
        finish = std::min<qint64>(finish, AMaxIndex);
        if (start > finish)
            return;
        // A deletion can bring two runs together: they join.
        if (!moved.empty() && qint64(moved.back().Finish) + 1 >= start)
            moved.back().Finish = qint32(std::max<qint64>(moved.back().Finish, finish));
        else
            moved.push_back({qint32(start), qint32(finish)});
    };
    for (const TRun& run : FRuns) {
        if (run.Finish < AFromIndex) {
            push(run.Start, run.Finish);
        } else if (run.Start >= AFromIndex) {
            push(qint64(run.Start) + ADelta, qint64(run.Finish) + ADelta);
        } else {
            // Only an insertion gets here, since a deletion has already cut the run before
            // AFromIndex. The inserted indexes stay visible: 2-9 shifted from 5 by 2 becomes 2-4
            // and 7-11.
            push(run.Start, qint64(AFromIndex) - 1);
            push(qint64(AFromIndex) + ADelta, qint64(run.Finish) + ADelta);
        }
    }
    FRuns = std::move(moved);
    Invalidate(0);
}
