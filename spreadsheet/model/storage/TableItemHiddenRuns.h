#pragma once
// The hidden runs of a rows or columns list: ranges of indexes that are hidden
// without an item of their own.
//
// Collapsing an outline group over whole columns hides a million rows; an
// item per row would cost a hundred megabytes and seconds of work. The list
// keeps such ranges here instead: sorted, disjoint, touching runs joined. An
// index never has both an item and a run (the list takes an index out of its
// run when an item is made there, and the item takes the hidden state), so
// the size index and the runs together describe every index.
//
// The runs sit in a B+ tree (BPlusTree.h) keyed by their start whose
// subtrees know how many indexes they hide, so hiding, showing and counting
// the hidden indexes below an index are each O(log n) in the number of runs.

#include "spreadsheet/model/storage/BPlusTree.h"

#include <QtGlobal>
#include <optional>
#include <vector>

class TgmSpreadSheetTableItemHiddenRuns
{
public:
    struct TRun
    {
        qint32 Start;
        qint32 Finish; // inclusive
        bool operator==(const TRun&) const = default;
    };

    bool IsEmpty() const { return FRuns.IsEmpty(); }
    int Count() const { return FRuns.Count(); }
    // Every run, in order (a copy).
    std::vector<TRun> Runs() const;

    // Hides AStart..AFinish, joining the runs it overlaps or touches.
    void Add(qint32 AStart, qint32 AFinish);
    // AStart..AFinish are no longer hidden: runs are trimmed or split.
    void Remove(qint32 AStart, qint32 AFinish);
    void Clear();

    // The run holding AIndex, if any.
    std::optional<TRun> Find(qint64 AIndex) const;
    bool Contains(qint64 AIndex) const { return Find(AIndex).has_value(); }
    // The number of hidden indexes below AIndex.
    qint64 CountBelow(qint64 AIndex) const;
    // The parts of the runs that lie in AStart..AFinish.
    std::vector<TRun> Extract(qint32 AStart, qint32 AFinish) const;

    // Rows or columns are inserted (ADelta > 0) or deleted (ADelta < 0) at
    // AFromIndex: a deletion drops AFromIndex..AFromIndex - ADelta - 1 and
    // moves what follows up; an insertion moves AFromIndex and what follows
    // down by ADelta (a run across AFromIndex splits: inserted indexes are
    // shown) and drops what passes AMaxIndex.
    void Shift(qint32 AFromIndex, qint32 ADelta, qint32 AMaxIndex);

private:
    struct TLengthWeight
    {
        qint64 operator()(qint32 AStart, qint32 AFinish) const { return qint64(AFinish) - AStart + 1; }
    };
    using TTree = TgmBPlusTree<qint32, TgmCountAndWeight<TLengthWeight>>;

    // The run that starts below AIndex and reaches it or beyond, if any.
    std::optional<TRun> RunAcross(qint64 AIndex) const;

    // Start -> Finish.
    TTree FRuns;
};
