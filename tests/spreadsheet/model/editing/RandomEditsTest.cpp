// Random edit sequences on a small workbook of numbers, texts and formulas
// (relative, absolute and mixed references, areas, names, other sheets,
// functions of several kinds): typing, clearing, inserting and deleting rows,
// columns and cells, moving, pasting, sorting, filling, merging, hiding,
// formatting, defining and renaming names and deleting a sheet. After each
// edit every cell shows what a fresh workbook shows when the same texts are
// typed into it and calculated in full; then undo goes back step by step and
// each state (texts, values, styles, hidden rows and columns, merged areas)
// is the one seen before that step, and redo comes forward again.
//
// A fixed set of seeds runs with the tests. A longer run is made by hand:
//   gm_test_spreadsheet_model_editing --gtest_filter='*RandomEdits*LongRun*' --seeds=10000 [--first-seed=N]
// reports the count of seeds that diverge and the first one, shrunk to the
// edits that still show the fault.
#include "EditingFixture.h"
#include "spreadsheet/formats/text/NativeClipboardFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "support/SeedArguments.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Span = 8;          // edits land in A1:H8 of the first sheet
constexpr int ShownItems = 16;   // hidden state of the first rows and columns
constexpr int SetupCells = 14;   // cells typed before the random edits
constexpr int EditCount = 24;    // random edits per seed

// What the cell holds as the user would type it.
QString TypedText(TgmSpreadSheetCell* ACell)
{
    if (ACell->IsFormula())
        return ACell->View()->FormulaController()->FormulaText(ACell->GetAsFormula());
    if (ACell->DataType() == cdtString)
        return ACell->GetAsString();
    return ACell->DisplayText();
}

QString Ref(int ARow, int AColumn, int AForm)
{
    static const char* const Forms[] = {"%1%2", "$%1$%2", "%1$%2", "$%1%2"};
    return QString::fromUtf8(Forms[AForm]).arg(QChar(u'A' + AColumn)).arg(ARow + 1);
}

// The edits of one seed, as lines RandomEditsRun::Apply reads.
class TRandomEditGenerator
{
public:
    explicit TRandomEditGenerator(quint32 ASeed) : FRandom(ASeed), FNameRandom(ASeed ^ 0x5a5a5a5au) {}

    QStringList Edits()
    {
        QStringList edits;
        for (int i = 0; i < SetupCells; ++i)
            edits << QStringLiteral("type S1 %1 %2").arg(CellName(), Text());
        edits << QStringLiteral("type Two B2 %1").arg(Pick(20))
              << QStringLiteral("type Two A1 %1").arg(Pick(20))
              << QStringLiteral("type S 3 B1 %1").arg(Pick(20));
        for (int i = 0; i < EditCount; ++i)
            edits << Edit();
        return edits;
    }

private:
    int Pick(int ACount) { return int(FRandom.bounded(ACount)); }
    // The choices of the sheet's own name come from a sequence of their
    // own, so that a seed's other edits stay those it always made.
    int PickForName(int ACount) { return int(FNameRandom.bounded(ACount)); }
    QString CellName() { return EditingName(Pick(Span), Pick(Span)); }
    static QString EditingName(int ARow, int AColumn) { return Ref(ARow, AColumn, 0); }
    QString Reference() { return Ref(Pick(Span), Pick(Span), Pick(4)); }
    QString Area() { return Reference() + u':' + Reference(); }
    QString Block(int AMaxSize)
    {
        const int row = Pick(Span), column = Pick(Span);
        return EditingName(row, column) + u':' +
               EditingName(std::min(row + Pick(AMaxSize), Span - 1), std::min(column + Pick(AMaxSize), Span - 1));
    }
    // The names the edits define, and N1, a cell that refuses to be one.
    QString NameCaption() { return Pick(4) ? QStringLiteral("N_%1").arg(Pick(3)) : QStringLiteral("N1"); }
    QString Text()
    {
        switch (Pick(25)) {
        case 0:
        case 1:
        case 2:
        case 3:
            return QString::number(Pick(25) - 5);
        case 4:
            return QString::number(Pick(100) / 4.0);
        case 5:
            return QString::fromUtf8(Pick(2) ? "ab" : "x1");
        case 6:
            return QStringLiteral("=%1+%2").arg(Reference(), Reference());
        case 7:
            return QStringLiteral("=SUM(%1)").arg(Area());
        case 8:
            return QStringLiteral("=COUNTIF(%1,\">0\")").arg(Area());
        case 9:
            return QStringLiteral("=21.75*INDEX(%1,1,2)").arg(Area());
        case 10:
            return QStringLiteral("=MATCH(SUMIF(%1,\"<5\"),%2,0)").arg(Area(), Area());
        case 11:
            return QStringLiteral("=AVERAGE(%1)").arg(Area());
        case 12:
            return QStringLiteral("=IF(%1>3,\"big\",%2)").arg(Reference(), Reference());
        case 13:
            return QStringLiteral("=LEN(%1&\"x\")").arg(Reference());
        case 14:
            return QStringLiteral("=SUM(Top)*%1").arg(Reference());
        case 15:
            return QStringLiteral("=SUM(Nb)+MAX(%1)").arg(Area());
        case 16:
            return QStringLiteral("=SUM(Two!%1)").arg(Area());
        case 17:
            return QStringLiteral("=SUM('S 3'!%1)+%2").arg(Area(), Reference());
        case 18:
            return QStringLiteral("=SUM('Two:S 3'!%1)").arg(Area());
        case 19:
            // N1 is a cell, which no name may shadow; Loc is Two's own
            // name, unknown here.
        {
            const QString name = NameCaption();
            return QStringLiteral("=SUM(%1)+1").arg(PickForName(4) ? name : QStringLiteral("Loc"));
        }
        case 20:
            return QStringLiteral("=MIN(%1,%2)*2").arg(Area(), Reference());
        // Bare references: an area read as one value takes the cell in the
        // formula's row or column, which may be the formula's own.
        case 21:
            return QStringLiteral("=%1").arg(Area());
        case 22:
            return QStringLiteral("=INDEX(%1,%2,1)").arg(Area()).arg(1 + Pick(2));
        case 23:
            return QStringLiteral("=%1").arg(Reference());
        default:
            return QStringLiteral("=Two!%1*2").arg(Reference());
        }
    }
    QString Edit()
    {
        switch (Pick(30)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            return QStringLiteral("type S1 %1 %2").arg(CellName(), Text());
        case 6:
            // Now and then a reader of Two's own name, known there only.
        {
            const QString edit = QStringLiteral("type Two %1 %2").arg(CellName(), QString::number(Pick(20)));
            if (PickForName(5))
                return edit;
            return edit.section(u' ', 0, 2) + QStringLiteral(" =SUM(Loc)*") +
                   Ref(PickForName(Span), PickForName(Span), PickForName(4));
        }
        case 7:
            return QStringLiteral("clear %1 %2").arg(Block(3)).arg(Pick(3));
        case 8:
        case 9:
            return QStringLiteral("%1 %2 %3 %4")
                .arg(Pick(2) ? "insert" : "delete", Pick(2) ? "rows" : "columns")
                .arg(Pick(Span))
                .arg(1 + Pick(2));
        case 10:
        case 11:
        case 12:
            return QStringLiteral("%1 cells%2 %3")
                .arg(Pick(2) ? "insert" : "delete", Pick(2) ? "h" : "v", Block(3));
        case 13:
        case 14:
            return QStringLiteral("move %1 %2").arg(Block(3), CellName());
        case 15:
        case 16:
            return QStringLiteral("paste %1 %2").arg(Block(3), CellName());
        case 17:
            return QStringLiteral("sort %1 %2 %3").arg(Block(4)).arg(Pick(2)).arg(Pick(2));
        case 18:
            return QStringLiteral("fill %1 %2 %3").arg(Block(2)).arg(1 + Pick(4)).arg(1 + Pick(3));
        case 19:
        case 20:
            return QStringLiteral("merge %1").arg(Block(3));
        case 21:
            return QStringLiteral("split %1").arg(Block(3));
        case 22:
        case 23:
            return QStringLiteral("%1 %2 %3 %4")
                .arg(Pick(3) ? "hide" : "show", Pick(2) ? "rows" : "columns")
                .arg(Pick(Span))
                .arg(Pick(2));
        case 24:
        case 25:
            return QStringLiteral("format %1 %2").arg(Block(3)).arg(Pick(3));
        case 26:
            return QStringLiteral("name %1 =%2!%3")
                .arg(NameCaption(), Pick(2) ? "S1" : "Two", Block(3).replace(u'$', QString()));
        case 27:
            return QStringLiteral("rename Top %1").arg(Pick(3) ? QStringLiteral("R_%1").arg(Pick(2)) : "R2");
        case 28:
            return QStringLiteral("dropsheet %1").arg(Pick(2) ? "Two" : "S 3");
        default:
            return QStringLiteral("type S1 %1 ").arg(CellName());
        }
    }

    QRandomGenerator FRandom;
    QRandomGenerator FNameRandom;
};

// One workbook taking a sequence of edits and checking it as it goes. The
// first fault found is kept as text; later edits are not carried out.
class TRandomEditsRun
{
    // A state of the workbook: with the values, and with the texts only.
    struct TSnapshot
    {
        QString Values;
        QString Texts;
        bool Circle = false;
    };

public:
    TRandomEditsRun()
    {
        gmSpreadSheetInstallFormulaEngine(FBook);
        FBook.OptionsBehavior()->SetHistory(true);
        for (const char* caption : {"S1", "Two", "S 3"})
            FBook.AddSheet(QString::fromUtf8(caption));
        Sheet()->SetActive(true);
        FBook.DefinedNames()->Add(QStringLiteral("Top"), QStringLiteral("=S1!$A$1:$C$1"));
        FBook.DefinedNames()->Add(QStringLiteral("Nb"), QStringLiteral("=Two!$B$2"));
        FBook.DefinedNames()->Add(QStringLiteral("Loc"), QStringLiteral("=Two!$A$1:$B$3"), SheetNamed(QStringLiteral("Two")));
        // N_0..N_2 are missing until an edit defines them.
        FBook.History()->Clear();
        FBook.Services().SetCellDataStreamFormat(&TgmSpreadSheetBinaryCellDataStreamFormat::Instance());
    }

    // Empty when every check held.
    QString Run(const QStringList& AEdits)
    {
        FStates = {State()};
        for (int i = 0; i < AEdits.size() && FFault.isEmpty(); ++i)
            Step(i, AEdits[i]);
        if (FFault.isEmpty())
            UndoAndRedo();
        return FFault;
    }

private:
    TgmSpreadSheetTableView* SheetNamed(const QString& ACaption) const
    {
        for (int i = 0; i < FBook.SheetCount(); ++i)
            if (FBook.Sheets(i)->Caption() == ACaption)
                return static_cast<TgmSpreadSheetTableView*>(FBook.Sheets(i));
        return nullptr;
    }
    TgmSpreadSheetTableView* Sheet() const { return SheetNamed(QStringLiteral("S1")); }
    static TRect Area(const QString& AText)
    {
        const QStringList parts = AText.split(u':');
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        gmSpreadSheetTryParseCellReference(parts[0], false, r1, c1);
        gmSpreadSheetTryParseCellReference(parts.value(1, parts[0]), false, r2, c2);
        return TRect(c1, r1, c2, r2);
    }
    static TRect Band(bool AColumns, int AFirst, int ACount)
    {
        return AColumns ? TRect(AFirst, 0, AFirst + ACount - 1, gmSpreadSheetMaxRowIndex)
                        : TRect(0, AFirst, gmSpreadSheetMaxColumnIndex, AFirst + ACount - 1);
    }

    void Fail(const QString& AText) { FFault = AText; }

    void Step(int AIndex, const QString& AEdit)
    {
        FLog << AEdit;
        const bool barrier = AEdit.startsWith(QLatin1String("name ")) || AEdit.startsWith(QLatin1String("rename ")) ||
                             AEdit.startsWith(QLatin1String("dropsheet "));
        const TSnapshot before = FStates.back();
        const int actions = FBook.History()->UndoActionCount();
        bool refused = false;
        try {
            Apply(AEdit, refused);
        } catch (const std::exception& e) {
            return Fail(QStringLiteral("edit %1 raised: %2").arg(AIndex).arg(QString::fromUtf8(e.what())));
        }
        const TSnapshot state = State();
        if (refused && !Same(state, before))
            return Fail(QStringLiteral("refused edit %1 changed the workbook:\n  before %2\n  after  %3")
                            .arg(AIndex)
                            .arg(before.Values, state.Values));
        if (const TSnapshot fresh = Fresh(), shown = Shown(); !Same(fresh, shown))
            return Fail(QStringLiteral("after edit %1 the values differ from a fresh calculation:\n  shown %2\n  fresh %3")
                            .arg(AIndex)
                            .arg(shown.Values, fresh.Values));
        // Names and sheets are no part of the undo history: the history
        // starts again after them.
        if (barrier) {
            FBook.History()->Clear();
            FStates = {state};
        } else if (FBook.History()->UndoActionCount() > actions) {
            FStates.push_back(state);
        } else if (!Same(state, before)) {
            Fail(QStringLiteral("edit %1 changed the workbook without an undo step").arg(AIndex));
        }
    }

    void UndoAndRedo()
    {
        TgmSpreadSheetHistory* history = FBook.History();
        const int steps = int(FStates.size()) - 1;
        if (history->UndoActionCount() != steps)
            return Fail(QStringLiteral("%1 undo steps for %2 edits").arg(history->UndoActionCount()).arg(steps));
        for (int i = steps; i > 0 && FFault.isEmpty(); --i) {
            try {
                history->Undo(1);
            } catch (const std::exception& e) {
                return Fail(QStringLiteral("undo to state %1 raised: %2").arg(i - 1).arg(QString::fromUtf8(e.what())));
            }
            Expect(QStringLiteral("undo to state %1").arg(i - 1), FStates[size_t(i - 1)]);
        }
        for (int i = 1; i <= steps && FFault.isEmpty(); ++i) {
            try {
                history->Redo(1);
            } catch (const std::exception& e) {
                return Fail(QStringLiteral("redo to state %1 raised: %2").arg(i).arg(QString::fromUtf8(e.what())));
            }
            Expect(QStringLiteral("redo to state %1").arg(i), FStates[size_t(i)]);
        }
        // Every step at once: each puts back what it holds, and the cells it
        // leaves for later are calculated once all are back.
        for (const bool undo : {true, false}) {
            if (steps == 0 || !FFault.isEmpty())
                break;
            try {
                undo ? history->Undo(steps) : history->Redo(steps);
            } catch (const EgmSpreadSheetCircularReferencesError&) {
            } catch (const std::exception& e) {
                return Fail(QStringLiteral("%1 of all steps raised: %2").arg(undo ? "undo" : "redo", QString::fromUtf8(e.what())));
            }
            Expect(QStringLiteral("%1 of all steps").arg(undo ? "undo" : "redo"), FStates[undo ? 0 : size_t(steps)]);
        }
    }

    void Expect(const QString& AWhen, const TSnapshot& AState)
    {
        if (const TSnapshot state = State(); !Same(state, AState))
            Fail(QStringLiteral("%1 differs:\n  want %2\n  got  %3").arg(AWhen, AState.Values, state.Values));
        else if (const TSnapshot fresh = Fresh(), shown = Shown(); !Same(fresh, shown))
            Fail(QStringLiteral("%1: the values differ from a fresh calculation:\n  shown %2\n  fresh %3")
                     .arg(AWhen, shown.Values, fresh.Values));
    }

    // Carries out one edit line. ARefused tells that the workbook turned the
    // edit down (an error it raises to the user); it must then be unchanged.
    void Apply(const QString& AEdit, bool& ARefused)
    {
        QStringList w = AEdit.split(u' ');
        TgmSpreadSheetTableView* sheet = Sheet();
        TgmSpreadSheetHistory* history = FBook.History();
        try {
            if (w[0] == QLatin1String("type")) {
                // "type S 3 B1 text": the caption may hold a space.
                QString caption = w[1];
                int at = 2;
                if (caption == QLatin1String("S") && w.size() > 3 && w[2] == QLatin1String("3")) {
                    caption = QStringLiteral("S 3");
                    at = 3;
                }
                TgmSpreadSheetTableView* target = SheetNamed(caption);
                if (!target)
                    return;
                const TRect cell = Area(w[at]);
                const QString text = QStringList(w.mid(at + 1)).join(u' ');
                try {
                    TgmSpreadSheetHistoryActionScope action(history, &TgmSpreadSheetHistoryAction::Create);
                    if (text.isEmpty())
                        target->ClearCells(cell, true, false);
                    else
                        target->CreateCell(cell.Top, cell.Left)->SetText(text, true);
                } catch (const EgmSpreadSheetCircularReferencesError&) {
                    // The warning is given once; the text stands.
                }
            } else if (w[0] == QLatin1String("clear")) {
                const int what = w[2].toInt();
                TgmSpreadSheetHistoryActionScope action(history, &TgmSpreadSheetHistoryAction::Create);
                sheet->ClearCells(Area(w[1]), what != 1, what != 0);
            } else if ((w[0] == QLatin1String("insert") || w[0] == QLatin1String("delete")) &&
                       (w[1] == QLatin1String("rows") || w[1] == QLatin1String("columns"))) {
                const TRect band = Band(w[1] == QLatin1String("columns"), w[2].toInt(), w[3].toInt());
                const auto mode = w[1] == QLatin1String("columns") ? cmShiftColumns : cmShiftRows;
                if (w[0] == QLatin1String("insert"))
                    sheet->InsertCells(band, mode, mccrRaiseException);
                else
                    sheet->DeleteCells(band, mode, mccrRaiseException);
            } else if (w[0] == QLatin1String("insert") || w[0] == QLatin1String("delete")) {
                const auto mode = w[1] == QLatin1String("cellsh") ? cmShiftCellsHorizontally : cmShiftCellsVertically;
                if (w[0] == QLatin1String("insert"))
                    sheet->InsertCells(Area(w[2]), mode, mccrRaiseException);
                else
                    sheet->DeleteCells(Area(w[2]), mode, mccrRaiseException);
            } else if (w[0] == QLatin1String("move")) {
                const TRect target = Area(w[2]);
                sheet->MoveCells(Area(w[1]), target.TopLeft());
            } else if (w[0] == QLatin1String("paste")) {
                QByteArray data;
                QBuffer out(&data);
                out.open(QIODevice::WriteOnly);
                sheet->CopyCellDataToStream(Area(w[1]), out);
                QBuffer in(&data);
                in.open(QIODevice::ReadOnly);
                // The worksheet's paste command makes the undo step.
                TgmSpreadSheetHistoryActionScope action(history, &TgmSpreadSheetHistoryAction::Create);
                sheet->PasteCellDataFromStream(Area(w[2]).TopLeft(), in);
            } else if (w[0] == QLatin1String("sort")) {
                const TRect area = Area(w[1]);
                const TgmSortOrder order = w[3].toInt() ? soDescending : soAscending;
                if (w[2].toInt())
                    sheet->SortByRowValues(area, {order}, {area.Top});
                else
                    sheet->SortByColumnValues(area, {order}, {area.Left});
            } else if (w[0] == QLatin1String("fill")) {
                static const TgmSpreadSheetFillDirection directions[] = {fdLeft, fdRight, fdUp, fdDown};
                sheet->FillData(Area(w[1]), directions[w[2].toInt() - 1], w[3].toInt());
            } else if (w[0] == QLatin1String("merge") || w[0] == QLatin1String("split")) {
                sheet->Selection()->Clear();
                sheet->Selection()->Add(Area(w[1]));
                if (w[0] == QLatin1String("merge"))
                    sheet->MergeSelected();
                else
                    sheet->SplitSelected();
            } else if (w[0] == QLatin1String("hide") || w[0] == QLatin1String("show")) {
                TgmSpreadSheetTableItems* items = w[1] == QLatin1String("rows")
                                                      ? static_cast<TgmSpreadSheetTableItems*>(sheet->Rows())
                                                      : static_cast<TgmSpreadSheetTableItems*>(sheet->Columns());
                TgmSpreadSheetHistoryActionScope action(history, &TgmSpreadSheetHistoryAction::Create);
                items->SetItemsVisible(w[2].toInt(), w[2].toInt() + w[3].toInt(), w[0] == QLatin1String("show"));
            } else if (w[0] == QLatin1String("format")) {
                const TRect area = Area(w[1]);
                TgmSpreadSheetHistoryActionScope action(history, &TgmSpreadSheetHistoryAction::Create);
                for (int row = area.Top; row <= area.Bottom; ++row)
                    for (int column = area.Left; column <= area.Right; ++column) {
                        TgmSpreadSheetCell* cell = sheet->CreateCell(row, column);
                        switch (w[2].toInt()) {
                        case 0:
                            cell->Style()->Font()->SetStyle(TuiFontStyles({fsItalic}));
                            break;
                        case 1:
                            cell->Style()->Font()->SetStyle(TuiFontStyles({fsBold}));
                            break;
                        default:
                            cell->Style()->SetAlignHorz(ssahCenter);
                        }
                    }
            } else if (w[0] == QLatin1String("name")) {
                FBook.DefinedNames()->AddOrSet(w[1], w[2]);
            } else if (w[0] == QLatin1String("rename")) {
                TgmSpreadSheetDefinedName* name = FBook.DefinedNames()->GetItemByName(w[1], nullptr);
                if (name && !FBook.DefinedNames()->GetItemByName(w[2], nullptr))
                    name->SetCaption(w[2]);
            } else if (w[0] == QLatin1String("dropsheet")) {
                if (TgmSpreadSheetTableView* target = SheetNamed(QStringList(w.mid(1)).join(u' ')))
                    FBook.DeleteSheet(target);
            }
        } catch (const EgmSpreadSheetCircularReferencesError&) {
            // A paste, a fill or a sort may close a circle: warned once.
        } catch (const EgmSpreadSheetError&) {
            ARefused = true;
        }
    }

    static bool HasCircle(TgmCustomSpreadSheet& ABook)
    {
        return !static_cast<TgmSpreadSheetWorkbookFormulaController*>(ABook.FormulaController())
                    ->CircularReferencePaths()
                    .empty();
    }

    // Every cell of every sheet as "S1!A1=text -> value"; only the texts
    // while the workbook holds a circle, whose values depend on where the
    // calculation enters it.
    static QString Cells(TgmCustomSpreadSheet& ABook, bool AValues, bool AStyles)
    {
        QStringList cells;
        for (int i = 0; i < ABook.SheetCount(); ++i) {
            auto* sheet = static_cast<TgmSpreadSheetTableView*>(ABook.Sheets(i));
            const TRect used = sheet->Dimensions();
            for (int row = 0; row <= used.Bottom; ++row)
                for (int column = 0; column <= used.Right; ++column) {
                    TgmSpreadSheetCell* cell = sheet->GetCell(row, column);
                    if (!cell || (cell->IsEmpty() && !AStyles))
                        continue;
                    QString shown = sheet->Caption() + u'!' + Ref(row, column, 0) + u'=' +
                                    (cell->IsEmpty() ? QString() : TypedText(cell));
                    // A text holding "#REF!" need not read back as the same
                    // formula yet: its value is not compared.
                    if (AValues && !cell->IsEmpty() && !shown.contains(QLatin1String("#REF!"))) {
                        TuiVariant value;
                        TgmSpreadSheetFormulaErrorCode code = ecNone;
                        sheet->GetCellValue(row, column, value, code);
                        shown += QStringLiteral(" -> ") +
                                 (code == ecNone ? value.ToString() : gmSpreadSheetErrorCodeToString(code));
                    }
                    if (AStyles) {
                        TgmSpreadSheetCellStyleHandle* style = cell->StyleHandle();
                        if (style->Font()->Style.Contains(fsItalic))
                            shown += QStringLiteral(" /i");
                        if (style->Font()->Style.Contains(fsBold))
                            shown += QStringLiteral(" /b");
                        if (style->AlignHorz() == ssahCenter)
                            shown += QStringLiteral(" /c");
                        if (shown.endsWith(u'='))
                            continue;
                    }
                    cells << shown;
                }
        }
        return cells.join(QStringLiteral("; "));
    }

    // The cells, with their values and with the texts only: while either
    // workbook holds a circle only the texts are compared. The circles a
    // workbook knows of are those its calculation met, and an edit beside a
    // circle need not calculate it again.
    static TSnapshot CellsOf(TgmCustomSpreadSheet& ABook)
    {
        TSnapshot snapshot;
        snapshot.Circle = HasCircle(ABook);
        snapshot.Values = Cells(ABook, true, false);
        snapshot.Texts = Cells(ABook, false, false);
        return snapshot;
    }
    TSnapshot Shown() { return CellsOf(FBook); }

    // Everything an undo must give back: with the values, and with the texts
    // only, for a workbook holding a circle (the circle's paths are found
    // by the calculation, which an undo need not run).
    static bool Same(const TSnapshot& A, const TSnapshot& B)
    {
        return !A.Circle && !B.Circle ? A.Values == B.Values : A.Texts == B.Texts;
    }
    TSnapshot State()
    {
        TSnapshot snapshot;
        snapshot.Circle = HasCircle(FBook);
        snapshot.Values = State(!snapshot.Circle);
        snapshot.Texts = snapshot.Circle ? snapshot.Values : State(false);
        return snapshot;
    }
    QString State(bool AValues)
    {
        QStringList parts{Cells(FBook, AValues, true)};
        TgmSpreadSheetTableView* sheet = Sheet();
        QString rows, columns;
        for (int i = 0; i < ShownItems; ++i) {
            rows += sheet->Rows()->GetItemVisible(i) ? u'.' : u'h';
            columns += sheet->Columns()->GetItemVisible(i) ? u'.' : u'h';
        }
        parts << QStringLiteral("rows ") + rows << QStringLiteral("columns ") + columns;
        QStringList merged;
        sheet->MergedCells()->EnumCells([&merged](TgmSpreadSheetMergedCell* ACell) {
            merged << gmSpreadSheetAreaReferenceToString(ACell->Area(), false);
        });
        merged.sort();
        parts << QStringLiteral("merged ") + merged.join(u' ');
        return parts.join(QStringLiteral(" | "));
    }

    // The same sheets, names and texts typed into a new workbook, calculated
    // in full.
    TSnapshot Fresh()
    {
        TgmSpreadSheet book;
        gmSpreadSheetInstallFormulaEngine(book);
        for (int i = 0; i < FBook.SheetCount(); ++i)
            book.AddSheet(FBook.Sheets(i)->Caption());
        book.BeginUpdate();
        for (int i = 0; i < FBook.DefinedNames()->Count(); ++i) {
            const TgmSpreadSheetDefinedName* name = FBook.DefinedNames()->GetItem(i);
            int scope = -1;
            for (int j = 0; j < FBook.SheetCount(); ++j)
                if (FBook.Sheets(j) == name->Scope())
                    scope = j;
            book.DefinedNames()->Add(name->Caption(), name->Reference(), scope < 0 ? nullptr : book.Sheets(scope));
        }
        for (int i = 0; i < FBook.SheetCount(); ++i) {
            auto* from = static_cast<TgmSpreadSheetTableView*>(FBook.Sheets(i));
            auto* to = static_cast<TgmSpreadSheetTableView*>(book.Sheets(i));
            const TRect used = from->Dimensions();
            for (int row = 0; row <= used.Bottom; ++row)
                for (int column = 0; column <= used.Right; ++column)
                    if (TgmSpreadSheetCell* cell = from->GetCell(row, column); cell && !cell->IsEmpty())
                        to->CreateCell(row, column)->SetText(TypedText(cell), true);
        }
        try {
            book.EndUpdate();
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
        try {
            book.FormulaController()->Calculate();
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
        return CellsOf(book);
    }

    TgmSpreadSheet FBook;
    std::vector<TSnapshot> FStates;
    QStringList FLog;
    QString FFault;
};

QString RunEdits(const QStringList& AEdits)
{
    TRandomEditsRun run;
    return run.Run(AEdits);
}

// The fewest edits (removing one at a time, then each remaining one) that
// still fail.
QStringList Shrink(QStringList AEdits)
{
    for (bool shrunk = true; shrunk;) {
        shrunk = false;
        for (int i = int(AEdits.size()) - 1; i >= 0; --i) {
            QStringList fewer = AEdits;
            fewer.removeAt(i);
            if (!RunEdits(fewer).isEmpty()) {
                AEdits = fewer;
                shrunk = true;
            }
        }
    }
    return AEdits;
}

QString Report(quint32 ASeed, const QStringList& AEdits)
{
    const QStringList shrunk = Shrink(AEdits);
    return QStringLiteral("seed %1, shrunk to %2 edits:\n    %3\n%4")
        .arg(ASeed)
        .arg(shrunk.size())
        .arg(shrunk.join(QStringLiteral("\n    ")), RunEdits(shrunk));
}

class TRandomEdits : public ::testing::TestWithParam<quint32>
{
};

TEST_P(TRandomEdits, MatchAFreshCalculationAndUndoToEachState)
{
    const QStringList edits = TRandomEditGenerator(GetParam()).Edits();
    if (!RunEdits(edits).isEmpty())
        FAIL() << Report(GetParam(), edits).toStdString();
}

// A few seeds keep the sanitizer build's run short. Seed 21 once lost the
// rewrite of an area whose corner had left the sheet when its delete of
// columns was redone.
INSTANTIATE_TEST_SUITE_P(Seeds, TRandomEdits, ::testing::Range(1u, 22u));

// Seeds of the long run that once diverged on undo or redo: a split of two
// merged areas (1676), a hidden column given an item by a shift (1758),
// merged styles moved by inserts (2781, 3469), two merged areas moved back
// across each other (3053), a sorted formula reaching off the sheet (3732).
INSTANTIATE_TEST_SUITE_P(FixedSeeds, TRandomEdits, ::testing::Values(1676u, 1758u, 2781u, 3053u, 3469u, 3732u));

// By hand: --seeds=N [--first-seed=S].
TEST(TRandomEditsLongRun, LongRun)
{
    const auto [count, first] = gmTestSeedArguments();
    if (count <= 0)
        GTEST_SKIP() << "run by hand with --seeds=N";
    int diverging = 0;
    quint32 firstFailing = 0;
    for (quint32 seed = first; seed < first + quint32(count); ++seed)
        if (const QString fault = RunEdits(TRandomEditGenerator(seed).Edits()); !fault.isEmpty()) {
            // One line each, to sort the faults by kind.
            std::printf("seed %u: %s\n", seed, qPrintable(fault.section(u'\n', 0, 0)));
            if (diverging++ == 0)
                firstFailing = seed;
        }
    std::printf("%d of %d seeds diverge (seeds %u..%u)\n", diverging, count, first, first + quint32(count) - 1);
    if (diverging > 0)
        FAIL() << diverging << " of " << count << " seeds diverge; first: "
               << Report(firstFailing, TRandomEditGenerator(firstFailing).Edits()).toStdString();
}

} // namespace
