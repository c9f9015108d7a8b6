/*
 * Changes the font, brush or number format an accessor shows by swapping its handle, never by
 * editing the handle in place. The font and brush setters pass the new value with the other shown
 * ones to ChangeFont or ChangeBrush, which compares, clones, interns and calls the virtual
 * SetHandle. Number formats need no clone: they are looked up among the predefined ones or added
 * by code.
 */
#include "spreadsheet/model/styles/StyleAccessors.h"

#include "platform/Localizer.h"
#include "platform/MathUtils.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"

// TgmSpreadSheetCustomFont

void TgmSpreadSheetCustomFont::SetCharset(quint8 AValue)
{
    const TgmSpreadSheetFontHandle* h = Handle();
    ChangeFont(h->Name, AValue, h->Style, h->Pitch, h->Size, h->Color);
}

void TgmSpreadSheetCustomFont::SetColor(TColor AValue)
{
    const TgmSpreadSheetFontHandle* h = Handle();
    ChangeFont(h->Name, h->Charset, h->Style, h->Pitch, h->Size, AValue);
}

int TgmSpreadSheetCustomFont::Height() const
{
    // Points to pixels: size 12 gives -(12 * 96 / 72) = -16.
    return -MulDiv(Handle()->Size, TuiFont::DefaultPixelsPerInch, 72);
}

void TgmSpreadSheetCustomFont::SetHeight(int AValue)
{
    // The inverse of Height: -16 gives size 12. The sign is turned around, so a positive height
    // would end as a negative size.
    SetSize(-MulDiv(AValue, 72, TuiFont::DefaultPixelsPerInch));
}

void TgmSpreadSheetCustomFont::SetName(const QString& AValue)
{
    const TgmSpreadSheetFontHandle* h = Handle();
    ChangeFont(AValue, h->Charset, h->Style, h->Pitch, h->Size, h->Color);
}

void TgmSpreadSheetCustomFont::SetPitch(TuiFontPitch AValue)
{
    const TgmSpreadSheetFontHandle* h = Handle();
    ChangeFont(h->Name, h->Charset, h->Style, AValue, h->Size, h->Color);
}

void TgmSpreadSheetCustomFont::SetSize(qint32 AValue)
{
    const TgmSpreadSheetFontHandle* h = Handle();
    ChangeFont(h->Name, h->Charset, h->Style, h->Pitch, AValue, h->Color);
}

void TgmSpreadSheetCustomFont::SetStyle(TuiFontStyles AValue)
{
    const TgmSpreadSheetFontHandle* h = Handle();
    ChangeFont(h->Name, h->Charset, AValue, h->Pitch, h->Size, h->Color);
}

void TgmSpreadSheetCustomFont::Assign(const TgmSpreadSheetCustomFont& AFont)
{
    // The values are copied, not the handle: the result is interned in this accessor's own font
    // table, even if AFont belongs to another one.
    ChangeFont(AFont.Name(), AFont.Charset(), AFont.Style(), AFont.Pitch(), AFont.Size(), AFont.Color());
}

void TgmSpreadSheetCustomFont::Assign(const TuiFont& AFont)
{
    // The height is converted with the drawing font's own resolution, not the default one: -20 at
    // 120 pixels per inch gives 12 points.
    ChangeFont(AFont.Name, AFont.Charset, AFont.Style, Pitch(), -MulDiv(AFont.Height(), 72, AFont.PixelsPerInch()),
               AFont.Color);
}

void TgmSpreadSheetCustomFont::AssignToFont(TuiFont& ATarget) const
{
    ATarget.Assign(Handle()->GraphicObject());
}

void TgmSpreadSheetCustomFont::ChangeFont(const QString& AName, quint8 ACharset, TuiFontStyles AStyle,
                                          TuiFontPitch APitch, qint32 ASize, TColor AColor)
{
    const TgmSpreadSheetFontHandle* shown = Handle();
    if (shown->Name == AName && shown->Charset == ACharset && shown->Style == AStyle && shown->Pitch == APitch &&
        shown->Size == ASize && shown->Color == AColor)
        return;
    // Other holders may share the shown handle, so the change is made on a clone. Writing to the
    // handle itself would alter their fonts too and leave its content out of step with the table.
    std::unique_ptr<TgmSpreadSheetFontHandle> font = shown->Clone();
    font->Name = AName;
    font->Charset = ACharset;
    font->Style = AStyle;
    font->Pitch = APitch;
    font->Size = ASize;
    font->Color = AColor;
    // The table takes over the clone; only the handle it answers may be used from here on.
    SetHandle(FFonts->AddFont(std::move(font)));
}

// TgmSpreadSheetFont

TgmSpreadSheetFont::TgmSpreadSheetFont(TgmSpreadSheetFonts* AFonts) : TgmSpreadSheetCustomFont(AFonts)
{
    // Replaced directly instead of through SetHandle: taking the first font is no change to
    // report, and a derived class's Changed could not be reached from this constructor anyway.
    gmSpreadSheetReplaceHandle(FHandle, AFonts->DefaultFont());
}

TgmSpreadSheetFont::~TgmSpreadSheetFont()
{
    gmSpreadSheetReplaceHandle(FHandle, static_cast<TgmSpreadSheetFontHandle*>(nullptr));
}

void TgmSpreadSheetFont::SetHandle(TgmSpreadSheetFontHandle* AValue)
{
    // The null test keeps the accessor on a font for its whole life, since the getters read
    // through Handle unchecked. Changed follows only when the replacement reports a difference.
    if (AValue && gmSpreadSheetReplaceHandle(FHandle, AValue))
        Changed();
}

// TgmSpreadSheetCustomBrush

void TgmSpreadSheetCustomBrush::SetBackgroundColor(TColor AValue)
{
    ChangeBrush(Style(), AValue, ForegroundColor());
}

void TgmSpreadSheetCustomBrush::SetForegroundColor(TColor AValue)
{
    ChangeBrush(Style(), BackgroundColor(), AValue);
}

void TgmSpreadSheetCustomBrush::SetStyle(TgmSpreadSheetCellFillStyle AValue)
{
    ChangeBrush(AValue, BackgroundColor(), ForegroundColor());
}

void TgmSpreadSheetCustomBrush::Assign(const TgmSpreadSheetCustomBrush& ABrush)
{
    ChangeBrush(ABrush.Style(), ABrush.BackgroundColor(), ABrush.ForegroundColor());
}

void TgmSpreadSheetCustomBrush::ChangeBrush(TgmSpreadSheetCellFillStyle AStyle, TColor ABackgroundColor,
                                            TColor AForegroundColor)
{
    // Works as ChangeFont does: an equal brush returns before anything is cloned, otherwise the
    // changed clone is interned and set.
    const TgmSpreadSheetBrushHandle* shown = Handle();
    if (shown->Style == AStyle && shown->BackgroundColor == ABackgroundColor &&
        shown->ForegroundColor == AForegroundColor)
        return;
    std::unique_ptr<TgmSpreadSheetBrushHandle> brush = shown->Clone();
    brush->Style = AStyle;
    brush->BackgroundColor = ABackgroundColor;
    brush->ForegroundColor = AForegroundColor;
    SetHandle(FBrushes->AddBrush(std::move(brush)));
}

// TgmSpreadSheetCustomDataFormat

void TgmSpreadSheetCustomDataFormat::SetFormatCode(const QString& AValue)
{
    // Compares the code alone, so a custom handle that already shows this code stays, even when
    // the code is also a built-in one.
    if (AValue == FormatCode())
        return;
    const qint32 id = FFormats->PredefinedFormats().GetIDByFormatCode(AValue);
    // A built-in code goes straight to its built-in handle: going through the
    // id would do nothing when a stored custom code carries that same id.
    if (id >= 0)
        SetHandle(FFormats->PredefinedFormats().GetFormatHandleByID(id));
    else
        SetHandle(FFormats->AddFormat(AValue, -1));
}

void TgmSpreadSheetCustomDataFormat::SetFormatCodeID(qint32 AValue)
{
    if (AValue == FormatCodeID())
        return;
    // Looked up and checked before SetHandle, so the exception leaves the accessor as it was.
    TgmSpreadSheetFormatHandle* handle = FFormats->PredefinedFormats().GetFormatHandleByID(AValue);
    if (!handle)
        throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidFormatCodeID, {QString::number(AValue)}));
    SetHandle(handle);
}
