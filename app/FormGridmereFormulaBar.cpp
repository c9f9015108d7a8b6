// The main form's formula bar: bound to the workbook control, in its place
// above the sheet. The splitter under it gives it whole lines only, and
// the bar's own expand and collapse go through the splitter too.
#include "app/FormGridmere.h"

#include "spreadsheet/actions/widgets/FormulaBar.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QSplitter>
#include <QVBoxLayout>

void TFormGridmere::CreateFormulaBar()
{
    auto* layout = new QVBoxLayout(FFormulaBarPlace);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    FFormulaBar = new TgmSpreadSheetFormulaBar(FFormulaBarPlace);
    layout->addWidget(FFormulaBar);
    FFormulaBar->SetSpreadSheet(FSpreadSheetControl);
    auto* splitter = qobject_cast<QSplitter*>(FFormulaBarPlace->parentWidget());
    if (!splitter)
        return;
    auto applyHeight = [this, splitter](int AHeight) {
        const QList<int> sizes = splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        const int height = FFormulaBar->SnapHeight(AHeight);
        if (sizes.value(0) != height)
            splitter->setSizes({height, std::max(0, total - height)});
    };
    FFormulaBar->OnHeightRequested = applyHeight;
    connect(splitter, &QSplitter::splitterMoved, FFormulaBar, [applyHeight](int APosition, int AIndex) {
        if (AIndex == 1)
            applyHeight(APosition);
    });
    FFormulaBarPlace->setMinimumHeight(FFormulaBar->LineHeight());
    splitter->setSizes({FFormulaBar->LineHeight(), 600});
}
