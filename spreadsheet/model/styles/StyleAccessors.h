#pragma once
// Accessors: plain objects that show one interned part handle through
// properties and replace it when a property is set. Setting a value builds a
// changed copy of the shown handle, interns it in the part table and hands
// the interned handle to the virtual Handle setter; a value equal to the
// shown one changes nothing at all (no copy, no new handle).
//
// The cell style facade derives its font, brush and number-format parts from
// these bases (CellStyle.h); TgmSpreadSheetFont is the free-standing font
// that keeps its own reference (rich-text runs, text boxes).

#include "spreadsheet/model/styles/CellStyles.h"

class TgmSpreadSheetCustomFont
{
public:
    explicit TgmSpreadSheetCustomFont(TgmSpreadSheetFonts* AFonts) : FFonts(AFonts) {}
    virtual ~TgmSpreadSheetCustomFont() = default;
    TgmSpreadSheetCustomFont(const TgmSpreadSheetCustomFont&) = delete;
    TgmSpreadSheetCustomFont& operator=(const TgmSpreadSheetCustomFont&) = delete;

    virtual TgmSpreadSheetFontHandle* Handle() const = 0;
    virtual void SetHandle(TgmSpreadSheetFontHandle* AValue) = 0;

    TgmSpreadSheetFonts* Fonts() const { return FFonts; }

    quint8 Charset() const { return Handle()->Charset; }
    void SetCharset(quint8 AValue);
    TColor Color() const { return Handle()->Color; }
    void SetColor(TColor AValue);
    // Pixels at 96 per inch, negative as character heights are.
    int Height() const;
    void SetHeight(int AValue);
    QString Name() const { return Handle()->Name; }
    void SetName(const QString& AValue);
    TuiFontPitch Pitch() const { return Handle()->Pitch; }
    void SetPitch(TuiFontPitch AValue);
    qint32 Size() const { return Handle()->Size; }
    void SetSize(qint32 AValue);
    TuiFontStyles Style() const { return Handle()->Style; }
    void SetStyle(TuiFontStyles AValue);
    bool IsDefault() const { return Handle() == FFonts->DefaultFont(); }

    // The six values of AFont in one change.
    void Assign(const TgmSpreadSheetCustomFont& AFont);
    // Name, charset, style and colour of the drawing font, and its height
    // turned into points; the pitch stays (drawing fonts carry none).
    void Assign(const TuiFont& AFont);
    // Copies the shown handle's drawing font into ATarget.
    void AssignToFont(TuiFont& ATarget) const;

protected:
    // Nothing when every value equals the shown one (names exactly);
    // otherwise a changed copy is interned and set as Handle. The script
    // stays as the shown handle has it.
    void ChangeFont(const QString& AName, quint8 ACharset, TuiFontStyles AStyle, TuiFontPitch APitch, qint32 ASize,
                    TColor AColor);

private:
    TgmSpreadSheetFonts* FFonts;
};

// A font accessor that holds its own reference, initially the default font.
class TgmSpreadSheetFont : public TgmSpreadSheetCustomFont
{
public:
    explicit TgmSpreadSheetFont(TgmSpreadSheetFonts* AFonts);
    ~TgmSpreadSheetFont() override;

    TgmSpreadSheetFontHandle* Handle() const override { return FHandle; }
    // nullptr is ignored; a real replacement calls Changed.
    void SetHandle(TgmSpreadSheetFontHandle* AValue) override;

protected:
    virtual void Changed() {}

private:
    TgmSpreadSheetFontHandle* FHandle = nullptr;
};

class TgmSpreadSheetCustomBrush
{
public:
    explicit TgmSpreadSheetCustomBrush(TgmSpreadSheetBrushes* ABrushes) : FBrushes(ABrushes) {}
    virtual ~TgmSpreadSheetCustomBrush() = default;
    TgmSpreadSheetCustomBrush(const TgmSpreadSheetCustomBrush&) = delete;
    TgmSpreadSheetCustomBrush& operator=(const TgmSpreadSheetCustomBrush&) = delete;

    virtual TgmSpreadSheetBrushHandle* Handle() const = 0;
    virtual void SetHandle(TgmSpreadSheetBrushHandle* AValue) = 0;

    TColor BackgroundColor() const { return Handle()->BackgroundColor; }
    void SetBackgroundColor(TColor AValue);
    TColor ForegroundColor() const { return Handle()->ForegroundColor; }
    void SetForegroundColor(TColor AValue);
    TgmSpreadSheetCellFillStyle Style() const { return Handle()->Style; }
    void SetStyle(TgmSpreadSheetCellFillStyle AValue);
    bool IsDefault() const { return Handle() == FBrushes->DefaultBrush(); }

    void Assign(const TgmSpreadSheetCustomBrush& ABrush);

protected:
    void ChangeBrush(TgmSpreadSheetCellFillStyle AStyle, TColor ABackgroundColor, TColor AForegroundColor);

private:
    TgmSpreadSheetBrushes* FBrushes;
};

class TgmSpreadSheetCustomDataFormat
{
public:
    explicit TgmSpreadSheetCustomDataFormat(TgmSpreadSheetFormats* AFormats) : FFormats(AFormats) {}
    virtual ~TgmSpreadSheetCustomDataFormat() = default;
    TgmSpreadSheetCustomDataFormat(const TgmSpreadSheetCustomDataFormat&) = delete;
    TgmSpreadSheetCustomDataFormat& operator=(const TgmSpreadSheetCustomDataFormat&) = delete;

    virtual TgmSpreadSheetFormatHandle* Handle() const = 0;
    virtual void SetHandle(TgmSpreadSheetFormatHandle* AValue) = 0;

    TgmSpreadSheetFormats* Formats() const { return FFormats; }

    QString FormatCode() const { return Handle()->FormatCode(); }
    // A built-in code shows the built-in handle; any other code a handle of
    // the user's own (id -1).
    void SetFormatCode(const QString& AValue);
    qint32 FormatCodeID() const { return Handle()->FormatCodeID(); }
    // Shows the built-in handle of the id; an unknown id raises
    // EgmSpreadSheetError and keeps the handle.
    void SetFormatCodeID(qint32 AValue);

    // Copies the code.
    void Assign(const TgmSpreadSheetCustomDataFormat& AFormat) { SetFormatCode(AFormat.FormatCode()); }

private:
    TgmSpreadSheetFormats* FFormats;
};
