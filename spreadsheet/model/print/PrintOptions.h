#pragma once
// The page setup of a sheet, in option groups that the sheet's print options
// (TgmSpreadSheetTableViewOptionsPrint) own: page (scaling, orientation,
// margins, paper), manual page breaks, printing switches and the printed
// source (print area, repeated rows and columns, grid lines, headings,
// comments, error display). The header and footer group is in
// HeaderFooterOptions.h.
//
// Every group is a plain settings object with "assigned" flags and defaults
// that file formats, the Page Setup dialog, the print-area painting and the
// printing link read and write. Each group reports its changes to the handler
// it was created with; a group's own Assign and Reset report once. A group is
// in its reset state after construction and reports nothing while being built.
//
// Left out on purpose: storing the groups (the native format writes their
// fields in its own record), and any printer access.

#include "platform/DefaultBoolean.h"
#include "platform/Geometry.h"
#include "platform/Persistent.h"
#include "platform/PersistentPoint.h"

#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

enum TgmSpreadSheetTableViewOptionsPrintPageOrientation : quint8 { oppoDefault, oppoLandscape, oppoPortrait };
enum TgmSpreadSheetTableViewOptionsPrintPageScaleMode : quint8 { oppsmDefault, oppsmAdjustToScale, oppsmFitToPage };
enum TgmSpreadSheetTableViewOptionsPrintPrintingPageOrder : quint8 { opppDefault, opppDownThenOver, opppOverThenDown };
enum TgmSpreadSheetTableViewOptionsPrintSourceCellComments : quint8 { psccAsDisplayed, psccAtEnd, psccNone };
enum TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication : quint8 {
    pseiDefault,
    pseiBlank,
    pseiDash,
    pseiDisplayText,
    pseiNA
};

// Handler of a group's changes; called with the sender given at construction.
using TgmSpreadSheetTableViewOptionsPrintChangeEvent = std::function<void(TuiPersistent* ASender)>;

// Base of the print option groups: the change event, a change lock that
// gathers the changes of one operation into one report, Reset and Assign.
class TgmSpreadSheetTableViewOptionsPrintCustomPersistent : public TuiPersistent
{
public:
    // ASender is passed to AChangeHandler; nullptr stands for the group itself.
    TgmSpreadSheetTableViewOptionsPrintCustomPersistent(TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler,
                                                        TuiPersistent* ASender);

    // Copies a group of the same class (reporting once when anything
    // changed); any other source is ignored.
    void Assign(const TuiPersistent& ASource) override;
    // Back to the defaults, reported once.
    void Reset();

    // Changes made between these report once, at the outermost EndChange.
    void BeginChange() { ++FChangeLockCount; }
    void EndChange();

protected:
    // Sets the defaults through the setters. Every concrete group calls
    // InitializeDefaults at the end of its constructor.
    virtual void DoReset() = 0;
    // Copies ASource, which is of this group's class.
    virtual void DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource) = 0;
    // Reports a change, or keeps it for EndChange while locked.
    virtual void Changed();
    // The handler given to owned objects: their changes are this group's.
    void ChildChanged() { Changed(); }
    TgmSpreadSheetTableViewOptionsPrintChangeEvent ChildChangeHandler();

    // Resets without reporting (construction).
    void InitializeDefaults();

    // Stores AValue and reports a change when it differs from AField.
    template <typename T>
    void SetField(T& AField, T AValue)
    {
        if (AField == AValue)
            return;
        AField = AValue;
        Changed();
    }

private:
    TgmSpreadSheetTableViewOptionsPrintChangeEvent FOnChange;
    TuiPersistent* FSender;
    int FChangeLockCount = 0;
    bool FChangePending = false;
};

// A group with an Assigned flag: whether its settings were given at all, as
// opposed to left at the defaults. Setting a value assigns the group.
class TgmSpreadSheetTableViewOptionsPrintAssignablePersistent
    : public TgmSpreadSheetTableViewOptionsPrintCustomPersistent
{
public:
    using TgmSpreadSheetTableViewOptionsPrintCustomPersistent::TgmSpreadSheetTableViewOptionsPrintCustomPersistent;

    bool Assigned() const { return FAssigned; }
    void SetAssigned(bool AValue) { SetField(FAssigned, AValue); }

protected:
    // Stores AValue and assigns the group, in one report that comes also for
    // an equal value.
    template <typename T>
    void SetAssignedField(T& AField, T AValue)
    {
        BeginChange();
        AField = AValue;
        Changed();
        SetAssigned(true);
        EndChange();
    }

private:
    bool FAssigned = false;
};

// A rectangle of cells (Left, Top = first column and row; Right, Bottom =
// last, inclusive) with an Assigned flag: setting the rectangle assigns it.
class TgmSpreadSheetTableViewOptionsPrintRect : public TgmSpreadSheetTableViewOptionsPrintAssignablePersistent
{
public:
    TgmSpreadSheetTableViewOptionsPrintRect(TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler,
                                            TuiPersistent* ASender);

    const TRect& Rect() const { return FRect; }
    int Left() const { return FRect.Left; }
    int Top() const { return FRect.Top; }
    int Right() const { return FRect.Right; }
    int Bottom() const { return FRect.Bottom; }

    void SetRect(const TRect& AValue);
    void SetLeft(int AValue);
    void SetTop(int AValue);
    void SetRight(int AValue);
    void SetBottom(int AValue);

protected:
    void DoReset() override;
    void DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource) override;

private:
    TRect FRect;
};

// The six page margins. The numbers are kept in the unit of whoever sets
// them (the file formats and the Page Setup dialog agree on it).
class TgmSpreadSheetTableViewOptionsPrintPageMargins : public TgmSpreadSheetTableViewOptionsPrintAssignablePersistent
{
public:
    // Indexes of Margin and SetMargin.
    static constexpr int mFooter = 0, mHeader = 1, mBottom = 2, mLeft = 3, mRight = 4, mTop = 5, mCount = 6;

    TgmSpreadSheetTableViewOptionsPrintPageMargins(TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler,
                                                   TuiPersistent* ASender);

    double Margin(int AIndex) const;
    // Sets Assigned, stores the value and reports.
    void SetMargin(int AIndex, double AValue);
    double Footer() const { return FMargins[mFooter]; }
    double Header() const { return FMargins[mHeader]; }
    double Bottom() const { return FMargins[mBottom]; }
    double Left() const { return FMargins[mLeft]; }
    double Right() const { return FMargins[mRight]; }
    double Top() const { return FMargins[mTop]; }
    void SetFooter(double AValue) { SetMargin(mFooter, AValue); }
    void SetHeader(double AValue) { SetMargin(mHeader, AValue); }
    void SetBottom(double AValue) { SetMargin(mBottom, AValue); }
    void SetLeft(double AValue) { SetMargin(mLeft, AValue); }
    void SetRight(double AValue) { SetMargin(mRight, AValue); }
    void SetTop(double AValue) { SetMargin(mTop, AValue); }

protected:
    void DoReset() override;
    void DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource) override;

private:
    double FMargins[mCount] = {};
};

// The paper: a paper-size code of the printing system (1 Letter, 9 A4, ...;
// 256 a custom size) or a custom size.
class TgmSpreadSheetTableViewOptionsPrintPagePaper : public TgmSpreadSheetTableViewOptionsPrintAssignablePersistent
{
public:
    static constexpr int CustomSizeID = 256;
    static constexpr int MaxSizeID = 118;

    TgmSpreadSheetTableViewOptionsPrintPagePaper(TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler,
                                                 TuiPersistent* ASender);

    int SizeID() const { return FSizeID; }
    // Sets Assigned; 256 is kept, anything else is limited to 0..118.
    void SetSizeID(int AValue);
    // Changing the custom size assigns the paper and sets SizeID to 0.
    TuiPointF& CustomSize() { return FCustomSize; }
    const TuiPointF& CustomSize() const { return FCustomSize; }
    void SetCustomSize(const TuiPointF& AValue) { FCustomSize.Assign(AValue); }

protected:
    void DoReset() override;
    void DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource) override;

private:
    void CustomSizeChanged();

    TuiPointF FCustomSize;
    int FSizeID = 0;
};

class TgmSpreadSheetTableViewOptionsPrintPage : public TgmSpreadSheetTableViewOptionsPrintCustomPersistent
{
public:
    static constexpr int MinScale = 10;
    static constexpr int MaxScale = 400;

    TgmSpreadSheetTableViewOptionsPrintPage(TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler,
                                            TuiPersistent* ASender);

    quint32 FirstPageNumber() const { return FFirstPageNumber; }
    quint32 FitToHeight() const { return FFitToHeight; }
    quint32 FitToWidth() const { return FFitToWidth; }
    TgmSpreadSheetTableViewOptionsPrintPageOrientation Orientation() const { return FOrientation; }
    int Scale() const { return FScale; }
    TgmSpreadSheetTableViewOptionsPrintPageScaleMode ScaleMode() const { return FScaleMode; }
    TgmSpreadSheetTableViewOptionsPrintPageMargins& Margins() { return *FMargins; }
    const TgmSpreadSheetTableViewOptionsPrintPageMargins& Margins() const { return *FMargins; }
    TgmSpreadSheetTableViewOptionsPrintPagePaper& Paper() { return *FPaper; }
    const TgmSpreadSheetTableViewOptionsPrintPagePaper& Paper() const { return *FPaper; }

    void SetFirstPageNumber(quint32 AValue) { SetField(FFirstPageNumber, AValue); }
    // Stores the page count and switches to fitting the pages (reported also
    // for an equal value, since the mode may change).
    void SetFitToHeight(quint32 AValue);
    void SetFitToWidth(quint32 AValue);
    void SetOrientation(TgmSpreadSheetTableViewOptionsPrintPageOrientation AValue) { SetField(FOrientation, AValue); }
    // Limits the percentage to 10..400 and switches to scaling.
    void SetScale(int AValue);
    void SetScaleMode(TgmSpreadSheetTableViewOptionsPrintPageScaleMode AValue) { SetField(FScaleMode, AValue); }
    void SetMargins(const TgmSpreadSheetTableViewOptionsPrintPageMargins& AValue) { FMargins->Assign(AValue); }
    void SetPaper(const TgmSpreadSheetTableViewOptionsPrintPagePaper& AValue) { FPaper->Assign(AValue); }

protected:
    void DoReset() override;
    void DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource) override;

private:
    // Stores a scaling value and switches to the scale mode it goes with, in
    // one report that comes also for an equal value.
    template <typename T>
    void SetScaling(T& AField, T AValue, TgmSpreadSheetTableViewOptionsPrintPageScaleMode AMode);

    std::unique_ptr<TgmSpreadSheetTableViewOptionsPrintPageMargins> FMargins;
    std::unique_ptr<TgmSpreadSheetTableViewOptionsPrintPagePaper> FPaper;
    quint32 FFirstPageNumber = 0;
    quint32 FFitToHeight = 0;
    quint32 FFitToWidth = 0;
    TgmSpreadSheetTableViewOptionsPrintPageOrientation FOrientation = oppoDefault;
    int FScale = 100;
    TgmSpreadSheetTableViewOptionsPrintPageScaleMode FScaleMode = oppsmDefault;
};

// A list of manual page breaks: the indexes of the columns (rows) that start
// a new page. Reports every change of its contents.
class TgmSpreadSheetTableViewOptionsPrintPageBreaks
{
public:
    TgmSpreadSheetTableViewOptionsPrintPageBreaks() = default;
    TgmSpreadSheetTableViewOptionsPrintPageBreaks(const TgmSpreadSheetTableViewOptionsPrintPageBreaks&) = delete;
    TgmSpreadSheetTableViewOptionsPrintPageBreaks& operator=(const TgmSpreadSheetTableViewOptionsPrintPageBreaks&) =
        delete;

    int Count() const { return int(FItems.size()); }
    quint32 Item(int AIndex) const;
    quint32 operator[](int AIndex) const { return Item(AIndex); }
    const std::vector<quint32>& Items() const { return FItems; }
    std::vector<quint32>::const_iterator begin() const { return FItems.begin(); }
    std::vector<quint32>::const_iterator end() const { return FItems.end(); }
    int IndexOf(quint32 AValue) const;
    bool Contains(quint32 AValue) const { return IndexOf(AValue) >= 0; }

    int Add(quint32 AValue);
    void SetItem(int AIndex, quint32 AValue);
    void Delete(int AIndex);
    // Removes the first occurrence; answers its former index or -1.
    int Remove(quint32 AValue);
    void Clear();
    // Replaces the contents with a copy of AValues (one report).
    void Assign(const std::vector<quint32>& AValues);
    void Assign(const TgmSpreadSheetTableViewOptionsPrintPageBreaks& ASource) { Assign(ASource.FItems); }

    std::function<void()> OnChange;

private:
    void Changed();
    std::vector<quint32> FItems;
};

class TgmSpreadSheetTableViewOptionsPrintPagination : public TgmSpreadSheetTableViewOptionsPrintCustomPersistent
{
public:
    TgmSpreadSheetTableViewOptionsPrintPagination(TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler,
                                                  TuiPersistent* ASender);

    TgmSpreadSheetTableViewOptionsPrintPageBreaks& ColumnPageBreaks() { return FColumnPageBreaks; }
    const TgmSpreadSheetTableViewOptionsPrintPageBreaks& ColumnPageBreaks() const { return FColumnPageBreaks; }
    TgmSpreadSheetTableViewOptionsPrintPageBreaks& RowPageBreaks() { return FRowPageBreaks; }
    const TgmSpreadSheetTableViewOptionsPrintPageBreaks& RowPageBreaks() const { return FRowPageBreaks; }
    void SetColumnPageBreaks(const TgmSpreadSheetTableViewOptionsPrintPageBreaks& AValue);
    void SetRowPageBreaks(const TgmSpreadSheetTableViewOptionsPrintPageBreaks& AValue);

protected:
    void DoReset() override;
    void DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource) override;

private:
    TgmSpreadSheetTableViewOptionsPrintPageBreaks FColumnPageBreaks;
    TgmSpreadSheetTableViewOptionsPrintPageBreaks FRowPageBreaks;
};

// Printing switches. Unlike the first design of this group, every change is
// reported like any other print setting, so that it marks the document
// modified, reaches the listeners and is recorded for undo.
class TgmSpreadSheetTableViewOptionsPrintPrinting : public TgmSpreadSheetTableViewOptionsPrintCustomPersistent
{
public:
    TgmSpreadSheetTableViewOptionsPrintPrinting(TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler,
                                                TuiPersistent* ASender);

    TgmDefaultBoolean BlackAndWhite() const { return FBlackAndWhite; }
    quint32 Copies() const { return FCopies; }
    TgmDefaultBoolean Draft() const { return FDraft; }
    TgmDefaultBoolean HorizontalCentered() const { return FHorizontalCentered; }
    TgmSpreadSheetTableViewOptionsPrintPrintingPageOrder PageOrder() const { return FPageOrder; }
    TgmDefaultBoolean VerticalCentered() const { return FVerticalCentered; }

    bool ActualBlackAndWhite() const { return gmActualBoolean(FBlackAndWhite, false); }
    bool ActualDraft() const { return gmActualBoolean(FDraft, false); }
    bool ActualHorizontalCentered() const { return gmActualBoolean(FHorizontalCentered, false); }
    bool ActualVerticalCentered() const { return gmActualBoolean(FVerticalCentered, false); }
    TgmSpreadSheetTableViewOptionsPrintPrintingPageOrder ActualPageOrder() const;

    void SetBlackAndWhite(TgmDefaultBoolean AValue) { SetField(FBlackAndWhite, AValue); }
    void SetCopies(quint32 AValue) { SetField(FCopies, AValue); }
    void SetDraft(TgmDefaultBoolean AValue) { SetField(FDraft, AValue); }
    void SetHorizontalCentered(TgmDefaultBoolean AValue) { SetField(FHorizontalCentered, AValue); }
    void SetPageOrder(TgmSpreadSheetTableViewOptionsPrintPrintingPageOrder AValue) { SetField(FPageOrder, AValue); }
    void SetVerticalCentered(TgmDefaultBoolean AValue) { SetField(FVerticalCentered, AValue); }

protected:
    void DoReset() override;
    void DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource) override;

private:
    TgmDefaultBoolean FBlackAndWhite = bDefault;
    quint32 FCopies = 0;
    TgmDefaultBoolean FDraft = bDefault;
    TgmDefaultBoolean FHorizontalCentered = bDefault;
    TgmSpreadSheetTableViewOptionsPrintPrintingPageOrder FPageOrder = opppDefault;
    TgmDefaultBoolean FVerticalCentered = bDefault;
};

class TgmSpreadSheetTableViewOptionsPrintSource : public TgmSpreadSheetTableViewOptionsPrintCustomPersistent
{
public:
    TgmSpreadSheetTableViewOptionsPrintSource(TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler,
                                              TuiPersistent* ASender);

    TgmSpreadSheetTableViewOptionsPrintRect& Area() { return *FArea; }
    const TgmSpreadSheetTableViewOptionsPrintRect& Area() const { return *FArea; }
    TgmSpreadSheetTableViewOptionsPrintRect& ColumnsToRepeat() { return *FColumnsToRepeat; }
    const TgmSpreadSheetTableViewOptionsPrintRect& ColumnsToRepeat() const { return *FColumnsToRepeat; }
    TgmSpreadSheetTableViewOptionsPrintRect& RowsToRepeat() { return *FRowsToRepeat; }
    const TgmSpreadSheetTableViewOptionsPrintRect& RowsToRepeat() const { return *FRowsToRepeat; }
    TgmSpreadSheetTableViewOptionsPrintSourceCellComments CellComments() const { return FCellComments; }
    TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication ErrorIndication() const { return FErrorIndication; }
    TgmDefaultBoolean GridLines() const { return FGridLines; }
    TgmDefaultBoolean Headers() const { return FHeaders; }

    bool ActualGridLines() const { return gmActualBoolean(FGridLines, false); }
    bool ActualHeaders() const { return gmActualBoolean(FHeaders, false); }
    TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication ActualErrorIndication() const;

    void SetArea(const TgmSpreadSheetTableViewOptionsPrintRect& AValue) { FArea->Assign(AValue); }
    void SetColumnsToRepeat(const TgmSpreadSheetTableViewOptionsPrintRect& AValue) { FColumnsToRepeat->Assign(AValue); }
    void SetRowsToRepeat(const TgmSpreadSheetTableViewOptionsPrintRect& AValue) { FRowsToRepeat->Assign(AValue); }
    void SetCellComments(TgmSpreadSheetTableViewOptionsPrintSourceCellComments AValue) { SetField(FCellComments, AValue); }
    void SetErrorIndication(TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication AValue) { SetField(FErrorIndication, AValue); }
    void SetGridLines(TgmDefaultBoolean AValue) { SetField(FGridLines, AValue); }
    void SetHeaders(TgmDefaultBoolean AValue) { SetField(FHeaders, AValue); }

protected:
    void DoReset() override;
    void DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource) override;

private:
    std::unique_ptr<TgmSpreadSheetTableViewOptionsPrintRect> FArea;
    std::unique_ptr<TgmSpreadSheetTableViewOptionsPrintRect> FColumnsToRepeat;
    std::unique_ptr<TgmSpreadSheetTableViewOptionsPrintRect> FRowsToRepeat;
    TgmSpreadSheetTableViewOptionsPrintSourceCellComments FCellComments = psccNone;
    TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication FErrorIndication = pseiDefault;
    TgmDefaultBoolean FGridLines = bDefault;
    TgmDefaultBoolean FHeaders = bDefault;
};
