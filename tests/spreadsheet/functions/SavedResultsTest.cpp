// Function results against workbooks other programs saved with their own
// computed results: one table per family (argument conversions, logical and
// information, text, math/dates/finance, criteria/lookup/arrays), each made
// over its fixture cells by tests/data/functions/make_NAME_expected.py with
// LibreOffice and Gnumeric; the rows whose expectation is not LibreOffice's
// say why. The array formulas have a table of their own below.

#include "support/FunctionCaseFixture.h"

namespace {

// A fixture cell: 'n' a number, 's' a text, 'b' a logical (TRUE/FALSE),
// 'f' a formula typed as it stands.
struct TSavedResultCell
{
    const char* Reference;
    char Kind;
    const char* Value;
};

class SavedResultsTest : public TTestFunctionFixture
{
protected:
    void SetUp() override
    {
        TTestFunctionFixture::SetUp();
        TuiFormatSettings& data = Book.FormatSettings()->Data;
        data.DecimalSeparator = u'.';
        data.ThousandSeparator = u',';
        // The peers calculated under the English (United States) settings.
        data.CurrencyString = QStringLiteral("$");
    }

    template <size_t N>
    void Fill(const TSavedResultCell (&ACells)[N])
    {
        for (const TSavedResultCell& c : ACells) {
            const QString reference = QString::fromLatin1(c.Reference);
            qsizetype letters = 0;
            int column = 0;
            while (letters < reference.size() && reference[letters].isLetter())
                column = column * 26 + (reference[letters++].unicode() - u'A' + 1);
            const int row = reference.mid(letters).toInt() - 1;
            const QString value = QString::fromUtf8(c.Value);
            switch (c.Kind) {
            case 'n':
                Sheet->CreateCell(row, column - 1)->SetAsFloat(value.toDouble());
                break;
            case 's':
                Sheet->CreateCell(row, column - 1)->SetAsString(value);
                break;
            case 'b':
                Sheet->CreateCell(row, column - 1)->SetAsBoolean(value == QLatin1String("TRUE"));
                break;
            default:
                Type(row, column - 1, value);
                break;
            }
        }
    }

    void CheckTable(const char* AName, size_t AMinimumRows)
    {
        const auto type = [this](int ARow, int AColumn, const QString& AFormula) { Type(ARow, AColumn, AFormula); };
        gmTestCheckLibreOfficeCases(*this,
                                    QStringLiteral(GM_TEST_DATA_DIR "/functions/") + QLatin1String(AName) +
                                        QLatin1String("_expected.csv"),
                                    AMinimumRows, CaseRow, CaseColumn, type, ExpectResult);
    }
};

TEST_F(SavedResultsTest, ArgumentConversions)
{
    const TSavedResultCell cells[] = {
        {"A1", 's', " 2024-01-10 "}, {"A2", 's', "TRUE"},       {"A3", 'f', "\"7\""},  {"C3", 'n', "5"},
        {"A4", 'f', "\"8%\""},       {"A5", 'f', "\"$5\""},     {"A6", 's', "8%"},     {"A7", 's', "true"},
        {"A8", 's', "2024-01-10"},   {"A9", 's', " 10 "},       {"D1", 'f', "\"\""},   {"D2", 'n', "1"},
    };
    Fill(cells);
    CheckTable("conversions", 50);
}

TEST_F(SavedResultsTest, LogicalAndInformation)
{
    const TSavedResultCell cells[] = {
        {"A1", 'f', "\"TRUE\""}, {"A2", 's', "TRUE"}, {"B2", 'b', "FALSE"},
        {"C2", 'n', "1"},        {"I17", 'f', "\"FALSE\""}, {"I18", 'b', "TRUE"},
    };
    Fill(cells);
    CheckTable("logical", 20);
}

TEST_F(SavedResultsTest, Text)
{
    const TSavedResultCell cells[] = {{"H1", 's', "abc"}, {"H2", 's', "a?c"}, {"H3", 's', "a*c"}, {"H4", 's', "a~c"}};
    Fill(cells);
    CheckTable("text", 25);
}

TEST_F(SavedResultsTest, MathDatesAndFinance)
{
    CheckTable("math", 35);
}

const TSavedResultCell CriteriaCells[] = {
    {"B25", 'f', "NA()"},  {"C25", 'n', "1"},      {"E25", 's', "#N/A"},  {"F25", 's', "x"},   {"B18", 's', "apple"},
    {"C18", 's', "cherry"}, {"D18", 'f', "1/0"},   {"E18", 'f', "NA()"},  {"F18", 'n', "5"},   {"J1", 'n', "1"},
    {"J2", 'f', "1/0"},    {"J3", 'n', "3"},       {"K1", 'n', "2"},      {"K2", 'n', "4"},    {"K3", 'n', "6"},
    {"G12", 'n', "1"},     {"G13", 's', "two"},    {"G14", 'n', "3"},
};

TEST_F(SavedResultsTest, CriteriaLookupAndArrays)
{
    Fill(CriteriaCells);
    CheckTable("criteria", 25);
}

// The array formulas of the criteria family (criteria_peers.csv), evaluated
// as a whole: a range chosen by IFERROR/IFNA stays that range.
TEST_F(SavedResultsTest, ArrayFormulas)
{
    Fill(CriteriaCells);
    const TTestFunctionCase cases[] = {
        {"IFERROR(NA(),G12:G14)", "{1;\"two\";3}"},
        {"IFNA(NA(),G12:G14)", "{1;\"two\";3}"},
        {"IFERROR(G12:G14*1,-1)", "{1;-1;3}"},
    };
    Controller->Calculate();
    for (const TTestFunctionCase& c : cases)
        EXPECT_EQ(EvaluateArray(QString::fromUtf8(c.Formula)).toStdString(), c.Expected) << c.Formula;
}

} // namespace
