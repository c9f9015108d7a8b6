// Random workbooks saved in every writable format (native, XLSX, XLS) and
// read into a fresh workbook: each copy shows what the original showed, cell
// by cell (value, formula text, the style's visible properties) and sheet by
// sheet (names, merged areas, sizes, hidden and grouped rows and columns,
// comments, hyperlinks, frozen panes, view options), as far as the format
// carries it. A copy saved and read once more changes nothing.
//
// What a format cannot carry is left out of its comparison by the rules of
// TRoundTripRules, not by accepting differences:
// - XLS holds 65,536 rows and 256 columns: cells past them are left out of
//   the save (the save warns) and of the comparison.
// - XLS has one code for a side without a line: a side set to no line reads
//   as a side in the default style.
// - XLSX text holds whole characters: a run of rich text that starts inside
//   a surrogate pair starts after it.
// - XLS writes a black font as the automatic font colour, which is black.
// - XLS gives a colour as an entry of the workbook's palette; a cell style
//   carries its exact colours beside, but the fonts of rich text runs have
//   only the entry: their colours are left out of the XLS comparison.
// - A third save is compared with the second byte for byte in the native
//   format, part by part in XLSX (a package's entries carry the time of
//   their save, so two saves a second apart differ in their bytes), and
//   byte for byte in XLS but for a book with a row fitted taller than XLS
//   holds (409.5 points): the notes below it move down with each save.
// A fixed set of seeds runs with the tests. A longer run is made by hand:
//   gm_test_spreadsheet_formats --gtest_filter='*RandomRoundTripLongRun*' --seeds=500 [--first-seed=S]
// reports each seed whose copies differ and the first difference.
#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/io/BinaryFormat.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "support/SeedArguments.h"
#include "support/ZipPackage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace {

// What a format carries, for the comparison.
struct TRoundTripRules
{
    const char* Name;
    const char* Extension;
    TgmSpreadSheetCustomFormatClass Format;
    int LastRow;    // the last row and column the format holds
    int LastColumn;
    bool NoLineIsDefault; // "no line" and "the default line" are one code
    bool BlackIsAutomatic; // a black font is written as the automatic colour
    bool RunColorsInPalette; // the fonts of rich text runs take palette colours
    bool RunsOfWholeCharacters; // a run cannot start inside a surrogate pair
    bool SameBytes; // a copy read and saved again gives the same bytes
    bool SameParts; // ... or the same parts: a package's entries carry the time of the save
    int TallestRow; // the tallest row the format holds in pixels (0: any)
};

std::vector<TRoundTripRules> RoundTripFormats()
{
    gmSpreadSheetRegisterXLSFormats();
    gmSpreadSheetRegisterXLSXFormats();
    return {{"native", "gmb", TgmSpreadSheetBinaryFormat::Class(), gmMaxRowIndex, gmMaxColumnIndex, false, false, false, false, true, false, 0},
            {"XLSX", "xlsx", TgmSpreadSheetXLSXFormat::Class(), gmMaxRowIndex, gmMaxColumnIndex, false, false, false, true, false, true, 0},
            {"XLS", "xls", TgmSpreadSheetXLSFormat::Class(), 65535, 255, true, true, true, false, true, false, 546}};
}

// Builds a workbook from a seed.
class TRandomWorkbookBuilder
{
public:
    explicit TRandomWorkbookBuilder(quint32 ASeed) : FRandom(ASeed) {}

    void Build(TgmCustomSpreadSheet& ABook)
    {
        FBook = &ABook;
        MakeSheets();
        MakeNames();
        for (int i = 0; i < ABook.SheetCount(); ++i) {
            auto* sheet = static_cast<TgmSpreadSheetTableView*>(ABook.Sheets(i));
            // Merged first: merging moves the first value of the area to
            // its first cell, as a cut and paste moves it.
            MakeMergedAreas(*sheet);
            MakeCells(*sheet);
            MakeRowsAndColumns(*sheet);
            MakeComments(*sheet);
            MakeHyperlinks(*sheet);
            MakeView(*sheet);
        }
        ABook.SetActiveSheetIndex(Below(ABook.SheetCount()));
        if (Chance(15))
            ABook.OptionsView()->SetDateTimeSystem(dts1904);
    }

private:
    int Below(int ACount) { return ACount <= 1 ? 0 : int(FRandom() % quint32(ACount)); }
    bool Chance(int APercent) { return Below(100) < APercent; }
    template <typename T, size_t N> const T& Pick(const T (&AItems)[N]) { return AItems[size_t(Below(int(N)))]; }

    static QString Quoted(const QString& ACaption)
    {
        QString text = ACaption;
        return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
    }
    QString SheetPrefix()
    {
        const int index = Below(int(FCaptions.size()));
        return Quoted(FCaptions[size_t(index)]) + u'!';
    }
    QString CellName(bool AMixed)
    {
        const int row = Below(30);
        const int column = Below(10);
        const int mode = AMixed ? Below(4) : 0;
        return QStringLiteral("%1%2%3%4")
            .arg(mode & 1 ? QStringLiteral("$") : QString())
            .arg(QChar(u'A' + column))
            .arg(mode & 2 ? QStringLiteral("$") : QString())
            .arg(row + 1);
    }
    QString AreaName()
    {
        const int row = Below(20);
        const int column = Below(8);
        return QStringLiteral("%1%2:%3%4")
            .arg(QChar(u'A' + column))
            .arg(row + 1)
            .arg(QChar(u'A' + column + Below(3)))
            .arg(row + 1 + Below(6));
    }

    void MakeSheets()
    {
        static const char16_t* const Captions[] = {u"Data",       u"My sheet",    u"It's here", u"Отчёт 2024",
                                                   u"Σ totals",   u"a''b",        u"x",         u"Лист с пробелом",
                                                   u"Q1 (plan)",  u"€ & <more>",  u"Sheet2",    u"2024"};
        std::vector<int> order(std::size(Captions));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::shuffle(order.begin(), order.end(), FRandom);
        const int count = 1 + Below(3);
        for (int i = 0; i < count; ++i)
            FCaptions.push_back(QString::fromUtf16(Captions[order[size_t(i)]]));
        auto* first = static_cast<TgmSpreadSheetTableView*>(FBook->Sheets(0));
        first->SetCaption(FCaptions[0]);
        for (int i = 1; i < count; ++i)
            FBook->AddSheet(FCaptions[size_t(i)]);
    }

    void MakeNames()
    {
        static const char16_t* const Names[] = {u"Total", u"Rate_1", u"Итого", u"_base", u"a.b", u"Tax"};
        const int count = Below(4);
        for (int i = 0; i < count; ++i) {
            const QString caption = QString::fromUtf16(Names[size_t(i)]);
            QString reference;
            switch (Below(4)) {
            case 0:
                reference = u'=' + SheetPrefix() + QStringLiteral("$A$1:$B$%1").arg(2 + Below(5));
                break;
            case 1:
                reference = u'=' + SheetPrefix() + QStringLiteral("$C$%1").arg(1 + Below(9));
                break;
            case 2:
                reference = QStringLiteral("=%1").arg(Below(1000) / 8.0);
                break;
            default:
                reference = QStringLiteral("=\"text \"\"q\"\"\"");
                break;
            }
            TgmSpreadSheetCustomView* scope = Chance(30) ? FBook->Sheets(Below(FBook->SheetCount())) : nullptr;
            FBook->DefinedNames()->Add(caption, reference, scope);
            FNames.push_back(caption);
        }
    }

    double Number()
    {
        static const double Specials[] = {0.0,     -0.0,     1.0,      -1.0,      0.1,    1e-300, 5e-324,
                                          1.7976931348623157e308, -2.5e-17, 123456789012345.0,
                                          9007199254740993.0, 0.30000000000000004, 1e15, 1e16, -1e21};
        switch (Below(5)) {
        case 0:
            return double(int(FRandom() % 2000001) - 1000000);
        case 1:
            return (double(FRandom()) - 2147483648.0) / double(1 + Below(10000));
        case 2:
            return std::ldexp(double(FRandom() % 100000) + 0.5, Below(200) - 100) * (Chance(50) ? -1 : 1);
        case 3:
            return 36526 + Below(20000) + Below(1440) / 1440.0; // dates and times
        default:
            return Pick(Specials);
        }
    }

    QString Text()
    {
        static const char16_t* const Texts[] = {
            u"plain",      u" ",           u"  leading",        u"trailing  ",     u"two\nlines",
            u"cr\r\nlf",   u"Привет, мир", u"\U0001F600 smile", u"<&>\"'",         u"123",
            u"1.5E3",      u"=1+2",        u"'quoted",          u"TRUE",           u"#N/A",
            u"_x0041_",    u"tab\there",   u"\u00A0nbsp",       u"ctrl\u0001char", u"𝔘𝔫𝔦𝔠𝔬𝔡𝔢",
            u"-0",         u"0012",        u"@",                u"]]>",            u"a\u200Bb"};
        QString text = QString::fromUtf16(Pick(Texts));
        if (Chance(20))
            text += QString::fromUtf16(Pick(Texts));
        return text;
    }

    QString Formula()
    {
        const QString a = CellName(true);
        const QString b = CellName(true);
        switch (Below(16)) {
        case 0:
            return u'=' + a + u'+' + b;
        case 1:
            return QStringLiteral("=SUM(%1)*2").arg(AreaName());
        case 2:
            return u'=' + SheetPrefix() + a + QStringLiteral("-1");
        case 3:
            return QStringLiteral("=IF(%1>0,\"yes\",\"no \"\"quoted\"\"\")").arg(a);
        case 4:
            return QStringLiteral("=%1&\" <&> Привет\"").arg(a);
        case 5:
            return QStringLiteral("=ROUND(PI()*%1,2)").arg(b);
        case 6:
            return QStringLiteral("=COUNTIF(%1,\">3\")").arg(AreaName());
        case 7:
            return FNames.empty() ? QStringLiteral("=1/0") : u'=' + FNames[size_t(Below(int(FNames.size())))] + QStringLiteral("&\"\"");
        case 8:
            return QStringLiteral("=-%1^2+3%").arg(a);
        case 9:
            return QStringLiteral("=AVERAGE(%1,%2,5)").arg(a, b);
        case 10:
            return QStringLiteral("=SUM(%1%2)").arg(SheetPrefix(), AreaName());
        case 11:
            return QStringLiteral("=ISERROR(%1)").arg(a);
        case 12:
            return QStringLiteral("=LEN(\"\U0001F600\")+LEN(%1)").arg(a);
        case 13:
            return QStringLiteral("=VLOOKUP(%1,%2,1,FALSE)").arg(a, AreaName());
        case 14:
            return QStringLiteral("=NA()");
        default:
            return QStringLiteral("=TRUE<>FALSE");
        }
    }

    TColor Color()
    {
        // Colours the XLS palette holds (see the rules at the top).
        static const TColor Colors[] = {
            uiRGB(0, 0, 0),       uiRGB(255, 255, 255), uiRGB(255, 0, 0),     uiRGB(0, 255, 0),
            uiRGB(0, 0, 255),     uiRGB(255, 255, 0),   uiRGB(255, 0, 255),   uiRGB(0, 255, 255),
            uiRGB(128, 0, 0),     uiRGB(0, 128, 0),     uiRGB(0, 0, 128),     uiRGB(128, 128, 0),
            uiRGB(128, 0, 128),   uiRGB(0, 128, 128),   uiRGB(192, 192, 192), uiRGB(128, 128, 128),
            uiRGB(0x12, 0x34, 0x56), uiRGB(0xC0, 0x50, 0x4D), uiRGB(0x9B, 0xBB, 0x59), uiRGB(0x4F, 0x81, 0xBD),
            uiRGB(0xF7, 0x96, 0x46), uiRGB(0x80, 0x64, 0xA2), uiRGB(0x4B, 0xAC, 0xC6), uiRGB(0xEE, 0xEC, 0xE1),
            uiRGB(0x1F, 0x49, 0x7D), uiRGB(0xFF, 0xC0, 0x00), uiRGB(0x70, 0x30, 0xA0), uiRGB(0x00, 0xB0, 0x50),
            uiRGB(0x92, 0xD0, 0x50), uiRGB(0x00, 0x70, 0xC0), uiRGB(0x00, 0x20, 0x60), uiRGB(0xD9, 0xD9, 0xD9),
            uiRGB(0x11, 0x22, 0x33), uiRGB(0x44, 0x55, 0x66), uiRGB(0x77, 0x88, 0x99), uiRGB(0xAA, 0xBB, 0xCC),
            uiRGB(0xDD, 0xEE, 0xFF), uiRGB(0x01, 0x02, 0x03), uiRGB(0xFE, 0xFD, 0xFC), uiRGB(0x7F, 0x7F, 0x01)};
        return Pick(Colors);
    }

    // Runs of two or three fonts over a text.
    TgmSpreadSheetSharedString* RichText()
    {
        const QString text = Text() + QStringLiteral(" rich ") + Text();
        auto rich = std::make_unique<TgmSpreadSheetFormattedSharedString>(text);
        int start = 1;
        for (int i = 1 + Below(3); i > 0 && start <= text.size(); --i) {
            rich->Runs().Add(start, Style()->Font());
            start += 1 + Below(int(text.size()));
        }
        return FBook->StringTable()->Add(std::move(rich));
    }

    TgmSpreadSheetCellStyleHandle* Style()
    {
        TgmSpreadSheetCellStyles& styles = *FBook->CellStyles();
        static const char16_t* const FontNames[] = {u"Calibri", u"Arial", u"Times New Roman", u"Courier New",
                                                    u"Segoe UI"};
        std::unique_ptr<TgmSpreadSheetFontHandle> font = styles.Fonts()->CreateFont();
        font->Name = QString::fromUtf16(Pick(FontNames));
        font->Size = 6 + Below(20);
        font->Color = Chance(50) ? clDefault : Color();
        for (TuiFontStyle style : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
            if (Chance(25))
                font->Style.Include(style);
        font->Script = Chance(80) ? fsNone : (Chance(50) ? fsSuperscript : fsSubscript);

        std::unique_ptr<TgmSpreadSheetBrushHandle> brush = styles.Brushes()->CreateBrush();
        if (Chance(50)) {
            brush->Style = Chance(60) ? sscfsSolid : TgmSpreadSheetCellFillStyle(1 + Below(gmSpreadSheetCellFillStyleCount - 1));
            brush->BackgroundColor = Color();
            brush->ForegroundColor = brush->Style == sscfsSolid ? clDefault : Color();
        }

        std::unique_ptr<TgmSpreadSheetBordersHandle> borders = styles.Borders()->CreateBorders();
        for (int side = 0; side < 4; ++side)
            if (Chance(30)) {
                borders->BorderStyle[size_t(side)] = TgmSpreadSheetCellBorderStyle(1 + Below(sscbsNone));
                borders->BorderColor[size_t(side)] = Chance(30) ? clDefault : Color();
            }

        static const char16_t* const Codes[] = {u"General",       u"0.00",          u"#,##0",
                                                u"0%",            u"0.00E+00",      u"dd.mm.yyyy",
                                                u"yyyy-mm-dd hh:mm:ss", u"#,##0.00\" р.\"", u"@",
                                                u"[Red]-0.0",     u"0.000;[Blue](0.000);\"zero\"", u"mmm d, yyyy"};
        TgmSpreadSheetFormatHandle* format = Chance(15) ? styles.Formats()->PredefinedFormats().GetFormatHandleByID(14)
                                                        : styles.Formats()->AddFormat(QString::fromUtf16(Pick(Codes)), -1);
        std::unique_ptr<TgmSpreadSheetCellStyleHandle> style =
            styles.CreateStyle(styles.Fonts()->AddFont(std::move(font)), format,
                               styles.Brushes()->AddBrush(std::move(brush)),
                               styles.Borders()->AddBorders(std::move(borders)));
        style->SetAlignHorz(TgmSpreadSheetDataAlignHorz(Below(ssahDistributed + 1)));
        style->SetAlignVert(TgmSpreadSheetDataAlignVert(Below(ssavDistributed + 1)));
        static const int Rotations[] = {0, 0, 0, 15, 45, 90, 120, 180, 255};
        style->SetRotation(Pick(Rotations));
        TgmSpreadSheetCellStates states;
        for (TgmSpreadSheetCellState state : {csLocked, csHidden, csShrinkToFit, csWordWrap})
            if (Chance(state == csLocked ? 80 : 25))
                states.Include(state);
        style->SetStates(states);
        return styles.AddStyle(std::move(style));
    }

    void MakeCells(TgmSpreadSheetTableView& ASheet)
    {
        const int count = 10 + Below(40);
        for (int i = 0; i < count; ++i) {
            int row = Below(30);
            int column = Below(10);
            if (Chance(3)) {
                // Past the XLS grid.
                if (Chance(50))
                    row = 65536 + Below(1000);
                else
                    column = 256 + Below(100);
            }
            TgmSpreadSheetCell* cell = ASheet.CreateCell(row, column);
            switch (Below(8)) {
            case 0:
            case 1:
                cell->SetAsFloat(Number());
                break;
            case 2:
                cell->SetAsInteger(int(FRandom() % 20001) - 10000);
                break;
            case 3:
                cell->SetAsString(Text());
                break;
            case 4:
                if (Chance(60))
                    cell->SetAsSharedString(RichText());
                else {
                    // Long texts, up to the 32,767 characters a cell holds
                    // in the file formats (cut between two characters).
                    QString text = Text().repeated(1 + (Chance(10) ? Below(3000) : Below(30)));
                    if (text.size() > 32767)
                        text.truncate(text.at(32766).isHighSurrogate() ? 32766 : 32767);
                    cell->SetAsString(text);
                }
                break;
            case 5:
                if (Chance(50))
                    cell->SetAsBoolean(Chance(50));
                else {
                    static const TgmSpreadSheetFormulaErrorCode Errors[] = {ecNull, ecDivByZero, ecValue, ecRefErr,
                                                                            ecName, ecNUM,       ecNA};
                    cell->SetAsError(Pick(Errors));
                }
                break;
            default:
                try {
                    cell->SetText(Formula(), true);
                } catch (const std::exception&) {
                    // A formula that would close a circle of references
                    // is refused; the cell takes a number instead.
                    cell->SetAsFloat(0.5);
                }
                break;
            }
            if (Chance(50))
                cell->SetStyleHandle(Style());
        }
        // A few styled cells without a value.
        for (int i = Below(4); i > 0; --i)
            ASheet.CreateCell(Below(30), Below(10))->SetStyleHandle(Style());
    }

    void MakeRowsAndColumns(TgmSpreadSheetTableView& ASheet)
    {
        for (int i = Below(6); i > 0; --i) {
            TgmSpreadSheetTableRow* row = ASheet.Rows()->CreateItem(Below(40));
            if (Chance(70))
                row->SetSize(8 + Below(80));
            if (Chance(30))
                row->SetVisible(false);
            if (Chance(20))
                row->SetStyleHandle(Style());
        }
        for (int i = Below(6); i > 0; --i) {
            TgmSpreadSheetTableColumn* column = ASheet.Columns()->CreateItem(Below(14));
            if (Chance(70))
                column->SetSize(10 + Below(200));
            if (Chance(30))
                column->SetVisible(false);
            if (Chance(20))
                column->SetStyleHandle(Style());
        }
        if (Chance(20))
            ASheet.Rows()->SetDefaultSize(12 + Below(30));
        if (Chance(20))
            ASheet.Columns()->SetDefaultSize(40 + Below(100));
        if (Chance(40)) {
            const int start = 32 + Below(5);
            ASheet.Rows()->Groups()->Add(start, start + 4 + Below(4));
            if (Chance(50))
                ASheet.Rows()->Groups()->Add(start + 1, start + 2);
            if (Chance(40))
                ASheet.Rows()->Groups()->Find(start + 1, true)->SetExpanded(false);
        }
        if (Chance(30)) {
            const int start = 10 + Below(3);
            ASheet.Columns()->Groups()->Add(start, start + 1 + Below(3));
            if (Chance(30))
                ASheet.Columns()->Groups()->Find(start, true)->SetExpanded(false);
        }
    }

    void MakeMergedAreas(TgmSpreadSheetTableView& ASheet)
    {
        // Tiles of 4 by 4 cells keep the areas apart.
        for (int i = Below(4); i > 0; --i) {
            const int top = 4 * Below(8);
            const int left = 4 * Below(3);
            const TRect area(left, top, left + Below(3), top + Below(3));
            if (area.Left == area.Right && area.Top == area.Bottom)
                continue;
            bool taken = false;
            for (TgmSpreadSheetMergedCell* merged = ASheet.MergedCells()->First(); merged; merged = merged->Next())
                taken = taken || (merged->Area().Left == left && merged->Area().Top == top);
            if (!taken)
                ASheet.MergedCells()->Add(area);
        }
    }

    void MakeComments(TgmSpreadSheetTableView& ASheet)
    {
        static const char16_t* const Authors[] = {u"Ann", u"Иван Петров", u"o'brien", u""};
        for (int i = Below(3); i > 0; --i) {
            TgmSpreadSheetCell* cell = ASheet.CreateCell(Below(30), Below(10));
            // A note stands for its merged area, and each cell holds one.
            if (ASheet.Containers()->FindCommentContainer(cell) ||
                ASheet.Containers()->FindCellCommentContainer(cell->RowIndex(), cell->ColumnIndex()))
                continue;
            TgmSpreadSheetCommentContainer* comment = ASheet.Containers()->AddCommentContainer(cell);
            comment->SetAuthor(QString::fromUtf16(Pick(Authors)));
            comment->TextBox()->SetTextAsString(Text());
            comment->SetVisible(Chance(30));
        }
    }

    void MakeHyperlinks(TgmSpreadSheetTableView& ASheet)
    {
        for (int i = Below(3); i > 0; --i) {
            const int row = 40 + 2 * i;
            TgmSpreadSheetHyperlink* link = ASheet.Hyperlinks()->Add(TRect(0, row, Below(2), row));
            switch (Below(3)) {
            case 0:
                link->SetValue(QStringLiteral("https://example.org/path?a=1&b=%1").arg(Below(100)));
                break;
            case 1:
                link->SetValue(QStringLiteral("mailto:someone@example.org"));
                break;
            default:
                link->SetValue(u'=' + SheetPrefix() + CellName(false));
                break;
            }
            if (Chance(50))
                link->SetDisplayText(Text());
            if (Chance(50))
                link->SetScreenTip(QStringLiteral("Tip <%1>").arg(i));
        }
    }

    void MakeView(TgmSpreadSheetTableView& ASheet)
    {
        if (Chance(40))
            ASheet.FreezePanes(Chance(70) ? 1 + Below(5) : -1, Chance(70) ? 1 + Below(3) : -1);
        if (Chance(30))
            ASheet.Options()->SetZoomFactor(50 + 10 * Below(15));
        if (Chance(20))
            ASheet.Options()->SetGridLines(bFalse);
        if (Chance(20) && FBook->VisibleSheetCount() > 1 && FBook->ActiveSheetIndex() != ASheet.Index())
            ASheet.SetVisible(false);
    }

    std::mt19937 FRandom;
    TgmCustomSpreadSheet* FBook = nullptr;
    std::vector<QString> FCaptions;
    std::vector<QString> FNames;
};

// The facts of a workbook that a format keeps, one line each.
class TWorkbookFacts
{
public:
    TWorkbookFacts(TgmCustomSpreadSheet& ABook, const TRoundTripRules& ARules) : FBook(ABook), FRules(ARules) {}

    QStringList Lines()
    {
        QStringList lines;
        lines << QStringLiteral("sheets=%1 active=%2 date1904=%3")
                     .arg(FBook.SheetCount())
                     .arg(FBook.ActiveSheetIndex())
                     .arg(FBook.OptionsView()->DateTimeSystem() == dts1904);
        for (int i = 0; i < FBook.DefinedNames()->Count(); ++i) {
            TgmSpreadSheetDefinedName* name = FBook.DefinedNames()->GetItem(i);
            lines << QStringLiteral("name %1 scope=%2 %3")
                         .arg(name->Caption(), name->Scope() ? name->Scope()->Caption() : QStringLiteral("-"),
                              name->Reference());
        }
        for (int i = 0; i < FBook.SheetCount(); ++i) {
            // Each line of a sheet says which sheet it belongs to.
            QStringList sheet;
            SheetLines(*static_cast<TgmSpreadSheetTableView*>(FBook.Sheets(i)), sheet);
            for (const QString& line : sheet)
                lines << QStringLiteral("%1: %2").arg(i).arg(line);
        }
        return lines;
    }

private:
    static QString ColorText(TColor AColor)
    {
        if (AColor == clNone)
            return QStringLiteral("none");
        if (AColor == clDefault)
            return QStringLiteral("auto");
        return QString::number(uiColorToRGB(AColor), 16);
    }

    QString FontText(const TgmSpreadSheetFontHandle* AFont, bool ARun = false) const
    {
        if (!AFont)
            return QStringLiteral("-");
        const TColor color = FRules.BlackIsAutomatic && AFont->Color == uiRGB(0, 0, 0) ? clDefault : AFont->Color;
        return QStringLiteral("%1/%2/%3/%4/%5")
            .arg(AFont->Name)
            .arg(AFont->Size)
            .arg(ARun && FRules.RunColorsInPalette ? QStringLiteral("palette") : ColorText(color))
            .arg(AFont->Style.Mask())
            .arg(int(AFont->Script));
    }

    QString StyleText(const TgmSpreadSheetCellStyleHandle* AStyle) const
    {
        if (!AStyle)
            AStyle = FBook.CellStyles()->DefaultStyle();
        const TgmSpreadSheetFontHandle& font = *AStyle->Font();
        const TgmSpreadSheetBrushHandle& brush = *AStyle->Brush();
        QString fill = QStringLiteral("%1:%2").arg(int(brush.Style)).arg(ColorText(brush.BackgroundColor));
        if (brush.Style != sscfsSolid)
            fill += u':' + ColorText(brush.ForegroundColor);
        QString borders;
        for (size_t side = 0; side < 4; ++side) {
            TgmSpreadSheetCellBorderStyle style = AStyle->Borders()->BorderStyle[side];
            if (style == sscbsNone && FRules.NoLineIsDefault)
                style = sscbsDefault;
            borders += QString::number(int(style));
            if (style != sscbsDefault && style != sscbsNone)
                borders += u':' + ColorText(AStyle->Borders()->BorderColor[side]);
            borders += u',';
        }
        return QStringLiteral("font=%1 fill=%2 borders=%3 format=[%4] h=%5")
                   .arg(FontText(&font), fill, borders, AStyle->DataFormat()->FormatCode())
                   .arg(int(AStyle->AlignHorz())) +
               QStringLiteral(" v=%1 indent=%2 rotation=%3 states=%4")
                   .arg(int(AStyle->AlignVert()))
                   .arg(AStyle->AlignHorzIndent())
                   .arg(AStyle->Rotation())
                   .arg(AStyle->States().Mask());
    }

    static QString NumberText(double AValue) { return QString::number(AValue, 'g', 17); }

    QString ValueText(TgmSpreadSheetTableView& ASheet, TgmSpreadSheetCell* ACell) const
    {
        QString text;
        if (ACell->IsFormula())
            text = QStringLiteral("formula %1 -> ").arg(FBook.FormulaController()->FormulaText(ACell->GetAsFormula()));
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode error = ecNone;
        ASheet.GetCellValue(ACell->RowIndex(), ACell->ColumnIndex(), value, error);
        if (error != ecNone)
            return text + QStringLiteral("error ") + gmSpreadSheetErrorCodeToString(error);
        if (ACell->DataType() == cdtString) {
            text += QStringLiteral("text [%1]").arg(ACell->GetAsString());
            if (auto* rich = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(ACell->GetAsSharedString()))
            {
                const QString value = ACell->GetAsString();
                std::vector<std::pair<qsizetype, QString>> runs;
                for (const TgmSpreadSheetFormattedSharedStringRun& run : rich->Runs()) {
                    qsizetype start = run.StartIndex;
                    if (FRules.RunsOfWholeCharacters && start > 1 && start <= value.size() &&
                        value.at(start - 1).isLowSurrogate() && value.at(start - 2).isHighSurrogate())
                        ++start;
                    // A run that covers nothing shows nothing.
                    if (!runs.empty() && runs.back().first == start)
                        runs.pop_back();
                    if (start <= value.size())
                        runs.emplace_back(start, FontText(run.FontHandle(), true));
                }
                for (const auto& [start, font] : runs)
                    // A first run in the workbook's font is no different
                    // from none; XLSX leaves it out.
                    if (start != 1 || font != FontText(FBook.CellStyles()->DefaultStyle()->Font(), true))
                        text += QStringLiteral(" run %1:%2").arg(start).arg(font);
            }
            return text;
        }
        if (value.IsBoolean())
            return text + (value.BooleanValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        if (value.IsNumeric() || value.IsDate())
            return text + QStringLiteral("number ") + NumberText(value.ToDouble());
        if (value.IsEmpty())
            return text + QStringLiteral("empty");
        return text + QStringLiteral("text [%1]").arg(value.ToString());
    }

    bool Holds(int ARow, int AColumn) const { return ARow <= FRules.LastRow && AColumn <= FRules.LastColumn; }

    void ItemLines(TgmSpreadSheetTableItems& AItems, const QString& AKind, QStringList& ALines) const
    {
        ALines << QStringLiteral("%1 default=%2").arg(AKind).arg(AItems.DefaultSize());
        for (TgmSpreadSheetTableItem* item = AItems.First(); item; item = item->NextItem()) {
            // The size the item shows when visible: its own, or the list's
            // default. A size the item took from its cells (a row fitted to a
            // larger font) is worked out again on load.
            QString size = QStringLiteral("-");
            if (item->CustomSize() && item->StoredSize() != AItems.DefaultSize())
                size = QString::number(item->StoredSize());
            // An item with nothing of its own is no different from none;
            // hidden places are listed below, items or not.
            if (size != u'-' || item->StyleHandle())
                ALines << QStringLiteral("%1 %2 size=%3 style=%4")
                              .arg(AKind)
                              .arg(item->Index())
                              .arg(size)
                              .arg(item->StyleHandle() ? StyleText(item->StyleHandle()) : QStringLiteral("-"));
        }
        // Hidden places, items or not (a collapsed group hides what it
        // holds).
        QString hidden;
        for (int index = 0; index < 100; ++index)
            if (!AItems.GetItemVisible(index))
                hidden += QStringLiteral(" %1").arg(index);
        ALines << QStringLiteral("%1 hidden%2").arg(AKind, hidden);
        const TgmSpreadSheetTableItemGroups& groups = *AItems.Groups();
        for (int i = 0; i < groups.Count(); ++i) {
            std::vector<TgmSpreadSheetTableItemGroup*> pending{groups.Items(i)};
            while (!pending.empty()) {
                TgmSpreadSheetTableItemGroup* group = pending.back();
                pending.pop_back();
                ALines << QStringLiteral("%1 group %2..%3 level=%4 expanded=%5")
                              .arg(AKind)
                              .arg(group->StartIndex())
                              .arg(group->FinishIndex())
                              .arg(group->Level())
                              .arg(group->Expanded());
                for (int c = group->Count() - 1; c >= 0; --c)
                    pending.push_back(group->Items(c));
            }
        }
    }

    void SheetLines(TgmSpreadSheetTableView& ASheet, QStringList& ALines) const
    {
        ALines << QStringLiteral("sheet [%1] visible=%2 frozen=%3,%4 zoom=%5 grid=%6")
                      .arg(ASheet.Caption())
                      .arg(ASheet.Visible())
                      .arg(ASheet.FrozenRow())
                      .arg(ASheet.FrozenColumn())
                      .arg(ASheet.Options()->ZoomFactor())
                      .arg(ASheet.Options()->ActualGridLines());
        ASheet.ForEachCell(TRect(0, 0, gmMaxColumnIndex, gmMaxRowIndex), [&](TgmSpreadSheetCell* ACell) {
            if (!Holds(ACell->RowIndex(), ACell->ColumnIndex()))
                return;
            const QString style = StyleText(ACell->StyleHandle());
            // A blank cell in the default style is no different from none.
            if (ACell->IsEmpty() && style == StyleText(nullptr))
                return;
            ALines << QStringLiteral("cell %1,%2 %3 %4")
                          .arg(ACell->RowIndex())
                          .arg(ACell->ColumnIndex())
                          .arg(ValueText(ASheet, ACell), style);
        });
        ItemLines(*ASheet.Rows(), QStringLiteral("row"), ALines);
        ItemLines(*ASheet.Columns(), QStringLiteral("column"), ALines);
        for (TgmSpreadSheetMergedCell* merged = ASheet.MergedCells()->First(); merged; merged = merged->Next())
            ALines << QStringLiteral("merged %1,%2,%3,%4")
                          .arg(merged->Area().Left)
                          .arg(merged->Area().Top)
                          .arg(merged->Area().Right)
                          .arg(merged->Area().Bottom);
        QStringList comments;
        ASheet.Containers()->EnumCommentContainers([&](TgmSpreadSheetCommentContainer* AComment) {
            comments << QStringLiteral("comment %1,%2 author=[%3] visible=%4 [%5]")
                            .arg(AComment->Cell()->RowIndex())
                            .arg(AComment->Cell()->ColumnIndex())
                            .arg(AComment->Author())
                            .arg(AComment->Visible())
                            .arg(AComment->TextBox()->TextAsString());
            return true;
        });
        comments.sort();
        ALines << comments;
        for (int i = 0; i < ASheet.Hyperlinks()->Count(); ++i) {
            TgmSpreadSheetHyperlink* link = ASheet.Hyperlinks()->GetItem(i);
            ALines << QStringLiteral("hyperlink %1,%2,%3,%4 [%5] shown=[%6] tip=[%7]")
                          .arg(link->Area().Left)
                          .arg(link->Area().Top)
                          .arg(link->Area().Right)
                          .arg(link->Area().Bottom)
                          .arg(link->Value(), link->DisplayText(), link->ScreenTip());
        }
    }

    TgmCustomSpreadSheet& FBook;
    const TRoundTripRules& FRules;
};

struct TRoundTripBook : TgmSpreadSheet
{
    TRoundTripBook() { gmSpreadSheetInstallFormulaEngine(*this); }
};

QByteArray RoundTripSave(TgmCustomSpreadSheet& ABook, const TRoundTripRules& ARules)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ABook.SaveToStream(buffer, ARules.Format);
    return bytes;
}

void RoundTripLoad(TgmCustomSpreadSheet& ABook, const QByteArray& ABytes, const TRoundTripRules& ARules)
{
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, ARules.Format);
}

// The facts one list has and the other lacks, in their order, or an empty
// text.
QString FirstDifferences(const QStringList& AExpected, const QStringList& AActual)
{
    QString text;
    auto missing = [&text](const QStringList& AFrom, const QStringList& AIn, const char* AWhat) {
        std::multiset<QString> rest(AIn.begin(), AIn.end());
        int shown = 0;
        for (const QString& line : AFrom) {
            if (auto found = rest.find(line); found != rest.end())
                rest.erase(found);
            else if (shown++ < 8)
                text += QStringLiteral("\n  %1 %2").arg(QLatin1String(AWhat), line);
        }
    };
    missing(AExpected, AActual, "lost:");
    missing(AActual, AExpected, "came:");
    return text;
}

// A row fitted to its content taller than the format holds is cut in the
// file; the notes below it are placed by the cut rows on load and stand
// below the fitted ones after it, so that they move down with each save.
bool HasRowTallerThan(TgmCustomSpreadSheet& ABook, int APixels)
{
    for (int i = 0; APixels > 0 && i < ABook.SheetCount(); ++i)
        for (TgmSpreadSheetTableItem* row = static_cast<TgmSpreadSheetTableView*>(ABook.Sheets(i))->Rows()->First(); row;
             row = row->NextItem())
            if (row->Size() > APixels)
                return true;
    return false;
}

// By hand, --keep-files=FOLDER keeps each first save there, to open it in
// other programs.
QString RoundTripKeptFolder()
{
    for (const QString& argument : QCoreApplication::arguments())
        if (argument.startsWith(QLatin1String("--keep-files=")))
            return argument.mid(13);
    return {};
}

// Saves the seed's workbook in each format, reads it back and compares;
// then saves the copy and reads it again. Answers the differences found.
QString RoundTripSeed(quint32 ASeed)
{
    const QString kept = RoundTripKeptFolder();
    QString faults;
    for (const TRoundTripRules& rules : RoundTripFormats()) {
        TRoundTripBook book;
        TRandomWorkbookBuilder(ASeed).Build(book);
        const QStringList original = TWorkbookFacts(book, rules).Lines();
        QStringList once;
        QByteArray saved;
        try {
            saved = RoundTripSave(book, rules);
            book.TakeFilerWarnings();
            if (!kept.isEmpty()) {
                QFile file(QStringLiteral("%1/seed-%2.%3").arg(kept).arg(ASeed).arg(QLatin1String(rules.Extension)));
                if (file.open(QIODevice::WriteOnly))
                    file.write(saved);
            }
            TRoundTripBook copy;
            RoundTripLoad(copy, saved, rules);
            once = TWorkbookFacts(copy, rules).Lines();
            if (const QString diff = FirstDifferences(original, once); !diff.isEmpty())
                faults += QStringLiteral("%1, first load:%2\n").arg(QLatin1String(rules.Name), diff);
            const QByteArray again = RoundTripSave(copy, rules);
            TRoundTripBook second;
            RoundTripLoad(second, again, rules);
            if (const QString diff = FirstDifferences(once, TWorkbookFacts(second, rules).Lines()); !diff.isEmpty())
                faults += QStringLiteral("%1, second load:%2\n").arg(QLatin1String(rules.Name), diff);
            // A file read and saved again is the same file, where the
            // format's save is byte for byte stable (see the rules).
            if ((rules.SameBytes || rules.SameParts) && !HasRowTallerThan(second, rules.TallestRow)) {
                const QByteArray third = RoundTripSave(second, rules);
                if (rules.SameBytes ? third != again : gmTestZipParts(third) != gmTestZipParts(again))
                    faults += QStringLiteral("%1: a third save differs from the second\n").arg(QLatin1String(rules.Name));
            }
        } catch (const std::exception& e) {
            faults += QStringLiteral("%1: %2\n").arg(QLatin1String(rules.Name), QString::fromUtf8(e.what()));
        }
    }
    return faults;
}

// Faults the random workbooks found, each on its own.

// XLS kept neither a text rotation nor a distributed alignment: the rotation
// went out as 0 and the alignment came back centred.
TEST(TRoundTripFixedCases, XLSKeepsTextRotationAndDistributedAlignment)
{
    const TRoundTripRules xls = RoundTripFormats()[2];
    ASSERT_STREQ(xls.Name, "XLS");
    struct TCase
    {
        int Rotation;
        TgmSpreadSheetDataAlignHorz Horizontal;
    };
    const TCase cases[] = {{0, ssahDistributed}, {1, ssahLeft},     {45, ssahGeneral}, {90, ssahCenter},
                           {91, ssahRight},      {135, ssahJustify}, {180, ssahFill},   {255, ssahDistributed}};
    TRoundTripBook book;
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
    TgmSpreadSheetCellStyles& styles = *book.CellStyles();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        std::unique_ptr<TgmSpreadSheetCellStyleHandle> style = styles.DefaultStyle()->Clone();
        style->SetRotation(cases[i].Rotation);
        style->SetAlignHorz(cases[i].Horizontal);
        TgmSpreadSheetCell* cell = sheet->CreateCell(i, 0);
        cell->SetAsString(QStringLiteral("turned"));
        cell->SetStyleHandle(styles.AddStyle(std::move(style)));
    }
    TRoundTripBook copy;
    RoundTripLoad(copy, RoundTripSave(book, xls), xls);
    auto* loaded = static_cast<TgmSpreadSheetTableView*>(copy.Sheets(0));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].Rotation);
        ASSERT_NE(loaded->GetCell(i, 0), nullptr);
        const TgmSpreadSheetCellStyleHandle* style = loaded->GetCell(i, 0)->StyleHandle();
        if (!style)
            style = copy.CellStyles()->DefaultStyle();
        EXPECT_EQ(style->Rotation(), cases[i].Rotation);
        EXPECT_EQ(style->AlignHorz(), cases[i].Horizontal);
    }
}

// A note on a cell that a merged area covers took the shape of the area's
// first cell on load: its own visibility was lost, and it would have given
// its shape to the first cell's note.
TEST(TRoundTripFixedCases, XLSXKeepsTheShapeOfANoteInsideAMergedArea)
{
    const TRoundTripRules xlsx = RoundTripFormats()[1];
    ASSERT_STREQ(xlsx.Name, "XLSX");
    TRoundTripBook book;
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
    sheet->MergedCells()->Add(TRect(0, 4, 2, 6)); // A5:C7
    // The covered cell's note first: a note added for a covered cell is
    // one for the area.
    TgmSpreadSheetCommentContainer* covered = sheet->Containers()->AddCommentContainer(sheet->CreateCell(6, 1));
    covered->TextBox()->SetTextAsString(QStringLiteral("covered"));
    covered->SetVisible(true);
    TgmSpreadSheetCommentContainer* first = sheet->Containers()->AddCommentContainer(sheet->CreateCell(4, 0));
    first->TextBox()->SetTextAsString(QStringLiteral("first"));
    first->SetVisible(false);
    TRoundTripBook copy;
    RoundTripLoad(copy, RoundTripSave(book, xlsx), xlsx);
    TgmSpreadSheetContainers& notes = *static_cast<TgmSpreadSheetTableView*>(copy.Sheets(0))->Containers();
    ASSERT_EQ(notes.CommentCount(), 2);
    TgmSpreadSheetCommentContainer* loadedFirst = notes.FindCellCommentContainer(4, 0);
    TgmSpreadSheetCommentContainer* loadedCovered = notes.FindCellCommentContainer(6, 1);
    ASSERT_TRUE(loadedFirst && loadedCovered);
    EXPECT_EQ(loadedFirst->TextBox()->TextAsString(), QStringLiteral("first"));
    EXPECT_FALSE(loadedFirst->Visible());
    EXPECT_EQ(loadedCovered->TextBox()->TextAsString(), QStringLiteral("covered"));
    EXPECT_TRUE(loadedCovered->Visible());
    EXPECT_EQ(loadedFirst->Calculator()->CalculateBounds(), first->Calculator()->CalculateBounds());
    EXPECT_EQ(loadedCovered->Calculator()->CalculateBounds(), covered->Calculator()->CalculateBounds());
}

// Rows and columns hidden as a range (the menu's hide, a collapsed group)
// have items only where they had them before: XLSX and XLS wrote the hidden
// places of items only, and the others came back shown. XLS also hid a
// styled row on the default height.
TEST(TRoundTripFixedCases, HiddenPlacesWithoutItemsStayHidden)
{
    for (const TRoundTripRules& rules : RoundTripFormats()) {
        SCOPED_TRACE(rules.Name);
        TRoundTripBook book;
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
        sheet->CreateCell(0, 0)->SetAsFloat(1);
        sheet->CreateCell(4, 0)->SetAsFloat(2); // a row with cells, without an item
        sheet->Rows()->CreateItem(5)->SetSize(30);
        sheet->Rows()->SetItemsVisible(3, 6, false);
        sheet->Columns()->SetItemsVisible(2, 3, false);
        sheet->Rows()->Groups()->Add(10, 12);
        sheet->Rows()->Groups()->Find(11, true)->SetExpanded(false);
        sheet->Columns()->Groups()->Add(6, 7);
        sheet->Columns()->Groups()->Find(6, true)->SetExpanded(false);
        std::unique_ptr<TgmSpreadSheetCellStyleHandle> right = book.CellStyles()->DefaultStyle()->Clone();
        right->SetAlignHorz(ssahRight);
        sheet->Rows()->CreateItem(20)->SetStyleHandle(book.CellStyles()->AddStyle(std::move(right)));
        TRoundTripBook copy;
        RoundTripLoad(copy, RoundTripSave(book, rules), rules);
        auto* loaded = static_cast<TgmSpreadSheetTableView*>(copy.Sheets(0));
        QString rows;
        QString columns;
        for (int i = 0; i < 25; ++i) {
            rows += loaded->Rows()->GetItemVisible(i) ? u'.' : u'h';
            columns += loaded->Columns()->GetItemVisible(i) ? u'.' : u'h';
        }
        EXPECT_EQ(rows, QStringLiteral("...hhhh...hhh............"));
        EXPECT_EQ(columns, QStringLiteral("..hh..hh................."));
        ASSERT_NE(loaded->Rows()->GetItem(20), nullptr);
        EXPECT_NE(loaded->Rows()->GetItem(20)->StyleHandle(), nullptr);
        // Shown again, the rows take their heights back.
        loaded->Rows()->SetItemsVisible(0, 30, true);
        EXPECT_EQ(loaded->Rows()->GetItem(5)->Size(), 30);
        EXPECT_EQ(loaded->Rows()->GetItem(4) ? loaded->Rows()->GetItem(4)->Size() : loaded->Rows()->DefaultSize(),
                  loaded->Rows()->DefaultSize());
    }
}

// A run of rich text that started inside a surrogate pair made the XLSX
// save fail on the lone halves, in a cell and in a note alike.
TEST(TRoundTripFixedCases, XLSXSavesARunThatStartsInsideASurrogatePair)
{
    const TRoundTripRules xlsx = RoundTripFormats()[1];
    TRoundTripBook book;
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
    const QString text = QStringLiteral("a\U0001F600b\U0001F601");
    TgmSpreadSheetFonts& fonts = *book.CellStyles()->Fonts();
    std::unique_ptr<TgmSpreadSheetFontHandle> bold = fonts.DefaultFont()->Clone();
    bold->Style.Include(fsBold);
    TgmSpreadSheetFontHandle* boldFont = fonts.AddFont(std::move(bold));
    auto rich = [&] {
        // Bold from the low half of the first pair, plain from the low half
        // of the last.
        auto string = std::make_unique<TgmSpreadSheetFormattedSharedString>(text);
        string->Runs().Add(3, boldFont);
        string->Runs().Add(6, fonts.DefaultFont());
        return book.StringTable()->Add(std::move(string));
    };
    sheet->CreateCell(0, 0)->SetAsSharedString(rich());
    sheet->Containers()->AddCommentContainer(sheet->CreateCell(1, 1))->TextBox()->SetText(rich());
    TRoundTripBook copy;
    RoundTripLoad(copy, RoundTripSave(book, xlsx), xlsx);
    auto* loaded = static_cast<TgmSpreadSheetTableView*>(copy.Sheets(0));
    ASSERT_NE(loaded->GetCell(0, 0), nullptr);
    EXPECT_EQ(loaded->GetCell(0, 0)->GetAsString(), text);
    auto* runs = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(loaded->GetCell(0, 0)->GetAsSharedString());
    ASSERT_NE(runs, nullptr);
    // The bold run starts after the pair: "b" and the last pair are bold.
    ASSERT_GE(runs->Runs().Count(), 1);
    EXPECT_EQ(runs->Runs().Items(0).StartIndex, 4);
    EXPECT_TRUE(runs->Runs().Items(0).FontHandle()->Style.Contains(fsBold));
    TgmSpreadSheetCommentContainer* note = loaded->Containers()->FindCellCommentContainer(1, 1);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->TextBox()->TextAsString(), text);
}

// A text with half of a surrogate pair (an XLS string may hold one) made
// the XLSX save fail: XML holds no lone halves.
TEST(TRoundTripFixedCases, XLSXSavesLoneSurrogates)
{
    const TRoundTripRules xlsx = RoundTripFormats()[1];
    TRoundTripBook book;
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
    const QString high = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    const QString low = QChar(0xDC01) + QStringLiteral("c\U0001F600");
    sheet->CreateCell(0, 0)->SetAsString(high);
    sheet->CreateCell(1, 0)->SetAsString(low);
    sheet->Containers()->AddCommentContainer(sheet->CreateCell(1, 1))->TextBox()->SetTextAsString(high);
    TRoundTripBook copy;
    RoundTripLoad(copy, RoundTripSave(book, xlsx), xlsx);
    auto* loaded = static_cast<TgmSpreadSheetTableView*>(copy.Sheets(0));
    ASSERT_NE(loaded->GetCell(0, 0), nullptr);
    ASSERT_NE(loaded->GetCell(1, 0), nullptr);
    EXPECT_EQ(loaded->GetCell(0, 0)->GetAsString(), QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(loaded->GetCell(1, 0)->GetAsString(), QStringLiteral("\uFFFDc\U0001F600"));
    TgmSpreadSheetCommentContainer* note = loaded->Containers()->FindCellCommentContainer(1, 1);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->TextBox()->TextAsString(), QStringLiteral("a\uFFFDb"));
}

// A note that stays where it is on the sheet (it moves with no cell) is
// placed on load by the cells its file names; the reader made those cells,
// and a cell made in a styled column or under a merged area showed as a
// blank cell in the column's style that the original did not have.
TEST(TRoundTripFixedCases, ANoteThatMovesWithNoCellLeavesNoCellsOnLoad)
{
    for (const TRoundTripRules& rules : RoundTripFormats()) {
        SCOPED_TRACE(rules.Name);
        TRoundTripBook book;
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
        std::unique_ptr<TgmSpreadSheetCellStyleHandle> right = book.CellStyles()->DefaultStyle()->Clone();
        right->SetAlignHorz(ssahRight);
        TgmSpreadSheetCellStyleHandle* style = book.CellStyles()->AddStyle(std::move(right));
        for (int column = 0; column < 8; ++column)
            sheet->Columns()->CreateItem(column)->SetStyleHandle(style);
        sheet->MergedCells()->Add(TRect(1, 0, 2, 2)); // B1:C3, under the note's box
        TgmSpreadSheetCommentContainer* note = sheet->Containers()->AddCommentContainer(sheet->CreateCell(1, 0));
        note->TextBox()->SetTextAsString(QStringLiteral("beside"));
        ASSERT_EQ(note->AnchorType(), catAbsolute);
        TRoundTripBook copy;
        RoundTripLoad(copy, RoundTripSave(book, rules), rules);
        auto* loaded = static_cast<TgmSpreadSheetTableView*>(copy.Sheets(0));
        QStringList cells;
        loaded->ForEachCell(TRect(0, 0, gmMaxColumnIndex, gmMaxRowIndex), [&cells](TgmSpreadSheetCell* ACell) {
            cells << QStringLiteral("%1,%2").arg(ACell->RowIndex()).arg(ACell->ColumnIndex());
        });
        EXPECT_EQ(cells.join(u' ').toStdString(), "1,0");
        TgmSpreadSheetCommentContainer* loadedNote = loaded->Containers()->FindCellCommentContainer(1, 0);
        ASSERT_NE(loadedNote, nullptr);
        EXPECT_EQ(loadedNote->Calculator()->CalculateBounds(), note->Calculator()->CalculateBounds());
    }
}

// A style of a 36-point font, whose cells fit their rows taller than the
// default.
TgmSpreadSheetCellStyleHandle* RoundTripTallStyle(TgmCustomSpreadSheet& ABook)
{
    std::unique_ptr<TgmSpreadSheetFontHandle> large = ABook.CellStyles()->Fonts()->DefaultFont()->Clone();
    large->Size = 36;
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> style = ABook.CellStyles()->DefaultStyle()->Clone();
    style->SetFont(ABook.CellStyles()->Fonts()->AddFont(std::move(large)));
    return ABook.CellStyles()->AddStyle(std::move(style));
}

// XLS read the height of a row fitted to its content only after the
// objects were placed by their cells: a note below a row taller than the
// default moved up on load, and again with each save.
TEST(TRoundTripFixedCases, XLSKeepsANoteBelowAFittedRowInPlace)
{
    const TRoundTripRules xls = RoundTripFormats()[2];
    ASSERT_STREQ(xls.Name, "XLS");
    TRoundTripBook book;
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
    TgmSpreadSheetCell* tall = sheet->CreateCell(1, 0);
    tall->SetAsString(QStringLiteral("tall"));
    tall->SetStyleHandle(RoundTripTallStyle(book));
    sheet->RecalculateBestFit();
    ASSERT_GT(sheet->Rows()->GetItemSize(1), sheet->Rows()->DefaultSize());
    TgmSpreadSheetCommentContainer* note = sheet->Containers()->AddCommentContainer(sheet->CreateCell(5, 1));
    note->TextBox()->SetTextAsString(QStringLiteral("below"));
    const TRect bounds = note->Calculator()->CalculateBounds();
    const QByteArray first = RoundTripSave(book, xls);
    TRoundTripBook copy;
    RoundTripLoad(copy, first, xls);
    auto noteBounds = [](TgmCustomSpreadSheet& ABook) {
        TgmSpreadSheetCommentContainer* loaded =
            static_cast<TgmSpreadSheetTableView*>(ABook.Sheets(0))->Containers()->FindCellCommentContainer(5, 1);
        return loaded ? loaded->Calculator()->CalculateBounds() : TRect();
    };
    EXPECT_EQ(noteBounds(copy), bounds);
    const QByteArray second = RoundTripSave(copy, xls);
    TRoundTripBook again;
    RoundTripLoad(again, second, xls);
    EXPECT_EQ(noteBounds(again), bounds);
    EXPECT_TRUE(RoundTripSave(again, xls) == second);
}

// A row fitted to cells past the columns XLS holds kept its height in the
// file; the copy, without those cells, fitted it back to the default but
// kept its item, which widened the used area of the next save and left
// a record that the load after dropped.
TEST(TRoundTripFixedCases, XLSRowFittedToCellsItLeavesOutIsNoRowOfItsOwn)
{
    const TRoundTripRules xls = RoundTripFormats()[2];
    TRoundTripBook book;
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
    sheet->CreateCell(1, 0)->SetAsFloat(1);
    TgmSpreadSheetCell* past = sheet->CreateCell(5, 300);
    past->SetAsString(QStringLiteral("past"));
    past->SetStyleHandle(RoundTripTallStyle(book));
    sheet->RecalculateBestFit();
    ASSERT_GT(sheet->Rows()->GetItemSize(5), sheet->Rows()->DefaultSize());
    TRoundTripBook copy;
    RoundTripLoad(copy, RoundTripSave(book, xls), xls);
    EXPECT_EQ(static_cast<TgmSpreadSheetTableView*>(copy.Sheets(0))->Rows()->GetItem(5), nullptr);
    const QByteArray second = RoundTripSave(copy, xls);
    TRoundTripBook again;
    RoundTripLoad(again, second, xls);
    EXPECT_TRUE(RoundTripSave(again, xls) == second);
}

// A run's colour nearest the palette's black reads back black, which XLS
// writes as the automatic colour: the copy's run font and a cell's font in
// the automatic colour made two equal records, one font once read again,
// so that a third save differed from the second.
TEST(TRoundTripFixedCases, XLSWritesFontsThatReadAsOneOnce)
{
    const TRoundTripRules xls = RoundTripFormats()[2];
    ASSERT_STREQ(xls.Name, "XLS");
    TRoundTripBook book;
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
    TgmSpreadSheetFonts& fonts = *book.CellStyles()->Fonts();
    auto font = [&](TColor AColor) {
        std::unique_ptr<TgmSpreadSheetFontHandle> made = fonts.DefaultFont()->Clone();
        made->Name = QStringLiteral("Arial");
        made->Size = 14;
        made->Color = AColor;
        return fonts.AddFont(std::move(made));
    };
    auto rich = std::make_unique<TgmSpreadSheetFormattedSharedString>(QStringLiteral("near black"));
    rich->Runs().Add(1, font(uiRGB(1, 2, 3)));
    sheet->CreateCell(0, 0)->SetAsSharedString(book.StringTable()->Add(std::move(rich)));
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> style = book.CellStyles()->DefaultStyle()->Clone();
    style->SetFont(font(clDefault));
    TgmSpreadSheetCell* plain = sheet->CreateCell(1, 0);
    plain->SetAsString(QStringLiteral("automatic"));
    plain->SetStyleHandle(book.CellStyles()->AddStyle(std::move(style)));
    TRoundTripBook copy;
    RoundTripLoad(copy, RoundTripSave(book, xls), xls);
    const QByteArray second = RoundTripSave(copy, xls);
    TRoundTripBook again;
    RoundTripLoad(again, second, xls);
    EXPECT_TRUE(RoundTripSave(again, xls) == second);
}

class TRandomRoundTrip : public ::testing::TestWithParam<quint32>
{
};

TEST_P(TRandomRoundTrip, EveryFormatKeepsWhatItCarries)
{
    const QString faults = RoundTripSeed(GetParam());
    EXPECT_TRUE(faults.isEmpty()) << "seed " << GetParam() << ":\n" << faults.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, TRandomRoundTrip, ::testing::Range(1u, 13u));

// By hand: --seeds=N [--first-seed=S].
TEST(TRandomRoundTripLongRun, LongRun)
{
    const auto [count, first] = gmTestSeedArguments();
    if (count <= 0)
        GTEST_SKIP() << "run by hand with --seeds=N";
    int differing = 0;
    QString firstFault;
    for (quint32 seed = first; seed < first + quint32(count); ++seed)
        if (const QString fault = RoundTripSeed(seed); !fault.isEmpty()) {
            std::printf("seed %u: %s\n", seed, qPrintable(fault.section(u'\n', 0, 2)));
            if (differing++ == 0)
                firstFault = fault;
        }
    std::printf("%d of %d seeds differ (seeds %u..%u)\n", differing, count, first, first + quint32(count) - 1);
    if (differing > 0)
        FAIL() << differing << " of " << count << " seeds differ; first:\n" << firstFault.toStdString();
}

} // namespace
