#include "spreadsheet/model/print/HeaderFooterMacros.h"

#include <gtest/gtest.h>

namespace {

struct TExpandCase
{
    const char* text;
    const char* expected;
};

TEST(HeaderFooterMacros, FormattingCodesAreRemovedInOnePass)
{
    const TExpandCase cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"Total &12 items", "Total  items"},   // font size: the code and its digits
        {"a&&b", "a&b"},                       // two ampersands give one
        {"&&P", "&P"},                         // the result is not scanned again
        {"x&Zy", "xy"},                        // unknown code dropped with its "&"
        {"&p", ""},                            // codes are case-sensitive
        {"tail&", "tail&"},                    // a trailing "&" stays
        {"&\"Arial,Bold\"Title", "Title"},     // font name up to the closing quote
        {"&\"Arial no quote", "Arial no quote"},  // no closing quote: nothing skipped
        {"&KFF0000red", "red"},                // colour: six hex digits
        {"&K12", ""},                          // cut colour code ends the text
        {"&S&U&Estyled", "styled"},
        {"&9&10x", "x"},
        {"&1", ""},
    };
    TgmSpreadSheetAbstractHeaderFooterMacroExpander expander;
    for (const auto& c : cases)
        EXPECT_EQ(expander.Expand(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(HeaderFooterMacros, PrintoutCodesNeedASubclass)
{
    TgmSpreadSheetAbstractHeaderFooterMacroExpander expander;
    for (const char* text : {"&D", "page &P", "&N", "&A", "&T"})
        EXPECT_THROW(expander.Expand(QString::fromUtf8(text)), EgmSpreadSheetNotImplementedError) << text;
}

// A printing-link-like expander: it supplies the printout values.
class TPageExpander : public TgmSpreadSheetAbstractHeaderFooterMacroExpander
{
protected:
    QString EvalPageNumber(const QString&, int&, int) override { return QStringLiteral("3"); }
    QString EvalPageCount(const QString&, int&, int) override { return QStringLiteral("7"); }
    QString EvalSheetName(const QString&, int&, int) override { return QStringLiteral("Sheet&1"); }
};

TEST(HeaderFooterMacros, SubclassEvaluatorsAreCalledThroughTheCodeTable)
{
    TPageExpander expander;
    EXPECT_EQ(expander.Expand(QStringLiteral("&A: page &P of &N&&")), QStringLiteral("Sheet&1: page 3 of 7&"));
    EXPECT_EQ(expander.GetEvaluators().size(), 20);
}

} // namespace
