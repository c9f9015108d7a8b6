// The model's list of formulas read as text, placed by the formula engine:
// records repeating a master take copies of its parsed tokens, a master that
// does not parse leaves its dependents reading its text at their cells, and
// a document's kept values stand as starting values when it asks for no
// full calculation.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestWorkbook.h"
#include "support/QtPrinters.h"

#include "platform/Stream.h"
#include "spreadsheet/formulas/FormulaBatchResolver.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"
#include "spreadsheet/model/Options.h"

#include <QBuffer>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct TListFixture : ::testing::Test
{
    TListFixture()
    {
        for (int row = 0; row < 6; ++row)
            W.Sheet->SetCellValue(row, 0, ecNone, TuiVariant(row + 1));
    }

    // A formula cell as a reader leaves it: holding the value the document
    // kept for the formula.
    TgmSpreadSheetCell* Kept(int ARow, int AColumn, double AValue)
    {
        TgmSpreadSheetCell* cell = W.Sheet->CreateCell(ARow, AColumn);
        cell->SetAsFloat(AValue);
        return cell;
    }
    QString TextAt(int ARow, int AColumn)
    {
        TgmSpreadSheetCell* cell = W.Sheet->GetCell(ARow, AColumn);
        return cell && cell->IsFormula() ? W.Controller->FormulaText(cell->GetAsFormula()) : QString();
    }

    TTestFormulaWorkbook W;
};

TEST_F(TListFixture, DependentsCopyTheirMasterAndKeptValuesStand)
{
    TgmSpreadSheetFormulaAsTextInfoList list(&W.Book);
    list.SetDocumentLoad(true);
    list.SetCellValuesKept(true, false);
    // B2 = A2*2+$A$1 repeated down B1:B4; C2 is a text that does not parse,
    // repeated at C3.
    list.Add(Kept(1, 1, 101), QStringLiteral("=A1*2+$A$1"), TRect(-1, -1, -1, -1), false, false);
    list.AddDependent(Kept(0, 1, 100), 0);
    list.AddDependent(Kept(2, 1, 102), 0);
    list.AddDependent(Kept(3, 1, 103), 0);
    list.Add(Kept(1, 2, 7), QStringLiteral("=SUM(A1"), TRect(-1, -1, -1, -1), false, false);
    list.AddDependent(Kept(2, 2, 8), 4);
    list.ResolveReferences();

    EXPECT_EQ(TextAt(1, 1), QStringLiteral("=A1*2+$A$1"));
    EXPECT_EQ(TextAt(0, 1), QStringLiteral("=#REF!*2+$A$1"));
    EXPECT_EQ(TextAt(2, 1), QStringLiteral("=A2*2+$A$1"));
    EXPECT_EQ(TextAt(3, 1), QStringLiteral("=A3*2+$A$1"));
    // The kept values show: what a load calculates afterwards leaves them.
    W.Controller->AutomaticCalculation();
    EXPECT_EQ(W.ValueAt(2, 1).ToString(), QStringLiteral("102"));
    EXPECT_EQ(W.ValueAt(1, 2).ToString(), QStringLiteral("7"));
    EXPECT_EQ(W.ValueAt(2, 2).ToString(), QStringLiteral("8"));
    // Each copy reads its own cells.
    W.Sheet->SetCellValue(1, 0, ecNone, TuiVariant(20));
    W.Controller->AutomaticCalculation();
    EXPECT_EQ(W.ValueAt(2, 1).ToString(), QStringLiteral("41"));
    EXPECT_EQ(W.ValueAt(3, 1).ToString(), QStringLiteral("103"));
    W.Controller->Calculate();
    EXPECT_EQ(W.ValueAt(1, 1).ToString(), QStringLiteral("3"));
    EXPECT_EQ(W.ValueAt(0, 1).ToString(), QStringLiteral("#REF!"));
    EXPECT_EQ(W.ValueAt(3, 1).ToString(), QStringLiteral("7"));
    EXPECT_EQ(W.ValueAt(2, 2).ToString(), QStringLiteral("8"));
}

TEST_F(TListFixture, AFullCalculationOrAMissingValueReplacesTheKeptValues)
{
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full calculation asked" : "a value missing");
        TTestFormulaWorkbook book;
        book.Sheet->SetCellValue(0, 0, ecNone, TuiVariant(5));
        TgmSpreadSheetFormulaAsTextInfoList list(&book.Book);
        list.SetDocumentLoad(true);
        list.SetCellValuesKept(true, full);
        TgmSpreadSheetCell* b1 = book.Sheet->CreateCell(0, 1);
        b1->SetAsFloat(1);
        list.Add(b1, QStringLiteral("=A1+1"), TRect(-1, -1, -1, -1), false, false);
        TgmSpreadSheetCell* b2 = book.Sheet->CreateCell(1, 1);
        if (!full)
            b2->Clear();
        else
            b2->SetAsFloat(1);
        list.AddDependent(b2, 0);
        list.ResolveReferences();
        book.Controller->AutomaticCalculation();
        EXPECT_EQ(book.ValueAt(0, 1).ToString(), QStringLiteral("6"));
        EXPECT_EQ(book.ValueAt(1, 1).ToString(), QStringLiteral("1"));
    }
}

// The native record carries the value stored with its formula beside the
// list's records: a text that does not parse shows it, an error stored as
// its text included; without one it reads #VALUE!.
TEST_F(TListFixture, NativeRecordsKeepTheirStoredValues)
{
    const struct
    {
        const char* Text;
        TuiVariant Stored;
        const char* Expected;
    } cases[] = {
        {"=SUM(1", TuiVariant(42), "42"},
        {"=SUM(A1", TuiVariant(QStringLiteral("#DIV/0!")), "#DIV/0!"},
        {"=SUM(A2", TuiVariant::Null(), "#VALUE!"},
        {"=A1*5", TuiVariant(1), "5"},
    };
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    TuiWriter writer(&stream, 8);
    for (int row = 0; row < int(std::size(cases)); ++row) {
        TgmSpreadSheetFormulaAsTextInfo info;
        info.Anchor = QPoint(3, row);
        info.Formula = QString::fromUtf8(cases[row].Text);
        info.SaveToStream(writer, cases[row].Stored);
    }
    stream.seek(0);
    TuiReader reader(&stream, 8);
    TgmSpreadSheetFormulaAsTextInfoList list(&W.Book);
    for (int row = 0; row < int(std::size(cases)); ++row)
        list.AddFromStream(W.Sheet->CreateCell(row, 3), reader);
    list.ResolveReferences();
    W.Controller->Calculate();
    for (int row = 0; row < int(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row].Text);
        EXPECT_EQ(TextAt(row, 3), QString::fromUtf8(cases[row].Text));
        EXPECT_EQ(W.ValueAt(row, 3).ToString(), QString::fromUtf8(cases[row].Expected));
    }
}

// Calculating by hand, the values a native document stored with its
// records show until the user calculates, an array formula's over its whole area; calculating
// automatically, the load calculates them.
TEST_F(TListFixture, NativeStoredValuesShowUntilTheUserCalculates)
{
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        TTestFormulaWorkbook book;
        book.Book.OptionsBehavior()->SetAutomaticCalculation(automatic);
        book.Sheet->SetCellValue(0, 0, ecNone, TuiVariant(1));
        book.Sheet->SetCellValue(1, 0, ecNone, TuiVariant(2));
        // The array's second cell holds its element as a plain value.
        book.Sheet->SetCellValue(1, 4, ecNone, TuiVariant(80));
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        TuiWriter writer(&stream, 8);
        TgmSpreadSheetFormulaAsTextInfo product;
        product.Anchor = QPoint(3, 0);
        product.Formula = QStringLiteral("=A1*5");
        product.SaveToStream(writer, TuiVariant(7));
        TgmSpreadSheetFormulaAsTextInfo array;
        array.Anchor = QPoint(4, 0);
        array.Formula = QStringLiteral("=A1:A2*10");
        array.IsArray = true;
        array.Reference = TRect(4, 0, 4, 1);
        array.SaveToStream(writer, TuiVariant(70));
        stream.seek(0);
        TuiReader reader(&stream, 8);
        TgmSpreadSheetFormulaAsTextInfoList list(&book.Book);
        list.SetDocumentLoad(true);
        list.AddFromStream(book.Sheet->CreateCell(0, 3), reader);
        list.AddFromStream(book.Sheet->CreateCell(0, 4), reader);
        list.ResolveReferences();
        book.Controller->AutomaticCalculation();
        const char* const shown[] = {automatic ? "5" : "7", automatic ? "10" : "70", automatic ? "20" : "80"};
        EXPECT_EQ(book.ValueAt(0, 3).ToString(), QLatin1String(shown[0]));
        EXPECT_EQ(book.ValueAt(0, 4).ToString(), QLatin1String(shown[1]));
        EXPECT_EQ(book.ValueAt(1, 4).ToString(), QLatin1String(shown[2]));
        book.Controller->Calculate();
        EXPECT_EQ(book.ValueAt(0, 3).ToString(), QStringLiteral("5"));
        EXPECT_EQ(book.ValueAt(0, 4).ToString(), QStringLiteral("10"));
        EXPECT_EQ(book.ValueAt(1, 4).ToString(), QStringLiteral("20"));
    }
}

// A reader hands its texts as UTF-8 bytes it keeps until the list is
// resolved: random sheets of formulas of many kinds (repeating with shifted
// references, dependents of a master, texts that do not parse, texts with
// letters beyond ASCII) come out as from the same texts given as strings,
// every cell's formula text and value alike, before and after an edit.
TEST(FormulaAsTextRecords, ReaderTextsPlaceAsTheSameStringsDo)
{
    const char* shapes[] = {
        "=A%1*B%1+C%1", "=SUM(A%1:C%1)", "=$A$1+B%1", "=A%1&\"\u00e9t\u00e9\"", "=IF(A%1>2,\"gr\u00f6\u00df\",B%1)",
        "=SUM(A%1", "=AVERAGE($A$1:A%1)", "=B%1/(A%1-3)", "=ROUND(A%1*1.5,1)", "=\u00fcnknown(A%1)",
    };
    std::mt19937 random(20261219);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const int rows = 40;
        std::vector<QString> texts;
        std::vector<int> masters;
        for (int row = 0; row < rows; ++row) {
            const int shape = int(random() % std::size(shapes));
            texts.push_back(QString::fromUtf8(shapes[shape]).arg(row + 1));
            // A third of the cells repeat an earlier formula of the column.
            masters.push_back(row > 0 && random() % 3 == 0 ? int(random() % unsigned(row)) : -1);
        }
        TTestFormulaWorkbook strings, bytes;
        std::vector<QByteArray> kept;
        for (TTestFormulaWorkbook* book : {&strings, &bytes}) {
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < 3; ++column)
                    book->Sheet->SetCellValue(row, column, ecNone, TuiVariant(double((row * 7 + column * 3) % 11)));
            TgmSpreadSheetFormulaAsTextInfoList list(&book->Book);
            list.SetDocumentLoad(true);
            std::vector<int> records(size_t(rows), -1);
            for (int row = 0; row < rows; ++row) {
                if (masters[size_t(row)] >= 0 && records[size_t(masters[size_t(row)])] >= 0) {
                    list.AddDependent(book->Sheet->CreateCell(row, 3), records[size_t(masters[size_t(row)])]);
                    continue;
                }
                TgmSpreadSheetCell* cell = book->Sheet->CreateCell(row, 3);
                records[size_t(row)] = list.Count();
                if (book == &strings) {
                    list.Add(cell, texts[size_t(row)], TRect(-1, -1, -1, -1), false, false);
                } else {
                    kept.push_back(texts[size_t(row)].toUtf8());
                    list.AddUtf8(cell, QPoint(3, row), TRect(-1, -1, -1, -1), false, false, kept.back());
                }
            }
            list.ResolveReferences();
            book->Controller->Calculate();
        }
        kept.clear();
        auto compare = [&] {
            for (int row = 0; row < rows; ++row) {
                SCOPED_TRACE(texts[size_t(row)].toStdString());
                TgmSpreadSheetCell* expected = strings.Sheet->GetCell(row, 3);
                TgmSpreadSheetCell* actual = bytes.Sheet->GetCell(row, 3);
                ASSERT_TRUE(expected && actual && expected->IsFormula() && actual->IsFormula());
                EXPECT_EQ(bytes.Controller->FormulaText(actual->GetAsFormula()),
                          strings.Controller->FormulaText(expected->GetAsFormula()));
                EXPECT_EQ(bytes.ValueAt(row, 3).ToString(), strings.ValueAt(row, 3).ToString());
            }
        };
        compare();
        const int row = int(random() % unsigned(rows));
        for (TTestFormulaWorkbook* book : {&strings, &bytes}) {
            book->Sheet->SetCellValue(row, 0, ecNone, TuiVariant(4.5));
            book->Controller->AutomaticCalculation();
        }
        compare();
    }
}

TEST(FormulaAsTextRecords, RecordsHoldWhatWasWrittenBesideThePagesMadeAhead)
{
    // A list large enough that another thread makes its pages ahead of the
    // records; the records are read back after it grew past its room, and
    // after the records before the middle were forgotten.
    TTestFormulaWorkbook book;
    static const QByteArray text = "=A1*2";
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        TgmSpreadSheetFormulaAsTextInfoList list(&book.Book);
        list.SetThreads(threads);
        constexpr int reserved = 300000;
        list.Reserve(reserved);
        const int count = reserved + reserved / 3;
        for (int i = 0; i < count; ++i)
            list.AddUtf8(nullptr, QPoint(i % 700, i), TRect(i, -i, i % 3, 7), i % 2 == 0, i % 5 == 0, text);
        auto expectFrom = [&](int AFirst) {
            int wrong = 0;
            for (int i = AFirst; i < count; ++i) {
                const TgmSpreadSheetFormulaAsTextInfo& info = list.Items(i);
                wrong += info.Anchor != QPoint(i % 700, i) || info.Reference != TRect(i, -i, i % 3, 7) ||
                         info.IsShared != (i % 2 == 0) || info.IsArray != (i % 5 == 0) || info.FormulaUtf8 != text;
            }
            EXPECT_EQ(wrong, 0);
        };
        expectFrom(0);
        list.ForgetRecordsBefore(count / 2);
        expectFrom(count / 2);
    }
}

TEST(FormulaRecordKeyer, KeysRecordsWhileTheyAreAddedAsTheBatchKeysThem)
{
    // Records of three sheets in runs of one shape (names, other sheets,
    // texts in quotes, texts with no key or that do not parse), among
    // dependents, array formulas, records written for another cell and
    // records without a cell, keyed while they are added: the keys and
    // counts are the batch's, number for number.
    const char* shapes[] = {
        "=A%1*2+B%1",         "=$A$1+A%1",         "=A$1*$B%1-B$2",       "=SUM(A%1:B%1)/COUNT($B$1:$B%1)",
        "=Two!A%1+'Three'!B%1", "=Rate*A%1+Twice",  "=IF(A%1>5,\"b\u00e9g\",\"s\")", "=SUM(A%1",
        "=[1]Sheet1!A1+A%1",   "=1+2*3",            "=SUM(A:A)-B%1",       "=Nobody+A%1",
    };
    std::mt19937 random(20261220);
    auto pick = [&](int AUpTo) { return int(random() % quint32(AUpTo)); };
    for (const int stretch : {7, 64})
        for (const int threads : {2, 5}) {
            SCOPED_TRACE(QStringLiteral("stretch %1, %2 threads").arg(stretch).arg(threads).toStdString());
            TgmSpreadSheetFormulaBatchResolver::SetMinimumKeyStretch(stretch);
            TTestFormulaWorkbook book;
            std::vector<TgmSpreadSheetTableView*> sheets = book.NameSheets({"Two", "Three"});
            sheets.insert(sheets.begin(), book.Sheet);
            book.Book.DefinedNames()->Add(QStringLiteral("Rate"), QStringLiteral("=Sheet1!$B$2"));
            book.Book.DefinedNames()->Add(QStringLiteral("Twice"), QStringLiteral("=Sheet1!$A$3*2"));
            const int rows = 300;
            // The cells first: the records' threads read them.
            for (TgmSpreadSheetTableView* sheet : sheets)
                for (int row = 0; row < rows; ++row)
                    for (int column = 2; column < 6; ++column)
                        sheet->CreateCell(row, column);
            std::vector<QByteArray> texts;
            texts.reserve(size_t(rows) * 12);
            TgmSpreadSheetFormulaAsTextInfoList list(&book.Book);
            list.SetDocumentLoad(true);
            list.SetThreads(threads);
            list.Reserve(int(texts.capacity()));
            TgmSpreadSheetFormulaRecordKeyer keyer(list);
            int shape = 0;
            for (int sheet = 0; sheet < 3; ++sheet)
                for (int row = 0; row < rows; ++row)
                    for (int column = 2; column < 6; ++column) {
                        if (pick(8) == 0)
                            shape = pick(int(std::size(shapes)));
                        TgmSpreadSheetCell* cell = sheets[size_t(sheet)]->GetCell(row, column);
                        const int kind = pick(20);
                        if (kind == 0 && list.Count() > 0) {
                            list.AddDependent(cell, pick(list.Count()));
                        } else {
                            texts.push_back(QString::fromUtf8(shapes[pick(12) == 0 ? pick(int(std::size(shapes)))
                                                                                   : shape])
                                                .arg(row + 1)
                                                .toUtf8());
                            const QPoint anchor = kind == 1 ? QPoint(column, row + 1) : QPoint(column, row);
                            list.AddUtf8(kind == 2 ? nullptr : cell, anchor, TRect(-1, -1, -1, -1), false, kind == 3,
                                         texts.back());
                        }
                        keyer.Added(list.Count());
                    }
            keyer.Close();
            IgmSpreadSheetFormulaRecordKeys* keys = list.RecordKeys();
            ASSERT_EQ(keys, &keyer);
            ASSERT_EQ(keys->Records(), list.Count());
            // Asked for as a batch does, a stretch at a time.
            std::vector<int> counts;
            std::vector<std::pair<int, int>> newCounts;
            for (int through = 0; through < list.Count();) {
                newCounts.clear();
                const int next = keys->KeysThrough(through, newCounts);
                ASSERT_GT(next, through);
                through = next;
                for (const auto& [key, count] : newCounts) {
                    counts.resize(std::max(counts.size(), size_t(key) + 1));
                    counts[size_t(key)] += count;
                }
            }
            const TgmSpreadSheetFormulaRecordKeys expected = gmSpreadSheetKeyFormulaRecords(list, 1);
            EXPECT_EQ(counts, expected.Counts);
            int wrong = 0;
            for (int i = 0; i < list.Count(); ++i)
                wrong += keys->KeyOf()[i] != expected.KeyOf[size_t(i)];
            EXPECT_EQ(wrong, 0);
            // Runs of a shape cross the stretches: most records share a key.
            EXPECT_LT(counts.size(), size_t(list.Count()) / 10);
            keyer.Stop();
            EXPECT_EQ(list.RecordKeys(), nullptr);
        }
    TgmSpreadSheetFormulaBatchResolver::SetMinimumKeyStretch(0);
}

TEST(FormulaRecordKeyer, KeysNothingForARecordListLeftUnfinished)
{
    // A read that fails ends the keyer before every record is in: its
    // threads end and the list keeps no keys.
    TgmSpreadSheetFormulaBatchResolver::SetMinimumKeyStretch(7);
    TTestFormulaWorkbook book;
    static const QByteArray text = "=A1*2";
    TgmSpreadSheetFormulaAsTextInfoList list(&book.Book);
    list.SetDocumentLoad(true);
    list.SetThreads(4);
    list.Reserve(1000);
    {
        TgmSpreadSheetFormulaRecordKeyer keyer(list);
        for (int row = 0; row < 500; ++row) {
            list.AddUtf8(book.Sheet->CreateCell(row, 1), QPoint(1, row), TRect(-1, -1, -1, -1), false, false, text);
            keyer.Added(list.Count());
        }
    }
    EXPECT_EQ(list.RecordKeys(), nullptr);
    TgmSpreadSheetFormulaBatchResolver::SetMinimumKeyStretch(0);
}

TEST(FormulaStartingValues, StandUntilWhatTheyReadChanges)
{
    TTestFormulaWorkbook W;
    W.Sheet->SetCellValue(0, 0, ecNone, TuiVariant(5));
    const struct
    {
        const char* Text;
        TuiVariant Value;
        TgmSpreadSheetFormulaErrorCode Error;
    } formulas[] = {
        {"=A1*2", TuiVariant(99.0), ecNone},
        {"=A1+1", TuiVariant(), ecDivByZero},
        {"=\"x\"&A1", TuiVariant(QStringLiteral("old")), ecNone},
        {"=A1>9", TuiVariant(true), ecNone},
    };
    for (int row = 0; row < 4; ++row) {
        TgmSpreadSheetCell* cell = W.Sheet->CreateCell(row, 1);
        ASSERT_TRUE(W.Controller->SetCellFormulaText(*cell, QString::fromUtf8(formulas[row].Text)));
        cell->GetAsFormula()->SetStartingValue(formulas[row].Value, formulas[row].Error);
        EXPECT_TRUE(cell->GetAsFormula()->HasCachedResult());
    }
    // C1 has none: it is calculated, reading B1's starting value.
    ASSERT_TRUE(W.Controller->SetCellFormulaText(*W.Sheet->CreateCell(0, 2), QStringLiteral("=B1+1")));
    W.Controller->AutomaticCalculation();
    EXPECT_EQ(W.ValueAt(0, 1).ToString(), QStringLiteral("99"));
    EXPECT_EQ(W.ValueAt(1, 1).ToString(), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(W.Controller->FormulaErrorCode(W.Sheet->GetCell(1, 1)->GetAsFormula()), ecDivByZero);
    EXPECT_EQ(W.ValueAt(2, 1).ToString(), QStringLiteral("old"));
    EXPECT_EQ(W.ValueAt(3, 1), TuiVariant(true));
    EXPECT_EQ(W.ValueAt(0, 2).ToString(), QStringLiteral("100"));
    W.Sheet->SetCellValue(0, 0, ecNone, TuiVariant(10));
    W.Controller->AutomaticCalculation();
    EXPECT_EQ(W.ValueAt(0, 1).ToString(), QStringLiteral("20"));
    EXPECT_EQ(W.ValueAt(1, 1).ToString(), QStringLiteral("11"));
    EXPECT_EQ(W.Controller->FormulaErrorCode(W.Sheet->GetCell(1, 1)->GetAsFormula()), ecNone);
    EXPECT_EQ(W.ValueAt(2, 1).ToString(), QStringLiteral("x10"));
    EXPECT_EQ(W.ValueAt(3, 1), TuiVariant(true));
    EXPECT_EQ(W.ValueAt(0, 2).ToString(), QStringLiteral("21"));
}

} // namespace
