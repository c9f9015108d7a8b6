// The style cache: interning of style parts and cell styles, the default
// style, the built-in number formats, the accessors and the stream records.
#include "platform/Exception.h"
#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/styles/StyleAccessors.h"

#include "support/AllocationCounter.h"
#include "support/CellStyleTestSupport.h"
#include "platform/Stream.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "support/GlobalFormatSettingsGuard.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <set>

namespace {

// Writes with AWrite, then reads back with ARead, at the given version.
template <typename TWrite, typename TRead>
auto RoundTrip(TWrite AWrite, TRead ARead, quint32 AVersion = 13)
{
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        // Writer and reader get the same version, because the layout of a record depends on it.
        // The block ends the writer before the bytes are read.
        TuiWriter writer(&buffer, AVersion);
        AWrite(writer);
    }
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TuiReader reader(&buffer, AVersion);
    return ARead(reader);
}

// A free-standing font that counts the handle replacements it is told of.
class TCountingFont : public TgmSpreadSheetFont
{
public:
    using TgmSpreadSheetFont::TgmSpreadSheetFont;
    int ChangedCount = 0;

protected:
    void Changed() override { ++ChangedCount; }
};

TEST(StyleCache, EqualPartsAndStylesInternToOneObject)
{
    TgmSpreadSheetCellStyles styles;
    // Builds a new object with the same values on each call, so a match below must come from
    // comparing values.
    auto makeFont = [&] {
        auto font = styles.Fonts()->CreateFont();
        font->Name = QStringLiteral("Arial");
        font->Style = {fsBold};
        return font;
    };
    TgmSpreadSheetFontHandle* font = styles.Fonts()->AddFont(makeFont());
    // The table takes over the duplicate and answers with the handle it already has; a caller has
    // to go on with the returned pointer and not with the one it passed in.
    EXPECT_EQ(styles.Fonts()->AddFont(makeFont()), font);

    auto makeBrush = [&] {
        auto brush = styles.Brushes()->CreateBrush();
        brush->BackgroundColor = clYellow;
        return brush;
    };
    TgmSpreadSheetBrushHandle* brush = styles.Brushes()->AddBrush(makeBrush());
    EXPECT_EQ(styles.Brushes()->AddBrush(makeBrush()), brush);

    auto makeBorders = [&] {
        auto borders = styles.Borders()->CreateBorders();
        borders->BorderStyle[bTop] = sscbsThick;
        return borders;
    };
    TgmSpreadSheetBordersHandle* borders = styles.Borders()->AddBorders(makeBorders());
    EXPECT_EQ(styles.Borders()->AddBorders(makeBorders()), borders);
    // Makes sure the two matches above are for the thick border and not a fallback to the default.
    EXPECT_NE(borders, styles.Borders()->DefaultBorders());

    auto makeStyle = [&] {
        auto style = styles.CreateStyle(font, nullptr, brush, borders);
        style->SetStates({csWordWrap});
        return style;
    };
    TgmSpreadSheetCellStyleHandle* style = styles.AddStyle(makeStyle());
    EXPECT_EQ(styles.AddStyle(makeStyle()), style);
    // Two styles were added, but the buckets hold one.
    EXPECT_EQ(gmTestBucketItemCount(styles), 1);
}

TEST(StyleCache, InterningAnExistingStyleAllocatesNothing)
{
    TgmSpreadSheetCellStyles styles;
    auto bold = styles.Fonts()->CreateFont();
    bold->Style = {fsBold};
    TgmSpreadSheetFontHandle* font = styles.Fonts()->AddFont(std::move(bold));
    auto first = styles.CreateStyle(font);
    first->SetAlignHorz(ssahCenter);
    TgmSpreadSheetCellStyleHandle* existing = styles.AddStyle(std::move(first));

    // Both probes are made before counting starts, since creating a style allocates; what is
    // measured is the lookup alone.
    auto probe = styles.CreateStyle(font);
    probe->SetAlignHorz(ssahCenter);
    auto defaultProbe = styles.CreateStyle();
    gmTestAllocations::Start();
    TgmSpreadSheetCellStyleHandle* interned = styles.AddStyle(std::move(probe));
    // The default style is found by a path outside the buckets, so it is measured too.
    TgmSpreadSheetCellStyleHandle* defaultInterned = styles.AddStyle(std::move(defaultProbe));
    // Counting stops before the checks, which may allocate themselves.
    const int allocations = gmTestAllocations::Stop();
    EXPECT_EQ(interned, existing);
    EXPECT_EQ(defaultInterned, styles.DefaultStyle());
    EXPECT_EQ(allocations, 0);
}

TEST(StyleCache, DefaultStyleStaysOutsideTheBuckets)
{
    TgmSpreadSheetCellStyles styles;
    TgmSpreadSheetCellStyleHandle* defaultStyle = styles.DefaultStyle();
    ASSERT_NE(defaultStyle, nullptr);
    EXPECT_TRUE(defaultStyle->IsDefault());
    // A new style without changes equals the default, and adding it leads to the default handle
    // and not to a bucket entry.
    EXPECT_EQ(styles.AddStyle(styles.CreateStyle()), defaultStyle);
    EXPECT_EQ(gmTestBucketItemCount(styles), 0);
    // Being the default depends on which object it is, not on its values: an equal clone is not
    // the default until it has gone through AddStyle.
    EXPECT_FALSE(defaultStyle->Clone()->IsDefault());

    // Its parts are the defaults of the part tables.
    EXPECT_EQ(defaultStyle->Font(), styles.Fonts()->DefaultFont());
    EXPECT_EQ(defaultStyle->Font()->Name, QStringLiteral("Calibri"));
    EXPECT_EQ(defaultStyle->Font()->Size, 11);
    EXPECT_EQ(defaultStyle->DataFormat()->FormatCodeID(), 0);
    EXPECT_EQ(defaultStyle->DataFormat()->FormatCode(), QStringLiteral("GENERAL"));
    EXPECT_EQ(defaultStyle->AlignVert(), ssavBottom);
    EXPECT_EQ(defaultStyle->States(), TgmSpreadSheetCellStates{csLocked});
}

// Values outside 0 to 250 move to the nearer end and are not refused: 300 becomes 250 and -5
// becomes 0. The handle belongs to no table here, so the limit is kept by the setter itself.
TEST(StyleCache, AlignHorzIndentIsClamped)
{
    TgmSpreadSheetCellStyleHandle handle;
    handle.SetAlignHorzIndent(300);
    EXPECT_EQ(handle.AlignHorzIndent(), 250);
    handle.SetAlignHorzIndent(-5);
    EXPECT_EQ(handle.AlignHorzIndent(), 0);
}

// A number-format accessor over its own reference, as a cell part would be.
class TFormatAccessor : public TgmSpreadSheetCustomDataFormat
{
public:
    // Starts on the default format, so Handle is not null after construction. The virtual call is
    // resolved to this class, as its own constructor is running.
    explicit TFormatAccessor(TgmSpreadSheetFormats* AFormats) : TgmSpreadSheetCustomDataFormat(AFormats)
    {
        SetHandle(AFormats->DefaultFormat());
    }
    // Replacing the handle by null gives back the reference. The cast lets the template deduce the
    // handle type from both arguments.
    ~TFormatAccessor() override { gmSpreadSheetReplaceHandle(FHandle, static_cast<TgmSpreadSheetFormatHandle*>(nullptr)); }
    TgmSpreadSheetFormatHandle* Handle() const override { return FHandle; }
    // The replacement moves the reference from the old handle to the new one, so a format nobody
    // else uses can go.
    void SetHandle(TgmSpreadSheetFormatHandle* AValue) override { gmSpreadSheetReplaceHandle(FHandle, AValue); }

private:
    // Has to be null before the constructor's body runs, because SetHandle replaces whatever is
    // here.
    TgmSpreadSheetFormatHandle* FHandle = nullptr;
};

TEST(StyleCache, FormatCodesFindTheirBuiltInIds)
{
    TgmSpreadSheetCellStyles styles;
    TgmSpreadSheetFormats* formats = styles.Formats();
    TFormatAccessor format(formats);

    format.SetFormatCode(QStringLiteral("0.00"));
    EXPECT_EQ(format.FormatCodeID(), 2);
    // The code leads to the predefined handle itself, not to a second one with the same code and
    // id.
    EXPECT_EQ(format.Handle(), formats->PredefinedFormats().GetFormatHandleByID(2));
    EXPECT_FALSE(formats->IsCustom(format.Handle()));

    format.SetFormatCode(QStringLiteral("0.000"));
    // -1 stands for a code without a built-in id.
    EXPECT_EQ(format.FormatCodeID(), -1);
    EXPECT_TRUE(formats->IsCustom(format.Handle()));
    TgmSpreadSheetFormatHandle* custom = format.Handle();
    // Custom codes are interned as well: the same code with -1 gives the handle the accessor
    // already uses.
    EXPECT_EQ(formats->AddFormat(QStringLiteral("0.000"), -1), custom);

    // 23 lies in a gap of the built-in ids. The call throws before anything is replaced, so the
    // accessor keeps its custom format.
    EXPECT_THROW(format.SetFormatCodeID(23), EgmSpreadSheetError);
    EXPECT_EQ(format.Handle(), custom);

    format.SetFormatCodeID(14);
    EXPECT_EQ(format.FormatCode(), QStringLiteral("m/d/yy"));
    EXPECT_TRUE(format.Handle()->IsDateTime());
    // The date format follows the regional settings, although its code is stored in one fixed
    // form.
    EXPECT_TRUE(format.Handle()->IsDependedFromRegionalSettings());

    // Codes are matched exactly.
    EXPECT_EQ(formats->PredefinedFormats().GetIDByFormatCode(QStringLiteral("general")), -1);
    EXPECT_EQ(formats->PredefinedFormats().GetIDByFormatCode(QStringLiteral("@")), 49);
}

TEST(StyleCache, BuiltInCodeReachesItsHandleEvenWhenAStoredCodeTookItsId)
{
    TgmSpreadSheetCellStyles styles;
    TFormatAccessor format(styles.Formats());
    // A damaged or foreign file may pair a code of its own with a built-in id.
    format.SetHandle(styles.Formats()->AddFormat(QStringLiteral("0.0000"), 2));
    // The accessor's current handle already carries id 2, so comparing ids alone would see nothing
    // to change and keep "0.0000". The code has to lead to the predefined handle.
    format.SetFormatCode(QStringLiteral("0.00"));
    EXPECT_EQ(format.Handle(), styles.Formats()->PredefinedFormats().GetFormatHandleByID(2));
}

TEST(StyleCache, PredefinedFormatsAndWhichOfThemAreCustom)
{
    TuiFormatSettings settings = TuiFormatSettings::Invariant();
    // With format 0 the dollar sign stands directly before the amount, and with negative format 0
    // the amount goes into parentheses, as in the codes of ids 5 to 8 below.
    settings.CurrencyString = QStringLiteral("$");
    settings.CurrencyFormat = 0;
    settings.NegCurrFormat = 0;
    // Has to come before the styles are constructed, as the currency codes in their table follow
    // these settings.
    TGlobalFormatSettingsGuard guard(settings);
    TgmSpreadSheetCellStyles styles;
    const TgmSpreadSheetPredefinedFormats& predefined = styles.Formats()->PredefinedFormats();

    // The ECMA-376 built-in codes of an en-US system.
    const struct
    {
        qint32 ID;
        // In the code of id 13 the backslash splits a run of two question marks and a slash, which
        // a compiler with trigraphs would read as one backslash.
        const char* Code;
        // True for ids 5 to 8 and 41 to 44, although they are predefined, so IsCustom does not
        // simply mean that a format has no built-in id.
        bool IsCustom;
    } cases[] = {
        {0, "GENERAL", false},
        {3, "#,##0", false},
        {5, "\"$\"#,##0_);(\"$\"#,##0)", true},
        {6, "\"$\"#,##0_);[Red](\"$\"#,##0)", true},
        {7, "\"$\"#,##0.00_);(\"$\"#,##0.00)", true},
        {8, "\"$\"#,##0.00_);[Red](\"$\"#,##0.00)", true},
        {9, "0%", false},
        {13, "# ?\?/??", false},
        {18, "h:mm AM/PM", false},
        {22, "m/d/yy h:mm", false},
        {38, "#,##0_);[Red](#,##0)", false},
        {41, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", true},
        {42, "_(\"$\"* #,##0_);_(\"$\"* (#,##0);_(\"$\"* \"-\"_);_(@_)", true},
        {43, "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)", true},
        {44, "_(\"$\"* #,##0.00_);_(\"$\"* (#,##0.00);_(\"$\"* \"-\"??_);_(@_)", true},
        {47, "mm:ss.0", false},
        {49, "@", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ID);
        TgmSpreadSheetFormatHandle* handle = predefined.GetFormatHandleByID(c.ID);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->FormatCode(), QString::fromUtf8(c.Code));
        EXPECT_EQ(styles.Formats()->IsCustom(handle), c.IsCustom);
    }
    // 36 formats for ids from 0 to 49, so the numbering has gaps. The loop below tries two of
    // them, 23 and 36, and 50 as the first id past the end.
    EXPECT_EQ(predefined.Count(), 36);
    for (qint32 id : {23, 36, 50})
        EXPECT_EQ(predefined.GetFormatHandleByID(id), nullptr);
    // The same code with the id of the user's own is another handle.
    EXPECT_TRUE(styles.Formats()->IsCustom(styles.Formats()->AddFormat(QStringLiteral("0%"), -1)));
}

// IsEqual ignores the case of the name while the hash does not. Equal fonts with different hash
// keys are not brought together by the lookup, so both spellings are kept.
TEST(StyleCache, FontNamesDifferingInCaseAreTwoHandlesUnlessKeysCollide)
{
    TgmSpreadSheetCellStyles styles;
    auto make = [&](const char* AName) {
        auto font = styles.Fonts()->CreateFont();
        font->Name = QString::fromLatin1(AName);
        return font;
    };
    auto arial = make("Arial");
    auto lower = make("arial");
    EXPECT_TRUE(arial->IsEqual(lower.get()));
    arial->CalculateHash();
    lower->CalculateHash();
    // The premise of the last check: if the two keys were the same, IsEqual would decide and the
    // second font would be folded into the first.
    ASSERT_NE(arial->HashKey(), lower->HashKey());
    EXPECT_NE(styles.Fonts()->AddFont(std::move(arial)), styles.Fonts()->AddFont(std::move(lower)));
}

TEST(StyleCache, FontAccessorChangesOnlyForNewValues)
{
    TgmSpreadSheetCellStyles styles;
    TCountingFont font(styles.Fonts());
    TgmSpreadSheetFontHandle* initial = font.Handle();
    EXPECT_TRUE(font.IsDefault());

    // Calibri, size 11 and no styles are the default font's values, so none of the three calls may
    // replace the handle.
    font.SetName(QStringLiteral("Calibri"));
    font.SetSize(11);
    font.SetStyle({});
    EXPECT_EQ(font.Handle(), initial);
    EXPECT_EQ(font.ChangedCount, 0);
    // The default font is the one entry, so the calls left no spare font behind.
    EXPECT_EQ(gmTestBucketItemCount(*styles.Fonts()), 1);

    font.SetHeight(-20); // 20 pixels at 96 dpi: 15 points
    EXPECT_EQ(font.Size(), 15);
    // Worked back from the stored points: 15 * 96 / 72 is 20, with the minus sign restored.
    EXPECT_EQ(font.Height(), -20);
    EXPECT_EQ(font.ChangedCount, 1);
    EXPECT_FALSE(font.IsDefault());

    // A drawing font at another resolution keeps its point size.
    TuiFont drawing;
    drawing.Name = QStringLiteral("Arial");
    drawing.Size = 12;
    // At 144 dpi 12 points are 24 pixels. Carrying over the pixels and reading them at 96 dpi
    // would give 18 points, so the size has to be taken in points.
    drawing.SetPixelsPerInch(144);
    font.Assign(drawing);
    EXPECT_EQ(font.Name(), QStringLiteral("Arial"));
    EXPECT_EQ(font.Size(), 12);
}

TEST(StyleCache, StyleRecordRoundTripsToTheSameHandle)
{
    TgmSpreadSheetCellStyles styles;
    auto font = styles.Fonts()->CreateFont();
    font->Name = QStringLiteral("Times New Roman");
    font->Script = fsSuperscript;
    font->Style = {fsItalic, fsStrikeOut};
    font->Color = clRed;
    auto borders = styles.Borders()->CreateBorders();
    // One style for each side in index order; the last belongs to bBottom, which is checked on the
    // copy. They all differ, so sides swapped in the record would be noticed.
    borders->BorderStyle = {sscbsThin, sscbsDouble, sscbsNone, sscbsMediumDashDot};
    borders->BorderColor[bRight] = clBlue;
    auto handle = styles.CreateStyle(styles.Fonts()->AddFont(std::move(font)),
                                     styles.Formats()->AddFormat(QStringLiteral("0.0;[Red]-0.0"), -1), nullptr,
                                     styles.Borders()->AddBorders(std::move(borders)));
    handle->SetAlignHorz(ssahDistributed);
    handle->SetAlignVert(ssavJustify);
    handle->SetAlignHorzIndent(7);
    handle->SetRotation(90);
    // Leaves out csLocked, so the record has to carry a default state that is switched off.
    handle->SetStates({csHidden, csShrinkToFit});
    // The table takes over the style here; from now on the returned pointer is the one to use.
    TgmSpreadSheetCellStyleHandle* interned = styles.AddStyle(std::move(handle));

    // Reading interns the parts and then the style, so getting the same pointer back shows that no
    // attribute was lost or altered on the way.
    TgmSpreadSheetCellStyleHandle* read = RoundTrip([&](TuiWriter& w) { interned->SaveToStream(w); },
                                                    [&](TuiReader& r) { return styles.CreateStyleFromStream(r); });
    EXPECT_EQ(read, interned);

    // Into another workbook: equal values, its own objects.
    TgmSpreadSheetCellStyles other;
    TgmSpreadSheetCellStyleHandle* copy = RoundTrip([&](TuiWriter& w) { interned->SaveToStream(w); },
                                                    [&](TuiReader& r) { return other.CreateStyleFromStream(r); });
    // The copy belongs to the second table, so it does not depend on handles of the first.
    EXPECT_EQ(copy->HashTable(), &other);
    EXPECT_EQ(copy->Font()->Script, fsSuperscript);
    EXPECT_EQ(copy->Borders()->BorderStyle[bBottom], sscbsMediumDashDot);
    EXPECT_EQ(copy->DataFormat()->FormatCode(), QStringLiteral("0.0;[Red]-0.0"));
    // Cloning straight from one table into another ends at the same handle as the way through the
    // stream.
    EXPECT_EQ(other.AddClone(interned), copy);
}

TEST(StyleCache, FontRecordOfVersionNineHasNoScript)
{
    TgmSpreadSheetFontHandle font;
    // Set to something other than the default, so that fsNone after reading shows the value did
    // not come through.
    font.Script = fsSubscript;
    font.Name = QStringLiteral("Arial");
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        // The version is given to the writer, but the font still writes its script byte, which is
        // the last of the record and is cut off below.
        TuiWriter writer(&buffer, 9);
        font.SaveToStream(writer);
    }
    data.chop(1); // a version 9 writer had no script byte
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TuiReader reader(&buffer, 9);
    TgmSpreadSheetFontHandle read;
    read.LoadFromStream(reader);
    EXPECT_EQ(read.Name, QStringLiteral("Arial"));
    EXPECT_EQ(read.Script, fsNone);
    // The reader took the whole record and did not ask for a script byte, which would have run
    // past the end.
    EXPECT_TRUE(reader.AtEnd());
}

TEST(StyleCache, DamagedOrShortStyleRecordRaisesAndLeavesNoPartBehind)
{
    TgmSpreadSheetCellStyles styles;
    auto font = styles.Fonts()->CreateFont();
    font->Name = QStringLiteral("Courier New");
    // This style is not interned: the local pointer owns it, and with it the reference that keeps
    // the Courier font in the table.
    auto handle = styles.CreateStyle(styles.Fonts()->AddFont(std::move(font)));
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        TuiWriter writer(&buffer, 13);
        handle->SaveToStream(writer);
    }
    handle.reset(); // the only reference to the Courier font goes
    // The starting point for the checks in the loop: nothing but the default font is left, so a
    // Courier entry found later must come from a failed read.
    ASSERT_EQ(gmTestBucketItemCount(*styles.Fonts()), 1);

    // The font record: 1 + 4 + 4 + (4 + 2 * 11) + 1 + 1 + 1 bytes; then the
    // brush record: 4 + 4 + its style byte.
    QByteArray badFill = data;
    // The font record adds up to 9 + 26 + 3 = 38 bytes and two colours of 4 bytes follow, so byte
    // 46 is the fill style, and 99 is none of its values.
    badFill[38 + 8] = char(99);
    // Ends three bytes early, so the failure comes late, when the parts at the front of the record
    // have been read.
    QByteArray shortRecord = data.left(data.size() - 3);
    for (const QByteArray& bytes : {badFill, shortRecord}) {
        // QBuffer takes a pointer to a changeable array; it is opened for reading, so the bytes
        // stay as they are.
        QBuffer buffer(const_cast<QByteArray*>(&bytes));
        buffer.open(QIODevice::ReadOnly);
        TuiReader reader(&buffer, 13);
        EXPECT_THROW(styles.CreateStyleFromStream(reader), EgmException);
        // The font was read before the failure, so its reference has to be given back while the
        // exception passes, or Courier New would stay as a second entry.
        EXPECT_EQ(gmTestBucketItemCount(*styles.Fonts()), 1);
        EXPECT_EQ(gmTestBucketItemCount(styles), 0);
    }
}

TEST(StyleCache, ReferencesFreeUnusedHandles)
{
    TgmSpreadSheetCellStyles styles;
    auto brush = styles.Brushes()->CreateBrush();
    brush->Style = sscfsGray50;
    TgmSpreadSheetCellStyleHandle* holder = nullptr;
    // The style refers to the grey brush and holder refers to the style, so a single reference
    // keeps both alive.
    gmSpreadSheetReplaceHandle(holder, styles.AddStyle(styles.CreateStyle(nullptr, nullptr,
                                                                          styles.Brushes()->AddBrush(std::move(brush)))));
    // The default brush and the grey one.
    EXPECT_EQ(gmTestBucketItemCount(*styles.Brushes()), 2);
    // The result tells whether the handle changed. Replacing it by itself must not release first:
    // holder has the one reference, and the style would be gone.
    EXPECT_FALSE(gmSpreadSheetReplaceHandle(holder, holder));
    gmSpreadSheetReplaceHandle(holder, static_cast<TgmSpreadSheetCellStyleHandle*>(nullptr));
    // The style and, with it, its only reference to the grey brush are gone.
    EXPECT_EQ(gmTestBucketItemCount(styles), 0);
    EXPECT_EQ(gmTestBucketItemCount(*styles.Brushes()), 1);
}

} // namespace
