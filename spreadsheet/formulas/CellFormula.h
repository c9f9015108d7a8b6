#pragma once
// Formulas in cells: the cell formula, anchored at its cell, and the
// workbook's formula controller that owns every cell formula, answers the
// cells' questions (shown value, error, array membership) and recalculates
// when the workbook processes its data changes.

#include "spreadsheet/formulas/CustomFormulaController.h"

#include <QHash>
#include <memory>
#include <optional>
#include <unordered_map>

class TgmSpreadSheetCell;
class TgmSpreadSheetDefinedName;
class TgmSpreadSheetFormulaProgram;
enum TgmSpreadSheetFormulaErrorCode : quint8;
class TgmSpreadSheetTableView;

class TgmSpreadSheetFormula : public TgmSpreadSheetCustomFormula
{
public:
    explicit TgmSpreadSheetFormula(TgmSpreadSheetCustomFormulaController* AController)
        : FOwner(quintptr(AController) | ControllerTag)
    {
    }
    ~TgmSpreadSheetFormula() override;

    // The controller given at creation while the formula is in no cell; in
    // a cell, the controller of the cell's workbook.
    TgmSpreadSheetCustomFormulaController* Controller() const override;
    TgmSpreadSheetCustomView* View() const override;
    bool HasOwnerCell() const override { return !(FOwner & ControllerTag); }
    int GetMaxIterationCount() const override;
    void UpdateArrayFormulaArea() override;

    TgmSpreadSheetCell* Cell() const
    {
        return FOwner & ControllerTag ? nullptr : reinterpret_cast<TgmSpreadSheetCell*>(FOwner);
    }
    // A formula leaving its cell keeps the controller of the cell's
    // workbook.
    void SetCell(TgmSpreadSheetCell* ACell);

private:
    // The cell, or the controller tagged in the low bit (both are aligned)
    // while there is none: a sheet's million formulas do not each keep the
    // controller their cells reach.
    static constexpr quintptr ControllerTag = 1;
    quintptr FOwner;
};

class TgmSpreadSheetDefinedNameFormula : public TgmSpreadSheetFormula
{
public:
    TgmSpreadSheetDefinedNameFormula(TgmSpreadSheetCustomFormulaController* AController,
                                     TgmSpreadSheetDefinedName* AOwner)
        : TgmSpreadSheetFormula(AController), FOwner(AOwner)
    {
    }
    TgmSpreadSheetDefinedName* Owner() const { return FOwner; }
    // True while the name is being evaluated or its references walked: a
    // name that reaches itself must not recurse.
    bool Busy() const { return FBusy; }
    void SetBusy(bool AValue) { FBusy = AValue; }
    // The formula outside every name that the running evaluation is for:
    // the cell reading the name, or nil for a value asked of the name
    // itself. A cell the name reads may read the name again; that is the
    // cell's circle, which the cell meets, not the name's.
    TgmSpreadSheetCustomFormula* EvaluatedFor() const { return FEvaluatedFor; }
    void SetEvaluatedFor(TgmSpreadSheetCustomFormula* AFormula) { FEvaluatedFor = AFormula; }

private:
    TgmSpreadSheetDefinedName* FOwner;
    TgmSpreadSheetCustomFormula* FEvaluatedFor = nullptr;
    bool FBusy = false;
};

class TgmSpreadSheetWorkbookFormulaController : public TgmSpreadSheetCustomFormulaController
{
public:
    explicit TgmSpreadSheetWorkbookFormulaController(TgmCustomSpreadSheet* ASpreadSheet);
    ~TgmSpreadSheetWorkbookFormulaController() override;

    // The workbook's settings; while a defined name's text is read or
    // written, the document syntax.
    TgmSpreadSheetFormatSettings* FormatSettings() const override;
    void FormatSettingsChanged() override;
    // The nesting depth of iterated circles; 1 turns iteration off.
    int MaxIterationCount() const { return FMaxIterationCount; }
    // The workbook's iteration setting: the first evaluation plus that many
    // iterations; MaxIterationCount where the workbook does not iterate.
    int IterationLimit() const override;
    void SetMaxIterationCount(int AValue) { FMaxIterationCount = AValue < 1 ? 1 : AValue; }

    // A new cell formula of this workbook, not yet in any cell.
    std::unique_ptr<TgmSpreadSheetFormula> CreateFormula() { return std::make_unique<TgmSpreadSheetFormula>(this); }
    // The cell takes a formula parsed for it (its cell set already).
    void AssignParsedFormula(TgmSpreadSheetCell& ACell, std::unique_ptr<TgmSpreadSheetFormula> AFormula);
    // A parser bound to the workbook.
    std::unique_ptr<TgmSpreadSheetAbstractFormulaParser> CreateParser() override;
    // While the workbook is saved, formula texts name the newer functions
    // as other programs know them ("_xlfn." before the name); not in the
    // native record of a formula, which keeps this program's own text.
    bool IsWriting() const override;
    // The parsed formula of a defined name, parsed on first use and again
    // when its reference text changed; nil for a name without reference.
    TgmSpreadSheetDefinedNameFormula* DefinedNameFormula(TgmSpreadSheetDefinedName* AName);
    // Puts AFormula into the cell at (ARow, AColumn) of AView, as an array
    // formula over ASize cells when ASize is not empty.
    TgmSpreadSheetFormula* SetCellFormula(TgmSpreadSheetTableView* AView, int ARow, int AColumn,
                                          std::unique_ptr<TgmSpreadSheetFormula> AFormula,
                                          const QSize& ASize = QSize(0, 0));
    // The same for a cell at hand (a sheet's cell).
    TgmSpreadSheetFormula* SetCellFormula(TgmSpreadSheetCell& ACell, std::unique_ptr<TgmSpreadSheetFormula> AFormula,
                                          const QSize& ASize = QSize(0, 0));

    // Defined names
    void CheckDefinedNameReference(TgmSpreadSheetDefinedName* AName, const QString& AText) override;
    void DefinedNamesChanged() override;
    void AllSheetsRemoved() override;
    void DefinedNameRemoving(TgmSpreadSheetDefinedName* AName) override;
    void UpdateDefinedNameTokens(TgmSpreadSheetDefinedName* AName, const QString& ANewCaption) override;
    // A reference that no longer parses leaves the name without one and
    // raises.
    void ReparseDefinedName(TgmSpreadSheetDefinedName* AName) override;
    TuiVariant DefinedNameValue(TgmSpreadSheetDefinedName* AName) override;
    bool DefinedNameIsCellReference(TgmSpreadSheetDefinedName* AName, TRect* AArea,
                                    TgmSpreadSheetCustomView** AView) override;
    void EnumDefinedNameReferences(
        TgmSpreadSheetDefinedName* AName,
        const std::function<void(const TRect& AArea, TgmSpreadSheetCustomView* AView)>& AProc) override;
    QString DefinedNameTextToDocument(const QString& AText) override;
    // Runs AProc with formula texts read and written in the document syntax
    // (stored records), whatever the workbook's settings.
    void InDocumentSyntax(const std::function<void()>& AProc);
    QString DefinedNameTextFromDocument(const QString& AText) override;

    // Reference updating: cell formulas, then the defined names. A rewrite
    // caused by deleted or moved cells is recorded with the text from before
    // when the history takes commands; insertions are undone by deleting
    // again, which needs no record.
    void UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                          TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin) override;
    bool UpdateReferences(TgmSpreadSheetCustomFormula* AFormula, TgmSpreadSheetCustomView* AView, const TRect& AArea,
                          TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin) override;
    void RestoreCellFormulaText(TgmSpreadSheetCell& ACell, const QString& AText) override;
    // Spans of sheets in cell formulas and defined names that end on ASheet
    // narrow to the next sheet inward (not recorded: deleting a sheet is no
    // undo step).
    void SheetRemoving(TgmSpreadSheetCustomView* ASheet) override;

    // The model's questions
    void Calculate() override;
    void AutomaticCalculation() override;
    TuiVariant FormulaValue(const TgmSpreadSheetFormula* AFormula) const override;
    TgmSpreadSheetFormulaErrorCode FormulaErrorCode(const TgmSpreadSheetFormula* AFormula) const override;
    QString FormulaText(const TgmSpreadSheetFormula* AFormula) const override;
    QString FormulaSourceText(const TgmSpreadSheetFormula* AFormula) const override;
    bool SetCellFormulaText(TgmSpreadSheetCell& ACell, const QString& AText) override;
    void FormulaAssigned(TgmSpreadSheetCell& ACell, TgmSpreadSheetFormula* AFormula) override;
    void FormulaMoved(TgmSpreadSheetFormula* AFormula, TgmSpreadSheetCell& ACell) override;
    void ReleaseFormula(TgmSpreadSheetFormula* AFormula) override;
    // The source's text parsed again at the source's anchor: relative
    // references keep their offsets from the copy's cell. Nil without a
    // parser.
    TgmSpreadSheetFormula* CloneFormula(const TgmSpreadSheetFormula* AFormula, TgmSpreadSheetCell& ATarget) override;
    TgmSpreadSheetFormula* MoveFormula(const TgmSpreadSheetFormula* AFormula, TgmSpreadSheetCell& ATarget) override;
    // The native record of a formula cell: kept in AFormulas to be parsed
    // when the document is complete, or parsed at once without a list
    // (undo snapshots).
    void ReadCellFormula(TuiReader& AReader, TgmSpreadSheetCell& ACell,
                         TgmSpreadSheetFormulaAsTextInfoList* AFormulas) override;
    void WriteCellFormula(TuiWriter& AWriter, const TgmSpreadSheetFormula* AFormula) const override;
    void ResolveFormulas(TgmSpreadSheetFormulaAsTextInfoList& AList) override;
    void CellValueChanged(TgmSpreadSheetTableView* AView, int ARow, int AColumn) override;
    int IsPartOfArrayFormula(const TgmSpreadSheetCell* ACell, TgmSpreadSheetFormula** AFormula) const override;
    bool ArrayFormulaFilling() const override { return UpdatingSlaveCells(); }
    bool ForEachArrayFormulaArea(const TgmSpreadSheetTableView* AView,
                                 const std::function<bool(const TRect&)>& AProc) const override;

protected:
    void FormulaDropped(TgmSpreadSheetCustomFormula* AFormula) override;

private:
    class TDocumentSyntaxScope;

    // Whether the workbook's settings read formula text as the document
    // syntax does (separators, operators, reference style, function names).
    bool WorkbookSyntaxIsDocumentSyntax();
    // Whether the workbook's settings name some function otherwise than
    // the document syntax does.
    bool FunctionNamesDiffer();
    // AText ("=" first) parsed as a defined name's formula with the settings
    // in force, raising when it does not parse.
    std::unique_ptr<TgmSpreadSheetCustomFormula> ParseDefinedNameText(const QString& AText);
    // Puts the formula, its anchor and size set, into ACell of AView.
    TgmSpreadSheetFormula* PlaceCellFormula(TgmSpreadSheetTableView* AView, TgmSpreadSheetCell& ACell,
                                            std::unique_ptr<TgmSpreadSheetFormula> AFormula);
    // Formulas using names take the names' new references into their
    // dependencies and are calculated again.
    void ApplyDefinedNameChanges();
    // Whether history records the rewrites of AMode now.
    bool RecordsReferenceRewrites(TgmSpreadSheetFormulaUpdateReferencesMode AMode) const;
    // ARewrite changes the parsed reference of every defined name it
    // answers true for: those names take their formula's text, and the
    // formulas using names follow them.
    void RewriteDefinedNames(
        const std::function<bool(TgmSpreadSheetDefinedName* AName, TgmSpreadSheetDefinedNameFormula* AFormula)>&
            ARewrite);

    // Typed formulas of one shape share their program, as loaded ones do: a
    // column typed row by row (or entered with Ctrl+Enter, pasted as text)
    // holds it once. The shapes typed lately are kept by their sheet and
    // the key of their text (FormulaTextKey.h), each holding a reference
    // to its program; any change that could read a text otherwise (the
    // settings, the names, the sheets) forgets them.
    //
    // The cell takes a formula of a shape typed before without parsing
    // its text; false when there is none.
    bool ShareTypedShape(TgmSpreadSheetCell& ACell, const QString& AText);
    // The formula just typed into ACell takes a program and keeps it for
    // the next of its shape, where its tree can be shared.
    void KeepTypedShape(TgmSpreadSheetCell& ACell, const QString& AText);
    // The key of AText typed into ACell into FTypedShapeKey (FTypedKey is
    // the scan's buffer); false for none.
    bool TypedShapeKey(const TgmSpreadSheetCell& ACell, const QString& AText);
    void ForgetTypedShapes();
    // A handful: a user types few shapes at a time.
    static constexpr int MaxTypedShapes = 64;
    QHash<QString, const TgmSpreadSheetFormulaProgram*> FTypedShapes;
    QString FTypedKey;
    QString FTypedShapeKey;
    std::vector<int> FTypedEnds;

    int FMaxIterationCount = 1;
    // Set while the native record of a formula takes its text.
    mutable bool FWritingNativeText = false;
    bool FDefinedNamesChanged = false;
    quint64 FDefinedNamesGeneration = 0;
    // A formula handed to a cell before the cell takes it.
    std::unique_ptr<TgmSpreadSheetFormula> FPending;
    struct TDefinedNameEntry
    {
        QString Reference;
        TgmSpreadSheetCustomView* Scope = nullptr;
        std::unique_ptr<TgmSpreadSheetDefinedNameFormula> Formula;
        // The formula holds name tokens (known or not) and was parsed at
        // this generation of the names.
        bool UsesNames = false;
        quint64 Generation = 0;
    };
    std::unordered_map<const TgmSpreadSheetDefinedName*, TDefinedNameEntry> FDefinedNameFormulas;
    // The syntax defined names keep their text in: the files' own
    // (invariant separators, A1 references, English function names), so
    // that the text means the same under every locale.
    std::unique_ptr<TgmSpreadSheetFormatSettings> FDocumentSettings;
    // Set while a scope reads or writes in the document syntax.
    TgmSpreadSheetFormatSettings* FSyntaxSettings = nullptr;
    // Whether the function names of the workbook's settings differ from the
    // document's; worked out again after the settings changed.
    std::optional<bool> FFunctionNamesDiffer;
};

// Gives the workbook its formula engine, and its services the engine of
// conditional-formatting rule formulas.
void gmSpreadSheetInstallFormulaEngine(TgmCustomSpreadSheet& ASpreadSheet);

