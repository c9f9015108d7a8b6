#pragma once
// Formulas handed over as text: readers (and pastes) meet a formula before
// the sheets and names it refers to exist, so each is kept as a record and
// parsed once the whole document is present (ResolveReferences).
//
// The record is also the native format's payload of a formula cell:
// the value when written (version 8 on), the anchor cell, the text, the
// array and shared flags and the array or shared area.

#include "platform/Geometry.h"
#include "platform/Variant.h"

#include <QPoint>
#include <QString>
#include <memory>
#include <vector>

class TgmCustomSpreadSheet;
class TgmSpreadSheetCell;
class TuiReader;
class TuiWriter;

struct TgmSpreadSheetFormulaAsTextInfo
{
    void LoadFromStream(TuiReader& AReader);
    void SaveToStream(TuiWriter& AWriter) const;

    // The cell the text was written for (X column, Y row).
    QPoint Anchor;
    TgmSpreadSheetCell* Cell = nullptr;
    QString Formula;
    TuiVariant FormulaResult;
    bool IsArray = false;
    bool IsShared = false;
    TRect Reference;
};

class TgmSpreadSheetFormulaAsTextInfoList
{
public:
    explicit TgmSpreadSheetFormulaAsTextInfoList(TgmCustomSpreadSheet* ASpreadSheet) : FSpreadSheet(ASpreadSheet) {}
    virtual ~TgmSpreadSheetFormulaAsTextInfoList() = default;
    TgmSpreadSheetFormulaAsTextInfoList(const TgmSpreadSheetFormulaAsTextInfoList&) = delete;
    TgmSpreadSheetFormulaAsTextInfoList& operator=(const TgmSpreadSheetFormulaAsTextInfoList&) = delete;

    // Anchored at the cell.
    TgmSpreadSheetFormulaAsTextInfo& Add(TgmSpreadSheetCell* ACell, const QString& AFormula, const TRect& AReference,
                                         bool AIsShared, bool AIsArray);
    TgmSpreadSheetFormulaAsTextInfo& Add(TgmSpreadSheetCell* ACell, const QPoint& AAnchor, const TRect& AReference,
                                         bool AIsShared, bool AIsArray, const QString& AFormula);
    // Reads a record for the cell.
    TgmSpreadSheetFormulaAsTextInfo& AddFromStream(TgmSpreadSheetCell* ACell, TuiReader& AReader);
    bool HasCell(const TgmSpreadSheetCell* ACell) const;
    // Parses every record with a text and a cell into its cell, in order;
    // raises EgmSpreadSheetError for a text that does not parse.
    void ResolveReferences();

    int Count() const { return int(FItems.size()); }
    TgmSpreadSheetFormulaAsTextInfo& Items(int AIndex) { return FItems[size_t(AIndex)]; }
    void Clear() { FItems.clear(); }
    TgmCustomSpreadSheet* SpreadSheet() const { return FSpreadSheet; }

private:
    TgmCustomSpreadSheet* FSpreadSheet;
    std::vector<TgmSpreadSheetFormulaAsTextInfo> FItems;
};
