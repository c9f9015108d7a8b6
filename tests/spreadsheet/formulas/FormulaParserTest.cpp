// Formula text in, token chain out, text back: the round trip over every
// token kind, operator priority, parse errors with their positions, the
// tolerant reference list of the editor, and typed formulas through cells.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestWorkbook.h"

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/DefinedNameToken.h"
#include "spreadsheet/formulas/FormulaText.h"
#include "spreadsheet/formulas/OperationToken.h"
#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/formulas/UnknownTokens.h"
#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/formulas/FunctionToken.h"
#include "spreadsheet/model/io/BinaryFormat.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <typeinfo>

namespace {

// Parses formula text into token chains, writes the chains back as text and compares both with
// expected tables, first on formulas outside cells, then on formulas typed into cells, names,
// files and history. Parse builds a formula that knows its cell but is not stored in it, and
// RoundTrip adds the way back to text. Evaluate instead types the text into a cell of W.Sheet and
// reads the calculated value. The tests share the workbook W with its named sheets, and Parse
// leaves the parser's error state in two members that the next call overwrites.
class FormulaParserTest : public ::testing::Test
{
protected:
    // NameSheets returns the added sheets in the order of the names given, so the indexes below
    // follow that list. Sheet3 is not kept in a member; the test that needs it looks it up by
    // name.
    FormulaParserTest()
    {
        // The workbook starts with a sheet of its own; the formulas stand
        // on W.Sheet, called Sheet1 here.
        const std::vector<TgmSpreadSheetTableView*> added = W.NameSheets({"Sheet2", "My Sheet", "Sheet3"});
        Sheet2 = added[0];
        MySheet = added[1];
    }

    // A formula of the cell at (ARow, AColumn) of ASheet, parsed from AText;
    // it stays out of the cell.
    std::unique_ptr<TgmSpreadSheetFormula> Parse(const QString& AText, int ARow = 0, int AColumn = 0,
                                                 TgmSpreadSheetTableView* ASheet = nullptr)
    {
        // A null sheet stands for W.Sheet. The sheet matters beyond the position: an unqualified
        // name is looked up from the sheet of the formula's cell, as NamesResolveByScope shows
        // with Sheet2.
        TgmSpreadSheetTableView* sheet = ASheet ? ASheet : W.Sheet;
        auto formula = W.Controller->CreateFormula();
        // The cell is set before parsing because relative references and name scope depend on it.
        // Only the formula learns of the cell; the cell's own content is unchanged, so several
        // formulas can be parsed for one cell.
        formula->SetCell(sheet->CreateCell(ARow, AColumn));
        TgmSpreadSheetFormulaParser parser(&W.Book);
        // True means that the text was taken as a formula, not that it parsed without error:
        // ErrorsCarryCodeAndPosition sends broken texts through here too. Only a text without the
        // leading equal sign is expected to give false, and that test calls the parser directly.
        EXPECT_TRUE(parser.ParseFormula(AText, formula.get())) << AText.toStdString();
        // The parser is a local object, so its error state is copied out before it goes. Read
        // these members before the next Parse or RoundTrip, which replaces them.
        LastErrorCode = parser.ErrorCode();
        LastErrorIndex = parser.ErrorIndex();
        return formula;
    }
    // An ErrorIndex of 0 means no error. The check is needed because a formula that failed to
    // parse returns its typed text from AsText, which would make a broken text look like a perfect
    // round trip.
    QString RoundTrip(const QString& AText, int ARow = 0, int AColumn = 0)
    {
        auto formula = Parse(AText, ARow, AColumn);
        EXPECT_EQ(formula->ErrorIndex(), 0) << AText.toStdString();
        return formula->AsText();
    }
    // Types the text into the cell, K11 unless told otherwise, and replaces what stood there. Pass
    // another position when an earlier formula has to stay, and keep clear of the cells the
    // formula reads, or it refers to itself.
    TuiVariant Evaluate(const QString& AText, int ARow = 10, int AColumn = 10)
    {
        TgmSpreadSheetCell* cell = W.Sheet->CreateCell(ARow, AColumn);
        cell->SetText(AText, true);
        return W.ValueAt(ARow, AColumn);
    }

    // The fixture outlives the locals of a test body, so formulas returned by Parse are destroyed
    // before the workbook and controller that they were created with.
    TTestFormulaWorkbook W;
    TgmSpreadSheetTableView* Sheet2 = nullptr;
    TgmSpreadSheetTableView* MySheet = nullptr;
    TgmSpreadSheetFormulaParserErrorCode LastErrorCode = pecNone;
    int LastErrorIndex = 0;
};

// Does no parsing; it converts to a std::string so that EXPECT_EQ can compare with plain literals
// and print both sides readably when they differ.
std::string ParsedText(const QString& AText)
{
    return AText.toStdString();
}

} // namespace

// Each text is parsed and written, and the result is parsed and written again. The second pass
// catches a normalized form that is not stable, such as =$1, which becomes =$1:$1 and must then
// stay so.
TEST_F(FormulaParserTest, EveryTokenKindReadsBackAsWritten)
{
    // The link has to exist before the cases run: =[1]Sheet1!A1 addresses it by its number,
    // counted from 1, and is written back with the book's name.
    W.Book.ExternalLinks()->Add(QStringLiteral("book.xlsx"));
    W.Book.DefinedNames()->Add(QStringLiteral("Rate"), QStringLiteral("=Sheet1!$A$1"));
    // The same name with Sheet2 as its scope, next to the workbook-wide one. Both =Rate and
    // =Sheet2!Rate therefore find a name.
    W.Book.DefinedNames()->Add(QStringLiteral("Rate"), QStringLiteral("=Sheet2!$A$1"), Sheet2);
    struct TCase
    {
        const char* Text;
        const char* Expected; // nullptr: unchanged
    };
    // Numbers, sheet names, functions and cell references come back in a normal form, while a
    // defined name keeps its typed case: =rate*2 is expected unchanged, but =sheet2!A1 becomes
    // =Sheet2!A1. A sheet that does not exist turns into #REF! in the written text, so its name is
    // lost.
    const TCase cases[] = {
        // numbers in all forms
        {"=1", nullptr},
        {"=1.5", nullptr},
        {"=.5", "=0.5"},
        {"=1E5", "=100000"},
        {"=1.5E+3", "=1500"},
        {"=2.5E-3", "=0.0025"},
        {"=3000000000", nullptr},
        {"=-7", nullptr},
        // strings with quotes
        {"=\"abc\"", nullptr},
        {"=\"a\"\"b\"", nullptr},
        {"=\"\"", nullptr},
        {"='text'", "=\"text\""},
        // Booleans and errors
        {"=TRUE", nullptr},
        {"=false", "=FALSE"},
        {"=#N/A", nullptr},
        {"=#DIV/0!", nullptr},
        {"=#REF!", nullptr},
        // A1 with absolute and relative mixes, whole rows and columns
        {"=A1", nullptr},
        {"=$A$1", nullptr},
        {"=A$1", nullptr},
        {"=$A1", nullptr},
        {"=b2:c3", "=B2:C3"},
        {"=$B$2:C3", nullptr},
        {"=A:C", nullptr},
        {"=$A:$C", nullptr},
        {"=1:3", nullptr},
        {"=$1:$3", nullptr},
        {"=XFD1048576", nullptr},
        // 3-D references and external links
        {"=Sheet2!A1", nullptr},
        {"=sheet2!A1", "=Sheet2!A1"},
        {"='My Sheet'!A1", nullptr},
        {"='my sheet'!B2:C3", "='My Sheet'!B2:C3"},
        {"=Sheet2!A1:B2", nullptr},
        {"=Sheet2!A:A", nullptr},
        {"=A:A", nullptr},
        {"=3:3", nullptr},
        {"=$1", "=$1:$1"},
        {"=Sheet2!$1", "=Sheet2!$1:$1"},
        {"=Sheet1:Sheet3!A1", nullptr},
        {"=[1]Sheet1!A1", "=[book.xlsx]Sheet1!A1"},
        {"=[book.xlsx]Sheet1!A1", nullptr},
        {"=NoSuchSheet!A1", "=#REF!A1"},
        {"=#REF!A1", nullptr},
        // names, with sheet scope
        {"=Rate", nullptr},
        {"=rate*2", nullptr},
        {"=Sheet2!Rate", nullptr},
        {"=Unknown1+1", nullptr},
        // arrays, unions, intersections
        {"={1,2;3,4}", nullptr},
        {"={1,\"a\";TRUE,#N/A}", nullptr},
        {"=SUM((A1,C3))", nullptr},
        {"=A1,B1", nullptr},
        {"=A1:B2 B1:C3", nullptr},
        {"=A1:B2:C3", nullptr},
        // percent and unary chains
        {"=50%", nullptr},
        {"=10%%", nullptr},
        {"=--A1", nullptr},
        {"=-A1", nullptr},
        {"=+-A1", nullptr},
        {"=-(-1)", nullptr},
        {"=2*-3", nullptr},
        // calls and parentheses
        {"=SUM(A1:B2)*2", nullptr},
        {"=sum(a1, b1)", "=SUM(A1,B1)"},
        {"=IF(A1,,2)", nullptr},
        {"=SUM(1,)", nullptr},
        {"=SUM()", nullptr},
        {"=LOG10(100)", nullptr},
        {"=NoSuchFunction(1,\"x\")", nullptr},
        {"=(A1+B1)*2", nullptr},
        {"=1 + 2", "=1+2"},
        {"=IF(A1>0,\"yes\",IF(A2<0,\"no\",\"zero\"))", nullptr},
    };
    for (const TCase& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        const QString expected = c.Expected ? QString::fromUtf8(c.Expected) : text;
        // The formula stands in E5, away from the first row and column, so that a relative
        // reference such as A1 lies at an offset of -4 and -4 and the writer has to add the
        // position back.
        const QString written = RoundTrip(text, 4, 4);
        EXPECT_EQ(ParsedText(written), ParsedText(expected)) << c.Text;
        // What is written reads back to the same formula.
        EXPECT_EQ(ParsedText(RoundTrip(written, 4, 4)), ParsedText(written)) << c.Text;
    }
}

// Checks the class chosen for each text. Every text here must end as a single top-level token,
// with arguments, operands or elements held below it rather than beside it.
TEST_F(FormulaParserTest, TokenKinds)
{
    struct TCase
    {
        const char* Text;
        // A reference, since std::type_info cannot be copied; the objects that typeid returns live
        // as long as the program.
        const std::type_info& Type;
    };
    // Near pairs mark the borders between classes. 3000000000 exceeds the largest signed 32-bit
    // integer, 2147483647, and becomes a float, as does 1E5 because of its exponent form. TRAP
    // starts like TRUE but is a name, and a comma between references gives an area list where one
    // between numbers gives a plain list.
    const TCase cases[] = {
        {"=1", typeid(TgmSpreadSheetFormulaIntegerValueToken)},
        {"=3000000000", typeid(TgmSpreadSheetFormulaFloatValueToken)},
        {"=1E5", typeid(TgmSpreadSheetFormulaFloatValueToken)},
        {"=TRUE", typeid(TgmSpreadSheetFormulaBooleanValueToken)},
        {"=TRAP", typeid(TgmSpreadSheetFormulaUnknownNameToken)},
        {"=#XYZ", typeid(TgmSpreadSheetFormulaUnknownNameToken)},
        {"=#N/A", typeid(TgmSpreadSheetFormulaErrorValueToken)},
        {"=A1", typeid(TgmSpreadSheetFormulaReferenceToken)},
        {"=A1:B2", typeid(TgmSpreadSheetFormulaAreaReferenceToken)},
        {"=A:C", typeid(TgmSpreadSheetFormulaAreaReferenceToken)},
        {"=1:3", typeid(TgmSpreadSheetFormulaAreaReferenceToken)},
        {"=Sheet2!A1", typeid(TgmSpreadSheetFormula3DReferenceToken)},
        {"=Sheet2!A1:B2", typeid(TgmSpreadSheetFormula3DAreaReferenceToken)},
        {"=#REF!A1", typeid(TgmSpreadSheetFormula3DReferenceToken)},
        {"=LOG10(100)", typeid(TgmSpreadSheetFormulaFunctionToken)},
        {"=NOPE(1)", typeid(TgmSpreadSheetFormulaUnknownFunctionToken)},
        {"=(1)", typeid(TgmSpreadSheetFormulaParenthesesToken)},
        {"={1,2}", typeid(TgmSpreadSheetFormulaArrayToken)},
        {"=A1,B1", typeid(TgmSpreadSheetFormulaAreaListToken)},
        {"=1,2", typeid(TgmSpreadSheetListToken)},
    };
    for (const TCase& c : cases) {
        auto formula = Parse(QString::fromUtf8(c.Text));
        // Stops the test before the next lines follow a null chain, which is what a failed parse
        // leaves.
        ASSERT_NE(formula->Tokens(), nullptr) << c.Text;
        EXPECT_EQ(formula->Tokens()->Next(), nullptr) << c.Text;
        // Applied to the dereferenced pointer of a polymorphic class, typeid gives the exact
        // class. A dynamic_cast would also accept a derived one and miss a wrong choice between
        // related tokens.
        EXPECT_EQ(typeid(*formula->Tokens()), c.Type) << c.Text;
    }
}

// The top-level chain is in postfix order: for =1+2*3 the product's operator comes right after 2
// and 3, and the sum's operator last, so a walk along Next meets operands before their operator.
TEST_F(FormulaParserTest, PostfixOrderAndArguments)
{
    auto formula = Parse(QStringLiteral("=1+2*3"));
    QStringList items;
    for (TgmSpreadSheetFormulaToken* token = formula->Tokens(); token; token = token->Next()) {
        // A new stack for each token makes it write only itself. With no operands on the stack an
        // operator leaves just its sign, which gives the separate items joined below.
        QStringList stack;
        token->ToText(stack);
        items << stack.join(QString());
    }
    EXPECT_EQ(ParsedText(items.join(u' ')), "1 2 3 * +");

    EXPECT_EQ(Parse(QStringLiteral("=SUM(1,2)"))->Tokens()->ChildCount(), 2);
    // An omitted argument still counts, so the positions of later ones hold: IF(A1,,2) has three
    // children and SUM(1,) two, while empty parentheses give none.
    EXPECT_EQ(Parse(QStringLiteral("=IF(A1,,2)"))->Tokens()->ChildCount(), 3);
    EXPECT_EQ(Parse(QStringLiteral("=SUM(1,)"))->Tokens()->ChildCount(), 2);
    EXPECT_EQ(Parse(QStringLiteral("=SUM()"))->Tokens()->ChildCount(), 0);
    // The array separator inside a call is a row separator.
    EXPECT_EQ(Parse(QStringLiteral("=SUM(1;2)"))->Tokens()->ChildCount(), 3);
    // A separator at the end of the formula is dropped.
    EXPECT_EQ(ParsedText(Parse(QStringLiteral("=1,"))->AsText()), "=1");
}

// Checks grouping by the calculated value, since the written text would look the same with wrong
// priorities.
TEST_F(FormulaParserTest, PriorityAndAssociativity)
{
    struct TCase
    {
        const char* Text;
        TuiVariant Value;
        const char* Written; // nullptr: unchanged
    };
    // Unary minus binds tighter than the power, so -2^2 is (-2)^2 = 4. Powers group from the left:
    // 2^3^2 is 8^2 = 64, not 2^9 = 512. Addition comes before &, so 1+2&3 joins 3 and 3 into 33,
    // and & comes before comparison. Each percent sign divides by 100 again, so 10%% is 0.001.
    const TCase cases[] = {
        {"=-2^2", 4.0, nullptr},
        {"=2^3^2", 64.0, nullptr},
        {"=1+2&3", QStringLiteral("33"), nullptr},
        {"=\"ab\"=\"a\"&\"b\"", true, nullptr},
        {"=1=1=TRUE", true, nullptr},
        {"=10%%", 0.001, nullptr},
        {"=1+2*3", 7.0, nullptr},
        {"=(1+2)*3", 9.0, nullptr},
        {"=2*-3", -6.0, nullptr},
        {"=--4", 4.0, nullptr},
        {"=+-4", -4.0, nullptr},
        {"=-+4", -4.0, nullptr},
        {"=8/2/2", 2.0, nullptr},
        {"=1-2-3", -4.0, nullptr},
        {"=2^-1", 0.5, nullptr},
        {"=1<2=TRUE", true, nullptr},
        {"=\"x\"&1+1", QStringLiteral("x2"), nullptr},
        {"=2*3^2", 18.0, nullptr},
        {"=-3%", -0.03, nullptr},
    };
    for (const TCase& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        const TuiVariant value = Evaluate(text);
        // The expected value's type selects the comparison. For Booleans the type of the result is
        // checked as well, so a number 1 does not pass for TRUE.
        if (c.Value.IsBoolean())
            EXPECT_TRUE(value.IsBoolean() && value.BooleanValue() == c.Value.BooleanValue()) << c.Text;
        else if (c.Value.IsString())
            EXPECT_EQ(ParsedText(value.ToString()), ParsedText(c.Value.ToString())) << c.Text;
        else
            EXPECT_DOUBLE_EQ(value.ToDouble(), c.Value.ToDouble()) << c.Text;
        // CreateCell returns the cell that Evaluate has just filled, K11, so the text compared
        // belongs to the formula whose value was checked.
        EXPECT_EQ(ParsedText(W.Sheet->CreateCell(10, 10)->GetAsFormula()->AsText()), c.Written ? c.Written : c.Text)
            << c.Text;
    }
}

// A failed parse must leave three things: a code and a position in the parser, the same position
// in the formula, and no tokens at all, not a partial chain.
TEST_F(FormulaParserTest, ErrorsCarryCodeAndPosition)
{
    struct TCase
    {
        QString Text;
        TgmSpreadSheetFormulaParserErrorCode Code;
        // Counted from 0 with the equal sign at 0, so no error inside the expression can have
        // position 0 and that value is free to mean none.
        int Position;
    };
    // 1 + 8190 + 3 = 8194 characters; the expected position 8193 is the index of the last one.
    const QString tooLong = u'=' + QString(8190, u'1') + QStringLiteral("+12");
    const QString deep64 = u'=' + QString(64, u'(') + u'1' + QString(64, u')');
    // The parentheses take the indexes 1 to 65, so position 65 is the first one beyond the 64
    // levels that deep64 shows to be allowed.
    const QString deep65 = u'=' + QString(65, u'(') + u'1' + QString(65, u')');
    // Something left open is reported where it opens: =SUM(1 gives 4, its parenthesis, and
    // =A1&"abc gives 4, its quote. A stray closing parenthesis gives its own index. Operands that
    // do not combine are reported at the start of their expression, which is 1 at the top level
    // but 5, the first argument, in =SUM(1 2).
    const TCase cases[] = {
        {QStringLiteral("="), pecInvalidExpression, 1},
        {QStringLiteral("=(1+2"), pecUnexpectedEndOfExpression, 1},
        {QStringLiteral("=SUM(1"), pecUnexpectedEndOfExpression, 4},
        {QStringLiteral("=1+2)"), pecUnknownIdentifier, 4},
        {QStringLiteral("=1+"), pecInvalidExpression, 1},
        {QStringLiteral("=1*/2"), pecInvalidExpression, 1},
        {QStringLiteral("=%5"), pecInvalidExpression, 3},
        {QStringLiteral("=1 2"), pecInvalidExpression, 1},
        {QStringLiteral("=SUM(A1) B1"), pecInvalidExpression, 1},
        {QStringLiteral("=\"abc"), pecUnexpectedEndOfString, 1},
        {QStringLiteral("=A1&\"abc"), pecUnexpectedEndOfString, 4},
        {QStringLiteral("={1,2"), pecUnexpectedEndOfArray, 1},
        {QStringLiteral("=[1"), pecUnexpectedEndOfExternalReference, 1},
        {QStringLiteral("=[0]Sheet1!A1"), pecInvalidReference, 1},
        {QStringLiteral("=1E"), pecUnknownIdentifier, 3},
        {QStringLiteral("=SUM(1 2)"), pecInvalidExpression, 5},
        {tooLong, pecFormulaTooLong, 8193},
        {deep64, pecNone, 0},
        {deep65, pecNestingTooDeep, 65},
    };
    for (const TCase& c : cases) {
        auto formula = Parse(c.Text);
        EXPECT_EQ(LastErrorCode, c.Code) << ParsedText(c.Text.left(40));
        EXPECT_EQ(LastErrorIndex, c.Position) << ParsedText(c.Text.left(40));
        EXPECT_EQ(formula->ErrorIndex(), c.Position) << ParsedText(c.Text.left(40));
        if (c.Code != pecNone) {
            EXPECT_EQ(formula->Tokens(), nullptr);
            // The parser's code is finer than what a formula can show, so the formula holds the
            // error code that FormulaErrorCodeOf maps it to.
            EXPECT_EQ(formula->ErrorCode(), TgmSpreadSheetAbstractFormulaParser::FormulaErrorCodeOf(c.Code));
            // A formula that failed keeps the typed text.
            EXPECT_EQ(ParsedText(formula->AsText()), ParsedText(c.Text));
        }
    }
    // A text without the prefix is no formula.
    auto formula = W.Controller->CreateFormula();
    TgmSpreadSheetFormulaParser parser(&W.Book);
    // Unlike the failures above, which still count as formulas, this text is refused as a whole.
    EXPECT_FALSE(parser.ParseFormula(QStringLiteral("A1+1"), formula.get()));
}

TEST_F(FormulaParserTest, LongAndDeepTextsParseInLinearTime)
{
    // 4,000 additions and 64 levels of calls: no recursion on the length,
    // and a chain this long is no trouble for the parser itself.
    QString text = QStringLiteral("=1");
    // Each of the 2,000 rounds adds a reference and an operator, so the chain has 1 + 2 * 2000 =
    // 4001 tokens. The text has 6,002 characters and stays below the length limit.
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("+A1");
    auto formula = Parse(text);
    EXPECT_EQ(formula->ErrorIndex(), 0);
    EXPECT_EQ(TgmSpreadSheetFormulaToken::CountTokens(formula->Tokens()), 4001);
    QString nested = QStringLiteral("=");
    // Calls count toward nesting as parentheses do, and 64 is the deepest level accepted; one more
    // round would test the error instead.
    for (int i = 0; i < 64; ++i)
        nested += QStringLiteral("ABS(");
    nested += u'1' + QString(64, u')');
    EXPECT_EQ(Parse(nested)->ErrorIndex(), 0);
}

// The notation is applied when text is read or written and is not stored in the tokens, so one
// formula can be shown both ways by switching the setting. From B2, A1 is one row up and one
// column left, R[-1]C[-1], while $B$2 is R2C2 from anywhere.
TEST_F(FormulaParserTest, R1C1TextFollowsTheSettings)
{
    auto formula = Parse(QStringLiteral("=A1+$B$2"), 1, 1);
    // Has to be on before the next text is parsed: without it R1 and C3 would be read as ordinary
    // cells and not as row 1 and column 3.
    W.Book.FormatSettings()->R1C1Reference = true;
    EXPECT_EQ(ParsedText(formula->AsText()), "=R[-1]C[-1]+R2C2");
    // R1C1 text reads back into the same references.
    auto again = Parse(QStringLiteral("=R[-1]C[-1]+R2C2+R1+C3"), 1, 1);
    EXPECT_EQ(again->ErrorIndex(), 0);
    EXPECT_EQ(ParsedText(again->AsText()), "=R[-1]C[-1]+R2C2+R1+C3");
    W.Book.FormatSettings()->R1C1Reference = false;
    // R1 and C3 without the other coordinate are a whole row and a whole column, so A1 notation
    // writes them as $1:$1 and $C:$C.
    EXPECT_EQ(ParsedText(again->AsText()), "=A1+$B$2+$1:$1+$C:$C");
    EXPECT_EQ(ParsedText(RoundTrip(again->AsText(), 1, 1)), "=A1+$B$2+$1:$1+$C:$C");
}

// Like the notation, separators belong to the text and not to the tokens: a formula read with a
// decimal comma is written with a point once the settings change.
TEST_F(FormulaParserTest, SeparatorsFollowTheWorkbook)
{
    TgmSpreadSheetFormatSettings* settings = W.Book.FormatSettings();
    settings->SetListSeparator(u';');
    settings->SetDecimalSeparator(u',');
    settings->ArraySeparator = u'|';
    // Called after all three separators are set and before parsing, so that the parser works with
    // the new characters. The second change below is followed only by writing, and makes no such
    // call.
    settings->UpdateOperations();
    auto formula = Parse(QStringLiteral("=SUM(1,5;A1:B2)"));
    EXPECT_EQ(formula->ErrorIndex(), 0);
    // Two children show that the comma in 1,5 was read as a decimal sign; as a list separator it
    // would have split the number.
    EXPECT_EQ(formula->Tokens()->ChildCount(), 2);
    EXPECT_EQ(ParsedText(formula->AsText()), "=SUM(1,5;A1:B2)");
    settings->SetListSeparator(u',');
    settings->SetDecimalSeparator(u'.');
    settings->ArraySeparator = u';';
    EXPECT_EQ(ParsedText(formula->AsText()), "=SUM(1.5,A1:B2)");
}

// The nearest scope wins: a formula on Sheet2 finds that sheet's Rate, one on Sheet1 the
// workbook's, and a sheet prefix selects the scope whatever sheet the formula is on.
TEST_F(FormulaParserTest, NamesResolveByScope)
{
    TgmSpreadSheetDefinedNames* names = W.Book.DefinedNames();
    names->Add(QStringLiteral("Rate"), QStringLiteral("=Sheet1!$A$1"));
    names->Add(QStringLiteral("Rate"), QStringLiteral("=Sheet2!$A$1"), Sheet2);
    auto onSheet1 = Parse(QStringLiteral("=rate"));
    auto onSheet2 = Parse(QStringLiteral("=rate"), 0, 0, Sheet2);
    auto qualified = Parse(QStringLiteral("=Sheet2!Rate"));
    auto* token1 = dynamic_cast<TgmSpreadSheetFormulaDefinedNameToken*>(onSheet1->Tokens());
    auto* token2 = dynamic_cast<TgmSpreadSheetFormulaDefinedNameToken*>(onSheet2->Tokens());
    auto* token3 = dynamic_cast<TgmSpreadSheetFormulaDefinedNameToken*>(qualified->Tokens());
    ASSERT_TRUE(token1 && token2 && token3);
    // The names are compared by pointer, as both are called Rate and only their identity tells
    // them apart.
    EXPECT_EQ(token1->DefinedName(), names->GetItemByName(QStringLiteral("Rate"), nullptr));
    EXPECT_EQ(token2->DefinedName(), names->GetItemByName(QStringLiteral("Rate"), Sheet2));
    EXPECT_EQ(token3->DefinedName(), names->GetItemByName(QStringLiteral("Rate"), Sheet2));
    EXPECT_EQ(ParsedText(onSheet1->AsText()), "=rate");

    W.Sheet->CreateCell(0, 0)->SetText(QStringLiteral("3"));
    Sheet2->CreateCell(0, 0)->SetText(QStringLiteral("5"));
    // Sheet1!A1 holds 3 and Sheet2!A1 holds 5, so the results 6 and 10 show which of the two names
    // was used.
    EXPECT_EQ(Evaluate(QStringLiteral("=Rate*2")).DoubleValue(), 6);
    EXPECT_EQ(Evaluate(QStringLiteral("=Sheet2!Rate*2"), 11, 10).DoubleValue(), 10);
    // A name that reaches itself has no value, and does not loop.
    names->Add(QStringLiteral("Loop"), QStringLiteral("=Loop+1"));
    EXPECT_EQ(ParsedText(Evaluate(QStringLiteral("=Loop"), 12, 10).ToString()), "#VALUE!");
    // A name removed later reads #NAME? and keeps its text.
    names->Delete(names->IndexOf(QStringLiteral("Rate"), nullptr));
    EXPECT_EQ(ParsedText(onSheet1->AsText()), "=rate");
    // The token must not keep a pointer to the deleted name. This holds even though the formula
    // was never stored in a cell, so the removal cannot rely on a walk through the cells alone.
    EXPECT_EQ(token1->DefinedName(), nullptr);
}

// With no cell to supply a sheet, an unqualified reference takes the sheet that is active during
// the parse, and the text then names it: A1 becomes Sheet2!A1. Hence the active sheet is set
// before the parser runs.
TEST_F(FormulaParserTest, NameFormulasCarryTheirSheet)
{
    // A formula that belongs to no cell keeps the sheet of its references.
    W.Book.SetActiveSheetIndex(Sheet2->Index());
    TgmSpreadSheetDefinedNameFormula formula(W.Controller, nullptr);
    TgmSpreadSheetFormulaParser parser(&W.Book);
    ASSERT_TRUE(parser.ParseFormula(QStringLiteral("=A1+Sheet1!B2"), &formula));
    EXPECT_EQ(ParsedText(formula.AsText()), "=Sheet2!A1+Sheet1!B2");
}

// The list tolerates unfinished text: a missing parenthesis or an open string does not discard the
// references found before it. Initialize replaces the earlier list, so one object serves
// successive versions of the text.
TEST_F(FormulaParserTest, ReferencesOfATextBeingTyped)
{
    TgmSpreadSheetFormulaReferences references;
    references.Initialize(W.Sheet->CreateCell(5, 5), QStringLiteral("=SUM(A1:B2, C3"));
    ASSERT_EQ(references.Count(), 2);
    // Counted from 1, unlike the parser's error positions: A1:B2 starts at index 5 of the text,
    // behind =SUM( and is reported as 6.
    EXPECT_EQ(references.Items(0)->PositionInText, 6);
    EXPECT_EQ(references.Items(0)->Length, 5);
    EXPECT_EQ(references.Items(0)->Area, TRect(0, 0, 1, 1));
    EXPECT_EQ(references.Items(1)->PositionInText, 13);
    EXPECT_EQ(references.Items(1)->Length, 2);
    references.Initialize(W.Sheet->CreateCell(5, 5), QStringLiteral("=Sheet2!A1+(B1*\"x"));
    // Sheet2!A1 is left out because it lies on another sheet than the cell being edited; only B1
    // remains, at index 12 and so at position 13.
    ASSERT_EQ(references.Count(), 1);
    EXPECT_EQ(references.Items(0)->PositionInText, 13);
    references.Initialize(W.Sheet->CreateCell(5, 5), QStringLiteral("A1"));
    EXPECT_EQ(references.Count(), 0);
}

// Goes through cells instead of detached formulas, so parsing, dependency tracking and calculation
// have to work together. Later steps build on values set earlier, so their order matters.
TEST_F(FormulaParserTest, TypedFormulasWorkThroughTheWorkbook)
{
    W.Sheet->CreateCell(0, 0)->SetText(QStringLiteral("2"));
    W.Sheet->CreateCell(1, 0)->SetText(QStringLiteral("3"));
    TgmSpreadSheetCell* sum = W.Sheet->CreateCell(2, 0);
    sum->SetText(QStringLiteral("=SUM(A1:A2)*10"), true);
    EXPECT_EQ(W.ValueAt(2, 0).DoubleValue(), 50);
    EXPECT_EQ(ParsedText(sum->GetAsFormula()->AsText()), "=SUM(A1:A2)*10");
    W.Sheet->CreateCell(0, 0)->SetText(QStringLiteral("4"));
    // (4 + 3) * 10: the formula was not touched, so the new value comes from its dependency on A1.
    EXPECT_EQ(W.ValueAt(2, 0).DoubleValue(), 70);

    // Another sheet, a string and a comparison.
    Sheet2->CreateCell(0, 0)->SetText(QStringLiteral("abc"));
    W.Sheet->CreateCell(3, 0)->SetText(QStringLiteral("=Sheet2!A1&\"!\"=\"ABC!\""), true);
    // The & is applied first, giving abc!, and the comparison with ABC! ignores case.
    EXPECT_TRUE(W.ValueAt(3, 0).IsBoolean() && W.ValueAt(3, 0).BooleanValue());
    // A union of areas adds each area once.
    W.Sheet->CreateCell(2, 2)->SetText(QStringLiteral("7"));
    W.Sheet->CreateCell(7, 0)->SetText(QStringLiteral("=SUM((A1,C3))"), true);
    // A1 is 4 by now and C3 is 7. The inner parentheses make the union one argument of SUM.
    EXPECT_EQ(W.ValueAt(7, 0).ToDouble(), 11);

    // A text that fails to parse stays a formula with the typed text.
    TgmSpreadSheetCell* bad = W.Sheet->CreateCell(4, 0);
    bad->SetText(QStringLiteral("=SUM(1"), true);
    EXPECT_EQ(bad->DataType(), cdtFormula);
    EXPECT_EQ(ParsedText(bad->GetAsFormula()->AsText()), "=SUM(1");
    // An unknown function reads #NAME?.
    W.Sheet->CreateCell(5, 0)->SetText(QStringLiteral("=NOSUCH(1)"), true);
    EXPECT_EQ(ParsedText(W.ValueAt(5, 0).ToString()), "#NAME?");
    // Without formula checking the text is kept as a string.
    W.Sheet->CreateCell(6, 0)->SetText(QStringLiteral("=1+1"), false);
    EXPECT_EQ(W.Sheet->CreateCell(6, 0)->DataType(), cdtString);
}

// A span covers the sheets by their order in the workbook, not by name, and serves as the argument
// of a function; on its own it gives #VALUE!.
TEST_F(FormulaParserTest, SheetSpansWalkEverySheetBetweenTheirEnds)
{
    // Sheet1, Sheet2, My Sheet and Sheet3 stand in this order; a sheet
    // before Sheet1 lies outside every span.
    auto* sheet3 = static_cast<TgmSpreadSheetTableView*>(W.Book.GetSheetByName(QStringLiteral("Sheet3")));
    auto* first = static_cast<TgmSpreadSheetTableView*>(W.Book.Sheets(0));
    // The next line writes 1000 to A1 of this sheet. Were it W.Sheet, the loop would overwrite
    // that value and a walk that starts too early would go unnoticed.
    ASSERT_NE(first, W.Sheet);
    first->CreateCell(0, 0)->SetText(QStringLiteral("1000"));
    TgmSpreadSheetTableView* sheets[] = {W.Sheet, Sheet2, MySheet, sheet3};
    // A1 gets 1 to 4 and B2 gets 10 to 40 along the four sheets: the A1 cells add up to 10, the B2
    // cells to 100, and both together to the 110 expected of A1:B2.
    for (int i = 0; i < 4; ++i) {
        sheets[i]->CreateCell(0, 0)->SetText(QString::number(i + 1));
        sheets[i]->CreateCell(1, 1)->SetText(QString::number((i + 1) * 10));
    }
    // A text inside A1:B2 that COUNTA counts but COUNT does not: 9 against 8. AVERAGE also leaves
    // it out, 110 / 8 = 13.75.
    sheet3->CreateCell(1, 0)->SetText(QStringLiteral("text"));
    // Names that read as columns (JAN, MAR) still start a span.
    W.Book.AddSheet(QStringLiteral("Jan"));
    static_cast<TgmSpreadSheetTableView*>(W.Book.AddSheet(QStringLiteral("Mar")))
        ->CreateCell(0, 0)
        ->SetText(QStringLiteral("7"));
    struct TCase
    {
        const char* Text;
        TuiVariant Value;
        const char* Written; // nullptr: unchanged
    };
    // A reversed span walks the same sheets and keeps its written order, a span from a sheet to
    // itself shrinks to a plain sheet reference, and a missing end turns the whole reference into
    // #REF!.
    const TCase cases[] = {
        {"=SUM(Sheet1:Sheet3!A1)", 10.0, nullptr},
        {"=SUM(Sheet1:Sheet3!A1:B2)", 110.0, nullptr},
        {"=SUM(sheet1:SHEET3!a1:b2)", 110.0, "=SUM(Sheet1:Sheet3!A1:B2)"},
        {"=COUNT(Sheet1:Sheet3!A1:B2)", 8.0, nullptr},
        {"=COUNTA(Sheet1:Sheet3!A1:B2)", 9.0, nullptr},
        {"=AVERAGE(Sheet1:Sheet3!A1:B2)", 13.75, nullptr},
        {"=MAX(Sheet1:Sheet3!A1:B2)", 40.0, nullptr},
        {"=MIN(Sheet1:Sheet3!$A$1:B2)", 1.0, nullptr},
        {"=SUM(Sheet1:Sheet3!A:A)", 10.0, nullptr},
        {"=SUM(Sheet3:Sheet1!A1)", 10.0, nullptr},
        {"=SUM('Sheet2:My Sheet'!A1,1)", 6.0, nullptr},
        {"=SUM(Sheet2:Sheet2!A1)", 2.0, "=SUM(Sheet2!A1)"},
        {"=SUM(Jan:Mar!A1)", 7.0, nullptr},
        {"=Sheet1:Sheet3!A1", QStringLiteral("#VALUE!"), nullptr},
        {"=SUM(Sheet1:Nope!A1)", QStringLiteral("#REF!"), "=SUM(#REF!A1)"},
    };
    // Each case gets its own row in column F, from F21 down, outside the A1:B2 and A:A areas that
    // the formulas read, so that none of them reads itself or another case.
    int row = 20;
    for (const TCase& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        const TuiVariant value = Evaluate(text, row, 5);
        if (c.Value.IsString())
            EXPECT_EQ(ParsedText(value.ToString()), ParsedText(c.Value.ToString())) << c.Text;
        else
            EXPECT_DOUBLE_EQ(value.ToDouble(), c.Value.ToDouble()) << c.Text;
        const QString written = W.Sheet->CreateCell(row, 5)->GetAsFormula()->AsText();
        EXPECT_EQ(ParsedText(written), c.Written ? c.Written : c.Text);
        EXPECT_EQ(ParsedText(RoundTrip(written, row, 5)), ParsedText(written)) << c.Text;
        ++row;
    }
    // A change on a sheet inside the span recalculates the formula.
    TgmSpreadSheetCell* sum = W.Sheet->CreateCell(40, 5);
    sum->SetText(QStringLiteral("=SUM(Sheet1:Sheet3!A1:A5)"), true);
    EXPECT_EQ(W.ValueAt(40, 5).ToDouble(), 10);
    MySheet->CreateCell(0, 0)->SetText(QStringLiteral("30"));
    // The A1 cells added up to 10; replacing the 3 on My Sheet by 30 gives 10 - 3 + 30 = 37.
    EXPECT_EQ(W.ValueAt(40, 5).ToDouble(), 37);

    // Rows inserted or deleted on any sheet of the span shift it (what the
    // sheet's row commands ask of the formulas).
    TgmSpreadSheetFormulaController* controller = W.Book.FormulaController();
    // Rows 0 and 1 over the full width, so that the area stands for whole rows; the point (0, 2)
    // passed with it is the shift, no columns and two rows down.
    const TRect rows12(0, 0, gmSpreadSheetMaxColumnIndex, 1);
    controller->UpdateReferences(Sheet2, rows12, urmInsert, QPoint(0, 2));
    EXPECT_EQ(ParsedText(sum->GetAsFormula()->AsText()), "=SUM(Sheet1:Sheet3!A3:A7)");
    // Deletes one row on another sheet of the span, so the area moves back by one, from A3:A7 to
    // A2:A6. These calls move references and not cells, so only texts are compared from here on.
    controller->UpdateReferences(MySheet, TRect(0, 0, gmSpreadSheetMaxColumnIndex, 0), urmDelete, QPoint(0, -1));
    EXPECT_EQ(ParsedText(sum->GetAsFormula()->AsText()), "=SUM(Sheet1:Sheet3!A2:A6)");
    // A sheet outside the span changes nothing.
    controller->UpdateReferences(first, rows12, urmInsert, QPoint(0, 2));
    EXPECT_EQ(ParsedText(sum->GetAsFormula()->AsText()), "=SUM(Sheet1:Sheet3!A2:A6)");
}

// Saves the workbook, loads it into a second one and compares there. The formulas cover a name,
// another sheet, a string, a text that failed to parse and an array formula.
TEST_F(FormulaParserTest, FormulasSurviveTheNativeFormat)
{
    W.Sheet->CreateCell(0, 0)->SetText(QStringLiteral("2"));
    Sheet2->CreateCell(1, 1)->SetText(QStringLiteral("5"));
    W.Book.DefinedNames()->Add(QStringLiteral("Rate"), QStringLiteral("=Sheet2!$B$2"));
    W.Sheet->CreateCell(1, 0)->SetText(QStringLiteral("=A1*Rate+'My Sheet'!C3"), true);
    W.Sheet->CreateCell(2, 0)->SetText(QStringLiteral("=SUM(A1:A2)&\"x\""), true);
    W.Sheet->CreateCell(3, 0)->SetText(QStringLiteral("=SUM(1"), true);
    auto array = W.Controller->CreateFormula();
    TgmSpreadSheetFormulaParser(&W.Book).ParseFormula(QStringLiteral("={1,2;3,4}"), array.get());
    // The formula is moved into the cell and the local pointer is empty afterwards. The size 2 by
    // 2 from row 5, column 2 makes the area C6:D7, checked after loading as TRect(2, 5, 3, 6).
    W.Controller->SetCellFormula(W.Sheet, 5, 2, std::move(array), QSize(2, 2));
    W.Book.BeginUpdate();
    W.Book.EndUpdate();
    // 2 * 5 plus the empty cell C3 of My Sheet. It is asserted before saving so that a wrong value
    // in the source is not taken for a loading error.
    ASSERT_EQ(W.ValueAt(1, 0).ToDouble(), 10);

    QBuffer out;
    out.open(QIODevice::ReadWrite);
    W.Book.SaveToStream(out, TgmSpreadSheetBinaryFormat::Class());
    TTestFormulaWorkbook copy;
    QByteArray data = out.data();
    // Reads from its own position at the start, while the first buffer stands at the end of what
    // was written. The buffer only points to data, which therefore has to outlive it.
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    copy.Book.LoadFromStream(in, TgmSpreadSheetBinaryFormat::Class());
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(copy.Book.GetSheetByName(QStringLiteral("Sheet1")));
    ASSERT_NE(sheet, nullptr);
    auto textAt = [sheet](int ARow, int AColumn) {
        TgmSpreadSheetCell* cell = sheet->GetCell(ARow, AColumn);
        // A missing cell or formula gives a text that matches no expectation, so the comparison
        // fails with a message instead of following a null pointer.
        return cell && cell->GetAsFormula() ? ParsedText(cell->GetAsFormula()->AsText()) : std::string("(none)");
    };
    EXPECT_EQ(textAt(1, 0), "=A1*Rate+'My Sheet'!C3");
    EXPECT_EQ(textAt(2, 0), "=SUM(A1:A2)&\"x\"");
    EXPECT_EQ(textAt(3, 0), "=SUM(1");
    EXPECT_EQ(textAt(5, 2), "={1,2;3,4}");
    EXPECT_TRUE(sheet->GetCell(5, 2)->GetAsFormula()->IsArrayFormula());
    EXPECT_EQ(sheet->GetCell(5, 2)->GetAsFormula()->ArrayFormulaArea(), TRect(2, 5, 3, 6));
    copy.Controller->Calculate();
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    sheet->GetCellValue(1, 0, value, code);
    EXPECT_EQ(value.ToDouble(), 10);
    // D7, the last cell of the array's area, reads the element of the second row and second
    // column, 4.
    sheet->GetCellValue(6, 3, value, code);
    EXPECT_EQ(value.ToDouble(), 4);
}

// Formula records are collected by Add and turned into formulas only by ResolveReferences, which
// moves relative references from the cell the text was written for to the cell that receives it.
TEST_F(FormulaParserTest, SharedRecordsShiftToTheirCells)
{
    // A record written for A1 and shared over A1:B3 of the used area.
    for (int row = 0; row < 3; ++row)
        W.Sheet->CreateCell(row, 3)->SetText(QString::number(row + 1));
    TgmSpreadSheetFormulaAsTextInfoList list(&W.Book);
    // The area is A1:B3 with its ends included. Only A1 is created here, yet the checks below find
    // formulas in the other cells too: A3 lies two rows down and reads D3, and B3 also one column
    // right and reads E3.
    list.Add(W.Sheet->CreateCell(0, 0), QStringLiteral("=D1*2"), TRect(0, 0, 1, 2), true, false);
    // The point gives the cell the text was written for, A1. D2 is three columns right and one row
    // down from there, which from J10 is M11, while $D$1 stays.
    list.Add(W.Sheet->CreateCell(9, 9), QPoint(0, 0), TRect(), false, false, QStringLiteral("=$D$1+D2"));
    W.Book.BeginUpdate();
    list.ResolveReferences();
    W.Book.EndUpdate();
    EXPECT_EQ(ParsedText(W.Sheet->GetCell(2, 0)->GetAsFormula()->AsText()), "=D3*2");
    EXPECT_EQ(ParsedText(W.Sheet->GetCell(2, 1)->GetAsFormula()->AsText()), "=E3*2");
    EXPECT_EQ(W.ValueAt(2, 0).ToDouble(), 6);
    // Text written for A1 keeps its meaning in J10.
    EXPECT_EQ(ParsedText(W.Sheet->GetCell(9, 9)->GetAsFormula()->AsText()), "=$D$1+M11");
    // A text that is no formula fails the resolution.
    TgmSpreadSheetFormulaAsTextInfoList bad(&W.Book);
    bad.Add(W.Sheet->CreateCell(20, 0), QStringLiteral("SUM(1)"), TRect(), false, false);
    // The missing equal sign is not reported by Add; the error comes with the resolution, as an
    // exception.
    EXPECT_THROW(bad.ResolveReferences(), EgmSpreadSheetError);
}

TEST(FormulaTextTest, QuotingRoutines)
{
    EXPECT_EQ(QuoteFormulaString(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(QuoteFormulaString(QString()), QStringLiteral("\"\""));
    EXPECT_EQ(EscapeQuoteChars(QStringLiteral("It's"), u'\''), QStringLiteral("It''s"));
    EXPECT_EQ(UnescapeQuoteChars(QStringLiteral("It''s ''"), u'\''), QStringLiteral("It's '"));
    QStringList stack{QStringLiteral("a"), QStringLiteral("b")};
    // The index counts from the end, so -2 takes the second text from the top and removes it. With
    // only one text left the same index finds nothing, gives an empty string and leaves the stack
    // as it is.
    EXPECT_EQ(PopText(stack, -2), QStringLiteral("a"));
    EXPECT_EQ(PopText(stack, -2), QString());
    EXPECT_EQ(stack.size(), 1);
    EXPECT_EQ(StripFormulaEqualSign(QStringLiteral("=A1")), QStringLiteral("A1"));
    EXPECT_EQ(StripFormulaEqualSign(QStringLiteral("A1")), QStringLiteral("A1"));
    EXPECT_EQ(EnsureFormulaEqualSign(QStringLiteral("A1")), QStringLiteral("=A1"));
    // An empty text stays empty and does not become a lone equal sign, which would be an invalid
    // formula.
    EXPECT_EQ(EnsureFormulaEqualSign(QString()), QString());
    EXPECT_EQ(EnsureFormulaEqualSign(QStringLiteral("=1")), QStringLiteral("=1"));
}

// Undo has to bring back more than the text: the formula must be filed again as a reader of A1, or
// the last check would still see 6.
TEST_F(FormulaParserTest, ClearingAFormulaCellIsUndone)
{
    W.Book.OptionsBehavior()->SetHistory(true);
    W.Sheet->CreateCell(0, 0)->SetText(QStringLiteral("2"));
    W.Sheet->CreateCell(1, 0)->SetText(QStringLiteral("=A1*3"), true);
    ASSERT_EQ(W.ValueAt(1, 0).DoubleValue(), 6);
    {
        // The inner block ends the action before Undo is called, so the clearing is a completed
        // step of the history by then.
        TgmSpreadSheetHistoryActionScope action(W.Book.History(), &TgmSpreadSheetHistoryClearCellsAction::Create);
        // TRect takes left, top, right and bottom, so this is A2. The option removes the cell
        // object itself, which is why GetCell gives null next and pointers to the old cell must
        // not be used after this.
        W.Sheet->ClearCells(TRect(0, 1, 0, 1), TgmSpreadSheetTableViewClearCellsOptions{ccoFreeCellInstances});
    }
    ASSERT_EQ(W.Sheet->GetCell(1, 0), nullptr);
    W.Book.History()->Undo(1);
    ASSERT_NE(W.Sheet->GetCell(1, 0), nullptr);
    ASSERT_NE(W.Sheet->GetCell(1, 0)->GetAsFormula(), nullptr);
    EXPECT_EQ(ParsedText(W.Sheet->GetCell(1, 0)->GetAsFormula()->AsText()), "=A1*3");
    W.Sheet->CreateCell(0, 0)->SetText(QStringLiteral("5"));
    // 5 * 3: the restored formula follows a change made after the undo.
    EXPECT_EQ(W.ValueAt(1, 0).DoubleValue(), 15);
}
