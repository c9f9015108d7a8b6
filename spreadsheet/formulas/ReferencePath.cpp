/*
 * Keeps the cells under evaluation as a stack and writes them out as reference texts. The
 * constructor pushes the root, Add pushes a cell and Remove pops it, so the calls must pair in
 * last-in, first-out order: a Remove that does not match the last step leaves the chain unchanged.
 */
#include "spreadsheet/formulas/ReferencePath.h"

#include "platform/Exception.h"
#include "spreadsheet/model/references/ReferenceText.h"

TgmSpreadSheetReferencePath::TgmSpreadSheetReferencePath(const IgmSpreadSheetViewCaption* ASheet, int ARow,
                                                         int AColumn)
{
    FSteps.push_back({ASheet, ARow, AColumn});
}

void TgmSpreadSheetReferencePath::Add(int ARow, int AColumn, const IgmSpreadSheetViewCaption* ASheet)
{
    FSteps.push_back({ASheet, ARow, AColumn});
}

void TgmSpreadSheetReferencePath::Remove(int ARow, int AColumn, const IgmSpreadSheetViewCaption* ASheet)
{
    if (FSteps.size() < 2)
        return;
    const TStep& last = FSteps.back();
    if (last.Row == ARow && last.Column == AColumn && last.Sheet == ASheet)
        FSteps.pop_back();
}

const TgmSpreadSheetReferencePath::TStep& TgmSpreadSheetReferencePath::Step(int AIndex) const
{
    uiCheckIndex(AIndex, Count());
    return FSteps[AIndex];
}

QString TgmSpreadSheetReferencePath::StepToString(int AIndex) const
{
    const TStep& step = Step(AIndex);
    // Rows are stored from 0, so row 4 is written as 5; widening before the addition keeps the
    // largest int from overflowing.
    return TgmSpreadSheetReferenceAsString::BuildViewReference(step.Sheet) +
           TgmSpreadSheetColumnReferences::NameByIndex(step.Column) + QString::number(qint64(step.Row) + 1);
}

QStringList TgmSpreadSheetReferencePath::StepTexts() const
{
    QStringList texts;
    texts.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        texts += StepToString(i);
    return texts;
}
