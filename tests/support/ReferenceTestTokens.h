#pragma once
// Builders of the engine's real reference and function tokens for tests that
// put token chains together by hand: references from A1 text as seen from
// the cell the formula will stand in, calls of repository rows.

#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/formulas/UnknownTokens.h"
#include "spreadsheet/formulas/FunctionToken.h"
#include "spreadsheet/model/references/ReferenceText.h"

#include <QRegularExpression>
#include <memory>
#include <vector>

// One end of an A1 reference ("$B$5", "C", "7") as records seen from the
// anchor (ARow, AColumn); a missing part is whole.
inline void gmTestA1Part(const QString& AText, int ARow, int AColumn, TgmSpreadSheetReference& ARowRecord,
                         TgmSpreadSheetReference& AColumnRecord)
{
    static const QRegularExpression re(QStringLiteral("^(\\$?)([A-Z]*)(\\$?)([0-9]*)$"));
    const QRegularExpressionMatch m = re.match(AText);
    constexpr int NeverWhole = TgmSpreadSheetReference::AllItemsOffset;
    if (m.captured(2).isEmpty()) {
        AColumnRecord.AllItems();
    } else {
        const int column = TgmSpreadSheetColumnReferences::IndexByName(m.captured(2));
        AColumnRecord = TgmSpreadSheetReference::Create(column, m.captured(1).isEmpty() ? AColumn : -1, NeverWhole);
    }
    if (m.captured(4).isEmpty()) {
        ARowRecord.AllItems();
    } else {
        const int row = m.captured(4).toInt() - 1;
        const bool absolute = !m.captured(3).isEmpty() || (m.captured(2).isEmpty() && !m.captured(1).isEmpty());
        ARowRecord = TgmSpreadSheetReference::Create(row, absolute ? -1 : ARow, NeverWhole);
    }
}

// "B5", "$A$1:B3", "A:A", "3:5" on the formula's sheet (ALink nil) or on a
// linked one; ALink2 for the second corner of an area.
inline TgmSpreadSheetFormulaToken* gmTestRef(const QString& AText, int ARow = 0, int AColumn = 0,
                                             std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink = nullptr,
                                             std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink2 = nullptr)
{
    const QStringList ends = AText.split(u':');
    TgmSpreadSheetReference row1, column1;
    gmTestA1Part(ends[0], ARow, AColumn, row1, column1);
    if (ends.size() == 1 && !ALink2) {
        if (ALink)
            return new TgmSpreadSheetFormula3DReferenceToken(std::move(ALink), row1, column1);
        return new TgmSpreadSheetFormulaReferenceToken(row1, column1);
    }
    TgmSpreadSheetReference row2, column2;
    gmTestA1Part(ends.back(), ARow, AColumn, row2, column2);
    if (ALink) {
        if (!ALink2)
            ALink2 = ALink->Clone();
        return new TgmSpreadSheetFormula3DAreaReferenceToken(std::move(ALink), std::move(ALink2), row1, column1, row2,
                                                             column2);
    }
    return new TgmSpreadSheetFormulaAreaReferenceToken(row1, column1, row2, column2);
}

// Gives ACall one holder per argument; nil arguments make empty holders.
inline TgmSpreadSheetFormulaToken* gmTestArguments(TgmSpreadSheetFormulaToken* ACall,
                                                   const std::vector<TgmSpreadSheetFormulaToken*>& AArguments)
{
    for (TgmSpreadSheetFormulaToken* argument : AArguments) {
        auto* holder = new TgmSpreadSheetFormulaToken();
        if (argument)
            TgmSpreadSheetFormulaToken::AddChild(holder, argument);
        TgmSpreadSheetFormulaToken::AddChild(ACall, holder);
    }
    return ACall;
}

// A call of a repository row or of a row of the test's own.
inline TgmSpreadSheetFormulaToken* gmTestFunction(const TgmSpreadSheetFunctionInfo* AInfo,
                                                  const std::vector<TgmSpreadSheetFormulaToken*>& AArguments)
{
    return gmTestArguments(new TgmSpreadSheetFormulaFunctionToken(AInfo), AArguments);
}

inline TgmSpreadSheetFormulaToken* gmTestSum(const std::vector<TgmSpreadSheetFormulaToken*>& AArguments)
{
    return gmTestFunction(FunctionsRepository().GetInfoByName(QStringLiteral("SUM")), AArguments);
}
