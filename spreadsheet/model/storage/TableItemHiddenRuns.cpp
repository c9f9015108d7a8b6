/*
 * Keeps the hidden indexes as ranges in a tree that maps the start of a run to its inclusive
 * finish. Adding and removing first deal with the one earlier run that can reach into the range,
 * then with the runs that start inside it, so runs stay sorted, disjoint and never touching.
 * Lookups rely on this: a single floor search settles which run can hold an index. Shift rebuilds
 * the whole list and assigns it back at once.
 */
#include "spreadsheet/model/storage/TableItemHiddenRuns.h"

#include <algorithm>

std::vector<TgmSpreadSheetTableItemHiddenRuns::TRun> TgmSpreadSheetTableItemHiddenRuns::Runs() const
{
    std::vector<TRun> result;
    for (const TTree::TEntry& entry : FRuns.Entries())
        result.push_back({entry.Key, entry.Value});
    return result;
}

std::optional<TgmSpreadSheetTableItemHiddenRuns::TRun> TgmSpreadSheetTableItemHiddenRuns::RunAcross(qint64 AIndex) const
{
    TTree::TEntry entry;
    // Searching from AIndex - 1 leaves out a run that begins at AIndex itself: with a run 5..9,
    // index 7 finds it and index 5 does not.
    if (FRuns.Floor(AIndex - 1, entry) && entry.Value >= AIndex)
        return TRun{entry.Key, entry.Value};
    return std::nullopt;
}

void TgmSpreadSheetTableItemHiddenRuns::Add(qint32 AStart, qint32 AFinish)
{
    if (AStart > AFinish)
        return;
    // Runs that overlap AStart..AFinish, end right before it or begin right
    // after it join.
    TRun joined{AStart, AFinish};
    TTree::TEntry entry;
    // Only the last run starting at or before AStart can reach it. With 2..4 and 8..9 stored,
    // adding 5..7 takes in 2..4 here and 8..9 in the loop, leaving 2..9. The sums are in 64 bits
    // because a finish may be the largest qint32.
    if (FRuns.Floor(AStart, entry) && qint64(entry.Value) + 1 >= AStart) {
        joined.Start = entry.Key;
        joined.Finish = std::max(joined.Finish, entry.Value);
        FRuns.Remove(entry.Key);
    }
    while (FRuns.Ceiling(joined.Start, entry) && qint64(entry.Key) <= qint64(joined.Finish) + 1) {
        joined.Finish = std::max(joined.Finish, entry.Value);
        FRuns.Remove(entry.Key);
    }
    FRuns.Set(joined.Start, joined.Finish);
}

void TgmSpreadSheetTableItemHiddenRuns::Remove(qint32 AStart, qint32 AFinish)
{
    if (AStart > AFinish)
        return;
    if (const std::optional<TRun> across = RunAcross(AStart)) {
        // The key stays, so this shortens the run in place, and a tail past AFinish becomes a run
        // of its own: 2..9 less 4..6 leaves 2..3 and 7..9.
        FRuns.Set(across->Start, AStart - 1);
        if (across->Finish > AFinish)
            FRuns.Set(AFinish + 1, across->Finish);
    }
    TTree::TEntry entry;
    while (FRuns.Ceiling(AStart, entry) && entry.Key <= AFinish) {
        FRuns.Remove(entry.Key);
        if (entry.Value > AFinish)
            FRuns.Set(AFinish + 1, entry.Value);
    }
}

void TgmSpreadSheetTableItemHiddenRuns::Clear()
{
    FRuns.Clear();
}

std::optional<TgmSpreadSheetTableItemHiddenRuns::TRun> TgmSpreadSheetTableItemHiddenRuns::Find(qint64 AIndex) const
{
    TTree::TEntry entry;
    if (FRuns.Floor(AIndex, entry) && entry.Value >= AIndex)
        return TRun{entry.Key, entry.Value};
    return std::nullopt;
}

qint64 TgmSpreadSheetTableItemHiddenRuns::CountBelow(qint64 AIndex) const
{
    if (FRuns.IsEmpty())
        return 0;
    // Runs that start below AIndex count whole, less what one of them may
    // reach at or past AIndex.
    qint64 result = FRuns.Below(AIndex).Weight;
    // With 2..4 and 8..12 stored, index 10 gets 3 + 5 from the tree, less the 3 indexes 10..12,
    // which makes 5.
    if (const std::optional<TRun> across = RunAcross(AIndex))
        result -= qint64(across->Finish) - AIndex + 1;
    return result;
}

std::vector<TgmSpreadSheetTableItemHiddenRuns::TRun> TgmSpreadSheetTableItemHiddenRuns::Extract(qint32 AStart,
                                                                                                 qint32 AFinish) const
{
    std::vector<TRun> result;
    if (AStart > AFinish)
        return result;
    if (const std::optional<TRun> across = RunAcross(AStart))
        result.push_back({AStart, std::min(across->Finish, AFinish)});
    TTree::TEntry entry;
    for (qint64 from = AStart; FRuns.Ceiling(from, entry) && entry.Key <= AFinish; from = qint64(entry.Key) + 1)
        result.push_back({entry.Key, std::min(entry.Value, AFinish)});
    return result;
}

void TgmSpreadSheetTableItemHiddenRuns::Shift(qint32 AFromIndex, qint32 ADelta, qint32 AMaxIndex)
{
    if (ADelta == 0 || FRuns.IsEmpty())
        return;
    // A negative ADelta first clears the indexes just below AFromIndex that the moved runs will
    // land on: for 5 and -2, 3..4 go and a run 5..6 becomes 3..4.
    if (ADelta < 0)
        Remove(qint32(std::max<qint64>(qint64(AFromIndex) + ADelta, 0)), AFromIndex - 1);
    std::vector<TTree::TEntry> moved;
    // Only the run across AFromIndex can yield two pieces, hence one extra place.
    moved.reserve(FRuns.Count() + 1);
    auto push = [&](qint64 start, qint64 finish) {
        start = std::max<qint64>(start, 0);
        finish = std::min<qint64>(finish, AMaxIndex);
        if (start > finish)
            return;
        // A deletion can bring two runs together: they join.
        if (!moved.empty() && qint64(moved.back().Value) + 1 >= start)
            moved.back().Value = qint32(std::max<qint64>(moved.back().Value, finish));
        else
            moved.push_back({qint32(start), qint32(finish)});
    };
    for (const TTree::TEntry& run : FRuns.Entries()) {
        if (run.Value < AFromIndex) {
            push(run.Key, run.Value);
        } else if (run.Key >= AFromIndex) {
            push(qint64(run.Key) + ADelta, qint64(run.Value) + ADelta);
        } else {
            push(run.Key, qint64(AFromIndex) - 1);
            // Inserting 2 at 5 turns 3..8 into 3..4 and 7..10.
            push(qint64(AFromIndex) + ADelta, qint64(run.Value) + ADelta);
        }
    }
    FRuns.Assign(moved);
}
