#pragma once
// The sheet base. Every sheet belongs to one workbook, has a caption unique in
// the workbook (ignoring case), a visibility and a position, its own nestable
// update lock and its own pending change flags, and owns the parts through
// which it is shown and operated: options, layout and controller.
//
// Layout and controller are bases here: the sheet view fills them in. The
// floating-object list and the hit test join the sheet with their own code.

#include "platform/Geometry.h"
#include "platform/Persistent.h"
#include "spreadsheet/model/base/Changes.h"
#include "spreadsheet/model/references/ObjectLink.h"
#include "spreadsheet/model/base/PersistentObject.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class TgmSpreadSheetCustomView;
class TgmSpreadSheetFormatSettings;

class TgmSpreadSheetCustomHitTest;
class TuiCanvas;

// The layout of a sheet. A layout is lazy: a change only marks it dirty, and
// it is recalculated completely before it is painted or queried. The sheet
// view derives the real layouts from it; a sheet without one (a headless
// workbook) keeps this empty base.
//
// Coordinates are unzoomed pixels at 96 dpi: the zoom is applied when
// painting and taken off mouse points.
class TgmSpreadSheetCustomViewViewInfo : public TgmSpreadSheetViewPersistentObject
{
public:
    using TgmSpreadSheetViewPersistentObject::TgmSpreadSheetViewPersistentObject;
    ~TgmSpreadSheetCustomViewViewInfo() override = default;

    bool IsDirty() const { return FIsDirty; }
    // True only marks the layout; False (when it was dirty) calculates it
    // and repaints the sheet.
    void SetIsDirty(bool value);
    // Calculates a dirty layout and repaints the sheet.
    void Validate();
    int RecalculationCount() const { return FRecalculationCount; }
    bool IsRightToLeftLayout() const { return FIsRightToLeftLayout; }

    // Calculates, then repaints the sheet when it is the active one.
    virtual void Recalculate();
    // Lays the sheet out as a whole. A failure on the way leaves the layout
    // dirty, so that a half-built layout is never painted or queried.
    void Calculate();
    const TRect& Bounds() const { return FBounds; }

    virtual void Clear() {}
    virtual void Draw(TuiCanvas& ACanvas) {}
    virtual void InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest) {}
    virtual void InitScrollBarsParameters() {}
    virtual void UpdateState() {}
    virtual QPoint GetContentOrigin() const { return QPoint(0, 0); }
    // The first and last laid-out rows and columns (inclusive edges, the
    // frozen part included); False when the layout does not know them.
    virtual bool GetVisibleArea(TRect& AArea)
    {
        Q_UNUSED(AArea);
        return false;
    }

    // Where the scrollable part is scrolled to: the first column right of
    // the frozen columns and the first row below the frozen rows (without
    // frozen ones, the first shown). Always past the frozen part and within
    // the sheet. A layout that shows nothing keeps what it is given, so that
    // a file read and saved without a window keeps its scroll position.
    virtual int FirstScrollableColumn() const;
    virtual int FirstScrollableRow() const;
    virtual void SetFirstScrollableColumn(int AValue);
    virtual void SetFirstScrollableRow(int AValue);
    // The frozen rows (AVertical) or columns changed: the scrollable part
    // starts right after them again.
    void ResetFirstScrollable(bool AVertical) { (AVertical ? FFirstScrollableRow : FFirstScrollableColumn) = 0; }

protected:
    // The sheet's last frozen row (AVertical) or column; -1 for none and for
    // a sheet that has no frozen panes.
    int FrozenIndex(bool AVertical) const;
    // AValue moved past the frozen part AFrozen and kept within the sheet.
    static int ClampFirstScrollable(bool AVertical, int AValue, int AFrozen);
    // The stored first scrollable column and row; a derived layout may
    // answer from its visible cells on an axis that is not frozen.
    int FFirstScrollableColumn = 0;
    int FFirstScrollableRow = 0;

    virtual void ApplyRightToLeftLayout();
    virtual void BeforeCalculate() {}
    virtual void CalculateViewParams() {}
    virtual void DoCalculate() {}
    // Mirrors every rectangle horizontally inside AClientBounds.
    virtual void RightToLeftConversion(const TRect& AClientBounds) { Q_UNUSED(AClientBounds); }
    void SetLayoutBounds(const TRect& ABounds) { FBounds = ABounds; }

private:
    bool FCalculating = false;
    bool FIsDirty = true;
    bool FIsRightToLeftLayout = false;
    int FRecalculationCount = 0;
    TRect FBounds;
};

// Keyboard and mouse handling of a sheet; the sheet view's controllers derive
// from it.
class TgmSpreadSheetCustomViewController : public TgmSpreadSheetViewPersistentObject
{
public:
    using TgmSpreadSheetViewPersistentObject::TgmSpreadSheetViewPersistentObject;
    // The focus moved (another cell, sheet or control): an open editor commits.
    virtual void FocusChanged() {}

    // Undo and redo hooks of the workbook's history: a sheet may take a step
    // over (an open in-place editor undoes its own typing; True: done) and
    // report its own counts of steps meanwhile.
    virtual void UpdateUndoActionCount(int& /*ACount*/) {}
    virtual void UpdateRedoActionCount(int& /*ACount*/) {}
    virtual bool Undo(int /*ACount*/) { return false; }
    virtual bool Redo(int /*ACount*/) { return false; }

    // What the sheet's selection and operations ask of the controller.
    // The veto on moving the focus to a cell.
    virtual bool CanFocusCell(int /*AColumn*/, int /*ARow*/) { return true; }
    // Scrolls the cell into view.
    virtual void MakeVisible(int /*ARow*/, int /*AColumn*/) {}
    // True while the in-place editor is open.
    virtual bool IsEditing() const { return false; }
};

// Makes the controller of a sheet; the sheet view installs one (nullptr: the
// sheets keep the idle base).
using TgmSpreadSheetControllerFactory =
    std::function<std::unique_ptr<TgmSpreadSheetCustomViewController>(TgmSpreadSheetCustomView* AView)>;

// The option objects of a sheet: their changes become the sheet's change
// flags, always with sscModified.
class TgmSpreadSheetCustomViewOptions : public TuiLockablePersistent
{
public:
    explicit TgmSpreadSheetCustomViewOptions(TgmSpreadSheetCustomView* view) : FView(view) {}

    TgmSpreadSheetCustomView* View() const { return FView; }
    void AddChanges(TgmSpreadSheetChanges changes);
    // Adds flags without processing them: they wait for the next change
    // processing (a cell made on the way to a setter that reports anyway).
    void MarkChanges(TgmSpreadSheetChanges changes) { FChanges += changes; }
    void LayoutChanged() { AddChanges({sscLayout}); }
    virtual void ChangeScale(int multiplier, int divider) {}

protected:
    void DoChanged() override;

private:
    TgmSpreadSheetCustomView* FView;
    TgmSpreadSheetChanges FChanges;
};

// What is wrong with a typed sheet name.
enum TgmSpreadSheetCaptionProblem : quint8 { scpNone, scpEmpty, scpTooLong, scpInvalidCharacter, scpDuplicate };
// The longest sheet name the file formats keep.
inline constexpr int gmSpreadSheetMaxSheetCaptionLength = 31;

class TgmSpreadSheetCustomView : public TgmSpreadSheetPersistentObject, public TgmSpreadSheetLinkTarget
{
public:
    explicit TgmSpreadSheetCustomView(TgmCustomSpreadSheet* owner);
    ~TgmSpreadSheetCustomView() override;

    // Creates the owned parts; called once, right after construction, so that
    // the factories of derived sheets take effect.
    virtual void CreateSubClasses();

    // Caption
    const QString& Caption() const { return FCaption; }
    // Cleans and sets the caption; a caption another sheet has (ignoring case)
    // raises the silent abort and keeps the old caption.
    void SetCaption(const QString& value);
    // Why a name the user typed cannot become this sheet's caption, checked
    // before SetCaption cleans it; scpNone when it can.
    TgmSpreadSheetCaptionProblem CheckCaption(const QString& value) const;
    // The message of a problem (empty for scpNone).
    static QString CaptionProblemText(TgmSpreadSheetCaptionProblem AProblem);
    bool IsCaptionTextDelimited() const { return FIsCaptionTextDelimited; }

    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    int Index() const;
    void SetIndex(int value);
    bool Active() const;
    void SetActive(bool value);

    // The control's client bounds for a visible sheet, (-1,-1,-1,-1) otherwise.
    QRect Bounds() const;
    TgmSpreadSheetFormatSettings* FormatSettings() const;

    // Update lock and change flags
    void BeginUpdate() { ++FLockCount; }
    void EndUpdate();
    void AddChanges(TgmSpreadSheetChanges changes);
    // Adds flags without processing them: they wait for the next change
    // processing (a cell made on the way to a setter that reports anyway).
    void MarkChanges(TgmSpreadSheetChanges changes) { FChanges += changes; }
    void CheckChanges();
    TgmSpreadSheetChanges Changes() const { return FChanges; }
    bool IsDestroying() const;
    bool IsLocked() const;

    virtual void LayoutChanged() { AddChanges({sscLayout}); }
    virtual void ChangeScale(int multiplier, int divider);
    virtual void DataChanged() {}
    virtual bool IsRightToLeft() const { return false; }
    virtual void Loaded() { FChanges.Exclude(sscModified); }
    virtual void RecalculateBestFit() {}
    // Fits the rows whose content changed since they were last fitted (a view
    // does it as it lays out; a save must not wait for one).
    virtual void CheckBestFit() {}
    virtual void SelectionChanged();
    virtual void Pack() {}
    virtual QPoint GetContentOrigin() const { return QPoint(0, 0); }
    virtual int GetZoomFactor() const;
    virtual bool CanEditContainers() const { return true; }
    void Invalidate();
    virtual void InvalidateRect(const QRect& r);

    // Called by the workbook before the sheet is destroyed.
    virtual void BeforeDestruction();

    TgmSpreadSheetCustomViewOptions* Options() const { return FOptions.get(); }
    TgmSpreadSheetCustomViewViewInfo* ViewInfo() const { return FViewInfo.get(); }
    // Puts another layout in place (the sheet view installs its own); the
    // new one starts dirty.
    void SetViewInfo(std::unique_ptr<TgmSpreadSheetCustomViewViewInfo> AViewInfo);
    TgmSpreadSheetCustomViewController* Controller() const { return FController.get(); }
    // Puts another controller in place (the sheet view installs its own).
    void SetController(std::unique_ptr<TgmSpreadSheetCustomViewController> AController);
    TuiScaleFactor* ScaleFactor() const { return FScaleFactor.get(); }
    // The link that formula references to this sheet hold; it reports the
    // invalid-object placeholder once the sheet is destroyed.
    TgmSpreadSheetObjectLinkRef ReferenceLink() const
    {
        return FReferenceLinkHost ? FReferenceLinkHost->Link() : TgmSpreadSheetInvalidObject::Link();
    }

    int MergeCellStylesLockCount() const { return FMergeCellStylesLockCount; }
    void BeginMergeCellStyles() { ++FMergeCellStylesLockCount; }
    void EndMergeCellStyles() { --FMergeCellStylesLockCount; }

protected:
    virtual void ProcessChanges();
    virtual void ValidateCaption();
    virtual std::unique_ptr<TgmSpreadSheetCustomViewOptions> CreateOptions();
    virtual std::unique_ptr<TgmSpreadSheetCustomViewViewInfo> CreateViewInfo();
    virtual std::unique_ptr<TgmSpreadSheetCustomViewController> CreateController();
    virtual void DestroySubClasses();
    void RemoveChanges(TgmSpreadSheetChanges changes) { FChanges -= changes; }

private:
    QString FCaption;
    TgmSpreadSheetChanges FChanges;
    std::unique_ptr<TgmSpreadSheetCustomViewController> FController;
    bool FIsCaptionTextDelimited = false;
    bool FIsDestroying = false;
    int FLockCount = 0;
    std::unique_ptr<TgmSpreadSheetCustomViewOptions> FOptions;
    std::unique_ptr<TgmSpreadSheetObjectLinkHost> FReferenceLinkHost;
    std::unique_ptr<TuiScaleFactor> FScaleFactor;
    int FScaleFactorListener = 0;
    std::unique_ptr<TgmSpreadSheetCustomViewViewInfo> FViewInfo;
    bool FVisible = true;
    int FMergeCellStylesLockCount = 0;
};

// Holds a sheet's update lock for its lifetime: the changes made meanwhile are
// processed once, when it ends (also when it ends by an exception).
class TgmSpreadSheetViewUpdateLock
{
public:
    explicit TgmSpreadSheetViewUpdateLock(TgmSpreadSheetCustomView* AView)
        : FView(AView), FUncaught(std::uncaught_exceptions())
    {
        FView->BeginUpdate();
    }
    // While an exception unwinds, one from EndUpdate (the changes' own
    // errors, such as a circular reference) would end the program: it is
    // dropped then, and the first failure is the one the caller hears of.
    ~TgmSpreadSheetViewUpdateLock() noexcept(false)
    {
        if (std::uncaught_exceptions() > FUncaught) {
            try {
                FView->EndUpdate();
            } catch (...) {
            }
            return;
        }
        FView->EndUpdate();
    }
    TgmSpreadSheetViewUpdateLock(const TgmSpreadSheetViewUpdateLock&) = delete;
    TgmSpreadSheetViewUpdateLock& operator=(const TgmSpreadSheetViewUpdateLock&) = delete;

private:
    TgmSpreadSheetCustomView* FView;
    int FUncaught;
};

// A function that creates a sheet of one kind for a workbook (the "view class"
// given to AddSheet and InsertSheet).
using TgmSpreadSheetCustomViewClass = std::unique_ptr<TgmSpreadSheetCustomView> (*)(TgmCustomSpreadSheet* owner);
