// Random edits (values, formulas with mixed "$" ranges and names, inserted
// and deleted rows and columns, undo and redo): after each one every cell
// shows what a fresh workbook shows when the same texts are typed into it
// and calculated in full. A twin workbook takes the same edits with every
// range typed top-left first: ranges typed with their corners the other way
// round (H2:$F8) must follow the edits as the same ranges do.
#include "ControllerFixture.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/history/History.h"

#include <QRandomGenerator>
#include <QRegularExpression>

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
        gmSpreadSheetInstallFormulaEngine(Twin);
        Twin.OptionsBehavior()->SetHistory(true);
        TwinSheet = static_cast<TgmSpreadSheetTableView*>(Twin.AddSheet(QStringLiteral("S")));
        Twin.DefinedNames()->Add(QStringLiteral("Top"), QStringLiteral("=S!$A$1:$C$1"));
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
            // INDEX reads the area's top-left cell, whichever corner was
            // typed first.
            return QString::fromUtf8(Pick(2) ? "=COUNTIF(%1:%2,\">0\")" : "=INDEX(%1:%2,1,1)")
                .arg(RandomReference(), RandomReference());
        case 5:
            return QStringLiteral("=SUM(Top)*%1").arg(RandomReference());
        default:
            return QString();
        }
    }
    // One random edit, as the line Apply understands.
    QString RandomEdit()
    {
        switch (Pick(10)) {
        case 0:
            return QStringLiteral("insert %1 %2").arg(Pick(2) ? "column" : "row").arg(Pick(Size));
        case 1:
            return QStringLiteral("delete %1 %2").arg(Pick(2) ? "column" : "row").arg(Pick(Size));
        case 2:
            return QStringLiteral("undo");
        case 3:
            return QStringLiteral("redo");
        default: {
            const QString text = RandomText();
            const int row = Pick(Size), column = Pick(Size);
            return Name(row, column) + QStringLiteral(" := ") + text;
        }
        }
    }

    // Carries out one edit line in the workbook and its twin.
    void Apply(const QString& AEdit)
    {
        Log << AEdit;
        Apply(Book, Sheet, AEdit);
        Apply(Twin, TwinSheet, OrderedCorners(AEdit));
    }

    // Carries out one edit line: "insert row 3", "delete column 0", "undo",
    // "redo" or "B2 := =A1+1" (an empty text clears the cell).
    static void Apply(TgmSpreadSheet& ABook, TgmSpreadSheetTableView* ASheet, const QString& AEdit)
    {
        const QStringList words = AEdit.split(u' ');
        try {
            if (words[0] == QLatin1String("insert") || words[0] == QLatin1String("delete")) {
                const bool columns = words[1] == QLatin1String("column");
                const int first = words[2].toInt();
                const TRect band = columns ? TRect(first, 0, first, gmSpreadSheetMaxRowIndex)
                                           : TRect(0, first, gmSpreadSheetMaxColumnIndex, first);
                const TgmSpreadSheetCellsModification mode = columns ? cmShiftColumns : cmShiftRows;
                if (words[0] == QLatin1String("insert"))
                    ASheet->InsertCells(band, mode);
                else
                    ASheet->DeleteCells(band, mode);
            } else if (words[0] == QLatin1String("undo")) {
                if (ABook.History()->UndoActionCount() > 0)
                    ABook.History()->Undo(1);
            } else if (words[0] == QLatin1String("redo")) {
                if (ABook.History()->RedoActionCount() > 0)
                    ABook.History()->Redo(1);
            } else {
                const QPoint at = Cell(words[0]);
                const QString text = AEdit.section(QStringLiteral(" := "), 1);
                TgmSpreadSheetCell* cell = ASheet->CreateCell(at.y(), at.x());
                if (text.isEmpty())
                    cell->Clear();
                else
                    cell->SetText(text, true);
            }
        } catch (const EgmSpreadSheetCircularReferencesError&) {
            // An edit may warn of a circle; an undo or a redo replays one
            // and never does.
            if (words[0] == QLatin1String("undo") || words[0] == QLatin1String("redo"))
                ADD_FAILURE() << "\"" << AEdit.toStdString() << "\" raised the circular-reference warning";
        }
    }

    // The state after the edits so far, incremental and fresh.
    void ExpectFreshState(int AStep)
    {
        bool circle = false;
        const QString fresh = Fresh(circle);
        const QString incremental = Shown(Sheet, Sheet->Dimensions(), !circle);
        ASSERT_EQ(incremental.toStdString(), fresh.toStdString())
            << "after step " << AStep << ":\n" << Log.join(u'\n').toStdString();
        const TRect used = Sheet->Dimensions();
        const TRect twinUsed = TwinSheet->Dimensions();
        const TRect both(0, 0, std::max(used.Right, twinUsed.Right), std::max(used.Bottom, twinUsed.Bottom));
        ASSERT_EQ(Shown(Sheet, both, !circle, OrderedCorners).toStdString(),
                  Shown(TwinSheet, both, !circle, OrderedCorners).toStdString())
            << "ranges typed top-left first differ after step " << AStep << ":\n"
            << Log.join(u'\n').toStdString();
    }

    // The text with each range A1:B2 written top-left first, each corner
    // part keeping its own "$": H2:$F8 is $F2:H8, E3:$E6 is $E3:E6.
    static QString OrderedCorners(const QString& AText)
    {
        static const QRegularExpression range(
            QStringLiteral("(\\$?[A-Z]+)(\\$?)([0-9]+):(\\$?[A-Z]+)(\\$?)([0-9]+)"));
        auto column = [](const QString& APart) {
            return TgmSpreadSheetColumnReferences::IndexByName(QString(APart).remove(u'$'));
        };
        QString result;
        qsizetype done = 0;
        for (const QRegularExpressionMatch& m : range.globalMatch(AText)) {
            QString left = m.captured(1), right = m.captured(4);
            QString top = m.captured(2) + m.captured(3), bottom = m.captured(5) + m.captured(6);
            // Corners on one row or column read alike in either order: the
            // "$" goes first, so that E3:$E6 and $E3:E6 read the same.
            if (std::pair(column(left), left) > std::pair(column(right), right))
                std::swap(left, right);
            if (std::pair(m.captured(3).toInt(), top) > std::pair(m.captured(6).toInt(), bottom))
                std::swap(top, bottom);
            result += AText.mid(done, m.capturedStart() - done) + left + top + u':' + right + bottom;
            done = m.capturedEnd();
        }
        return result + AText.mid(done);
    }

    // Every cell of the area as "text -> value"; only the texts while the
    // sheet holds a circle, whose values depend on where calculation enters
    // it.
    static QString Shown(TgmSpreadSheetTableView* ASheet, const TRect& AArea, bool AValues = true,
                         QString (*AText)(const QString&) = nullptr)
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
                const QString text = TgmSpreadSheetTableViewEditingController::GetCellEditValue(cell);
                QString shown = Name(row, column) + u'=' + (AText ? AText(text) : text);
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

    TgmSpreadSheet Twin;
    TgmSpreadSheetTableView* TwinSheet = nullptr;
    QRandomGenerator Random;
    // The edits so far, shown when a state differs.
    QStringList Log;
};

// Each seed runs its own edits from an empty sheet.
class TIncrementalRecalculationSeed : public TIncrementalRecalculation, public ::testing::WithParamInterface<quint32>
{
};

TEST_P(TIncrementalRecalculationSeed, RandomEditsMatchAFreshCalculation)
{
    Random.seed(GetParam());
    for (int step = 0; step < 800; ++step) {
        Apply(RandomEdit());
        ExpectFreshState(step);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, TIncrementalRecalculationSeed, ::testing::Values(20261217u, 4u, 11u));

// Sequences the random edits found, shortened to what still showed the fault.
struct TEditSequence
{
    const char* Fault;
    std::vector<const char*> Edits;
};

const TEditSequence Sequences[] = {
    // C5 refers to F1 but stops at the error of SUM(Top) before reading it:
    // F1 -> E3 -> C5 is no circle, and B6 reads the #REF! of C5.
    {"a reference the evaluation never reaches closes no circle",
     {"insert column 1", "C2 := =COUNTIF($A$6:$H8,\">0\")", "insert column 2", "insert column 0",
      "F3 := =COUNTIF($B6:D$5,\">0\")", "B6 := =SUM($D5:$G5)", "F1 := =SUM(H2:$F8)", "delete column 2",
      "C5 := =SUM(Top)*F1", "F1 := =COUNTIF(C$3:$E$4,\">0\")"}},
    // =#REF!+B2 stops at its error whether typed or left by a deletion.
    {"a deleted reference stops the evaluation as #REF! does", {"B2 := =D3+B2", "delete column 3"}},
    // F3 is calculated ahead for F6, meets a circle through B3 that D1
    // never reads (it stops at the #REF! of B6) and must not keep it.
    {"a circle met by a formula calculated ahead is not kept",
     {"F3 := =COUNTIF($B4:$G6,\">0\")", "D5 := =COUNTIF($A$3:$B$6,\">0\")", "insert column 0",
      "C6 := =SUM(B$7:A$7)", "delete column 1", "B3 := =COUNTIF($D$1:B$1,\">0\")", "D6 := 12",
      "D1 := =SUM($H$5:A7)", "F6 := =SUM(F1:D4)"}},
    // A3 is read back while it is evaluated; the 0 read then is not its
    // value.
    {"a value read back while the formula is evaluated is not kept",
     {"B1 := =SUM($H$2:$F$1)", "delete column 0", "D3 := =SUM($A1:$G$5)", "A6 := =SUM($G$3:$F$4)", "E6 := 1",
      "insert column 2", "A3 := =COUNTIF($E3:F8,\">0\")", "delete row 1", "undo",
      "D5 := =COUNTIF(D$4:F$3,\">0\")", "B6 := =SUM($A$6:$D$3)", "C5 := =SUM(C7:B$3)"}},
};

class TIncrementalRecalculationSequence : public TIncrementalRecalculation,
                                          public ::testing::WithParamInterface<TEditSequence>
{
};

TEST_P(TIncrementalRecalculationSequence, MatchesAFreshCalculation)
{
    SCOPED_TRACE(GetParam().Fault);
    int step = 0;
    for (const char* edit : GetParam().Edits) {
        Apply(QString::fromUtf8(edit));
        ExpectFreshState(step++);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Found, TIncrementalRecalculationSequence, ::testing::ValuesIn(Sequences));

} // namespace
