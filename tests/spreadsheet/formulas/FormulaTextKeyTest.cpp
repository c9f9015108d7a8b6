// Formula texts keyed by their references written relative to their cell:
// which texts share a key (and so one parse), and a randomized check that
// formulas placed from a document through copies of a key's first parse
// read exactly as the same texts parsed one by one.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestWorkbook.h"
#include "support/QtPrinters.h"

#include "spreadsheet/formulas/FormulaTextKey.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"

#include <QHash>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

struct TKeyed
{
    bool Keyed = false;
    QString Key;
};

bool IsAscii(QByteArrayView AText)
{
    return std::all_of(AText.begin(), AText.end(), [](char AChar) { return quint8(AChar) < 0x80; });
}

// The key of an ASCII text's bytes, which must be its string's key.
void ExpectBytesKeyedAlike(QByteArrayView AText, int ARow, int AColumn, bool AKeyed, const QString& AKey,
                           const std::vector<int>& AEnds, QByteArray& AByteKey)
{
    std::vector<int> ends;
    const bool keyed = gmSpreadSheetFormulaTextKey(AText, ARow, AColumn, AByteKey, ends);
    if (!IsAscii(AText)) {
        EXPECT_FALSE(keyed) << AText.toByteArray().toStdString();
        return;
    }
    ASSERT_EQ(keyed, AKeyed) << AText.toByteArray().toStdString();
    if (!keyed)
        return;
    EXPECT_EQ(AByteKey, AKey.toLatin1()) << AText.toByteArray().toStdString();
    EXPECT_EQ(ends, AEnds) << AText.toByteArray().toStdString();
}

TKeyed KeyOf(const char* AText, int ARow, int AColumn)
{
    TKeyed result;
    std::vector<int> ends;
    result.Keyed = gmSpreadSheetFormulaTextKey(QString::fromUtf8(AText), ARow, AColumn, result.Key, ends);
    QByteArray byteKey;
    ExpectBytesKeyedAlike(AText, ARow, AColumn, result.Keyed, result.Key, ends, byteKey);
    return result;
}

TEST(FormulaTextKey, TextsShareAKeyOnlyWhenTheyNameTheSameCellsFromTheirCell)
{
    // Cells as (row, column), 0-based: C2 is (1, 2).
    const struct
    {
        const char* First;
        int Row1, Column1;
        const char* Second;
        int Row2, Column2;
        bool Same;
    } cases[] = {
        {"=A2*B2", 1, 2, "=A3*B3", 2, 2, true},
        {"=A2*B2", 1, 2, "=A2*B2", 2, 2, false},
        {"=a2*$b$1", 1, 2, "=A3*$B$1", 2, 2, true},
        {"=$A$1+A2", 1, 1, "=$A$2+A3", 2, 1, false},
        {"=A$1+$A2", 1, 1, "=B$1+$A3", 2, 2, true},
        // Texts in quotes are texts.
        {"=\"A2\"&A2", 1, 1, "=\"A3\"&A3", 2, 1, false},
        {"=\"say \"\"A2\"\"\"&A2", 1, 1, "=\"say \"\"A2\"\"\"&A3", 2, 1, true},
        // Function names that end in digits are names.
        {"=LOG10(A1)", 0, 1, "=LOG11(A2)", 1, 1, false},
        {"=ATAN2(A1,1)", 0, 1, "=ATAN2(A2,1)", 1, 1, true},
        // Sheet names, quoted or not, and spans of sheets.
        {"=Sheet1!A1", 0, 1, "=Sheet1!A2", 1, 1, true},
        {"=Sheet1!A1", 0, 1, "=Sheet2!A2", 1, 1, false},
        {"=AB1!A1", 0, 1, "=AB2!A2", 1, 1, false},
        {"='A1'!A1", 0, 1, "='A2'!A2", 1, 1, false},
        {"=SUM(A1:B1!C1)", 0, 3, "=SUM(A2:B2!C2)", 1, 3, false},
        {"=SUM(Sheet1:Sheet3!A1)", 0, 1, "=SUM(Sheet1:Sheet3!A2)", 1, 1, true},
        // Areas, whole columns and rows.
        {"=SUM(A1:B3)", 0, 3, "=SUM(A2:B4)", 1, 3, true},
        {"=SUM(A:A)", 0, 1, "=SUM(B:B)", 0, 2, true},
        {"=SUM(1:1)", 1, 0, "=SUM(2:2)", 2, 0, true},
        {"=SUM($1:$1)", 1, 0, "=SUM($1:$1)", 2, 0, true},
        {"=SUM($1:$1)", 1, 0, "=SUM($2:$2)", 2, 0, false},
        {"=A1:B2 B1:C3", 0, 5, "=A2:B3 B2:C4", 1, 5, true},
        // Past the last column or row: a name, kept as written.
        {"=XFE1*2", 0, 0, "=XFE2*2", 1, 0, false},
        {"=A1048577", 0, 1, "=A1048578", 1, 1, false},
        {"=TAX2019*2", 0, 0, "=TAX2020*2", 1, 0, true},
        // Names, R1C1-looking ones too, and numbers.
        {"=R1C1+1", 0, 0, "=R2C1+1", 1, 0, false},
        {"=Rate*A1", 0, 1, "=Rate*A2", 1, 1, true},
        {"=Rate*A1", 0, 1, "=Rates*A2", 1, 1, false},
        {"=1E+3+A1-1.5", 0, 1, "=1E+3+A2-1.5", 1, 1, true},
        {"=1E+3+A1", 0, 1, "=1E+4+A2", 1, 1, false},
        {"=#REF!+A1", 0, 1, "=#REF!+A2", 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.First) + " / " + c.Second);
        const TKeyed first = KeyOf(c.First, c.Row1, c.Column1);
        const TKeyed second = KeyOf(c.Second, c.Row2, c.Column2);
        ASSERT_TRUE(first.Keyed);
        ASSERT_TRUE(second.Keyed);
        EXPECT_EQ(first.Key == second.Key, c.Same);
    }
    // Brackets (other workbooks, tables) are not read: no key.
    EXPECT_FALSE(KeyOf("=[1]Sheet1!A1", 0, 1).Keyed);
    EXPECT_FALSE(KeyOf("=SUM(Table1[Amount])", 0, 1).Keyed);
    EXPECT_TRUE(KeyOf("=\"[x]\"&A1", 0, 1).Keyed);
}

TEST(FormulaTextKey, TheKeyGivesTheEndOfEveryReference)
{
    QString key;
    std::vector<int> ends;
    ASSERT_TRUE(gmSpreadSheetFormulaTextKey(u"=A1+SUM(Sheet2!B1:C3)*$1:$2", 4, 4, key, ends));
    EXPECT_EQ(ends, (std::vector<int>{3, 20, 27}));
}

TEST(FormulaTextKey, AKeyStringReusedFromTextToTextGivesTheKeysOfFreshOnes)
{
    // A load keys every formula with one string while a table shares the
    // keys it keeps: each key must be the one a fresh string gets, however
    // long it grows past its text, and the kept keys must stay as they were.
    QString many = QStringLiteral("=A1");
    for (int i = 0; i < 300; ++i)
        many += QStringLiteral("+B%1").arg(i + 1);
    const QString texts[] = {
        QStringLiteral("=A1"),
        many,
        QStringLiteral("=A1:B2+$1:$3+C:C"),
        QString::fromUtf8("='Блок ''1'''!A1&\"日本\"&B2"),
        QStringLiteral("=[1]Sheet1!A1"),
        // A letter beyond ASCII inside a word, not only in quotes.
        QString::fromUtf8("=B\u00AA1*2"),
        QStringLiteral("=SUM(Sheet1:Sheet3!A1)"),
        many,
        QStringLiteral("=1"),
    };
    const struct
    {
        int Row, Column;
    } cells[] = {{0, 0}, {1048000, 16000}, {5, 5}};
    QString reused;
    QByteArray reusedBytes;
    std::vector<int> ends;
    QHash<QString, int> kept;
    std::vector<QString> keptCopies;
    for (const auto& cell : cells)
        for (const QString& text : texts) {
            QString fresh;
            std::vector<int> freshEnds;
            const bool keyed = gmSpreadSheetFormulaTextKey(text, cell.Row, cell.Column, fresh, freshEnds);
            ASSERT_EQ(gmSpreadSheetFormulaTextKey(text, cell.Row, cell.Column, reused, ends), keyed) << text.toStdString();
            ExpectBytesKeyedAlike(text.toUtf8(), cell.Row, cell.Column, keyed, fresh, freshEnds, reusedBytes);
            if (!keyed)
                continue;
            EXPECT_EQ(reused, fresh) << text.toStdString();
            EXPECT_EQ(ends, freshEnds) << text.toStdString();
            if (!kept.contains(reused)) {
                kept.insert(reused, int(keptCopies.size()));
                keptCopies.push_back(QString(fresh.constData(), fresh.size()));
            }
        }
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        EXPECT_EQ(it.key(), keptCopies[size_t(it.value())]);
    EXPECT_EQ(KeyOf("=A1+$B$2", 1, 1).Key, QStringLiteral("=\x01" "c-1r-1+\x01" "C1R1"));
}

// A template of a formula: pieces rendered at a cell, references as offsets
// from it (absolute parts as indexes).
QString ColumnName(int AColumn)
{
    QString name;
    for (int column = AColumn + 1; column > 0; column = (column - 1) / 26)
        name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

struct TRef
{
    int Row, Column;
    bool AbsoluteRow, AbsoluteColumn;
    QString At(int ARow, int AColumn) const
    {
        // Absolute parts name cells near J20 whatever the cell.
        return (AbsoluteColumn ? QStringLiteral("$") + ColumnName(9 + Column) : ColumnName(AColumn + Column)) +
               (AbsoluteRow ? QStringLiteral("$%1").arg(20 + Row) : QString::number(ARow + Row + 1));
    }
};

struct TTemplate
{
    // Pieces: plain text, or a reference (an area when Second is set).
    struct TPiece
    {
        QString Text;
        bool IsRef = false;
        TRef First{}, Second{};
        bool IsArea = false;
        bool WholeColumns = false;
        bool WholeRows = false;
    };
    std::vector<TPiece> Pieces;
    QString At(int ARow, int AColumn) const
    {
        QString text = QStringLiteral("=");
        for (const TPiece& piece : Pieces) {
            if (!piece.IsRef) {
                text += piece.Text;
            } else if (piece.WholeColumns) {
                text += ColumnName(AColumn + piece.First.Column) + u':' + ColumnName(AColumn + piece.Second.Column);
            } else if (piece.WholeRows) {
                text += QStringLiteral("%1:%2").arg(ARow + piece.First.Row + 1).arg(ARow + piece.Second.Row + 1);
            } else {
                text += piece.First.At(ARow, AColumn);
                if (piece.IsArea)
                    text += u':' + piece.Second.At(ARow, AColumn);
            }
        }
        return text;
    }
};

TTemplate RandomTemplate(std::mt19937& ARandom)
{
    auto pick = [&](int AFrom, int ATo) { return std::uniform_int_distribution<int>(AFrom, ATo)(ARandom); };
    auto ref = [&] {
        return TRef{pick(-5, 5), pick(-4, 4), pick(0, 3) == 0, pick(0, 3) == 0};
    };
    TTemplate result;
    auto text = [&](const QString& AText) { result.Pieces.push_back({AText}); };
    auto operand = [&] {
        TTemplate::TPiece piece;
        piece.IsRef = true;
        piece.First = ref();
        switch (pick(0, 13)) {
        case 0:
            text(QStringLiteral("Sheet2!"));
            break;
        case 1:
            text(QStringLiteral("'My Sheet'!"));
            break;
        case 2:
            text(QStringLiteral("Rate*"));
            break;
        case 3:
            text(QStringLiteral("\"A1\"&"));
            break;
        case 4:
            text(QStringLiteral("TAX2019+"));
            break;
        case 5:
            text(QStringLiteral("1.5E+3-"));
            break;
        case 6:
            // Beyond ASCII: keyed through a string, whichever way it came.
            text(QString::fromUtf8("'Лист 2'!"));
            break;
        case 7:
            text(QString::fromUtf8("LEN(\"Итог\")+"));
            break;
        default:
            break;
        }
        result.Pieces.push_back(piece);
    };
    auto areaArgument = [&] {
        TTemplate::TPiece piece;
        piece.IsRef = true;
        piece.First = ref();
        piece.Second = ref();
        switch (pick(0, 5)) {
        case 0:
            piece.WholeColumns = true;
            break;
        case 1:
            piece.WholeRows = true;
            break;
        case 2:
            text(QStringLiteral("Sheet2:Sheet3!"));
            piece.IsArea = true;
            break;
        default:
            piece.IsArea = true;
            break;
        }
        result.Pieces.push_back(piece);
    };
    const int terms = pick(1, 4);
    for (int term = 0; term < terms; ++term) {
        if (term > 0)
            text(QStringLiteral("+-*/").mid(pick(0, 3), 1));
        switch (pick(0, 6)) {
        case 0:
            text(QStringLiteral("SUM("));
            areaArgument();
            text(QStringLiteral(")"));
            break;
        case 1:
            text(QStringLiteral("LOG10(ABS("));
            operand();
            text(QStringLiteral(")+1)"));
            break;
        case 2:
            text(QStringLiteral("ATAN2(1,"));
            operand();
            text(QStringLiteral(")"));
            break;
        case 3:
            text(QStringLiteral("IF("));
            operand();
            text(QStringLiteral(">50,\"B2\","));
            operand();
            text(QStringLiteral(")"));
            break;
        case 4:
            text(QStringLiteral("R1C1+"));
            operand();
            break;
        default:
            operand();
            break;
        }
    }
    return result;
}

void FillBook(TTestFormulaWorkbook& ABook)
{
    const std::vector<TgmSpreadSheetTableView*> sheets = ABook.NameSheets({"Sheet2", "Sheet3", "My Sheet", "Лист 2"});
    ABook.Book.DefinedNames()->Add(QStringLiteral("Rate"), QStringLiteral("=Sheet1!$A$1"), nullptr);
    for (int row = 0; row < 60; ++row)
        for (int column = 0; column < 30; ++column) {
            ABook.Sheet->SetCellValue(row, column, ecNone, TuiVariant((row * 31 + column * 7) % 97 + 1));
            for (size_t sheet = 0; sheet < sheets.size(); ++sheet)
                sheets[sheet]->SetCellValue(row, column, ecNone, TuiVariant(int(row + column * (sheet + 2))));
        }
}

TEST(FormulaTextKey, FormulasFromCopiesReadAsTheSameTextsParsed)
{
    std::mt19937 random(20261217);
    TTestFormulaWorkbook keyed;
    TTestFormulaWorkbook parsed;
    FillBook(keyed);
    FillBook(parsed);
    TgmSpreadSheetFormulaAsTextInfoList list(&keyed.Book);
    list.SetDocumentLoad(true);
    std::vector<QPoint> cells;
    // Half the copies come as a reader's UTF-8 bytes, which the list reads
    // in place: one template must key alike whichever way it came.
    std::vector<QByteArray> bytes;
    // Each template at several cells, in columns far right of the data so
    // that no formula reads another.
    for (int t = 0; t < 60; ++t) {
        const TTemplate formula = RandomTemplate(random);
        for (int copy = 0; copy < 4; ++copy) {
            const int row = 10 + int(cells.size() % 40);
            const int column = 40 + int(cells.size() / 40);
            const QString text = formula.At(row, column - 30);
            cells.push_back({column, row});
            TgmSpreadSheetCell* cell = keyed.Sheet->CreateCell(row, column);
            if (copy % 2 == 0) {
                list.Add(cell, text, TRect(-1, -1, -1, -1), false, false);
            } else {
                bytes.push_back(text.toUtf8());
                list.AddUtf8(cell, QPoint(column, row), TRect(-1, -1, -1, -1), false, false, bytes.back());
            }
            ASSERT_TRUE(parsed.Controller->SetCellFormulaText(*parsed.Sheet->CreateCell(row, column), text))
                << text.toStdString();
        }
    }
    list.ResolveReferences();
    keyed.Controller->Calculate();
    parsed.Controller->Calculate();
    int compared = 0;
    for (const QPoint& cell : cells) {
        TgmSpreadSheetCell* a = keyed.Sheet->GetCell(cell.y(), cell.x());
        TgmSpreadSheetCell* b = parsed.Sheet->GetCell(cell.y(), cell.x());
        ASSERT_TRUE(a && a->IsFormula() && b && b->IsFormula());
        const QString text = b->GetAsFormula()->AsText();
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(a->GetAsFormula()->AsText(), text);
        // A loaded formula keeps no typed text: its text stands for it.
        EXPECT_EQ(keyed.Controller->FormulaSourceText(a->GetAsFormula()), text);
        EXPECT_EQ(keyed.ValueAt(cell.y(), cell.x()).ToString(), parsed.ValueAt(cell.y(), cell.x()).ToString());
        ++compared;
    }
    EXPECT_EQ(compared, 240);
}

} // namespace
