#pragma once
// Floating objects: pictures, shapes, text boxes and cell comments that lie
// above a worksheet's cells. Each is a container owned by its sheet's
// container list (TgmSpreadSheetTableView::Containers()), in z-order: index
// 0 is painted first, the last one on top.
//
// Position. A container keeps two anchor points and an anchor type instead
// of pixels, so that it follows its cells when rows and columns are resized,
// inserted or deleted. All pixels are sheet content pixels at 100 % zoom:
//   catAbsolute: AnchorPoint1.Offset is the top-left corner, AnchorPoint2's
//                offset the size; cells are not used.
//   catOneCell:  the top-left is AnchorPoint1.Cell's top-left plus its
//                offset; AnchorPoint2's offset is the size.
//   catTwoCell:  the top-left as for one cell; the bottom-right is
//                AnchorPoint2.Cell's top-left plus its offset.
// An offset is added on an axis only when it is negative or the cell is
// not collapsed on that axis (a hidden row or column ignores it).
// For angles near 90° and 270° the anchors describe the box as it lies on
// the sheet, i.e. the unrotated rectangle turned by 90° about its centre.
//
// Building one for a file reader or the program:
//   auto* picture = static_cast<TgmSpreadSheetPictureContainer*>(
//       sheet->Containers()->Add(TgmSpreadSheetPictureContainer::Class()));
//   picture->BeginUpdate();
//   picture->SetAnchorType(catTwoCell);
//   picture->AnchorPoint1()->SetCell(sheet->CreateCell(2, 1));
//   ...
//   picture->EndUpdate();
// or set absolute bounds through picture->Calculator()->UpdateAnchors().
//
// Undo. Adding and freeing an object are recorded by the list; every user
// change of an object runs inside BeginChanging/EndChanging, which records a
// snapshot of the object's whole record once per outermost bracket, so that
// one user change is one undo step. Commands find objects by their sheet and
// index, never by address.
//
// Comments are also entered in the list's comment index, keyed by the
// position of their cell (row * 2^32 + column). Operations that move cells
// (insert, delete) take the comments out of the index before and put them
// back after (UnregisterCommentContainer / RegisterCommentContainer); a
// lookup that meets an entry whose cell has moved since rebuilds the index.
//
// Left out on purpose: a comment's auto-size measures its text with the
// plain font metrics of its font, not with the layout's text element.

#include "platform/Geometry.h"
#include "platform/Set.h"
#include "spreadsheet/model/base/PersistentObject.h"

#include <QHash>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class TgmSpreadSheetCell;
class TgmSpreadSheetContainer;
class TgmSpreadSheetContainers;
class TgmSpreadSheetCommentContainer;
class TgmSpreadSheetHyperlink;
class TgmSpreadSheetTableView;
class TuiReader;
class TuiWriter;

enum TgmSpreadSheetContainerAnchorType : quint8 { catAbsolute, catOneCell, catTwoCell };

enum TgmSpreadSheetContainerRestriction : quint8 {
    crNoCrop,
    crNoMove,
    crNoResize,
    crNoRotation,
    crNoChangeAspectUsingCornerHandles
};
using TgmSpreadSheetContainerRestrictions = TuiSet<TgmSpreadSheetContainerRestriction, 8>;

enum TgmSpreadSheetContainerChange : quint8 { ccContent, ccAnchors, ccPosition, ccTransform, ccVisibility };
using TgmSpreadSheetContainerChanges = TuiSet<TgmSpreadSheetContainerChange, 8>;

// The version of a container record.
constexpr quint16 gmSpreadSheetContainerRecordVersion = 1;

// A class of floating object: its stored name and how to make one. The
// native format and the undo commands make objects by class.
struct TgmSpreadSheetContainerClass
{
    QString Name;
    std::unique_ptr<TgmSpreadSheetContainer> (*Create)(TgmCustomSpreadSheet*);
};

// The registered classes, by stored name; nullptr for an unknown name.
const TgmSpreadSheetContainerClass* gmSpreadSheetFindContainerClass(const QString& AName);

// The cell's reference text with its sheet, as the anchor errors name it.
QString gmSpreadSheetAnchorCellReference(const TgmSpreadSheetCell& ACell);

class TgmSpreadSheetContainerAnchorPoint
{
public:
    explicit TgmSpreadSheetContainerAnchorPoint(TgmSpreadSheetContainer* AOwner) : FOwner(AOwner) {}

    TgmSpreadSheetCell* Cell() const { return FCell; }
    // Raises EgmSpreadSheetError (sgmErrorInvalidAnchorCell) for a cell of
    // another sheet than the container's.
    void SetCell(TgmSpreadSheetCell* AValue);
    bool FixedToCell() const { return FFixedToCell; }
    void SetFixedToCell(bool AValue);
    QPoint Offset() const { return FOffset; }
    void SetOffset(const QPoint& AValue);

    void Assign(const TgmSpreadSheetContainerAnchorPoint& ASource);
    // Column and row are taken relative to AAnchor (the clipboard's paste
    // position); the cell is created on the container's sheet.
    void LoadFromStream(TuiReader& AReader, const QPoint& AAnchor = QPoint());
    void SaveToStream(TuiWriter& AWriter, const QPoint& AAnchor = QPoint()) const;

private:
    friend class TgmSpreadSheetContainer;
    void Changed();

    TgmSpreadSheetContainer* FOwner;
    TgmSpreadSheetCell* FCell = nullptr;
    bool FFixedToCell = true;
    QPoint FOffset;
};

class TgmSpreadSheetContainerTransform
{
public:
    explicit TgmSpreadSheetContainerTransform(TgmSpreadSheetContainer* AOwner) : FOwner(AOwner) {}

    bool FlipHorizontally() const { return FFlipHorizontally; }
    void SetFlipHorizontally(bool AValue);
    bool FlipVertically() const { return FFlipVertically; }
    void SetFlipVertically(bool AValue);
    // Degrees, clockwise. Outside an update the visible box stays where it
    // was: the anchors are re-made for the new angle.
    double RotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(double AValue);

    void Assign(const TgmSpreadSheetContainerTransform& ASource);
    void LoadFromStream(TuiReader& AReader);
    void SaveToStream(TuiWriter& AWriter) const;

private:
    void Changed();

    TgmSpreadSheetContainer* FOwner;
    bool FFlipHorizontally = false;
    bool FFlipVertically = false;
    double FRotationAngle = 0;
};

// Converts a container's anchors to pixel bounds and back.
class TgmSpreadSheetContainerCalculator
{
public:
    explicit TgmSpreadSheetContainerCalculator(TgmSpreadSheetContainer* AOwner) : FOwner(AOwner) {}
    virtual ~TgmSpreadSheetContainerCalculator() = default;
    TgmSpreadSheetContainerCalculator(const TgmSpreadSheetContainerCalculator&) = delete;
    TgmSpreadSheetContainerCalculator& operator=(const TgmSpreadSheetContainerCalculator&) = delete;

    TgmSpreadSheetContainer* Owner() const { return FOwner; }

    // The unrotated rectangle of the object (content pixels at 100 %).
    virtual TRect CalculateBounds() const;
    // The rectangle CalculateBounds gives for two-cell anchors at the cells
    // (ARow1, AColumn1) and (ARow2, AColumn2) with the offsets, without
    // making either cell: a reader places an object it does not anchor to
    // cells by the cells of its file. Empty without a sheet.
    TRect CalculateCellBounds(int ARow1, int AColumn1, const QPoint& AOffset1, int ARow2, int AColumn2,
                              const QPoint& AOffset2) const;
    // Re-makes the anchors (of the current type) for ABounds; a one- or
    // two-cell object without a sheet falls back to catAbsolute.
    virtual void UpdateAnchors(const TRect& ABounds);
    // After rows or columns were resized: APrevBounds is where the object
    // was before (see the container list's BeginResize).
    virtual void UpdateAnchorsAfterResize(const TRect& APrevBounds, bool AForce);
    // The cells under the two corners of ABounds (created when missing);
    // false without a sheet or when a corner lies before the first cell.
    virtual bool FindAnchorCells(const TRect& ABounds, TgmSpreadSheetCell*& ACell1, TgmSpreadSheetCell*& ACell2) const;
    // Turns ABounds by 90° about its centre when the angle is nearer to 90°
    // or 270° than to 0° or 180°.
    virtual TRect SwapBoundsForAngle(const TRect& ABounds, bool AInverse) const;

    // Moves the four edges by the deltas, keeping the object on the sheet.
    void ChangeBounds(int ADeltaLeft, int ADeltaTop, int ADeltaRight, int ADeltaBottom);
    // Grows (shrinks, negative) symmetrically by steps of 10 % of the size.
    void ResizeByStep(int AHorizontalSteps, int AVerticalSteps);
    // ABounds shifted so that the object's box on the screen stays inside
    // the sheet's content area.
    TRect CheckBounds(const TRect& ABounds) const;
    // The sheet's content area (origin to the far corner of the last cell);
    // empty without a sheet.
    TRect GetContentBounds() const;

private:
    // The object's rectangle from its unturned corners.
    TRect CornersToBounds(const QPoint& ATopLeft, const QPoint& ABottomRight) const;

    TgmSpreadSheetContainer* FOwner;
};

// The content object of a container (shape, picture, text box): any change
// reaches the container through OnChange.
class TgmSpreadSheetCustomDrawingObject : public TgmSpreadSheetPersistentObject
{
public:
    using TgmSpreadSheetPersistentObject::TgmSpreadSheetPersistentObject;
    ~TgmSpreadSheetCustomDrawingObject() override { FIsDestroying = true; }

    virtual void Changed()
    {
        if (!FIsDestroying && OnChange)
            OnChange();
    }
    std::function<void()> OnChange;

protected:
    bool FIsDestroying = false;
};

class TgmSpreadSheetContainer : public TgmSpreadSheetPersistentObject
{
public:
    explicit TgmSpreadSheetContainer(TgmCustomSpreadSheet* ASpreadSheet);
    ~TgmSpreadSheetContainer() override;

    static const TgmSpreadSheetContainerClass& Class();
    virtual const TgmSpreadSheetContainerClass& GetClass() const { return Class(); }
    // Makes the owned parts; called once, right after construction.
    virtual void CreateSubClasses();

    // Parts
    TgmSpreadSheetContainerAnchorPoint* AnchorPoint1() const { return FAnchorPoint1.get(); }
    TgmSpreadSheetContainerAnchorPoint* AnchorPoint2() const { return FAnchorPoint2.get(); }
    void SetAnchorPoint1(const TgmSpreadSheetContainerAnchorPoint& AValue) { FAnchorPoint1->Assign(AValue); }
    void SetAnchorPoint2(const TgmSpreadSheetContainerAnchorPoint& AValue) { FAnchorPoint2->Assign(AValue); }
    TgmSpreadSheetContainerTransform* Transform() const { return FTransform.get(); }
    void SetTransform(const TgmSpreadSheetContainerTransform& AValue) { FTransform->Assign(AValue); }
    TgmSpreadSheetContainerCalculator* Calculator() const { return FCalculator.get(); }

    // Properties
    TgmSpreadSheetContainerAnchorType AnchorType() const { return FAnchorType; }
    void SetAnchorType(TgmSpreadSheetContainerAnchorType AValue);
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& AValue);
    const QString& Name() const { return FName; }
    void SetName(const QString& AValue);
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& AValue);
    TgmSpreadSheetContainerRestrictions Restrictions() const { return FRestrictions; }
    void SetRestrictions(TgmSpreadSheetContainerRestrictions AValue);
    bool Visible() const { return FVisible; }
    // Hiding takes the focus away first.
    void SetVisible(bool AValue);
    // The object's hyperlink (of the sheet's hyperlinks, but kept by the
    // object, not in the sheet's list of cell hyperlinks); nullptr for none.
    TgmSpreadSheetHyperlink* Hyperlink() const { return FHyperlink.get(); }
    // A new hyperlink for the object (replacing one it had); with
    // AValue nullptr the object loses its hyperlink.
    TgmSpreadSheetHyperlink* SetHyperlink(const TgmSpreadSheetHyperlink* AValue);
    TgmSpreadSheetTableView* Parent() const { return FParent; }
    // Moves the object to another sheet's list (on top), keeping its bounds.
    void SetParent(TgmSpreadSheetTableView* AValue);
    // Position in the sheet's list; -1 without a sheet. The setter clamps,
    // records the change and moves the object.
    int Index() const;
    void SetIndex(int AValue);
    void BringToFront();
    void SendToBack();
    // The sheet's focused object is this one.
    bool Focused() const;

    // Capabilities
    virtual bool CanFocusViaKeyboard() const { return Visible(); }
    virtual bool CanClone() const { return true; }
    bool CanMove() const;
    bool CanResize() const;
    bool CanRotate() const;
    virtual bool SupportsTransform() const { return true; }
    virtual bool KeepsAspectRatio() const { return FRestrictions.Contains(crNoChangeAspectUsingCornerHandles); }
    // Either anchor is bound to ACell.
    virtual bool IsCellUsed(const TgmSpreadSheetCell* ACell) const;
    // ACell is about to be freed: an anchor bound to it lets go, the
    // object keeping its place (a comment frees itself instead).
    virtual void BeforeCellRemoved(TgmSpreadSheetCell* ACell);

    // Change brackets
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }
    // BeginUpdate, and at the outermost level one undo step with a snapshot
    // of the object as it is now.
    void BeginChanging();
    void EndChanging();
    virtual void Changed(TgmSpreadSheetContainerChanges AChanges);

    // Copies everything but the sheet, as one change.
    void Assign(const TgmSpreadSheetContainer& ASource);

    // The whole record: anchor type, version, the base fields and the
    // kind's own. AContent includes bulky content (pictures, text).
    void LoadFromStream(TuiReader& AReader, bool AContent);
    virtual void SaveToStream(TuiWriter& AWriter, bool AContent) const;
    // The record after its anchor type and version words.
    virtual void DoLoadFromStream(TuiReader& AReader, quint16 AVersion, bool AContent);

protected:
    virtual std::unique_ptr<TgmSpreadSheetContainerCalculator> CreateCalculator();
    virtual void DoAssign(const TgmSpreadSheetContainer& ASource);
    virtual void DoChanged(TgmSpreadSheetContainerChanges AChanges);
    virtual void ApplyParent(TgmSpreadSheetTableView* AParent);
    // The base fields of the record from the first anchor point on, with
    // anchor cells relative to AAnchor.
    void SaveBaseFields(TuiWriter& AWriter, const QPoint& AAnchor) const;
    void LoadBaseFields(TuiReader& AReader, const QPoint& AAnchor);

private:
    friend class TgmSpreadSheetContainers;
    // Takes the focus away when this object has it.
    void Unfocus();

    std::unique_ptr<TgmSpreadSheetContainerAnchorPoint> FAnchorPoint1;
    std::unique_ptr<TgmSpreadSheetContainerAnchorPoint> FAnchorPoint2;
    TgmSpreadSheetContainerAnchorType FAnchorType = catAbsolute;
    std::unique_ptr<TgmSpreadSheetContainerCalculator> FCalculator;
    TgmSpreadSheetContainerChanges FChanges;
    QString FDescription;
    QString FName;
    TgmSpreadSheetTableView* FParent = nullptr;
    TgmSpreadSheetContainerRestrictions FRestrictions;
    QString FTitle;
    std::unique_ptr<TgmSpreadSheetContainerTransform> FTransform;
    int FUpdateCount = 0;
    int FChangingCount = 0;
    // The outermost BeginChanging opened an undo step.
    bool FChangingRecorded = false;
    std::unique_ptr<TgmSpreadSheetHyperlink> FHyperlink;
    bool FVisible = true;
};

// The key of a cell position in the comment index.
constexpr qint64 gmSpreadSheetCommentKey(int ARow, int AColumn)
{
    return (qint64(ARow) << 32) + qint64(AColumn);
}

// A sheet's floating objects in z-order, with the index of its comments.
class TgmSpreadSheetContainers
{
public:
    explicit TgmSpreadSheetContainers(TgmSpreadSheetTableView* AOwner) : FOwner(AOwner) {}
    // Frees the objects without recording anything.
    ~TgmSpreadSheetContainers();
    TgmSpreadSheetContainers(const TgmSpreadSheetContainers&) = delete;
    TgmSpreadSheetContainers& operator=(const TgmSpreadSheetContainers&) = delete;

    TgmSpreadSheetTableView* Owner() const { return FOwner; }
    int Count() const { return int(FItems.size()); }
    // Raises EuiArgumentOutOfRange outside 0..Count-1.
    TgmSpreadSheetContainer* Items(int AIndex) const;
    TgmSpreadSheetContainer* operator[](int AIndex) const { return Items(AIndex); }
    int IndexOf(const TgmSpreadSheetContainer* AItem) const;

    // A new object of the class on top of the others (recorded for undo).
    TgmSpreadSheetContainer* Add(const TgmSpreadSheetContainerClass& AClass);
    // A new comment for ACell at its default place (ACell may be nullptr:
    // the caller binds it later). A failure frees the new comment.
    TgmSpreadSheetCommentContainer* AddCommentContainer(TgmSpreadSheetCell* ACell);
    // Frees the object (recorded for undo).
    void Delete(TgmSpreadSheetContainer* AItem);
    // Frees every object without recording anything.
    void Clear();

    // The first object named so, regardless of case; an empty name finds
    // nothing.
    TgmSpreadSheetContainer* FindByName(const QString& AName) const;
    TgmSpreadSheetContainer* GetFirstVisibleContainer() const;
    TgmSpreadSheetContainer* GetLastVisibleContainer() const;
    TgmSpreadSheetContainer* GetNextVisibleContainer(const TgmSpreadSheetContainer* ACurrent) const;
    TgmSpreadSheetContainer* GetPrevVisibleContainer(const TgmSpreadSheetContainer* ACurrent) const;
    bool IsCellUsed(const TgmSpreadSheetCell* ACell) const;
    // Every cell an object is anchored to or a comment belongs to.
    std::unordered_set<const TgmSpreadSheetCell*> UsedCells() const;
    // Every object, last first, before the cell is freed.
    void BeforeCellRemoved(TgmSpreadSheetCell* ACell);
    // An object's anchor or comment cell changed: the set of cells objects
    // hold is gathered again at the next cell removal.
    void CellUseChanged() { FUsedCellsCache.reset(); }

    // Comments
    // The comment of the cell at the position (the top-left cell of its
    // merged area, except while an undo or redo runs); nullptr for none.
    TgmSpreadSheetCommentContainer* FindCommentContainer(int ARow, int AColumn) const;
    TgmSpreadSheetCommentContainer* FindCommentContainer(const TgmSpreadSheetCell* ACell) const;
    // The comment of exactly this cell, one inside a merged area too: a file
    // describes each note by its own cell.
    TgmSpreadSheetCommentContainer* FindCellCommentContainer(int ARow, int AColumn) const;
    // The next comment in row-major order after (AForward) or before the
    // position; (-1, -1) searches from before the first cell.
    TgmSpreadSheetCommentContainer* FindNextCommentContainer(int ARow, int AColumn, bool AForward) const;
    // Calls AProc for every comment (whose cell lies in AArea, when given)
    // until it answers false.
    void EnumCommentContainers(const std::function<bool(TgmSpreadSheetCommentContainer*)>& AProc) const;
    void EnumCommentContainers(const TRect& AArea,
                               const std::function<bool(TgmSpreadSheetCommentContainer*)>& AProc) const;
    int CommentCount() const { return int(FComments.size()); }

    // The sheet's focused object (the one the keyboard moves), or nullptr.
    // A hidden object shows while it has the focus; that is the view's
    // state, not the document's, so it neither marks the workbook modified
    // nor enters the undo history.
    TgmSpreadSheetContainer* Focused() const { return FFocused; }
    void SetFocused(TgmSpreadSheetContainer* AValue);
    // The hidden comment shown while the mouse rests on its cell, or
    // nullptr; view state like the focus.
    TgmSpreadSheetContainer* Hinted() const { return FHinted; }
    void SetHinted(TgmSpreadSheetContainer* AValue);
    // Whether the sheet shows the object: visible, focused or hinted.
    bool IsShown(const TgmSpreadSheetContainer* AItem) const;
    void RegisterCommentContainer(TgmSpreadSheetCommentContainer* AComment);
    void UnregisterCommentContainer(TgmSpreadSheetCommentContainer* AComment);

    // Around a resize of rows or columns: the objects' bounds before it
    // (nestable; the outermost pair stores and re-applies them).
    void BeginResize();
    void EndResize();

private:
    friend class TgmSpreadSheetContainer;
    friend class TgmSpreadSheetHistoryCustomContainerCommand;

    // Without recording: takes the object out, or puts it in at AIndex
    // (clamped), with the comment index kept.
    std::unique_ptr<TgmSpreadSheetContainer> Extract(TgmSpreadSheetContainer* AItem);
    void Insert(std::unique_ptr<TgmSpreadSheetContainer> AItem, int AIndex);
    void Move(TgmSpreadSheetContainer* AItem, int AIndex);
    // Rebuilds the comment index from the comments' cells.
    void RebuildCommentIndex() const;
    TgmSpreadSheetCommentContainer* TryGetCommentContainer(qint64 AKey) const;
    void IndexComment(TgmSpreadSheetCommentContainer* AComment) const;
    void Changed();

    TgmSpreadSheetTableView* FOwner;
    std::vector<std::unique_ptr<TgmSpreadSheetContainer>> FItems;
    mutable QHash<qint64, TgmSpreadSheetCommentContainer*> FComments;
    // The key each comment was entered under, so that taking one out does
    // not scan the index (loading thousands of comments stays linear).
    mutable QHash<const TgmSpreadSheetCommentContainer*, qint64> FCommentKeys;
    // Most freed cells hold no object; without this set every freed cell
    // asked every object, and packing a sheet with thousands of comments
    // after a load was quadratic. It may hold more cells than are used, never
    // fewer: every change that makes a cell used resets it.
    std::optional<std::unordered_set<const TgmSpreadSheetCell*>> FUsedCellsCache;
    QHash<const TgmSpreadSheetContainer*, TRect> FBoundsStorage;
    int FBoundsStorageLockCount = 0;
    TgmSpreadSheetContainer* FFocused = nullptr;
    TgmSpreadSheetContainer* FHinted = nullptr;
};
