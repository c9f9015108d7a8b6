#pragma once
// The formulas of conditional-formatting rules (a "formula is" rule, the
// bounds of a "cell value is" rule, a scale stop given by a formula).
//
// The formula engine stands above the document core, so a rule reaches it
// through IgmSpreadSheetConditionalFormattingFormulaEngine, which the rule's
// owner answers (the worksheet: its workbook's services, filled when the
// workbook is given its formula engine). Without an engine a formula keeps
// its text and evaluates to Null, so rules still load, save and copy.
//
// TgmSpreadSheetConditionalFormattingExpression holds one parsed formula,
// written for an anchor cell (the top-left cell of the rule's areas):
// evaluating it for another cell resolves relative references from that
// cell instead, so =A1>5 written for B2:B10 asks A4 for the cell B5.

#include "platform/Geometry.h"
#include "platform/Variant.h"

#include <QPoint>
#include <QString>
#include <memory>

class IgmSpreadSheetConditionalFormattingOwner;
class TgmSpreadSheetCustomView;
// How cells moved (the formula engine's reference updating names the values).
enum TgmSpreadSheetFormulaUpdateReferencesMode : quint8;

// The syntax of a formula text: the workbook's (what the user types and
// sees: separators, reference style, function names) or the document's
// (stored records, which must not depend on the user's settings).
enum TgmSpreadSheetConditionalFormattingFormulaSyntax : quint8 { cffsWorkbook, cffsDocument };

// One formula parsed by the engine.
class IgmSpreadSheetConditionalFormattingFormula
{
public:
    virtual ~IgmSpreadSheetConditionalFormattingFormula() = default;
    // "=" and the formula's text.
    virtual QString Text(TgmSpreadSheetConditionalFormattingFormulaSyntax ASyntax) const = 0;
    // Moves the cell that relative references count from.
    virtual void SetAnchor(int ARow, int AColumn) = 0;
    // The value calculated afresh with the anchor moved to (ARow, AColumn);
    // an error result answers an error variant. The anchor goes back.
    virtual TuiVariant Evaluate(int ARow, int AColumn) = 0;
    // Follows cells of AView inserted, deleted or moved as a cell formula
    // standing at the anchor would (AArea, AMode and ATargetOrigin as the
    // engine's reference updating takes them); the anchor goes along with
    // its cell. True when a reference changed.
    virtual bool UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                  TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin) = 0;
};

class IgmSpreadSheetConditionalFormattingFormulaEngine
{
public:
    virtual ~IgmSpreadSheetConditionalFormattingFormulaEngine() = default;
    // Parses AText ("=" first) for the owner's sheet, anchored at (ARow,
    // AColumn). A text that does not parse answers nullptr and its 1-based
    // error position in AErrorPosition.
    virtual std::unique_ptr<IgmSpreadSheetConditionalFormattingFormula> Parse(
        IgmSpreadSheetConditionalFormattingOwner* AOwner, const QString& AText, int ARow, int AColumn,
        TgmSpreadSheetConditionalFormattingFormulaSyntax ASyntax, int& AErrorPosition) = 0;
};

class TgmSpreadSheetConditionalFormattingExpression
{
public:
    // Trims AText and puts "=" in front unless it starts with one.
    static QString Normalize(const QString& AText);
    // Parses a normalised text anchored at (ARow, AColumn). A text that does
    // not parse raises EgmSpreadSheetError "The "%s" reference at position
    // %d is invalid".
    static std::unique_ptr<TgmSpreadSheetConditionalFormattingExpression> Parse(
        IgmSpreadSheetConditionalFormattingOwner* AOwner, const QString& AText, int ARow, int AColumn,
        TgmSpreadSheetConditionalFormattingFormulaSyntax ASyntax = cffsWorkbook);
    // As Parse, but nullptr instead of the error.
    static std::unique_ptr<TgmSpreadSheetConditionalFormattingExpression> TryParse(
        IgmSpreadSheetConditionalFormattingOwner* AOwner, const QString& AText, int ARow, int AColumn);

    // "=" and the text (the engine's text when parsed).
    QString Text(TgmSpreadSheetConditionalFormattingFormulaSyntax ASyntax = cffsWorkbook) const;
    // Moves the anchor (the rule's areas moved).
    void SetAnchor(int ARow, int AColumn);
    // The value for the cell (ARow, AColumn); Null without engine.
    TuiVariant Value(int ARow, int AColumn) const;
    // A copy that follows cells of AView inserted or deleted, as a cell
    // formula standing at APosition (x the column, y the row) would; AAnchor
    // is the cell the formula is anchored at now. The copy's anchor is where
    // APosition went. nullptr when no reference changes (or without engine).
    std::unique_ptr<TgmSpreadSheetConditionalFormattingExpression> Updated(
        IgmSpreadSheetConditionalFormattingOwner* AOwner, TgmSpreadSheetCustomView* AView, const TRect& AArea,
        TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin, const QPoint& AAnchor,
        const QPoint& APosition) const;

private:
    QString FText;
    std::unique_ptr<IgmSpreadSheetConditionalFormattingFormula> FFormula;
};
