// Page setup: page layouts (automatic styles of "styles.xml") and master
// pages with their headers and footers, applied to the sheets whose table
// styles name them.

#include "spreadsheet/formats/ods/ODSReader.h"

#include "spreadsheet/formats/ods/ODSHelper.h"
#include "spreadsheet/formats/ods/ODSXml.h"
#include "spreadsheet/formats/ods/ODSRichText.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formats/xml/XmlNode.h"
#include "spreadsheet/formats/xml/XmlPullParser.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"

#include <algorithm>

namespace {

// Margins and paper sizes beyond any printer's are cut.
double Inches(QByteArrayView AText)
{
    // A negative length becomes 0 and 150 inches becomes 100. For a paper side 0 counts as not
    // given, because ApplyTo wants both sides above 0, while a margin of 0 is a real value that
    // gets applied.
    return std::clamp(TgmSpreadSheetODSHelper::StringToInches(AText), 0.0, 100.0);
}

bool SameText(QByteArrayView A, QByteArrayView B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// The text of a header or footer element: regions, else its paragraphs as
// the centre section.
void ReadHeaderFooter(TgmXMLPullParser& AParser, TgmSpreadSheetODSReaderMasterPageStyle::TText& AText)
{
    // Only the exact value "false" turns the text off. The attribute has to be read here, while
    // the parser still stands on the start tag. The sections are read even for a text that is off,
    // and ApplyMasterPage then ignores them.
    AText.Assigned = gmODSPullAttr(AParser, "style:display") != "false";
    // An empty element keeps its Assigned flag, so it still overwrites the target's three sections
    // with the ones AText holds.
    if (gmODSIsEmptyTag(AParser)) {
        AParser.Next();
        return;
    }
    using THelper = TgmSpreadSheetODSReaderRichTextHelper;
    // One helper gathers all the paragraphs that stand directly under the element, whereas each
    // region below gets a fresh helper so that texts of different regions don't mix.
    THelper center(THelper::rtmHeaderFooter, nullptr, nullptr);
    const int depth = AParser.Depth();
    while (gmODSNextChild(AParser, depth)) {
        const QByteArrayView name = AParser.Name();
        // Sections are numbered 0 left, 1 centre, 2 right, the order SetSection is given in
        // ApplyMasterPage; -1 marks a child that is no region.
        int section = -1;
        if (name == "style:region-left")
            section = 0;
        else if (name == "style:region-center")
            section = 1;
        else if (name == "style:region-right")
            section = 2;
        if (section >= 0) {
            THelper region(THelper::rtmHeaderFooter, nullptr, nullptr);
            // An empty region has no paragraphs to process: the parser steps past it and the
            // section stays as it was.
            if (gmODSIsEmptyTag(AParser)) {
                AParser.Next();
                continue;
            }
            region.ProcessParagraphs(AParser);
            AText.Sections[section] = region.Text();
        } else if (name == "text:p") {
            center.Process(AParser);
        } else {
            AParser.SkipElement();
        }
    }
    // Loose paragraphs win over a centre region. Without the check, an element made of regions
    // only would have its centre text replaced by an empty one.
    if (!center.Text().isEmpty())
        AText.Sections[1] = center.Text();
}

} // namespace

// Gathers one layout from a node tree that is already built and files it under its style name, the
// key by which a master page refers to it. Attributes that are absent mostly leave the field at
// its initial value, which ApplyTo uses to tell what the document really set.
void TgmSpreadSheetODSReaderStyleParser::ReadPageLayout(const TgmXMLNode& ANode)
{
    TgmSpreadSheetODSReaderPageLayoutStyle layout;
    for (const TgmXMLNode* child = ANode.First(); child; child = child->Next()) {
        const QByteArrayView name = child->Name().View();
        // Only the first child is looked at for the header or footer height. A header or footer
        // style without that height falls through to the name check below and is passed over.
        const TgmXMLNode* properties = child->First();
        if ((name == "style:header-style" || name == "style:footer-style") && properties &&
            gmODSHasAttr(*properties, "fo:min-height")) {
            (name == "style:header-style" ? layout.Header : layout.Footer) = Inches(gmODSAttr(*properties, "fo:min-height"));
            continue;
        }
        if (name != "style:page-layout-properties")
            continue;
        const TgmXMLNode& page = *child;
        // One margin attribute is enough to set the flag, and ApplyTo then writes all four sides.
        for (QByteArrayView margin : {"fo:margin-left", "fo:margin-right", "fo:margin-bottom", "fo:margin-top"})
            layout.HasMargins = layout.HasMargins || gmODSHasAttr(page, margin);
        layout.Left = Inches(gmODSAttr(page, "fo:margin-left"));
        layout.Right = Inches(gmODSAttr(page, "fo:margin-right"));
        layout.Top = Inches(gmODSAttr(page, "fo:margin-top"));
        layout.Bottom = Inches(gmODSAttr(page, "fo:margin-bottom"));
        // The list is matched by whole words in lower case: "Grid objects" gives GridLines bTrue
        // and Headers bFalse. An absent attribute changes neither.
        if (gmODSHasAttr(page, "style:print")) {
            const QList<QByteArray> words = gmODSAttr(page, "style:print").toByteArray().toLower().split(' ');
            layout.Headers = words.contains("headers") ? bTrue : bFalse;
            layout.GridLines = words.contains("grid") ? bTrue : bFalse;
        }
        // Text that is not a number leaves the field alone. The clamp runs on 64 bits before the
        // cast, so 40000 becomes 32767 instead of a huge number wrapping; -5 becomes 0, which
        // ApplyTo doesn't apply.
        qint64 number = 0;
        if (TgmSpreadSheetODSHelper::TryStrToInt64(gmODSAttr(page, "style:first-page-number"), number))
            layout.FirstPageNumber = int(std::clamp<qint64>(number, 0, 32767));
        layout.PageWidth = Inches(gmODSAttr(page, "fo:page-width"));
        layout.PageHeight = Inches(gmODSAttr(page, "fo:page-height"));
        // 500% is cut to 400; a result of 0 is not applied by ApplyTo.
        if (gmODSHasAttr(page, "style:scale-to"))
            layout.Scale = std::clamp(TgmSpreadSheetODSHelper::StringToPercents(gmODSAttr(page, "style:scale-to")), 0, 400);
        if (gmODSHasAttr(page, "style:print-orientation"))
            layout.Orientation =
                SameText(gmODSAttr(page, "style:print-orientation"), "landscape") ? oppoLandscape : oppoPortrait;
        if (gmODSHasAttr(page, "style:print-page-order"))
            layout.PageOrder = SameText(gmODSAttr(page, "style:print-page-order"), "ltr") ? opppOverThenDown : opppDownThenOver;
        // "vertical" gives CenterHorz bFalse and CenterVert bTrue, "both" sets the two, and any
        // other word clears the two.
        if (gmODSHasAttr(page, "style:table-centering")) {
            const QByteArrayView centering = gmODSAttr(page, "style:table-centering");
            const bool both = SameText(centering, "both");
            layout.CenterHorz = both || SameText(centering, "horizontal") ? bTrue : bFalse;
            layout.CenterVert = both || SameText(centering, "vertical") ? bTrue : bFalse;
        }
    }
    FOwner.PageLayouts().Add(gmODSAttr(ANode, "style:name").toByteArray(), layout);
}

// Guarded values overwrite the options only when the layout holds a usable one. Centering, grid
// lines and headings are handed over unconditionally, in whatever state the layout has them.
void TgmSpreadSheetODSReaderPageLayoutStyle::ApplyTo(TgmSpreadSheetTableViewOptionsPrint& AOptions) const
{
    TgmSpreadSheetTableViewOptionsPrintPage& page = AOptions.Page();
    if (PageOrder != opppDefault)
        AOptions.Printing().SetPageOrder(PageOrder);
    AOptions.Printing().SetHorizontalCentered(CenterHorz);
    AOptions.Printing().SetVerticalCentered(CenterVert);
    if (FirstPageNumber > 0)
        page.SetFirstPageNumber(quint32(FirstPageNumber));
    if (Orientation != oppoDefault)
        page.SetOrientation(Orientation);
    if (HasMargins) {
        TgmSpreadSheetTableViewOptionsPrintPageMargins& margins = page.Margins();
        margins.SetLeft(Left);
        margins.SetTop(Top);
        margins.SetRight(Right);
        margins.SetBottom(Bottom);
        // Inches never returns less than 0, so a negative distance can only mean that none was
        // read. These distances take effect only together with the page margins.
        if (Header >= 0)
            margins.SetHeader(Header);
        if (Footer >= 0)
            margins.SetFooter(Footer);
        margins.SetAssigned(true);
    }
    // A custom size needs both sides; with one missing the paper setting stays untouched.
    if (PageWidth > 0 && PageHeight > 0) {
        page.Paper().CustomSize().SetX(PageWidth);
        page.Paper().CustomSize().SetY(PageHeight);
        page.Paper().SetAssigned(true);
    }
    if (Scale > 0)
        page.SetScale(Scale);
    AOptions.Source().SetGridLines(GridLines);
    AOptions.Source().SetHeaders(Headers);
}

// AData is a copy of its own: the non-const data() detaches it from the caller's bytes, and it
// outlives the parser that works on them.
void TgmSpreadSheetODSReader::ReadMasterStyles(QByteArray AData)
{
    TgmXMLPullParser parser(AData.data(), AData.size());
    bool inMasterStyles = false;
    int depth = 0;
    while (parser.Next() != TgmXMLPullParser::xptEnd) {
        if (parser.Token() == TgmXMLPullParser::xptEndElement) {
            // A depth below the one noted at the start of the master styles means that element has
            // closed, so the rest of the data need not be read.
            if (inMasterStyles && parser.Depth() < depth)
                return;
            continue;
        }
        const QByteArrayView name = parser.Name();
        // The root is entered, not skipped, so that its children arrive as the next tokens.
        if (name == "office:document-styles")
            continue;
        if (name == "office:master-styles") {
            inMasterStyles = true;
            depth = parser.Depth();
        } else if (inMasterStyles && name == "style:master-page") {
            ReadMasterPage(parser);
        } else {
            parser.SkipElement();
        }
    }
}

void TgmSpreadSheetODSReader::ReadMasterPage(TgmXMLPullParser& AParser)
{
    using TStyle = TgmSpreadSheetODSReaderMasterPageStyle;
    TStyle page;
    // Both names are copied because the parser moves on before they are used.
    const QByteArray name = gmODSPullAttr(AParser, "style:name").toByteArray();
    page.PageLayout = gmODSPullAttr(AParser, "style:page-layout-name").toByteArray();
    if (!gmODSIsEmptyTag(AParser)) {
        const int depth = AParser.Depth();
        static constexpr struct
        {
            QByteArrayView Name;
            int Text;
        } texts[] = {{"style:header", TStyle::mpHeader},         {"style:header-left", TStyle::mpHeaderLeft},
                     {"style:header-first", TStyle::mpHeaderFirst}, {"style:footer", TStyle::mpFooter},
                     {"style:footer-left", TStyle::mpFooterLeft},   {"style:footer-first", TStyle::mpFooterFirst}};
        // Either branch has to consume its child whole, or the loop would lose its place among the
        // siblings.
        while (gmODSNextChild(AParser, depth)) {
            const auto* text = std::find_if(std::begin(texts), std::end(texts),
                                            [&](const auto& AEntry) { return AParser.Name() == AEntry.Name; });
            if (text != std::end(texts))
                ReadHeaderFooter(AParser, page.Texts[text->Text]);
            else
                AParser.SkipElement();
        }
    } else {
        // A master page without content is still registered, so its page layout can be applied.
        AParser.Next();
    }
    FMasterPageStyles.Add(name, page);
}

// Relies on the master pages and page layouts having been read before. An unknown name leaves the
// view's print options as they are.
void TgmSpreadSheetODSReader::ApplyMasterPage(TgmSpreadSheetTableView& AView, QByteArrayView AName)
{
    using TStyle = TgmSpreadSheetODSReaderMasterPageStyle;
    const TStyle* page = FMasterPageStyles.Find(AName);
    if (!page)
        return;
    TgmSpreadSheetTableViewOptionsPrint& options = *AView.OptionsPrint();
    TgmSpreadSheetTableViewOptionsPrintHeaderFooter& headerFooter = options.HeaderFooter();
    // An assigned text writes all three sections, empty ones included, so nothing of the target's
    // earlier text remains; an unassigned one leaves the target alone.
    auto fill = [](const TStyle::TText& ASource, TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& ATarget) {
        if (!ASource.Assigned)
            return;
        for (int section = 0; section < 3; ++section)
            ATarget.SetSection(section, ASource.Sections[section]);
    };
    // Left pages are the even ones; the header of the other pages is the
    // common one.
    fill(page->Texts[TStyle::mpHeader], headerFooter.CommonHeader());
    fill(page->Texts[TStyle::mpHeaderLeft], headerFooter.EvenPagesHeader());
    fill(page->Texts[TStyle::mpHeaderFirst], headerFooter.FirstPageHeader());
    fill(page->Texts[TStyle::mpFooter], headerFooter.CommonFooter());
    fill(page->Texts[TStyle::mpFooterLeft], headerFooter.EvenPagesFooter());
    fill(page->Texts[TStyle::mpFooterFirst], headerFooter.FirstPageFooter());
    // Headers and footers are already set at this point, so a page naming an unknown layout still
    // keeps them.
    if (const TgmSpreadSheetODSReaderPageLayoutStyle* layout = FPageLayouts.Find(page->PageLayout))
        layout->ApplyTo(options);
}
