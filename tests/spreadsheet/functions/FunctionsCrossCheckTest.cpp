// The logical, information, rounding, text, criteria, lookup and date cases
// against results that LibreOffice computed for the same formulas over the
// same cells (tests/data/functions/make_functions_expected.py); the rows
// where this program deliberately differs say why.

#include "platform/LocaleFormatSettings.h"
#include "support/FunctionCaseFixture.h"

#include "spreadsheet/functions/Lookup.h"

namespace {

class FunctionsCrossCheckTest : public TTestFunctionFixture
{
protected:
    void SetUp() override
    {
        TTestFunctionFixture::SetUp();
        FillMixedCells();
        TuiFormatSettings& data = Book.FormatSettings()->Data;
        data.DecimalSeparator = u'.';
        data.ThousandSeparator = u',';
        const double b[] = {1, 2, 2, 2, 3, 5};
        for (int row = 0; row < 6; ++row) {
            Sheet->CreateCell(row, 1)->SetAsFloat(b[row]);
            Sheet->CreateCell(row, 2)->SetAsString(QString(QChar(u'a' + row)));
        }
        const char* d[] = {"BA", "abc", "b", "*"};
        for (int row = 0; row < 4; ++row)
            Sheet->CreateCell(row, 3)->SetAsString(QString::fromLatin1(d[row]));
        for (int row = 0; row < 5; ++row)
            Sheet->CreateCell(row, 4)->SetAsFloat(10 * (row + 1));
        Sheet->CreateCell(0, 5)->SetAsFloat(5);
        Sheet->CreateCell(1, 5)->SetAsString(QStringLiteral("5"));
        for (int row = 0; row < 4; ++row)
            Sheet->CreateCell(row, 6)->SetAsFloat(9 - 2 * row);
        const char* h[] = {"apple", "banana", "b*"};
        for (int row = 0; row < 3; ++row)
            Sheet->CreateCell(row, 7)->SetAsString(QString::fromLatin1(h[row]));
        Type(0, 8, QStringLiteral("1/0"));
        Sheet->CreateCell(1, 8)->SetAsFloat(1);
        const double j[] = {1, 2, 5};
        for (int row = 0; row < 3; ++row)
            Sheet->CreateCell(row, 9)->SetAsFloat(j[row]);
        for (int row = 0; row < 5; ++row) {
            if (row == 2)
                Sheet->CreateCell(row, 10)->SetAsString(QStringLiteral("x"));
            else
                Sheet->CreateCell(row, 10)->SetAsFloat(row < 2 ? row + 1 : row);
        }
    }
};

TEST_F(FunctionsCrossCheckTest, CasesMatchTheExpectedResults)
{
    // Typed through the fixture, which fails on a text the parser refuses.
    const auto type = [this](int ARow, int AColumn, const QString& AFormula) { Type(ARow, AColumn, AFormula); };
    gmTestCheckLibreOfficeCases(*this, QStringLiteral(GM_TEST_DATA_DIR "/functions/functions_expected.csv"), 200,
                                CaseRow, CaseColumn, type, ExpectResult);
}

} // namespace
