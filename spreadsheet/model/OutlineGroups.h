#pragma once
// Outline groups of rows or columns: nested ranges that collapse (hide their
// rows or columns) and expand again.
//
// Each rows or columns list owns one TgmSpreadSheetTableItemGroups, a tree of
// TgmSpreadSheetTableItemGroup under an invisible root. Siblings are kept
// sorted by start and never overlap or touch: a change that makes two of
// them meet merges them. A group's children lie inside it: a group that
// shrinks clamps its children, a child that grows widens its parent. Group
// levels run from 0 (top level) to 6, so that with the ungrouped items a
// list has at most 8 outline levels.
//
// Locks: a group's BeginUpdate/EndUpdate defers its change handling; the
// collection's BeginUpdate/EndUpdate (bulk work: Add, Delete, reading a
// document) defers every merge of siblings in the whole tree to its end, so
// groups made meanwhile stay where they were made. The collection remembers
// which groups were placed or resized under its lock, and its outermost end
// checks only those against their neighbours, merging the tree only when one
// meets another: adding n groups that meet none costs O(n log n) in all,
// inside one lock or one by one.
//
// The list is reached through IgmSpreadSheetTableItemGroupsOwner (the rows
// and columns implement it): collapsing hides the range through the list,
// which stores hidden ranges compactly, so a group over whole columns costs
// no million row items. Undo is recorded through
// IgmSpreadSheetTableItemGroupsHistory; without a history nothing is
// recorded.
//
// Left out on purpose: where the expand buttons are drawn (the sheet layout
// reads ExpandButtonPosition), and the shifting of groups when rows or
// columns are inserted or deleted (the insert and delete helpers).

#include "platform/Interface.h"

#include <QtGlobal>
#include <memory>
#include <unordered_set>
#include <vector>

class TgmSpreadSheetTableItemGroup;
class TgmSpreadSheetTableItemGroups;

enum TgmSpreadSheetTableItemGroupExpandButtonPosition : quint8 { gebpGroupStart, gebpGroupFinish };

// The undo actions that bracket outline changes.
enum TgmSpreadSheetGroupActionKind : quint8 { gakAddGroup, gakChangeGroup, gakDeleteGroup, gakExpandGroup };

// One move of a group in the tree as the history records it: made before the
// move (the group's place then), finished after it, also when it failed (the
// place now; the history keeps the record).
class IgmSpreadSheetGroupParentChange
{
public:
    virtual ~IgmSpreadSheetGroupParentChange() = default;
    virtual void Finish(TgmSpreadSheetTableItemGroup& AGroup) = 0;
};

// Undo recording for outline groups: the workbook's history implements it.
class IgmSpreadSheetTableItemGroupsHistory : public virtual IuiInterface
{
public:
    // False while recording is off or an undo or redo step runs.
    virtual bool CanAddCommand() const = 0;
    // True while an undo or redo step is being applied.
    virtual bool IsProcessing() const = 0;
    virtual void BeginGroupAction(TgmSpreadSheetGroupActionKind AKind) = 0;
    virtual void EndGroupAction() = 0;
    // Captures a group's range (and its place in the tree) before it changes.
    virtual void AddChangeGroupRangeCommand(TgmSpreadSheetTableItemGroup& AGroup) = 0;
    // A group is about to enter, move in or leave the tree.
    virtual std::unique_ptr<IgmSpreadSheetGroupParentChange> BeginChangeGroupParent(TgmSpreadSheetTableItemGroup& AGroup) = 0;
};

// What the groups ask of their rows or columns list.
class IgmSpreadSheetTableItemGroupsOwner : public virtual IuiInterface
{
public:
    // The last index of the list (1048575 for rows, 16383 for columns).
    virtual qint32 GetGroupsMaxIndex() const = 0;
    // True when some index of AStart..AFinish is shown.
    virtual bool HasVisibleItems(qint32 AStart, qint32 AFinish) = 0;
    // Shows or hides every index of AStart..AFinish (recorded for undo).
    virtual void SetItemsVisible(qint32 AStart, qint32 AFinish, bool AVisible) = 0;
    // The floating objects keep their place across hiding and showing.
    virtual void GroupsBeforeResize() = 0;
    virtual void GroupsAfterResize() = 0;
    // The outline changed: the list reports a layout change to its sheet.
    virtual void GroupsChanged() = 0;
    // The sheet's update lock.
    virtual void BeginSheetUpdate() = 0;
    virtual void EndSheetUpdate() = 0;
    // nullptr while there is no history.
    virtual IgmSpreadSheetTableItemGroupsHistory* GetGroupsHistory() const = 0;
};

class TgmSpreadSheetTableItemGroup;

// The children of a group, sorted by start; its lock defers the merging of
// siblings.
class TgmSpreadSheetTableItemGroupList
{
public:
    explicit TgmSpreadSheetTableItemGroupList(TgmSpreadSheetTableItemGroup* AOwner) : FOwner(AOwner) {}

    TgmSpreadSheetTableItemGroup* Owner() const { return FOwner; }
    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    TgmSpreadSheetTableItemGroup* Items(int AIndex) const { return FItems[size_t(AIndex)].get(); }
    TgmSpreadSheetTableItemGroup* First() const { return FItems.empty() ? nullptr : FItems.front().get(); }
    TgmSpreadSheetTableItemGroup* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
    // The position of a child, -1 when it is not one.
    int IndexOf(const TgmSpreadSheetTableItemGroup* AGroup) const;

    void BeginUpdate() { ++FLockCount; }
    // Validates when the last lock ends.
    void EndUpdate();
    bool IsLocked() const { return FLockCount > 0; }

    // The child whose range holds AIndex (with ARecursive, its deepest
    // descendant holding it), or nullptr.
    TgmSpreadSheetTableItemGroup* Find(qint32 AIndex, bool ARecursive) const;
    // The first child that starts after AIndex, or nullptr.
    TgmSpreadSheetTableItemGroup* FirstStartingAfter(qint32 AIndex) const;
    // False when empty; otherwise the smallest start and the largest finish.
    bool GetRange(qint32& AStartIndex, qint32& AFinishIndex) const;
    // Merges children that overlap or touch (with ARecursive, in the whole
    // subtree). Nothing while this list or the whole tree is locked, or
    // while an undo or redo step runs.
    void Validate(bool ARecursive);
    // Clamps every child into AStartIndex..AFinishIndex (their children too).
    void ValidateRanges(qint32 AStartIndex, qint32 AFinishIndex);

private:
    friend class TgmSpreadSheetTableItemGroup;
    friend class TgmSpreadSheetTableItemGroups;

    // The position at which a group starting at AStart is inserted.
    int InsertPosition(qint32 AStart) const;
    void Insert(std::unique_ptr<TgmSpreadSheetTableItemGroup> AGroup);
    std::unique_ptr<TgmSpreadSheetTableItemGroup> Extract(TgmSpreadSheetTableItemGroup* AGroup);
    // The merge pass without undo records: survivors are collected in one
    // walk, so a list of any length merges in linear time.
    void MergeUnrecorded();
    // The merge pass group by group, each step recorded.
    void MergeRecorded();
    // Whether AGroup, a child, is out of order with or meets a neighbour.
    bool MeetsNeighbour(const TgmSpreadSheetTableItemGroup* AGroup) const;

    TgmSpreadSheetTableItemGroup* FOwner;
    std::vector<std::unique_ptr<TgmSpreadSheetTableItemGroup>> FItems;
    int FLockCount = 0;
};

class TgmSpreadSheetTableItemGroup
{
public:
    // Silent: frees the subtree without recording (the tree is going away).
    ~TgmSpreadSheetTableItemGroup();
    TgmSpreadSheetTableItemGroup(const TgmSpreadSheetTableItemGroup&) = delete;
    TgmSpreadSheetTableItemGroup& operator=(const TgmSpreadSheetTableItemGroup&) = delete;

    TgmSpreadSheetTableItemGroups* Groups() const { return FGroups; }
    IgmSpreadSheetTableItemGroupsOwner* Owner() const;
    TgmSpreadSheetTableItemGroup* Parent() const { return FParent; }
    bool IsRoot() const { return FParent == nullptr; }

    qint32 StartIndex() const { return FStartIndex; }
    qint32 FinishIndex() const { return FFinishIndex; }
    // Clamped to the list; the finish follows when it would lie before the
    // start (and the start when it would lie after the finish). Recorded.
    void SetStartIndex(qint32 AValue);
    void SetFinishIndex(qint32 AValue);
    bool Contains(qint32 AIndex) const { return AIndex >= FStartIndex && AIndex <= FFinishIndex; }

    const TgmSpreadSheetTableItemGroupList& Children() const { return FChildren; }
    int Count() const { return FChildren.Count(); }
    TgmSpreadSheetTableItemGroup* Items(int AIndex) const { return FChildren.Items(AIndex); }
    // The position among the parent's children; -1 for the root.
    int Index() const;
    // -1 for the root, 0 for a top-level group, one more per nesting.
    int Level() const;
    // 1 without children, else 1 + the deepest child's.
    int GetNestingDepth() const;
    // True when some index of the group lies in none of its children.
    bool HasOwnItems() const;
    // The child positions from the root down to this group (empty for the root).
    std::vector<int> Path() const;

    // True unless every index of the range is hidden.
    bool Expanded() const;
    // Collapsing hides the range; expanding shows it again, except the
    // children that the user collapsed. Nothing happens below a group that
    // the user collapsed.
    void SetExpanded(bool AValue);
    void ToggleExpanded() { SetExpanded(!Expanded()); }
    // The flag as stored (what files read and write).
    bool CollapsedByUser() const { return FCollapsedByUser; }
    void SetCollapsedByUser(bool AValue) { FCollapsedByUser = AValue; }
    // The flag, first refreshed from the items when it is set (the user may
    // have shown the rows directly).
    bool GetCollapsedByUser();

    // Moves the group under another group of the same tree. Raises
    // EgmSpreadSheetError when the nesting would pass the outline limit,
    // changing nothing.
    void SetParent(TgmSpreadSheetTableItemGroup* AParent);
    // Makes a child over AStartIndex..AFinishIndex (clamped, put in order).
    // The answer stays valid while the collection is locked; outside a lock
    // the new group may merge with a sibling at once, and the answer is
    // nullptr then. Raises EgmSpreadSheetError past the outline limit.
    TgmSpreadSheetTableItemGroup* AddChild(qint32 AStartIndex, qint32 AFinishIndex);
    // Frees the children, from the last to the first (recorded).
    void DeleteAll();
    // Frees the group with its subtree (recorded); not the root.
    void Free();

    // nullptr when AIndex lies outside the group; otherwise the child that
    // holds it (with ARecursive, the deepest descendant), or the group itself
    // when none does and it is not the root.
    TgmSpreadSheetTableItemGroup* Find(qint32 AIndex, bool ARecursive);
    // Takes one index out of the group: the group shrinks at its ends, is
    // split in two inside, and is freed when nothing is left.
    void RemoveIndex(qint32 AIndex) { RemoveRange(AIndex, AIndex); }

    void BeginUpdate();
    void EndUpdate();
    bool IsLocked() const { return FLockCount > 0; }

private:
    friend class TgmSpreadSheetTableItemGroupList;
    friend class TgmSpreadSheetTableItemGroups;

    TgmSpreadSheetTableItemGroup(TgmSpreadSheetTableItemGroups* AGroups, qint32 AStartIndex, qint32 AFinishIndex);

    IgmSpreadSheetTableItemGroupsHistory* Recorder() const;
    void RecordRange();
    // Sets both ends as they are (already clamped and ordered), recorded.
    void AssignRange(qint32 AStartIndex, qint32 AFinishIndex);
    // A change of this group: children are clamped into it, the parents widen
    // to it and siblings merge (unless locks defer it), then the list hears.
    void Changed();
    // Passes a change of this group up to the root without clamping.
    void PropagateUp();
    // Clamps this group into AStart..AFinish, and its children into it.
    void ClampInto(qint32 AStart, qint32 AFinish);
    // The one road by which a group enters, moves in or leaves the tree.
    // AOrphan is the group itself when it is not in the tree yet; the answer
    // owns it when it leaves (AParent nullptr).
    std::unique_ptr<TgmSpreadSheetTableItemGroup> ChangeParent(TgmSpreadSheetTableItemGroup* AParent,
                                                               std::unique_ptr<TgmSpreadSheetTableItemGroup> AOrphan);
    void CheckNesting(const TgmSpreadSheetTableItemGroup* AParent) const;
    // Removes AStart..AFinish, indexes of this group in none of its children.
    void RemoveRange(qint32 AStart, qint32 AFinish);
    // Shows the range except the children that the user collapsed.
    void ShowItems();

    TgmSpreadSheetTableItemGroups* FGroups;
    TgmSpreadSheetTableItemGroup* FParent = nullptr;
    TgmSpreadSheetTableItemGroupList FChildren;
    qint32 FStartIndex;
    qint32 FFinishIndex;
    int FLockCount = 0;
    bool FHasChanges = false;
    bool FCollapsedByUser = false;
};

class TgmSpreadSheetTableItemGroups
{
public:
    explicit TgmSpreadSheetTableItemGroups(IgmSpreadSheetTableItemGroupsOwner* AOwner);
    ~TgmSpreadSheetTableItemGroups();
    TgmSpreadSheetTableItemGroups(const TgmSpreadSheetTableItemGroups&) = delete;
    TgmSpreadSheetTableItemGroups& operator=(const TgmSpreadSheetTableItemGroups&) = delete;

    IgmSpreadSheetTableItemGroupsOwner* Owner() const { return FOwner; }
    TgmSpreadSheetTableItemGroup* Root() const { return FRoot.get(); }
    // The top-level groups.
    int Count() const { return FRoot->Count(); }
    TgmSpreadSheetTableItemGroup* Items(int AIndex) const { return FRoot->Items(AIndex); }

    // Groups AIndex one level deeper than the deepest group holding it.
    void Add(qint32 AIndex);
    // Groups the range, nesting each piece one level deeper than the groups
    // it lies in.
    void Add(qint32 AStartIndex, qint32 AFinishIndex);
    // Removes one level of grouping from every index of the range.
    void Delete(qint32 AStartIndex, qint32 AFinishIndex);
    void DeleteAll();
    // Collapses every group below ALevel and expands the groups up to it
    // that have items of their own (a negative level collapses everything).
    void ExpandToLevel(int ALevel);
    // The deepest group holding AIndex (the top-level one without ARecursive),
    // or nullptr.
    TgmSpreadSheetTableItemGroup* Find(qint32 AIndex, bool ARecursive = true) const;
    // The group holding AIndex at level ALevel, or nullptr.
    TgmSpreadSheetTableItemGroup* FindAtLevel(qint32 AIndex, int ALevel) const;
    // The group at a path of child positions (the root for an empty path);
    // nullptr when the path leads nowhere.
    TgmSpreadSheetTableItemGroup* FindByPath(const std::vector<int>& APath) const;
    // The deepest nesting of the tree (0 without groups).
    int NestingDepth() const { return FRoot->GetNestingDepth() - 1; }

    void BeginUpdate();
    // The outermost end merges what met in the meantime, then reports.
    void EndUpdate();
    bool IsLocked() const { return FLockCount > 0; }
    // Merges touching siblings in the whole tree.
    void Validate() { FRoot->FChildren.Validate(true); }

    TgmSpreadSheetTableItemGroupExpandButtonPosition ExpandButtonPosition() const { return FExpandButtonPosition; }
    void SetExpandButtonPosition(TgmSpreadSheetTableItemGroupExpandButtonPosition AValue);

private:
    friend class TgmSpreadSheetTableItemGroup;
    friend class TgmSpreadSheetTableItemGroupList;

    IgmSpreadSheetTableItemGroupsHistory* History() const { return FOwner->GetGroupsHistory(); }
    bool IsHistoryProcessing() const;
    void ExpandToLevel(TgmSpreadSheetTableItemGroup* AGroup, int ALevel);
    // Under the lock: AGroup was placed in a list or got another range.
    void MarkPending(TgmSpreadSheetTableItemGroup* AGroup)
    {
        if (FLockCount > 0)
            FPending.insert(AGroup);
    }
    // Merges siblings when a group marked meanwhile meets one.
    void ValidatePending();

    IgmSpreadSheetTableItemGroupsOwner* FOwner;
    // The groups placed or resized under the lock (a group that goes takes
    // itself out).
    std::unordered_set<TgmSpreadSheetTableItemGroup*> FPending;
    std::unique_ptr<TgmSpreadSheetTableItemGroup> FRoot;
    TgmSpreadSheetTableItemGroupExpandButtonPosition FExpandButtonPosition = gebpGroupFinish;
    int FLockCount = 0;
};
