// Random edits (values, formulas with mixed "$" ranges and names, inserted
// and deleted rows and columns, undo and redo): after each one every cell
// shows what a fresh workbook shows when the same texts are typed into it
// and calculated in full.
#include "ControllerFixture.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/history/History.h"

#include <QRandomGenerator>

namespace {

constexpr int Size = 6; // edits stay in A1:F6, formulas read A1:H8 (and what inserts push further)

class TIncrementalRecalculation : public TControllerFixture
{
protected:
    void SetUp() override
    {
        TControllerFixture::SetUp();
        gmSpreadSheetInstallFormulaEngine(Book);
        Book.OptionsBehavior()->SetHistory(true);
        Sheet->SetCaption(QStringLiteral("S"));
        Book.DefinedNames()->Add(QStringLiteral("Top"), QStringLiteral("=S!$A$1:$C$1"));
    }

    int Pick(int ACount) { return int(Random.bounded(ACount)); }
    QString RandomReference()
    {
        static const char* const Forms[] = {"%1%2", "$%1$%2", "%1$%2", "$%1%2"};
        return QString::fromUtf8(Forms[Pick(4)]).arg(QChar(u'A' + Pick(8))).arg(1 + Pick(8));
    }
    QString RandomText()
    {
        switch (Pick(7)) {
        case 0:
        case 1:
            return QString::number(Pick(20) - 5);
        case 2:
            return QStringLiteral("=%1+%2").arg(RandomReference(), RandomReference());
        case 3:
            return QStringLiteral("=SUM(%1:%2)").arg(RandomReference(), RandomReference());
        case 4:
            return QStringLiteral("=COUNTIF(%1:%2,\">0\")").arg(RandomReference(), RandomReference());
        case 5:
            return QStringLiteral("=SUM(Top)*%1").arg(RandomReference());
        default:
            return QString();
        }
    }
    void Edit()
    {
        auto band = [this](bool AColumns, int AFirst) {
            return AColumns ? TRect(AFirst, 0, AFirst, gmSpreadSheetMaxRowIndex)
                            : TRect(0, AFirst, gmSpreadSheetMaxColumnIndex, AFirst);
        };
        try {
            switch (Pick(10)) {
            case 0: {
                const bool columns = Pick(2);
                const int first = Pick(Size);
                Log << QStringLiteral("insert %1 %2").arg(columns ? "column" : "row").arg(first);
                Sheet->InsertCells(band(columns, first), columns ? cmShiftColumns : cmShiftRows);
                break;
            }
            case 1: {
                const bool columns = Pick(2);
                const int first = Pick(Size);
                Log << QStringLiteral("delete %1 %2").arg(columns ? "column" : "row").arg(first);
                Sheet->DeleteCells(band(columns, first), columns ? cmShiftColumns : cmShiftRows);
                break;
            }
            case 2:
                if (Book.History()->UndoActionCount() > 0) {
                    Log << QStringLiteral("undo");
                    Book.History()->Undo(1);
                }
                break;
            case 3:
                if (Book.History()->RedoActionCount() > 0) {
                    Log << QStringLiteral("redo");
                    Book.History()->Redo(1);
                }
                break;
            default: {
                const QString text = RandomText();
                const int row = Pick(Size), column = Pick(Size);
                Log << Name(row, column) + QStringLiteral(" := ") + text;
                TgmSpreadSheetCell* cell = Sheet->CreateCell(row, column);
                if (text.isEmpty())
                    cell->Clear();
                else
                    cell->SetText(text, true);
            }
            }
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
    }

    // Every cell of the area as "text -> value"; only the texts while the
    // sheet holds a circle, whose values depend on where calculation enters
    // it.
    static QString Shown(TgmSpreadSheetTableView* ASheet, const TRect& AArea, bool AValues = true)
    {
        QStringList cells;
        for (int row = 0; row <= AArea.Bottom; ++row)
            for (int column = 0; column <= AArea.Right; ++column) {
                TgmSpreadSheetCell* cell = ASheet->GetCell(row, column);
                if (!cell || cell->IsEmpty())
                    continue;
                TuiVariant value;
                TgmSpreadSheetFormulaErrorCode code = ecNone;
                ASheet->GetCellValue(row, column, value, code);
                QString shown = Name(row, column) + u'=' + TgmSpreadSheetTableViewEditingController::GetCellEditValue(cell);
                if (AValues)
                    shown += QStringLiteral(" -> ") +
                             (code == ecNone ? value.ToString() : gmSpreadSheetErrorCodeToString(code));
                cells << shown;
            }
        return cells.join(QStringLiteral("; "));
    }

    // The same texts typed into a new workbook, calculated in full.
    QString Fresh(bool& AHasCircle)
    {
        TgmSpreadSheet book;
        gmSpreadSheetInstallFormulaEngine(book);
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.AddSheet(QStringLiteral("S")));
        book.DefinedNames()->Add(QStringLiteral("Top"),
                                 Book.DefinedNames()->GetItemByName(QStringLiteral("Top"), nullptr)->Reference());
        // Inserts push cells past the edited area: all the sheet's cells go.
        const TRect used = Sheet->Dimensions();
        book.BeginUpdate();
        for (int row = 0; row <= used.Bottom; ++row)
            for (int column = 0; column <= used.Right; ++column)
                if (TgmSpreadSheetCell* cell = Sheet->GetCell(row, column); cell && !cell->IsEmpty())
                    sheet->CreateCell(row, column)
                        ->SetText(TgmSpreadSheetTableViewEditingController::GetCellEditValue(cell), true);
        // A circle is reported (once) and its cells read 0, in both books.
        try {
            book.EndUpdate();
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
        try {
            book.FormulaController()->Calculate();
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
        AHasCircle = !static_cast<TgmSpreadSheetWorkbookFormulaController*>(book.FormulaController())
                           ->CircularReferencePaths()
                           .empty();
        return Shown(sheet, used, !AHasCircle);
    }

    QRandomGenerator Random{20261217};
    // The edits so far, shown when a state differs.
    QStringList Log;
};

TEST_F(TIncrementalRecalculation, RandomEditsMatchAFreshCalculation)
{
    for (int step = 0; step < 250; ++step) {
        Edit();
        bool circle = false;
        const QString fresh = Fresh(circle);
        const QString incremental = Shown(Sheet, Sheet->Dimensions(), !circle);
        ASSERT_EQ(incremental.toStdString(), fresh.toStdString()) << "after step " << step << ":\n" << Log.join(u'\n').toStdString();
    }
}

} // namespace
