#include "spreadsheet/model/OutlineGroups.h"

#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"

#include <algorithm>
#include <limits>

namespace {

// Outline levels of one list, the ungrouped items counting as one.
constexpr int MaxOutlineLevels = 8;

// One undo action around an outline change (nothing without a history).
auto GroupAction(IgmSpreadSheetTableItemGroupsHistory* AHistory, TgmSpreadSheetGroupActionKind AKind)
{
    if (AHistory)
        AHistory->BeginGroupAction(AKind);
    return TuiScopeExit([AHistory] {
        if (AHistory)
            AHistory->EndGroupAction();
    });
}

// BeginUpdate now, EndUpdate when the scope ends (a group or the collection).
template <typename T>
auto UpdateLock(T* AObject)
{
    AObject->BeginUpdate();
    return TuiScopeExit([AObject] { AObject->EndUpdate(); });
}

auto SheetLock(IgmSpreadSheetTableItemGroupsOwner* AOwner)
{
    AOwner->BeginSheetUpdate();
    return TuiScopeExit([AOwner] { AOwner->EndSheetUpdate(); });
}

// A range put in order and clamped to the list.
void ClampRange(const IgmSpreadSheetTableItemGroupsOwner* AOwner, qint32& AStart, qint32& AFinish)
{
    const qint32 maxIndex = AOwner->GetGroupsMaxIndex();
    const qint32 start = std::clamp(std::min(AStart, AFinish), 0, maxIndex);
    AFinish = std::clamp(std::max(AStart, AFinish), 0, maxIndex);
    AStart = start;
}

// The last index from AStart on, at most ALast, that AGroup holds itself
// rather than through a child.
qint64 OwnRunEnd(const TgmSpreadSheetTableItemGroup* AGroup, qint32 AStart, qint32 ALast)
{
    qint64 finish = ALast;
    if (!AGroup->IsRoot())
        finish = std::min<qint64>(finish, AGroup->FinishIndex());
    if (const TgmSpreadSheetTableItemGroup* next = AGroup->Children().FirstStartingAfter(AStart))
        finish = std::min<qint64>(finish, qint64(next->StartIndex()) - 1);
    return finish;
}

void RaiseInternal(const char* AWhat)
{
    throw EgmSpreadSheetError(uiFormat(sgmErrorInternal, {QString::fromLatin1(AWhat)}));
}

bool ByStart(const std::unique_ptr<TgmSpreadSheetTableItemGroup>& ALeft,
             const std::unique_ptr<TgmSpreadSheetTableItemGroup>& ARight)
{
    return ALeft->StartIndex() < ARight->StartIndex();
}

} // namespace

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableItemGroupList

int TgmSpreadSheetTableItemGroupList::InsertPosition(qint32 AStart) const
{
    auto it = std::upper_bound(FItems.begin(), FItems.end(), AStart,
        [](qint32 start, const std::unique_ptr<TgmSpreadSheetTableItemGroup>& g) { return start < g->StartIndex(); });
    return int(it - FItems.begin());
}

int TgmSpreadSheetTableItemGroupList::IndexOf(const TgmSpreadSheetTableItemGroup* AGroup) const
{
    if (!AGroup)
        return -1;
    // Sorted by start, so a binary search finds it; a start changed under a
    // lock may leave the order broken until the list validates: then walk.
    auto it = std::lower_bound(FItems.begin(), FItems.end(), AGroup->StartIndex(),
        [](const std::unique_ptr<TgmSpreadSheetTableItemGroup>& g, qint32 start) { return g->StartIndex() < start; });
    for (; it != FItems.end() && (*it)->StartIndex() == AGroup->StartIndex(); ++it) {
        if (it->get() == AGroup)
            return int(it - FItems.begin());
    }
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() == AGroup)
            return int(i);
    }
    return -1;
}

void TgmSpreadSheetTableItemGroupList::EndUpdate()
{
    if (FLockCount > 0 && --FLockCount == 0)
        Validate(false);
}

TgmSpreadSheetTableItemGroup* TgmSpreadSheetTableItemGroupList::Find(qint32 AIndex, bool ARecursive) const
{
    const TgmSpreadSheetTableItemGroupList* list = this;
    TgmSpreadSheetTableItemGroup* result = nullptr;
    for (;;) {
        const int pos = list->InsertPosition(AIndex) - 1;
        if (pos < 0 || !list->FItems[size_t(pos)]->Contains(AIndex))
            return result;
        result = list->FItems[size_t(pos)].get();
        if (!ARecursive)
            return result;
        list = &result->FChildren;
    }
}

TgmSpreadSheetTableItemGroup* TgmSpreadSheetTableItemGroupList::FirstStartingAfter(qint32 AIndex) const
{
    const int pos = InsertPosition(AIndex);
    return pos < Count() ? FItems[size_t(pos)].get() : nullptr;
}

bool TgmSpreadSheetTableItemGroupList::GetRange(qint32& AStartIndex, qint32& AFinishIndex) const
{
    if (FItems.empty())
        return false;
    AStartIndex = std::numeric_limits<qint32>::max();
    AFinishIndex = std::numeric_limits<qint32>::min();
    for (const auto& group : FItems) {
        AStartIndex = std::min(AStartIndex, group->StartIndex());
        AFinishIndex = std::max(AFinishIndex, group->FinishIndex());
    }
    return true;
}

void TgmSpreadSheetTableItemGroupList::Insert(std::unique_ptr<TgmSpreadSheetTableItemGroup> AGroup)
{
    const int pos = InsertPosition(AGroup->StartIndex());
    AGroup->FGroups->MarkPending(AGroup.get());
    FItems.insert(FItems.begin() + pos, std::move(AGroup));
}

bool TgmSpreadSheetTableItemGroupList::MeetsNeighbour(const TgmSpreadSheetTableItemGroup* AGroup) const
{
    const int pos = IndexOf(AGroup);
    if (pos < 0)
        return false;
    if (pos > 0) {
        const TgmSpreadSheetTableItemGroup* prev = FItems[size_t(pos) - 1].get();
        if (prev->FStartIndex > AGroup->FStartIndex || qint64(prev->FFinishIndex) + 1 >= AGroup->FStartIndex)
            return true;
    }
    if (pos + 1 < Count()) {
        const TgmSpreadSheetTableItemGroup* next = FItems[size_t(pos) + 1].get();
        if (next->FStartIndex < AGroup->FStartIndex || qint64(AGroup->FFinishIndex) + 1 >= next->FStartIndex)
            return true;
    }
    return false;
}

std::unique_ptr<TgmSpreadSheetTableItemGroup> TgmSpreadSheetTableItemGroupList::Extract(TgmSpreadSheetTableItemGroup* AGroup)
{
    const int pos = IndexOf(AGroup);
    if (pos < 0)
        RaiseInternal("group is not a child of its parent");
    std::unique_ptr<TgmSpreadSheetTableItemGroup> result = std::move(FItems[size_t(pos)]);
    FItems.erase(FItems.begin() + pos);
    return result;
}

void TgmSpreadSheetTableItemGroupList::Validate(bool ARecursive)
{
    TgmSpreadSheetTableItemGroups* groups = FOwner->Groups();
    if (IsLocked() || groups->IsLocked() || groups->IsHistoryProcessing())
        return;
    if (Count() > 1) {
        if (FOwner->Recorder())
            MergeRecorded();
        else
            MergeUnrecorded();
    }
    if (ARecursive) {
        // By position: a merge below reports up the tree and may run a pass
        // over this list meanwhile.
        for (size_t i = 0; i < FItems.size(); ++i)
            FItems[i]->FChildren.Validate(true);
    }
}

void TgmSpreadSheetTableItemGroupList::MergeUnrecorded()
{
    // A pass that finds nothing to merge changes nothing: a caller further
    // up may be walking this list.
    bool clean = true;
    for (size_t i = 1; clean && i < FItems.size(); ++i)
        clean = qint64(FItems[i - 1]->FFinishIndex) + 1 < FItems[i]->FStartIndex;
    if (clean)
        return;
    std::stable_sort(FItems.begin(), FItems.end(), ByStart);
    std::vector<std::unique_ptr<TgmSpreadSheetTableItemGroup>> kept;
    kept.reserve(FItems.size());
    std::vector<TgmSpreadSheetTableItemGroup*> adopters;
    for (auto& group : FItems) {
        TgmSpreadSheetTableItemGroup* survivor = kept.empty() ? nullptr : kept.back().get();
        if (!survivor || qint64(survivor->FFinishIndex) + 1 < group->FStartIndex) {
            kept.push_back(std::move(group));
            continue;
        }
        survivor->FCollapsedByUser = survivor->FCollapsedByUser || group->FCollapsedByUser;
        survivor->FFinishIndex = std::max(survivor->FFinishIndex, group->FFinishIndex);
        if (!group->FChildren.IsEmpty()) {
            auto& into = survivor->FChildren.FItems;
            for (auto& child : group->FChildren.FItems) {
                child->FParent = survivor;
                into.push_back(std::move(child));
            }
            group->FChildren.FItems.clear();
            std::stable_sort(into.begin(), into.end(), ByStart);
            if (adopters.empty() || adopters.back() != survivor)
                adopters.push_back(survivor);
        }
        group.reset();
    }
    const bool merged = kept.size() != FItems.size();
    FItems = std::move(kept);
    // Adopted children may meet the survivor's own.
    for (TgmSpreadSheetTableItemGroup* adopter : adopters)
        adopter->FChildren.Validate(true);
    if (merged)
        FOwner->PropagateUp();
}

void TgmSpreadSheetTableItemGroupList::MergeRecorded()
{
    std::stable_sort(FItems.begin(), FItems.end(), ByStart);
    // Locked by hand: the moves below report to this list, which must not
    // start another pass meanwhile, and no pass runs when the lock ends.
    ++FLockCount;
    TuiScopeExit unlock([this] { --FLockCount; });
    size_t i = 1;
    while (i < FItems.size()) {
        TgmSpreadSheetTableItemGroup* previous = FItems[i - 1].get();
        TgmSpreadSheetTableItemGroup* current = FItems[i].get();
        if (qint64(previous->FFinishIndex) + 1 < current->FStartIndex) {
            ++i;
            continue;
        }
        // The previous group takes the current one in; its new neighbour is
        // compared again, so that a group overlapping several is caught.
        previous->FCollapsedByUser = previous->FCollapsedByUser || current->FCollapsedByUser;
        if (current->FFinishIndex > previous->FFinishIndex)
            previous->AssignRange(previous->FStartIndex, current->FFinishIndex);
        {
            // The previous group's children are merged once all have come
            // over: a moved child that met one of them would otherwise go
            // while its own move is still being handled.
            TgmSpreadSheetTableItemGroupList& into = previous->FChildren;
            ++into.FLockCount;
            TuiScopeExit unlockInto([&into] { --into.FLockCount; });
            while (TgmSpreadSheetTableItemGroup* child = current->FChildren.First())
                child->ChangeParent(previous, nullptr);
        }
        current->Free();
        previous->FChildren.Validate(false);
    }
}

void TgmSpreadSheetTableItemGroupList::ValidateRanges(qint32 AStartIndex, qint32 AFinishIndex)
{
    for (size_t i = FItems.size(); i-- > 0;)
        FItems[i]->ClampInto(AStartIndex, AFinishIndex);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableItemGroup

TgmSpreadSheetTableItemGroup::TgmSpreadSheetTableItemGroup(TgmSpreadSheetTableItemGroups* AGroups, qint32 AStartIndex,
                                                           qint32 AFinishIndex)
    : FGroups(AGroups), FChildren(this), FStartIndex(AStartIndex), FFinishIndex(AFinishIndex)
{
}

TgmSpreadSheetTableItemGroup::~TgmSpreadSheetTableItemGroup()
{
    FGroups->FPending.erase(this);
}

IgmSpreadSheetTableItemGroupsOwner* TgmSpreadSheetTableItemGroup::Owner() const
{
    return FGroups->Owner();
}

IgmSpreadSheetTableItemGroupsHistory* TgmSpreadSheetTableItemGroup::Recorder() const
{
    IgmSpreadSheetTableItemGroupsHistory* history = FGroups->History();
    return history && history->CanAddCommand() ? history : nullptr;
}

void TgmSpreadSheetTableItemGroup::RecordRange()
{
    if (IgmSpreadSheetTableItemGroupsHistory* history = Recorder())
        history->AddChangeGroupRangeCommand(*this);
}

void TgmSpreadSheetTableItemGroup::AssignRange(qint32 AStartIndex, qint32 AFinishIndex)
{
    if (AStartIndex == FStartIndex && AFinishIndex == FFinishIndex)
        return;
    RecordRange();
    FStartIndex = AStartIndex;
    FFinishIndex = AFinishIndex;
    FGroups->MarkPending(this);
}

void TgmSpreadSheetTableItemGroup::SetStartIndex(qint32 AValue)
{
    if (IsRoot())
        return;
    AValue = std::clamp(AValue, 0, Owner()->GetGroupsMaxIndex());
    if (AValue == FStartIndex)
        return;
    auto action = GroupAction(FGroups->History(), gakChangeGroup);
    auto lock = UpdateLock(this);
    AssignRange(AValue, std::max(FFinishIndex, AValue));
    Changed();
}

void TgmSpreadSheetTableItemGroup::SetFinishIndex(qint32 AValue)
{
    if (IsRoot())
        return;
    AValue = std::clamp(AValue, 0, Owner()->GetGroupsMaxIndex());
    if (AValue == FFinishIndex)
        return;
    auto action = GroupAction(FGroups->History(), gakChangeGroup);
    auto lock = UpdateLock(this);
    AssignRange(std::min(FStartIndex, AValue), AValue);
    Changed();
}

void TgmSpreadSheetTableItemGroup::ClampInto(qint32 AStart, qint32 AFinish)
{
    // As the two setters would do it: the start first, then the finish.
    qint32 start = std::max(FStartIndex, AStart);
    qint32 finish = std::min(std::max(FFinishIndex, start), AFinish);
    start = std::min(start, finish);
    if (start == FStartIndex && finish == FFinishIndex)
        return;
    AssignRange(start, finish);
    FChildren.ValidateRanges(start, finish);
}

int TgmSpreadSheetTableItemGroup::Index() const
{
    return FParent ? FParent->FChildren.IndexOf(this) : -1;
}

int TgmSpreadSheetTableItemGroup::Level() const
{
    int level = -1;
    for (const TgmSpreadSheetTableItemGroup* p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

// The tree is never deeper than the outline limit, so this recursion is
// bounded.
int TgmSpreadSheetTableItemGroup::GetNestingDepth() const
{
    int deepest = 0;
    for (const auto& child : FChildren.FItems)
        deepest = std::max(deepest, child->GetNestingDepth());
    return deepest + 1;
}

bool TgmSpreadSheetTableItemGroup::HasOwnItems() const
{
    // The union of the children's ranges, which a pending merge may leave
    // overlapping.
    qint64 covered = 0;
    qint64 next = FStartIndex;
    for (const auto& child : FChildren.FItems) {
        const qint64 start = std::max<qint64>(child->FStartIndex, next);
        const qint64 finish = std::min<qint64>(child->FFinishIndex, FFinishIndex);
        if (finish >= start) {
            covered += finish - start + 1;
            next = finish + 1;
        }
    }
    return qint64(FFinishIndex) - FStartIndex + 1 > covered;
}

std::vector<int> TgmSpreadSheetTableItemGroup::Path() const
{
    std::vector<int> path;
    for (const TgmSpreadSheetTableItemGroup* g = this; g->FParent; g = g->FParent)
        path.push_back(g->Index());
    std::reverse(path.begin(), path.end());
    return path;
}

bool TgmSpreadSheetTableItemGroup::Expanded() const
{
    return IsRoot() || Owner()->HasVisibleItems(FStartIndex, FFinishIndex);
}

bool TgmSpreadSheetTableItemGroup::GetCollapsedByUser()
{
    if (FCollapsedByUser)
        FCollapsedByUser = !Expanded();
    return FCollapsedByUser;
}

void TgmSpreadSheetTableItemGroup::SetExpanded(bool AValue)
{
    if (IsRoot())
        return;
    FCollapsedByUser = !AValue;
    if (AValue == Expanded())
        return;
    for (TgmSpreadSheetTableItemGroup* p = FParent; p && !p->IsRoot(); p = p->FParent) {
        if (p->GetCollapsedByUser())
            return;
    }
    IgmSpreadSheetTableItemGroupsOwner* owner = Owner();
    auto sheetLock = SheetLock(owner);
    owner->GroupsBeforeResize();
    TuiScopeExit afterResize([owner] { owner->GroupsAfterResize(); });
    auto action = GroupAction(FGroups->History(), gakExpandGroup);
    if (AValue)
        ShowItems();
    else
        owner->SetItemsVisible(FStartIndex, FFinishIndex, false);
}

// The tree is never deeper than the outline limit: bounded recursion.
void TgmSpreadSheetTableItemGroup::ShowItems()
{
    IgmSpreadSheetTableItemGroupsOwner* owner = Owner();
    qint64 next = FStartIndex;
    for (int i = 0; i < Count(); ++i) {
        TgmSpreadSheetTableItemGroup* child = Items(i);
        if (child->FStartIndex > next)
            owner->SetItemsVisible(qint32(next), child->FStartIndex - 1, true);
        if (!child->GetCollapsedByUser())
            child->ShowItems();
        next = std::max<qint64>(next, qint64(child->FFinishIndex) + 1);
    }
    if (next <= FFinishIndex)
        owner->SetItemsVisible(qint32(next), FFinishIndex, true);
}

void TgmSpreadSheetTableItemGroup::CheckNesting(const TgmSpreadSheetTableItemGroup* AParent) const
{
    if (AParent->FGroups != FGroups)
        RaiseInternal("group moved to another outline");
    for (const TgmSpreadSheetTableItemGroup* p = AParent; p; p = p->FParent) {
        if (p == this)
            RaiseInternal("group moved under itself");
    }
    if (AParent->Level() + GetNestingDepth() + 2 > MaxOutlineLevels)
        throw EgmSpreadSheetError(sgmErrorMaxOutlineLevel.Text());
}

std::unique_ptr<TgmSpreadSheetTableItemGroup> TgmSpreadSheetTableItemGroup::ChangeParent(
    TgmSpreadSheetTableItemGroup* AParent, std::unique_ptr<TgmSpreadSheetTableItemGroup> AOrphan)
{
    if (AParent)
        CheckNesting(AParent);
    if (AParent == FParent)
        return AOrphan;
    auto action = GroupAction(FGroups->History(), gakChangeGroup);
    std::unique_ptr<IgmSpreadSheetGroupParentChange> record;
    if (IgmSpreadSheetTableItemGroupsHistory* history = Recorder())
        record = history->BeginChangeGroupParent(*this);
    TgmSpreadSheetTableItemGroup* oldParent = FParent;
    std::unique_ptr<TgmSpreadSheetTableItemGroup> self = std::move(AOrphan);
    {
        // The history hears of the move after it, also when it failed.
        TuiScopeExit finish([this, &record] {
            if (record)
                record->Finish(*this);
        });
        if (oldParent) {
            self = oldParent->FChildren.Extract(this);
            FParent = nullptr;
        }
        if (AParent) {
            FParent = AParent;
            AParent->FChildren.Insert(std::move(self));
        }
    }
    if (oldParent) {
        // A list validates whenever a group leaves it; the old parent reports.
        oldParent->FChildren.Validate(false);
        if (oldParent->IsLocked() || (oldParent->IsRoot() && FGroups->IsLocked()))
            oldParent->FHasChanges = true;
        else
            oldParent->PropagateUp();
    }
    if (AParent)
        Changed(); // may merge this group into a sibling: nothing after it
    return self;
}

void TgmSpreadSheetTableItemGroup::SetParent(TgmSpreadSheetTableItemGroup* AParent)
{
    if (!AParent)
        RaiseInternal("group moved out of its outline");
    if (IsRoot())
        RaiseInternal("outline root moved");
    ChangeParent(AParent, nullptr);
}

TgmSpreadSheetTableItemGroup* TgmSpreadSheetTableItemGroup::AddChild(qint32 AStartIndex, qint32 AFinishIndex)
{
    qint32 start = AStartIndex, finish = AFinishIndex;
    ClampRange(Owner(), start, finish);
    TgmSpreadSheetTableItemGroups* groups = FGroups;
    const bool wasLocked = groups->IsLocked();
    TgmSpreadSheetTableItemGroup* child;
    {
        // Merging waits for the end of the collection's lock, so the new
        // group is whole until then.
        auto lock = UpdateLock(groups);
        auto action = GroupAction(groups->History(), gakAddGroup);
        std::unique_ptr<TgmSpreadSheetTableItemGroup> created(new TgmSpreadSheetTableItemGroup(groups, start, finish));
        child = created.get();
        child->ChangeParent(this, std::move(created));
    }
    if (wasLocked)
        return child;
    // Validation allocates no group, so a live group at that address is the
    // new one.
    return groups->Find(start, true) == child ? child : nullptr;
}

void TgmSpreadSheetTableItemGroup::Free()
{
    if (IsRoot())
        RaiseInternal("outline root freed");
    auto action = GroupAction(FGroups->History(), gakDeleteGroup);
    while (TgmSpreadSheetTableItemGroup* child = FChildren.Last())
        child->Free();
    std::unique_ptr<TgmSpreadSheetTableItemGroup> self = ChangeParent(nullptr, nullptr);
}

void TgmSpreadSheetTableItemGroup::DeleteAll()
{
    auto action = GroupAction(FGroups->History(), gakDeleteGroup);
    while (TgmSpreadSheetTableItemGroup* child = FChildren.Last())
        child->Free();
}

TgmSpreadSheetTableItemGroup* TgmSpreadSheetTableItemGroup::Find(qint32 AIndex, bool ARecursive)
{
    if (!IsRoot() && !Contains(AIndex))
        return nullptr;
    if (TgmSpreadSheetTableItemGroup* found = FChildren.Find(AIndex, ARecursive))
        return found;
    return IsRoot() ? nullptr : this;
}

void TgmSpreadSheetTableItemGroup::RemoveRange(qint32 AStart, qint32 AFinish)
{
    if (AStart <= FStartIndex && AFinish >= FFinishIndex) {
        Free();
    } else if (AStart <= FStartIndex) {
        SetStartIndex(AFinish + 1);
    } else if (AFinish >= FFinishIndex) {
        SetFinishIndex(AStart - 1);
    } else {
        // Split: the part after the range becomes a sibling with the
        // children that lie there. The parent's lock keeps the two from
        // merging while they still overlap.
        TgmSpreadSheetTableItemGroup* parent = FParent;
        auto lock = UpdateLock(parent);
        TgmSpreadSheetTableItemGroup* sibling = parent->AddChild(AFinish + 1, FFinishIndex);
        if (sibling) {
            while (Count() > 0 && FChildren.Last()->FStartIndex > AFinish)
                FChildren.Last()->ChangeParent(sibling, nullptr);
        }
        SetFinishIndex(AStart - 1);
    }
}

void TgmSpreadSheetTableItemGroup::BeginUpdate()
{
    if (FLockCount++ == 0) {
        Owner()->BeginSheetUpdate();
        FChildren.BeginUpdate();
    }
}

void TgmSpreadSheetTableItemGroup::EndUpdate()
{
    if (FLockCount == 0 || --FLockCount > 0)
        return;
    IgmSpreadSheetTableItemGroupsOwner* owner = Owner();
    TuiScopeExit release([owner] { owner->EndSheetUpdate(); }); // the lock BeginUpdate took
    FChildren.EndUpdate();
    if (FHasChanges)
        Changed(); // may free this group: nothing after it
}

void TgmSpreadSheetTableItemGroup::Changed()
{
    FHasChanges = true;
    if (IsLocked() || (IsRoot() && FGroups->IsLocked()))
        return;
    FHasChanges = false;
    // An undo or redo step puts recorded ranges back one group at a time:
    // the clamps and widenings the original change caused were recorded as
    // well, and clamping here would spoil the ranges still to come.
    if (FGroups->IsHistoryProcessing()) {
        FGroups->Owner()->GroupsChanged();
        return;
    }
    if (!IsRoot()) {
        FChildren.ValidateRanges(FStartIndex, FFinishIndex);
        FChildren.Validate(false);
    }
    PropagateUp();
}

void TgmSpreadSheetTableItemGroup::PropagateUp()
{
    // Each step may free the group it came from (a merge): only the parent,
    // which outlives its children's merges, is used afterwards.
    TgmSpreadSheetTableItemGroups* groups = FGroups;
    TgmSpreadSheetTableItemGroup* group = this;
    for (;;) {
        TgmSpreadSheetTableItemGroup* parent = group->FParent;
        if (!parent) {
            groups->Owner()->GroupsChanged();
            return;
        }
        if (!parent->IsRoot()) {
            const qint32 start = std::min(parent->FStartIndex, group->FStartIndex);
            const qint32 finish = std::max(parent->FFinishIndex, group->FFinishIndex);
            parent->AssignRange(start, finish);
        }
        parent->FChildren.Validate(false);
        if (parent->IsLocked() || (parent->IsRoot() && groups->IsLocked())) {
            parent->FHasChanges = true;
            return;
        }
        group = parent;
    }
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableItemGroups

TgmSpreadSheetTableItemGroups::TgmSpreadSheetTableItemGroups(IgmSpreadSheetTableItemGroupsOwner* AOwner)
    : FOwner(AOwner),
      // The root holds every index: any group fits under it.
      FRoot(new TgmSpreadSheetTableItemGroup(this, 0, std::numeric_limits<qint32>::max()))
{
}

TgmSpreadSheetTableItemGroups::~TgmSpreadSheetTableItemGroups() = default;

bool TgmSpreadSheetTableItemGroups::IsHistoryProcessing() const
{
    IgmSpreadSheetTableItemGroupsHistory* history = History();
    return history && history->IsProcessing();
}

void TgmSpreadSheetTableItemGroups::BeginUpdate()
{
    if (FLockCount++ == 0)
        FOwner->BeginSheetUpdate();
}

void TgmSpreadSheetTableItemGroups::EndUpdate()
{
    if (FLockCount == 0)
        return;
    if (FLockCount > 1) {
        --FLockCount;
        return;
    }
    // Merge what met meanwhile while the sheet is still locked, so that it
    // processes the outcome once.
    FLockCount = 0;
    TuiScopeExit release([this] { FOwner->EndSheetUpdate(); }); // the lock BeginUpdate took
    ValidatePending();
    if (FRoot->FHasChanges)
        FRoot->Changed();
}

void TgmSpreadSheetTableItemGroups::ValidatePending()
{
    // Only a group that was placed or resized can be out of order with or
    // meet a sibling. When none does, nothing is to merge; otherwise the
    // whole tree is merged in one pass, as merges can cascade.
    bool needed = false;
    for (TgmSpreadSheetTableItemGroup* group : FPending) {
        if (group->FParent && group->FParent->FChildren.MeetsNeighbour(group)) {
            needed = true;
            break;
        }
    }
    FPending.clear();
    if (needed)
        Validate();
}

void TgmSpreadSheetTableItemGroups::SetExpandButtonPosition(TgmSpreadSheetTableItemGroupExpandButtonPosition AValue)
{
    if (FExpandButtonPosition == AValue)
        return;
    FExpandButtonPosition = AValue;
    FOwner->GroupsChanged();
}

TgmSpreadSheetTableItemGroup* TgmSpreadSheetTableItemGroups::Find(qint32 AIndex, bool ARecursive) const
{
    return FRoot->Find(AIndex, ARecursive);
}

TgmSpreadSheetTableItemGroup* TgmSpreadSheetTableItemGroups::FindAtLevel(qint32 AIndex, int ALevel) const
{
    if (ALevel < 0)
        return nullptr;
    TgmSpreadSheetTableItemGroup* group = FRoot.get();
    for (int level = 0; level <= ALevel && group; ++level)
        group = group->FChildren.Find(AIndex, false);
    return group;
}

TgmSpreadSheetTableItemGroup* TgmSpreadSheetTableItemGroups::FindByPath(const std::vector<int>& APath) const
{
    TgmSpreadSheetTableItemGroup* group = FRoot.get();
    for (int position : APath) {
        if (position < 0 || position >= group->Count())
            return nullptr;
        group = group->Items(position);
    }
    return group;
}

void TgmSpreadSheetTableItemGroups::Add(qint32 AIndex)
{
    Add(AIndex, AIndex);
}

void TgmSpreadSheetTableItemGroups::Add(qint32 AStartIndex, qint32 AFinishIndex)
{
    qint32 first = AStartIndex, last = AFinishIndex;
    ClampRange(FOwner, first, last);
    auto action = GroupAction(History(), gakAddGroup);
    auto lock = UpdateLock(this);
    // Each piece goes one level below the deepest group it starts in and
    // stops where that group, or the next of its children, begins or ends.
    for (qint64 start = first; start <= last;) {
        TgmSpreadSheetTableItemGroup* group = Find(qint32(start), true);
        if (!group)
            group = FRoot.get();
        const qint64 finish = OwnRunEnd(group, qint32(start), last);
        group->AddChild(qint32(start), qint32(finish));
        start = finish + 1;
    }
}

void TgmSpreadSheetTableItemGroups::Delete(qint32 AStartIndex, qint32 AFinishIndex)
{
    qint32 first = AStartIndex, last = AFinishIndex;
    ClampRange(FOwner, first, last);
    auto action = GroupAction(History(), gakDeleteGroup);
    auto lock = UpdateLock(this);
    // Every index leaves the deepest group holding it. The indexes that one
    // group holds directly form runs, each taken out in one step; indexes in
    // no group are skipped at once.
    for (qint64 start = first; start <= last;) {
        TgmSpreadSheetTableItemGroup* group = Find(qint32(start), true);
        if (!group) {
            TgmSpreadSheetTableItemGroup* next = FRoot->FChildren.FirstStartingAfter(qint32(start));
            if (!next)
                break;
            start = next->FStartIndex;
            continue;
        }
        const qint64 finish = OwnRunEnd(group, qint32(start), last);
        group->RemoveRange(qint32(start), qint32(finish));
        start = finish + 1;
    }
}

void TgmSpreadSheetTableItemGroups::DeleteAll()
{
    auto lock = UpdateLock(this);
    FRoot->DeleteAll();
}

void TgmSpreadSheetTableItemGroups::ExpandToLevel(int ALevel)
{
    auto lock = UpdateLock(this);
    auto action = GroupAction(History(), gakExpandGroup);
    for (int i = 0; i < Count(); ++i) {
        if (ALevel < 0)
            Items(i)->SetExpanded(false);
        else
            ExpandToLevel(Items(i), ALevel);
    }
}

// Bounded by the outline limit, like the tree.
void TgmSpreadSheetTableItemGroups::ExpandToLevel(TgmSpreadSheetTableItemGroup* AGroup, int ALevel)
{
    if (AGroup->Count() > 0 && ALevel > 0) {
        for (int i = 0; i < AGroup->Count(); ++i)
            ExpandToLevel(AGroup->Items(i), ALevel - 1);
        return;
    }
    for (int i = 0; i < AGroup->Count(); ++i)
        AGroup->Items(i)->SetExpanded(false);
    if (!AGroup->HasOwnItems())
        return;
    // The outermost first: a collapsed ancestor would keep the group shut.
    std::vector<TgmSpreadSheetTableItemGroup*> chain;
    for (TgmSpreadSheetTableItemGroup* g = AGroup; !g->IsRoot(); g = g->Parent())
        chain.push_back(g);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->SetExpanded(true);
}
