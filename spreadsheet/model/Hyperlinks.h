#pragma once
// A sheet's hyperlinks. Each covers an area of cells (or belongs to one
// floating object) and points to a web page or file, to an e-mail address,
// or to a place in the workbook (a cell area, optionally on another sheet, or
// a defined name). Creating one writes its display text into the area's
// top-left cell and underlines the area in the hyperlink colour; executing
// one opens the target through the guarded link service or selects the
// target area. Every change is recorded for undo.
//
// The value's kind follows the text: "mailto:" anywhere makes an e-mail
// address, a leading "=" a place in the workbook, anything else a file or
// web page.
//
// Large areas: a hyperlink over more than gmSpreadSheetHyperlinkMaxCreatedCells
// cells styles only the cells that exist instead of creating every cell of
// the area (a link over a whole column must not create a million cells).

#include "platform/Geometry.h"
#include "platform/Graphics.h"
#include "platform/Set.h"

#include <QString>
#include <memory>
#include <vector>

class TgmCustomSpreadSheet;
class TgmSpreadSheetCustomView;
class TgmSpreadSheetDefinedName;
class TgmSpreadSheetHyperlinks;
class TgmSpreadSheetTableView;
class TuiReader;
class TuiWriter;

enum TgmSpreadSheetHyperlinkValueType : quint8 { hvtFileOrWebPage, hvtReference, hvtEMail };
enum TgmSpreadSheetHyperlinkAssignedValue : quint8 { havDisplayText, havScreenTip, havValue, havExecuted };
using TgmSpreadSheetHyperlinkAssignedValues = TuiSet<TgmSpreadSheetHyperlinkAssignedValue, 8>;

// The colour of hyperlink text.
constexpr TColor gmSpreadSheetDefaultHyperlinkTextColor = 0x00C16305;
// Above this many cells a hyperlink styles the existing cells of its area only.
constexpr qint64 gmSpreadSheetHyperlinkMaxCreatedCells = 65536;

// The value of a hyperlink; the class gives the value type.
class TgmSpreadSheetHyperlinkData
{
public:
    TgmSpreadSheetHyperlinkData() = default;
    virtual ~TgmSpreadSheetHyperlinkData() = default;
    TgmSpreadSheetHyperlinkData(const TgmSpreadSheetHyperlinkData&) = delete;
    TgmSpreadSheetHyperlinkData& operator=(const TgmSpreadSheetHyperlinkData&) = delete;

    static std::unique_ptr<TgmSpreadSheetHyperlinkData> Create(TgmSpreadSheetHyperlinkValueType AType);
    std::unique_ptr<TgmSpreadSheetHyperlinkData> Clone() const;

    virtual TgmSpreadSheetHyperlinkValueType ValueType() const { return hvtFileOrWebPage; }
    // The common fields, and the type's own when ASource is of this type.
    virtual void Assign(const TgmSpreadSheetHyperlinkData& ASource);
    virtual void CheckDisplayTextAssigned(TgmSpreadSheetTableView* AView) { Q_UNUSED(AView); }
    virtual QString GetDisplayText(TgmSpreadSheetTableView* AView);
    virtual QString GetValue(TgmSpreadSheetTableView* AView);
    virtual void LoadFromStream(TgmCustomSpreadSheet* ASpreadSheet, TuiReader& AReader);
    virtual void SaveToStream(TgmCustomSpreadSheet* ASpreadSheet, TuiWriter& AWriter);
    virtual void SetValue(TgmSpreadSheetTableView* AView, const QString& AValue);
    virtual void Validate(TgmCustomSpreadSheet* ASpreadSheet) { Q_UNUSED(ASpreadSheet); }

    TgmSpreadSheetHyperlinkAssignedValues AssignedValues;
    QString DisplayText;
    QString ScreenTip;
    QString Value;
};

// A place in the workbook: an area (on Sheet, or on the hyperlink's own sheet
// when Sheet is nullptr) or a defined name.
class TgmSpreadSheetHyperlinkDocumentReference : public TgmSpreadSheetHyperlinkData
{
public:
    TgmSpreadSheetHyperlinkValueType ValueType() const override { return hvtReference; }
    void Assign(const TgmSpreadSheetHyperlinkData& ASource) override;
    void CheckDisplayTextAssigned(TgmSpreadSheetTableView* AView) override;
    QString GetDisplayText(TgmSpreadSheetTableView* AView) override;
    QString GetValue(TgmSpreadSheetTableView* AView) override;
    void LoadFromStream(TgmCustomSpreadSheet* ASpreadSheet, TuiReader& AReader) override;
    void SaveToStream(TgmCustomSpreadSheet* ASpreadSheet, TuiWriter& AWriter) override;
    void SetValue(TgmSpreadSheetTableView* AView, const QString& AValue) override;
    // Drops a sheet that is no longer in the workbook (and a name that is no
    // longer one of its names).
    void Validate(TgmCustomSpreadSheet* ASpreadSheet) override;

    // Activates the target sheet and selects the target.
    void Execute(TgmSpreadSheetTableView* AView);
    bool IsValid() const;

    TRect Area{-1, -1, -1, -1};
    TgmSpreadSheetDefinedName* Name = nullptr;
    TgmSpreadSheetCustomView* Sheet = nullptr;

private:
    bool IsAreaValid() const;
};

class TgmSpreadSheetHyperlinkEMailReference : public TgmSpreadSheetHyperlinkData
{
public:
    TgmSpreadSheetHyperlinkValueType ValueType() const override { return hvtEMail; }
    void Assign(const TgmSpreadSheetHyperlinkData& ASource) override;
    QString GetValue(TgmSpreadSheetTableView* AView) override;
    void LoadFromStream(TgmCustomSpreadSheet* ASpreadSheet, TuiReader& AReader) override;
    void SaveToStream(TgmCustomSpreadSheet* ASpreadSheet, TuiWriter& AWriter) override;
    void SetValue(TgmSpreadSheetTableView* AView, const QString& AValue) override;

    QString Subject;
};

// A hyperlink of a sheet's list. The dialog's working copy derives from it
// to stay detached (no history, no cell styles, no notifications): those
// four operations are virtual for that.
class TgmSpreadSheetHyperlink
{
public:
    explicit TgmSpreadSheetHyperlink(TgmSpreadSheetHyperlinks* AOwner);
    virtual ~TgmSpreadSheetHyperlink();
    TgmSpreadSheetHyperlink(const TgmSpreadSheetHyperlink&) = delete;
    TgmSpreadSheetHyperlink& operator=(const TgmSpreadSheetHyperlink&) = delete;

    TgmSpreadSheetHyperlinks* Owner() const { return FOwner; }
    TgmSpreadSheetTableView* View() const;

    // The area with a negative Left or Top raised to 0.
    TRect Area() const;
    // Records the change and stores the area; cells stay as they are.
    void SetArea(const TRect& AArea);
    // Moves the hyperlink to AArea and styles its cells.
    void UpdateArea(const TRect& AArea);

    TgmSpreadSheetHyperlinkAssignedValues AssignedValues() const { return FData->AssignedValues; }
    void SetAssignedValues(TgmSpreadSheetHyperlinkAssignedValues AValue);
    // The top-left cell's text when no display text is assigned and the cell
    // has one; otherwise the stored display text, else the value.
    QString DisplayText() const;
    void SetDisplayText(const QString& AValue);
    QString ScreenTip() const;
    void SetScreenTip(const QString& AValue);
    QString Value() const;
    void SetValue(const QString& AValue);
    TgmSpreadSheetHyperlinkValueType ValueType() const { return FData->ValueType(); }
    const TgmSpreadSheetHyperlinkData& Data() const { return *FData; }

    int Index() const;
    void SetIndex(int AValue);
    TgmSpreadSheetHyperlink* Next() const;
    TgmSpreadSheetHyperlink* Prev() const;

    // From another hyperlink: area, value type and data; styles the cells.
    void Assign(const TgmSpreadSheetHyperlink* ASource);
    bool Contains(int ARow, int AColumn) const;
    bool IsAreaCorrect() const;
    bool IsValid() const;

    QString GetStoredValue() const { return FData->Value; }
    QString GetEMailSubject() const;
    TRect GetReferenceArea() const;
    TgmSpreadSheetDefinedName* GetReferenceDefinedName() const;
    TgmSpreadSheetCustomView* GetReferenceSheet() const;

    // Opens the target (see the class comment); raises
    // EgmSpreadSheetHyperlinkExecuteError when the target cannot be opened.
    void Execute();

    // Writes the display text into the top-left cell and underlines the
    // area in the hyperlink colour.
    virtual void ApplyToCells();
    // Takes back from the area's cells what ApplyToCells added.
    virtual void RestoreCellsStyle();

    void LoadFromStream(TuiReader& AReader);
    void SaveToStream(TuiWriter& AWriter) const;

    virtual bool CanRecordHistory() const;

protected:
    // Tells the owning list that the hyperlink changed.
    virtual void Changed();

private:
    friend class TgmSpreadSheetHyperlinks;
    friend class TgmSpreadSheetHistoryChangeHyperlinkCommand;

    void Changing();
    // Replaces the data object by one of AType carrying the same values.
    void CreateData(TgmSpreadSheetHyperlinkValueType AType);
    // Exchanges data and area with a recorded state (undo and redo).
    void SwapState(std::unique_ptr<TgmSpreadSheetHyperlinkData>& AData, TRect& AArea);
    template <typename TProc>
    void ForEachAreaCell(bool ACreate, TProc&& AProc);

    TgmSpreadSheetHyperlinks* FOwner;
    std::unique_ptr<TgmSpreadSheetHyperlinkData> FData;
    TRect FArea{0, 0, 0, 0};
};

class TgmSpreadSheetHyperlinks
{
public:
    explicit TgmSpreadSheetHyperlinks(TgmSpreadSheetTableView* AView);
    ~TgmSpreadSheetHyperlinks();
    TgmSpreadSheetHyperlinks(const TgmSpreadSheetHyperlinks&) = delete;
    TgmSpreadSheetHyperlinks& operator=(const TgmSpreadSheetHyperlinks&) = delete;

    TgmSpreadSheetTableView* View() const { return FView; }
    int Count() const { return int(FItems.size()); }
    TgmSpreadSheetHyperlink* First() const { return FItems.empty() ? nullptr : FItems.front().get(); }
    TgmSpreadSheetHyperlink* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
    // Raises EuiArgumentOutOfRange outside 0..Count-1.
    TgmSpreadSheetHyperlink* GetItem(int AIndex) const;
    TgmSpreadSheetHyperlink* operator[](int AIndex) const { return GetItem(AIndex); }
    int IndexOf(const TgmSpreadSheetHyperlink* AItem) const;

    // A new hyperlink over the area (recorded as one undo step).
    TgmSpreadSheetHyperlink* Add(const TRect& AArea);
    // An A1 area text; an invalid one raises EgmSpreadSheetError.
    TgmSpreadSheetHyperlink* Add(const QString& AArea);
    TgmSpreadSheetHyperlink* Add(int ARow, int AColumn);
    // The edit dialog's apply: a new hyperlink when ATarget is nullptr, then
    // ASource's values into it, as one undo step. Answers the target.
    TgmSpreadSheetHyperlink* AddOrChange(const TgmSpreadSheetHyperlink* ASource, TgmSpreadSheetHyperlink* ATarget);
    // The last hyperlink that contains the cell, or nullptr.
    TgmSpreadSheetHyperlink* FindItem(int ARow, int AColumn) const;
    // An A1 cell text; an invalid one raises EgmSpreadSheetError.
    TgmSpreadSheetHyperlink* FindItem(const QString& ACellReference) const;
    // Removes the hyperlink: recorded, and its cells lose the link's style.
    void Delete(TgmSpreadSheetHyperlink* AItem);
    // Removes every hyperlink whose top-left cell lies in AArea.
    void DeleteItemsInArea(const TRect& AArea);
    // Removes every hyperlink, from the last.
    void Clear();

    // Count, then each hyperlink record. Reading replaces the list.
    void LoadFromStream(TuiReader& AReader);
    void SaveToStream(TuiWriter& AWriter) const;

    void Changed();

private:
    friend class TgmSpreadSheetHyperlink;
    friend class TgmSpreadSheetHistoryChangeHyperlinkCommand;

    TgmSpreadSheetHyperlink* AddItem();
    // Unlinks and frees without recording or touching cells.
    void Remove(TgmSpreadSheetHyperlink* AItem);
    void Move(TgmSpreadSheetHyperlink* AItem, int AIndex);

    TgmSpreadSheetTableView* FView;
    std::vector<std::unique_ptr<TgmSpreadSheetHyperlink>> FItems;
    mutable TgmSpreadSheetHyperlink* FCache = nullptr;
};
