#pragma once
// The sheet painter and the control's styles.
//
// The styles give the default colours of the control's background, the
// cells, the headers, the sheet tabs and the selection: a style left
// unassigned takes the skin's colour for its place. The painter prepares
// fonts and draws the outline buttons, lines and marks through the skin.

#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/LookAndFeel.h"

#include <QSize>
#include <array>
#include <functional>
#include <optional>

class TgmSpreadSheetCustomView;
class TgmSpreadSheetViewInfo;

// Colour, text colour and font of one place of the control.
struct TgmSpreadSheetViewParams
{
    TColor Color = clDefault;
    TColor TextColor = clDefault;
    TuiFont Font;
};

enum TgmSpreadSheetStyleIndex : quint8 { ssiBackground, ssiContent, ssiHeader, ssiPageControl, ssiSelection };

// A style the user assigns: only what is set overrides the defaults.
struct TgmSpreadSheetStyle
{
    std::optional<TColor> Color;
    std::optional<TColor> TextColor;
    std::optional<TuiFont> Font;
};

class TgmSpreadSheetStyles
{
public:
    explicit TgmSpreadSheetStyles(TgmSpreadSheetViewInfo* AOwner) : FOwner(AOwner) {}

    const std::optional<TgmSpreadSheetStyle>& Style(TgmSpreadSheetStyleIndex AIndex) const
    {
        return FStyles[AIndex];
    }
    // Assigns or (nullopt) removes a style; the control relays out.
    void SetStyle(TgmSpreadSheetStyleIndex AIndex, const std::optional<TgmSpreadSheetStyle>& AStyle);

    TgmSpreadSheetViewParams GetBackgroundStyle() const { return GetViewParams(ssiBackground); }
    TgmSpreadSheetViewParams GetContentStyle(const TgmSpreadSheetCustomView* AView) const
    {
        return GetViewParams(ssiContent);
    }
    TgmSpreadSheetViewParams GetHeaderStyle(const TgmSpreadSheetCustomView* AView) const
    {
        return GetViewParams(ssiHeader);
    }
    TgmSpreadSheetViewParams GetPageControlStyle() const { return GetViewParams(ssiPageControl); }
    TgmSpreadSheetViewParams GetSelectionStyle() const { return GetViewParams(ssiSelection); }
    // The defaults of a style index, then what its assigned style sets.
    TgmSpreadSheetViewParams GetViewParams(TgmSpreadSheetStyleIndex AIndex) const;
    TgmSpreadSheetViewParams GetDefaultViewParams(TgmSpreadSheetStyleIndex AIndex) const;

    // Copies the background, content and header styles only.
    void Assign(const TgmSpreadSheetStyles& ASource);

private:
    TgmSpreadSheetViewInfo* FOwner;
    std::array<std::optional<TgmSpreadSheetStyle>, 5> FStyles;
};

class TgmSpreadSheetCustomViewPainter
{
public:
    explicit TgmSpreadSheetCustomViewPainter(TgmSpreadSheetCustomView* AView, TgmSpreadSheetViewInfo* AControl)
        : FView(AView), FControl(AControl)
    {
    }
    virtual ~TgmSpreadSheetCustomViewPainter() = default;

    TgmSpreadSheetCustomView* View() const { return FView; }
    const TuiLookAndFeelPainter& LookAndFeelPainter() const;
    virtual void FlushCache() {}
    // The canvas takes AFont; under a control scale the height is divided
    // by it, as all painting happens in unscaled units.
    void PrepareCanvasFont(TuiCanvas& ACanvas, const TuiFont& AFont) const;
    // The control's font (the font of the content style).
    TuiFont ControlFont() const;

protected:
    TgmSpreadSheetViewInfo* Control() const { return FControl; }

private:
    TgmSpreadSheetCustomView* FView;
    TgmSpreadSheetViewInfo* FControl;
};

class TgmSpreadSheetTableViewPainter : public TgmSpreadSheetCustomViewPainter
{
public:
    using TgmSpreadSheetCustomViewPainter::TgmSpreadSheetCustomViewPainter;

    void FlushCache() override { FGroupExpandButtonMinSize = QSize(0, 0); }
    virtual void DrawGroupExpandButton(TuiCanvas& ACanvas, const QRect& R, bool AExpanded, TuiButtonState AState);
    virtual void DrawGroupLevelExpandButton(TuiCanvas& ACanvas, const QRect& R, int ALevel, TuiButtonState AState);
    virtual void DrawGroupLevelMark(TuiCanvas& ACanvas, const QRect& R);
    virtual void DrawGroupLinePart(TuiCanvas& ACanvas, const QRect& R);
    // Square, measured once per layout.
    virtual QSize GetGroupExpandButtonMinSize();
    virtual QSize GetGroupLevelMarkSize() const;
    virtual int GetGroupLineSize() const { return 6; }

private:
    // Draws at 100 % directly, otherwise into a bitmap at 100 % that the
    // canvas transform stretches into R.
    void DrawButton(TuiCanvas& ACanvas, const QRect& R, const std::function<void(TuiCanvas&, const QRect&)>& ADraw);

    QSize FGroupExpandButtonMinSize;
};
