#include "spreadsheet/model/io/FormulaAsTextInfo.h"

#include "platform/Stream.h"
#include "platform/VariantStream.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <algorithm>

void TgmSpreadSheetFormulaAsTextInfo::LoadFromStream(TuiReader& AReader, TuiVariant& AFormulaResult)
{
    AFormulaResult = AReader.Version() > 7 ? uiReadVariant(AReader) : TuiVariant::Null();
    Anchor = AReader.ReadPoint();
    Formula = AReader.ReadWideString();
    IsArray = AReader.ReadBoolean();
    IsShared = AReader.ReadBoolean();
    Reference = AReader.ReadRect();
}

void TgmSpreadSheetFormulaAsTextInfo::SaveToStream(TuiWriter& AWriter, const TuiVariant& AFormulaResult) const
{
    uiWriteVariant(AWriter, AFormulaResult);
    AWriter.WritePoint(Anchor);
    AWriter.WriteWideString(Formula);
    AWriter.WriteBoolean(IsArray);
    AWriter.WriteBoolean(IsShared);
    AWriter.WriteRect(Reference);
}

TgmSpreadSheetFormulaAsTextInfo& TgmSpreadSheetFormulaAsTextInfoList::Add(TgmSpreadSheetCell* ACell,
                                                                          const QString& AFormula,
                                                                          const TRect& AReference, bool AIsShared,
                                                                          bool AIsArray)
{
    return Add(ACell, ACell ? QPoint(ACell->ColumnIndex(), ACell->RowIndex()) : QPoint(), AReference, AIsShared,
               AIsArray, AFormula);
}

TgmSpreadSheetFormulaAsTextInfo& TgmSpreadSheetFormulaAsTextInfoList::Add(TgmSpreadSheetCell* ACell,
                                                                          const QPoint& AAnchor,
                                                                          const TRect& AReference, bool AIsShared,
                                                                          bool AIsArray, const QString& AFormula)
{
    TgmSpreadSheetFormulaAsTextInfo& info = FItems.emplace_back();
    info.Cell = ACell;
    info.Anchor = AAnchor;
    info.Reference = AReference;
    info.IsShared = AIsShared;
    info.IsArray = AIsArray;
    info.Formula = AFormula;
    return info;
}

TgmSpreadSheetFormulaAsTextInfo& TgmSpreadSheetFormulaAsTextInfoList::AddUtf8(TgmSpreadSheetCell* ACell,
                                                                              const QPoint& AAnchor,
                                                                              const TRect& AReference, bool AIsShared,
                                                                              bool AIsArray, QByteArrayView AFormula)
{
    TgmSpreadSheetFormulaAsTextInfo& info = Add(ACell, AAnchor, AReference, AIsShared, AIsArray, QString());
    info.FormulaUtf8 = AFormula;
    return info;
}

TgmSpreadSheetFormulaAsTextInfo& TgmSpreadSheetFormulaAsTextInfoList::AddDependent(TgmSpreadSheetCell* ACell,
                                                                                   int AMaster)
{
    const TgmSpreadSheetFormulaAsTextInfo& master = FItems.at(size_t(AMaster));
    const QPoint anchor = master.Anchor;
    const QString text = master.Formula;
    const QByteArrayView utf8 = master.FormulaUtf8;
    TgmSpreadSheetFormulaAsTextInfo& info = Add(ACell, anchor, TRect(-1, -1, -1, -1), false, false, text);
    info.FormulaUtf8 = utf8;
    info.Master = AMaster;
    return info;
}

TgmSpreadSheetFormulaAsTextInfo& TgmSpreadSheetFormulaAsTextInfoList::AddFromStream(TgmSpreadSheetCell* ACell,
                                                                                    TuiReader& AReader)
{
    TgmSpreadSheetFormulaAsTextInfo info;
    TuiVariant result;
    info.LoadFromStream(AReader, result);
    info.Cell = ACell;
    FItems.push_back(std::move(info));
    if (!result.IsEmptyOrNull())
        SetFormulaResult(Count() - 1, result);
    return FItems.back();
}

TuiVariant TgmSpreadSheetFormulaAsTextInfoList::FormulaResult(int AIndex) const
{
    return AIndex >= 0 && size_t(AIndex) < FFormulaResults.size() ? FFormulaResults[size_t(AIndex)]
                                                                   : TuiVariant::Null();
}

void TgmSpreadSheetFormulaAsTextInfoList::SetFormulaResult(int AIndex, const TuiVariant& AValue)
{
    if (AIndex < 0 || AIndex >= Count())
        return;
    if (FFormulaResults.size() <= size_t(AIndex))
        FFormulaResults.resize(size_t(AIndex) + 1, TuiVariant::Null());
    FFormulaResults[size_t(AIndex)] = AValue;
}

void TgmSpreadSheetFormulaAsTextInfoList::ForgetRecordsBefore(int AIndex)
{
    const size_t end = std::min(size_t(std::max(AIndex, 0)), FItems.size());
    if (end <= FForgotten)
        return;
    // An empty record is what every pass over the records skips; a page of
    // them given back reads as zeros, which is an empty record too (no
    // cell, null texts).
    for (size_t i = FForgotten; i < end; ++i)
        FItems[i] = TgmSpreadSheetFormulaAsTextInfo();
    FForgotten = end;
    // In steps of a huge page, the block's own alignment.
    constexpr size_t step = size_t(2) * 1024 * 1024;
    const size_t released = end * sizeof(TgmSpreadSheetFormulaAsTextInfo) / step * step;
    if (released > FReleasedBytes) {
        gmReleaseZeroedBlockPages(FItems.data(), FItems.capacity() * sizeof(TgmSpreadSheetFormulaAsTextInfo),
                                  FReleasedBytes, released - FReleasedBytes);
        FReleasedBytes = released;
    }
    if (FOnRecordsForgotten)
        FOnRecordsForgotten(int(end));
}

bool TgmSpreadSheetFormulaAsTextInfoList::HasCell(const TgmSpreadSheetCell* ACell) const
{
    return std::any_of(FItems.begin(), FItems.end(),
                       [ACell](const TgmSpreadSheetFormulaAsTextInfo& AInfo) { return AInfo.Cell == ACell; });
}

void TgmSpreadSheetFormulaAsTextInfoList::ResolveReferences()
{
    if (FItems.empty() || !FSpreadSheet)
        return;
    FSpreadSheet->FormulaController()->ResolveFormulas(*this);
}
