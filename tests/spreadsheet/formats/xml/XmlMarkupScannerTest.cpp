// The markup scanner finds element boundaries without parsing: the XLSX
// reader cuts sheetData out of a worksheet part with it and ends each piece
// of rows after a row end tag. Markup that only looks like a tag (inside a
// comment, a CDATA section, a processing instruction or a quoted attribute
// value) must never count.
#include "spreadsheet/formats/xml/XmlMarkupScanner.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// The content gmXMLFindElementContent finds, or "<none>".
QByteArray Content(QByteArrayView AData, QByteArrayView AName, bool AStartOnly = false)
{
    qsizetype begin = -1, end = -1;
    if (!gmXMLFindElementContent(AData, AName, begin, end, AStartOnly))
        return "<none>";
    return AData.sliced(begin, end - begin).toByteArray();
}

} // namespace

TEST(XmlMarkupScanner, TagLocalNameDropsThePrefixAndStopsAtTheNameEnd)
{
    for (const auto& [markup, name] : std::initializer_list<std::pair<QByteArrayView, QByteArrayView>>{
             {"row r=\"1\">", "row"},
             {"x:row>", "row"},
             {"sheetData/>", "sheetData"},
             {"a:b:c\t", "c"},
             {"c", "c"},
             {"", ""},
         }) {
        EXPECT_EQ(gmXMLTagLocalName(markup.data(), markup.data() + markup.size()), name) << markup.data();
    }
}

TEST(XmlMarkupScanner, SkipMarkupPassesTagsCommentsCDataAndInstructionsWhole)
{
    for (const auto& [markup, rest] : std::initializer_list<std::pair<QByteArrayView, QByteArrayView>>{
             {"<row r=\"1\">after", "after"},
             {"<a t='x>y' u=\"p>q\">after", "after"},
             {"<!-- <row> -->after", "after"},
             {"<![CDATA[ </row> ]]>after", "after"},
             {"<?pi </row> ?>after", "after"},
             {"<a b=\"unclosed>", ""},
             {"<!-- unclosed", ""},
         }) {
        const char* end = markup.data() + markup.size();
        const char* after = gmXMLSkipMarkup(markup.data(), end);
        EXPECT_EQ(QByteArrayView(after, end - after), rest) << markup.data();
    }
}

TEST(XmlMarkupScanner, FindsTheContentOfTheFirstElementOfAName)
{
    const QByteArray part = "<worksheet><!-- <sheetData>no</sheetData> --><x:sheetData a=\"<sheetData>\">"
                            "<row/></x:sheetData><sheetData>second</sheetData></worksheet>";
    EXPECT_EQ(Content(part, "sheetData"), "<row/>");
    EXPECT_EQ(Content(part, "SHEETDATA"), "<row/>"); // ASCII case ignored
    EXPECT_EQ(Content(part, "cols"), "<none>");
    EXPECT_EQ(Content("<a><sheetData/></a>", "sheetData"), "");
    // Unclosed: to the end of the data.
    EXPECT_EQ(Content("<a><sheetData><row>", "sheetData"), "<row>");
    // Only the start tag: the content runs to the end of the data.
    EXPECT_EQ(Content("<a><sheetData><row/></sheetData></a>", "sheetData", true), "<row/></sheetData></a>");
    qsizetype begin = -1, end = -1;
    ASSERT_TRUE(gmXMLFindElementContent("<a><sheetData/>", "sheetData", begin, end, true));
    EXPECT_EQ(begin, 15);
    EXPECT_EQ(end, 15);
}

TEST(XmlMarkupScanner, FindsTheEndOfTheLastEndTagOfAName)
{
    for (const auto& [text, after] : std::initializer_list<std::pair<QByteArrayView, qsizetype>>{
             {"<row></row><row>", 11},
             {"<x:row></x:row>tail", 15},
             {"<row><c/></row></row", 15},
             {"<row><arrow></arrow>", -1},
             {"row>", -1},
             {"", -1},
             {"</ROW>", -1}, // the name in the same case
         }) {
        EXPECT_EQ(gmXMLAfterLastEndTag(text, "row"), after) << text.data();
    }
}

TEST(XmlMarkupScanner, FindsDeclarationsFromAnOffset)
{
    const QByteArray text = "<row><!-- c --></row><row><?pi?></row>";
    EXPECT_TRUE(gmXMLHasMarkupDeclaration(text, 0));
    EXPECT_TRUE(gmXMLHasMarkupDeclaration(text, 21)); // the instruction
    EXPECT_FALSE(gmXMLHasMarkupDeclaration(text, 28));
    EXPECT_FALSE(gmXMLHasMarkupDeclaration("<row a=\"!?\"/>", 0));
    EXPECT_TRUE(gmXMLHasMarkupDeclaration("<![CDATA[x]]>", 0));
}
