// Number constants in formula text keep every digit through each writer that
// writes formula text (cell formulas, names, conditional formats): saved and
// opened again, a constant is the same double. Formula text on screen uses
// the workbook's decimal separator; files stay invariant.
#include "support/GlobalFormatSettingsGuard.h"

#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/formats/text/XMLSSFormat.h"
#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/io/BinaryFormat.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

using TExpression = TgmSpreadSheetConditionalFormattingRuleExpression;

struct TConstant
{
    const char* Typed;
    double Value;
    const char* Invariant; // the text formulas write it as
    const char* Comma;     // the same with a decimal comma
};

// 9007199254740993 (2^53+1) has no double: it reads as the nearest, 2^53.
const TConstant Constants[] = {
    {"123456789012", 123456789012.0, "123456789012", "123456789012"},
    {"0.1", 0.1, "0.1", "0,1"},
    {"1E-300", 1e-300, "1E-300", "1E-300"},
    {"9007199254740993", 9007199254740992.0, "9007199254740992", "9007199254740992"},
    {"-0.000123456789012345", -0.000123456789012345, "-0.000123456789012345", "-0,000123456789012345"},
    {"3.14159265358979", 3.14159265358979, "3.14159265358979", "3,14159265358979"},
    {"1.0000000001", 1.0000000001, "1.0000000001", "1,0000000001"},
};

QString Text(const char* AText)
{
    return QString::fromLatin1(AText);
}

// A constant's text in the syntax of the workbook: the decimal separator
// is the only difference the constants see.
QString Localized(const char* AText, QChar ADecimal)
{
    QString text = Text(AText);
    return ADecimal == u'.' ? text : text.replace(u'.', ADecimal);
}

class TFormulaNumbers : public ::testing::Test
{
protected:
    TFormulaNumbers()
    {
        gmSpreadSheetRegisterXLSFormats();
        gmSpreadSheetRegisterXLSXFormats();
        gmSpreadSheetRegisterTextFormats();
    }

    static TgmSpreadSheetTableView* SheetOf(TgmSpreadSheet& ABook)
    {
        return static_cast<TgmSpreadSheetTableView*>(ABook.Sheets(0));
    }
    static QString FormulaTextAt(TgmSpreadSheet& ABook, int ARow, int AColumn)
    {
        TgmSpreadSheetCell* cell = SheetOf(ABook)->GetCell(ARow, AColumn);
        if (!cell || !cell->IsFormula())
            return QStringLiteral("(no formula)");
        return ABook.FormulaController()->FormulaText(cell->GetAsFormula());
    }
    // The value the formula's text gives when typed into a cell of its own.
    static double Retyped(TgmSpreadSheet& ABook, const QString& AText)
    {
        TgmSpreadSheetCell* cell = SheetOf(ABook)->CreateCell(100, 0);
        cell->SetText(AText, true);
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        SheetOf(ABook)->GetCellValue(100, 0, value, code);
        cell->Clear();
        return code == ecNone ? value.ToDouble() : -12345.0;
    }

    // Row i: A =c, B =B100+c; the name Ni stands for c; a rule on Ci
    // compares with c.
    static void Fill(TgmSpreadSheet& ABook, QChar ADecimal)
    {
        TgmSpreadSheetTableView* sheet = SheetOf(ABook);
        for (int i = 0; i < int(std::size(Constants)); ++i) {
            const QString constant = Localized(Constants[i].Typed, ADecimal);
            sheet->CreateCell(i, 0)->SetText(u'=' + constant, true);
            sheet->CreateCell(i, 1)->SetText(QStringLiteral("=B100+") + constant, true);
            // Names keep the document's syntax; the user types and reads the
            // workbook's.
            ABook.DefinedNames()
                ->Add(QStringLiteral("Num_%1").arg(i), QStringLiteral("=0"))
                ->SetUserReference(u'=' + constant);
            auto* rule = sheet->ConditionalFormatting()->Add<TExpression>(TRect(2, i, 2, i));
            rule->SetExpression(QStringLiteral("=C%1>").arg(i + 1) + constant);
        }
    }

    // What the book shows for row i, in its own syntax.
    static void ExpectShown(TgmSpreadSheet& ABook, QChar ADecimal, const char* AWhere, bool AWithRules = true)
    {
        SCOPED_TRACE(AWhere);
        TgmSpreadSheetTableView* sheet = SheetOf(ABook);
        for (int i = 0; i < int(std::size(Constants)); ++i) {
            const TConstant& c = Constants[i];
            SCOPED_TRACE(c.Typed);
            const QString shown = ADecimal == u'.' ? Text(c.Invariant) : Text(c.Comma);
            EXPECT_EQ(FormulaTextAt(ABook, i, 0), u'=' + shown);
            EXPECT_EQ(FormulaTextAt(ABook, i, 1), QStringLiteral("=B100+") + shown);
            EXPECT_EQ(Retyped(ABook, FormulaTextAt(ABook, i, 0)), c.Value);
            TgmSpreadSheetDefinedName* name = ABook.DefinedNames()->GetItemByName(QStringLiteral("Num_%1").arg(i), nullptr);
            ASSERT_NE(name, nullptr);
            // A name keeps the text it was given, as long as it reads as the
            // same number.
            EXPECT_EQ(Retyped(ABook, name->UserReference()), c.Value) << name->UserReference().toStdString();
            EXPECT_EQ(Retyped(ABook, QStringLiteral("=Num_%1").arg(i)), c.Value);
            if (!AWithRules)
                continue;
            TExpression* rule = nullptr;
            TgmSpreadSheetConditionalFormatting* rules = sheet->ConditionalFormatting();
            for (int r = 0; r < rules->RuleCount() && !rule; ++r)
                if (auto* candidate = dynamic_cast<TExpression*>(rules->GetRule(r));
                    candidate && candidate->Area().Top == i)
                    rule = candidate;
            ASSERT_NE(rule, nullptr);
            EXPECT_EQ(rule->Expression(), QStringLiteral("=C%1>").arg(i + 1) + shown);
        }
    }

    static QByteArray Save(TgmSpreadSheet& ABook, const TgmSpreadSheetCustomFormatClass& AFormat)
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        ABook.SaveToStream(buffer, AFormat);
        return buffer.data();
    }
    static void Load(TgmSpreadSheet& ABook, QByteArray AData, const TgmSpreadSheetCustomFormatClass& AFormat)
    {
        QBuffer buffer(&AData);
        buffer.open(QIODevice::ReadOnly);
        ABook.LoadFromStream(buffer, AFormat);
    }

    struct TWriter
    {
        const char* Name;
        TgmSpreadSheetCustomFormatClass Format;
        bool HoldsRules;
    };
    std::vector<TWriter> Writers() const
    {
        // XML Spreadsheet files hold no conditional formats.
        return {{"native", TgmSpreadSheetBinaryFormat::Class(), true},
                {"XLSX", TgmSpreadSheetXLSXFormat::Class(), true},
                {"XLS", TgmSpreadSheetXLSFormat::Class(), true},
                {"XML Spreadsheet", TgmSpreadSheetXMLSSFormat::Class(), false}};
    }

    // Saves the book in each format and opens it again under the same
    // locale; each copy shows what the book showed.
    void ExpectRoundTrips(TgmSpreadSheet& ABook, QChar ADecimal)
    {
        for (const TWriter& writer : Writers()) {
            const QByteArray data = Save(ABook, writer.Format);
            // Files hold formula text in the invariant syntax.
            if (ADecimal != u'.') {
                EXPECT_FALSE(data.contains("0,1")) << writer.Name;
            }
            TgmSpreadSheet copy;
            gmSpreadSheetInstallFormulaEngine(copy);
            Load(copy, data, writer.Format);
            ExpectShown(copy, ADecimal, writer.Name, writer.HoldsRules);
        }
    }
};

TEST_F(TFormulaNumbers, ConstantsKeepEveryDigitOnScreenAndThroughEveryWriter)
{
    TLocaleGuard locale{QLocale::c()};
    TgmSpreadSheet book;
    gmSpreadSheetInstallFormulaEngine(book);
    Fill(book, u'.');
    ExpectShown(book, u'.', "typed");
    ExpectRoundTrips(book, u'.');
}

TEST_F(TFormulaNumbers, UnderADecimalCommaTheScreenUsesItAndFilesStayInvariant)
{
    TLocaleGuard locale{QLocale(QLocale::Russian, QLocale::Russia)};
    TgmSpreadSheet book;
    gmSpreadSheetInstallFormulaEngine(book);
    ASSERT_EQ(book.FormatSettings()->DecimalSeparator(), u',');
    Fill(book, u',');
    ExpectShown(book, u',', "typed");
    ExpectRoundTrips(book, u',');
}

} // namespace
