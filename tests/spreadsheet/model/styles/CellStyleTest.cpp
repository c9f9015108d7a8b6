// The copy-on-write cell style facade, its part facades, the workbook's
// default style facade, the merge helper and the display style's data bar.
#include "spreadsheet/model/styles/CellStyle.h"

#include "support/CellStyleTestSupport.h"
#include "platform/Stream.h"
#include "spreadsheet/model/numberformat/NumberFormatFacade.h"
#include "spreadsheet/model/styles/CellDisplayStyle.h"
#include "spreadsheet/model/styles/CellStyleMergeHelper.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"
#include "spreadsheet/model/FormattedSharedStringCache.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Runs style facades against a real handle table and an owner that counts notifications and
// records each pair of old and new handles. An edit through the facade or one of its part facades
// ends in an interned handle, so equal looks can be checked by comparing pointers. Bucket counts
// then show whether looks nobody refers to have left the tables. The tests after the facade ones
// cover the default style, the merge helper, the data bar record, the display style and the
// workbook that joins them.
class CellStyleTest : public ::testing::Test
{
protected:
    // Declared before Owner, whose initializer takes its address; members go in reverse order, so
    // the table outlives the owner.
    TgmSpreadSheetCellStyles Styles;
    TFakeStyleOwner Owner{&Styles};
};

// Each setter gets the value a new style already has, so the test also pins the defaults: no wrap,
// locked, bottom alignment, Calibri, solid fill, default borders and format id 0.
TEST_F(CellStyleTest, UnchangedValueMakesNoCloneAndTellsNobody)
{
    TgmSpreadSheetCellStyle style(&Owner);
    TgmSpreadSheetCellStyleHandle* initial = style.Handle();
    style.SetWordWrap(false);
    style.SetLocked(true);
    style.SetAlignVert(ssavBottom);
    style.Font()->SetName(QStringLiteral("Calibri"));
    style.Brush()->SetStyle(sscfsSolid);
    style.Borders(bLeft)->SetStyle(sscbsDefault);
    style.DataFormat()->SetFormatCodeID(0);
    EXPECT_EQ(style.Handle(), initial);
    EXPECT_EQ(Owner.ChangingCount, 0);
    EXPECT_EQ(Owner.ChangedCount, 0);
    EXPECT_TRUE(Owner.Processed.empty());
}

TEST_F(CellStyleTest, OneEditTellsTheOwnerBeforeAndAfter)
{
    TgmSpreadSheetCellStyle style(&Owner);
    TgmSpreadSheetCellStyleHandle* initial = style.Handle();
    style.SetWordWrap(true);
    // A single setter outside a bracket counts as a whole update of its own, with one notice
    // before, one after and one pair of handles.
    EXPECT_EQ(Owner.ChangingCount, 1);
    EXPECT_EQ(Owner.ChangedCount, 1);
    ASSERT_EQ(Owner.Processed.size(), 1u);
    EXPECT_EQ(Owner.Processed[0].first, initial);
    EXPECT_EQ(Owner.Processed[0].second, style.Handle());
    // Outside the update the facade shows an interned handle.
    EXPECT_EQ(style.Handle()->HashTable(), &Styles);
    EXPECT_TRUE(style.Handle()->IsInterned());
    EXPECT_TRUE(style.WordWrap());
    // Locked is on by default, so turning on wrap has to add a state and not replace the set.
    EXPECT_TRUE(style.Locked());
}

TEST_F(CellStyleTest, SetAndSetBackInsideOneUpdateKeepsTheHandle)
{
    TgmSpreadSheetCellStyle style(&Owner);
    // Starts from a look other than the default, so that returning to it cannot be mistaken for
    // falling back to the default style.
    style.SetAlignHorz(ssahRight);
    TgmSpreadSheetCellStyleHandle* first = style.Handle();
    // The edit above has been counted already; the checks below are about the bracketed update
    // alone.
    Owner.ResetCounts();

    style.BeginUpdate();
    style.SetAlignHorz(ssahCenter);
    EXPECT_NE(style.Handle(), first); // the private clone
    EXPECT_FALSE(style.Handle()->IsInterned());
    // A part edit inside the update works on the same clone, and puts a bold font into the font
    // table for a while.
    style.Font()->SetStyle({fsBold});
    style.SetAlignHorz(ssahRight);
    style.Font()->SetStyle({});
    // The clone equals the interned style again, so closing the update leads back to that handle.
    // Old and new are the same, hence no pair and no change notice.
    style.EndUpdate();

    EXPECT_EQ(style.Handle(), first);
    EXPECT_TRUE(Owner.Processed.empty());
    EXPECT_EQ(Owner.ChangedCount, 0);
    // The bold font nobody uses any more is gone again.
    EXPECT_EQ(gmTestBucketItemCount(*Styles.Fonts()), 1);
}

TEST_F(CellStyleTest, TwoStylesFormattedAlikeShareOneHandle)
{
    TFakeStyleOwner otherOwner(&Styles);
    TgmSpreadSheetCellStyle a(&Owner);
    TgmSpreadSheetCellStyle b(&otherOwner);
    // The same look reached in another order.
    a.Font()->SetStyle({fsBold});
    a.Brush()->SetBackgroundColor(clYellow);
    a.Borders(bTop)->SetStyle(sscbsThin);
    a.DataFormat()->SetFormatCode(QStringLiteral("0.00"));
    // Id 2 is the built-in format "0.00", so the id here and the code above have to reach one
    // format handle.
    b.DataFormat()->SetFormatCodeID(2);
    b.Borders(bTop)->SetStyle(sscbsThin);
    b.Brush()->SetBackgroundColor(clYellow);
    b.Font()->SetStyle({fsBold});
    EXPECT_EQ(a.Handle(), b.Handle());
    // One reference for each facade. The table adds none of its own, which lets a style go with
    // its last user.
    EXPECT_EQ(a.Handle()->RefCount(), 2);
    EXPECT_EQ(gmTestBucketItemCount(Styles), 1);
}

TEST_F(CellStyleTest, AllAttributesBackToDefaultsGiveTheDefaultStyle)
{
    TgmSpreadSheetCellStyle style(&Owner);
    // Moves attributes of the style itself and of all four parts away from their defaults, so that
    // each of them has to find its way back.
    style.SetAlignHorz(ssahCenter);
    style.SetAlignHorzIndent(3);
    style.SetRotation(45);
    style.SetHidden(true);
    style.Font()->SetSize(14);
    style.Brush()->SetStyle(sscfsGray50);
    style.Borders(bBottom)->SetColor(clRed);
    style.DataFormat()->SetFormatCode(QStringLiteral("0.0%"));
    EXPECT_FALSE(style.IsDefault());

    style.SetAlignHorz(ssahGeneral);
    style.SetAlignHorzIndent(0);
    style.SetRotation(0);
    style.SetHidden(false);
    style.Font()->SetSize(11);
    style.Brush()->SetStyle(sscfsSolid);
    style.Borders(bBottom)->Reset();
    // GENERAL is the exact code of built-in format 0. Codes are matched by case, so another
    // spelling would give a custom format and the style would not be the default one.
    style.DataFormat()->SetFormatCode(QStringLiteral("GENERAL"));
    EXPECT_EQ(style.Handle(), Styles.DefaultStyle());
    EXPECT_TRUE(style.IsDefault());
    // Every intermediate look has gone with its last reference.
    EXPECT_EQ(gmTestBucketItemCount(Styles), 0);
    // The part tables keep their default in the buckets, so 1 means nothing else is left there;
    // the style table keeps its default outside, so there the same state gives 0.
    EXPECT_EQ(gmTestBucketItemCount(*Styles.Fonts()), 1);
    EXPECT_EQ(gmTestBucketItemCount(*Styles.Borders()), 1);
}

TEST_F(CellStyleTest, BorderSideChangesOnlyItsSide)
{
    TgmSpreadSheetCellStyle style(&Owner);
    style.Borders(bRight)->SetStyle(sscbsDouble);
    style.Borders(bRight)->SetColor(clBlue);
    // Fetched after both edits, as each edit may put another borders handle in place.
    const TgmSpreadSheetBordersHandle* borders = style.Handle()->Borders();
    EXPECT_EQ(borders->BorderStyle[bRight], sscbsDouble);
    EXPECT_EQ(borders->BorderColor[bRight], clBlue);
    for (TuiBorder side : {bLeft, bTop, bBottom}) {
        EXPECT_EQ(borders->BorderStyle[side], sscbsDefault);
        EXPECT_EQ(borders->BorderColor[side], clDefault);
    }
    TgmSpreadSheetCellStyle other(&Owner);
    // The source side and the target side may differ: the right border of one style becomes the
    // left border of the other.
    other.SetBorder(bLeft, *style.Borders(bRight));
    EXPECT_EQ(other.Borders(bLeft)->Style(), sscbsDouble);
    EXPECT_EQ(other.Borders(bLeft)->Color(), clBlue);
    // Given a whole borders handle, a side facade takes its own side from it. The top of the
    // source is default, so the double line on its right must not show up here.
    other.Borders(bTop)->Assign(*style.Handle()->Borders());
    EXPECT_EQ(other.Borders(bTop)->Style(), sscbsDefault);
}

TEST_F(CellStyleTest, AssignCopiesEveryAttribute)
{
    TgmSpreadSheetCellStyle source(&Owner);
    // Grouped into one update, so the owner sees a single change and not one for each setter.
    source.Update([&] {
        source.SetAlignHorz(ssahJustify);
        source.SetAlignVert(ssavCenter);
        source.SetAlignHorzIndent(2);
        source.SetRotation(90);
        // Replaces the whole set, so the default csLocked is off and Assign has to carry over a
        // cleared state as well.
        source.SetStates({csShrinkToFit});
        source.Font()->SetName(QStringLiteral("Arial"));
        source.Brush()->SetForegroundColor(clGreen);
        source.DataFormat()->SetFormatCode(QStringLiteral("@"));
        source.Borders(bTop)->SetStyle(sscbsMedium);
    });
    TgmSpreadSheetCellStyle target(&Owner);
    target.Assign(source);
    // One pointer comparison covers all attributes, since a difference in a single one would have
    // interned to another handle.
    EXPECT_EQ(target.Handle(), source.Handle());
}

TEST_F(CellStyleTest, MergeTakesTheRowStyleWithTheColumnsSideBorders)
{
    TgmSpreadSheetCellStyle column(&Owner);
    column.Brush()->SetBackgroundColor(clAqua);
    column.Borders(bLeft)->SetStyle(sscbsThick);
    // Present to be dropped: once the row has a style, the top border comes from the row.
    column.Borders(bTop)->SetStyle(sscbsDotted);
    TgmSpreadSheetCellStyle row(&Owner);

    TgmSpreadSheetCellStyle cell(&Owner);
    cell.Merge(column, row); // a default row: the column's style
    EXPECT_EQ(cell.Handle(), column.Handle());

    // From here on the row differs from the default, which switches Merge from taking the column's
    // style to taking the row's.
    row.Font()->SetStyle({fsItalic});
    row.Borders(bBottom)->SetStyle(sscbsDouble);
    row.Borders(bRight)->SetStyle(sscbsHair);
    cell.Merge(column, row);
    EXPECT_TRUE(cell.Font()->Style().Contains(fsItalic));
    // The fill is not blended: the row's default background wins over the column's aqua.
    EXPECT_EQ(cell.Brush()->BackgroundColor(), clDefault);
    EXPECT_EQ(cell.Borders(bBottom)->Style(), sscbsDouble);
    EXPECT_EQ(cell.Borders(bTop)->Style(), sscbsDefault);
    EXPECT_EQ(cell.Borders(bLeft)->Style(), sscbsThick);
    // The row's hair line is lost to the column's default right border. The column decides both
    // sides, even one where it has no line.
    EXPECT_EQ(cell.Borders(bRight)->Style(), sscbsDefault);

    // A styled row crossing a default column keeps its own side borders.
    TgmSpreadSheetCellStyle plainColumn(&Owner);
    cell.Merge(plainColumn, row);
    EXPECT_EQ(cell.Handle(), row.Handle());
}

TEST_F(CellStyleTest, MergeHelperAppliesOnlyWhatTheChangeTouched)
{
    TgmSpreadSheetCellStyle rowStyle(&Owner);
    TgmSpreadSheetCellStyleHandle* prev = rowStyle.Handle();
    // Keeps the old handle alive after rowStyle has moved on, because the helper is built from the
    // old and the new one.
    prev->AddRef();
    rowStyle.Brush()->SetBackgroundColor(clYellow);
    // What differs between the two handles, here the background colour alone, decides what
    // ProcessCellStyle writes into a cell.
    TgmSpreadSheetCellStyleMergeHelper fillOnly(prev, rowStyle.Handle());
    EXPECT_FALSE(fillOnly.IsUpdateBestFitNeeded());

    // A cell of the row with formatting of its own.
    TgmSpreadSheetCellStyle cell(&Owner);
    cell.Font()->SetStyle({fsBold});
    cell.Brush()->SetForegroundColor(clRed);
    fillOnly.ProcessCellStyle(cell);
    EXPECT_EQ(cell.Brush()->BackgroundColor(), clYellow);
    EXPECT_EQ(cell.Brush()->ForegroundColor(), clRed);
    EXPECT_TRUE(cell.Font()->Style().Contains(fsBold));

    // The row turns italic and wraps: the cell stays bold, and gains both.
    TgmSpreadSheetCellStyleHandle* yellow = rowStyle.Handle();
    // rowStyle holds the one reference to this look, so without another the update below would
    // free it before the helper can compare.
    yellow->AddRef();
    rowStyle.Update([&] {
        rowStyle.Font()->SetStyle({fsItalic});
        rowStyle.SetWordWrap(true);
    });
    TgmSpreadSheetCellStyleMergeHelper italic(yellow, rowStyle.Handle());
    // Unlike a fill, font style and wrapping can change the space a cell needs.
    EXPECT_TRUE(italic.IsUpdateBestFitNeeded());
    italic.ProcessCellStyle(cell);
    // Font styles merge flag by flag: italic came with the row's change and is added, while bold
    // was no part of that change and stays.
    EXPECT_EQ(cell.Font()->Style(), (TuiFontStyles{fsBold, fsItalic}));
    EXPECT_TRUE(cell.WordWrap());
    EXPECT_EQ(cell.Brush()->ForegroundColor(), clRed);
    // Pairs with the two AddRef calls, after the last cell has been processed.
    prev->Release();
    yellow->Release();
}

TEST_F(CellStyleTest, DataFormatFormatsWithTheOwnersSettings)
{
    TgmSpreadSheetCellStyle style(&Owner);
    // Id 10 is the built-in "0.00%": 0.125 times 100 is 12.5, shown with two decimals as 12.50%.
    style.DataFormat()->SetFormatCodeID(10);
    // Fixes the separator in the owner's settings, so the expected text does not depend on the
    // machine's locale.
    Owner.GetFormatSettings()->Data.DecimalSeparator = u'.';
    TgmSpreadSheetNumberFormatResult result;
    style.DataFormat()->Format(TuiVariant(0.125), cdtFloat, result);
    EXPECT_EQ(result.Text, QStringLiteral("12.50%"));
    EXPECT_FALSE(style.DataFormat()->IsDateTime());
    // Id 21 is the built-in h:mm:ss, a time without a date.
    style.DataFormat()->SetFormatCodeID(21);
    EXPECT_TRUE(style.DataFormat()->IsTime());
}

TEST_F(CellStyleTest, EditedDefaultStyleStillInternsEqualStyles)
{
    TgmSpreadSheetDefaultCellStyle defaultStyle(&Owner);
    ASSERT_EQ(defaultStyle.Handle(), Styles.DefaultStyle());
    defaultStyle.Font()->SetName(QStringLiteral("Arial"));
    defaultStyle.SetAlignVert(ssavTop);
    EXPECT_EQ(defaultStyle.Handle(), Styles.DefaultStyle()); // edited in place
    EXPECT_EQ(Styles.DefaultStyle()->Font()->Name, QStringLiteral("Arial"));
    // Two edits give two notices, yet no pair of handles, since the default handle stays the same
    // object.
    EXPECT_EQ(Owner.ChangedCount, 2);
    EXPECT_TRUE(Owner.Processed.empty());

    // A style built to the same look interns to the default handle.
    TgmSpreadSheetCellStyle cell(&Owner);
    ASSERT_EQ(cell.Handle(), Styles.DefaultStyle());
    // The detour is needed: the style already is aligned to the top, so setting that at once would
    // change nothing and skip the lookup.
    cell.SetAlignVert(ssavCenter);
    cell.SetAlignVert(ssavTop);
    EXPECT_EQ(cell.Handle(), Styles.DefaultStyle());
    EXPECT_TRUE(cell.IsDefault());
    EXPECT_EQ(gmTestBucketItemCount(Styles), 0);

    // Handles set on it are copied into it; Reset brings the defaults back.
    TgmSpreadSheetCellStyle wrapped(&Owner);
    wrapped.SetWordWrap(true);
    defaultStyle.SetHandle(wrapped.Handle());
    EXPECT_EQ(defaultStyle.Handle(), Styles.DefaultStyle());
    EXPECT_TRUE(Styles.DefaultStyle()->States().Contains(csWordWrap));
    // The wrapped facade still holds an interned handle of the same look, so this shows that
    // AddStyle prefers the default style to an equal one in the buckets.
    EXPECT_EQ(Styles.AddStyle(wrapped.Handle()->Clone()), Styles.DefaultStyle());
    defaultStyle.Reset();
    EXPECT_EQ(Styles.DefaultStyle()->Font(), Styles.Fonts()->DefaultFont());
    EXPECT_EQ(Styles.DefaultStyle()->AlignVert(), ssavBottom);
    // The lookup has to follow each edit in place, Reset included; a stale hash or comparison
    // would intern a second default look.
    EXPECT_EQ(Styles.AddStyle(Styles.CreateStyle()), Styles.DefaultStyle());
}

TEST(CellDataBar, StreamsAndIgnoresRecordsBelowVersionOne)
{
    TgmSpreadSheetCellDataBar bar;
    EXPECT_TRUE(bar.IsEmpty());
    bar.Color1 = clRed;
    bar.Color2 = clWhite;
    bar.AxisPosition = 0.25f;
    bar.Position = 0.75f;
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        TuiWriter writer(&buffer);
        bar.WriteData(writer);
        writer.WriteInteger(0); // a record of version 0 follows
        // A value for a reader to pick up by mistake if it took version 0 as valid.
        writer.WriteInteger(int(clBlue));
    }
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TuiReader reader(&buffer);
    TgmSpreadSheetCellDataBar read;
    read.ReadData(reader);
    EXPECT_EQ(read.Color1, clRed);
    EXPECT_EQ(read.Color2, clWhite);
    // 0.25 and 0.75 are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(read.AxisPosition, 0.25f);
    EXPECT_EQ(read.Position, 0.75f);
    EXPECT_EQ(read.AxisColor, clNone);
    TgmSpreadSheetCellDataBar old;
    // Goes on in the same stream, so the first read must have consumed exactly its own record for
    // this one to start at the version number.
    old.ReadData(reader);
    EXPECT_TRUE(old.IsEmpty());
    EXPECT_EQ(old.Border, clNone);
}

// Sets an icon, the value's visibility and a bar colour, then checks that one Reset clears all
// three, so nothing from one use of the object reaches the next.
TEST_F(CellStyleTest, DisplayStyleResetsWhatRulesAdd)
{
    TgmSpreadSheetCellDisplayStyle display(&Owner);
    display.IconIndex = 3;
    display.ShowCellValue = false;
    display.DataBar()->Color1 = clGreen;
    display.Reset();
    EXPECT_EQ(display.IconIndex, -1);
    EXPECT_TRUE(display.ShowCellValue);
    EXPECT_TRUE(display.DataBar()->IsEmpty());
}

} // namespace

namespace {

TEST(CellStyleWorkbook, DefaultCellStyleBelongsToTheWorkbook)
{
    TgmSpreadSheet book;
    ASSERT_NE(book.CellStyles(), nullptr);
    EXPECT_EQ(book.DefaultCellStyle()->Handle(), book.CellStyles()->DefaultStyle());
    // Rich text and cell styles share one font table, so a font used in both is a single handle.
    EXPECT_EQ(book.StringTable()->FontTable(), book.CellStyles()->Fonts());
    EXPECT_EQ(book.GetCellStyles(), book.CellStyles());
    EXPECT_EQ(book.GetFormatSettings(), book.FormatSettings());
    // Checked before the edit, so that the flag seen afterwards must come from it.
    EXPECT_FALSE(book.Modified());

    int layouts = 0;
    book.OnLayoutChanged = [&layouts](TgmCustomSpreadSheet*) { ++layouts; };
    book.DefaultCellStyle()->Font()->SetSize(14);
    EXPECT_EQ(book.CellStyles()->DefaultStyle()->Font()->Size, 14);
    EXPECT_TRUE(book.Modified());
    // The edit has to cause a layout, but the number of passes is left open.
    EXPECT_GE(layouts, 1);

    // A rich text laid out and cached while the workbook is cleared and
    // destroyed keeps no reference past its tables.
    TgmSpreadSheetSharedString* text = book.StringTable()->Add(QStringLiteral("cached"));
    book.FormattedSharedStringCache()->GetRender(text, book.CellStyles()->DefaultStyle()->Font());
    book.ClearAll();
    EXPECT_EQ(book.FormattedSharedStringCache()->Count(), 0);
    // The default font had size 14 before, so ClearAll also resets the default style and not just
    // the cells and the cache.
    EXPECT_EQ(book.CellStyles()->DefaultStyle()->Font(), book.CellStyles()->Fonts()->DefaultFont());
    // Fills the cache once more, so that the workbook is destroyed with an entry whose font
    // belongs to its own table.
    book.FormattedSharedStringCache()->GetRender(book.StringTable()->Add(QStringLiteral("again")),
                                                book.CellStyles()->DefaultStyle()->Font());
}

} // namespace
