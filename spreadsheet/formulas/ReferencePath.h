#pragma once
// The chain of cells the formula engine is visiting, through which it finds
// and reports circular references: a step is added before a referenced cell
// is evaluated and removed after it.
//
// The steps are kept in one array rather than as a linked chain of objects:
// dependency chains can be hundreds of thousands of cells long, and an array
// appends in constant time and frees without recursion.

#include <QString>
#include <QStringList>
#include <vector>

class IgmSpreadSheetViewCaption;
class TgmSpreadSheetCustomFormula;

class TgmSpreadSheetReferencePath
{
public:
    struct TStep
    {
        const IgmSpreadSheetViewCaption* Sheet;
        int Row;
        int Column;
    };

    TgmSpreadSheetReferencePath(const IgmSpreadSheetViewCaption* ASheet, int ARow, int AColumn);

    // Appends a step at the end of the chain.
    void Add(int ARow, int AColumn, const IgmSpreadSheetViewCaption* ASheet);
    // Removes the last step when it is exactly this cell; the root stays.
    void Remove(int ARow, int AColumn, const IgmSpreadSheetViewCaption* ASheet);
    // Drops the steps after the first ACount (the root stays).
    void Truncate(int ACount)
    {
        if (ACount >= 1 && size_t(ACount) < FSteps.size())
            FSteps.resize(size_t(ACount));
    }

    int Count() const { return int(FSteps.size()); }
    const TStep& Step(int AIndex) const;
    // The text of a step: sheet prefix, column letters, 1-based row.
    QString StepToString(int AIndex) const;
    // The text of the root step.
    QString ToString() const { return StepToString(0); }
    // The texts of all steps in order.
    QStringList StepTexts() const;

    // The formula whose evaluation found the circle: the path is forgotten
    // once that formula is calculated again or leaves the workbook.
    TgmSpreadSheetCustomFormula* Anchor() const { return FAnchor; }
    void SetAnchor(TgmSpreadSheetCustomFormula* AFormula) { FAnchor = AFormula; }

private:
    std::vector<TStep> FSteps;
    TgmSpreadSheetCustomFormula* FAnchor = nullptr;
};
